// The finale's cast: where each of the nine positions stands and how it moves, its colour
// state, its props, the paint drops, the kicked ball and the three chasers.

#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PixelSnap.h"
#include "game/story/Finale.h"

#include <cmath>

namespace vorna
{
namespace
{
    // Computes and paints the finale's nine performers from the finale state, chiefly f.clock,
    // f.stage and per-position timestamps. finaleCastPose is a pure function of that state: it
    // starts from finale::castHome, then layers the motion of the current stage (1 a song hop, 2 a
    // dance with scripted runs, 3 dialogue where the speaker walks to centre stage, 4 and later a
    // line-up), and once grandTime is set a grand hop overrides them all. drawFinaleCastMember and
    // drawFinaleCastProps take that pose; drawKickedBall calls finaleCastPose itself for position
    // 6. Colour returns per position at colourTime, with a rainbow fill rising over the grey
    // picture as ticks grow before then. Paint drops fly before the song, and three chasers follow
    // the stage-2 run.
    constexpr float castPi = juce::MathConstants<float>::pi;
    // Smooth 0-to-1 ease, 3u^2 - 2u^3, flat at both ends; u = 0.5 gives 0.5. Callers clamp u
    // themselves.
    float smoothStep01 (float u) { return (3.0f - 2.0f * u) * u * u; }

    // Indices into the nine positions; 8 is the princess and has no constant.
    constexpr int rufoPos = 0, ojiPos = 1, melodyPos = 2, panoPos = 3, nekoPos = 4, tabizukiPos = 5, succerPos = 6, honyaPos = 7;

    // Draws a '#' mask at 2x, one 2 px cell per character, from (x, y). Row 0 takes firstRow when
    // it is nonzero, and each row stops at its terminator or after columns characters.
    void castPattern (juce::Graphics& g, const char* const* rows, int numRows, int x, int y, uint32_t argb, uint32_t firstRow,
                      int columns = 64)
    {
        for (int r = 0; r < numRows; ++r)
        {
            g.setColour (juce::Colour (r == 0 && firstRow != 0 ? firstRow : argb));
            for (int c = 0; rows[r][c] != 0 && c < columns; ++c)
                if (rows[r][c] == '#')
                    g.fillRect (x + 2 * c, y + 2 * r, 2, 2);
        }
    }

    // Loaf rows are also read directly, with a shrinking width, to show bites.
    constexpr const char* loafRows[5] { ".#####.", "#######", "#######", "#######", ".#####." };
    constexpr const char* bunRows[4] { ".###.", "#####", "#####", ".###." };
    constexpr const char* ballRows[4] { ".##.", "####", "####", ".##." };
    constexpr const char* bookRows[5] { "###.###", "#######", "#######", "#######", "#######" };
    constexpr const char* sleepRows[4] { "####", "..#.", ".#..", "####" };
} // namespace

CastPose PuLeNOverlay::finaleCastPose (int pos) const
{
    const auto& f = finale;
    const float t = f.clock;
    CastPose p;
    // Every pose starts at castHome for this time; later stages override x and y as needed.
    const auto home = finale::castHome (pos, t);
    p.x = home.x;
    p.y = home.y;
    const bool princess = pos == 8;
    // The princess's hover spot: x 160, swaying 36 px at 0.9 rad/s once the dance starts, and y
    // 96, bobbing 4 px. It is also evaluated at past times so her walk starts from where she was.
    const auto floatSpot = [] (float time) {
        return juce::Point<float> (160.0f + (time >= finale::danceStart ? 36.0f * std::sin (0.9f * (time - finale::danceStart)) : 0.0f),
                                   96.0f + 4.0f * std::sin (2.4f * time));
    };
    if (princess)
    {
        const auto spot = floatSpot (t);
        p.x = spot.x;
        p.y = spot.y;
    }
    // Hidden before 0.6 s, then flickering every 1/30 s until 0.9 s; the position is already set,
    // so the returned pose still carries it.
    if (t < 0.6f || (t < 0.9f && ((int) (30.0f * t)) % 2 == 0))
    {
        p.visible = false;
        return p;
    }
    // s is song time, J the 0.6 s beat index and L the time into that beat: s = 1.5 gives J = 2
    // and L = 0.3. G is the time since the dance started.
    const float s = t - finale::songStart;
    const int J = (int) std::floor (s / 0.6f);
    const float L = s - 0.6f * (float) J;
    const float G = t - finale::danceStart;

    if (t < finale::songStart)
    {
        // Before the song the only motion is one 8 px arc over the 0.3 s after the position's
        // colour returns.
        const float ct = f.colourTime[pos];
        if (ct > 0.0f && t - ct >= 0.0f && t - ct < 0.3f)
            p.hop = 8.0f * std::sin (castPi * (t - ct) / 0.3f);
        return p;
    }

    if (f.stage == 1)
    {
        // Stage 1 delays each position by 0.03 s so the hops ripple along the line: odd beats are
        // 10 px high, even beats 18 px.
        const float s2 = s - 0.03f * (float) pos;
        const int J2 = (int) std::floor (s2 / 0.6f);
        const float L2 = s2 - 0.6f * (float) J2;
        p.hop = finale::hopCurve (L2, (J2 % 2 != 0) ? 10.0f : 18.0f, 0.36f);
        p.frame = p.hop > 2.0f ? 1 : 0;
    }
    else if (f.stage == 2)
    {
        if (princess)
        {
            // keeps her floating pose
        }
        else if (pos == rufoPos)
        {
            const auto run = finale::rufoRunPath (G);
            // While the run path is active, the position follows it, switching frame every 0.3 s
            // and lifting 2 px on frame 1.
            if (run.active)
            {
                p.x = run.x;
                p.y = run.y;
                p.facing = run.facing;
                p.frame = ((int) std::floor (G / 0.3f)) % 2;
                p.hop = 2.0f * (float) p.frame;
            }
            else
            {
                p.hop = finale::hopCurve (L, 4.0f, 0.2f);
                // Adding 2 before the second mod keeps the frame at 0 or 1 when J is negative.
                p.frame = ((J % 2) + 2) % 2;
            }
        }
        else if (pos == melodyPos)
        {
            p.hop = finale::hopCurve (L, 8.0f, 0.3f);
            p.frame = p.hop > 2.0f ? 1 : 0;
        }
        else if (pos == panoPos)
        {
            // Eats on a 1.2 s cycle from G = 0.3, with the hop and frame 1 in the first 0.24 s;
            // drawFinaleCastProps uses the same cycle to count bites.
            const float M = std::fmod (std::max (G - 0.3f, 0.0f), 1.2f);
            p.hop = finale::hopCurve (M, 6.0f, 0.24f);
            p.frame = M < 0.24f ? 1 : 0;
        }
        else if (pos == succerPos)
        {
            p.hop = finale::hopCurve (L, 2.0f, 0.14f);
            // The 12 px jump runs over G 8.6 to 9.0, the window in which drawFinaleCastProps stops
            // drawing the ball above this position in stage 2.
            if (G >= 8.6f && G < 9.0f)
            {
                p.hop = finale::hopCurve (G - 8.6f, 12.0f, 0.4f);
                p.frame = 1;
            }
        }
        else if (pos == nekoPos)
        {
            if (G >= 0.3f && G < 4.5f)
            {
                // Rows are time, x, y keys, and the pose interpolates linearly between the two
                // keys around G. At G = 1.5, k = 1 and u = 0.8 / 1.6 = 0.5, so x = 340 + (-20 -
                // 340) x 0.5 = 160 and y = 392.
                static constexpr float keys[5][3] { { 0.3f, 180.0f, 296.0f }, { 0.7f, 340.0f, 392.0f }, { 2.3f, -20.0f, 392.0f },
                                                    { 3.9f, 340.0f, 392.0f }, { 4.5f, 180.0f, 296.0f } };
                int k = 0;
                while (k < 3 && G >= keys[k + 1][0])
                    ++k;
                const float u = (G - keys[k][0]) / (keys[k + 1][0] - keys[k][0]);
                p.x = keys[k][1] + (keys[k + 1][1] - keys[k][1]) * u;
                p.y = keys[k][2] + (keys[k + 1][2] - keys[k][2]) * u;
                // Facing is 3 when the next key lies to the right, 2 when left; the frame flips
                // every 0.06 s.
                p.facing = keys[k + 1][1] > keys[k][1] ? 3 : 2;
                p.frame = ((int) (G / 0.06f)) % 2;
            }
            else
                p.hop = finale::hopCurve (L, 4.0f, 0.24f);
        }
        else if (pos == tabizukiPos)
        {
            if (G >= 4.6f && G < 9.4f)
            {
                // Three legs: down-right from (220, 296) to (340, 392) in 0.4 s, then left at 180
                // px/s along y 392 for 3 s, then from (-20, 392) back up to (220, 296) over 1.4 s.
                // The frame flips every 0.1 s.
                if (G < 5.0f)
                {
                    const float a = (G - 4.6f) / 0.4f;
                    p.x = 220.0f + 120.0f * a;
                    p.y = 296.0f + 96.0f * a;
                    p.facing = 3;
                }
                else if (G < 8.0f)
                {
                    p.x = 340.0f - 180.0f * (G - 5.0f);
                    p.y = 392.0f;
                    p.facing = 2;
                }
                else
                {
                    const float a = (G - 8.0f) / 1.4f;
                    p.x = 240.0f * a - 20.0f;
                    p.y = 392.0f - 96.0f * a;
                    p.facing = 3;
                }
                p.frame = ((int) (G / 0.1f)) % 2;
                p.hop = 2.0f * (float) p.frame;
            }
        }
    }
    else if (f.stage == 3)
    {
        // talking holds once the typing delay is over and while characters remain.
        const bool talking = f.typeDelay <= 0.0f && f.typedChars < f.totalChars;
        if (princess)
        {
            if (f.speaker == 8)
            {
                // Her walk eases over 0.8 s from the hover spot she had when her turn began to
                // (160, 316). Once there, she lifts 4 px for the first 0.16 s of each line and
                // flips her frame every 0.22 s while talking.
                const float u = juce::jlimit (0.0f, 1.0f, f.speakerTime / 0.8f);
                const float e = smoothStep01 (u);
                const auto from = floatSpot (t - f.speakerTime);
                p.x = from.x + (160.0f - from.x) * e;
                p.y = from.y + (316.0f - from.y) * e;
                if (u >= 1.0f)
                {
                    if (f.lineTime < 0.16f)
                        p.hop = 4.0f;
                    if (talking)
                        p.frame = ((int) (1000.0f * t / 220.0f)) % 2;
                }
            }
        }
        else if (f.speaker == pos)
        {
            // A speaker eases from home to (160, 316) in 0.45 s, trotting in 0.22 s hops and
            // facing the centre: 3 from the left, 2 from the right, 0 within 1 px.
            const float w = juce::jlimit (0.0f, 1.0f, f.speakerTime / 0.45f);
            const float e = smoothStep01 (w);
            p.x = home.x + (160.0f - home.x) * e;
            p.y = home.y + (316.0f - home.y) * e;
            if (w < 1.0f)
            {
                p.hop = finale::hopCurve (std::fmod (f.speakerTime, 0.22f), 6.0f, 0.22f);
                p.frame = 1;
                p.facing = home.x < 159.0f ? 3 : (home.x > 161.0f ? 2 : 0);
            }
            else
            {
                if (f.lineTime < 0.16f)
                    p.hop = 4.0f;
                if (talking)
                    p.frame = ((int) (1000.0f * t / 220.0f)) % 2;
                // Singing lasts 2.1 s: four 0.3 s hops in the first 1.2 s, then a single hop timed
                // from 1.2 s, with the frame flipping every 0.3 s.
                if (f.singTime >= 0.0f && t >= f.singTime && t < f.singTime + 2.1f)
                {
                    const float d = t - f.singTime;
                    p.hop = finale::hopCurve (d < 1.2f ? std::fmod (d, 0.3f) : d - 1.2f, 6.0f, 0.24f);
                    p.frame = ((int) (d / 0.3f)) % 2;
                }
            }
        }
        else if (f.prevSpeaker == pos && f.prevSpeakerTime < 0.45f)
        {
            // The previous speaker walks back over 0.45 s the same way, facing 3 when home lies
            // right of centre and 2 otherwise.
            const float b = f.prevSpeakerTime / 0.45f;
            const float e = smoothStep01 (b);
            p.x = 160.0f + (home.x - 160.0f) * e;
            p.y = 316.0f + (home.y - 316.0f) * e;
            p.hop = finale::hopCurve (std::fmod (f.prevSpeakerTime, 0.22f), 6.0f, 0.22f);
            p.frame = 1;
            p.facing = home.x > 160.0f ? 3 : 2;
        }
        else if (t >= finale::linesStart && t < 20.2f && pos >= 1 && pos <= 6)
        {
            // From linesStart to 20.2 s, positions 1 to 6 trot in place, 1 to 3 facing 2 and 4 to
            // 6 facing 3.
            p.hop = finale::hopCurve (std::fmod (t - finale::linesStart, 0.22f), 4.0f, 0.22f);
            p.frame = 1;
            p.facing = pos <= 3 ? 2 : 3;
        }
        else if (pos == ojiPos && ! f.spoken[ojiPos])
        {
            // asleep until his own page
        }
        else
        {
            // The others react with a 10 px hop for 0.36 s right after the speaker arrives (0.8 s
            // for the princess, 0.45 s for the rest). Otherwise position 2 hops every beat, and
            // the rest on alternate beats by the parity of J + pos.
            const float Q = f.speaker == 8 ? 0.8f : 0.45f;
            const float r = f.speakerTime - Q;
            if (f.speaker >= 0 && f.speaker <= 8 && r >= 0.0f && r < 0.36f)
            {
                p.hop = finale::hopCurve (r, 10.0f, 0.36f);
                p.frame = 1;
            }
            else
            {
                if (pos == melodyPos)
                    p.hop = finale::hopCurve (L, 8.0f, 0.26f);
                else if ((J + pos) % 2 == 0)
                    p.hop = finale::hopCurve (L, 6.0f, 0.26f);
                p.frame = p.hop > 2.0f ? 1 : 0;
            }
        }
    }
    else if (f.stage >= 4)
    {
        const float D = t - f.stage4Time;
        if (! princess)
        {
            // Line-up slots step 32 px from x 32 and skip x 160 for the princess: pos 3 lands at
            // 128 and pos 4 at 192.
            const float tx = 32.0f + 32.0f * (float) (pos + (pos > 3 ? 1 : 0));
            const float v = juce::jlimit (0.0f, 1.0f, D / 0.7f);
            const float e = smoothStep01 (v);
            // A position that is or was the speaker walks from centre stage, the rest from home,
            // over 0.7 s.
            const auto from = f.prevSpeaker == pos || f.speaker == pos ? juce::Point<float> (160.0f, 316.0f) : home;
            p.x = from.x + (tx - from.x) * e;
            p.y = from.y + (316.0f - from.y) * e;
            if (v < 1.0f)
            {
                p.hop = finale::hopCurve (std::fmod (D, 0.22f), 6.0f, 0.22f);
                p.frame = 1;
                p.facing = std::abs (tx - from.x) <= 1.0f ? 0 : (tx > from.x ? 3 : 2);
            }
            else if (f.grandTime < 0.0f)
            {
                // After arriving and until the grand finish: beat hops until D = 2.4, small 0.3 s
                // hops until 3.6, then a 2 px shuffle every 0.15 s, with neighbours out of step by
                // pos parity.
                if (D < 2.4f)
                {
                    p.hop = finale::hopCurve (L, 8.0f, 0.3f);
                    p.frame = p.hop > 2.0f ? 1 : 0;
                }
                else if (D < 3.6f)
                    p.hop = finale::hopCurve (std::fmod (L, 0.3f), 4.0f, 0.2f);
                else
                {
                    const int k = (int) std::floor ((D - 2.4f) / 0.15f);
                    p.frame = k % 2;
                    p.x += ((k + pos) % 2 != 0) ? 2.0f : -2.0f;
                }
            }
        }
        else
        {
            p.x = 160.0f;
            p.y = 316.0f;
            // If her walk down is still under way, she eases in from her hover spot as in stage 3.
            if (f.speaker == 8 && f.speakerTime < 0.8f)
            {
                const float e = smoothStep01 (juce::jlimit (0.0f, 1.0f, f.speakerTime / 0.8f));
                const auto from = floatSpot (t - f.speakerTime);
                p.x = from.x + (160.0f - from.x) * e;
                p.y = from.y + (316.0f - from.y) * e;
            }
            // From D = 0.7 she rises 54 px over 0.5 s, then bobs 2 px.
            const float a = juce::jlimit (0.0f, 1.0f, (D - 0.7f) * 2.0f);
            p.y -= smoothStep01 (a) * 54.0f + (a >= 1.0f ? 2.0f * std::sin (2.4f * D) : 0.0f);
            if (f.grandTime < 0.0f)
            {
                if (D >= 0.7f && D < 2.4f)
                {
                    p.hop = finale::hopCurve (L, 6.0f, 0.3f);
                    p.frame = p.hop > 2.0f ? 1 : 0;
                }
                if (D >= 3.6f)
                    p.x += ((int) std::floor ((D - 2.4f) / 0.15f)) % 2 != 0 ? 2.0f : -2.0f;
            }
        }
    }

    // Once grandTime is set it overrides every stage: all face front and hop 20 px every 0.6 s for
    // 1.8 s, then 12 px every 1.2 s, with odd positions half a cycle behind.
    if (f.grandTime >= 0.0f)
    {
        p.facing = 0;
        const float m = t - f.grandTime;
        if (m < 1.8f)
            p.hop = finale::hopCurve (std::fmod (m, 0.6f), 20.0f, 0.42f);
        else
            p.hop = finale::hopCurve (std::fmod (m - 1.8f + (pos % 2 != 0 ? 0.6f : 0.0f), 1.2f), 12.0f, 0.36f);
        p.frame = p.hop > 2.0f ? 1 : 0;
    }
    return p;
}

void PuLeNOverlay::drawFinaleCastMember (juce::Graphics& g, int pos, const CastPose& pose)
{
    const auto& f = finale;
    const float t = f.clock;
    // top is the sprite's top edge, 32 px above the lifted foot, both on even pixels.
    const int px = pixelsnap::snapEven (pose.x);
    const int top = pixelsnap::snapEven (pose.y - pose.hop) - 32;
    const bool princess = pos == 8;
    // The princess gets a shadow only when she is down near the floor row (y over 300). The shadow
    // narrows as the hop grows, never below 8, and is cut to a multiple of 4: hop 6 gives 14, then
    // 12.
    if (! princess || pose.y > 300.0f)
        drawDropShadow (g, (float) px, (float) (pixelsnap::snapEven (pose.y) - 2), std::max (8, (int) (20.0f - pose.hop)) & ~3);

    // Other positions map through castOrder to a character, while the princess uses vevoreFrames
    // and greyVevore; facing is clamped to 0..3 and frame to one bit.
    const int character = princess ? -1 : finale::castOrder[pos];
    const int facing = juce::jlimit (0, 3, pose.facing), frame = pose.frame & 1;
    const auto& coloured = princess ? sprites.vevoreFrames[frame] : sprites.walkFrames[character][facing][frame];
    const auto& grey = princess ? finaleShow.greyVevore[frame] : finaleShow.greyFrames[character][facing][frame];
    const float ct = f.colourTime[pos];
    // Colour returns once colourTime is set and reached, with two sparkles for 0.6 s; until then
    // the grey picture is drawn and rainbow rows rise over it.
    const bool colourBack = ct > 0.0f && ct <= t;
    g.setColour (juce::Colours::black);
    drawSpriteSquare (g, colourBack ? coloured : grey, (float) (px - 16), (float) top, 32);

    if (colourBack)
    {
        if (t - ct < 0.6f)
        {
            drawSparkle (g, px - 12, top + 2, t - ct);
            drawSparkle (g, px + 12, top + 10, t - ct - 0.12f + 2.4f);
        }
        return;
    }
    // Rows fill from the bottom in fifths of 16: ticks 2 gives 6 rows (10 to 15). A colourTime
    // that is set but not yet reached fills all 16.
    const int rowsFilled = ct > 0.0f ? 16 : (16 * f.ticks[pos]) / 5;
    if (rowsFilled <= 0 || ! coloured.isValid())
        return;
    const int w = std::min (16, coloured.getWidth()), h = std::min (16, coloured.getHeight());
    // Only the top-left 16 x 16 source pixels are read, drawn at 2x.
    for (int i = 16 - rowsFilled; i < h; ++i)
    {
        // The stripe colour moves up one row every 0.1 s; adding 7 before the last mod keeps the
        // index in 0..6 when the sum goes negative.
        g.setColour (juce::Colour (rainbowColours[(size_t) ((((15 - i - (int) (10.0f * t)) % 7) + 7) % 7)]));
        for (int c = 0; c < w; ++c)
        {
            const auto pixel = coloured.getPixelAt (c, i);
            // Transparent pixels and dark ones (brightest channel under 0.35) keep the grey
            // picture, so the outline stays.
            if (pixel.getAlpha() < 128)
                continue;
            if ((float) std::max ({ pixel.getRed(), pixel.getGreen(), pixel.getBlue() }) / 255.0f < 0.35f)
                continue;
            g.fillRect (px - 16 + 2 * c, top + 2 * i, 2, 2);
        }
    }
}

void PuLeNOverlay::drawFinaleCastProps (juce::Graphics& g, int pos, const CastPose& pose)
{
    const auto& f = finale;
    const float t = f.clock;
    // Props show only for positions 0 to 7, only after their colour returns, and never during the
    // grand finish.
    if (pos > 7 || f.grandTime >= 0.0f || ! (f.colourTime[pos] > 0.0f && f.colourTime[pos] <= t))
        return;
    const int px = pixelsnap::snapEven (pose.x);
    const int foot = pixelsnap::snapEven (pose.y - pose.hop);
    const int top = foot - 32;
    const float s = t - finale::songStart;
    const int J = (int) std::floor (s / 0.6f);
    const float L = s - 0.6f * (float) J;
    const float G = t - finale::danceStart;
    const bool speaking = (f.stage == 3 || f.stage == 4) && f.speaker == pos;
    const bool midStages = f.stage == 3 || f.stage == 4;
    // note draws the note text in white at scale 2, at px + xOffset plus half its width.
    const auto note = [&] (int xOffset, int y) {
        const auto text = juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xaa"));
        drawText (g, text, px + xOffset + textWidth (text, 2) / 2, y, 0xFFF7F7F7, 2);
    };
    const bool singing = f.singTime >= 0.0f && t >= f.singTime && t < f.singTime + 2.1f;

    switch (pos)
    {
        case rufoPos:
            if (f.stage == 2)
            {
                const auto run = finale::rufoRunPath (G);
                if (run.active)
                {
                    // While running, a 12 px bar sticks out on the facing side at foot - 14, with
                    // a dark 2 px tip.
                    const bool right = pose.facing == 3;
                    g.setColour (juce::Colour (0xFFBCBCBC));
                    g.fillRect (right ? px + 6 : px - 18, foot - 14, 12, 2);
                    g.setColour (juce::Colour (0xFF111111));
                    g.fillRect (right ? px + 12 : px - 14, foot - 14, 2, 2);
                    // A note rises 28 px over the first 75 % of each beat, placed by facing; when
                    // facing front it alternates sides each beat.
                    if (L / 0.6f < 0.75f)
                    {
                        const int xo = pose.facing == 2 ? -34 : (pose.facing == 3 ? 16 : (J % 2 != 0 ? 12 : -30));
                        note (xo, (top - (int) (28.0f * L / 0.6f) - 4) & ~1);
                    }
                }
            }
            break;
        case ojiPos:
            // Sleep marks show in stage 2, and in stages 3 and 4 until this position has spoken,
            // never while speaking: three marks, a third of a 1.25 s cycle apart, drift 14 px
            // right and 34 px up.
            if (! speaking && (f.stage == 2 || (midStages && ! f.spoken[ojiPos])))
                for (int k = 0; k < 3; ++k)
                {
                    const float u = std::fmod (0.8f * t + (float) k / 3.0f, 1.0f);
                    castPattern (g, sleepRows, 4, (px + (int) (14.0f * u) + 10) & ~1, (top - (int) (34.0f * u) - 2) & ~1, 0xFFF7F7F7, 0);
                }
            break;
        case melodyPos:
            if (speaking && singing)
            {
                const float d = t - f.singTime;
                // While singing, n counts the 0.3 s hops (0 to 3, then 4 after 1.2 s); each note
                // rises over 0.45 s, the last over 0.9 s.
                const int n = d < 1.2f ? (int) (d / 0.3f) : 4;
                const float e = (d - 0.3f * (float) n) / (n < 4 ? 0.45f : 0.9f);
                if (e < 1.0f)
                    note (n % 2 != 0 ? 12 : -30, (top - (int) (30.0f * e) - 8) & ~1);
            }
            else if (f.stage == 2 || speaking || (midStages && ((J / 4) % 2) == 0))
            {
                if (L / 0.6f < 0.8f)
                    note (J % 2 != 0 ? 12 : -30, (top - (int) (30.0f * L / 0.6f) - 8) & ~1);
            }
            break;
        // In stage 2 the loaf is eaten. A speaker on the bread line holds the loaf overhead;
        // otherwise a bun sits beside the figure in stages 3 and 4.
        case panoPos:
            if (f.stage == 2)
            {
                // k is the bites taken, cycling every 1.2 s as in finaleCastPose; the loaf draws 7
                // - 2k columns: 7, 5, 3 or 1.
                const int k = ((int) (std::max (G - 0.3f, 0.0f) / 1.2f)) % 4;
                const int width = 7 - 2 * k;
                for (int r = 0; r < 5; ++r)
                {
                    g.setColour (juce::Colour (r == 0 ? 0xFFF8D878 : 0xFFD88000));
                    for (int c = 0; c < width; ++c)
                        if (loafRows[r][c] == '#')
                            g.fillRect (((px - 7) & ~1) + 2 * c, foot + 2 * r - 16, 2, 2);
                }
                // The word shows for the first 0.5 s of each cycle after the first bite; languages
                // 0, 2 and 3 each pick their own spelling.
                if (G >= 0.3f && k >= 1 && std::fmod (std::max (G - 0.3f, 0.0f), 1.2f) < 0.5f)
                {
                    juce::String word = "mogu";
                    if (language == 0)
                        word = juce::String (juce::CharPointer_UTF8 ("\xe3\x82\x82\xe3\x81\x90"));
                    else if (language == 2)
                        word = juce::String (juce::CharPointer_UTF8 ("\xe5\x90\xa7\xe5\x94\xa7"));
                    else if (language == 3)
                        word = juce::String (juce::CharPointer_UTF8 ("\xeb\x83\xa0"));
                    const int w = textWidth (word, 2);
                    drawText (g, word, ((px - w / 2) & ~1) + w / 2, foot - 54, 0xFFF7F7F7, 2);
                }
            }
            else if (speaking && f.lineTag == "bread")
                castPattern (g, loafRows, 5, (px - 7) & ~1, foot - 46, 0xFFD88000, 0xFFF8D878);
            else if (midStages && ! speaking)
                castPattern (g, bunRows, 4, px + 4, foot - 18, 0xFFD88000, 0xFFF8D878);
            break;
        case succerPos:
            // The ball bobs over the head each beat, 22 px in stage 2 and 12 px later. It is gone
            // once kicked, and in stage 2 from G = 8.6.
            if (((f.stage == 2 && G < 8.6f) || midStages) && f.kickTime < 0.0f)
            {
                const float yb = (float) top - 8.0f - std::abs (std::sin (castPi * L / 0.6f)) * (f.stage == 2 ? 22.0f : 12.0f);
                castPattern (g, ballRows, 4, px - 4, ((int) yb) & ~1, 0xFFF7F7F7, 0);
                g.setColour (juce::Colours::black);
                g.fillRect (px - 2, ((int) yb + 2) & ~1, 2, 2);
                g.fillRect (px, ((int) yb + 4) & ~1, 2, 2);
            }
            break;
        case honyaPos:
            if (f.stage == 2 || midStages)
            {
                // The book rises to head height while speaking; its marks show in alternate 0.8 s
                // slices.
                const int b = speaking ? foot - 46 : foot - 18;
                const int bx = (px - 7) & ~1;
                castPattern (g, bookRows, 5, bx, b, 0xFFF7F7F7, 0);
                g.setColour (juce::Colour (0xFFA80020));
                g.fillRect (bx, b + 10, 14, 2);
                if (((int) (t / 0.8f)) % 2 == 0)
                {
                    g.setColour (juce::Colour (0xFFBCBCBC));
                    g.fillRect (bx + 8, b + 2, 4, 2);
                    g.fillRect (bx + 2, b + 4, 4, 2);
                }
            }
            break;
        case tabizukiPos:
            if (f.stage == 2 || midStages)
            {
                // Three 4 px puffs, 0.13 s apart, rise 22 px: every 0.39 s while running,
                // otherwise only in the first 35 % of a 1.5 s cycle, scaled by 2.5 so they reach
                // 0.875 of the rise.
                const bool running = f.stage == 2 && G >= 4.6f && G < 9.4f;
                g.setColour (juce::Colour (0xFFF7F7F7));
                for (int k = 0; k < 3; ++k)
                {
                    float h;
                    if (running)
                        h = std::fmod (0.13f * (float) k + t, 0.39f) / 0.39f;
                    else
                    {
                        h = std::fmod (0.13f * (float) k + t, 1.5f) / 1.5f;
                        if (h > 0.35f)
                            continue;
                        h *= 2.5f;
                    }
                    g.fillRect (px + 6 * k - 6, (top - (int) (22.0f * h) - 4) & ~1, 4, 4);
                }
            }
            break;
        case nekoPos:
            if (f.stage == 2 && G >= 0.3f && G < 4.5f)
            {
                // Dust trails behind during the run, cycling six frames every 0.05 s: right of the
                // figure with plain frames when facing left, left of it with mirrored frames
                // otherwise.
                const int k = ((int) (G / 0.05f)) % 6;
                const bool left = pose.facing == 2;
                const auto& dust = left ? sprites.dustFrames[k] : sprites.dustFramesMirrored[k];
                g.setColour (juce::Colours::black);
                drawSpriteSquare (g, dust, (float) (left ? px + 10 : px - 42), (float) (pixelsnap::snapEven (pose.y) - 26), 32);
            }
            break;
        default: break;
    }
    g.setColour (juce::Colours::black);
}

void PuLeNOverlay::drawPaintDrops (juce::Graphics& g)
{
    const auto& f = finale;
    const float t = f.clock;
    // Drops fly only before the song starts.
    if (t >= finale::songStart)
        return;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 5; ++j)
        {
            // Each of the 9 targets gets 5 drops; drop (i, j) launches at 1.2 + 0.36i + 0.07j s
            // and lands 0.55 s later.
            const float gp = (t - (1.2f + 0.36f * (float) i + 0.07f * (float) j)) / 0.55f;
            if (gp < 0.0f || gp >= 1.0f)
                continue;
            // Launch x is spread by (5i + j) x 53 mod 260 + 30, between 30 and 289: i = 1, j = 2
            // gives 371 mod 260 + 30 = 141.
            const float h = (float) (((5 * i + j) * 53) % 260 + 30);
            // Target 8 is the hover spot (160, 96); the others stand at x 20 + 40i on y 296.
            const float X = i == 8 ? 160.0f : 20.0f + 40.0f * (float) i;
            const float Y = i == 8 ? 96.0f : 296.0f;
            const auto at = [&] (float p) {
                const float e = smoothStep01 (p);
                // Each drop flies from y 492, below the frame, to 16 px above its target, eased,
                // with a 60 px upward arc peaking mid-flight.
                return juce::Point<float> (h + (X - h) * e, 492.0f + (Y - 16.0f - 492.0f) * e - 60.0f * std::sin (castPi * p));
            };
            // Three trail pixels lag behind in 0.05 steps, clamped at launch.
            for (int n = 2; n >= 0; --n)
            {
                const auto q = at (std::max (gp - 0.05f * (float) n, 0.0f));
                g.setColour (juce::Colour (rainbowColours[(size_t) ((i + j + n + (int) (20.0f * t)) % 7)]));
                g.fillRect (pixelsnap::snapEven (q.x), pixelsnap::snapEven (q.y), 2, 2);
            }
            const auto c = at (gp);
            const int cx = pixelsnap::snapEven (c.x), cy = pixelsnap::snapEven (c.y);
            g.setColour (juce::Colour (rainbowColours[(size_t) ((i + j + (int) (20.0f * t)) % 7)]));
            for (int k = 0; k < 4; ++k)
            {
                const float kk = (float) k - 1.5f;
                // Row half-widths follow a circle of radius 2: kk = -1.5 gives round(1.32) = 1 and
                // kk = -0.5 gives 2, so the rows are 4, 8, 8 and 4 px wide.
                const int F = (int) std::floor (std::sqrt (std::max (4.0f - kk * kk, 0.0f)) + 0.5f);
                g.fillRect (cx - 2 * F, cy - 4 + 2 * k, 4 * F, 2);
            }
            g.setColour (juce::Colour (0xFFFCFCFC));
            g.fillRect (cx - 2, cy - 4, 2, 2);
        }
}

void PuLeNOverlay::drawKickedBall (juce::Graphics& g)
{
    const auto& f = finale;
    // The kicked ball flies for 0.55 s from kickTime 0.
    if (f.kickTime < 0.0f || f.kickTime >= 0.55f)
        return;
    const auto pose = finaleCastPose (succerPos);
    const float d = f.kickTime / 0.55f;
    // The ball starts 44 px above the kicker's feet; x moves linearly to 160 while y eases out
    // toward 70, fast at first.
    const float sy = pose.y - 44.0f;
    const float bx = pose.x + (160.0f - pose.x) * d;
    const float by = sy + (70.0f - sy) * (1.0f - (1.0f - d) * (1.0f - d));
    castPattern (g, ballRows, 4, ((int) bx & ~1) - 4, (int) by & ~1, 0xFFF7F7F7, 0);
    const int ex = pixelsnap::snapEven (bx), ey = pixelsnap::snapEven (by);
    // Three amber pixels trail below the ball.
    g.setColour (juce::Colour (0xFFF8B800));
    g.fillRect (ex, ey + 10, 2, 2);
    g.fillRect (ex - 2, ey + 14, 2, 2);
    g.fillRect (ex, ey + 18, 2, 2);
    g.setColour (juce::Colours::black);
}

void PuLeNOverlay::drawRufoChasers (juce::Graphics& g)
{
    const auto& f = finale;
    if (f.stage != 2)
        return;
    const float G = f.clock - finale::danceStart;
    const juce::Image* pictures[3] { &sprites.posChibi, &sprites.posChibiT2, &sprites.posChibiT3 };
    for (int k = 0; k < 3; ++k)
    {
        // Chaser k runs the same path 0.4 (k + 1) s behind, shown from 0.6 to 8.4 s of its own
        // time, with the path held at 8.2.
        const float gk = G - 0.4f * (float) (k + 1);
        if (gk < 0.6f || gk >= 8.4f)
            continue;
        const auto p = finale::rufoRunPath (std::min (gk, 8.2f));
        // a rises over 0.6 to 0.8 and falls over 8.2 to 8.4, lifting the chaser out of the ground
        // and sinking it back.
        const float a = juce::jlimit (0.0f, 1.0f, (gk - 0.6f) / 0.2f) * (1.0f - juce::jlimit (0.0f, 1.0f, (gk - 8.2f) / 0.2f));
        if (a <= 0.0f)
            continue;
        const int line = pixelsnap::snapEven (p.y);
        juce::Graphics::ScopedSaveState save (g);
        // Clipping at the foot line hides the part below ground; the shadow shows only when the
        // chaser is fully up.
        g.reduceClipRegion (0, 0, 320, line);
        if (a >= 1.0f)
            drawDropShadow (g, (float) ((int) p.x & ~1), (float) (line - 2), 16);
        g.setColour (juce::Colours::black);
        // The top edge sits on even pixels: a = 1 puts it 32 px above the feet, and a = 0 puts it
        // at the foot line, where it is clipped away. A 2 px bob switches every 0.3 s.
        const int y = 2 * ((int) std::floor (p.y / 2.0f + 0.5f) - (int) std::floor (16.0f * a + 0.5f) - ((int) std::floor (gk / 0.3f)) % 2);
        drawSpriteSquare (g, *pictures[k], (float) (((int) p.x & ~1) - 16), (float) y, 32);
    }
}
} // namespace vorna
