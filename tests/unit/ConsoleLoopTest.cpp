/*
 * Tests the language choice and the presentation cue timing as pure functions, then drive a whole
 * console through its tick loop. The ConsoleLoop fixture stops the console's timer and sets its
 * last tick to the manual clock. From then on time moves only through tick calls made with
 * clock.now(), 16 ms apart in tickFor. The loop tests cover phase timing, returning to the title,
 * prompts, partial repaints against full paints, and which settings files the console reads,
 * migrates or writes.
 */
#include "game/engine/GameLanguage.h"
#include "game/engine/PresentationCues.h"
#include "game/engine/PuLeNOverlay.h"
#include "plugin/Folders.h"
#include "game/story/StoryProgress.h"
#include "support/RepaintRecorder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace vorna;

TEST (GameLanguageTest, PreferenceTable)
{
    struct Row { juce::StringArray list; int expected; };
    // The first supported entry wins, and anything unsupported falls back to 1. ja maps to 0,
    // zh-Hans to 2 and ko to 3. The uppercase "ES" still maps to 4, and in the last row en_GB,
    // ahead of ja, gives 1.
    const Row rows[] = {
        { {}, 1 },
        { { "de_DE.UTF-8", "fr" }, 1 },
        { { "de_DE.UTF-8", "ko_KR.UTF-8" }, 3 },
        { { "ja_JP.UTF-8" }, 0 },
        { { "zh-Hans" }, 2 },
        { { "ES" }, 4 },
        { { "pt_BR", "en_GB", "ja" }, 1 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (gameLanguageFromPreferences (r.list), r.expected) << r.list.joinIntoString (",");
}

TEST (PresentationCueTest, TimingTable)
{
    // Builds slot kinds that cycle 0, 1, … kindsUsed − 1, so the first kindsUsed slots are firsts
    // of their kind.
    auto kinds = [] (int slots, int kindsUsed)
    {
        std::vector<int> v;
        for (int i = 0; i < slots; ++i)
            v.push_back (i % kindsUsed);
        return v;
    };

    // 30 slots of eight kinds: step 8/30, uncompressed.
    auto t = buildPresentationCues (kinds (30, 8), true, -1);
    // The end is 0.2 s lead plus step × (8 firsts × 0.56 + 22 repeats × 0.26) plus 0.3 s tail.
    // That is 0.2 + 0.2667 × 10.2 + 0.3 ≈ 3.22 s.
    EXPECT_NEAR (t.end, 0.2 + (8.0 / 30.0) * (8 * 0.56 + 22 * 0.26) + 0.3, 1e-4);
    EXPECT_TRUE (t.cues[0].firstOfKind);
    EXPECT_FALSE (t.cues[8].firstOfKind);
    EXPECT_NEAR (t.cues[0].showTo - t.cues[0].showFrom, 0.56 * 8.0 / 30.0, 1e-5);
    EXPECT_NEAR (t.cues[8].showTo - t.cues[8].showFrom, 0.26 * 8.0 / 30.0, 1e-5);

    // With the stage banner still to show, everything moves 1.7 s later.
    const auto withIntro = buildPresentationCues (kinds (30, 8), false, -1);
    // Passing false adds the 1.7 s stage banner in front of every cue.
    EXPECT_NEAR (withIntro.end, t.end + 1.7f, 1e-4);
    EXPECT_NEAR (withIntro.cues[0].showFrom, 0.2f + 1.7f, 1e-5);

    // 206 slots would end at 6.096 s and are squeezed into 5 s.
    t = buildPresentationCues (kinds (206, 8), true, -1);
    // Past the 5 s cap the whole timeline is scaled by 5 / 6.096, so the last cue's end keeps its
    // place in proportion.
    EXPECT_FLOAT_EQ (t.end, 5.0f);
    EXPECT_NEAR (t.cues.back().showTo, 5.0 * (6.096 - 0.3) / 6.096, 1e-3);

    // Eight different kinds: just under the cap.
    t = buildPresentationCues (kinds (8, 8), true, -1);
    // With 8 slots the step is 8 / 8 = 1, giving 0.2 + 8 × 0.56 + 0.3 = 4.98 s.
    EXPECT_NEAR (t.end, 4.98f, 1e-4);

    // Lessons after the first show no cues.
    t = buildPresentationCues (kinds (8, 8), true, 2);
    // A lesson index of 2 yields no cues, and the end is 1.7 s.
    EXPECT_TRUE (t.cues.empty());
    EXPECT_FLOAT_EQ (t.end, 1.7f);
}

namespace
{
class ConsoleLoop : public ::testing::Test
{
protected:

    std::unique_ptr<PuLeNOverlay> makeConsole()
    {
        auto c = std::make_unique<PuLeNOverlay>();
        // Stopping the timer keeps the console from ticking by itself, so only explicit tick calls
        // advance it.
        c->stopTimer();
        c->loop.lastTickMs = clock.now();
        return c;
    }

    void tickFor (PuLeNOverlay& c, double seconds, double stepMs = 16.0)
    {
        // Each step advances the clock before ticking, so seconds × 1000 / stepMs ticks run and
        // none of them sees a zero gap.
        for (double t = 0; t < seconds * 1000.0; t += stepMs)
        {
            clock.advance (stepMs);
            c.tick (clock.now());
        }
    }

    int fileCount() const { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories); }

    vorna::test::ManualClock clock;
    vorna::test::ScopedGameSettingsFolder settings { "console" };
    const juce::File& folder = settings.folder;
};
} // namespace

TEST_F (ConsoleLoop, AStallPlaysAsOneShortStep)
{
    auto c = makeConsole();
    c->enterPhase (6);
    // A 1000 ms gap between ticks advances the phase and game clocks by only 0.05 s.
    clock.advance (1000.0);
    c->tick (clock.now());
    EXPECT_NEAR (c->play.phaseClock, 0.05f, 1e-6);
    EXPECT_NEAR (c->play.gameClock, 0.05f, 1e-6);

    // While paused, further ticks leave both clocks where they were.
    c->play.paused = true;
    tickFor (*c, 0.5);
    EXPECT_NEAR (c->play.gameClock, 0.05f, 1e-6);
    EXPECT_NEAR (c->play.phaseClock, 0.05f, 1e-6);
}

TEST_F (ConsoleLoop, PhasesFollowTheirCueTimes)
{
    auto c = makeConsole();
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_TRUE (c->play.titleVariant >= 4 && c->play.titleVariant <= 6);

    // Marking stage 7's before-scene as seen makes phase 1 lead straight into the stage. Phase 1
    // ends between 1.6 and 1.8 s and applies the pending stage and score.
    c->story.addSeen ("tip_time");   // stage 7's before-scene, seen: the stage starts at once
    c->play.pendingStart = true;
    c->play.pendingStage = 7;
    c->play.pendingScore = 1200;
    c->enterPhase (1);
    tickFor (*c, 1.6);
    EXPECT_EQ (c->play.phase, 1);
    tickFor (*c, 0.2);
    EXPECT_EQ (c->play.phase, 2);
    EXPECT_EQ (c->play.stage, 7);
    EXPECT_EQ (c->play.score, 1200);
    EXPECT_FALSE (c->play.pendingStart);

    // Stage 7 asks for 22 orders; the presentation shows them, then 22 pieces come in.
    ASSERT_EQ (c->play.orderKinds.size(), 22u);
    // The presentation matches cues built with the banner already shown, because the intro ran
    // inside phase 1.
    const float presentation = c->play.presentation.end;
    // The stage intro was shown, so the presentation carries no stage banner of its own.
    EXPECT_TRUE (c->play.introShown);
    EXPECT_NEAR (presentation, buildPresentationCues (c->play.orderKinds, true, -1).end, 1e-5);
    tickFor (*c, presentation + 0.05);
    EXPECT_EQ (c->play.phase, 3);
    // Phase 3 lasts 0.05 s per piece + 0.55 s (phase 2 began inside the intro's last ticks,
    // so count from the phase clock).
    tickFor (*c, 0.05 * 22 + 0.55 - c->play.phaseClock - 0.05);
    // Phase 3 lasts 0.05 × 22 + 0.55 = 1.65 s, counted from the phase clock at this moment.
    EXPECT_EQ (c->play.phase, 3);
    tickFor (*c, 0.1);
    EXPECT_EQ (c->play.phase, 4);

    // Phase 5 ends between 1.45 and 1.55 s and phase 6 between 1.35 and 1.45 s; both lead to phase
    // 7.
    c->enterPhase (5);
    tickFor (*c, 1.45);
    EXPECT_EQ (c->play.phase, 5);
    tickFor (*c, 0.1);
    EXPECT_EQ (c->play.phase, 7);

    c->enterPhase (6);
    tickFor (*c, 1.35);
    EXPECT_EQ (c->play.phase, 6);
    tickFor (*c, 0.1);
    EXPECT_EQ (c->play.phase, 7);
}

TEST_F (ConsoleLoop, HoldingThePointerRunsThePresentationFourTimesAsFast)
{
    auto c = makeConsole();
    c->play.introShown = true;
    c->play.stage = 3;
    c->enterPhase (2);
    const float end = c->play.presentation.end;
    // Holding the pointer makes the presentation end after a quarter of its length.
    c->play.pointerHeld = true;
    tickFor (*c, end / 4.0 + 0.05);
    EXPECT_EQ (c->play.phase, 3);
}

TEST_F (ConsoleLoop, YesNoPromptClosesWithItsAnswer)
{
    auto c = makeConsole();
    c->enterPhase (7);
    // State 2 is the open prompt. A click at y 240 lies above the buttons and is ignored. The
    // click at (200, 260) answers 1, and one 0.1 s tick later the prompt closes as declined.
    c->yesNo.state = 2;
    c->yesNoClick (100.0f, 240.0f);   // above the buttons: ignored
    EXPECT_EQ (c->yesNo.state, 2);
    c->yesNoClick (200.0f, 260.0f);
    EXPECT_EQ (c->yesNo.state, 3);
    EXPECT_EQ (c->yesNo.answer, 1);
    tickFor (*c, 0.1);
    EXPECT_EQ (c->yesNo.state, 0);
    EXPECT_TRUE (c->yesNo.declined);

    // Any phase change closes an open prompt at once.
    c->yesNo.state = 2;
    // enterPhase closes an open prompt immediately, without a tick.
    c->enterPhase (0);
    EXPECT_EQ (c->yesNo.state, 0);
}

TEST_F (ConsoleLoop, ReturnToTitleStepsTheVariantAndRecordsTheContinuePoint)
{
    auto c = makeConsole();
    // When already on the title, returnToTitle leaves the title variant unchanged.
    c->play.titleVariant = 6;
    c->returnToTitle();   // already on the title: no step
    EXPECT_EQ (c->play.titleVariant, 6);

    // Leaving from phase 7 on stage 12 steps the variant from 6 around to 4. It also records 13 as
    // the continue stage and writes "run 13" to pulen_hime.txt.
    c->play.stage = 12;
    c->enterPhase (7);
    c->returnToTitle();
    EXPECT_EQ (c->play.titleVariant, 4);
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_EQ (c->story.continueStage, 13);
    EXPECT_TRUE (folder.getChildFile ("pulen_hime.txt").loadFileAsString().contains ("run 13"));

    // Leaving from phase 1 keeps the continue stage already recorded.
    c->story.continueStage = 5;
    c->enterPhase (1);
    c->returnToTitle();
    EXPECT_EQ (c->story.continueStage, 5);
}

TEST_F (ConsoleLoop, TheTitleClearsWhatPlayLeftBehind)
{
    auto c = makeConsole();
    // State left over from play, such as fever, chain flash, the star item, confetti and the board
    // scene, is cleared, and the dark level goes back to -1.
    c->enterPhase (4);
    c->play.feverTimer = 3.0f;
    c->rules.chainFlashTimer = 0.4f;
    c->rules.starItem.active = true;
    c->rules.confetti.resize (5);
    c->boardScene.active = true;
    c->boardSceneDarkLevel = 3;
    c->returnToTitle();

    EXPECT_EQ (c->play.phase, 0);
    EXPECT_EQ (c->play.feverTimer, 0.0f);
    EXPECT_EQ (c->rules.chainFlashTimer, 0.0f);
    EXPECT_FALSE (c->rules.starItem.active);
    EXPECT_TRUE (c->rules.confetti.empty());
    EXPECT_FALSE (c->boardScene.active);
    EXPECT_EQ (c->boardSceneDarkLevel, -1);
}

TEST_F (ConsoleLoop, ReturnToTitleResetsWhatTheScreensLeftBehind)
{
    auto c = makeConsole();
    struct Row
    {
        const char* what;
        std::function<void (PuLeNOverlay&)> set;
        std::function<bool (const PuLeNOverlay&)> isReset;
    };
    const Row rows[] = {
        { "the roulette", [] (PuLeNOverlay& k) { k.startRoulette (false, 240); k.roulette.clock = 1.0f; },
          [] (const PuLeNOverlay& k) {
              const auto& r = k.roulette;
              return ! r.running && juce::exactlyEqual (r.clock, 0.0f) && r.target == -1 && r.spinList.empty() && r.sweepList.empty() && r.trail.empty();
          } },
        { "queued notes",
          [] (PuLeNOverlay& k) {
              k.apu.setAcceptingEvents (true);
              k.apu.queueTone (0, 440.0, 0.5, 1.0, 0.1f, 0.5f);
              k.apu.queueNoise (0.5, 1.0, 0.1f, 0.25f);
          },
          [] (const PuLeNOverlay& k) {
              return std::all_of (std::begin (k.apu.voices), std::end (k.apu.voices), [] (const auto& v) { return v.events.empty(); });
          } },
        { "the name entry", [] (PuLeNOverlay& k) { k.rankingScreen.nameEntryOpen = true; },
          [] (const PuLeNOverlay& k) { return ! k.rankingScreen.nameEntryOpen; } },
        { "the ranking's pressed control", [] (PuLeNOverlay& k) { k.rankingPressedId = 110; },
          [] (const PuLeNOverlay& k) { return k.rankingPressedId == -1; } },
        { "the name keyboard's pressed key", [] (PuLeNOverlay& k) { k.rankingScreen.nameKeyPressed = 27; },
          [] (const PuLeNOverlay& k) { return k.rankingScreen.nameKeyPressed == -1; } },
        { "the time-attack result panel", [] (PuLeNOverlay& k) { k.timeAttackResult.panelShown = true; },
          [] (const PuLeNOverlay& k) { return ! k.timeAttackResult.panelShown; } },
        { "the share card's flash", [] (PuLeNOverlay& k) { k.shareCard.flash = 0.05f; },
          [] (const PuLeNOverlay& k) { return juce::exactlyEqual (k.shareCard.flash, -1.0f); } },
        { "the share card's saved notice", [] (PuLeNOverlay& k) { k.shareCard.savedTime = 0.5f; },
          [] (const PuLeNOverlay& k) { return juce::exactlyEqual (k.shareCard.savedTime, -1.0f); } },
        { "a time attack's clocks",
          [] (PuLeNOverlay& k) {
              k.play.timeAttack = true;
              k.rules.timeAttackClock = 4.0f;
              k.timeAttackRun.timeAttackTotal = 20.0f;
          },
          [] (const PuLeNOverlay& k) {
              return ! k.play.timeAttack && juce::exactlyEqual (k.rules.timeAttackClock, 0.0f) && juce::exactlyEqual (k.timeAttackRun.timeAttackTotal, 0.0f);
          } },
        { "an opened stage's clear", [] (PuLeNOverlay& k) { k.results.openedStageCleared = true; },
          [] (const PuLeNOverlay& k) { return ! k.results.openedStageCleared; } },
    };
    for (const auto& row : rows)
    {
        // Each row starts again from phase 4, so every reset is checked after a real return from
        // play.
        c->enterPhase (4);
        row.set (*c);
        c->returnToTitle();
        EXPECT_EQ (c->play.phase, 0) << row.what;
        EXPECT_TRUE (row.isReset (*c)) << row.what;
    }
}

TEST_F (ConsoleLoop, ARouletteLeftOnTheTitleOpensAndSavesNothing)
{
    auto c = makeConsole();
    // With story10 seen and all 30 stages at three stars, opening the map starts a roulette aimed
    // at 240.
    c->story.addSeen ("story10");
    for (int n = 1; n <= 30; ++n)
        c->records.stageStars[(size_t) (n - 1)] = 3;
    c->openMap();
    ASSERT_TRUE (c->roulette.running);
    ASSERT_EQ (c->roulette.target, 240);
    tickFor (*c, 1.0);

    // Leaving mid-spin and ticking 6 s more must neither unlock 241 nor mark map_roulette as seen,
    // either in memory or in the saved progress.
    c->returnToTitle();   // the bare window's restart button
    tickFor (*c, 6.0);
    EXPECT_FALSE (c->story.isUnlocked (241));
    EXPECT_FALSE (c->story.hasSeen ("map_roulette"));
    const auto saved = loadStoryProgress();
    EXPECT_FALSE (saved.isUnlocked (241));
    EXPECT_FALSE (saved.hasSeen ("map_roulette"));
}

TEST_F (ConsoleLoop, LeavingTheAlbumsBoardSceneKeepsTheContinueStage)
{
    auto c = makeConsole();
    // The album's board scene replay must not change the continue stage, neither in memory nor in
    // the saved file.
    c->recordContinueStage (300);
    c->replayBoardScene();
    ASSERT_TRUE (c->boardSceneReplayRunning());
    tickFor (*c, 0.5);
    c->returnToTitle();
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_EQ (c->story.continueStage, 300);
    EXPECT_EQ (loadStoryProgress().continueStage, 300);
}

TEST_F (ConsoleLoop, LettingGoClearsTheRankingScreensPressedControls)
{
    auto c = makeConsole();
    // releaseHolds clears both ranking press markers back to -1.
    c->rankingPressedId = 6;
    c->rankingScreen.nameKeyPressed = 12;
    c->releaseHolds();
    EXPECT_EQ (c->rankingPressedId, -1);
    EXPECT_EQ (c->rankingScreen.nameKeyPressed, -1);
}

// The tick repaints only part of the component; a window that paints only what was asked for
// must still show what one full paint shows, while the volume popup grows, shows and shrinks
// over the side bar and the margin, and when the side bar changes on its own.
TEST_F (ConsoleLoop, PartialRepaintsShowWhatAFullPaintShows)
{
    struct Row
    {
        bool bare;
        int width, height;
    };
    // A plain host window, and bare windows whose side bar is 64 and 96 pixels wide.
    for (const auto& row : { Row { false, 1000, 900 }, Row { true, 704, 960 }, Row { true, 1056, 1440 } })
    {
        const auto name = juce::String (row.bare ? "bare " : "plain ") + juce::String (row.width) + "x" + juce::String (row.height);
        auto c = makeConsole();
        c->shell.bareWindowMode = row.bare;
        // Without the clock, both paints draw the same thing and cannot differ.
        c->shell.clockAvailable = false;   // wall-clock time: the two paints could straddle a minute
        c->sound.bgmOn = true;             // a slider up in the popup (set directly: no audio device opens)
        c->setBounds (0, 0, row.width, row.height);
        c->setVisible (true);
        auto* window = new test::WindowImage (*c);
        // The WindowImage keeps what the component painted into it, so its image can be compared
        // with a fresh full paint.
        c->setCachedComponentImage (window);   // the component owns it
        window->flush();

        auto run = [&] (const char* moment, double seconds)
        {
            // Only the first differing moment in a run is reported, with its pixel count and
            // bounding box, so one fault does not flood the log.
            bool reported = false;
            for (double t = 0; t < seconds * 1000.0; t += 16.0)
            {
                clock.advance (16.0);
                // Something else asks for a paint between two ticks (a hover, the host).
                c->repaint (0, 0, 1, 1);
                // The flush before the tick paints that small region on its own. The flush after
                // the tick paints only what the tick asked for.
                window->flush();
                c->tick (clock.now());
                window->flush();
                const auto d = test::imageDifference (window->image, window->fullPaint());
                if (d.count != 0 && ! reported)
                {
                    reported = true;
                    ADD_FAILURE() << name << ", " << moment << ": " << d.count << " pixels differ in " << d.box.toString();
                }
            }
        };
        auto press = [&] (juce::Point<float> p)
        {
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const auto now = juce::Time::getCurrentTime();
            auto event = [&] (juce::ModifierKeys mods)
            {
                return juce::MouseEvent (source, p, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                         juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                         juce::MouseInputSource::defaultTiltY, c.get(), c.get(), now, p, now, 1, false);
            };
            c->mouseDown (event (juce::ModifierKeys::leftButtonModifier));
            c->mouseUp (event ({}));
        };

        c->enterPhase (0);
        run ("the title", 0.1);
        // The steady tick stays partial in a roomy window.
        if (! row.bare)
        {
            // In a plain window the last painted region must not cover the whole component, which
            // shows the tick repaints only part of it.
            EXPECT_FALSE (window->lastPainted.containsRectangle (c->getLocalBounds())) << name;
        }

        // A phone connecting lights the side bar's phone button; nothing else asks for a repaint.
        c->remote.server = std::make_unique<PuLeNRemote>();
        // Only the connection count changes here, so the side bar's phone button is the sole thing
        // the tick must notice and repaint.
        c->remote.server->connectionCount = 1;
        run ("a phone connected", 0.05);
        c->remote.server->connectionCount = 0;
        run ("the phone gone", 0.05);
        c->remote.server.reset();

        // Pressing the speaker button twice opens and then closes the volume popup. The runs cover
        // it growing, staying open and shrinking, until it is no longer visible.
        const auto speaker = c->speakerButtonRect().toFloat().getCentre();
        press (speaker);
        ASSERT_TRUE (c->sound.volumePopupOpen) << name;
        run ("the popup opening", 0.12);
        run ("the popup open", 0.2);
        press (speaker);
        ASSERT_FALSE (c->sound.volumePopupOpen) << name;
        run ("the popup closing", 0.16);
        EXPECT_FALSE (c->sound.volumePopupVisible) << name;
        run ("the popup closed", 0.1);
    }
}

TEST_F (ConsoleLoop, SilentConsoleWritesNoFileEvenWhenLoadersWouldMigrate)
{
    ASSERT_TRUE (folder.getChildFile ("pulen_stars.txt").replaceWithText ("3333"));
    const auto before = fileCount();
    {
        // Constructed with true, the console runs no timer and still loads the star file. It also
        // derives the rescue data and marks it dirty, yet after it is destroyed the folder holds
        // the same files and the star file is unchanged.
        PuLeNOverlay c (true);
        EXPECT_FALSE (c.isTimerRunning());
        EXPECT_EQ (c.records.stageStars[0], 2);
        EXPECT_TRUE (c.records.rescueDirty);   // derived from the stars, never written
        c.records.hiScore = 999;
        c.play.stage = 4;
        c.enterPhase (7);
        c.returnToTitle();
    }
    EXPECT_EQ (fileCount(), before);
    EXPECT_EQ (folder.getChildFile ("pulen_stars.txt").loadFileAsString(), "3333");
}

TEST_F (ConsoleLoop, ConsoleMigratesLoadsAndSavesOnDestruction)
{
    ASSERT_TRUE (folder.getChildFile ("pulen_stars.txt").replaceWithText ("3333"));
    ASSERT_TRUE (folder.getChildFile ("pulen_hiscore.txt").replaceWithText ("450"));
    ASSERT_TRUE (folder.getChildFile ("pulen_crown.txt").createDirectory());   // a folder is no crown
    {
        // A normal console loads the hi score of 450 and does not count the folder named
        // pulen_crown.txt as an earned crown. It also rewrites the star file so that it ends with
        // "M".
        auto c = makeConsole();
        EXPECT_EQ (c->records.hiScore, 450);
        EXPECT_FALSE (c->records.crownEarned);
        EXPECT_TRUE (folder.getChildFile ("pulen_stars.txt").loadFileAsString().endsWith ("M"));
        c->records.hiScore = 900;
    }
    // Destruction saves the changed hi score, writes the rescue file and leaves the crown folder
    // in place.
    EXPECT_EQ (folder.getChildFile ("pulen_hiscore.txt").loadFileAsString(), "900");
    EXPECT_TRUE (folder.getChildFile ("pulen_rescue.txt").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("pulen_crown.txt").isDirectory());
}

TEST_F (ConsoleLoop, ConstructionLoadsSpritesScenesAndTheTypeface)
{
    auto c = makeConsole();
    // Construction must load the walk frames, the tutorial bubble, the typeface and the scenes.
    // With those loaded, measuring a UI string gives a positive width.
    EXPECT_TRUE (c->sprites.walkFrames[0][0][0].isValid());
    EXPECT_TRUE (c->sprites.tutorialBubble.isValid());
    EXPECT_NE (c->sprites.gameTypeface, nullptr);
    ASSERT_FALSE (c->scenes.empty());
    EXPECT_GT (c->kingTipStage(), 0);
    EXPECT_GT (c->textWidth (c->uiString (0), 2), 0);

    // The translation replaces the texts of the base script, scene by scene.
    c->language = 1;
    c->loadScenes();
    const int index = SceneScript::findScene (c->scenes, "story10");
    ASSERT_GE (index, 0);
    const auto english = c->scenes[(size_t) index].pages.joinIntoString ("|");
    c->language = 0;
    c->loadScenes();
    const auto japanese = c->scenes[(size_t) index].pages.joinIntoString ("|");
    EXPECT_NE (english, japanese);
}
