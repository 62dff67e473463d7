// The screens that end a stage: time up (phase 6), clear (phase 5) and the results tally
// (phase 7) with its lines, medals, group icons, buttons and the memory-code panel. The board
// stays as play left it; the outcome is laid over it. Reads the results tally's state only.

#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/EndScreenLayout.h"
#include "game/graphics/KingPainters.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PixelSnap.h"
#include "game/graphics/PlayFieldLayers.h"
#include "game/graphics/PlayFieldRules.h"
#include "game/graphics/PlayHud.h"
#include "game/records/MemoryCode.h"

#include <cmath>

namespace vorna
{
namespace endscreenpaint
{
// Lays the end of a stage over the board as play left it, chosen by play.phase. Phase 6 repaints
// the frozen board with a flashing TIME UP, phase 5 shows the board with CLEAR, and any other
// phase adds the results tally on top of the board. The tally is driven by the results fields
// (tallyStep, its clocks, the shown values and flags): each numbered section checks them and draws
// one element at positions from the endscreen layout functions. drawHud is called last on every
// path, so the HUD always sits on top. The colours named here serve the tally lines.
constexpr uint32_t posPurple = 0xFF7A2EA8;
constexpr uint32_t bonusOrange = 0xFFE07818;
constexpr uint32_t totalAmber = 0xFFE8A000;
constexpr uint32_t timeGreen = 0xFF1A9E46;
constexpr uint32_t magnetCyan = 0xFF30B8C8;

// Shadow width is 7/16 of the sprite size, centred on x and 4 px tall just below y: s = 32 gives a
// 14 px bar starting at x - 7.
void drawGroupShadow (juce::Graphics& g, float x, float y, int s)
{
    const int w = 7 * s / 16;
    g.setColour (juce::Colours::black.withAlpha (0.14f));
    g.fillRect (pixelsnap::nint (x - (float) w / 2.0f), pixelsnap::nint (y + 2.0f), w, 4);
}

// Every tally line is centred on x 160 at text scale 2.
void line (juce::Graphics& g, const juce::String& text, int y, uint32_t colour, uint32_t outline = 0)
{
    drawBigText (g, text.toStdString(), 160, y, 2, colour, 0, outline);
}
} // namespace endscreenpaint

void PuLeNOverlay::drawEndScreens (juce::Graphics& g)
{
    using namespace endscreenpaint;
    const auto& scheme = frameScheme;
    const auto& r = results;
    // blink toggles every 0.5 s of phaseClock and paces the alternating lines.
    const bool blink = ((int) (2.0f * play.phaseClock)) % 2 == 0;

    // Time up redraws the board as it stood, with the timer pinned at 0.0; TIME UP flashes every
    // 0.25 s.
    if (play.phase == 6)
    {
        drawOrderQueue (g, false);
        for (const auto& grp : board.groups)
        {
            const int s = groupSpriteSize ((int) grp.members.size());
            drawGroupShadow (g, grp.x, grp.y, s);
            drawSpriteSquare (g, standingGroupPicture (grp), grp.x - (float) s / 2.0f, grp.y - grp.hop - 0.75f * (float) s, s);
        }
        drawKingQueue (g);
        drawActiveKing (g);
        drawEndScreenPieces (g);
        drawBigText (g, "0.0", 160, 16, 2, scheme.red, 0, 0);
        if (((int) (4.0f * play.phaseClock)) % 2 == 0)
            line (g, "TIME UP!", 232, scheme.red, scheme.paper);
        drawHud (g);
        return;
    }

    // Phases 5 and 7: the board celebrates (or stands frozen after a time-out).
    drawOrderQueue (g, true);
    for (int gi = 0; gi < (int) board.groups.size(); ++gi)
    {
        // Groups already counted are skipped here; section 7 shows them as icons.
        if (gi < (int) r.groupsTallied.size() && r.groupsTallied[(size_t) gi])
            continue;
        const auto& grp = board.groups[(size_t) gi];
        const int members = (int) grp.members.size();
        const int s = groupSpriteSize (members);
        drawGroupShadow (g, grp.x, grp.y, s);

        // Only the group under the tally cursor flips, during step 3, after the step's first 0.35
        // s and while its timer is not negative; the cursor is bounds-checked first.
        const bool flipping = play.phase == 7 && r.tallyStep == 3 && r.groupTallyCursor >= 0
                              && r.groupTallyCursor < (int) r.groupTallyOrder.size()
                              && r.groupTallyOrder[(size_t) r.groupTallyCursor] == gi && r.tallyStepClock >= 0.35f
                              && r.groupTallyTimer >= 0.0f;
        if (flipping)
        {
            const auto flip = endscreen::groupFlip (r.groupTallyTimer, r.groupTallyInterval, r.tallyStepClock);
            // Groups over 16 members use drawFlipFrame. When its flip frame is missing, a smaller
            // group falls back to the flipped air picture for the middle half of the flip
            // (progress 0.25 to 0.75).
            if (members > 16)
            {
                drawFlipFrame (g, sprites.posFlipFrames[flip.frame], grp.x, grp.y - flip.hop, s);
            }
            else
            {
                const auto& frame = sprites.posFlipFrames[flip.frame];
                const auto& picture = frame.isValid() ? frame
                                    : (flip.progress > 0.25f && flip.progress < 0.75f ? sprites.posAirFlipped : sprites.posAir);
                drawSpriteSquare (g, picture, grp.x - (float) s / 2.0f, grp.y - flip.hop - 0.75f * (float) s, s);
            }
            continue;
        }

        // A time-out leaves groups standing. Otherwise small groups alternate air and ground every
        // 0.4 s, and groups over 16 members draw as kings, shimmering from a size value of 256.
        if (play.timedOut)
        {
            drawStandingGroup (g, grp, s);
        }
        else if (members <= 16)
        {
            const bool air = ((int) (2.5f * play.gameClock)) % 2 == 1;
            drawSpriteSquare (g, air ? sprites.posAir : sprites.posGround, grp.x - (float) s / 2.0f, grp.y - 0.75f * (float) s, s);
        }
        else
        {
            drawKing (g, grp.x, grp.y, s);
            if (kingSizeValue (members) >= 256.0f)
                drawKingShimmer (g, grp.x, grp.y, s, true);
        }
    }
    drawKingQueue (g);
    // The active king is drawn only when drawKingArrival returns false.
    if (! drawKingArrival (g))
        drawActiveKing (g);

    // Time left is clamped at 0 so an overrun never shows a negative timer.
    drawBigText (g, playTimerText (std::max (rules.timeLeft, 0.0f)).toStdString(), 160, 16, 2,
                 rules.timeGainFlash > 0.0f ? timeGreen : scheme.text, 0, scheme.paper);

    if (play.phase == 5)
    {
        line (g, "CLEAR!", 232, scheme.text, scheme.paper);
        drawHud (g);
        return;
    }

    const bool cleared = ! play.timedOut;
    // Line positions depend on whether the stage timed out; y advances only after lines that take
    // a slot.
    const auto layout = endscreen::lineLayout (play.timedOut);
    int y = layout.firstLine;

    // 1. Medals for the stars this clear revealed.
    if (cleared && ! play.replayMode)
    {
        for (int i = 0; i < 3; ++i)
        {
            const bool earned = i < r.starsShown;
            const auto& medal = earned ? sprites.medalGold : sprites.medalEmpty;
            const auto box = endscreen::medalBox (i, earned, r.starRevealClock);
            drawSpriteSquare (g, medal, (float) box.getX(), (float) box.getY(), box.getWidth());
            if (earned)
                drawSparkle (g, 108 + 68 * i, 280, 0.8f * (float) i + play.gameClock);
        }
    }

    // 2. The POS line.
    if (r.groupsBonus >= 1 && r.groupsLineShown)
    {
        line (g, "POS BONUS " + scoreText (r.groupsBonusShown), y, posPurple);
        y += layout.spacing;
    }

    // 3. The magnet clear.
    const bool magnetLate = play.timedOut || play.replayMode || play.stage >= 10;
    if (magnet.ordersByMagnet && magnetLate && (r.tallyStep == 2 || r.tallyStep >= 4) && blink)
        line (g, "MAGNET CLEAR!", y, magnetCyan);

    // 4. The banner line of the count in progress.
    switch (r.resultsBanner)
    {
        case 1:
            line (g, "MAX CHAIN X" + juce::String (rules.maxChain), layout.bonusLine, bonusOrange);
            // The chain bonus value stays hidden during step 1 and the first 0.55 s of step 2.
            if (! (r.tallyStep == 1 || (r.tallyStep == 2 && r.tallyStepClock < 0.55f)))
                line (g, "BONUS " + scoreText (r.chainBonusLeft), layout.bonusValue, bonusOrange);
            break;
        case 2:
            line (g, "MAGNET BONUS " + scoreText (r.magnetBonusLeft), layout.bonusLine, bonusOrange);
            break;
        case 3:
            line (g, "TIME BONUS " + scoreText (r.timeBonus), layout.bonusLine, timeGreen);
            break;
        default: break;
    }

    // 5. The stage's total, filled by the gauge.
    if (cleared && r.starGaugeClock >= 0.0f)
    {
        line (g, "STAGE " + juce::String (play.stage) + " TOTAL", 224, scheme.text, scheme.paper);
        const bool landed = r.starGaugeDone;
        const float clock = r.starRevealClock;
        // On landing, the total grows to scale 3 for 0.24 s and flashes orange on alternate 0.08 s
        // slices until 0.48 s: orange from 0 to 0.08, 0.16 to 0.24 and 0.32 to 0.40.
        const bool big = landed && clock < 0.24f;
        const uint32_t colour = landed && clock < 0.48f && ((int) (12.5f * clock)) % 2 == 0 ? bonusOrange : totalAmber;
        drawBigText (g, scoreText (r.starGaugeValue).toStdString(), 160, big ? 242 : 246, big ? 3 : 2, colour, 0,
                     scheme.paper);
    }

    // 6. A new record, alternating with its place in the ranking.
    if (r.newHiScore && (play.timedOut || play.replayMode || play.stage >= 6))
    {
        if (blink)
        {
            line (g, "RECORD!", 336, scheme.red, scheme.paper);
        }
        else if (isRankingAvailable() && ! play.timeAttack)
        {
            bool online = false;
            const int rank = rankForValue (0, play.score, online);
            if (rank >= 1)
                line (g, (online ? "WORLD #" : "RANK #") + juce::String (rank), 336, scheme.text, scheme.paper);
        }
    }

    // 7. The counted groups by size class.
    if (r.groupsLineShown && cleared)
    {
        // Tallied groups come first in board order, then the first kingsTallied king sizes; each
        // loop stops at the shorter list.
        std::vector<int> sizes;
        for (int gi = 0; gi < (int) board.groups.size() && gi < (int) r.groupsTallied.size(); ++gi)
            if (r.groupsTallied[(size_t) gi])
                sizes.push_back ((int) board.groups[(size_t) gi].members.size());
        // The kings counted so far join the groups.
        for (int k = 0; k < r.kingsTallied && k < (int) r.kingSizes.size(); ++k)
            sizes.push_back (r.kingSizes[(size_t) k]);
        const juce::Image* icons[] = { &sprites.posChibi, &sprites.posChibiT2, &sprites.posChibiT3 };
        for (const auto& item : endscreen::groupIcons (sizes))
        {
            // A missing size-class icon falls back to posChibi; the label sits 34 px right of its
            // 32 px icon.
            const juce::Image* icon = icons[item.sizeClass]->isValid() ? icons[item.sizeClass] : &sprites.posChibi;
            drawSpriteSquare (g, *icon, (float) item.x, 142.0f, 32);
            drawTinyText (g, item.label.toStdString(), item.x + 34, 154, posPurple, 1);
        }
    }

    // 8. The buttons once the count is done; the recommended one gets a bobbing marker.
    if (isResultsTallyDone())
    {
        const int recommended = endscreen::recommendedButton (false, r.openedStageCleared);
        for (const auto& b : resultButtons())
        {
            // A button looks pressed only when it is the pressed one and the pointer is still held
            // within 32 px of its centre on both axes.
            const bool pressed = b.id == r.pressedResultButton && play.pointerHeld
                                 && std::abs (board.pointerX - (float) b.x) <= 32.0f
                                 && std::abs (board.pointerY - (float) b.y) <= 32.0f;
            drawRoundButton (g, RoundButton { b.id, b.x, b.y }, pressed, false, 14);
            // The marker sits 44 px above the recommended button, and only after a clear.
            if (cleared && b.id == recommended)
                drawDownMarker (g, b.x, b.y - 44, (uint8_t) (blink ? 1 : 0));
        }
    }

    // 9. The end of the game.
    if (play.timedOut)
        line (g, "GAME OVER", 176, scheme.red, scheme.paper);

    // 10. The memory code over a blurred frame.
    if (endScreen.memoryCodeShown)
        drawMemoryCodePanel (g);

    drawHud (g);
}

void PuLeNOverlay::drawEndScreenPieces (juce::Graphics& g)
{
    // Only active, visible pieces that are neither held nor gone are drawn; onis follow without a
    // check, so they land on top.
    const auto standing = [] (const Piece& p) { return p.active && p.visible && ! p.held && ! p.gone; };
    for (const auto& p : board.pieces)
        if (standing (p))
            drawPiece (g, p);
    for (const auto& oni : board.onis)
        drawPiece (g, oni);
}

void PuLeNOverlay::drawMemoryCodePanel (juce::Graphics& g)
{
    using namespace endscreenpaint;
    drawBlurredFrame (g);
    const float clock = play.gameClock;

    // b bounces from 0 to 5 px. The shadow shrinks from 28 at rest to 16 at the top and is cut to
    // a multiple of 4: b = 2.5 gives 22, then 20.
    const float b = 5.0f * std::abs (std::sin (2.2f * clock));
    drawDropShadow (g, 160.0f, 162.0f, pixelsnap::nint (28.0f - 12.0f * std::min (1.0f, b / 5.0f)) & ~3);
    // x 144 with a 32 px square centres the figure on 160; its frame switches every 0.4 s.
    drawSpriteSquare (g, sprites.vevoreFrames[((int) (2.5f * clock)) % 2], 144.0f, 128.0f - b, 32);

    drawCrispText (g, juce::String::fromUTF8 ("きみの\u3000きおく"), { 0, 170, 320, 20 }, juce::Colour (frameScheme.text),
                   10.0f, juce::Justification::centred, sprites.gameTypeface);
    drawCrispText (g, juce::String::fromUTF8 ("おぼえて\u3000おいて！"), { 0, 192, 320, 20 }, juce::Colour (frameScheme.text),
                   10.0f, juce::Justification::centred, sprites.gameTypeface);

    // Each code value indexes walkFrames directly, taking facing 0 and frame 0, so every value
    // must be a valid character index.
    const auto digits = memorycode::codeForResults (play.stage, play.timedOut, play.score, endScreen.gameOverScore);
    for (int i = 0; i < memorycode::digitCount; ++i)
    {
        // Each digit's bounce lags the one before by 0.8 rad, making a wave; shadows at 87 + 36i
        // sit centred under the 32 px sprites at 71 + 36i.
        const float bi = 5.0f * std::abs (std::sin (2.2f * clock + 0.8f * (float) i));
        drawDropShadow (g, (float) (87 + 36 * i), 264.0f, pixelsnap::nint (28.0f - 12.0f * std::min (1.0f, bi / 5.0f)) & ~3);
        drawSpriteSquare (g, sprites.walkFrames[digits[(size_t) i]][0][0], (float) (71 + 36 * i), 228.0f - bi, 32);
    }
}
} // namespace vorna
