/*
 * Pure timing and pixel maths behind the title and order presentation: the logo's rise and
 * placement, the grey blink schedule, the rainbow step and per-pixel logo recolouring, the
 * hi-score count-up, and the flight path of order icons. rainbowStep turns the clocks into a
 * RainbowStep, whose key the caller compares to decide when recolourLogo must run again.
 */
#include "game/graphics/TitleScreen.h"

#include "game/graphics/Palette.h"
#include "game/graphics/PixelOperations.h"

#include <algorithm>
#include <cmath>

namespace vorna::titlescreen
{
namespace
{
constexpr int dither[4][4] = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };

// Rounds toward negative infinity, so floorMod (-1, 7) is 6 rather than -1.
int floorMod (int64_t v, int m)
{
    const auto r = (int) (v % m);
    return r < 0 ? r + m : r;
}

// floorDiv (-1, 6) is -1 rather than 0, which keeps bands of constant width across zero.
int64_t floorDiv (int64_t v, int d)
{
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}
} // namespace

int logoTop (float phaseClock)
{
    return std::max (56, (int) std::lround (520.0 - 260.0 * (double) phaseClock));
}

int logoLeft (int width)
{
    // Centres the doubled width in 320 px, then clears the low bit to land on an even x: width 100
    // gives (320 - 200) / 2 - 1 = 59, rounded down to 58.
    return ((320 - 2 * width) / 2 - 1) & ~1;
}

bool blinkShowsGrey (float gameClock)
{
    // Time is cut into 5.5 s windows. A hash of the window index picks a start 0.5 to 3.49 s into
    // the window and whether the blink has 3 or 5 steps; steps with an even index show grey.
    const auto k = (int64_t) std::floor ((double) gameClock / 5.5);
    uint32_t z = (uint32_t) (k + 11) * 0x9E3779B1u;
    z = (z ^ (z >> 15)) * 0x85EBCA77u;
    z = z ^ (z >> 13);
    const double start = 5.5 * (double) k + 0.5 + (double) (z % 300) / 100.0;
    static constexpr double intervals[] = { 0.10, 0.07, 0.13, 0.07, 0.08 };
    const int count = (z & (1u << 9)) != 0 ? 5 : 3;
    double t = (double) gameClock - start;
    if (t < 0.0)
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (t < intervals[i])
            return i % 2 == 0;
        t -= intervals[i];
    }
    return false;
}

RainbowStep rainbowStep (float gameClock, float phaseClock, int mode, int width, int height)
{
    RainbowStep s;
    s.f0 = (int) std::floor (12.0 * (double) gameClock);
    const double p = (double) phaseClock - 1.8;
    if (mode == 4)
    {
        if (p >= 0.0)
        {
            // Mode 4's front moves 24 px a second on a 12 s cycle and becomes -1 once its 70 px
            // band has passed width + height. The other modes move 60 px a second on a 5 s cycle
            // with a 40 px band.
            const int hf = (int) (std::fmod (p, 12.0) * 24.0);
            s.front = hf - 70 <= width + height ? hf : -1;
        }
    }
    else if (p >= 0.0)
    {
        s.cycle = (int) (p / 5.0);
        const int m = (int) (std::fmod (p, 5.0) * 60.0);
        s.front = m - 40 <= width + height ? m : -1;
    }
    // The factor 65536 keeps f0 apart from the other terms, and 8 * front + 8 maps a front of -1
    // to 0.
    s.key = (int64_t) s.f0 * 65536 + (s.cycle % 7) + (8 * s.front + 8);
    return s;
}

juce::Image recolourLogo (const juce::Image& logo, const std::vector<uint8_t>& classes, int mode, const RainbowStep& step)
{
    if (! logo.isValid())
        return {};
    auto out = logo.createCopy().convertedToFormat (juce::Image::ARGB);
    const int w = out.getWidth(), h = out.getHeight();
    // A class table of the wrong size returns the copy without any recolouring.
    if (classes.size() != (size_t) (w * h))
        return out;

    juce::Image::BitmapData bits (out, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const auto cls = classes[(size_t) (y * w + x)];
            uint32_t colour = 0;
            if (cls == logoDarkEdge)
            {
                // Dark-edge pixels always cycle diagonal stripes 6 px wide through the 7 colours,
                // shifting one pixel per stripe step. Floor arithmetic keeps the widths even where
                // the sum is negative.
                const auto band = floorDiv ((int64_t) x + y - step.f0 + 42000, 6);
                colour = rainbowColours[(size_t) (6 - floorMod (band, 7))];
            }
            else if (cls == logoDarkInside && mode == 4 && step.front >= 0)
            {
                // u is the distance behind the front along the diagonal; mode 4 colours a 70 px
                // band, 10 px per colour.
                const int u = step.front - x - y;
                if (u >= 0 && u < 70)
                    colour = rainbowColours[(size_t) (u / 10)];
            }
            else if (cls == logoMiddle && (mode == 5 || mode == 6) && step.front >= 0)
            {
                const int u = step.front - x - y;
                if (u >= 0 && u < 40)
                {
                    // Modes 5 and 6 fade the 40 px band in and out through the ordered dither.
                    // Density peaks at the band's middle, where v is 0: mode 5 then fills 12 of
                    // the 16 cells and mode 6 fills 7.
                    const int b = u > 19 ? 1 : 0;
                    const int v = std::abs (u + b - 20);
                    const int density = mode == 6 ? (140 - 7 * v) / 20 : (240 - 12 * v) / 20;
                    if (dither[y % 4][x % 4] < density)
                        colour = rainbowColours[(size_t) floorMod ((2 * h + 700 - y + x) / 7 + (b + 2 * step.cycle), 7)];
                }
            }
            if (colour != 0)
                bits.setPixelColour (x, y, juce::Colour (colour));
        }
    }
    return out;
}

int hiScoreShown (int hiScore, float countUp, int phase)
{
    if (countUp < 0.0f || phase != 0)
        return hiScore;
    const double t = std::clamp ((double) countUp / 1.4, 0.0, 1.0);
    // Ease-out cubic over 1.4 s: at a countUp of 0.7, t is 0.5 and 1 - 0.125 = 0.875 of the score
    // is shown.
    return (int) ((1.0 - std::pow (1.0 - t, 3.0)) * (double) hiScore);
}

int stageInWorld (int stage)
{
    // 256 stays 256, 257 and 513 give 1, and anything below 2 gives 1.
    return stage < 2 ? 1 : ((stage - 1) % 256) + 1;
}

float presentationTimeScale (size_t orderKinds)
{
    // Eight kinds or fewer give 1, 16 kinds give 0.5, and 80 or more reach the 0.1 floor.
    return std::clamp (8.0f / (float) std::max<size_t> (orderKinds, 1), 0.1f, 1.0f);
}

// A first appearance grows at the centre from 144 px to 320 px over 0.1 q, holds until 0.3 q, then
// flies to its slot over 0.26 q. A later appearance starts flying at once from 208 px. Squaring e
// makes the icon speed up into the slot.
IconFlight iconFlight (bool firstAppearance, float d, float q, float slotX, float slotY, int slotSize)
{
    const auto lerp = [] (float a, float b, float e) { return a + (b - a) * e; };
    IconFlight f;
    float size = 0.0f, e = 0.0f, from = 208.0f;
    if (firstAppearance)
    {
        from = 320.0f;
        if (d < 0.1f * q)
        {
            f.size = (int) std::lround ((0.45f + 0.55f * d / (0.1f * q)) * 320.0f);
            return f;
        }
        if (d < 0.3f * q)
        {
            f.size = 320;
            return f;
        }
        e = std::min (1.0f, (d - 0.3f * q) / (0.26f * q));
    }
    else
    {
        e = std::min (1.0f, d / (0.26f * q));
    }
    e *= e;
    f.x = lerp (160.0f, slotX, e);
    f.y = lerp (236.0f, slotY, e);
    size = lerp (from, (float) slotSize, e);
    f.size = (int) std::lround (size);
    return f;
}
} // namespace vorna::titlescreen
