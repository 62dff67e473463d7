// The demonstration clip's frame: background and fever band, the miniature HUD, the clip's board,
// the time clip's pause picture, effects, confetti, the hand pointer, the caption bubble and the
// guide. Painters only read the clip block.
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/ClipLayout.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/PixelFonts.h"

#include <cmath>

namespace vorna
{
namespace
{
// Paints one frame of the demonstration clip in a fixed order: background, fever band, order
// queue, board, timer, pause picture, effects, confetti, hand, caption and guide. Each later layer
// covers the earlier ones. All timing derives from the clip clock t, plus the end timer while the
// clip is closing or finished, and from play.gameClock for blinking and bobbing. The caption
// painter picks the current mark and animates its panel opening or folding over the first frames.
// The queue painter lays out what remains of a list of kinds after the delivered ones.
constexpr uint32_t clipCaptionGreen = 0xFF007800;
constexpr uint32_t clipCaptionText = 0xFFF7F7F7;
constexpr float clipCaptionFrame = 1.0f / 30.0f;

int clipFloor (float v) { return (int) std::floor (v); }
bool clipEvenStep (float v) { return (clipFloor (v) & 1) == 0; }

struct ClipQueueFacts
{
    int done = 0;
    float lastDone = -1.0f;
};

// The arrays passed in are ascending, so lastDone is the latest time reached. For example, chain
// times at t = 3.7 give done = 2 and lastDone = 3.6; before the first time, lastDone stays at −1.
ClipQueueFacts clipDeliveries (const float* times, int n, float t)
{
    ClipQueueFacts f;
    for (int i = 0; i < n; ++i)
        if (times[i] <= t)
        {
            ++f.done;
            f.lastDone = times[i];
        }
    return f;
}

const int chainClipQueueKinds[] = { 2, 3, 1, 4, 6, 7, 5 };
const int kingClipQueueKinds[] = { 0, 1, 2, 3, 4, 5, 6, 7 };
} // namespace

void PuLeNOverlay::drawTipClip (juce::Graphics& g)
{
    const auto& c = scenePlayback.clip;
    const int state = scenePlayback.state;
    const int id = c.tipClipId;
    const float t = c.clipClock;
    const float clock = play.gameClock;
    const bool endClock = state == tipclip::closingState || state == tipclip::finishedState;

    // 1. Background.
    const bool fever = tipClipFeverAt (id, t);
    // Background 2 is always dark and background 0 is dark only during the fever; the text and
    // outline colours follow.
    const bool dark = c.clipBackground == 2 || (c.clipBackground == 0 && fever);
    g.fillAll (dark ? juce::Colours::black : juce::Colours::white);
    const juce::Colour textColour (dark ? 0xFFF2F2F2 : 0xFF111111);
    const juce::Colour outline = dark ? juce::Colours::black : juce::Colours::white;

    // 2. The fever band, the fever's time bar: it shrinks from the right as the fever runs out.
    if (fever)
    {
        float width = 320.0f;
        // The chain clip's band is full at t = 6.75 and empties at 32 px/s. The other clips' band
        // is full until 2.3 and empties by 8.3. The result is clamped to 0..320.
        if (id == tipclip::chain)
            width = (10.0f - (t - 6.75f)) * 32.0f;
        else if (t >= 2.3f)
            width = (8.3f - t) * 320.0f / 6.0f;
        const int w = std::clamp (nearestEven (width), 0, 320);
        for (int i = 0; i < 7; ++i)
        {
            // The band is split into seven stripes of near-equal width whose hues shift with the
            // game clock.
            const int x0 = nearestEven ((float) w * (float) i / 7.0f);
            const int x1 = nearestEven ((float) w * (float) (i + 1) / 7.0f);
            const float hue = std::fmod (0.5f * clock + (float) i / 7.0f, 1.0f);
            g.setColour (juce::Colour (hue, 0.62f, 1.0f, (juce::uint8) 217));
            g.fillRect (x0, 0, x1 - x0, 130);
        }
    }

    // 3. The HUD's order queue.
    if (id == tipclip::chain && t >= 2.3f)
    {
        static const float times[] = { 3.2f, 3.6f, 4.0f, 4.4f, 4.8f };
        const auto q = clipDeliveries (times, 5, t);
        drawClipOrderQueue (g, chainClipQueueKinds, 7, q.done, q.lastDone, t >= 2.7f && t < 4.8f ? 1 : 0, 0xFF2060DC, 7);
    }
    else if (id == tipclip::time && t >= 2.3f)
    {
        static const float times[] = { 3.4f, 4.4f, 5.4f, 6.4f };
        const auto q = clipDeliveries (times, 4, t);
        // The time clip reuses the chain clip's queue kinds.
        drawClipOrderQueue (g, chainClipQueueKinds, 7, q.done, q.lastDone, t >= 2.7f && t < 6.4f ? 1 : 0, 0xFF2060DC, 7);
    }
    else if (id == tipclip::king && t >= 9.6f && t < 14.41f)
    {
        float times[8];
        for (int k = 0; k < 8; ++k)
            times[k] = 13.3f + 0.08f * (float) k;
        const auto q = clipDeliveries (times, 8, t);
        // In the king clip the number of framed queue entries equals the magnet level.
        drawClipOrderQueue (g, kingClipQueueKinds, 8, q.done, q.lastDone, magnetLevelAt (t), 0xFFE07818, 8);
    }

    // 4. The board.
    g.setColour (juce::Colours::black);
    switch (id)
    {
        case tipclip::stack: drawStackClip (g, t); break;
        case tipclip::chain: drawChainClip (g, t); break;
        case tipclip::king: drawKingClip (g, t); break;
        case tipclip::time: drawTimeClipBoard (g, t); break;
        default: break;
    }

    // 5. The HUD's timer.
    if (id == tipclip::chain && t >= 2.3f)
    {
        drawBigTextCentred (g, chainClipTimerText (t), 160, 16, textColour, outline);
    }
    else if (id == tipclip::time && t >= 2.3f)
    {
        // The timer colour reads time that keeps running on the end timer, while the value shown
        // comes from t and the pause wait.
        const float e = t + (endClock ? c.clipEndTimer : 0.0f);
        const auto colour = timeClipTimerGreen (e) ? juce::Colour (0xFF1A9E46) : textColour;
        drawBigTextCentred (g, clipTimerText (timeClipTimerValue (t, c.pauseWaitTimer)), 160, 16, colour, outline);
    }

    // 6. The time clip's pause picture, and the pointer to the pause button while it waits.
    if (id == tipclip::time)
    {
        if (c.pauseTapped)
        {
            // Four rectangles darken the screen except for a 64 × 34 window at (128, 6), which
            // leaves that part of the HUD uncovered.
            g.setColour (juce::Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 140));
            g.fillRect (0, 0, 320, 6);
            g.fillRect (0, 40, 320, 440);
            g.fillRect (0, 6, 128, 34);
            g.fillRect (192, 6, 128, 34);
            drawBigText (g, "PAUSE", 160, 232, 2, 0xFFF2F2F2, 0, 0);
            drawRoundButton (g, { 0, 80, 330 }, false, true, 14);
            drawRoundButton (g, { 1, 160, 330 }, false, true, 14);
            drawRoundButton (g, { 4, 240, 330 }, false, true, 14);
            // The marker's argument swaps between 1 and 0 every half second.
            drawDownMarker (g, 240, 286, (uint8_t) (1 - (clipFloor (2.0f * clock) % 2)));
            if (onHaptic)
                drawVibrationRow (g, false);
        }
        else if (t >= 10.1f)
        {
            drawLessonHighlight (g, true);
        }
    }

    // 7. Effects; 8. the chain clip's REACH!
    drawFloatingEffects (g, c.clipEffects, true);
    // REACH! blinks at 8 steps a second during 4.4–4.8.
    if (id == tipclip::chain && t >= 4.4f && t < 4.8f && clipEvenStep (8.0f * clock))
        drawBigText (g, "REACH!", 160, 146, 3, 0xFFFFFFFF, 0, 0);

    // 9. Confetti.
    for (const auto& p : c.confetti)
    {
        g.setColour (juce::Colour (confettiColours[std::clamp (p.colourIndex, 0, 5)]));
        // Each flake sways 6 px with its angle; colour indices are clamped to the six confetti
        // colours.
        g.fillRect (nearestEven (p.x + 6.0f * std::sin (p.angle)), nearestEven (p.y), p.size, p.size);
    }

    // 10. The hand; 11. the caption.
    drawPointerHand (g, t);
    drawClipCaption (g);

    // 12. The guide, blinking in while the clip starts, closes or jumps to its end.
    bool guide = true;
    // The checks are ordered so later rules override earlier ones. At the start the guide flickers
    // at 30 Hz for 0.3 s. While closing it flickers only during the first 0.5 s. It is hidden
    // during the time clip's pause flash. After a pause, it flickers again during the first 0.3 s
    // of the end timer.
    if (state == tipclip::playingState && t < 0.3f)
        guide = clipEvenStep (30.0f * t);
    else if (state == tipclip::closingState)
        guide = scenePlayback.stateClock < 0.5f && clipEvenStep (30.0f * scenePlayback.stateClock);
    if (id == tipclip::time && c.pauseFlashTimer >= 0.0f)
        guide = false;
    if (c.pauseShown && state == tipclip::finishedState && c.clipEndTimer < 0.3f)
        guide = clipEvenStep (30.0f * c.clipEndTimer);
    if (guide)
    {
        // The guide's position follows time that continues on the end timer.
        const auto at = guidePosition (t + (endClock ? c.clipEndTimer : 0.0f));
        g.setColour (juce::Colours::black);
        drawSpriteSquare (g, sprites.vevoreFrames[clipFloor (2.5f * clock) % 2], (float) at.x, (float) at.y, 32);
    }

    // 13.
    g.setColour (juce::Colours::black);
}

void PuLeNOverlay::drawPointerHand (juce::Graphics& g, float t)
{
    // A hand is drawn for every track that covers t, so tracks that overlap show several hands.
    for (const auto& track : tipClipTracks (scenePlayback.clip.tipClipId))
        if (trackCovers (track, t))
        {
            const auto p = trackPosition (track, t);
            drawPointerHandAt (g, p.x, p.y, track.pixelScale, track.mirrored, trackPressed (track, t));
        }
    g.setColour (juce::Colours::black);
}

void PuLeNOverlay::drawCaptionLines (juce::Graphics& g, const CaptionBubble& bubble, juce::Rectangle<int> rect, int count)
{
    // Lines are 40 px apart, starting 12 px below the rect's top. The count is capped at the lines
    // the bubble has.
    for (int k = 0; k < std::min (count, bubble.lines.size()); ++k)
    {
        const auto& line = bubble.lines[k];
        drawText (g, line, rect.getX() + textWidth (line, 2) / 2 + 4, rect.getY() + 40 * k + 12, clipCaptionText, 2);
    }
}

void PuLeNOverlay::drawClipCaption (juce::Graphics& g)
{
    const auto& c = scenePlayback.clip;
    const auto& marks = c.marks;
    if (marks.empty() || (c.tipClipId == tipclip::time && c.pauseFlashTimer >= 0.0f))
        return;

    // On a dark background no green panel is drawn; only text appears.
    const bool dark = c.clipBackground == 2 || (c.clipBackground == 0 && tipClipFeverAt (c.tipClipId, c.clipClock));
    auto panel = [&] (int x, int y, int w, int h) {
        if (dark)
            return;
        g.setColour (juce::Colour (clipCaptionGreen));
        drawPanel (g, x, y, w, h, true);
    };
    // Folding away is a single 32-px strip at the bubble's top, shown for one frame.
    auto foldAway = [&] (const CaptionBubble& bubble) {
        const auto r = captionBubbleRect (bubble);
        panel (r.getX(), r.getY(), r.getWidth(), 32);
    };

    const int state = scenePlayback.state;
    if (state == tipclip::closingState)
    {
        // While closing, only the first frame folds away the end bubble.
        if (scenePlayback.stateClock < clipCaptionFrame && marks.back().endMark)
            foldAway (marks.back());
        return;
    }

    const float e = c.clipClock + (state == tipclip::finishedState ? c.clipEndTimer : 0.0f);
    // A negative index means no mark has been reached yet.
    const int i = markIndexAt (e);
    if (i < 0)
        return;
    const int f = firstPositionMark();
    // After a replay, marks before the first position mark are skipped.
    if (c.clipReplayed && i < f)
        return;
    // After a replay the end caption folds away at the first position mark.
    int prev = i - 1;
    if (c.clipReplayed && i == f)
        prev = (int) marks.size() - 1;
    const CaptionBubble* previous = prev >= 0 ? &marks[(size_t) prev] : nullptr;
    const bool previousText = previous != nullptr && ! previous->positionMark && ! previous->lines.isEmpty();
    const auto& mark = marks[(size_t) i];
    const float age = e - mark.time;

    // A position mark or an empty mark shows no bubble. On its first frame it folds away the
    // previous text bubble.
    if (mark.positionMark || mark.lines.isEmpty())
    {
        if (age < clipCaptionFrame && previousText)
            foldAway (*previous);
        return;
    }

    const auto r = captionBubbleRect (mark);
    // Grows holds only when the new bubble has the same position and the old lines are a strict
    // prefix of the new ones.
    bool grows = previousText && previous->position == mark.position && previous->lines.size() < mark.lines.size();
    for (int k = 0; grows && k < previous->lines.size(); ++k)
        grows = previous->lines[k] == mark.lines[k];

    // A growing bubble spends one frame at the midpoint of the old and new rects, still showing
    // the old lines.
    if (grows && age < clipCaptionFrame)
    {
        const auto p = captionBubbleRect (*previous);
        const int top = nearestEven ((float) (p.getY() + r.getY()) / 2.0f);
        const int bottom = nearestEven ((float) (p.getBottom() + r.getBottom()) / 2.0f);
        panel (r.getX(), top, nearestEven ((float) (p.getWidth() + r.getWidth()) / 2.0f), bottom - top);
        drawCaptionLines (g, *previous, p, previous->lines.size());
    }
    else if (! grows && age < clipCaptionFrame)
    {
        // A new bubble opens over two frames: 16 px then 8 px short on each side, and 8 then 4 px
        // short top and bottom, with no text until it is full size.
        panel (r.getX() - 16, r.getY() + 8, r.getWidth() + 32, r.getHeight() - 16);
    }
    else if (! grows && age < 2.0f * clipCaptionFrame)
    {
        panel (r.getX() - 8, r.getY() + 4, r.getWidth() + 16, r.getHeight() - 8);
    }
    else
    {
        panel (r.getX(), r.getY(), r.getWidth(), r.getHeight());
        drawCaptionLines (g, mark, r, mark.lines.size());
    }

    if (mark.endMark && state == tipclip::finishedState)
    {
        const auto layout = endLineLayout();
        int x = -1;
        // Once replay is requested the second cursor shows steadily; otherwise the first cursor
        // blinks every 0.267 s of end timer.
        if (c.replayRequest == 1)
            x = layout.secondCursorX;
        else if (clipEvenStep (c.clipEndTimer / 0.267f))
            x = layout.firstCursorX;
        if (x >= 0)
            drawMiniPos (g, x, layout.lineTop + 8, 0xFFF7F7F7, 0xFF000000, -1.0f, 0);
    }
    g.setColour (juce::Colours::black);
}

void PuLeNOverlay::drawClipOrderQueue (juce::Graphics& g, const int* kinds, int count, int first, float lastDone,
                                       int highlighted, uint32_t colour, int maxShown)
{
    const int remaining = count - first;
    // Nothing is drawn when every entry is delivered or first is negative; entry j shows
    // kinds[first + j].
    if (remaining <= 0 || first < 0)
        return;
    const float t = scenePlayback.clip.clipClock;
    const float clock = play.gameClock;
    const float pi = juce::MathConstants<float>::pi;

    // Just after a delivery the rest of the queue starts 26 px to the right and slides back over
    // 0.12 s.
    const float slide = lastDone >= 0.0f ? std::max (0.0f, 1.0f - (t - lastDone) / 0.12f) : 0.0f;
    const float f = clock / 0.3f;
    // Bounce runs a sine half-wave from 0 to 6 to 0 in each 0.3-s period; growing picks which of
    // entries 1 to 3 swells during that period.
    const float bounce = 6.0f * std::sin (pi * (f - std::floor (f)));
    const bool blink = highlighted >= 1 && clipEvenStep (8.0f * clock);
    const int walk = clipFloor (clock * 1000.0f / 220.0f) % 2;

    auto drawEntry = [&] (int j, int left, int top, int size) {
        const int kind = std::clamp (kinds[first + j], 0, SpriteSet::numCharacters - 1);
        g.setColour (juce::Colours::black);
        drawSpriteSquare (g, sprites.walkFrames[kind][0][walk], (float) left, (float) top, std::max (2, size));
        // Only the first highlighted entries, the head included, get the blinking frame.
        if (blink && j < highlighted)
        {
            g.setColour (juce::Colour (colour));
            g.drawRect (left - 2, top - 2, size + 4, size + 4, 2);
        }
    };

    // lround of the sine gives −1, 0 or 1, so the head pulses among 28, 32 and 36 px. It is
    // centred at x = 22 with its bottom near y = 44.
    const int headSize = 32 + 4 * (int) std::lround (std::sin (clock * 1000.0f / 130.0f));
    drawEntry (0, nearestEven (22.0f - (float) headSize / 2.0f),
               nearestEven (44.0f - (float) headSize + 2.0f * std::sin ((float) first * 1.7f + 3.1f * clock)), headSize);

    float x = 44.0f + 26.0f * slide;
    const int growing = clipFloor (f) % 3 + 1;
    // Entries after the head are 24, 20, then 16 px; maxShown counts the head too.
    for (int j = 1; j < maxShown && j < remaining; ++j)
    {
        const int base = j == 1 ? 24 : j == 2 ? 20 : 16;
        const int size = base + (j == growing ? even (clipFloor (bounce)) : 0);
        // Each entry stays centred on its base-size slot as it swells, and slots advance by the
        // base size plus 3 px.
        const int left = nearestEven ((float) base / 2.0f + x + 1.0f - (float) size / 2.0f);
        const int top = nearestEven (44.0f - (float) size + 2.0f * std::sin ((float) (j + first) * 1.7f + 3.1f * clock));
        drawEntry (j, left, top, size);
        x += (float) base + 3.0f;
    }
    g.setColour (juce::Colours::black);
}
} // namespace vorna
