/*
 * Pure helpers that turn the game clocks and shown values into positions, sizes, colours and
 * counts for the lesson overlay, the result panel, the practice title and the code typewriter.
 * They keep no state, so callers pass the clocks again on every frame. Two private helpers
 * underlie most of them: snap rounds to the nearest even integer, and even tests the parity of a
 * floor, which drives the blink and bob phases.
 */
#include "game/graphics/LessonPanels.h"

#include "game/story/TipClip.h"

#include <cmath>

namespace vorna::lessonpanel
{
namespace
{
// Rounds half up in steps of 2: 5.0 gives 2 x floor(3.0) = 6, 4.9 gives 2 x floor(2.95) = 4, and
// -1.0 gives 0.
int snap (double v) { return 2 * (int) std::floor (v / 2.0 + 0.5); }

// The 64-bit cast keeps negatives right: 2.7 floors to 2 (even), while -0.5 floors to -1 (odd,
// since -1 & 1 is 1).
bool even (double v) { return ((int64_t) std::floor (v) & 1) == 0; }

} // namespace

bool bobSet (float gameClock)
{
    // Flips each third of a second: at clock 0.2, floor(0.6) is 0, so the bob is set; at 0.4,
    // floor(1.2) is 1, so it is not.
    return even (3.0 * gameClock);
}

Marker markerAbove (float x, float y, float gameClock)
{
    // The floor of 4 keeps markers near the top on screen: y 10 gives snap(-2) = -2, which is
    // raised to 4.
    return { snap (x), std::max (4, snap (y - 12.0)), (uint8_t) (bobSet (gameClock) ? 1 : 0) };
}

juce::Rectangle<int> queueHeadOutline (float gameClock, int cursor)
{
    // Uses the same swell as queue position 0 in queueIconPlaces, so the outline follows the head
    // icon; the rounded sine is -1, 0 or 1, giving 28, 32 or 36 px.
    const int size = 32 + 4 * (int) std::lround (std::sin (gameClock * 1000.0 / 130.0));
    const int x0 = snap (22.0 - size / 2.0);
    // The bottom is held near y 44 with the wobble drawOrderQueue gives a slot, keyed here by
    // cursor; the outline adds 2 px on each side.
    const int y0 = snap (44.0 - size + 2.0 * std::sin (1.7 * cursor + 3.1 * gameClock));
    return { x0 - 2, y0 - 2, size + 4, size + 4 };
}

int groupMarkerSize (int members)
{
    if (members <= 2) return 32;
    if (members <= 4) return 48;
    if (members <= 8) return 64;
    if (members <= 16) return 80;
    // Above 16 members the size grows by one per member, capped at 150 from 70 members on.
    return std::min (members + 80, 150);
}

juce::Rectangle<int> kingOutline (juce::Rectangle<int> box)
{
    return { snap (box.getX()) - 4, snap (box.getY()) - 4, snap (box.getWidth()) + 8, snap (box.getHeight()) + 8 };
}

juce::Point<float> guideMove (juce::Point<int> from, juce::Point<int> to, float slideClock, bool positionChanged)
{
    // Without a move, or once the 0.4 s slide is over, the guide sits at its target.
    if (! positionChanged || slideClock >= 0.4f)
        return to.toFloat();
    const float p = slideClock / 0.4f;
    const float q = juce::jlimit (0.0f, 1.0f, p);
    // A smoothstep of the clamped progress: at 0.2 s, s is 0.5, so x is midway. jumpArc is given
    // the unclamped p.
    const float s = q * q * (3.0f - 2.0f * q);
    return { (float) from.x + (float) (to.x - from.x) * s, (float) from.y + (float) (to.y - from.y) * s - 24.0f * jumpArc (p) };
}

float guideBounce (float hintClock)
{
    const float v = hintClock / 0.24f;
    // A parabola over 0.24 s that peaks at 1 when v is 0.5 (0.12 s) and is 0 outside that span.
    return v > 0.0f && v < 1.0f ? 4.0f * v * (1.0f - v) : 0.0f;
}

bool guideVisible (float age)
{
    // even(30 x age) toggles every 1/30 s, so the guide shows on alternate frames until 0.3 s.
    return age >= 0.3f || even (30.0 * age);
}

float bubbleAge (float age, float typeClock, float slideClock, bool positionChanged)
{
    // The smallest of the three, so the age stays negative until all three clocks have passed
    // their starts.
    return std::min ({ age - 0.3f, typeClock, slideClock - (positionChanged ? 0.4f : 0.0f) });
}

juce::Rectangle<int> bubbleOpening (juce::Rectangle<int> b, float e)
{
    // On the first frame the box is 32 px wider and 16 px shorter, centred on the final box; on
    // the second frame the change is half that.
    if (e < 1.0f / 30.0f)
        return { b.getX() - 16, b.getY() + 8, b.getWidth() + 32, b.getHeight() - 16 };
    if (e < 2.0f / 30.0f)
        return { b.getX() - 8, b.getY() + 4, b.getWidth() + 16, b.getHeight() - 8 };
    return b;
}

int64_t countUpCentiseconds (float runSeconds, float t)
{
    const double full = (double) runSeconds * 100.0;
    if (t < 0.9f)
    {
        const double r = 1.0 - (double) t / 0.9;
        // Ease-out cubic over 0.9 s. At t 0.45, r is 0.5, so 87.5 % shows: a 12.34 s run gives
        // 1079.75, which rounds to 1080.
        return (int64_t) std::llround (full * (1.0 - r * r * r));
    }
    return (int64_t) std::llround (full);
}

uint32_t runTimeColour (float t)
{
    // (t - 0.9) x 12.5 steps every 0.08 s, and t < 1.38 allows steps 0..5, so even steps 0, 2 and
    // 4 give three orange phases.
    return t >= 0.9f && t < 1.38f && even ((t - 0.9) * 12.5) ? 0xFFE07818u : 0xFF111111u;
}

int paradeHop (int i, float gameClock, bool cleared, float t)
{
    if (! cleared || t < 0.9f)
        return 0;
    // Hops start only once the count-up lands; 0.7 x i offsets each character, and the height is
    // snapped to an even 0..8.
    return snap (std::abs (std::sin (0.7 * i + 6.0 * gameClock)) * 8.0);
}

juce::String fitPracticeTitle (const juce::String& title, const std::function<int (const juce::String&)>& widthAtScale2)
{
    auto t = title;
    // At least one character is kept even if it is still too wide; widthAtScale2 is called once
    // per loop.
    while (t.length() > 1 && widthAtScale2 (t) > 240)
        t = t.dropLastCharacters (1);
    return t;
}

std::pair<int, int> typewriterCounts (float codeEntryClock, int firstLength, int secondLength)
{
    // A little slack so that a clock landing on a step (0.7 s) is not lost to rounding.
    const int n = std::max (0, (int) std::floor ((double) codeEntryClock / 0.07 + 1.0e-6));
    // n counts characters across both lines: with lengths 5 and 4, clock 0.49 gives n 7, so the
    // lines show 5 and 2.
    return { std::min (n, firstLength), juce::jlimit (0, secondLength, n - firstLength) };
}
} // namespace vorna::lessonpanel
