// The play field drawn by the console from scripted boards in phases 3 and 4: layer order,
// what shows by stage, phase and interlude, and the console members that feed the painters.
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/FloatingEffects.h"
#include "game/graphics/OrderQueueLayout.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PlayFieldRules.h"
#include "game/graphics/PlayHud.h"
#include "plugin/Folders.h"
#include "support/ConsoleFixtures.h"
#include "support/TestHelpers.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vorna;

namespace
{
constexpr uint32_t white = 0xFFFFFFFF;
constexpr uint32_t orange = 0xFFE07818;
constexpr uint32_t timerRed = 0xFFDD2222;

class ConsolePlayField : public vorna::test::HeadlessConsoleTest
{
protected:
    /** A board in play: the given orders, nothing on the board, time to spare. */
    void script (int stage, std::vector<int> kinds, int phase = 4)
    {
        c->play.stage = stage;
        c->play.phase = phase;
        c->play.phaseClock = 2.0f;
        c->play.gameClock = 10.0f;
        c->rules.playClock = 5.0f;
        c->rules.timeLimit = 20.0f;
        c->rules.timeLeft = 12.0f;
        c->play.orderKinds = kinds;
        c->board.orderSlots.clear();
        for (const int k : kinds)
            c->board.orderSlots.push_back ({ k, false, -1.0f, false });
        c->board.orderCursor = 0;
    }

    Piece& addPiece (int type, float x, float y)
    {
        Piece p;
        p.type = type;
        p.x = x;
        p.y = y;
        p.visible = true;
        p.onBoard = true;
        p.popClock = 2.0f;
        p.id = c->board.nextPieceId++;
        c->board.pieces.push_back (p);
        return c->board.pieces.back();
    }

    /** An oni standing on the board, `appear` seconds after it came. */
    static Piece oniAt (float x, float y, float appear)
    {
        Piece oni;
        oni.chaser = true;
        oni.visible = true;
        oni.onBoard = true;
        oni.x = x;
        oni.y = y;
        oni.chaserAppear = appear;
        return oni;
    }

    const juce::Image& render()
    {
        c->renderFrame();
        return c->currentFrame();
    }

    static int count (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& match)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += match (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    }
    static int countColour (const juce::Image& image, juce::Rectangle<int> area, uint32_t argb)
    {
        return vorna::test::countColour (image, area, argb);
    }
    static int countNot (const juce::Image& image, juce::Rectangle<int> area, uint32_t argb)
    {
        return count (image, area, [argb] (juce::Colour c) { return c.getARGB() != argb; });
    }

    /** An opaque pixel of a 16 x 16 picture (column, row), searched from the middle. */
    static juce::Point<int> opaquePixel (const juce::Image& picture)
    {
        for (int row = 8; row < 16; ++row)
            for (int col = 4; col < 12; ++col)
                if (picture.getPixelAt (col, row).getAlpha() == 255)
                    return { col, row };
        return { -1, -1 };
    }

    vorna::test::ScopedGameSettingsFolder settings { "playfield" };
    const juce::File& folder = settings.folder;
};
} // namespace

TEST_F (ConsolePlayField, OrderPictureByStageWithinItsWorld)
{
    struct Case { int stage; float opacity; };   // opacity 0: no picture
    const Case cases[] = { { 2, 0.0f }, { 3, 0.05625f }, { 10, 0.45f }, { 255, 0.45f }, { 256, 0.0f },
                           { 258, 0.0f }, { 259, 0.05625f }, { 266, 0.45f }, { 512, 0.0f } };
    const int kind = 2;
    const auto& picture = c->sprites.walkFrames[kind][0][0];
    const auto px = opaquePixel (picture);
    ASSERT_GE (px.x, 0);
    for (const auto& cs : cases)
    {
        script (cs.stage, { kind, 1, 3, 4, 5 });
        // The faded world of the second world is not the point here.
        c->board.greySprites = false;
        const int top = 84 + c->orderListClearance (288);
        const auto& frame = render();
        // The big picture spans 16..304 across, 18 px per source pixel; nothing else is drawn below the list.
        const int shown = countNot (frame, { 16, 150, 288, 250 }, white);
        if (cs.opacity <= 0.0f)
        {
            EXPECT_EQ (shown, 0) << cs.stage;
            continue;
        }
        EXPECT_GT (shown, 1000) << cs.stage;
        const auto src = picture.getPixelAt (px.x, px.y);
        const auto got = frame.getPixelAt (16 + 18 * px.x + 9, top + 18 * px.y + 9);
        const auto blend = [&] (int channel) { return cs.opacity * (float) channel + (1.0f - cs.opacity) * 255.0f; };
        EXPECT_NEAR (got.getRed(), blend (src.getRed()), 2.0f) << cs.stage;
        EXPECT_NEAR (got.getGreen(), blend (src.getGreen()), 2.0f) << cs.stage;
        EXPECT_NEAR (got.getBlue(), blend (src.getBlue()), 2.0f) << cs.stage;
    }
}

TEST_F (ConsolePlayField, OrderPictureMovesBelowALongList)
{
    script (20, std::vector<int> (60, 1));
    const int clearance = c->orderListClearance (288);
    EXPECT_GT (clearance, 0);
    EXPECT_EQ (clearance % 2, 0);
    // Four slots may leave for the queue without the picture moving.
    const int rows = orderGridLayout (60).rows;
    EXPECT_EQ (clearance, orderListClearanceFor (60, c->paintScratch.firstOpaqueRow[1], 16, 288));
    EXPECT_TRUE (c->paintScratch.firstOpaqueRowKnown[1]);
    EXPECT_FALSE (c->paintScratch.firstOpaqueRowKnown[0]);
    EXPECT_GE (rows, 2);

    for (auto& s : c->board.orderSlots)
        s.claimed = true;
    EXPECT_EQ (c->orderListClearance (288), 0);
}

TEST_F (ConsolePlayField, OrderListRulesByPhase)
{
    const juce::Rectangle<int> queueHead { 4, 8, 36, 38 };   // position 0 of the queue, bottom on y 44
    script (12, { 0, 1, 2, 3, 4 });
    EXPECT_GT (countNot (render(), queueHead, white), 40);

    // Phase 3 at its start: every icon still sits in the presentation strip.
    script (12, { 0, 1, 2, 3, 4 }, 3);
    c->play.phaseClock = 0.0f;
    const auto& start = render();
    EXPECT_EQ (countNot (start, queueHead, white), 0);
    const int sx = (int) c->orderSlotX (0), sy = (int) c->orderSlotY (0);
    EXPECT_NE (start.getPixelAt (sx, sy).getARGB(), white);

    // Time up draws the whole list as a grid centred on x 160, no queue.
    script (12, { 0, 1, 2, 3, 4 }, 6);
    c->play.timedOut = true;
    c->renderFrame();   // phase 6 belongs to the end screens; draw the list as the play field does
    juce::Graphics g (c->currentFrame());
    g.fillAll (juce::Colours::white);
    c->drawOrderQueue (g, false);
    EXPECT_EQ (countNot (c->currentFrame(), queueHead, white), 0);
    const auto layout = orderGridLayout (5);
    EXPECT_NE (c->currentFrame().getPixelAt ((int) layout.centreX (0), (int) layout.centreY (0)).getARGB(), white);
}

TEST_F (ConsolePlayField, QueueCursorIsRememberedAndSetupForgetsIt)
{
    script (12, { 0, 1, 2, 3, 4, 5 });
    render();
    EXPECT_EQ (c->paintScratch.queueCursorSeen, 0);
    EXPECT_FLOAT_EQ (c->paintScratch.queueSlideStart, -10.0f);   // the first paint only records
    c->board.orderSlots[0].done = true;
    c->board.orderCursor = 1;
    c->play.gameClock = 11.0f;
    render();
    EXPECT_EQ (c->paintScratch.queueCursorSeen, 1);
    EXPECT_FLOAT_EQ (c->paintScratch.queueSlideStart, 11.0f);

    c->setupStage();
    EXPECT_EQ (c->paintScratch.queueCursorSeen, -1);
    EXPECT_FLOAT_EQ (c->paintScratch.queueSlideStart, -10.0f);
}

TEST_F (ConsolePlayField, LaterLayersCoverEarlierOnes)
{
    script (2, { 0, 1, 2, 3 });
    // A group on the board, then a piece in front of it: the piece covers the group.
    PieceGroup grp;
    grp.members = { 0, 1 };
    grp.x = 160.0f;
    grp.y = 300.0f;
    c->board.groups.push_back (grp);
    const auto& groupOnly = render();
    const auto groupPixel = groupOnly.getPixelAt (160, 290).getARGB();
    EXPECT_NE (groupPixel, white);

    addPiece (3, 160.0f, 300.0f);
    const auto px = opaquePixel (c->sprites.walkFrames[3][0][0]);
    const int x = 160 - 16 + 2 * px.x, y = 300 - 24 + 2 * px.y;
    EXPECT_EQ (render().getPixelAt (x, y).getARGB(), c->sprites.walkFrames[3][0][0].getPixelAt (px.x, px.y).getARGB());

    // The held piece covers the board pieces; it is not drawn twice on the board.
    auto other = c->board.pieces.size();
    addPiece (5, 160.0f, 300.0f);
    c->board.heldPiece = (int) other;
    c->board.pieces[other].held = true;
    const auto heldPx = opaquePixel (c->sprites.walkFrames[5][0][0]);
    const int hx = 160 - 16 + 2 * heldPx.x, hy = 300 - 24 + 2 * heldPx.y;
    EXPECT_EQ (render().getPixelAt (hx, hy).getARGB(), c->sprites.walkFrames[5][0][0].getPixelAt (heldPx.x, heldPx.y).getARGB());

    // The score bar lies over everything: a piece on the bar's labels does not hide them.
    c->board.pieces.clear();
    c->board.heldPiece = -1;
    c->board.groups.clear();
    const int redLabels = countColour (render(), { 0, 440, 320, 16 }, timerRed);
    EXPECT_GT (redLabels, 50);
    for (int i = 0; i < 9; ++i)
        addPiece (i % 8, 20.0f + 35.0f * (float) i, 470.0f);
    EXPECT_EQ (countColour (render(), { 0, 440, 320, 16 }, timerRed), redLabels);
}

TEST_F (ConsolePlayField, PiecesFurtherDownCoverThoseAbove)
{
    script (2, { 0, 1 });
    addPiece (1, 160.0f, 310.0f);   // in front, listed first
    addPiece (6, 160.0f, 300.0f);
    const auto px = opaquePixel (c->sprites.walkFrames[1][0][0]);
    const auto& frame = render();
    EXPECT_EQ (frame.getPixelAt (160 - 16 + 2 * px.x, 310 - 24 + 2 * px.y).getARGB(),
               c->sprites.walkFrames[1][0][0].getPixelAt (px.x, px.y).getARGB());
}

TEST_F (ConsolePlayField, TimerShowsTheLimitInPhaseThreeAndTurnsRedAtFive)
{
    const juce::Rectangle<int> timer { 100, 10, 120, 24 };
    struct Case { int phase; float left; bool red; };
    const Case cases[] = { { 4, 5.06f, false }, { 4, 5.04f, true }, { 4, 10.0f, false }, { 3, 2.0f, false } };
    for (const auto& cs : cases)
    {
        script (2, { 0 }, cs.phase);
        c->play.phaseClock = 1.0f;
        c->rules.timeLeft = cs.left;
        const auto& frame = render();
        EXPECT_EQ (countColour (frame, timer, timerRed) > 0, cs.red) << cs.left;
        EXPECT_EQ (countColour (frame, timer, c->frameScheme.text) > 0, ! cs.red) << cs.left;
    }
    // A chain's time bonus shows green.
    script (2, { 0 });
    c->rules.timeGainFlash = 0.3f;
    EXPECT_GT (countColour (render(), timer, 0xFF1A9E46), 0);
}

TEST_F (ConsolePlayField, CaptionAndStartUnlessABoardSceneIsDue)
{
    const juce::Rectangle<int> caption { 60, 250, 200, 20 }, start { 60, 282, 200, 20 };
    script (2, { 0 }, 3);
    c->play.phaseClock = 0.5f;
    auto& frame = render();
    EXPECT_GT (countColour (frame, caption, 0xFF111111), 30);
    EXPECT_GT (countColour (frame, start, 0xFF111111), 30);

    c->play.boardScenePending = true;
    EXPECT_EQ (countColour (render(), start, 0xFF111111), 0);

    // In play the caption goes after half a second.
    script (2, { 0 });
    c->rules.playClock = 0.6f;
    EXPECT_EQ (countColour (render(), caption, 0xFF111111), 0);
}

TEST_F (ConsolePlayField, FeverTurnsTheBoardBlackUnderItsShrinkingBar)
{
    script (2, { 0 });
    c->play.feverTimer = 5.0f;
    const auto& frame = render();
    EXPECT_EQ (frame.getPixelAt (200, 300).getARGB(), 0xFF000000u);
    EXPECT_EQ (frame.getPixelAt (200, 100).getARGB(), 0xFF000000u);   // the bar ends at x 160
    const auto bar = frame.getPixelAt (40, 100);
    EXPECT_GT (bar.getSaturation(), 0.3f);
    EXPECT_GT (bar.getBrightness(), 0.5f);
    // The score values turn light.
    EXPECT_GT (countColour (frame, { 0, 460, 320, 16 }, 0xFFF2F2F2), 30);
}

TEST_F (ConsolePlayField, HiScoreFollowsTheShownScore)
{
    script (2, { 0 });
    c->records.hiScore = 100;
    c->rules.displayedScore = 5000.0;
    const auto& frame = render();
    // Both values read "005000": the right one is the left one moved to end at x 312.
    const int w = bigTextWidth ("005000", 2);
    int same = 0, inked = 0;
    for (int y = 462; y < 480; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto l = frame.getPixelAt (8 + x, y).getARGB(), r = frame.getPixelAt (312 - w + x, y).getARGB();
            same += l == r ? 1 : 0;
            inked += l != white ? 1 : 0;
        }
    EXPECT_GT (inked, 30);
    EXPECT_EQ (same, w * 18);

    c->records.hiScore = 90000;
    const auto& higher = render();
    int differ = 0;
    for (int y = 462; y < 480; ++y)
        for (int x = 0; x < w; ++x)
            differ += higher.getPixelAt (8 + x, y) != higher.getPixelAt (312 - w + x, y) ? 1 : 0;
    EXPECT_GT (differ, 0);
}

TEST_F (ConsolePlayField, NoFloatingEffectsDuringTheCutIn)
{
    script (2, { 0 });
    FloatingEffect banner;
    banner.kind = effectKind::banner;
    banner.text = "FEVER!!";
    banner.life = 1.2f;
    c->rules.effects.push_back (banner);
    const juce::Rectangle<int> row { 60, 160, 200, 24 };
    EXPECT_GT (countColour (render(), row, orange), 40);

    c->rules.cutInActive = true;
    c->rules.cutInTimer = 5.0f;
    c->rules.cutInLength = 11.0f;
    EXPECT_EQ (countColour (render(), row, orange), 0);

    // The magnet clear interlude keeps them (its banners sit at y 132).
    c->rules.cutInActive = false;
    c->rules.cutInTimer = 2.0f;
    c->rules.cutInLength = 3.0f;
    c->rules.effects[0].y = 132.0f;
    EXPECT_GT (countColour (render(), { 60, 124, 200, 24 }, orange), 40);
}

TEST_F (ConsolePlayField, MagnetClearDimsTheBoardAndCountsItsPoints)
{
    script (2, { 0 });
    c->rules.cutInTimer = 2.0f;
    c->rules.cutInLength = 3.0f;
    c->magnet.pullCount = 4;
    c->magnet.pullBonus = 160;
    c->play.gameClock = 10.2f;   // trunc(61.2) mod 3 = 1: "MAGNET X4" shows
    const auto& frame = render();
    const auto dim = frame.getPixelAt (10, 420);
    EXPECT_NEAR (dim.getRed(), 140, 2);   // white under black at 0.45
    EXPECT_GT (countColour (frame, { 60, 170, 200, 20 }, orange), 30);
    EXPECT_GT (countColour (frame, { 60, 194, 200, 20 }, 0xFFF8F8F8), 20);
    EXPECT_EQ (frame.getPixelAt (10, 100).getARGB(), white);   // above y 130 the board stays light
}

TEST_F (ConsolePlayField, KingsWaitingAndTheActiveKingFlash)
{
    script (258, std::vector<int> (30, 2));
    c->board.king.active = true;
    c->board.king.members = 20;
    c->board.king.sizeValue = 200.0f;
    c->board.king.x = 250.0f;
    c->board.king.y = 414.0f;
    KingQueueEntry waiting;
    waiting.active = true;
    waiting.members = 9;
    waiting.sizeValue = 90.0f;
    waiting.x = 120.0f;
    waiting.y = 414.0f;
    c->board.kingQueue.push_back (waiting);

    const auto& standing = render();
    // Active king: 128 px sprite at scale 8, 128 wide; the waiting one at scale 4.
    const auto kingArea = juce::Rectangle<int> (250 - 64, 414 + 32 - 160, 128, 160);
    const auto queueArea = juce::Rectangle<int> (120 - 32, 414 + 16 - 80, 64, 80);
    EXPECT_GT (countNot (standing, kingArea, white), 4000);
    EXPECT_GT (countNot (standing, queueArea, white), 800);
    EXPECT_EQ (countNot (standing, { 120 - 32, 414 + 16 - 160, 64, 70 }, white), 0);   // no taller than scale 4

    // The flash after a release: every opaque pixel takes a colour of the flash table's row.
    c->rules.magnetFlashTimer = 0.0f;
    const auto& flashing = render();
    const int flashColours = countColour (flashing, kingArea, 0xFF506018) + countColour (flashing, kingArea, 0xFF803010)
                             + countColour (flashing, kingArea, 0xFFC09838);
    EXPECT_GT (flashColours, 4000);
    c->rules.magnetFlashTimer = 0.7f;
    const auto& after = render();
    EXPECT_EQ (countColour (after, kingArea, 0xFFC09838), 0);
}

TEST_F (ConsolePlayField, MagnetChargeFillsTheKingAndShowsItsCount)
{
    script (258, std::vector<int> (30, 2));
    auto& king = c->board.king;
    king.active = true;
    king.members = 20;
    king.sizeValue = 200.0f;
    king.x = 200.0f;
    king.y = 414.0f;
    c->shell.magnetCharging = true;
    c->magnet.magnetCharge = 15;   // capacity 30: 9 of 18 segments
    c->magnet.magnetGain = 1;
    const auto& frame = render();
    EXPECT_FLOAT_EQ (c->paintScratch.gaugeLabel.x, -1000.0f);   // drawn and reset

    // The charge number in orange above the king: baseline 446, scale 8 -> y 446 - 160 - 18.
    const int labelY = kingBaseline (414.0f, 8) - 20 * 8 - 18;
    EXPECT_GT (countColour (frame, { 170, labelY - 2, 60, 20 }, orange), 20);
    // Rainbow rows: bright sprite pixels of the bottom half turn rainbow colours.
    int rainbow = 0;
    for (const auto colour : rainbowColours)
        rainbow += countColour (frame, { 200 - 64, 446 - 160, 128, 160 }, colour);
    EXPECT_GT (rainbow, 500);

    // At 256 and more the number cycles through the rainbow instead.
    c->magnet.magnetCharge = 300;
    for (auto& s : c->board.orderSlots)
        s.kind = 2;
    c->board.orderSlots.resize (300, { 2, false, -1.0f, false });
    king.members = 30;
    king.sizeValue = 256.0f;
    const int e = kingScale (c->kingSpriteSize());
    const int fullLabelY = kingBaseline (414.0f, e) - 20 * e - 18;
    const auto& full = render();
    EXPECT_EQ (countColour (full, { 150, fullLabelY - 2, 100, 18 }, orange), 0);
    EXPECT_GT (countColour (full, { 150, fullLabelY - 2, 100, 18 }, rainbowColourAt (c->play.gameClock, 0).getARGB()), 20);
}

TEST_F (ConsolePlayField, PulledPiecesFlyToTheKingWithATrail)
{
    script (258, std::vector<int> (10, 4));
    auto& king = c->board.king;
    king.active = true;
    king.magnetised = true;
    king.members = 10;
    king.sizeValue = 100.0f;
    king.x = 250.0f;
    c->magnet.pullItems.push_back ({ 4, 40.0f, 200.0f, 0.2f, 0.0f, true, true });
    c->magnet.pullItems.push_back ({ 4, 40.0f, 300.0f, 0.02f, 0.05f, true, true });   // not flying yet
    const auto& frame = render();
    EXPECT_GT (countColour (frame, { 0, 0, 320, 440 }, 0xFF40E0D0), 9);
    EXPECT_EQ (countNot (frame, { 24, 284, 32, 32 }, white), 0);
}

TEST_F (ConsolePlayField, GhostsFadeAfterAnEighthOfASecond)
{
    script (258, { 0 });
    c->rules.deliveredTrail.push_back ({ 3, 0, 80.0f, 300.0f, 9.95f });
    c->rules.deliveredTrail.push_back ({ 3, 0, 240.0f, 300.0f, 9.80f });
    const auto& frame = render();
    ASSERT_EQ (c->rules.deliveredTrail.size(), 1u);
    EXPECT_FLOAT_EQ (c->rules.deliveredTrail[0].x, 80.0f);
    EXPECT_GT (countNot (frame, { 64, 276, 32, 32 }, white), 50);
    EXPECT_EQ (countNot (frame, { 224, 276, 32, 32 }, white), 0);
}

TEST_F (ConsolePlayField, FadedWorldDrawsGreyPieces)
{
    script (258, { 1 });
    c->board.spriteSaturation = 0.0f;
    c->board.greySprites = true;
    c->rebuildGreySprites();
    addPiece (1, 160.0f, 300.0f);
    const auto& frame = render();
    int coloured = 0, inked = 0;
    for (int y = 276; y < 308; ++y)
        for (int x = 144; x < 176; ++x)
        {
            const auto p = frame.getPixelAt (x, y);
            if (p.getARGB() == white)
                continue;
            ++inked;
            coloured += (std::abs (p.getRed() - p.getGreen()) > 2 || std::abs (p.getGreen() - p.getBlue()) > 2) ? 1 : 0;
        }
    EXPECT_GT (inked, 100);
    EXPECT_EQ (coloured, 0);
}

TEST_F (ConsolePlayField, FeverLinksJoinTheHeldGroupToThoseInReach)
{
    script (2, { 0 });
    c->play.feverTimer = 5.0f;
    c->play.gameClock = 10.0f;   // trunc(60) even: the rings show too
    PieceGroup near, far, held;
    near.members = { 0, 1 };
    near.x = 100.0f;
    near.y = 300.0f;
    far.members = { 0, 1 };
    far.x = 300.0f;
    far.y = 420.0f;
    held.members = { 0, 1, 2 };
    held.x = 160.0f;
    held.y = 300.0f;
    held.held = true;
    c->board.groups = { near, far, held };
    c->board.heldGroup = 2;
    const auto& frame = render();
    // Dots along the 60 px line between the near group and the held one, none towards the far one.
    const auto lit = [] (juce::Colour p) { return p.getBrightness() > 0.5f && p.getSaturation() > 0.5f; };
    EXPECT_GT (count (frame, { 118, 296, 14, 8 }, lit), 4);
    EXPECT_EQ (count (frame, { 220, 340, 40, 40 }, lit), 0);
}

TEST_F (ConsolePlayField, EffectsAgeAndLeaveInOrder)
{
    c->addFloatingText ("Super King POS!", 300.0f, 200.0f, 0xFF111111, 1.6f);
    ASSERT_EQ (c->rules.effects.size(), 1u);
    const auto& e = c->rules.effects[0];
    EXPECT_EQ (e.kind, effectKind::glyphText);
    EXPECT_EQ (e.text, "Super King POS!");
    EXPECT_FLOAT_EQ (e.life, 1.6f);
    EXPECT_FLOAT_EQ (e.age, 0.0f);
    EXPECT_EQ (e.colour, 0xFF111111u);

    FloatingEffect a, b;
    a.life = 0.5f;
    a.text = "a";
    b.life = 2.0f;
    b.text = "b";
    c->rules.effects.push_back (a);
    c->rules.effects.push_back (b);
    c->ageEffects (0.5f);
    ASSERT_EQ (c->rules.effects.size(), 2u);   // the one whose age reached its life went
    EXPECT_EQ (c->rules.effects[0].text, "Super King POS!");
    EXPECT_EQ (c->rules.effects[1].text, "b");
    EXPECT_FLOAT_EQ (c->rules.effects[1].age, 0.5f);
}

TEST_F (ConsolePlayField, OniShowsItsAppearingWalkingAndAttackPictures)
{
    struct Case { float appear, pose; int walkFrame; const juce::Image* picture; };
    const auto& s = c->sprites;
    const Case cases[] = { { 0.20f, -1.0f, 0, &s.oniStandFrames[1] }, { 0.40f, -1.0f, 0, &s.oniStandFrames[2] },
                           { 0.55f, -1.0f, 1, &s.oniWalkFrames[1] }, { 1.00f, 0.1f, 0, &s.oniAttackFrame },
                           { 1.00f, 0.0f, 0, &s.oniAttackFrame } };
    for (const auto& cs : cases)
    {
        script (2, { 0 });
        c->play.gameClock = 10.0f;
        c->board.onis = { oniAt (160.0f, 300.0f, cs.appear) };
        c->board.onis[0].chaserPose = cs.pose;
        c->board.onis[0].walkFrame = cs.walkFrame;
        const auto& frame = render();
        int differ = 0;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col)
            {
                const auto want = cs.picture->getPixelAt (col, row);
                if (want.getAlpha() == 255)
                    differ += frame.getPixelAt (144 + 2 * col, 276 + 2 * row) != want ? 1 : 0;
            }
        EXPECT_EQ (differ, 0) << cs.appear << " " << cs.pose;
    }
}

TEST_F (ConsolePlayField, BigGroupsStandAsKingsAndTheHeldGroupFacesTheMiddle)
{
    script (2, { 0 });
    PieceGroup big;
    big.members.assign (17, 0);
    big.x = 160.0f;
    big.y = 350.0f;
    c->board.groups = { big };
    c->play.gameClock = 10.2f;   // trunc(51) mod 3 = 0: the highlight's gold dots rest this frame
    const auto& frame = render();
    // Size 97 draws at scale 6: 96 x 120 with its bottom at 350 + 24.
    const juce::Rectangle<int> box { 160 - 48, 374 - 120, 96, 120 };
    EXPECT_GT (countNot (frame, box, white), 4000);
    EXPECT_EQ (countNot (frame, { box.getX(), box.getY() - 20, 96, 20 }, white), 0);
    EXPECT_EQ (countNot (frame, { box.getRight(), box.getY(), 20, 100 }, white), 0);

    // A held group of 2 shows "pos_held", mirrored on the left half of the board.
    for (const float x : { 100.0f, 220.0f })
    {
        PieceGroup held;
        held.members = { 0, 1 };
        held.x = x;
        held.y = 300.0f;
        held.hop = 14.0f;
        held.held = true;
        c->board.groups = { held };
        c->board.heldGroup = 0;
        const auto& f = render();
        const auto& picture = x < 160.0f ? c->sprites.posHeldMirrored : c->sprites.posHeld;
        int differ = 0;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col)
                if (picture.getPixelAt (col, row).getAlpha() == 255)
                    differ += f.getPixelAt ((int) x - 16 + 2 * col, 300 - 14 - 24 + 2 * row) != picture.getPixelAt (col, row) ? 1 : 0;
        EXPECT_EQ (differ, 0) << x;
    }
}

TEST_F (ConsolePlayField, APieceSproutsOutOfTheGroundBeforeItStands)
{
    const int kind = 1;
    const float x = 160.0f, y = 300.0f;
    script (2, { 0, kind });
    const auto empty = render().createCopy();
    auto sameAsEmpty = [&] (const juce::Image& frame, juce::Rectangle<int> area) {
        int differ = 0;
        for (int py = area.getY(); py < area.getBottom(); ++py)
            for (int px = area.getX(); px < area.getRight(); ++px)
                differ += frame.getPixelAt (px, py) != empty.getPixelAt (px, py) ? 1 : 0;
        return differ;
    };
    // Opaque pixels of a 16 x 16 picture drawn at double size from (left, top) that the frame lacks.
    auto missing = [] (const juce::Image& frame, const juce::Image& picture, int left, int top) {
        int n = 0;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col)
            {
                const auto want = picture.getPixelAt (col, row);
                if (want.getAlpha() == 255)
                    n += frame.getPixelAt (left + 2 * col, top + 2 * row) != want ? 1 : 0;
            }
        return n;
    };
    const juce::Rectangle<int> wholePiece (144, 276, 32, 40);

    auto& p = addPiece (kind, x, y);
    const size_t index = c->board.pieces.size() - 1;
    // A wait longer than the sprout itself: nothing shows yet.
    p.appearDelay = 0.8f;
    EXPECT_EQ (sameAsEmpty (render(), wholePiece), 0);

    // 0.2 s into the sprout: only the sprout picture (frame 6 - floor(14 x 0.4) = 1), no character.
    c->board.pieces[index].appearDelay = 0.3f;
    {
        const auto& frame = render();
        EXPECT_EQ (missing (frame, c->sprites.nyokiFrames[1], 144, 284), 0);
        EXPECT_EQ (sameAsEmpty (frame, { 144, 276, 32, 8 }), 0);   // above the sprout's box
    }

    // 0.4 s in: the character has risen 28 px out of the ground; its head is still below y 280.
    c->board.pieces[index].appearDelay = 0.1f;
    {
        const auto& frame = render();
        EXPECT_EQ (sameAsEmpty (frame, { 144, 276, 32, 4 }), 0);
        EXPECT_GT (sameAsEmpty (frame, { 144, 280, 32, 28 }), 100);
    }

    // Sprouted: the character itself.
    c->board.pieces[index].appearDelay = 0.0f;
    EXPECT_EQ (missing (render(), c->sprites.walkFrames[kind][0][0], 144, 276), 0);
}

TEST_F (ConsolePlayField, OniStandOverEveryPieceWhateverTheirPlace)
{
    script (2, { 0, 1 });
    addPiece (1, 160.0f, 310.0f);   // further down, yet under the oni
    c->board.onis = { oniAt (160.0f, 300.0f, 1.0f) };

    const auto& picture = c->sprites.oniWalkFrames[0];
    const auto& piece = c->sprites.walkFrames[1][0][0];
    const auto& frame = render();
    int overlap = 0, differ = 0;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col)
        {
            const auto want = picture.getPixelAt (col, row);
            if (want.getAlpha() != 255)
                continue;
            differ += frame.getPixelAt (144 + 2 * col, 276 + 2 * row) != want ? 1 : 0;
            // The piece's picture starts five of its pixels lower.
            overlap += row >= 5 && piece.getPixelAt (col, row - 5).getAlpha() == 255 ? 1 : 0;
        }
    EXPECT_GT (overlap, 10);   // the piece would cover the oni if it came later
    EXPECT_EQ (differ, 0);
}

TEST_F (ConsolePlayField, KingArrivalJumpPoses)
{
    struct Case { float clock; int frame; float hop; };
    const Case cases[] = { { 0.0f, 0, 0.0f }, { 0.15f, 1, 77.78f }, { 0.3f, 2, 110.0f }, { 0.45f, 3, 77.78f },
                           { 0.6f, 4, 0.0f }, { 2.0f, 4, 0.0f }, { -0.1f, 0, 0.0f } };
    for (const auto& cs : cases)
    {
        const auto pose = kingArrivalPose (cs.clock);
        EXPECT_EQ (pose.frame, cs.frame) << cs.clock;
        EXPECT_NEAR (pose.hop, cs.hop, 0.01f) << cs.clock;
    }
}

TEST_F (ConsolePlayField, AnArrivingKingFlipsInTheAirOnThePlayFieldAndTheEndScreens)
{
    for (const int phase : { 4, 5 })
    {
        script (258, std::vector<int> (30, 2), phase);
        c->board.king.active = true;
        c->board.king.members = 20;
        c->board.king.sizeValue = 200.0f;
        c->board.king.x = 250.0f;
        c->board.king.y = 414.0f;
        c->board.kingArrivalClock = 0.3f;   // the top of the jump, flip frame 2

        const int e = kingScale (c->kingSpriteSize());
        const int left = 250 - 8 * e, top = (414 - 110) + 4 * std::min (e, 9) - 16 * e;
        const auto& picture = c->sprites.posFlipFrames[2];
        ASSERT_TRUE (picture.isValid());
        const auto& frame = render();
        int checked = 0, differ = 0;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col)
            {
                const auto want = picture.getPixelAt (col, row);
                const int px = left + e * col + e / 2, py = top + e * row + e / 2;
                if (want.getAlpha() != 255 || px < 232)   // left of x 232 the end screen writes its line
                    continue;
                ++checked;
                differ += frame.getPixelAt (px, py) != want ? 1 : 0;
            }
        EXPECT_GT (checked, 20) << phase;
        EXPECT_EQ (differ, 0) << phase;
    }

    c->setupStage();
    EXPECT_EQ (c->board.kingArrivalClock, -1.0f);
}

TEST_F (ConsolePlayField, PulledOrdersWithoutAPieceFlyInAsThreeDots)
{
    script (12, { 0, 1 });
    const juce::Image plain = render().createCopy();
    auto differing = [&] (bool fromPiece)
    {
        PullItem item;
        item.kind = 1;
        item.x = 60.0f;
        item.y = 428.0f;
        item.age = 0.175f;   // half way: the dots circle 13 px out
        item.fromPiece = fromPiece;
        c->magnet.pullItems = { item };
        const auto& frame = render();
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x)
                n += frame.getPixelAt (x, y) != plain.getPixelAt (x, y) ? 1 : 0;
        c->magnet.pullItems.clear();
        return n;
    };
    const int dots = differing (false);
    EXPECT_GE (dots, 9);    // at least one whole 3 x 3 dot
    EXPECT_LE (dots, 27);   // three dots and no picture
    EXPECT_GT (differing (true), 27);   // a pulled piece flies as its shrinking picture
}
