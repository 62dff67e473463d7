/*
 * Paints lesson overlays, the practice list, the code entry page and the time attack result into a
 * white 320x480 ARGB image. It then counts pixels of known colours inside rectangles, so each
 * check reads what was actually drawn rather than console state. captionInPlay drives a lesson to
 * phase 4 and pushes every caption clock forward, so that timing cannot hide the bubble. bubble()
 * asks lessons::captionBlockRect for the rectangle the caption fills, and the colour counts are
 * taken over that rectangle.
 */
#include "game/engine/LessonRules.h"
#include "game/engine/PuLeNOverlay.h"
#include "support/ConsoleFixtures.h"
#include "support/TestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// On a white background, any coloured pixel that gets counted was drawn by the call under test.
juce::Image blankLessonFrame()
{
    juce::Image image (juce::Image::ARGB, 320, 480, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    return image;
}

// The colour counted to tell whether a bubble or a practice row was painted.
constexpr uint32_t lessonGreen = 0xFF007800;

class LessonPaint : public vorna::test::HeadlessConsoleTest
{
protected:
    /** A lesson in play with its caption long shown and typed in. */
    void captionInPlay (int lesson)
    {
        c->startLesson (lesson);
        for (int i = 0; i < 1000 && c->play.phase != 4; ++i)
            c->update (0.02f);
        c->lesson.captionShown = true;
        c->lesson.captionShownClock = 5.0f;
        c->lesson.captionTypeClock = 5.0f;
        c->lesson.captionSlideClock = 5.0f;
        c->lesson.captionHidden = false;
    }

    // overPause picks which overlay call is simulated: the play screen's or the pause screen's.
    juce::Image overlay (bool overPause)
    {
        auto image = blankLessonFrame();
        juce::Graphics g (image);
        c->drawLessonOverlay (g, overPause);
        return image;
    }

    juce::Rectangle<int> bubble() const
    {
        return lessons::captionBlockRect (c->lesson.captionPosition, c->lesson.captionLines.size(), c->lesson.captionWidth);
    }

};
} // namespace

TEST_F (LessonPaint, CaptionBubbleOpensAfterTheGuide)
{
    captionInPlay (0);
    const auto r = bubble();
    ASSERT_GT (r.getWidth(), 32);
    // More than a third of the bubble's rectangle must be green.
    EXPECT_GT (test::countColour (overlay (false), r, lessonGreen), r.getWidth() * r.getHeight() / 3);

    // Hidden by a banner, or not yet 0.3 s old: no bubble.
    c->lesson.captionHidden = true;
    EXPECT_EQ (test::countColour (overlay (false), r, lessonGreen), 0);
    c->lesson.captionHidden = false;
    // 0.2 s is below the 0.3 s opening delay.
    c->lesson.captionShownClock = 0.2f;
    EXPECT_EQ (test::countColour (overlay (false), r, lessonGreen), 0);

    // During fever only the text is drawn.
    c->lesson.captionShownClock = 5.0f;
    c->play.feverTimer = 3.0f;
    EXPECT_EQ (test::countColour (overlay (false), r, lessonGreen), 0);
    // Pixels of this colour still appear while the green fill is gone.
    EXPECT_GT (test::countColour (overlay (false), r, 0xFFF7F7F7), 0);
}

TEST_F (LessonPaint, PausedTimeLessonDrawsOnceOverThePause)
{
    captionInPlay (3);
    const auto r = bubble();
    EXPECT_GT (test::countColour (overlay (false), r, lessonGreen), 0);
    // Outside a pause, only the play screen's call draws the bubble.
    EXPECT_EQ (test::countColour (overlay (true), r, lessonGreen), 0);

    c->lesson.step = 3;
    c->pauseGame();
    c->lessonEvent (13, 0);
    ASSERT_EQ (c->lesson.step, 5);
    c->lesson.pauseStamp -= 2000.0;   // typed in on the wall clock while the game clock stands
    const auto top = bubble();
    // The paused step's caption sits at y 40, and only the pause screen's call paints it.
    EXPECT_EQ (top.getY(), 40);
    EXPECT_EQ (test::countColour (overlay (false), top, lessonGreen), 0);
    EXPECT_GT (test::countColour (overlay (true), top, lessonGreen), 0);

    // Paused in another lesson: the play screen's call draws it (without hints), the pause's does not.
    captionInPlay (1);
    c->pauseGame();
    EXPECT_GT (test::countColour (overlay (false), bubble(), lessonGreen), 0);
    EXPECT_EQ (test::countColour (overlay (true), bubble(), lessonGreen), 0);
}

TEST_F (LessonPaint, HintsAndClearButtons)
{
    captionInPlay (3);
    c->lesson.hintKind = 5;
    c->play.gameClock = 0.1f;   // floor(0.3) even: the highlight shows
    // The strip at (128, 6) sized 64x2 is where hint 5 shows. At 0.4 s, floor(1.2) is odd, so the
    // highlight is off.
    EXPECT_GT (test::countColour (overlay (false), { 128, 6, 64, 2 }, 0xFFF8B800), 100);
    c->play.gameClock = 0.4f;
    EXPECT_EQ (test::countColour (overlay (false), { 128, 6, 64, 2 }, 0xFFF8B800), 0);

    // Hint 2 without a held piece draws nothing.
    c->lesson.hintKind = 2;
    c->lesson.captionShown = false;
    const auto none = overlay (false);
    // Every pixel staying white shows that nothing at all was drawn.
    EXPECT_EQ (test::countColour (none, { 0, 0, 320, 480 }, 0xFFFFFFFF), 320 * 480);

    // The cleared lesson shows its buttons from 0.8 s.
    for (auto& s : c->board.orderSlots)
        s.done = true;
    c->board.orderCursor = (int) c->board.orderSlots.size();
    // One update with every slot done clears the lesson.
    c->update (0.02f);
    ASSERT_EQ (c->play.phase, 5);
    c->lesson.captionShown = false;
    // Until clearTimer reaches 0.8 s, no button is drawn in the back button's box.
    EXPECT_EQ (test::countColour (overlay (false), { 104, 374, 32, 32 }, 0xFF111111), 0);
    c->lesson.clearTimer = 0.8f;
    EXPECT_GT (test::countColour (overlay (false), { 104, 374, 32, 32 }, 0xFF111111), 100);   // back at x 120
}

TEST_F (LessonPaint, PracticeListRows)
{
    c->story.addSeen ("tip_stack");
    c->story.addSeen ("tip_king");
    auto image = blankLessonFrame();
    {
        juce::Graphics g (image);
        c->drawPracticeScreen (g);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_GT (test::countColour (image, { 40, 60 + 58 * i, 240, 40 }, lessonGreen), 2000) << i;
    EXPECT_EQ (test::countColour (image, { 40, 60 + 58 * 3, 240, 40 }, lessonGreen), 0);
}

TEST_F (LessonPaint, CodePageOkTurnsGreenWithFiveCharacters)
{
    const juce::Rectangle<int> okLabel (228, 384, 32, 14);
    c->screens.codeEntryOpen = true;
    c->codeEntry.codeDigitCount = 4;
    auto four = blankLessonFrame();
    {
        juce::Graphics g (four);
        c->drawCodeEntry (g);
    }
    // With four digits the OK label is grey, not green.
    EXPECT_EQ (test::countColour (four, okLabel, 0xFF1A9E46), 0);
    EXPECT_GT (test::countColour (four, okLabel, 0xFF888888), 0);
    c->codeEntry.codeDigitCount = 5;
    auto five = blankLessonFrame();
    {
        juce::Graphics g (five);
        c->drawCodeEntry (g);
    }
    EXPECT_GT (test::countColour (five, okLabel, 0xFF1A9E46), 0);

    // The wrong-code flash turns the bars red with the gameClock's 5 Hz blink.
    c->codeEntry.codeShake = 0.5f;
    c->play.gameClock = 0.05f;
    auto flash = blankLessonFrame();
    {
        juce::Graphics g (flash);
        c->drawCodeEntry (g);
    }
    // gameClock 0.05 and 0.15 fall in opposite halves of the 5 Hz blink. Red bars come first and
    // dark bars second, filling all 44 pixels of the 22x2 strip each time.
    EXPECT_EQ (test::countColour (flash, { 76, 226, 22, 2 }, 0xFFDD2222), 44);
    c->play.gameClock = 0.15f;
    auto dark = blankLessonFrame();
    {
        juce::Graphics g (dark);
        c->drawCodeEntry (g);
    }
    EXPECT_EQ (test::countColour (dark, { 76, 226, 22, 2 }, 0xFF555555), 44);
}

TEST_F (LessonPaint, TimeAttackPanelByOutcome)
{
    auto paint = [this]
    {
        auto image = blankLessonFrame();
        juce::Graphics g (image);
        c->drawTimeAttackResult (g);
        return image;
    };
    auto& r = c->timeAttackResult;
    r.panelShown = true;
    r.cleared = true;
    r.resultTime = 61.0f;
    r.panelClock = 2.0f;
    r.resultRank = 2;
    const auto cleared = paint();
    EXPECT_GT (test::countColour (cleared, { 0, 56, 320, 14 }, 0xFF1A9E46), 0);   // "CLEAR!"
    EXPECT_GT (test::countColour (cleared, { 0, 192, 320, 14 }, 0xFF111111), 0);  // the rank

    // A timed-out run shows the red heading but neither the record line nor the rank.
    r.cleared = false;
    r.stageReached = 4;
    const auto timedOut = paint();
    EXPECT_GT (test::countColour (timedOut, { 0, 56, 320, 14 }, 0xFFDD2222), 0);  // "TIME UP!"
    EXPECT_EQ (test::countColour (timedOut, { 0, 136, 320, 60 }, 0xFFDD2222), 0); // no record line
    EXPECT_EQ (test::countColour (timedOut, { 0, 192, 320, 14 }, 0xFF111111), 0); // no rank
}
