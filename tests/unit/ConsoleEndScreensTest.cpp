// The time-up, clear and results screens as the console draws them from scripted end states:
// which words and numbers show when, in which colour, the medals, icons, buttons and the
// memory-code panel.
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/EndScreenLayout.h"
#include "game/records/MemoryCode.h"
#include "support/ConsoleFixtures.h"
#include "support/TestHelpers.h"
#include "support/TestSupport.h"

#include <functional>
#include <numeric>
#include <gtest/gtest.h>

using namespace vorna;

namespace endscreens_test
{

class ConsoleEndScreens : public vorna::test::HeadlessConsoleTest
{
protected:
    static constexpr uint32_t white = 0xFFFFFFFF;
    static constexpr uint32_t red = 0xFFDD2222;
    static constexpr uint32_t ink = 0xFF111111;
    static constexpr uint32_t purple = 0xFF7A2EA8;
    static constexpr uint32_t orange = 0xFFE07818;
    static constexpr uint32_t green = 0xFF1A9E46;

    void SetUp() override
    {
        HeadlessConsoleTest::SetUp();
        c->play.stage = 12;
        c->play.score = 4321;
        c->play.gameClock = 10.0f;
        c->rules.timeLeft = 7.3f;
        c->board.orderSlots.clear();
        c->board.pieces.clear();
        c->board.groups.clear();
    }

    /** Phase 7 with the tally finished: nothing left to count, the gauge landed long ago. */
    void finishedResults (bool timedOut)
    {
        c->play.phase = 7;
        c->play.timedOut = timedOut;
        c->play.phaseClock = 2.1f;   // blink on, and past a time-out's wait for the buttons
        auto& r = c->results;
        r.tallyScore = c->play.score;
        r.tallyStep = 4;
        r.resultsBanner = 0;
        r.starGaugeClock = timedOut ? -1.0f : 2.0f;
        r.starGaugeDone = ! timedOut;
        r.starGaugeValue = 4321.0;
        r.starRevealClock = 5.0f;
        r.resultsDoneClock = 1.0f;
        ASSERT_TRUE (c->isResultsTallyDone());
    }

    const juce::Image& render()
    {
        c->renderFrame();
        return c->currentFrame();
    }

    static int count (const juce::Image& image, juce::Rectangle<int> area, uint32_t argb)
    {
        return vorna::test::countColour (image, area, argb);
    }
    static int notWhite (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getARGB() != white ? 1 : 0;
        return n;
    }
    /** The band of a centred 5 x 7 line at scale 2 (14 px high) starting at y. */
    static juce::Rectangle<int> lineBand (int y) { return { 40, y, 240, 14 }; }
};
} // namespace endscreens_test

using endscreens_test::ConsoleEndScreens;

TEST_F (ConsoleEndScreens, TimeUpBlinksFourTimesASecondOverAZeroTimer)
{
    c->play.phase = 6;
    c->play.timedOut = true;
    struct Case { float clock; bool shown; };
    for (const auto& k : { Case { 0.1f, true }, Case { 0.3f, false }, Case { 0.55f, true }, Case { 0.8f, false } })
    {
        c->play.phaseClock = k.clock;
        const auto& frame = render();
        EXPECT_EQ (count (frame, lineBand (232), red) > 20, k.shown) << k.clock;
        // The timer reads 0.0 in red whatever time was left.
        EXPECT_GT (count (frame, { 130, 16, 60, 14 }, red), 10) << k.clock;
    }
}

TEST_F (ConsoleEndScreens, TimeUpDrawsStandingPiecesAndTheOniButNotHeldOrGoneOnes)
{
    c->play.phase = 6;
    c->play.timedOut = true;
    c->play.phaseClock = 0.3f;
    const float xs[] = { 60.0f, 160.0f, 260.0f };
    for (int i = 0; i < 3; ++i)
    {
        Piece p;
        p.type = i;
        p.x = xs[i];
        p.y = 330.0f;
        p.visible = true;
        p.onBoard = true;
        p.held = i == 1;
        c->board.pieces.push_back (p);
    }
    Piece oni = c->board.pieces[0];
    oni.chaser = true;
    oni.held = false;
    oni.x = 160.0f;
    oni.y = 390.0f;
    c->board.onis.push_back (oni);

    const auto& frame = render();
    EXPECT_GT (notWhite (frame, { 44, 300, 32, 32 }), 30);
    EXPECT_EQ (notWhite (frame, { 144, 300, 32, 32 }), 0);   // held: drawn by nobody here
    EXPECT_GT (notWhite (frame, { 244, 300, 32, 32 }), 30);
    EXPECT_GT (notWhite (frame, { 140, 350, 40, 40 }), 30);  // the oni after the pieces
}

TEST_F (ConsoleEndScreens, ClearShowsOnlyTheWordAndTheFrozenTimer)
{
    c->play.phase = 5;
    c->play.phaseClock = 0.6f;
    auto frame = render().createCopy();
    EXPECT_GT (count (frame, lineBand (232), ink), 20);
    EXPECT_EQ (count (frame, { 130, 16, 60, 14 }, green), 0);
    EXPECT_GT (count (frame, { 130, 16, 60, 14 }, ink), 10);
    // No results lines, buttons or medals in phase 5.
    EXPECT_EQ (notWhite (frame, { 0, 150, 320, 70 }), 0);
    EXPECT_EQ (notWhite (frame, { 0, 256, 320, 180 }), 0);

    // A chain that added time just before the clear leaves the timer green.
    c->rules.timeGainFlash = 0.3f;
    frame = render().createCopy();
    EXPECT_GT (count (frame, { 130, 16, 60, 14 }, green), 10);
}

TEST_F (ConsoleEndScreens, RecordLineFromStageSixInAReplayOrAfterATimeOut)
{
    struct Case { int stage; bool timedOut, replay; float phaseClock; bool shown; };
    const Case cases[] = {
        { 5, false, false, 2.1f, false }, { 6, false, false, 2.1f, true }, { 6, false, false, 2.6f, false },
        { 3, false, true, 2.1f, true },   { 3, true, false, 2.1f, true },
    };
    for (const auto& k : cases)
    {
        finishedResults (k.timedOut);
        c->play.stage = k.stage;
        c->play.replayMode = k.replay;
        c->play.phaseClock = k.phaseClock;
        c->results.newHiScore = true;
        EXPECT_EQ (count (render(), lineBand (336), red) > 20, k.shown) << k.stage << " " << k.timedOut << k.replay;
    }
}

TEST_F (ConsoleEndScreens, BonusLineByKind)
{
    finishedResults (false);
    c->rules.maxChain = 7;
    c->results.chainBonusLeft = 700.0;
    c->results.magnetBonusLeft = 240.0;
    c->results.timeBonus = 1400;
    struct Case { int banner, step; float stepClock; int lineColour; bool valueLine; };
    const Case cases[] = {
        { 1, 1, 0.2f, (int) orange, false },   // the chain banner alone first
        { 1, 2, 0.3f, (int) orange, false },
        { 1, 2, 0.6f, (int) orange, true },    // its points from 0.55 s into step 2
        { 2, 2, 0.6f, (int) orange, false },
        { 3, 5, 0.6f, (int) green, false },
    };
    for (const auto& k : cases)
    {
        c->results.resultsBanner = k.banner;
        c->results.tallyStep = k.step;
        c->results.tallyStepClock = k.stepClock;
        c->results.starGaugeClock = -1.0f;   // keep the total's lines out of the bands
        const auto& frame = render();
        EXPECT_GT (count (frame, lineBand (224), (uint32_t) k.lineColour), 20) << k.banner << " " << k.stepClock;
        EXPECT_EQ (count (frame, lineBand (246), orange) > 20, k.valueLine) << k.banner << " " << k.stepClock;
    }
}

TEST_F (ConsoleEndScreens, TimeBonusLineShowsTheWholeBonusWhileItCounts)
{
    finishedResults (false);
    c->results.resultsBanner = 3;
    c->results.starGaugeClock = -1.0f;   // keep the total's lines out of the band
    c->results.timeBonus = 1400;
    auto greenLine = [this] (double shown)
    {
        c->results.timeBonusShown = shown;
        const auto& frame = render();
        std::vector<int> columns;   // green pixels per column of the line's band
        for (int x = 0; x < 320; ++x)
            columns.push_back (count (frame, { x, 224, 1, 14 }, green));
        return columns;
    };
    // The line names the bonus itself: it reads the same before, while and after it counts.
    const auto before = greenLine (0.0);
    EXPECT_GT (std::accumulate (before.begin(), before.end(), 0), 100);
    for (const double shown : { 600.0, 1200.0, 1400.0 })
        EXPECT_EQ (greenLine (shown), before) << shown;
}

TEST_F (ConsoleEndScreens, PosLineAndTheCountedGroupsIcons)
{
    finishedResults (false);
    c->results.starGaugeClock = -1.0f;
    for (const int members : { 3, 12, 40 })
    {
        PieceGroup g;
        g.members.assign ((size_t) members, 0);
        g.x = 100.0f;
        g.y = 100.0f;
        c->board.groups.push_back (g);
    }
    c->results.groupsTallied = { true, true, true };
    c->results.groupsBonus = 700;
    c->results.groupsBonusShown = 700.0;
    c->results.groupsLineShown = true;
    const auto& frame = render();
    EXPECT_GT (count (frame, lineBand (180), purple), 20);
    for (const auto& icon : endscreen::groupIcons ({ 3, 12, 40 }))
    {
        EXPECT_GT (count (frame, { icon.x + 34, 154, 16, 10 }, purple), 8) << icon.x;   // "X1"
        EXPECT_GT (notWhite (frame, { icon.x, 142, 32, 32 }), 20) << icon.x;
    }

    // After a time-out the icons stay away, and the line moves to the time-out layout.
    c->play.timedOut = true;
    const auto& out = render();
    EXPECT_EQ (count (out, { 0, 154, 320, 10 }, purple), 0);
    EXPECT_GT (count (out, lineBand (232), purple), 20);
}

TEST_F (ConsoleEndScreens, MedalsShowTheStarsRevealedSoFar)
{
    finishedResults (false);
    c->results.starsShown = 2;
    const auto& frame = render();
    // Medal centres: gold twice, then the empty slot: a ring around a blank middle.
    const auto centre = [&] (int i) { return frame.getPixelAt (92 + 68 * i, 304).getARGB(); };
    EXPECT_NE (centre (0), white);
    EXPECT_EQ (centre (0), centre (1));
    EXPECT_EQ (centre (2), white);
    EXPECT_GT (notWhite (frame, { 200, 270, 56, 56 }), 20);

    // A replay shows no medals.
    c->play.replayMode = true;
    const auto& replay = render();
    EXPECT_EQ (replay.getPixelAt (92, 304).getARGB(), white);
}

TEST_F (ConsoleEndScreens, ButtonsOnceTheTallyIsDoneWithAMarkerOverTheRecommendedOne)
{
    struct Case { bool timedOut, opened; int recommended; };
    for (const auto& k : { Case { false, false, 2 }, Case { false, true, 3 }, Case { true, false, -1 } })
    {
        finishedResults (k.timedOut);
        c->results.openedStageCleared = k.opened;
        const auto& frame = render();
        for (const auto& b : c->resultButtons())
        {
            EXPECT_NE (frame.getPixelAt (b.x, b.y).getARGB(), white) << b.id;
            const int marker = notWhite (frame, { b.x - 10, b.y - 56, 20, 24 });
            EXPECT_EQ (marker > 0, b.id == k.recommended) << b.id << " timed out " << k.timedOut;
        }
        EXPECT_EQ (count (frame, lineBand (176), red) > 20, k.timedOut);
    }

    // Before the tally is done there are no buttons.
    finishedResults (false);
    c->results.tallyStep = 3;
    const auto& counting = render();
    for (const auto& b : c->resultButtons())
        EXPECT_EQ (counting.getPixelAt (b.x, b.y).getARGB(), white) << b.id;
}

TEST_F (ConsoleEndScreens, PressedButtonOnlyWhileTheHeldPointerStaysNearIt)
{
    finishedResults (false);
    const auto b = c->resultButtons()[1];
    const auto area = juce::Rectangle<int> (b.x - 16, b.y - 16, 32, 32);
    const auto idle = render().getClippedImage (area).createCopy();

    c->results.pressedResultButton = b.id;
    c->play.pointerHeld = true;
    c->board.pointerX = (float) b.x + 30.0f;
    c->board.pointerY = (float) b.y;
    const auto pressed = render().getClippedImage (area).createCopy();
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing += idle.getPixelAt (x, y) != pressed.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 10);

    c->board.pointerX = (float) b.x + 33.0f;   // slid off: drawn up again
    const auto away = render().getClippedImage (area).createCopy();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ (idle.getPixelAt (x, y), away.getPixelAt (x, y));
}

TEST_F (ConsoleEndScreens, MemoryCodePanelShowsTheCodeOfTheStageAndScore)
{
    finishedResults (true);
    c->play.stage = 37;
    c->endScreen.gameOverScore = 4999;
    c->play.gameClock = 0.0f;
    const auto plain = render().createCopy();

    c->endScreen.memoryCodeShown = true;
    const auto first = render().createCopy();
    // The board's words are blurred away behind the panel; five characters stand in a row.
    EXPECT_EQ (count (first, lineBand (176), red), 0);
    EXPECT_GT (count (plain, lineBand (176), red), 20);
    for (int i = 0; i < memorycode::digitCount; ++i)
        EXPECT_GT (notWhite (first, { 71 + 36 * i, 222, 32, 38 }), 30) << i;

    // Another stage gives another code, and so other characters somewhere in the row.
    const auto a = memorycode::codeForResults (37, true, 0.0, 4999.0);
    const auto b = memorycode::codeForResults (38, true, 0.0, 4999.0);
    ASSERT_NE (a, b);
    c->play.stage = 38;
    const auto second = render().createCopy();
    for (int i = 0; i < memorycode::digitCount; ++i)
    {
        int differing = 0;
        for (int y = 222; y < 260; ++y)
            for (int x = 71 + 36 * i; x < 103 + 36 * i; ++x)
                differing += first.getPixelAt (x, y) != second.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing > 0, a[(size_t) i] != b[(size_t) i]) << i;
    }
}

TEST_F (ConsoleEndScreens, TimeOutKeepsTheScoreTheStageBeganWithForTheCode)
{
    c->play.score = 7999;
    c->startStage (12, true);
    c->enterPhase (4);
    c->play.score = 123456;   // what the stage added before the time ran out does not count
    c->stageTimedOut();
    EXPECT_EQ (c->play.phase, 6);
    EXPECT_EQ (c->endScreen.gameOverScore, 7999);

    const auto resumed = memorycode::decode (memorycode::codeForResults (c->play.stage, true, c->play.score,
                                                                         c->endScreen.gameOverScore));
    ASSERT_TRUE (resumed.has_value());
    EXPECT_EQ (resumed->stage, 12);
    EXPECT_EQ (resumed->score, 5000);
}
