/*
 * Tests the routing helpers in vorna::routing, each a pure decision from a plain facts struct
 * (press, drag, release, touch, key, tap and others) to an action enum or a small route struct,
 * plus geometry and guard helpers. Most tests are tables: every row starts from one baseline facts
 * value, a lambda edits only the flags that matter, and a loop compares the routed result. Because
 * rows often set a lower-ranked flag alongside a higher one, the tables also pin down which facts
 * take precedence.
 */
#include "game/engine/InputRouting.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace vorna::routing;

namespace
{
// A plain-window console on the play screen, nothing open, the press on the screen.
PressFacts plainOnScreen()
{
    // Baseline for press rows: only inScreen is set, and every other fact keeps its default.
    PressFacts f;
    f.inScreen = true;
    return f;
}
} // namespace

TEST (InputRoutingTest, MousePressTable)
{
    struct Row
    {
        const char* name;
        PressFacts f;
        Press expected;
        bool closeFirst;
    };
    std::vector<Row> rows;
    // Each row is built from the baseline through its own edit lambda, so it states just the facts
    // it differs in; closeFirst is the expected closePopupFirst flag.
    auto add = [&rows] (const char* name, Press p, bool closeFirst, auto edit)
    {
        auto f = plainOnScreen();
        edit (f);
        rows.push_back ({ name, f, p, closeFirst });
    };

    add ("plain game press", Press::game, false, [] (PressFacts&) {});
    add ("speaker opens the popup", Press::toggleVolumePopup, false, [] (PressFacts& f) { f.onSpeaker = true; f.inScreen = false; });
    add ("speaker closes an open popup", Press::closePopup, false, [] (PressFacts& f) { f.onSpeaker = true; f.popupOpen = true; });
    add ("inside the popup", Press::volumePopup, false, [] (PressFacts& f) { f.popupOpen = f.inPopup = true; });
    add ("outside popup and buttons only closes", Press::closePopup, false, [] (PressFacts& f) { f.popupOpen = true; });
    // The only row expecting closePopupFirst: with the popup open, one press on the pause button
    // both closes the popup and toggles pause.
    add ("pause button with popup open closes then pauses", Press::pauseToggle, true,
         [] (PressFacts& f) { f.popupOpen = true; f.onPauseButton = true; f.inScreen = false; });
    add ("guest skips the popup and drops", Press::dropped, false, [] (PressFacts& f) { f.guestMode = true; f.onSpeaker = true; });
    add ("guest cross closes", Press::guestClose, false, [] (PressFacts& f) { f.guestMode = true; f.onRestartRow = true; f.inScreen = false; });
    add ("guest right button does not open the menu", Press::dropped, false, [] (PressFacts& f) { f.guestMode = true; f.rightButton = true; });
    add ("game select cross", Press::gameSelectClose, false, [] (PressFacts& f) { f.gameSelectOpen = true; f.onRestartRow = true; f.inScreen = false; });
    add ("game select item", Press::gameSelectItem, false, [] (PressFacts& f) { f.gameSelectOpen = true; });
    add ("game select outside", Press::dropped, false, [] (PressFacts& f) { f.gameSelectOpen = true; f.inScreen = false; });
    add ("right button opens the menu", Press::openMenu, false, [] (PressFacts& f) { f.rightButton = true; });
    add ("gear opens the menu", Press::openMenu, false, [] (PressFacts& f) { f.onMenuButton = true; f.inScreen = false; });
    add ("menu open: screen press goes to the menu", Press::menu, false, [] (PressFacts& f) { f.menuOpen = true; });
    add ("menu open: restart row", Press::menuRestartRow, false, [] (PressFacts& f) { f.menuOpen = true; f.onRestartRow = true; f.inScreen = false; });
    add ("menu open: elsewhere closes with resume", Press::menuCloseResume, false, [] (PressFacts& f) { f.menuOpen = true; f.inScreen = false; });
    add ("clock strip", Press::clockToggle, false, [] (PressFacts& f) { f.clockVisible = f.inClockStrip = true; f.inScreen = false; });
    add ("clock strip hidden", Press::game, false, [] (PressFacts& f) { f.inClockStrip = true; });
    add ("restart", Press::restart, false, [] (PressFacts& f) { f.onRestartRow = true; f.inScreen = false; });
    // The pause button is set only to show that the yes/no prompt takes a press a button would
    // otherwise claim; the next row shows the restart row outranks the prompt.
    add ("yes/no owns presses", Press::yesNo, false, [] (PressFacts& f) { f.yesNoActive = true; f.onPauseButton = true; });
    add ("restart beats yes/no", Press::restart, false, [] (PressFacts& f) { f.yesNoActive = true; f.onRestartRow = true; });
    add ("phone", Press::phone, false, [] (PressFacts& f) { f.onPhoneButton = true; f.inScreen = false; });
    add ("paused press goes to the pause screen", Press::pause, false, [] (PressFacts& f) { f.paused = true; });
    add ("paused pause button resumes", Press::pauseToggle, false, [] (PressFacts& f) { f.paused = true; f.onPauseButton = true; });
    add ("bare window: right button is a game press", Press::game, false, [] (PressFacts& f) { f.bareWindow = true; f.rightButton = true; });
    add ("skin close button", Press::closeWindow, false, [] (PressFacts& f) { f.skinShell = true; f.inCloseCircle = true; });
    add ("skin button", Press::skinButton, false, [] (PressFacts& f) { f.skinShell = true; f.skinButton = 2; f.inScreen = false; });
    // Hovering the bare entry of an open menu sends the press to the menu even over a skin button.
    add ("skin button under the bare entry", Press::menu, false,
         [] (PressFacts& f) { f.skinShell = true; f.skinButton = 2; f.menuOpen = true; f.menuBareHovered = true; });
    add ("skin menu press", Press::menu, false, [] (PressFacts& f) { f.skinShell = true; f.menuOpen = true; });
    // In the skin shell a press outside the screen drags the window only while the skin picture is
    // shown; the next row drops it otherwise.
    add ("skin drag outside the screen", Press::windowDrag, false, [] (PressFacts& f) { f.skinShell = true; f.skinPictureShown = true; f.inScreen = false; });
    add ("skin outside without picture dropped", Press::dropped, false, [] (PressFacts& f) { f.skinShell = true; f.inScreen = false; });
    add ("skin game press", Press::game, false, [] (PressFacts& f) { f.skinShell = true; f.skinPictureShown = true; });
    add ("skin guest press dropped", Press::dropped, false, [] (PressFacts& f) { f.skinShell = true; f.guestMode = true; });
    add ("skin paused press", Press::pause, false, [] (PressFacts& f) { f.skinShell = true; f.paused = true; });

    for (const auto& r : rows)
    {
        const auto route = routeMousePress (r.f);
        EXPECT_EQ (route.action, r.expected) << r.name;
        EXPECT_EQ (route.closePopupFirst, r.closeFirst) << r.name;
    }
}

// gestureOwnership (valid, same, otherDown, holding): with no valid active source, or the same
// source, the new press takes over. A different source is ignored only while the other is down and
// holding a piece; otherwise the other gesture ends first.
TEST (InputRoutingTest, GestureOwnershipTable)
{
    struct Row { bool valid, same, otherDown, holding; Ownership expected; };
    const Row rows[] = {
        { false, false, false, false, Ownership::take },
        { true, true, true, true, Ownership::take },
        { true, false, true, true, Ownership::ignore },          // second finger while the first holds a piece
        { true, false, true, false, Ownership::endOtherFirst },  // the first finger holds nothing: its gesture ends
        { true, false, false, true, Ownership::endOtherFirst },  // the other source let go without a release
    };
    for (const auto& r : rows)
        EXPECT_EQ (gestureOwnership (r.valid, r.same, r.otherDown, r.holding), r.expected);
}

TEST (InputRoutingTest, DragAndReleaseTables)
{
    // Drag precedence from this sequence: window over volume over paused, and paused over the
    // plain game drag. A drag from a source other than the active one routes nowhere.
    DragFacts d;
    EXPECT_EQ (routeMouseDrag (d), Drag::none);
    d.activeSourceValid = d.sameSource = true;
    EXPECT_EQ (routeMouseDrag (d), Drag::game);
    d.paused = true;
    EXPECT_EQ (routeMouseDrag (d), Drag::none);
    d.volumeDragging = true;
    EXPECT_EQ (routeMouseDrag (d), Drag::volume);
    d.windowDragging = true;
    EXPECT_EQ (routeMouseDrag (d), Drag::window);
    DragFacts other;
    other.activeSourceValid = true;   // a different source's drag
    EXPECT_EQ (routeMouseDrag (other), Drag::none);

    struct Row { ReleaseFacts f; Release expected; bool skin; };
    auto facts = [] (auto edit)
    {
        ReleaseFacts f;
        edit (f);
        return f;
    };
    // A window drag ends first and alone asks to release the skin button; a volume drag ends even
    // with the pause button pressed. For the active source, guest mode gives guestNotify, an open
    // game select gives none, a pressed pause button gives pauseUp, and otherwise the gesture
    // ends, as gestureEndOnly when paused. A release from another source does nothing.
    const Row rows[] = {
        { facts ([] (ReleaseFacts&) {}), Release::none, false },
        { facts ([] (ReleaseFacts& f) { f.skinButtonDown = true; f.windowDragging = true; }), Release::windowDragEnd, true },
        { facts ([] (ReleaseFacts& f) { f.volumeDragging = true; f.pauseButtonPressed = true; }), Release::volumeDragEnd, false },
        { facts ([] (ReleaseFacts& f) { f.guestMode = true; f.activeSourceValid = f.sameSource = true; }), Release::guestNotify, false },
        { facts ([] (ReleaseFacts& f) { f.gameSelectOpen = true; f.activeSourceValid = f.sameSource = true; }), Release::none, false },
        { facts ([] (ReleaseFacts& f) { f.pauseButtonPressed = true; f.activeSourceValid = f.sameSource = true; }), Release::pauseUp, false },
        { facts ([] (ReleaseFacts& f) { f.activeSourceValid = f.sameSource = true; }), Release::gestureEnd, false },
        { facts ([] (ReleaseFacts& f) { f.activeSourceValid = f.sameSource = f.paused = true; }), Release::gestureEndOnly, false },
        { facts ([] (ReleaseFacts& f) { f.activeSourceValid = true; }), Release::none, false },
    };
    for (const auto& r : rows)
    {
        const auto route = routeMouseRelease (r.f);
        EXPECT_EQ (route.action, r.expected);
        EXPECT_EQ (route.releaseSkinButton, r.skin);
    }
}

TEST (InputRoutingTest, TouchTable)
{
    struct Row { bool paused, yesNo, qr; int kind; Touch expected; };
    // Kinds 0, 1 and 2 are down, move and up; any other kind is dropped. Paused wins over yes/no
    // and QR, which its down row also sets, and drops moves while turning ups into pauseUp. Yes/no
    // takes downs and drops moves and ups. An open QR view turns only a down into closeQr and lets
    // moves and ups through.
    const Row rows[] = {
        { false, false, false, 0, Touch::down },  { false, false, false, 1, Touch::move },   { false, false, false, 2, Touch::up },
        { true, true, true, 0, Touch::pauseDown }, { true, false, false, 1, Touch::dropped }, { true, false, false, 2, Touch::pauseUp },
        { false, true, true, 0, Touch::yesNo },   { false, true, false, 1, Touch::dropped }, { false, true, false, 2, Touch::dropped },
        { false, false, true, 0, Touch::closeQr }, { false, false, true, 1, Touch::move },    { false, false, true, 2, Touch::up },
        { false, false, false, 3, Touch::dropped }, { false, false, false, -1, Touch::dropped },
    };
    for (const auto& r : rows)
        EXPECT_EQ (routeTouch ({ r.paused, r.yesNo, r.qr }, r.kind), r.expected) << r.paused << r.yesNo << r.qr << r.kind;
}

TEST (InputRoutingTest, UsablePositions)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row { float x, y; bool usable; };
    // Positions far off the screen, such as -40,600, still count; NaN, infinities and 3.0e9 of
    // either sign, more than a 32-bit int holds, do not.
    const Row rows[] = {
        { 160.0f, 240.0f, true }, { -40.0f, 600.0f, true }, { nan, 10.0f, false }, { 10.0f, nan, false },
        { inf, 0.0f, false },     { 0.0f, -inf, false },    { 3.0e9f, 0.0f, false }, { 0.0f, -3.0e9f, false },
    };
    for (const auto& r : rows)
        EXPECT_EQ (isUsablePosition (r.x, r.y), r.usable) << r.x << "," << r.y;
}

TEST (InputRoutingTest, GamePressTable)
{
    struct Row { const char* name; GamePressFacts f; GamePress expected; };
    // Baseline is phase 4 at phase clock 5, so rows without a running scene fall through to the
    // phase rules.
    auto facts = [] (auto edit)
    {
        GamePressFacts f;
        f.phase = 4;
        f.phaseClock = 5.0f;
        edit (f);
        return f;
    };
    // Each row also sets the next lower flag, fixing the order QR, scene, ending, finale, board
    // scene, fade, then phase. In phase 0 without the title guard, a press before clock 2.4 skips
    // the entrance and one at 2.4 is ignored; with the guard passed it reaches the title screens.
    // Phases 1 and 7 both give playField.
    const Row rows[] = {
        { "qr first", facts ([] (GamePressFacts& f) { f.qrOpen = f.sceneRunning = true; }), GamePress::closeQr },
        { "scene", facts ([] (GamePressFacts& f) { f.sceneRunning = f.endingRunning = true; }), GamePress::sceneTap },
        { "ending", facts ([] (GamePressFacts& f) { f.endingRunning = f.finaleRunning = true; }), GamePress::ending },
        { "finale", facts ([] (GamePressFacts& f) { f.finaleRunning = f.boardSceneRunning = true; }), GamePress::finaleTap },
        { "board scene", facts ([] (GamePressFacts& f) { f.boardSceneRunning = f.fadeRunning = true; }), GamePress::boardScene },
        { "fade", facts ([] (GamePressFacts& f) { f.fadeRunning = true; }), GamePress::ignored },
        { "title entrance", facts ([] (GamePressFacts& f) { f.phase = 0; f.phaseClock = 2.39f; f.titleGuardPassed = false; }), GamePress::skipTitleEntrance },
        { "title blocked", facts ([] (GamePressFacts& f) { f.phase = 0; f.phaseClock = 2.4f; f.titleGuardPassed = false; }), GamePress::ignored },
        { "title screens", facts ([] (GamePressFacts& f) { f.phase = 0; f.phaseClock = 2.4f; }), GamePress::titleScreens },
        { "phase 1", facts ([] (GamePressFacts& f) { f.phase = 1; }), GamePress::playField },
        { "phase 7", facts ([] (GamePressFacts& f) { f.phase = 7; }), GamePress::playField },
    };
    for (const auto& r : rows)
        EXPECT_EQ (routeGamePress (r.f), r.expected) << r.name;
}

TEST (InputRoutingTest, GuardsHoldTheirTimes)
{
    EXPECT_EQ (titleGuardMs, 400.0);
    EXPECT_EQ (subScreenGuardMs, 250.0);
    EXPECT_EQ (pauseGuardMs, 250.0);
    EXPECT_EQ (resumeGuardMs, 250.0);
    EXPECT_EQ (menuPlacedGuardMs, 120.0);
    // guardPassed compares against a deadline and counts equality as passed: 1399.9 fails and 1400
    // passes.
    EXPECT_FALSE (guardPassed (1399.9, 1400.0));
    EXPECT_TRUE (guardPassed (1400.0, 1400.0));
    // pauseGuardPassed takes a start time and adds pauseGuardMs: 1000 + 250 = 1250 passes, 1249
    // does not.
    EXPECT_FALSE (pauseGuardPassed (1249.0, 1000.0));
    EXPECT_TRUE (pauseGuardPassed (1250.0, 1000.0));
}

TEST (InputRoutingTest, PauseButtonsAndPressIds)
{
    // Stage play gets three pause buttons; otherwise there is one, which answers as resume in the
    // rows below.
    const auto stage = pauseButtonsFor (true);
    const auto other = pauseButtonsFor (false);
    ASSERT_EQ (stage.size(), 3u);
    ASSERT_EQ (other.size(), 1u);

    struct Row { bool stageButtons, vibration, skin; float x, y; int expected; };
    // The leave box spans x 48..111 and y 298..361 after truncating the press, and x 112..127 is a
    // gap before retry starts at 128. At 160,100 the skin flag yields -1 where the others give
    // pauseOutside, and the vibration row at y 400 answers only with the vibration flag set.
    const Row rows[] = {
        { true, false, false, 80.0f, 330.0f, pauseLeave },
        { true, false, false, 48.0f, 298.0f, pauseLeave },      // the box's top-left corner is inside
        { true, false, false, 111.9f, 361.9f, pauseLeave },     // truncated to 111, 361
        { true, false, false, 112.0f, 330.0f, pauseOutside },   // the gap between leave and retry
        { true, false, false, 128.0f, 330.0f, pauseRetry },     // the retry box's left edge
        { true, false, false, 240.0f, 330.0f, pauseResume },
        { false, false, false, 80.0f, 330.0f, pauseOutside },
        { false, false, false, 160.0f, 330.0f, pauseResume },
        { true, false, false, 160.0f, 100.0f, pauseOutside },
        { true, false, true, 160.0f, 100.0f, -1 },              // the skin window opens the menu instead
        { true, true, false, 160.0f, 400.0f, pauseVibration },
        { true, false, false, 160.0f, 400.0f, pauseOutside },   // no vibration row without the hook
    };
    for (const auto& r : rows)
        EXPECT_EQ (pausePressId (r.stageButtons ? stage : other, r.vibration, r.skin, r.x, r.y), r.expected) << r.x << "," << r.y;
}

TEST (InputRoutingTest, LeavingKeepsTheHiScoreAtTheStageStart)
{
    struct Row { int hi, start; bool replay; int expected; };
    // The result is the higher of the record and the stage-start score, except on a replay, which
    // returns the record unchanged.
    const Row rows[] = {
        { 1000, 3000, false, 3000 },   // the score the stage began with counts
        { 5000, 3000, false, 5000 },   // a higher record stays
        { 1000, 3000, true, 1000 },    // a replay changes nothing
    };
    for (const auto& r : rows)
        EXPECT_EQ (hiScoreAfterLeaving (r.hi, r.start, r.replay), r.expected);
}

TEST (InputRoutingTest, MusicAfterResumeTable)
{
    struct Row { const char* name; ResumeMusicFacts f; bool runs; };
    auto facts = [] (auto edit)
    {
        ResumeMusicFacts f;
        edit (f);
        return f;
    };
    // Phases 3 and 4 resume the music unless a pull, a cut-in or banner, or the ending runs. A
    // board scene needs an active song. The finale resumes from clock 5.3 but not at 5.2, and not
    // once the clock passes finaleSecondMark (20.7 against 15). Phase 1 needs a song and phase 2
    // stays silent. A phase 5 clear resumes only in time attack, and story-scene music resumes.
    const Row rows[] = {
        { "play", facts ([] (ResumeMusicFacts& f) { f.phase = 4; }), true },
        { "pieces appear", facts ([] (ResumeMusicFacts& f) { f.phase = 3; }), true },
        { "pull", facts ([] (ResumeMusicFacts& f) { f.phase = 4; f.pullRunning = true; }), false },
        { "cut-in", facts ([] (ResumeMusicFacts& f) { f.phase = 4; f.cutInOrBanner = true; }), false },
        { "ending", facts ([] (ResumeMusicFacts& f) { f.phase = 4; f.endingRunning = true; }), false },
        { "board scene with song", facts ([] (ResumeMusicFacts& f) { f.boardSceneRunning = f.songActive = true; }), true },
        { "board scene without song", facts ([] (ResumeMusicFacts& f) { f.phase = 3; f.boardSceneRunning = true; }), false },
        { "finale early", facts ([] (ResumeMusicFacts& f) { f.finaleRunning = true; f.finaleClock = 5.2; }), false },
        { "finale", facts ([] (ResumeMusicFacts& f) { f.finaleRunning = true; f.finaleClock = 5.3; }), true },
        { "finale past its mark", facts ([] (ResumeMusicFacts& f) { f.finaleRunning = true; f.finaleClock = 20.7; f.finaleSecondMark = 15.0; }), false },
        { "intro with song", facts ([] (ResumeMusicFacts& f) { f.phase = 1; f.songActive = true; }), true },
        { "intro silent", facts ([] (ResumeMusicFacts& f) { f.phase = 2; }), false },
        { "time attack clear", facts ([] (ResumeMusicFacts& f) { f.phase = 5; f.timeAttack = f.songActive = true; }), true },
        { "clear", facts ([] (ResumeMusicFacts& f) { f.phase = 5; f.songActive = true; }), false },
        { "title scene music", facts ([] (ResumeMusicFacts& f) { f.storySceneMusic = true; }), true },
    };
    for (const auto& r : rows)
        EXPECT_EQ (musicRunsAfterResume (r.f), r.runs) << r.name;
}

TEST (InputRoutingTest, GestureGeometry)
{
    struct ReachRow { int members; float reach; };
    // groupReach steps with the member count: 2 gives 32, 3..4 give 48, 5..8 give 64, 9..16 give
    // 80, 17 gives 97, and 70 and 200 both give 150.
    const ReachRow reach[] = { { 2, 32.0f }, { 3, 48.0f }, { 4, 48.0f }, { 5, 64.0f }, { 8, 64.0f }, { 9, 80.0f },
                               { 16, 80.0f }, { 17, 97.0f }, { 70, 150.0f }, { 200, 150.0f } };
    for (const auto& r : reach)
        EXPECT_EQ (groupReach (r.members), r.reach) << r.members;

    // A small king grows to 48 x 48; a large one by 4 px on each side.
    const auto small = kingGrabArea ({ 100.0f, 200.0f, 32.0f, 20.0f });
    // The 32 x 20 king grows to 48 x 48 about its centre: x = 100 + 16 - 24 = 92, y = 200 + 10 -
    // 24 = 186.
    EXPECT_FLOAT_EQ (small.x, 92.0f);
    EXPECT_FLOAT_EQ (small.w, 48.0f);
    EXPECT_FLOAT_EQ (small.y, 186.0f);
    EXPECT_FLOAT_EQ (small.h, 48.0f);
    const auto large = kingGrabArea ({ 100.0f, 200.0f, 64.0f, 64.0f });
    // The 64 x 64 king instead grows 4 on each side: x 96, width 72.
    EXPECT_FLOAT_EQ (large.x, 96.0f);
    EXPECT_FLOAT_EQ (large.w, 72.0f);

    // The pause strip holds x from 124 and y from 0 through 43 inclusive; the board area starts at
    // x 8 and ends at y 440.
    EXPECT_TRUE (inPauseStrip (124.0f, 0.0f));
    EXPECT_TRUE (inPauseStrip (219.0f, 43.0f));
    EXPECT_FALSE (inPauseStrip (123.9f, 10.0f));
    EXPECT_FALSE (inPauseStrip (160.0f, 43.1f));
    EXPECT_TRUE (inBoardArea (8.0f, 120.0f));
    EXPECT_FALSE (inBoardArea (7.9f, 200.0f));
    EXPECT_FALSE (inBoardArea (100.0f, 440.1f));

    // A miss adds 0.5 to the time used but not past the limit, so 19.8 caps at 20; an oni tap
    // takes 100 off the score, floored at 0.
    EXPECT_FLOAT_EQ (timeUsedAfterMiss (10.0f, 20.0f), 10.5f);
    EXPECT_FLOAT_EQ (timeUsedAfterMiss (19.8f, 20.0f), 20.0f);
    EXPECT_EQ (scoreAfterOniTap (250), 150);
    EXPECT_EQ (scoreAfterOniTap (60), 0);
}

TEST (InputRoutingTest, TapTable)
{
    struct Row { const char* name; TapFacts f; Tap expected; };
    auto facts = [] (auto edit)
    {
        TapFacts f;
        edit (f);
        return f;
    };
    // A pressed group outranks the piece, and pressedPiece -2 is the king area. Outside fever a
    // piece delivers only when active, asked and visible, while hidden, unasked and empty presses
    // miss. Fever drops the visibility need and turns those misses into ripples. With tapNoMiss,
    // an empty press ripples when tapRipple is set and does nothing otherwise.
    const Row rows[] = {
        { "group jumps", facts ([] (TapFacts& f) { f.pressedGroup = 0; f.pressedPiece = 3; }), Tap::groupJump },
        { "king area", facts ([] (TapFacts& f) { f.pressedPiece = -2; }), Tap::kingTap },
        { "asked piece delivers", facts ([] (TapFacts& f) { f.pressedPiece = 1; f.pieceActive = f.pieceVisible = f.pieceAsked = true; }), Tap::deliver },
        { "hidden piece is a miss", facts ([] (TapFacts& f) { f.pressedPiece = 1; f.pieceActive = f.pieceAsked = true; }), Tap::miss },
        { "fever delivers a hidden asked piece", facts ([] (TapFacts& f) { f.fever = true; f.pressedPiece = 1; f.pieceActive = f.pieceAsked = true; }), Tap::deliver },
        { "fever wrong piece ripples", facts ([] (TapFacts& f) { f.fever = true; f.pressedPiece = 1; f.pieceActive = true; }), Tap::ripple },
        { "fever empty ripples", facts ([] (TapFacts& f) { f.fever = true; }), Tap::ripple },
        { "wrong piece is a miss", facts ([] (TapFacts& f) { f.pressedPiece = 1; f.pieceActive = f.pieceVisible = true; }), Tap::miss },
        { "empty board is a miss", facts ([] (TapFacts&) {}), Tap::miss },
        { "banner empty ripples", facts ([] (TapFacts& f) { f.tapNoMiss = f.tapRipple = true; }), Tap::ripple },
        { "first press of play does nothing", facts ([] (TapFacts& f) { f.tapNoMiss = true; }), Tap::nothing },
    };
    for (const auto& r : rows)
        EXPECT_EQ (resolveTap (r.f), r.expected) << r.name;
}

TEST (InputRoutingTest, KeyTable)
{
    struct Row { const char* name; KeyFacts f; Key expected; };
    auto facts = [] (auto edit)
    {
        KeyFacts f;
        // The baseline has a close hook, so rows test what Esc closes before reaching it.
        f.hasCloseHook = true;
        edit (f);
        return f;
    };
    // Esc in the bare window closes the share card, then the stage window, then goes to the close
    // hook, even with a menu open; without a hook it is only consumed. In the plain window Esc
    // toggles the menu. F cycles the filter only in the shell layout, not for guests. Esc with
    // Ctrl or Shift is consumed. Name entry accepts ASCII letters even with Ctrl, refuses others
    // and consumes unlisted keys, while ranking keys let other keys fall through to normal
    // routing.
    const Row rows[] = {
        { "bare: Esc with nothing open closes", facts ([] (KeyFacts& f) { f.bareWindow = true; f.esc = true; }), Key::closeHook },
        { "bare: Esc without hook", facts ([] (KeyFacts& f) { f.bareWindow = true; f.esc = true; f.hasCloseHook = false; }), Key::consumed },
        { "bare: Esc closes the share card first", facts ([] (KeyFacts& f) { f.bareWindow = f.esc = f.shareCardClosable = f.stageWindowOpen = true; }), Key::closeShareCard },
        { "bare: Esc closes the stage window", facts ([] (KeyFacts& f) { f.bareWindow = f.esc = f.stageWindowOpen = true; }), Key::closeStageWindow },
        { "bare: Esc closes an open menu", facts ([] (KeyFacts& f) { f.bareWindow = f.esc = f.menuOpen = true; }), Key::closeHook },
        { "bare: F does nothing", facts ([] (KeyFacts& f) { f.bareWindow = true; f.character = U'f'; }), Key::consumed },
        { "plain: Esc opens the menu", facts ([] (KeyFacts& f) { f.esc = true; }), Key::openMenu },
        { "plain: Esc closes the menu", facts ([] (KeyFacts& f) { f.esc = f.menuOpen = true; }), Key::closeMenuResume },
        { "plain: Esc with the share card", facts ([] (KeyFacts& f) { f.esc = f.shareCardClosable = true; }), Key::closeShareCard },
        { "plain: F is not the filter", facts ([] (KeyFacts& f) { f.character = U'F'; }), Key::consumed },
        { "shell: F cycles", facts ([] (KeyFacts& f) { f.shellLayout = f.bareWindow = true; f.character = U'F'; f.shift = true; }), Key::cycleFilter },
        { "shell: Esc opens the menu", facts ([] (KeyFacts& f) { f.shellLayout = f.bareWindow = f.esc = true; }), Key::openMenu },
        { "Ctrl+Esc does nothing", facts ([] (KeyFacts& f) { f.bareWindow = f.esc = f.ctrl = true; }), Key::consumed },
        { "Shift+Esc does nothing", facts ([] (KeyFacts& f) { f.esc = f.shift = true; }), Key::consumed },
        { "guest: Esc closes", facts ([] (KeyFacts& f) { f.guestOrSelect = f.esc = true; }), Key::closeHook },
        { "guest: Esc closes the menu first", facts ([] (KeyFacts& f) { f.guestOrSelect = f.esc = f.menuOpen = true; }), Key::closeMenuResume },
        { "guest: F nothing", facts ([] (KeyFacts& f) { f.guestOrSelect = f.shellLayout = true; f.character = U'f'; }), Key::consumed },
        { "name: letter", facts ([] (KeyFacts& f) { f.rankingKeys = f.nameEntryOpen = true; f.character = U'q'; f.ctrl = true; }), Key::nameLetter },
        { "name: non-ASCII letter refused", facts ([] (KeyFacts& f) { f.rankingKeys = f.nameEntryOpen = true; f.character = U'\u00e9'; }), Key::consumed },
        { "name: backspace", facts ([] (KeyFacts& f) { f.rankingKeys = f.nameEntryOpen = f.backspace = true; }), Key::nameDelete },
        { "name: delete", facts ([] (KeyFacts& f) { f.rankingKeys = f.nameEntryOpen = f.del = true; }), Key::nameDelete },
        { "name: return", facts ([] (KeyFacts& f) { f.rankingKeys = f.nameEntryOpen = f.ret = true; }), Key::nameCommit },
        { "name: Esc", facts ([] (KeyFacts& f) { f.rankingKeys = f.nameEntryOpen = f.esc = true; }), Key::nameCancel },
        { "name: other key ends there", facts ([] (KeyFacts& f) { f.rankingKeys = f.nameEntryOpen = f.right = true; }), Key::consumed },
        { "ranking: Esc", facts ([] (KeyFacts& f) { f.rankingKeys = f.esc = true; }), Key::rankingEsc },
        { "ranking: return", facts ([] (KeyFacts& f) { f.rankingKeys = f.ret = true; }), Key::rankingReturn },
        { "ranking: left", facts ([] (KeyFacts& f) { f.rankingKeys = f.left = true; }), Key::rankingTab },
        { "ranking: other keys go on", facts ([] (KeyFacts& f) { f.rankingKeys = f.shellLayout = true; f.character = U'f'; }), Key::cycleFilter },
    };
    for (const auto& r : rows)
        EXPECT_EQ (routeKey (r.f).action, r.expected) << r.name;

    KeyFacts letter;
    letter.rankingKeys = letter.nameEntryOpen = true;
    letter.character = U'z';
    // A letter route also carries its index, with 'z' giving 25, and a right key in the ranking
    // carries tab 1.
    EXPECT_EQ (routeKey (letter).letterIndex, 25);
    KeyFacts right;
    right.rankingKeys = right.right = true;
    EXPECT_EQ (routeKey (right).tab, 1);

    // asciiLetterIndex maps both A..Z and a..z to 0..25, and anything else, including digits and
    // non-ASCII letters, to -1.
    EXPECT_EQ (asciiLetterIndex (U'A'), 0);
    EXPECT_EQ (asciiLetterIndex (U'z'), 25);
    EXPECT_EQ (asciiLetterIndex (U'\u0131'), -1);   // dotless i: no locale upper-casing
    EXPECT_EQ (asciiLetterIndex (U'1'), -1);
}

TEST (InputRoutingTest, VolumePopupPlacement)
{
    // Speaker centre column 3: popup column 11 sits under it, 10 icon pixels below the cell.
    const SideBarPlace m { 2.0f, 660.0f, 40.0f, 1, 0 };
    const auto p = volumePopupPlace (m, 3, 1000, 1000);
    // With room to spare the popup sits at x 660 + 2 - 16 = 646 and y 40 + 26 + 20 = 86.
    EXPECT_FLOAT_EQ (p.x, 660.0f + 2.0f - 16.0f);
    EXPECT_FLOAT_EQ (p.y, 40.0f + 26.0f + 20.0f);

    // Too far right and too low: pulled back onto whole icon pixels from the bar's corner.
    const auto q = volumePopupPlace (m, 3, 700, 150);
    // In a 700 x 150 area the expectation keeps the popup 74 inside the right edge and 140 above
    // the bottom. Each offset from the bar corner is rounded down to a multiple of 2: x = 660 + 2
    // * floor(-17) = 626 and y = 40 + 2 * floor(-15) = 10.
    EXPECT_FLOAT_EQ (q.x, 660.0f + 2.0f * std::floor ((700.0f - 74.0f - 660.0f) / 2.0f));
    EXPECT_FLOAT_EQ (q.y, 40.0f + 2.0f * std::floor ((150.0f - 140.0f - 40.0f) / 2.0f));
}

TEST (InputRoutingTest, MenuHoverTable)
{
    // Five items, no setup button: top = (300 - 190) / 2 = 55, made even: 54.
    EXPECT_EQ (settingsMenuTop (5, false), 54);
    // With the setup button and four items: (300 - 152 - 44) / 2 = 52.
    EXPECT_EQ (settingsMenuTop (4, true), (300 - 152 - 44) / 2);
    struct Row { int x, y, row; };
    // Rows span x 36..283 and are 38 high from y 104 (top 54 + 50): row 0 ends at 141, row 1
    // starts at 142, and row 4 ends at 54 + 38 * 4 + 87 = 293.
    const Row rows[] = { { 36, 104, 0 }, { 283, 141, 0 }, { 160, 142, 1 }, { 35, 120, -1 }, { 284, 120, -1 },
                         { 160, 103, -1 }, { 160, 54 + 38 * 4 + 87, 4 }, { 160, 54 + 38 * 4 + 88, -1 } };
    for (const auto& r : rows)
        EXPECT_EQ (menuRowAt (5, false, r.x, r.y), r.row) << r.x << "," << r.y;

    EXPECT_FALSE (onSetupButton (5, false, 160, 54 + 190 + 170));
    const int top = settingsMenuTop (5, true);
    // The setup button answers only when it exists: y top + 360 hits and top + 398 misses.
    EXPECT_TRUE (onSetupButton (5, true, 160, top + 190 + 170));
    EXPECT_FALSE (onSetupButton (5, true, 160, top + 190 + 208));

    // Seven skins and the bare entry: eight slots from x = 160 - 128 = 32.
    SkinHoverFacts f;
    f.itemCount = 5;
    // bareChoice fills the first slot, followed by seven skins; eight 32-wide slots run from x 32
    // to 287.9, starting at slotTop = 336 and at least 72 high.
    f.choices = { bareChoice, 0, 1, 2, 3, 4, 5, 6 };
    f.tableSize = 7;
    f.bareEntry = true;
    const float slotTop = (float) (54 + 190 + 92);
    EXPECT_EQ (skinChoiceAt (f, 32.0f, slotTop), bareChoice);
    EXPECT_EQ (skinChoiceAt (f, 64.0f, slotTop + 71.0f), 0);
    EXPECT_EQ (skinChoiceAt (f, 287.9f, slotTop), 6);
    EXPECT_EQ (skinChoiceAt (f, 288.0f, slotTop), -1);
    EXPECT_EQ (skinChoiceAt (f, 100.0f, slotTop - 1.0f), -1);

    // Without the bare entry the skins start one slot to the right of centre's left.
    f.choices = { 0, 1, 2, 3, 4, 5, 6 };
    f.bareEntry = false;
    // The seven slots now start at 48, which equals 160 - 7 * 32 / 2.
    EXPECT_EQ (skinChoiceAt (f, 48.0f, slotTop), 0);
    EXPECT_EQ (skinChoiceAt (f, 47.0f, slotTop), -1);

    // A hovered thumbnail keeps the hover on its grown rectangle.
    f.currentHover = 3;
    f.currentThumb = { 170.0f, slotTop + 10.0f, 14.0f, 20.0f };   // grown: 167..187, reaching into slot 4
    // The hovered thumbnail's rectangle grows by 3 sideways and 4 upward, to x 167..186 from
    // slotTop + 6. Inside it the hover stays on 3, while x 187 or y slotTop + 5.9 falls back to
    // the plain slot 4, which spans x 160..191.
    EXPECT_EQ (skinChoiceAt (f, 180.0f, slotTop + 6.0f), 3);
    EXPECT_EQ (skinChoiceAt (f, 187.0f, slotTop + 6.0f), 4);
    EXPECT_EQ (skinChoiceAt (f, 180.0f, slotTop + 5.9f), 4);
}
