/*
 * Computes each animated value of a world's ending as a pure function of its elapsed time t:
 * palette darkness, map scroll, the creature's bob, blinks and jump, sparkle flicker, the falling
 * medal and the rings that sweep over the map's dots. Callers sample these from EndingState::time
 * each frame, so none of them keeps state; only moveParticles changes the particle vector it is
 * given. It also builds the medal's pictures: a 7 x 7 pattern read from a character table, spin
 * frames squeezed to narrower widths at 2 px per pixel, and a palette-darkened drawing of the
 * pattern.
 */
#include "game/story/Endings.h"

#include "game/engine/ParticleMotion.h"
#include "game/graphics/MapCellMotion.h"
#include "game/graphics/Palette.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace ending
{
    // Fully dark (4) until 0.6 s, then down one level per 0.1 s to 0 by 0.9 s. It stays clear
    // until 12.6 s, then darkens one level per 0.1 s, capped at 4. For example, t = 0.75 gives 3 -
    // 1 = 2, and t = 12.7 gives 1 + 1 = 2.
    int darkness (float t)
    {
        if (t < 0.6f)
            return 4;
        if (t < 1.0f)
            return 3 - std::min ((int) ((t - 0.6f) / 0.1f), 3);
        if (t <= 12.6f)
            return 0;
        return juce::jlimit (1, 4, 1 + (int) ((t - 12.6f) / 0.1f));
    }

    // An ease-out over 0.5 s from 5.6 s, halved, rounded and doubled so the scroll stays even. At
    // a = 0.5 the value is 0.5 * 60 * 0.75 = 22.5, which rounds to 23 and gives 46; at a = 1 it
    // gives 60.
    int mapScroll (float t)
    {
        if (t < 5.6f)
            return 0;
        const float a = juce::jlimit (0.0f, 1.0f, (t - 5.6f) * 2.0f);
        return 2 * (int) std::floor (0.5f * 60.0f * (1.0f - (1.0f - a) * (1.0f - a)) + 0.5f);
    }

    int creatureBob (float t)
    {
        // The fixed -4 fills the 0.2 s just before the jump that burstOffset starts at 11.2 s.
        if (t >= 11.0f && t < 11.2f)
            return -4;
        // The bob's time counts from 5.6 s and is clamped at 0 before then; its period shortens
        // from 2.8 to 2.0 s once the eyes open at 7.2 s.
        const float period = t < 7.2f ? 2.8f : 2.0f;
        return mapcells::hop (std::max (0.0f, t - 5.6f), period);
    }

    bool eyesClosed (float t)
    {
        if (t < 5.6f)
            return false;
        if (t < 7.2f)
            return true;
        const float u = t - 7.2f;
        // Two blinks line up with the blip cues at 7.5 and 7.75 s. Later blinks take the last 0.15
        // s of each 2.3 s cycle, so the first falls at u = 2.15 (t = 9.35).
        return (u >= 0.3f && u < 0.4f) || (u >= 0.55f && u < 0.65f) || (u > 1.2f && std::fmod (u, 2.3f) >= 2.15f);
    }

    int burstOffset (float t)
    {
        if (t < 11.2f)
            return 0;
        const float b = (t - 11.2f) * 2.0f;
        // Half a second after launch the creature is gone, and -10000 stays under the header's
        // -9000 threshold.
        if (b >= 1.0f)
            return -10000;
        // A quadratic rise, kept even. At b = 0.5, 280 * 0.25 = 70 and the offset is -140.
        return -2 * (int) std::floor (280.0f * b * b + 0.5f);
    }

    int sparkleState (int which, float t)
    {
        if (t >= 11.2f)
            return 0;
        if (t < 7.2f)
            return 2;
        // The flicker steps every 0.12 s from 7.2 s, so t = 7.5 is step 2. The plus sign shows
        // before that, and nothing shows from the launch on.
        return mapcells::sparkle (which, (uint32_t) (int) ((t - 7.2f) / 0.12f));
    }

    int medalY (float t, int scroll, int lastRow)
    {
        // q grows from 0 to 1 over 0.8 s from 1.3 s and is squared, so the fall speeds up. At q =
        // 0 the result is -16, and at q = 1 it lands 16 px above scroll + 14 * lastRow + 20.
        const float q = juce::jlimit (0.0f, 1.0f, (t - 1.3f) / 0.8f);
        return 2 * (int) std::floor (0.5f * ((float) (scroll + 14 * lastRow + 20) * q * q - 16.0f) + 0.5f);
    }

    int ringBand (float t, float d)
    {
        // The three rings start with the arpeggio cues. The newest is tested first, so where rings
        // overlap the later one decides the band.
        for (float start : { 4.0f, 3.3f, 2.6f })
        {
            const float r = (t - start) * 380.0f;
            // A ring's front moves out at 380 px/s and trails a 98 px body cut into seven 14 px
            // bands, band 0 at the front. At t = 3.0 only the 2.6 s ring has a front (152 px): a
            // cell at d = 100 is in band 3, and one at d = 50 is already behind it (102 >= 98).
            if (r > 0.0f && r - d >= 0.0f && r - d < 98.0f)
                return (int) ((r - d) / 14.0f);
        }
        return -1;
    }

    int dotFill (float t, float d, int stars)
    {
        // Once the first ring's tail has passed a dot it stays full; before that its height
        // follows the star count, clamped to 0..3.
        if (d < (t - 2.6f) * 380.0f - 98.0f)
            return 14;
        static constexpr int heights[4] { 0, 4, 10, 14 };
        return heights[juce::jlimit (0, 3, stars)];
    }

    bool isSparkleMarkCell (int col, int row)
    {
        // Each mark covers a five-cell plus sign: its centre and the four cells next to it.
        const auto plusAround = [col, row] (int cx, int cy) {
            return (col == cx && std::abs (row - cy) <= 1) || (row == cy && std::abs (col - cx) <= 1);
        };
        return plusAround (16, 3) || plusAround (2, 20);
    }

    void moveParticles (std::vector<EndingParticle>& particles, float dt)
    {
        stepParticles (particles, dt, { 1.6f, 1.2f, 40.0f });
    }
} // namespace ending

int tripleRamp (float t)
{
    int sum = 0;
    for (float start : { 1.6f, 2.4f, 3.1999998f })
        if (t >= start)
            sum += std::min (255, 1 + (int) ((t - start) / 0.8f * 255.0f));
    return sum;
}

juce::Image makeSpinFrame (const juce::Image& source, int n, int w)
{
    // The output is 2w by 2n and starts transparent. A width or height under 1 counts as 1.
    juce::Image out (juce::Image::ARGB, 2 * std::max (1, w), 2 * std::max (1, n), true);
    if (w <= 2)
    {
        // At two columns or fewer the medal is seen edge-on: a solid bar inset 2 px at top and
        // bottom, drawn without reading the source.
        juce::Graphics g (out);
        g.setColour (juce::Colour (0xFFB56B00));
        g.fillRect (0, 2, 2 * w, 2 * n - 4);
        return out;
    }
    if (! source.isValid())
        return out;
    for (int i = 0; i < w; ++i)
    {
        // Each output column takes the nearest source column by centre. With n = 7 and w = 3,
        // columns 0, 1 and 2 read source columns 1, 3 and 5.
        const int k = juce::jlimit (0, n - 1, (int) (((float) i + 0.5f) * (float) n / (float) w));
        for (int j = 0; j < n; ++j)
        {
            if (k >= source.getWidth() || j >= source.getHeight())
                continue;
            const auto c = source.getPixelAt (k, j);
            // Pixels under half alpha are left transparent; the rest are drawn fully opaque as 2 x
            // 2 blocks.
            if (c.getAlpha() < 128)
                continue;
            const auto opaque = c.withAlpha ((juce::uint8) 255);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    out.setPixelAt (2 * i + dx, 2 * j + dy, opaque);
        }
    }
    return out;
}

namespace
{
    constexpr const char* endingMedalRows[7] { "..ooo..", ".oyymo.", "oymmmmo", "ommmmmo", "ommmmmo", ".ommmo.", "..ooo.." };

    uint32_t endingMedalColour (char c)
    {
        switch (c)
        {
            case 'o': return 0xFFB56B00;
            case 'y': return 0xFFFFDE5A;
            case 'm': return 0xFFF7B500;
            // 0 marks a transparent cell; both callers skip it through the if on the returned
            // value.
            default: return 0;
        }
    }
} // namespace

juce::Image endingMedalPattern()
{
    juce::Image out (juce::Image::ARGB, 7, 7, true);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (const auto argb = endingMedalColour (endingMedalRows[r][c]))
                out.setPixelAt (c, r, juce::Colour (argb));
    return out;
}

std::array<juce::Image, 10> buildMedalSpinFrames (const juce::Image& medalGold)
{
    std::array<juce::Image, 10> frames;
    const auto pattern = endingMedalPattern();
    // Widths of 1 and 2 fall in makeSpinFrame's bar case, so the last two small frames and the
    // last gold frame are bars.
    const int smallWidths[5] { 7, 5, 3, 1, 1 };
    const int bigWidths[5] { 28, 22, 14, 6, 2 };
    for (int i = 0; i < 5; ++i)
    {
        frames[(size_t) i] = makeSpinFrame (pattern, 7, smallWidths[i]);
        // Without a gold medal, slots 5..9 stay default-constructed images.
        if (medalGold.isValid())
            frames[(size_t) i + 5] = makeSpinFrame (medalGold, 28, bigWidths[i]);
    }
    return frames;
}

void drawEndingMedal (juce::Graphics& g, int x, int y, int level)
{
    // Clearing bit 0 rounds both coordinates down to even, so the 2 x 2 blocks stay on the 2 px
    // grid.
    x &= ~1;
    y &= ~1;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (const auto argb = endingMedalColour (endingMedalRows[r][c]))
            {
                g.setColour (juce::Colour (reduceToPaletteLevel (argb, level)));
                g.fillRect (x + 2 * c, y + 2 * r, 2, 2);
            }
}
} // namespace vorna
