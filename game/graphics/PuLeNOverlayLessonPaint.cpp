// The lesson overlay (hints, the cleared lesson's buttons, the caption bubble with the guide),
// the time-attack result panel, the practice page and the memory-code page. Painters only
// read the console's state; the geometry and timing are in LessonPanels.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/BoardRules.h"
#include "game/graphics/ClipLayout.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/LessonPanels.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PlayHud.h"
#include "platform/Clock.h"

#include <cmath>

namespace vorna
{
namespace
{
constexpr uint32_t lessonInk = 0xFF111111;
constexpr uint32_t lessonCaptionGreen = 0xFF007800;
constexpr uint32_t lessonCaptionText = 0xFFF7F7F7;

void lessonMarkerAt (juce::Graphics& g, float x, float y, float gameClock)
{
    const auto m = lessonpanel::markerAbove (x, y, gameClock);
    drawDownMarker (g, m.x, m.y, m.bob);
}

void lessonOutline (juce::Graphics& g, juce::Rectangle<int> r, uint32_t colour)
{
    g.setColour (juce::Colour (colour));
    g.drawRect (r, 2);
}

// True when floor(v) is even. Feeding it clock times a rate gives a blink that flips every 1/rate
// seconds.
bool lessonEvenFloor (double v) { return ((int64_t) std::floor (v) & 1) == 0; }
} // namespace

void PuLeNOverlay::drawLessonHighlight (juce::Graphics& g, bool withArrow)
{
    // Flips every third of a second; the arrow drops 2 px while the outline is hidden, so the two
    // move in step.
    const bool on = lessonEvenFloor (play.gameClock * 3.0);
    if (on)
        lessonOutline (g, { 128, 6, 64, 34 }, 0xFFF8B800);
    if (withArrow)
        drawUpMarker (g, 160, on ? 40 : 42);
}

void PuLeNOverlay::drawLessonOverlay (juce::Graphics& g, bool overPause)
{
    if (! lesson.active)
        return;
    // In lesson 3, step 5, while paused, the overlay belongs to the call with overPause true. The
    // play-screen call passes false, so each state is drawn by exactly one of the two calls.
    const bool special = play.paused && lesson.lessonIndex == 3 && lesson.step == 5;
    if (special != overPause)
        return;

    const float clock = play.gameClock;

    // The hints point at the next thing to touch.
    if (! play.paused && play.phase == 4)
    {
        switch (lesson.hintKind)
        {
            case 1:
            {
                const int queueCursor = board.orderCursor;
                // A cursor outside orderKinds draws no hint at all.
                if (queueCursor < 0 || queueCursor >= (int) play.orderKinds.size())
                    break;
                // The queue outline flashes every quarter second.
                if (lessonEvenFloor (4.0 * clock))
                    lessonOutline (g, lessonpanel::queueHeadOutline (clock, queueCursor), 0xFF2060DC);
                drawUpMarker (g, 22, lessonpanel::bobSet (clock) ? 48 : 50);
                // Lesson 0 also marks every settled board piece of the wanted kind. Pieces still
                // appearing (delay above 0.25) are left out.
                if (lesson.lessonIndex == 0)
                {
                    const int wanted = play.orderKinds[(size_t) queueCursor];
                    for (const auto& p : board.pieces)
                        if (p.active && p.onBoard && ! p.held && ! p.gone && p.appearDelay <= 0.25f && p.type == wanted)
                            lessonMarkerAt (g, p.x, p.y - 24.0f - p.lift, clock);
                }
                break;
            }
            case 2:
            {
                const int h = board.heldPiece;
                if (h < 0 || h >= (int) board.pieces.size())
                    break;
                const auto& held = board.pieces[(size_t) h];
                const Piece* best = nullptr;
                // Finds the nearest free piece of the held piece's type by straight-line distance.
                // Strict < keeps the first of equal distances, and no candidate means no marker.
                float bestDistance = 1.0e9f;
                for (int i = 0; i < (int) board.pieces.size(); ++i)
                {
                    const auto& p = board.pieces[(size_t) i];
                    if (i == h || p.type != held.type || ! p.active || ! p.onBoard || p.held || p.gone)
                        continue;
                    const float d = std::hypot (p.x - held.x, p.y - held.y);
                    if (d < bestDistance)
                    {
                        bestDistance = d;
                        best = &p;
                    }
                }
                if (best != nullptr)
                    lessonMarkerAt (g, best->x, best->y - 24.0f - best->lift, clock);
                break;
            }
            case 3:
            {
                const auto& s = rules.starItem;
                const float drawnY = s.groundY - s.height;
                // The star is marked only once its drawn top is at y 178 or lower on screen.
                if (s.active && drawnY >= 178.0f)
                    lessonMarkerAt (g, s.x, drawnY - 30.0f, clock);
                break;
            }
            case 4:
            {
                const PieceGroup* largest = nullptr;
                for (const auto& gr : board.groups)
                    if (! gr.held && (largest == nullptr || gr.members.size() >= largest->members.size()))
                        largest = &gr;
                if (largest != nullptr)
                {
                    const auto size = (float) lessonpanel::groupMarkerSize ((int) largest->members.size());
                    // The marker sits three quarters of the marker size above the group's hopping
                    // centre.
                    lessonMarkerAt (g, largest->x, largest->y - largest->hop - 0.75f * size, clock);
                }
                break;
            }
            case 5:
                // The arrow is added only on step 4.
                drawLessonHighlight (g, lesson.step == 4);
                break;
            case 6:
            {
                const auto& k = board.king;
                // The king is marked only while active and while animClock is negative.
                if (! k.active || k.animClock >= 0.0f)
                    break;
                const auto b = kingBoxForSize (k.x, k.y - k.hopHeight, kingSpriteSize());
                // The float box is rounded to whole pixels so the outline and marker line up with
                // each other.
                const juce::Rectangle<int> box ((int) std::lround (b.x), (int) std::lround (b.y), (int) std::lround (b.w),
                                                (int) std::lround (b.h));
                if (lessonpanel::bobSet (clock))
                    lessonOutline (g, lessonpanel::kingOutline (box), 0xFFF8B800);
                // The marker goes at the box's top centre, 4 px above it.
                lessonMarkerAt (g, (float) (box.getX() + box.getWidth() / 2), (float) (box.getY() - 4), clock);
                break;
            }
            default:
                break;
        }
    }

    // The cleared lesson's buttons.
    if (play.phase == 5 && lesson.clearTimer >= 0.8f)
    {
        std::vector<PauseButton> buttons;
        lessonResultButtons (buttons);
        const int px = (int) board.pointerX, py = (int) board.pointerY;
        for (const auto& b : buttons)
        {
            // A press needs the matching id, a held pointer and the pointer inside a 64×64 square
            // around the button, with half-open bounds. For example, b.x 96 accepts px 64 to 127.
            const bool pressed = input.practicePressedButton == b.id && play.pointerHeld && b.x - 32 <= px && px < b.x + 32
                                 && b.y - 32 <= py && py < b.y + 32;
            drawRoundButton (g, { b.id, b.x, b.y }, pressed, false, 14);
            if (b.id == 2)
                drawDownMarker (g, b.x, b.y - 44, (uint8_t) (lessonEvenFloor (2.0 * clock) ? 1 : 0));
        }
    }

    if (! lesson.captionShown)
        return;

    // The caption bubble and the guide beside it.
    const float age = lesson.captionShownClock;
    float typeClock = lesson.captionTypeClock, slideClock = lesson.captionSlideClock;
    if (special)
        typeClock = slideClock = (float) ((platform::nowMilliseconds() - lesson.pauseStamp) / 1000.0);

    const int width = lesson.captionWidth;
    // Only a changed position makes the guide slide from the old place to the new one.
    const bool moved = lesson.previousCaptionPosition != lesson.captionPosition;
    const auto guide = lessonpanel::guideMove (guidePlace (lesson.previousCaptionPosition, width),
                                      guidePlace (lesson.captionPosition, width), slideClock, moved);
    const float bounce = lessonpanel::guideBounce (lesson.hintClock);

    const float e = lessonpanel::bubbleAge (age, typeClock, slideClock, moved);
    const int lines = lesson.captionLines.size();
    // A negative bubble age means the bubble has not started yet, so nothing is drawn.
    if (e >= 0.0f && lines > 0 && ! lesson.captionHidden)
    {
        const auto bubble = lessons::captionBlockRect (lesson.captionPosition, lines, width);
        // During fever in phases 3 and 4 the green background is dropped but the text still shows,
        // except in the paused special case.
        const bool bare = play.feverTimer > 0.0f && (play.phase == 3 || play.phase == 4) && ! special;
        if (! bare)
        {
            const auto r = lessonpanel::bubbleOpening (bubble, e);
            g.setColour (juce::Colour (lessonCaptionGreen));
            drawPanel (g, r.getX(), r.getY(), r.getWidth(), r.getHeight(), true);
        }
        if (lessonpanel::bubbleTextShown (e))
            for (int i = 0; i < lines; ++i)
            {
                const auto& line = lesson.captionLines[i];
                // Adding half the line's width to x starts every line at bubble.x+4, since the
                // other calls also pass drawText a centre x. Lines are 40 px apart, starting 12 px
                // below the top.
                drawText (g, line, bubble.getX() + 4 + textWidth (line, 2) / 2, bubble.getY() + 12 + 40 * i, lessonCaptionText, 2);
            }
    }

    if (lessonpanel::guideVisible (age))
    {
        // The guide alternates two frames every 0.4 s.
        const auto& frame = sprites.vevoreFrames[(int) std::floor (2.5 * clock) % 2];
        // Rounds to the nearest even pixel: x 13.2 gives floor(7.1)=7, which becomes 14. The
        // bounce lifts the guide by 8 px per unit.
        drawSpriteSquare (g, frame, (float) (2 * (int) std::floor (guide.x / 2.0f + 0.5f)),
                          (float) (2 * (int) std::floor ((guide.y - 8.0f * bounce) / 2.0f + 0.5f)), 32);
    }
}

//==============================================================================
void PuLeNOverlay::drawTimeAttackResult (juce::Graphics& g)
{
    const auto& r = timeAttackResult;
    const float t = r.panelClock;
    drawBigText (g, "TIME ATTACK", 160, 8, 2, lessonInk, 0, 0);

    if (! r.cleared)
    {
        drawBigText (g, "TIME UP!", 160, 56, 2, 0xFFDD2222, 0, 0);
        drawBigText (g, ("STAGE " + juce::String (r.stageReached)).toStdString(), 160, 92, 4, lessonInk, 0, 0);
        drawBigText (g, "GOAL STAGE 10", 160, 136, 2, 0xFF888888, 0, 0);
    }
    else
    {
        drawBigText (g, "CLEAR!", 160, 56, 2, 0xFF1A9E46, 0, 0);
        // The time counts up toward resultTime as the panel clock runs.
        const auto shown = lessonpanel::countUpCentiseconds (r.resultTime, t);
        drawBigText (g, formatCentiseconds (shown).toStdString(), 160, 92, 4, lessonpanel::runTimeColour (t), 0, 0);
        // The lines are revealed in stages at 0.9, 1.25 and 1.6 s. A best time of 0 or below is
        // not shown.
        if (t >= 0.9f && ranking.bestTimeAttack > 0)
            drawBigText (g, ("BEST " + formatCentiseconds (ranking.bestTimeAttack)).toStdString(), 160, 136, 2, 0xFF888888, 0, 0);
        // NEW RECORD blinks every half second on the phase clock.
        if (r.newRecord && t >= 1.25f && lessonEvenFloor (2.0 * play.phaseClock))
            drawBigText (g, "NEW RECORD!", 160, 164, 2, 0xFFDD2222, 0, 0);
        if (r.resultRank > 0 && t >= 1.6f)
            drawBigText (g, ((r.rankFromBoard ? "WORLD #" : "RANK #") + juce::String (r.resultRank)).toStdString(), 160, 192, 2, lessonInk, 0, 0);
    }

    // Each of the eight kinds appears once in this fixed left-to-right order.
    static constexpr int parade[8] = { 7, 1, 6, 3, 2, 0, 5, 4 };
    for (int i = 0; i < 8; ++i)
    {
        const int kind = parade[i];
        const int hop = lessonpanel::paradeHop (i, play.gameClock, r.cleared, t);
        // The shadow narrows from 28 to 20 px once a figure hops more than 4 px.
        const int shadow = hop > 4 ? 20 : 28;
        g.setColour (juce::Colour (0x24000000));
        // The shadow is centred at 36i+32, the middle of the 32 px sprite drawn at 36i+16. For i 0
        // and width 28, it starts at x 18.
        g.fillRect ((int) std::lround (36.0 * i + 32.0 - shadow / 2.0), 332, shadow, 4);
        // Resets the fill opacity so the sprites after it are not drawn with the translucent
        // shadow colour's alpha.
        g.setOpacity (1.0f);
        const auto& picture = r.cleared
                                  ? sprites.walkFrames[kind][0][(i + (int) std::floor (play.gameClock * 1000.0 / 220.0)) % 2]
                                  : sprites.greyIcons[kind];
        drawSpriteSquare (g, picture, (float) (36 * i + 16), (float) (300 - hop), 32);
    }

    const int px = (int) board.pointerX, py = (int) board.pointerY;
    for (const RoundButton b : { RoundButton { 6, 64, 440 }, RoundButton { 1, 256, 440 } })
    {
        // Both buttons sit at y 440, so the vertical range is fixed at 408 to 471.
        const bool pressed = rankingPressedId == b.kind && play.pointerHeld && b.x - 32 <= px && px < b.x + 32 && 408 <= py && py < 472;
        drawRoundButton (g, b, pressed, false, 14);
    }
    if (t >= 0.3f)
        drawDownMarker (g, 256, 396, (uint8_t) (lessonEvenFloor (2.0 * play.phaseClock) ? 1 : 0));
}

//==============================================================================
void PuLeNOverlay::drawPracticeScreen (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    drawBigText (g, "PRACTICE", 160, 8, 2, lessonInk, 0, 0);

    const auto tips = unlockedTips();
    // At most six tips are listed, with panels 58 px apart.
    for (int i = 0; i < std::min (6, (int) tips.size()); ++i)
    {
        // Titles are fitted using the width measured at text scale 2, the same scale they are
        // drawn at.
        const auto title = lessonpanel::fitPracticeTitle (lessonTitle (tips[(size_t) i]),
                                                 [this] (const juce::String& s) { return textWidth (s, 2); });
        g.setColour (juce::Colour (lessonCaptionGreen));
        drawPanel (g, 36, 56 + 58 * i, 248, 50, true);
        drawText (g, title, 160, 68 + 58 * i, lessonCaptionText, 2);
    }

    const int px = (int) board.pointerX, py = (int) board.pointerY;
    // The inclusive bounds 32 to 95 and 408 to 471 form the same 64×64 square around the button at
    // (64, 440).
    const bool pressed = input.practicePressedButton == 6 && play.pointerHeld && px >= 32 && px <= 95 && py >= 408 && py <= 471;
    drawRoundButton (g, { 6, 64, 440 }, pressed, false, 14);
}

//==============================================================================
void PuLeNOverlay::drawCodeEntry (juce::Graphics& g)
{
    // These strings are built once and reused on every frame.
    static const juce::String first = juce::String::fromUTF8 ("デダドひめ「きみの");
    static const juce::String second = juce::String::fromUTF8 ("きおく　を　ならべて。");
    static const juce::String wrong = juce::String::fromUTF8 ("…ちがう　きおく　みたい。");

    const float clock = play.gameClock;
    drawBlurredFrame (g);

    // The guide hovers between 0 and 6 px up, with its shadow staying at y 94.
    const float h = 6.0f * std::abs (std::sin (2.2f * clock));
    drawHoverShadow (g, 160.0f, 94.0f, h, 6.0f);
    drawSpriteSquare (g, sprites.vevoreFrames[(int) std::floor (2.5 * clock) % 2], 144.0f, 60.0f - h, 32);

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (24.0f, 110.0f, 272.0f, 56.0f, 6.0f);

    const auto typeface = sprites.gameTypeface;
    // Both counts come from one clock; the second line is drawn only once its count is above zero.
    const auto [shownFirst, shownSecond] = lessonpanel::typewriterCounts (codeEntry.codeEntryClock, first.length(), second.length());
    drawCrispText (g, first.substring (0, shownFirst), { 38, 116, 244, 20 }, juce::Colours::white, 10.0f,
                   juce::Justification::topLeft, typeface);
    if (shownSecond > 0)
        drawCrispText (g, second.substring (0, shownSecond), { 38, 138, 244, 20 }, juce::Colours::white, 10.0f,
                       juce::Justification::topLeft, typeface);

    // While codeShake is positive, the slots and the message flash red every tenth of a second.
    const bool flash = codeEntry.codeShake > 0.0f && lessonEvenFloor (10.0 * clock);
    for (int k = 0; k < 5; ++k)
    {
        g.setColour (juce::Colour (flash ? 0xFFDD2222 : 0xFF555555));
        g.fillRect (76 + 36 * k, 226, 22, 2);
        const int kind = codeEntry.codeDigits[k];
        // Digits outside 0 to 7 leave the slot empty.
        if (kind >= 0 && kind < 8)
            drawSpriteSquare (g, sprites.walkFrames[kind][0][0], (float) (71 + 36 * k), 190.0f, 32);
    }
    if (flash)
        drawCrispText (g, wrong, { 0, 240, 320, 20 }, juce::Colour (0xFFDD2222), 10.0f, juce::Justification::centred, typeface);

    for (int k = 0; k < 8; ++k)
    {
        // Eight figures are laid out in a 4×2 grid. For example, k 5 lands at x 76+56=132, y
        // 288+48=336.
        const float x = (float) (76 + 56 * (k % 4)), y = (float) (288 + 48 * (k / 4));
        const float s = std::abs (std::sin (2.2f * clock + 0.8f * (float) k));
        // The shadow shrinks as the figure rises, from 28 px at s 0 to 16 px at s 1. The & ~3
        // rounds down to a multiple of 4, so s 0.5 gives 22, then 20.
        drawDropShadow (g, x, y + 18.0f, (int) std::lround (28.0f - 12.0f * s) & ~3);
        drawSpriteSquare (g, sprites.walkFrames[k][0][0], (float) std::lround (x - 16.0f), (float) std::lround (y - 16.0f - 5.0f * s), 32);
    }

    drawBigText (g, "DEL", 76, 384, 2, 0xFFDD2222, 0, 0);
    // OK turns green only once five digits have been entered.
    drawBigText (g, "OK", 244, 384, 2, codeEntry.codeDigitCount >= 5 ? 0xFF1A9E46 : 0xFF888888, 0, 0);
    drawBigText (g, "BACK", 160, 416, 2, 0xFF555555, 0, 0);
}
} // namespace vorna
