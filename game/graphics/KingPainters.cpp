/*
 * Paints the king sprites of the play screen: the plain sprite, a rainbow sweep over its bright
 * pixels, a flash that recolours every opaque pixel, magnet sparks flying toward the king, and the
 * queue of waiting kings. Placement comes from kingScale, kingSpriteBox and kingBaseline, so every
 * effect lines up with the plain sprite. fillPixels reads the source image and paints each chosen
 * pixel as a scale-by-scale rectangle. KingPictures picks a frame from its ground and air images
 * by its clock. drawKingQueueViews and drawActiveKingView combine hop motion, a shadow, the sprite
 * and a shimmer.
 */
#include "game/graphics/KingPainters.h"
#include "game/graphics/PixelSnap.h"

#include "game/graphics/Palette.h"
#include "game/graphics/PlayHud.h"

#include <cmath>

namespace vorna
{
namespace
{
using pixelsnap::snapEven;

template <typename Colourer>
void fillPixels (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> box, int scale, int firstRow,
                 Colourer&& colourFor)
{
    // The colourer returns false to skip a pixel, or writes that pixel's colour, which is then
    // painted with one fillRect.
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    // Rows above firstRow are skipped, and a negative firstRow is raised to 0.
    for (int i = std::max (0, firstRow); i < data.height; ++i)
        for (int j = 0; j < data.width; ++j)
        {
            const auto pixel = data.getPixelColour (j, i);
            uint32_t argb = 0;
            if (! colourFor (i, pixel, argb))
                continue;
            g.setColour (juce::Colour (argb));
            g.fillRect (box.getX() + j * scale, box.getY() + i * scale, scale, scale);
        }
}
} // namespace

void drawKingPicture (juce::Graphics& g, const juce::Image& picture, float x, float y, int size)
{
    if (! picture.isValid())
        return;
    const int e = kingScale (size);
    const auto box = kingSpriteBox (x, y, e, picture.getWidth(), picture.getHeight());
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The drawn width is always 16 scale units whatever the picture's width; the height comes from
    // the box.
    g.drawImage (picture, box.getX(), box.getY(), 16 * e, box.getHeight(), 0, 0, picture.getWidth(),
                 picture.getHeight());
}

uint32_t kingRainbowRowColour (int row, int height, int step)
{
    // Counts bands up from the bottom row and shifts them by step. The double modulo keeps the
    // index in 0..6 when the sum is negative: height 16 and row 15 give index 0 at step 0 and
    // index 6 at step 1.
    const int index = (((height - row - step - 1) % 7) + 7) % 7;
    return rainbowColours[(size_t) index];
}

void drawKingRainbowRows (juce::Graphics& g, const juce::Image& picture, float x, float y, int size, int rows,
                          float time, bool fast)
{
    if (rows < 1 || ! picture.isValid())
        return;
    const int e = kingScale (size);
    const int h = picture.getHeight();
    const auto box = kingSpriteBox (x, y, e, picture.getWidth(), h);
    // The bands shift six times a second, or twelve when fast.
    const int step = (int) ((fast ? 12.0f : 6.0f) * time);
    // Starting at h - rows colours only the bottom rows. If rows exceeds the height, fillPixels
    // starts at row 0.
    fillPixels (g, picture, box, e, h - rows, [&] (int i, juce::Colour pixel, uint32_t& argb) {
        const auto brightest = std::max ({ pixel.getRed(), pixel.getGreen(), pixel.getBlue() });
        // Only opaque pixels whose brightest channel reaches 75% (191.25) are painted; all others
        // are left untouched.
        if (pixel.getAlpha() == 0 || (float) brightest < 0.75f * 255.0f)
            return false;
        argb = kingRainbowRowColour (i, h, step);
        return true;
    });
}

int kingFlashStep (float flashTime)
{
    const float t = std::max (flashTime, 0.0f);
    // Twenty steps a second during the first half second (steps 0..9), then ten a second from step
    // 10 onward; t = 0.75 gives step 12.
    return t < 0.5f ? (int) (t / 0.05f) : 10 + (int) ((t - 0.5f) / 0.1f);
}

uint32_t kingFlashColour (int step, juce::Colour pixel)
{
    static constexpr uint32_t table[4][3] { { 0xFF506018, 0xFF803010, 0xFFC09838 },
                                            { 0xFF307018, 0xFFF8F8F8, 0xFFC09830 },
                                            { 0xFF803010, 0xFFF8F8F8, 0xFFC09830 },
                                            { 0xFF000000, 0xFFE8C8C0, 0xFF604810 } };
    const int r = pixel.getRed(), gr = pixel.getGreen();
    // Sorts each pixel into one of three classes: strongly green, strongly red, or anything else.
    // Each class takes its own column of the table.
    const int column = (gr > 160 && r < 96) ? 0 : (r > 192 && gr < 128) ? 1 : 2;
    // The step modulo 4 picks the row, so the flash cycles through four colour sets.
    return table[((step % 4) + 4) % 4][column];
}

void drawKingFlash (juce::Graphics& g, const juce::Image& picture, float x, float y, int size, float flashTime)
{
    if (! picture.isValid())
        return;
    const int e = kingScale (size);
    const auto box = kingSpriteBox (x, y, e, picture.getWidth(), picture.getHeight());
    const int step = kingFlashStep (flashTime);
    fillPixels (g, picture, box, e, 0, [&] (int, juce::Colour pixel, uint32_t& argb) {
        if (pixel.getAlpha() == 0)
            return false;
        argb = kingFlashColour (step, pixel);
        return true;
    });
}

int magnetSparkCount (float fraction, bool fast)
{
    // Gives 8 sparks at fraction 0 and 32 at fraction 1, plus 8 when fast; the cap of 40 is
    // reached only at full fraction with fast set.
    return std::min (40, 8 + (int) (24.0f * juce::jlimit (0.0f, 1.0f, fraction)) + (fast ? 8 : 0));
}

void drawMagnetSparks (juce::Graphics& g, float x, float y, int size, int segments, float fraction, bool fast,
                       float time, const std::vector<SparkSource>& sources)
{
    // Segment counts outside 1..17 draw nothing.
    if (segments < 1 || segments > 17)
        return;
    const int e = kingScale (size);
    const int n = magnetSparkCount (fraction, fast);
    const float rx = (float) snapEven (x);
    // All sparks head for a point segments scale units above the king's baseline, at the
    // even-snapped x.
    const float ty = (float) (kingBaseline (y, e) - e * segments);
    constexpr double pi = juce::MathConstants<double>::pi;
    for (int i = 0; i < n; ++i)
    {
        // Each spark's phase is offset by its index, and one trip lasts 0.6 s. a is the trip
        // number and w is the progress within that trip.
        const double v = std::fmod (0.618034 * i, 1.0) + (double) time / 0.6;
        const double a = std::floor (v);
        const double w = v - a;
        const auto trip = (uint32_t) (int64_t) a;
        // Hashing the index together with the trip number gives every trip of every spark its own
        // start point and landing offset, with no stored state.
        uint32_t b = ((uint32_t) i * 0x9E3779B1u) ^ (trip * 0x85EBCA77u);
        uint32_t h = (b ^ (b >> 15)) * 0x85EBCA77u;
        h ^= h >> 13;

        float sx, sy;
        // The hash picks one of the caller's sources; that source is used when usable. Otherwise
        // the spark starts at a hashed point on an arc above the target.
        const auto* source = sources.empty() ? nullptr : &sources[h % (uint32_t) sources.size()];
        if (source != nullptr && source->usable)
        {
            sx = source->x;
            sy = source->y;
        }
        else
        {
            // The angle spans 0.5 to just under 1.0 of pi, the upper-left quarter circle, and the
            // radius is 60 to 149 px.
            const double angle = (((h >> 8) % 1000) * 0.0005 + 0.5) * pi;
            const double r = (double) ((h >> 18) % 90) + 60.0;
            sx = (float) (rx + r * std::cos (angle));
            sy = (float) (ty - r * std::sin (angle));
        }
        // The landing x is spread from 3 scale units left to 3 scale units right of the centre.
        const float tx = rx + (float) ((int) ((h / 16) % 7) - 3) * (float) e;
        g.setColour (juce::Colour (rainbowColours[(size_t) (((int64_t) a + i) % 7 + 7) % 7]));
        for (int j = 0; j < 3; ++j)
        {
            // Three squares form a trail, each lagging 0.06 of a trip. The squared progress makes
            // them speed up as they near the target.
            const double k = std::max (0.0, w - 0.06 * j);
            const float f = (float) (k * k);
            g.fillRect (snapEven (sx + (tx - sx) * f), snapEven (sy + (ty - sy) * f), 2, 2);
        }
    }
}

void drawFlipFrame (juce::Graphics& g, const juce::Image& picture, float x, float y, int size)
{
    if (! picture.isValid())
        return;
    const int e = kingScale (size);
    const int left = snapEven (x) - 8 * e;
    // The frame is 16 scale units tall and ends near y, lowered by 4 px per scale unit for scales
    // up to 9.
    const int top = snapEven (y) + 4 * std::min (e, 9) - 16 * e;
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (picture, left, top, 16 * e, 16 * e, 0, 0, picture.getWidth(), picture.getHeight());
}

int kingQueueScaleForClass (int sizeClass)
{
    static constexpr int scales[4] { 2, 4, 6, 8 };
    // The class is clamped to 0..3, which maps to scales 2, 4, 6 and 8.
    return scales[juce::jlimit (0, 3, sizeClass)];
}

int kingQueueClass (int members)
{
    // 26 or more members give class 3, since 25 x 10 = 250 is below 256. Below that, more than 16
    // members give class 2 and more than 8 give class 1.
    if (members * 10 >= 256)
        return 3;
    return members > 16 ? 2 : members > 8 ? 1 : 0;
}

std::vector<int> kingQueueScales (const std::vector<int>& members, int activeKingScale)
{
    std::vector<int> out;
    int scale = activeKingScale;
    for (const int m : members)
    {
        // Each entry's scale is capped by the one before it, so kings never get larger further
        // back in the queue. Members 30, 5, 20 with active scale 8 give scales 8, 2, 2.
        scale = std::min (scale, kingQueueScaleForClass (kingQueueClass (m)));
        out.push_back (scale);
    }
    return out;
}
} // namespace vorna

namespace vorna
{
juce::Point<float> kingHopPosition (const KingQueueEntry& k)
{
    const float b = k.animClock;
    if (b < 0.0f)
        return { k.x, k.y };
    const float e = b * b;
    // During a hop (clock 0..1) the eased progress b squared moves the king from the from point
    // toward x, y. The arc adds up to 40 px of height at mid-hop. A negative clock means the king
    // stands still at x, y.
    return { k.fromX + e * (k.x - k.fromX), k.fromY + e * (k.y - k.fromY) - 160.0f * b * (1.0f - b) };
}

bool isFullKing (const KingQueueEntry& k)
{
    return k.active && ! k.magnetised && k.sizeValue >= 256.0f;
}

const juce::Image& KingPictures::at() const
{
    // A static empty image gives callers a reference to return when either frame is missing. The
    // painters check isValid, so drawing it does nothing.
    static const juce::Image none;
    if (ground == nullptr || air == nullptr)
        return none;
    return kingFrameAt (*ground, *air, clock);
}

void drawKingQueueViews (juce::Graphics& g, const KingPictures& pictures, const std::vector<KingQueueEntry>& queue,
                         int activeScale, bool band)
{
    std::vector<int> members;
    for (const auto& k : queue)
        members.push_back (k.members);
    const auto scales = kingQueueScales (members, activeScale);
    const auto& picture = pictures.at();
    // Entries are drawn back to front, so earlier entries cover later ones.
    for (int i = (int) queue.size() - 1; i >= 0; --i)
    {
        const auto& k = queue[(size_t) i];
        const int a = scales[(size_t) i];
        const auto p = kingHopPosition (k);
        g.setColour (juce::Colour (0x24000000));
        // The shadow stays at the entry's target y, not at its hop height, and is 7 scale units
        // wide.
        g.fillRect ((int) std::lround (p.x - 3.5f * (float) a), (int) std::lround (k.y + 2.0f), 7 * a, 4);
        drawKingPicture (g, picture, p.x, p.y, 16 * a);
        // The shimmer appears only once the hop has ended.
        if (k.active && ! k.magnetised && k.sizeValue >= 256.0f && k.animClock < 0.0f)
            drawKingShimmerOver (g, picture, p.x, p.y, 16 * a, band, pictures.clock);
    }
}

void drawActiveKingView (juce::Graphics& g, const KingPictures& pictures, const KingQueueEntry& king, int spriteSize,
                         float flashClock)
{
    // Nothing is drawn while the king is inactive or still hopping.
    if (! king.active || king.animClock >= 0.0f)
        return;
    const auto& picture = pictures.at();
    g.setColour (juce::Colour (0x24000000));
    // The shadow is 7/16 of the sprite width and centred under x.
    g.fillRect ((int) std::lround (king.x - (float) (7 * spriteSize / 16) / 2.0f), (int) std::lround (king.y + 2.0f),
                7 * spriteSize / 16, 4);
    // The flash lasts 0.7 s from clock 0, and a negative clock means no flash. The shimmer is held
    // back while the flash runs.
    const bool flashing = flashClock >= 0.0f && flashClock < 0.7f;
    if (flashing)
        drawKingFlash (g, picture, king.x, king.y, spriteSize, flashClock);
    else
        drawKingPicture (g, picture, king.x, king.y, spriteSize);
    if (isFullKing (king) && ! flashing)
        drawKingShimmerOver (g, picture, king.x, king.y, spriteSize, true, pictures.clock);
}
} // namespace vorna
