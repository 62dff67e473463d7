// The scene player driven headless by ticks and presses: entrance and window timings per kind
// of scene, every return mode, the typewriter, questions, the gathering's run-ins, and the
// sung pages with their reveal and notes.

#include "game/engine/CharacterNames.h"
#include "game/engine/Characters.h"
#include "game/engine/PuLeNOverlay.h"
#include "game/records/StageMapLayout.h"
#include "game/sound/SoundConsole.h"
#include "game/story/ScenePages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;
using SP = ScenePlayback;

namespace scenetest
{
constexpr float frame = 1.0f / 120.0f;

/** One headless console for the whole file (building one loads every sprite), handed out
    afresh: the scene list replaced, the play flow, story and screens back at their start. */
std::unique_ptr<PuLeNOverlay> shared;

PuLeNOverlay* makeConsole (const juce::String& script, int language = 1)
{
    if (shared == nullptr)
    {
        shared = std::make_unique<PuLeNOverlay> (true);
        shared->stopTimer();
    }
    auto* c = shared.get();
    c->scenePlayback = ScenePlayback();
    c->roulette = RouletteState();
    c->story = StoryProgress();
    c->screens = PuLeNOverlay::ScreensState();
    c->play.paused = false;
    c->play.stage = 1;
    c->play.score = 0;
    c->enterPhase (0);
    c->language = language;
    c->scenes = SceneScript::parse (script);
    return c;
}

/** Lets the shared console go before JUCE shuts down. */
class SceneConsoleTest : public ::testing::Test
{
public:
    static void TearDownTestSuite() { shared.reset(); }
};

/** Runs ticks for `seconds`; returns every state change as (time, state) from the start of the run. */
std::vector<std::pair<float, int>> runFor (PuLeNOverlay& c, float seconds)
{
    std::vector<std::pair<float, int>> changes;
    int last = c.scenePlayback.state;
    const int steps = (int) std::lround (seconds / frame);
    for (int i = 1; i <= steps; ++i)
    {
        c.update (frame);
        if (c.scenePlayback.state != last)
        {
            last = c.scenePlayback.state;
            changes.emplace_back ((float) i * frame, last);
        }
    }
    return changes;
}

/** Ticks until the state is `state` (at most `limit` seconds); the time taken, or -1. */
float until (PuLeNOverlay& c, int state, float limit = 10.0f)
{
    for (float t = 0.0f; t < limit; t += frame)
    {
        if (c.scenePlayback.state == state && c.scenePlayback.active)
            return t;
        c.update (frame);
    }
    return -1.0f;
}

/** Ticks until the current page is fully shown. */
void untilShown (PuLeNOverlay& c)
{
    for (int i = 0; i < 2000 && ! c.isPageFullyShown(); ++i)
        c.update (frame);
}

void expectChanges (const std::vector<std::pair<float, int>>& got, const std::vector<std::pair<float, int>>& want)
{
    ASSERT_GE (got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        EXPECT_EQ (got[i].second, want[i].second) << "change " << i;
        // Each state starts its clock afresh, so every change may come up to one more frame late.
        EXPECT_NEAR (got[i].first, want[i].first, (float) (i + 1) * frame + 1e-4f) << "change " << i << " to state " << want[i].second;
    }
}

const char* const kinds = R"(
[plain]
stage=5
page=One line.
page=Two|lines.

[card]
stage=5
card=1
page=Hello.

[intro]
stage=5
chara=neko
page=I am Neko.

[duo]
stage=5
chara=rufo,melody
page.rufo=Hi.
page.melody=Hello.
page.melody=Again.

[gather]
stage=5
chara=oji,neko,pano,melody
here=oji
page.oji=We meet.
page.neko=Me too!
fx=planes
)";
} // namespace scenetest
using namespace scenetest;

class ScenePlaybackTest : public SceneConsoleTest {};
class SceneSongTest : public SceneConsoleTest {};

TEST_F (ScenePlaybackTest, EntranceAndWindowTimingsByKind)
{
    struct Row
    {
        const char* id;
        int firstState;
        std::vector<std::pair<float, int>> changes;
    };
    const Row rows[] = {
        { "plain", SP::afterEntrance, { { 0.3f, 2 }, { 0.44f, 3 } } },
        { "card", SP::entrance, { { 1.13f, 1 }, { 1.73f, 2 }, { 1.87f, 3 } } },
        { "intro", SP::entrance, { { 1.6f, 1 }, { 2.5f, 2 }, { 2.64f, 3 } } },
        { "duo", SP::entrance, { { 1.0f, 1 }, { 1.3f, 2 }, { 1.44f, 3 } } },
        // Only oji is here at the start: the entrance lasts his 1.4 s run-in.
        { "gather", SP::entrance, { { 1.4f, 1 }, { 1.7f, 2 }, { 1.84f, 3 } } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        auto c = makeConsole (kinds);
        c->playScene (SceneScript::findScene (c->scenes, r.id), SP::returnNextStage, 0, false);
        EXPECT_TRUE (c->screens.sceneActive);
        EXPECT_EQ (c->scenePlayback.state, r.firstState);
        const auto changes = runFor (*c, 3.0f);
        expectChanges (changes, r.changes);
        EXPECT_TRUE (c->scenePlayback.pageShown);
        EXPECT_EQ (c->scenePlayback.pageIndex, 0);
    }
}

TEST_F (ScenePlaybackTest, CastOfEachKind)
{
    auto c = makeConsole (kinds);
    struct Row { const char* id; int main, second, speaker; bool onStage, low; int count; };
    const Row rows[] = {
        { "plain", -1, -1, -1, false, false, 0 },
        { "intro", 2, -1, -1, false, false, 0 },
        { "duo", 7, 6, 7, true, false, 0 },
        { "gather", 1, -1, 1, false, true, 4 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        c->playScene (SceneScript::findScene (c->scenes, r.id), SP::returnNextStage, 0, false);
        const auto& p = c->scenePlayback;
        EXPECT_EQ (p.mainCharacter, r.main);
        EXPECT_EQ (p.secondCharacter, r.second);
        EXPECT_EQ (p.speaker, r.speaker);
        EXPECT_EQ (p.castOnStage, r.onStage);
        EXPECT_EQ (p.lowWindow, r.low);
        EXPECT_EQ (p.castCount, r.count);
    }
    // The gathering: only the member named in here= runs in from the start.
    c->playScene (SceneScript::findScene (c->scenes, "gather"), SP::returnNextStage, 0, false);
    const auto& p = c->scenePlayback;
    EXPECT_TRUE (p.cast[0].present);
    EXPECT_FLOAT_EQ (p.cast[0].arrivalClock, 0.0f);
    EXPECT_FLOAT_EQ (p.cast[0].runDuration, 1.4f);
    EXPECT_FALSE (p.cast[1].present);
    EXPECT_FLOAT_EQ (p.cast[1].runDuration, 0.45f);
    EXPECT_FLOAT_EQ (p.cast[2].runDuration, 0.8f);
    EXPECT_FLOAT_EQ (p.cast[3].runDuration, 0.96f);
    EXPECT_EQ (c->dialogueBoxY(), 328);
}

TEST_F (ScenePlaybackTest, BackingBeatOfACardSceneWaitsForTheFanfare)
{
    auto c = makeConsole (kinds);
    c->playScene (SceneScript::findScene (c->scenes, "card"), SP::returnNextStage, 0, false);
    runFor (*c, 3.8f);
    EXPECT_EQ (c->scenePlayback.state, SP::page);
    EXPECT_FALSE (c->scenePlayback.musicStarted);
    runFor (*c, 0.1f);
    EXPECT_TRUE (c->scenePlayback.musicStarted);

    c->playScene (SceneScript::findScene (c->scenes, "plain"), SP::returnNextStage, 0, false);
    runFor (*c, 0.29f);
    EXPECT_FALSE (c->scenePlayback.musicStarted);
    runFor (*c, 0.05f);   // the window opens: the beat starts with it
    EXPECT_TRUE (c->scenePlayback.musicStarted);
}

TEST_F (ScenePlaybackTest, PressDuringTheEntranceJumpsToTheFirstPageOnce)
{
    auto c = makeConsole (kinds);
    c->playScene (SceneScript::findScene (c->scenes, "gather"), SP::returnNextStage, 0, false);
    runFor (*c, 0.2f);
    c->sceneTap (160, 240);
    const auto& p = c->scenePlayback;
    EXPECT_EQ (p.state, SP::page);
    EXPECT_EQ (p.pageIndex, 0);
    EXPECT_FLOAT_EQ (p.cast[0].arrivalClock, 99.0f);
    EXPECT_EQ (p.nextPage, 1);
    // Typing: the second press completes the page, the third turns it.
    c->update (frame);
    EXPECT_FALSE (c->isPageFullyShown());
    c->sceneTap (160, 240);
    EXPECT_TRUE (c->isPageFullyShown());
    EXPECT_EQ (p.pageIndex, 0);
    c->sceneTap (160, 240);
    EXPECT_EQ (p.pageIndex, 1);
}

TEST_F (ScenePlaybackTest, TypingSpeedPerLanguage)
{
    const char* script = "[s]\nstage=5\npage=ABCDEFGHIJKL|MNOPQRSTUVWX|YZabcdefghij|klmnopqrstuv\n";
    struct Row { int language; float seconds; int revealed; };
    const Row rows[] = { { 1, 0.1f, 15 }, { 4, 0.1f, 15 }, { 0, 0.1f, 9 }, { 2, 0.1f, 9 }, { 3, 0.2f, 18 }, { 1, 0.2f, 30 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.language);
        auto c = makeConsole (script, r.language);
        c->playScene (0, SP::returnNextStage, 0, false);
        c->sceneTap (0, 0);   // straight to the first page, which types at once
        ASSERT_EQ (c->scenePlayback.pageChars, 48);
        runFor (*c, r.seconds);
        EXPECT_NEAR (c->scenePlayback.revealed, (float) r.revealed, 0.6f);
    }
}

TEST_F (ScenePlaybackTest, TypingTicksEveryThirtiethOfASecond)
{
    ScenePlayback p;
    p.pageChars = 100;
    int ticks = 0;
    for (int i = 0; i < 60; ++i)
        ticks += scenepages::typingStep (p, 1.0f / 60.0f, 0) ? 1 : 0;
    EXPECT_NEAR (ticks, 30, 1);
    // A paused page does not tick; a fully shown one stops ticking.
    ScenePlayback q;
    q.pageChars = 2;
    q.typePause = 0.5f;
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE (scenepages::typingStep (q, 1.0f / 60.0f, 1));
    q.typePause = 0.0f;
    q.revealed = 2.0f;
    EXPECT_FALSE (scenepages::typingStep (q, 0.1f, 1));
}

TEST_F (ScenePlaybackTest, SecondPageTypesBelowAndOldLinesScrollAway)
{
    auto c = makeConsole (kinds);
    c->playScene (SceneScript::findScene (c->scenes, "plain"), SP::returnNextStage, 0, false);
    c->sceneTap (0, 0);
    untilShown (*c);
    c->sceneTap (0, 0);   // page two: one old line above
    const auto& p = c->scenePlayback;
    EXPECT_EQ (p.lines.size(), 3);
    EXPECT_EQ (p.firstNewLine, 1);
    EXPECT_FLOAT_EQ (p.typePause, 0.1f);
    EXPECT_NEAR (p.scrollPause, 0.1f + 1.0f / 15.0f, 1e-6);

    // Typing starts after 0.1 s, scrolling after 0.1667 s and ends 1/7.5 s later (a pause
    // runs out in one frame and the work starts in the next).
    runFor (*c, 0.095f);
    EXPECT_FLOAT_EQ (p.revealed, 0.0f);
    runFor (*c, 0.03f);
    EXPECT_GT (p.revealed, 0.0f);
    EXPECT_FLOAT_EQ (p.scroll, 0.0f);
    runFor (*c, 0.075f);
    EXPECT_GT (p.scroll, 0.0f);
    EXPECT_LT (p.scroll, 0.5f);
    runFor (*c, 0.15f);
    EXPECT_FLOAT_EQ (p.scroll, 1.0f);
}

TEST_F (ScenePlaybackTest, DialogueSpeakerChangeClearsAndHops)
{
    auto c = makeConsole (kinds);
    c->playScene (SceneScript::findScene (c->scenes, "duo"), SP::returnNextStage, 0, false);
    c->sceneTap (0, 0);
    untilShown (*c);
    const auto& p = c->scenePlayback;
    EXPECT_EQ (p.speaker, 7);
    c->sceneTap (0, 0);   // melody speaks: cleared, she hops
    EXPECT_EQ (p.speaker, 6);
    EXPECT_EQ (p.lines.size(), 1);
    EXPECT_EQ (p.firstNewLine, 0);
    EXPECT_FLOAT_EQ (p.pageClock, 0.0f);
    untilShown (*c);
    c->sceneTap (0, 0);   // melody again: the old line stays and scrolls
    EXPECT_EQ (p.lines.size(), 2);
    EXPECT_EQ (p.firstNewLine, 1);
    EXPECT_FLOAT_EQ (p.pageClock, 9.0f);
}

TEST_F (ScenePlaybackTest, AutoAdvanceAndClosing)
{
    // 20 characters each: the next page 0.7 + 0.6 s after the first is shown, the last closes after 2.1 s.
    auto c = makeConsole ("[a]\nstage=5\nauto=1\npage=ABCDEFGHIJKLMNOPQRST\npage=abcdefghijklmnopqrst\n");
    c->playScene (0, SP::returnNothing, 0, true);
    c->sceneTap (0, 0);
    untilShown (*c);
    const auto& p = c->scenePlayback;
    runFor (*c, 1.29f);
    EXPECT_EQ (p.pageIndex, 0);
    runFor (*c, 0.02f);
    EXPECT_EQ (p.pageIndex, 1);
    untilShown (*c);
    runFor (*c, 2.09f);
    EXPECT_EQ (p.state, SP::page);
    runFor (*c, 0.02f);
    EXPECT_EQ (p.state, SP::closing);
    // A page that waits for presses never advances by itself.
    auto d = makeConsole (kinds);
    d->playScene (SceneScript::findScene (d->scenes, "plain"), SP::returnNothing, 0, true);
    d->sceneTap (0, 0);
    runFor (*d, 10.0f);
    EXPECT_EQ (d->scenePlayback.pageIndex, 0);
    EXPECT_EQ (d->scenePlayback.state, SP::page);
}

TEST_F (ScenePlaybackTest, PageLinesAndPlaceholders)
{
    const auto page = scenepages::splitPage (juce::String::fromUTF8 ("「a\nb\nc"));
    EXPECT_EQ (page.lines.size(), 3);
    EXPECT_EQ (page.indent, (std::vector<int32_t> { 0, 1, 1 }));
    EXPECT_EQ (page.characters, 4);

    struct Row { int64_t rescued; const char* text; const char* expected; };
    const Row rows[] = {
        { 1234567, "saved {N}!", "saved 1,234,567!" },
        { 12345678, "{n} friends", "9,999,999 friends" },
        { 0, "{N}", "0" },
        { 999, "vs {RIVALS}", "vs R" },
        { 5, "no braces", "no braces" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (scenepages::fillPlaceholders (r.text, r.rescued, "R"), juce::String (r.expected));
}

namespace scenetest
{
const char* const questions = R"(
[q_yes]
stage=5
page=Ready?
ask=Go on?
yes=Yes page.
no=No page.

[q_no]
stage=5
page=Ready?
ask=Go on?
yes=Yes page.
no=No page.
quit=no

[q_none]
stage=5
page=Ready?
ask=Go on?
yes=Yes page.
no=No page.
quit=none

[q_map]
stage=5
page=Ready?
ask=Open the map?
quit=map
)";

/** Plays a question scene to its buttons; returns the console in state 4. */
PuLeNOverlay* toButtons (const char* id, int returnMode)
{
    auto c = makeConsole (questions);
    c->play.stage = 5;
    c->playScene (SceneScript::findScene (c->scenes, id), returnMode, 0, false);
    c->sceneTap (0, 0);
    untilShown (*c);
    c->sceneTap (0, 0);   // the question page
    return c;
}
} // namespace scenetest

TEST_F (ScenePlaybackTest, QuestionPageWaitsForItsButtons)
{
    auto c = toButtons ("q_yes", SP::returnNextStage);
    const auto& p = c->scenePlayback;
    EXPECT_TRUE (p.askPage);
    untilShown (*c);
    c->sceneTap (60, 50);   // presses do nothing on the question page
    EXPECT_EQ (p.state, SP::page);
    runFor (*c, 0.22f);
    EXPECT_EQ (p.state, SP::page);
    runFor (*c, 0.02f);
    EXPECT_EQ (p.state, SP::buttons);
    c->sceneTap (160, 50);   // between the buttons: nothing
    EXPECT_EQ (p.state, SP::buttons);
}

TEST_F (ScenePlaybackTest, AnswersAndWhatEachDoes)
{
    struct Row
    {
        const char* id;
        float x, y;
        int answer;
        const char* followUp;   // nullptr: no page, the scene closes
        int returnMode;
    };
    const Row rows[] = {
        { "q_yes", 60, 50, 0, "Yes page.", SP::returnTitle },
        { "q_yes", 240, 50, 1, "No page.", SP::returnNextStage },
        { "q_no", 60, 50, 0, "Yes page.", SP::returnNextStage },
        { "q_no", 240, 50, 1, "No page.", SP::returnTitle },
        { "q_none", 60, 50, 0, "Yes page.", SP::returnNextStage },
        { "q_none", 240, 50, 1, "No page.", SP::returnNextStage },
        { "q_map", 160, 430, 0, nullptr, SP::returnMap },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.id) + " " + juce::String (r.x));
        auto c = toButtons (r.id, SP::returnNextStage);
        until (*c, SP::buttons);
        c->sceneTap (r.x, r.y);
        const auto& p = c->scenePlayback;
        EXPECT_EQ (p.state, SP::buttonPressed);
        EXPECT_EQ (p.answer, r.answer);
        EXPECT_EQ (p.returnMode, r.returnMode);
        EXPECT_TRUE (c->story.hasSeen (r.id));   // marked at the press
        runFor (*c, 1.0f / 15.0f + frame);
        if (r.followUp == nullptr)
        {
            EXPECT_EQ (p.state, SP::closing);
            continue;
        }
        EXPECT_EQ (p.state, SP::page);
        EXPECT_EQ (p.lines[p.firstNewLine], juce::String (r.followUp));
        EXPECT_TRUE (p.answerPage);
        EXPECT_EQ (p.pageIndex, -1);
        // The answer page closes by itself 1.26 + 0.02 n s after it is fully shown.
        untilShown (*c);
        runFor (*c, 1.26f + 0.02f * (float) p.pageChars - 0.02f);
        EXPECT_EQ (p.state, SP::page);
        runFor (*c, 0.03f);
        EXPECT_EQ (p.state, SP::closing);
    }
    // With quit=map only the single button reacts.
    auto c = toButtons ("q_map", SP::returnNextStage);
    until (*c, SP::buttons);
    c->sceneTap (60, 50);
    EXPECT_EQ (c->scenePlayback.state, SP::buttons);
}

TEST_F (ScenePlaybackTest, ReturnModes)
{
    const char* script = R"(
[plain]
stage=5
page=Only page.

[before]
stage=7
when=before
page=Before the stage.

[minna]
stage=6
minna=1
page=Look!
)";
    struct Row
    {
        const char* id;
        int mode, returnStage;
        bool album;
        int phase, stage;
        bool seen;
    };
    const Row rows[] = {
        { "plain", SP::returnNothing, 0, true, 0, 5, false },       // the album: nothing changes
        { "plain", SP::returnTitle, 0, false, 0, 1, true },
        { "plain", SP::returnNextStage, 0, false, 2, 6, true },
        { "before", SP::returnGivenStage, 7, false, 2, 7, true },
        { "plain", SP::returnResults, 0, false, 7, 5, true },
        { "plain", SP::returnMap, 0, false, 0, 1, true },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.id) + " mode " + juce::String (r.mode));
        auto c = makeConsole (script);
        c->play.stage = 5;
        c->playScene (SceneScript::findScene (c->scenes, r.id), r.mode, r.returnStage, r.album);
        c->sceneTap (0, 0);
        untilShown (*c);
        c->sceneTap (0, 0);   // the last page: the scene closes
        EXPECT_EQ (c->scenePlayback.state, SP::closing);
        runFor (*c, 0.49f);
        EXPECT_TRUE (c->scenePlayback.active);
        runFor (*c, 0.02f);
        EXPECT_FALSE (c->scenePlayback.active);
        EXPECT_FALSE (c->screens.sceneActive);
        EXPECT_EQ (c->play.phase, r.phase);
        EXPECT_EQ (c->play.stage, r.stage);
        EXPECT_EQ (c->story.hasSeen (r.id), r.seen);
        if (r.mode == SP::returnTitle || r.mode == SP::returnMap)
        {
            EXPECT_NEAR (c->play.phaseClock, 3.0f, 0.02f);
        }
    }

    // A minna scene ends on the share card; closing the card finishes it.
    auto c = makeConsole (script);
    c->play.stage = 6;
    c->playScene (SceneScript::findScene (c->scenes, "minna"), SP::returnNextStage, 0, false);
    c->sceneTap (0, 0);
    untilShown (*c);
    c->sceneTap (0, 0);
    runFor (*c, 0.51f);
    EXPECT_EQ (c->scenePlayback.state, SP::shareCard);
    EXPECT_TRUE (c->screens.shareCardOpen);
    EXPECT_TRUE (c->story.hasSeen ("minna"));
    EXPECT_NEAR (c->shareCard.guard, 0.8f, 0.02f);
    EXPECT_TRUE (c->isShareCardClosable());
    c->sceneTap (160, 240);   // presses belong to the card
    runFor (*c, 1.0f);
    EXPECT_EQ (c->scenePlayback.state, SP::shareCard);
    c->screens.shareCardOpen = false;
    runFor (*c, frame);
    EXPECT_FALSE (c->scenePlayback.active);
    EXPECT_EQ (c->play.stage, 7);
}

TEST_F (ScenePlaybackTest, RouletteSceneSpinsThenShowsItsDonePages)
{
    auto c = makeConsole ("[r]\nstage=25\nroulette=1\npage=Spin!\ndone=Open now!\n");
    ASSERT_GT (c->sprites.stageDots.size(), 40u);
    c->play.stage = 25;
    c->playScene (0, SP::returnNextStage, 0, false);
    c->sceneTap (0, 0);
    untilShown (*c);
    c->sceneTap (0, 0);   // the last page leads to the roulette
    const auto& p = c->scenePlayback;
    EXPECT_EQ (p.state, SP::beforeRoulette);
    c->roulette.running = true;
    auto changes = runFor (*c, 0.52f);
    expectChanges (changes, { { 0.5f, SP::rouletteSpinning } });
    EXPECT_EQ (p.roulettePhase, 1);

    // The roulette runs and stops on dot 40; 2.4 s after the stop the done pages come.
    c->roulette.spinDone = true;
    c->roulette.target = 40;
    c->roulette.doneClock = 2.4f;
    changes = runFor (*c, 0.2f);
    expectChanges (changes, { { frame, SP::windowOpening }, { 0.14f + frame, SP::page } });
    EXPECT_EQ (p.roulettePhase, 2);
    EXPECT_EQ (p.rouletteTarget, 40);
    EXPECT_EQ (p.lines[0], "Open now!");
    EXPECT_EQ (p.pageIndex, -1);
    const int top = c->dialogueBoxY();
    EXPECT_TRUE (top == 8 || top == 210);

    // The last done page opens the target's window once; a press outside closes it.
    untilShown (*c);
    c->sceneTap (160, top + 60);
    EXPECT_TRUE (p.stageWindowOpen);
    EXPECT_EQ (c->screens.stageWindowIndex, 40);
    c->sceneTap (10, 470);
    EXPECT_FALSE (p.stageWindowOpen);
    EXPECT_EQ (c->screens.stageWindowIndex, -1);
    c->sceneTap (160, top + 60);   // the window was shown once: now the scene closes
    EXPECT_EQ (p.state, SP::closing);
    runFor (*c, 0.51f);
    EXPECT_FALSE (p.active);
}

TEST_F (ScenePlaybackTest, DonePagesShowTheMapButtonsThatTheirPressesWork)
{
    auto c = makeConsole ("[r]\nstage=25\nroulette=1\npage=Spin!\ndone=Open now!\n");
    c->play.stage = 25;
    c->openMap();
    c->playScene (0, SP::returnNextStage, 0, false);
    c->sceneTap (0, 0);
    untilShown (*c);
    c->sceneTap (0, 0);
    c->roulette.running = true;
    runFor (*c, 0.52f);
    c->roulette.spinDone = true;
    c->roulette.target = 40;
    c->roulette.doneClock = 2.4f;
    runFor (*c, 0.2f);
    c->roulette = RouletteState();   // the roulette has gone idle under the done pages
    ASSERT_EQ (c->scenePlayback.state, SP::page);
    ASSERT_EQ (c->scenePlayback.roulettePhase, 2);

    c->renderFrame();
    const auto& frame = c->currentFrame();
    for (const auto& b : stagemap::mapButtons)
    {
        int dark = 0;
        for (int y = b.y - 14; y < b.y + 14; ++y)
            for (int x = b.x - 14; x < b.x + 14; ++x)
                dark += frame.getPixelAt (x, y).getARGB() == 0xFF111111u ? 1 : 0;
        EXPECT_GT (dark, 100) << b.id;
    }

    // The back button seen there takes the player to the title.
    const auto back = stagemap::mapButtons[0];
    c->pointerDown ((float) back.x, (float) back.y);
    c->pointerUp ((float) back.x, (float) back.y);
    EXPECT_EQ (c->scenePlayback.returnMode, SP::returnTitle);
    EXPECT_EQ (c->scenePlayback.state, SP::closing);
}

TEST_F (ScenePlaybackTest, AlbumRouletteWithoutPagesClosesAtOnce)
{
    auto c = makeConsole ("[r]\nstage=25\nroulette=1\ndone=Open now!\n");
    c->playScene (0, SP::returnNothing, 0, true);
    EXPECT_EQ (c->scenePlayback.state, SP::closing);
    auto d = makeConsole ("[r]\nstage=25\nroulette=1\ndone=Open now!\n");
    d->playScene (0, SP::returnNextStage, 0, false);
    EXPECT_EQ (d->scenePlayback.state, SP::rouletteSpinning);
}

TEST_F (ScenePlaybackTest, GatheringMemberRunsInWhenFirstSpeaking)
{
    auto c = makeConsole (kinds);
    c->playScene (SceneScript::findScene (c->scenes, "gather"), SP::returnNextStage, 0, false);
    c->sceneTap (0, 0);
    untilShown (*c);
    c->sceneTap (0, 0);   // neko speaks for the first time, with paper darts
    const auto& p = c->scenePlayback;
    EXPECT_TRUE (p.cast[1].present);
    EXPECT_FLOAT_EQ (p.cast[1].arrivalClock, 0.0f);
    EXPECT_NEAR (p.typePause, 0.45f + 0.1f, 1e-5);
    EXPECT_FLOAT_EQ (p.scrollPause, p.typePause);
    EXPECT_FLOAT_EQ (p.throwTimer, 0.0f);
    EXPECT_EQ (p.throwerSlot, 1);
    EXPECT_EQ (p.lines.size(), 1);   // a gathering clears the window for every page
    runFor (*c, 0.54f);
    EXPECT_FLOAT_EQ (p.revealed, 0.0f);
    runFor (*c, 0.05f);
    EXPECT_GT (p.revealed, 0.0f);
    EXPECT_NEAR (p.throwTimer, 0.59f, 0.02f);
}

TEST_F (ScenePlaybackTest, RunInPositions)
{
    ScenePlayback p;
    p.castCount = 4;
    const int keys[] = { 1, 2, 3, 6 };   // oji, neko, pano, melody
    for (int i = 0; i < 4; ++i)
    {
        p.cast[i].character = keys[i];
        p.cast[i].present = true;
        p.cast[i].runDuration = scenepages::runInDuration (characterKeys[(size_t) keys[i]]);
    }
    // Oji walks linearly from the left (slot 0 stands at x 124): half way at half time.
    p.cast[0].arrivalClock = 0.7f;
    auto pose = scenepages::castRunInPosition (p, 0);
    EXPECT_NEAR (pose.x, -40.0f + 164.0f * 0.5f, 1e-3);
    EXPECT_EQ (pose.facing, 3);
    EXPECT_EQ (pose.frame, 1);   // steps every 0.1 s
    // Neko comes from the right (slot 1 at x 196) with a cubic ease.
    p.cast[1].arrivalClock = 0.225f;
    pose = scenepages::castRunInPosition (p, 1);
    EXPECT_NEAR (pose.x, 360.0f + (196.0f - 360.0f) * (1.0f - 0.125f), 1e-3);
    EXPECT_EQ (pose.facing, 2);
    // Arrived: in place, facing front.
    p.cast[1].arrivalClock = 99.0f;
    pose = scenepages::castRunInPosition (p, 1);
    EXPECT_FLOAT_EQ (pose.x, 196.0f);
    EXPECT_FLOAT_EQ (pose.y, 292.0f);
    EXPECT_EQ (pose.facing, 0);
    // Melody jumps from an arrived pano's back (slot 2 at x 52) in a 70 px arc.
    p.cast[2].arrivalClock = 99.0f;
    p.cast[3].arrivalClock = 0.48f;
    pose = scenepages::castRunInPosition (p, 3);
    EXPECT_NEAR (pose.x, (268.0f - 62.0f) * 0.5f + 62.0f, 1e-3);
    EXPECT_NEAR (pose.y, 292.0f - 70.0f, 1e-3);
    EXPECT_EQ (pose.facing, 3);
}

TEST_F (ScenePlaybackTest, CharacterLookups)
{
    struct Row { const char* key; int index; };
    for (const auto& r : { Row { "tabizuki", 0 }, Row { " rufo ", 7 }, Row { "hime", -1 }, Row { "", -1 }, Row { "Neko", -1 } })
        EXPECT_EQ (scenepages::characterIndexOf (r.key), r.index) << r.key;

    const auto scenes = SceneScript::parse ("[a]\nchara=neko\n[b]\nchara=pano,hime\n[c]\n[d]\nchara=oji,neko,pano\n[e]\ntype=b\ndemo=stack\nchara=neko\n");
    const int expected[] = { 2, -1, -1, 1, -1 };
    for (size_t i = 0; i < scenes.size(); ++i)
        EXPECT_EQ (scenepages::mainCharacterOf (scenes[i]), expected[i]) << scenes[i].id;
}

//==============================================================================
// Sung pages.

TEST_F (SceneSongTest, ParsedNotesMatchTheSongLines)
{
    const auto scenes = SceneScript::parse ("[s]\nchara=melody\npage=La la.\nsong=G5:1 R:2 A5:1\npage=Next.\n");
    ScenePlayback p;
    ASSERT_TRUE (scenepages::parseSong (p, scenes[0], 0));
    EXPECT_EQ (p.songStarts, (std::vector<int32_t> { 0, 3 }));
    EXPECT_EQ (p.songLengths, (std::vector<int32_t> { 1, 1 }));
    EXPECT_EQ (p.songNotes, (std::vector<int32_t> { 79, 81 }));
    EXPECT_EQ (p.songPageStarts, (std::vector<int32_t> { 0, 4 }));

    auto notes = scenepages::songNotesFrom (p, 0.0, 0.96);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_NEAR (notes[0].frequency, 783.99, 0.01);
    EXPECT_NEAR (notes[1].frequency, 880.0, 0.01);
    EXPECT_NEAR (notes[0].delay, 0.96, 1e-6);
    EXPECT_NEAR (notes[1].delay, 0.96 + 0.72, 1e-6);
    for (const auto& n : notes)
        EXPECT_NEAR (n.duration, 0.21, 1e-6);

    // From song time 0.8 s the first note is over and the second is cut by 0.08 s.
    notes = scenepages::songNotesFrom (p, 0.8, 0.0);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_NEAR (notes[0].delay, 0.0, 1e-6);
    EXPECT_NEAR (notes[0].duration, 0.21 - 0.08, 1e-6);
}

TEST_F (SceneSongTest, RevealSteps)
{
    EXPECT_EQ (scenepages::revealSteps ("ABCDEFGHIJKL", 12, 4, false), (std::vector<int32_t> { 3, 6, 9, 12 }));
    EXPECT_EQ (scenepages::revealSteps ("ABCDE", 5, 2, false), (std::vector<int32_t> { 3, 5 }));
    EXPECT_EQ (scenepages::revealSteps (juce::String::fromUTF8 ("きゃっと"), 4, 3, true), (std::vector<int32_t> { 2, 3, 4 }));
    // Marks join the syllable before them; a leading mark shows with the first syllable.
    EXPECT_EQ (scenepages::revealSteps (juce::String::fromUTF8 ("「ら、ら」"), 5, 3, true), (std::vector<int32_t> { 3, 5, 5 }));
    EXPECT_EQ (scenepages::revealSteps (juce::String::fromUTF8 ("！！"), 2, 2, true), (std::vector<int32_t> { 2, 2 }));
}

namespace scenetest
{
const char* const songScene = R"(
[sing]
stage=5
chara=melody
page=ABCD
song=C5 D5 E5 F5
page=EFGH
song=G5 A5 B5 C6
page=The end.
)";

void expectTimes (const std::vector<float>& got, const std::vector<float>& want)
{
    ASSERT_EQ (got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR (got[i], want[i], 1e-5f) << i;
}
} // namespace scenetest

TEST_F (SceneSongTest, SungPagesFollowTheSongClock)
{
    test::ManualClock clock (10000.0);
    auto c = makeConsole (songScene);
    c->playScene (0, SP::returnNextStage, 0, false);
    const auto& p = c->scenePlayback;
    EXPECT_TRUE (p.castOnStage);
    c->sceneTap (0, 0);   // the first page: the song is parsed, time 0 lies 0.98 s ahead
    EXPECT_TRUE (p.songActive);
    EXPECT_TRUE (p.songPage);
    EXPECT_EQ (p.songFirstPage, 0);
    EXPECT_EQ (p.songPageStarts, (std::vector<int32_t> { 0, 4, 8 }));
    EXPECT_NEAR (p.songStartStamp, 10980.0, 1e-6);
    expectTimes (p.noteTimes, { 0.0f, 0.24f, 0.48f, 0.72f });
    EXPECT_FALSE (c->isPageFullyShown());

    struct Row { double ms; int revealed; };
    const Row rows[] = { { 10900, 0 }, { 10990, 1 }, { 11230, 2 }, { 11700, 4 } };
    for (const auto& r : rows)
    {
        clock.set (r.ms);
        c->update (frame);
        EXPECT_EQ ((int) p.revealed, r.revealed) << r.ms;
        c->sceneTap (0, 0);   // presses do nothing while a page is sung
        EXPECT_EQ (p.pageIndex, 0);
    }
    // Past beat 4 the second sung page follows at once, without a new parse.
    clock.set (10980.0 + 0.97 * 1000.0);
    c->update (frame);
    EXPECT_EQ (p.pageIndex, 1);
    EXPECT_EQ (p.songFirstPage, 0);
    EXPECT_NEAR (p.songStartStamp, 10980.0, 1e-6);
    expectTimes (p.noteTimes, { 0.96f, 1.2f, 1.44f, 1.68f });
    c->update (frame);   // its reveal starts from its own first note
    EXPECT_EQ ((int) p.revealed, 1);
    // The song ends with the second page, which then waits for a press.
    clock.set (10980.0 + 1.93 * 1000.0);
    c->update (frame);
    EXPECT_FALSE (p.songActive);
    EXPECT_TRUE (c->isPageFullyShown());
    c->sceneTap (0, 0);
    EXPECT_EQ (p.pageIndex, 2);
    EXPECT_FALSE (p.songPage);
}

TEST_F (SceneSongTest, PauseAndResumeContinueFromTheStoredSongTime)
{
    test::ManualClock clock (10000.0);
    auto c = makeConsole (songScene);
    c->playScene (0, SP::returnNextStage, 0, false);
    c->sceneTap (0, 0);
    clock.set (11300.0);   // song time 0.32 s
    c->update (frame);
    EXPECT_TRUE (c->storyMusicFacts().sceneSongPlaying);
    EXPECT_NEAR (c->storyMusicFacts().sceneClock, 0.32, 1e-4);

    c->pauseGame();
    clock.advance (5000.0);
    c->resumeGame();
    EXPECT_NEAR (c->sceneClock(), 0.32f, 1e-3);
    c->update (frame);
    EXPECT_EQ ((int) c->scenePlayback.revealed, 2);
    // The notes queued on resume: the two that started before 0.32 s are left out or cut.
    const auto notes = scenepages::songNotesFrom (c->scenePlayback, 0.32, 0.0);
    ASSERT_EQ (notes.size(), 7u);
    EXPECT_NEAR (notes[0].duration, 0.21 - 0.08, 1e-6);
    EXPECT_NEAR (notes[1].delay, 0.48 - 0.32, 1e-6);
}

//==============================================================================
// The scene screen.

namespace scenetest
{
uint32_t pixelAt (PuLeNOverlay& c, int x, int y)
{
    c.renderFrame();
    return c.currentFrame().getPixelAt (x, y).getARGB();
}

constexpr uint32_t backdrop = 0xFF3CBCFC;
} // namespace scenetest

TEST_F (ScenePlaybackTest, WindowOpensInTwoFramesAndClosesInOne)
{
    auto* c = makeConsole ("[hint_a]\nstage=5\npage=Hello there.\n");
    c->playScene (0, SP::returnNothing, 0, true);
    runFor (*c, 0.3f + frame);
    ASSERT_EQ (c->scenePlayback.state, SP::windowOpening);
    const uint32_t blue = 0xFF0000BC;
    const int boxY = c->dialogueBoxY();
    ASSERT_EQ (boxY, 128);

    // (time in the opening, pixel, colour): 280 x 114 at y + 28, then 264 x 106 at y + 14, then 248 x 260.
    struct Row { float clock; int x, y; bool window; };
    const Row rows[] = {
        { 0.01f, 24, boxY + 80, true },    // inside the first frame only
        { 0.01f, 160, boxY + 20, false },  // above it
        { 0.05f, 32, boxY + 80, true },
        { 0.05f, 24, boxY + 80, false },   // the second frame is narrower
        { 0.05f, 160, boxY + 20, true },
        { 0.10f, 160, boxY + 240, true },  // the full window
        { 0.10f, 32, boxY + 80, false },
    };
    for (const auto& r : rows)
    {
        c->scenePlayback.stateClock = r.clock;
        EXPECT_EQ (pixelAt (*c, r.x, r.y) == blue, r.window) << r.clock << " at " << r.x << "," << r.y;
    }

    // The closing window shows one frame of 100 px, then nothing.
    c->sceneTap (0, 0);
    untilShown (*c);
    c->closeScene();
    EXPECT_EQ (pixelAt (*c, 160, boxY + 90), blue);
    EXPECT_EQ (pixelAt (*c, 160, boxY + 120), backdrop);
    c->scenePlayback.stateClock = 0.04f;
    EXPECT_EQ (pixelAt (*c, 160, boxY + 90), backdrop);
}

TEST_F (ScenePlaybackTest, LinesStartAtTheirIndentAndWaitForTheTypePause)
{
    auto* c = makeConsole (juce::String::fromUTF8 ("[s]\nstage=5\npage=\xe3\x80\x8cWWWW|WWWW\npage=MMMM\n"));
    c->playScene (0, SP::returnNothing, 0, true);
    c->sceneTap (0, 0);
    untilShown (*c);
    const int boxY = c->dialogueBoxY();
    const auto rowHasText = [&] (int row, int fromX, int toX)
    {
        c->renderFrame();
        const auto& img = c->currentFrame();
        for (int y = boxY + 52 + 40 * row; y < boxY + 78 + 40 * row; ++y)
            for (int x = fromX; x < toX; ++x)
                if (img.getPixelAt (x, y).getARGB() == 0xFFF7F7F7)
                    return true;
        return false;
    };
    EXPECT_TRUE (rowHasText (0, 40, 60));
    EXPECT_FALSE (rowHasText (1, 40, 60));   // indented by one cell
    EXPECT_TRUE (rowHasText (1, 60, 80));

    // The next page: while its type pause runs only the old lines are drawn.
    c->sceneTap (0, 0);
    EXPECT_FALSE (rowHasText (2, 40, 120));
    runFor (*c, 0.15f);
    EXPECT_TRUE (rowHasText (2, 40, 120) || rowHasText (1, 40, 120));
}

TEST_F (ScenePlaybackTest, PlateAndButtonLabels)
{
    auto* c = makeConsole ("[a]\nstage=5\nchara=rufo,melody\npage.melody=Hi.\n[b]\nstage=5\npage=Hi.\nask=Go?\nchoice=Sure|Nope\n[c]\nstage=5\npage=Hi.\nask=Go?\nquit=map\n");
    c->playScene (0, SP::returnNothing, 0, true);
    EXPECT_EQ (c->speakerPlateText (0), characterDisplayName (6));
    c->playScene (1, SP::returnNothing, 0, true);
    EXPECT_EQ (c->speakerPlateText (0), "Princess Dedad");
    EXPECT_EQ (c->speakerPlateText (1), "Princess");
    EXPECT_EQ (c->choiceLabel (0), "Sure");
    EXPECT_EQ (c->choiceLabel (1), "Nope");
    c->playScene (2, SP::returnNothing, 0, true);
    EXPECT_EQ (c->choiceLabel (0), "To Map");
    c->scenes[2].quit = sceneQuitYes;
    EXPECT_EQ (c->choiceLabel (0), "Yes");
    EXPECT_EQ (c->choiceLabel (1), "No");
}

TEST_F (ScenePlaybackTest, AShorterSceneListOrALessonStopsThePlayingScene)
{
    auto c = makeConsole (kinds);
    const int last = SceneScript::findScene (c->scenes, "gather");
    ASSERT_GE (last, 1);
    c->playScene (last, SP::returnNothing, 0, true);
    ASSERT_TRUE (c->scenePlayback.active);

    // Reloading the same list keeps the scene; a shorter one no longer holds its index.
    c->sceneScriptText = kinds;
    c->loadScenes();
    EXPECT_TRUE (c->scenePlayback.active);
    c->sceneScriptText = "[a]\nstage=5\npage=Only one.\n";
    c->loadScenes();
    EXPECT_FALSE (c->scenePlayback.active);
    EXPECT_EQ (c->scenePlayback.sceneIndex, -1);
    EXPECT_FALSE (c->screens.sceneActive);
    c->update (frame);   // and a tick after it reads nothing stale

    c->playScene (0, SP::returnNothing, 0, true);
    ASSERT_TRUE (c->scenePlayback.active);
    c->startLesson (0);
    EXPECT_FALSE (c->scenePlayback.active);
    c->exitLesson();
}
