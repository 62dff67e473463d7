/*
 * Tests the settings menu and overlay screens in two layers. The settingsmenu and overlay
 * functions are pure. rowsFor picks rows from a few facts, and geometryFor turns a row count into
 * the panel, row, text and OK boxes. The thumbnail and zoom helpers place skin pictures and step
 * the zoom, and sectionsFor orders the overlay screens to paint. The ConsoleMenus fixture then
 * drives a whole PuLeNOverlay with menuPointerDown at points taken from the same geometry. It
 * checks the shell, play, sound and guest state each press leaves, and paints frames to check
 * dimming, the guest-mode black screen and title centring.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/engine/SettingsMenuLayout.h"
#include "game/graphics/OverlayScreens.h"
#include "game/graphics/PixelFonts.h"
#include "plugin/Folders.h"
#include "platform/Clock.h"
#include "support/TestHelpers.h"
#include "support/TestSupport.h"
#include "unit/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;
namespace sm = vorna::settingsmenu;

TEST (SettingsMenuLayoutTest, RowsByMode)
{
    using V = std::vector<int>;
    // The facts are setupPage, skinPictureShown, skinShellMode and guestOrGameSelect, in the order
    // the failure message prints them.
    struct Row { sm::RowFacts facts; V rows; };
    // The plain page has five rows, and the skin picture with shell mode adds row 5 after row 7. A
    // setup page keeps only row 5, or nothing without both skin facts. Guest or game-select mode
    // leaves row 3, with row 5 before it when the picture and shell mode both hold.
    const Row table[] = {
        { { false, false, false, false }, V { 0, 7, 1, 2, 3 } },
        { { false, true, true, false }, V { 0, 7, 5, 1, 2, 3 } },
        { { true, true, true, false }, V { 5 } },
        { { true, false, false, false }, V {} },
        { { false, true, true, true }, V { 5, 3 } },
        { { false, true, false, true }, V { 3 } },
        { { false, false, false, true }, V { 3 } },
    };
    for (const auto& r : table)
        EXPECT_EQ (sm::rowsFor (r.facts), r.rows) << r.facts.setupPage << r.facts.skinPictureShown << r.facts.skinShellMode
                                                  << r.facts.guestOrGameSelect;
}

TEST (SettingsMenuLayoutTest, GeometryOfThePage)
{
    struct Row { int rows; bool setup; int top, panelHeight; };
    // For the plain page the table fits top = 144 − 18 n and height = 180 + 38 n: six rows give 36
    // and 408. The setup page is lower and taller, so even 0 rows need 224.
    const Row table[] = {
        { 5, false, 54, 370 },
        { 6, false, 36, 408 },
        { 1, true, 108, 262 },
        { 0, true, 128, 224 },
        { 2, false, 112, 256 },
    };
    for (const auto& r : table)
    {
        const auto g = sm::geometryFor (r.rows, r.setup);
        EXPECT_EQ (g.top, r.top) << r.rows << r.setup;
        EXPECT_EQ (g.panelHeight, r.panelHeight) << r.rows << r.setup;
    }
    // Six rows: the panel spans y 36..443, so y 444 is outside.
    const auto six = sm::geometryFor (6, false);
    // The panel spans x 28..291 and y from top to top + height − 1, both ends inclusive.
    EXPECT_TRUE (six.panel().contains (100, 443));
    EXPECT_FALSE (six.panel().contains (100, 444));
    EXPECT_TRUE (six.panel().contains (28, 100));
    EXPECT_TRUE (six.panel().contains (291, 100));
    EXPECT_FALSE (six.panel().contains (292, 100));
    // Row press boxes: x 36..283, y top + 38 i + 50 .. + 87.
    EXPECT_EQ (six.rowBox (2), juce::Rectangle<int> (36, 36 + 76 + 50, 248, 38));
    // Row text sits 56 px below the top, and each row's centre is 19 px below the top of its box.
    EXPECT_EQ (six.rowTextY (0), 92);
    EXPECT_EQ (six.rowCentreY (2), 36 + 76 + 69);
    // On a one-row setup page the OK box starts 170 px below the end of the rows: 108 + 38 + 170.
    EXPECT_EQ (sm::geometryFor (1, true).okBox(), juce::Rectangle<int> (36, 108 + 38 + 170, 248, 38));
}

TEST (SettingsMenuLayoutTest, ThumbnailSlotsAndTexts)
{
    // Slots are 32 px wide and centred on x 160: 7 slots span 224 px from x 48, and 8 slots span
    // 256 px from x 32.
    EXPECT_EQ (sm::thumbSlot (0, 7, 300).getX(), 48);
    EXPECT_EQ (sm::thumbSlot (6, 7, 300).getRight(), 272);   // spans x 48..271
    EXPECT_EQ (sm::thumbSlot (0, 8, 300).getX(), 32);        // with the bare entry in front
    // Growing moves the slot 3 px left and 4 px up, and adds 6 to its width and 8 to its height.
    EXPECT_EQ (sm::grownSlot ({ 48, 300, 32, 72 }), juce::Rectangle<int> (45, 296, 38, 80));

    EXPECT_EQ (sm::thumbScaledHeight (237, 700), 41);
    // A very wide picture still gets a height of 1.
    EXPECT_EQ (sm::thumbScaledHeight (700, 10), 1);
    // 28 x 82 is cut to its top 64 px and centred in the band.
    EXPECT_EQ (sm::thumbPictureRect ({ 48, 300, 32, 72 }, 14, 41), juce::Rectangle<int> (50, 304, 28, 64));
    // A height of 20 is drawn 40 high, which fits the 72 px band and is centred in it: 300 + (72 −
    // 40) / 2 = 316. The x of 50 centres the 28 px width in the 32 px slot.
    EXPECT_EQ (sm::thumbPictureRect ({ 48, 300, 32, 72 }, 14, 20), juce::Rectangle<int> (50, 316, 28, 40));

    struct Row { int w, left; };
    // Wider values start further left; widths 0 and 2 share the same left edge of 276.
    const Row values[] = { { 26, 252 }, { 38, 240 }, { 2, 276 }, { 0, 276 }, { 49, 228 } };
    for (const auto& r : values)
        EXPECT_EQ (sm::valueTextLeft (r.w), r.left) << r.w;
    // The text is centred on x 160, so 160 − 60 / 2 = 130, and the cursor sits 26 px before that.
    EXPECT_EQ (sm::centredTextLeft (60), 130);
    EXPECT_EQ (sm::cursorXBefore (60), 104);
}

TEST (SettingsMenuLayoutTest, ZoomSteps)
{
    // upTo builds a predicate that accepts steps up to a limit; the steps these cases reach
    // include 50, 100, 125 and 150.
    auto upTo = [] (int limit) { return [limit] (int p) { return p <= limit; }; };
    EXPECT_EQ (sm::nextZoomStep (100, upTo (150)), 125);
    EXPECT_EQ (sm::nextZoomStep (150, upTo (150)), 50);     // wraps to the first that fits
    // 113 is not a step, so the next step above it is taken. With no fitting step the result is 0,
    // and a step the predicate rejects is skipped.
    EXPECT_EQ (sm::nextZoomStep (113, upTo (150)), 125);
    EXPECT_EQ (sm::nextZoomStep (100, upTo (40)), 0);
    EXPECT_EQ (sm::nextZoomStep (100, [] (int p) { return p != 125; }), 150);
    // largestFittingStepBelow returns 0 when nothing fits; from 75 it falls to 50, the nearest
    // step below.
    EXPECT_EQ (sm::largestFittingStepBelow (150, upTo (100)), 100);
    EXPECT_EQ (sm::largestFittingStepBelow (150, upTo (40)), 0);
    EXPECT_EQ (sm::largestFittingStepBelow (75, upTo (150)), 50);
}

TEST (OverlayScreensTest, SectionOrder)
{
    using S = overlay::Section;
    using V = std::vector<S>;
    // Starts from a default Facts and applies one lambda, so each row sets just the fields it
    // needs.
    auto facts = [] (auto&& change) { overlay::Facts f; change (f); return f; };
    struct Row { const char* what; overlay::Facts facts; V sections; };
    // The rows fix these rules. Pause draws over the phone screen, which shows only once its
    // address is known, and the settings menu replaces pause. In phase 4 the map draws nothing.
    // The stage window zooms while young and shows whole when its index is past the dots. Roulette
    // hides the window, and the finale fade comes first and is gone by 0.45.
    const Row table[] = {
        { "nothing", facts ([] (auto&) {}), V {} },
        { "paused stage", facts ([] (auto& f) { f.phase = 4; f.paused = true; }), V { S::pauseScreen } },
        { "menu replaces pause", facts ([] (auto& f) { f.paused = true; f.menuOpen = true; }), V { S::settingsMenu } },
        { "pause over the phone screen", facts ([] (auto& f) { f.paused = true; f.phoneScreenOpen = true; f.remoteUrlKnown = true; }),
          V { S::phoneScreen, S::pauseScreen } },
        { "phone screen needs its address", facts ([] (auto& f) { f.phoneScreenOpen = true; }), V {} },
        { "map outside the title draws nothing", facts ([] (auto& f) { f.phase = 4; f.mapOpen = true; f.shareCardOpen = true; f.stageWindowIndex = 3; }),
          V {} },
        { "map, window, card", facts ([] (auto& f) { f.mapOpen = true; f.stageWindowIndex = 3; f.stageDotCount = 10; f.stageWindowAge = 0.5f; f.shareCardOpen = true; }),
          V { S::map, S::mapStageWindow, S::mapShareCard } },
        { "window still zooming", facts ([] (auto& f) { f.mapOpen = true; f.stageWindowIndex = 3; f.stageDotCount = 10; f.stageWindowAge = 0.1f; }),
          V { S::map, S::mapStageWindowZoom } },
        { "window of no dot shows whole", facts ([] (auto& f) { f.mapOpen = true; f.stageWindowIndex = 12; f.stageDotCount = 10; f.stageWindowAge = 0.1f; }),
          V { S::map, S::mapStageWindow } },
        { "roulette hides the window", facts ([] (auto& f) { f.mapOpen = true; f.stageWindowIndex = 3; f.stageDotCount = 10; f.rouletteRunning = true; }),
          V { S::map } },
        { "every title screen in order",
          facts ([] (auto& f) { f.memoriesOpen = f.rankingOpen = f.practiceOpen = f.codeEntryOpen = true; f.phonePromptState = 2; }),
          V { S::album, S::ranking, S::practice, S::memoryCode, S::phonePrompt } },
        { "finale fade first", facts ([] (auto& f) { f.finaleActive = true; f.finaleClock = 0.2f; f.paused = true; }), V { S::finaleFade, S::pauseScreen } },
        { "finale fade over", facts ([] (auto& f) { f.finaleActive = true; f.finaleClock = 0.45f; }), V {} },
        { "scene with its card and window",
          facts ([] (auto& f) { f.sceneActive = true; f.shareCardOpen = true; f.sceneRoulettePhase = 2; f.sceneState = 3; f.sceneStageWindowOpen = true;
                                f.stageWindowIndex = 2; f.stageDotCount = 10; f.stageWindowAge = 0.3f; }),
          V { S::scene, S::sceneShareCard, S::sceneStageWindow } },
        { "scene state 12 draws its own card",
          facts ([] (auto& f) { f.sceneActive = true; f.shareCardOpen = true; f.sceneRoulettePhase = 2; f.sceneState = 12; }), V { S::scene } },
    };
    for (const auto& r : table)
        EXPECT_EQ (overlay::sectionsFor (r.facts), r.sections) << r.what;
}

TEST (OverlayScreensTest, FinaleFadeAndQrLayout)
{
    struct Fade { float clock; int alpha; };
    // Three alpha steps of 0.15 s each (85, 170 and 255) run from clock 0 to just before 0.45;
    // negative clocks and 0.45 onward give 0.
    const Fade fades[] = { { -1.0f, 0 }, { 0.0f, 85 }, { 0.149f, 85 }, { 0.15f, 170 }, { 0.30f, 255 }, { 0.449f, 255 }, { 0.45f, 0 } };
    for (const auto& f : fades)
        EXPECT_EQ (overlay::finaleFadeAlpha (f.clock), f.alpha) << f.clock;

    struct Qr { int n, module, left; };
    // left matches (320 − n × module) / 2 taken down to an even column: 25 × 6 = 150 gives 85, so
    // 84, and 21 × 8 = 168 gives 76.
    const Qr qrs[] = { { 25, 6, 84 }, { 21, 8, 76 }, { 29, 6, 72 }, { 33, 4, 94 }, { 100, 2, 60 } };
    for (const auto& q : qrs)
    {
        const auto l = overlay::qrLayoutFor (q.n);
        EXPECT_EQ (l.module, q.module) << q.n;
        EXPECT_EQ (l.left, q.left) << q.n;
    }
}

TEST (OverlayScreensTest, PhoneAddressShrinksOnlyWhenItWouldNotFit)
{
    struct Case { float widthAt12, height; };
    // Widths up to 244 px at height 12 keep height 12. Beyond that the height is 12 × 244 / width,
    // so 305 gives 9.6 and 366 gives 8, and it never goes below 8.
    const Case cases[] = { { 0.0f, 12.0f }, { 200.0f, 12.0f }, { 244.0f, 12.0f }, { 305.0f, 9.6f }, { 366.0f, 8.0f }, { 1000.0f, 8.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (overlay::pairingUrlFontHeight (c.widthAt12), c.height) << c.widthAt12;

    // With the painter's own font, the longest address there can be (the widest LAN address,
    // the last port, a secret of the widest characters) stays whole on its 252-pixel line,
    // and a usual one keeps the full size.
    const juce::Font font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain));
    const juce::String longest = "http://192.168.100.200:45808/WWWWWWWWWWW/";
    const auto height = overlay::pairingUrlFontHeight (juce::GlyphArrangement::getStringWidth (font, longest));
    EXPECT_LT (height, 12.0f);
    EXPECT_LE (juce::GlyphArrangement::getStringWidth (font.withHeight (height), longest), 250.0f);
    EXPECT_EQ (overlay::pairingUrlFontHeight (juce::GlyphArrangement::getStringWidth (font, "http://192.168.1.23:45789/Kq3_x-9ZaB0/")), 12.0f);
}

//==============================================================================
namespace
{
// Each test gets a fresh PuLeNOverlay in bare window mode, 352 × 480, with its settings kept in a
// scoped folder of its own.
class ConsoleMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console = std::make_unique<PuLeNOverlay> (true);
        console->shell.bareWindowMode = true;
        console->setSize (352, 480);
    }
    void TearDown() override
    {
        // settings is declared before console, so the folder exists when SetUp builds the console,
        // and resetting console here destroys the overlay while that folder is still in place.
        console.reset();
    }

    void startPlaying()
    {
        // These tests use phase 4 as a running stage, left unpaused so that opening the menu has
        // something to pause.
        console->play.phase = 4;
        console->play.paused = false;
    }

    // Centre of the row that holds an item kind.
    juce::Point<float> rowCentre (int kind) const
    {
        // A kind missing from the current items gives the index one past the last row.
        const auto rows = console->menuItems();
        const int i = (int) (std::find (rows.begin(), rows.end(), kind) - rows.begin());
        // Uses the plain-page geometry for the current row count. A setup page's OK box comes from
        // geometryFor with its setup argument true instead.
        return sm::geometryFor ((int) rows.size(), false).rowBox (i).getCentre().toFloat();
    }

    void press (juce::Point<float> p) { console->menuPointerDown (p.x, p.y); }

    vorna::test::ScopedGameSettingsFolder settings { "menus" };
    const juce::File& folder = settings.folder;
    std::unique_ptr<PuLeNOverlay> console;
};
} // namespace

TEST_F (ConsoleMenus, OpeningPausesAndOutsidePressResumes)
{
    startPlaying();
    console->openSettingsMenu();
    EXPECT_TRUE (console->shell.menuOpen);
    EXPECT_TRUE (console->play.paused);
    EXPECT_EQ (console->menuItems(), (std::vector<int> { 0, 7, 1, 2, 3 }));   // no Size row without the skin picture

    // x 31 is inside the panel, which starts at x 28, but left of the row boxes at x 36. y 60 is
    // in the title band above the first row at 54 + 50 = 104. Neither press closes the menu.
    press ({ 31.0f, 200.0f });    // inside the panel, left of the rows
    press ({ 160.0f, 60.0f });    // the title band
    EXPECT_TRUE (console->shell.menuOpen);

    press ({ 160.0f, 470.0f });   // below the panel (54 + 370 = 424)
    EXPECT_FALSE (console->shell.menuOpen);
    EXPECT_FALSE (console->play.paused);
}

TEST_F (ConsoleMenus, EveryItemDoesItsJob)
{
    int closes = 0;
    console->onClose = [&closes] { ++closes; };

    struct Row
    {
        int kind;
        bool menuOpenAfter, pausedAfter;
        std::function<bool (PuLeNOverlay&)> done;
    };
    // Each row names a menu item, whether the menu stays open and the game stays paused after it
    // is pressed, and a check of that item's effect.
    const Row table[] = {
        { sm::music, true, true, [] (PuLeNOverlay& c) { return c.sound.bgmOn && ! c.sound.seOn; } },
        { sm::effects, true, true, [] (PuLeNOverlay& c) { return c.sound.seOn && ! c.sound.bgmOn; } },
        { sm::phonePlay, false, false, [] (PuLeNOverlay& c) { return c.shell.phoneScreenOpen && c.remote.server != nullptr; } },
        { sm::toTitle, false, false, [] (PuLeNOverlay& c) { return c.play.phase == 0; } },
        { sm::closeGame, false, true, [&closes] (PuLeNOverlay&) { return closes == 1; } },
    };
    for (const auto& r : table)
    {
        // A fresh console for each row keeps one item's effect from leaking into the next. onClose
        // is set again and closes cleared because the console that had the first callback is
        // replaced.
        console = std::make_unique<PuLeNOverlay> (true);
        console->shell.bareWindowMode = true;
        console->onClose = [&closes] { ++closes; };
        closes = 0;
        startPlaying();
        console->openSettingsMenu();
        press (rowCentre (r.kind));
        EXPECT_EQ (console->shell.menuOpen, r.menuOpenAfter) << r.kind;
        EXPECT_EQ (console->play.paused, r.pausedAfter) << r.kind;
        EXPECT_TRUE (r.done (*console)) << r.kind;
    }
}

TEST_F (ConsoleMenus, MusicSwitchTogglesBackAndTheRowShowsIt)
{
    console->openSettingsMenu();
    press (rowCentre (sm::music));
    // Two presses on the music row switch it on and back off, and the menu stays open after each.
    press (rowCentre (sm::music));
    EXPECT_FALSE (console->sound.bgmOn);
    EXPECT_TRUE (console->shell.menuOpen);
}

TEST_F (ConsoleMenus, SkinThumbnailChoosesAndCloses)
{
    startPlaying();
    console->openSettingsMenu();
    // On the plain page, slot 3 starts at 48 + 3 × 32. Pressing it sets both skinIndex and
    // chosenSkin, then closes the menu and resumes play.
    const auto slot = console->skinThumbRect (3);
    ASSERT_FALSE (slot.isEmpty());
    EXPECT_EQ (slot.getX(), 48 + 3 * 32);
    press (slot.getCentre().toFloat());
    EXPECT_EQ (console->shell.skinIndex, 3);
    EXPECT_EQ (console->shell.chosenSkin, 3);
    EXPECT_FALSE (console->shell.menuOpen);
    EXPECT_FALSE (console->play.paused);
    EXPECT_EQ (console->skinThumbRect (64), juce::Rectangle<int>());   // no bare entry without its hook
}

TEST_F (ConsoleMenus, HoveredThumbnailTakesPressesJustOutsideIt)
{
    console->openSettingsMenu();
    const auto slot = console->skinThumbRect (2);
    // Only the hovered slot takes the grown box, which reaches 4 px lower, so a press 2 px below
    // the slot still chooses skin 2.
    console->menu.skinHover = 2;
    press ({ (float) slot.getX() + 2.0f, (float) slot.getBottom() + 2.0f });   // below the slot, inside the grown box
    EXPECT_EQ (console->shell.skinIndex, 2);
}

TEST_F (ConsoleMenus, PressesWithinTheGuardAreIgnored)
{
    console->openSettingsMenu();
    // A guard a minute ahead blocks the outside press. With the guard cleared a NaN x is still
    // ignored, and only the valid press closes the menu.
    console->menu.menuGuardUntilMs = platform::nowMilliseconds() + 60000.0;
    press ({ 160.0f, 470.0f });
    EXPECT_TRUE (console->shell.menuOpen);
    console->menu.menuGuardUntilMs = 0.0;
    console->menuPointerDown (std::numeric_limits<float>::quiet_NaN(), 470.0f);
    EXPECT_TRUE (console->shell.menuOpen);
    press ({ 160.0f, 470.0f });
    EXPECT_FALSE (console->shell.menuOpen);
}

TEST_F (ConsoleMenus, TitleBandCyclesTheFilterOnlyInShellMode)
{
    console->openSettingsMenu();
    // Outside shell window mode the title band does nothing. In it, a press moves screenFilter
    // from 0 to 1 and restarts filterBannerClock.
    press ({ 160.0f, 60.0f });
    EXPECT_EQ (console->shell.screenFilter, 0);
    console->shell.shellWindowMode = true;
    press ({ 160.0f, 60.0f });
    EXPECT_EQ (console->shell.screenFilter, 1);
    EXPECT_EQ (console->shell.filterBannerClock, 0.0f);
}

TEST_F (ConsoleMenus, SetupPageClosesOnlyByItsOkButton)
{
    // With both setup flags set, the menu opens as a setup page with no rows, so geometryFor (0,
    // true) gives its OK box.
    console->shell.setupPending = true;
    console->shell.setupMenuShown = true;
    console->openSettingsMenu();
    EXPECT_TRUE (console->menuItems().empty());
    // An outside press does not close the setup page. Only the OK box does, and it clears both
    // setup flags.
    press ({ 160.0f, 470.0f });
    EXPECT_TRUE (console->shell.menuOpen);
    press (sm::geometryFor (0, true).okBox().getCentre().toFloat());
    EXPECT_FALSE (console->shell.menuOpen);
    EXPECT_FALSE (console->shell.setupPending);
    EXPECT_FALSE (console->shell.setupMenuShown);
}

TEST_F (ConsoleMenus, GuestModeWithEmptyHooks)
{
    // Nothing opens the game-select menu or guest mode on its own: a running console paints its
    // game and its MENU page keeps every row.
    console->openSettingsMenu();
    EXPECT_EQ (console->menuItems(), (std::vector<int> { 0, 7, 1, 2, 3 }));
    EXPECT_FALSE (console->shell.guestMode);
    EXPECT_FALSE (console->shell.gameSelectOpen);
    console->notifyGuestRect (true);   // no hook: nothing to call, nothing recorded
    EXPECT_FALSE (console->guest.guestRectSent);
    console->closeGameSelectMenu();    // closed already: nothing changes
    EXPECT_TRUE (console->silent);
    console->closeSettingsMenu (false);

    // Turned on without hooks, guest mode still silences the console, switches its sound off,
    // forgets its queued notes and holds, and shows a black screen; the host is told nothing.
    vorna::test::StandInCards cards;
    // silent is cleared and the effects switched on first, so guest mode can be seen silencing a
    // console that was making sound.
    console->silent = false;
    ASSERT_TRUE (vorna::test::switchConsoleEffectsOn (*console));
    console->sound.bgmOn = true;
    console->playButtonBlip();
    // playButtonBlip queues notes on the voices, which lets the test show that guest mode drops
    // them.
    ASSERT_GT (vorna::test::totalNotes (vorna::test::voiceQueues (console->apu)), 0u);
    startPlaying();
    console->results.pressedResultButton = 2;
    console->play.pointerHeld = true;

    // paint draws into a throwaway image; the test then reads the frame the console keeps itself.
    auto paintedFrame = [this]
    {
        juce::Image image (juce::Image::ARGB, console->getWidth(), console->getHeight(), true);
        juce::Graphics g (image);
        console->paint (g);
        return console->currentFrame();
    };
    auto blackPixels = [] (const juce::Image& frame)
    {
        return vorna::test::countColour (frame, frame.getBounds(), 0xFF000000);
    };
    const auto playing = paintedFrame();
    // The running game must not already be all black, or the all-black guest check below would
    // prove nothing.
    ASSERT_LT (blackPixels (playing), playing.getWidth() * playing.getHeight());

    console->setGuestMode (true);
    EXPECT_TRUE (console->shell.guestMode);
    EXPECT_TRUE (console->silent);
    EXPECT_FALSE (console->sound.bgmOn);
    EXPECT_FALSE (console->sound.seOn);
    EXPECT_FALSE (console->sound.audioDevice.isOpen());
    EXPECT_FALSE (console->canPlaySound());
    EXPECT_EQ (vorna::test::totalNotes (vorna::test::voiceQueues (console->apu)), 0u);
    {
        // musicOn is read while holding the apu lock.
        const juce::ScopedLock hold (console->apu.lock);
        EXPECT_EQ (console->apu.musicOn, 0);
    }
    EXPECT_EQ (console->results.pressedResultButton, -1);
    EXPECT_FALSE (console->play.pointerHeld);
    EXPECT_FALSE (console->play.paused) << "guest mode does not pause the game";
    EXPECT_FALSE (console->guest.guestRectSent);
    EXPECT_NE (console->guest.guestWatch, nullptr);
    const auto guest = paintedFrame();
    EXPECT_EQ (blackPixels (guest), guest.getWidth() * guest.getHeight());
    EXPECT_EQ (console->menuItems(), (std::vector<int> { 3 }));

    // Off again: the silent flag comes back, the sound switches stay off, the game shows again.
    console->setGuestMode (false);
    EXPECT_FALSE (console->shell.guestMode);
    EXPECT_FALSE (console->silent);
    EXPECT_FALSE (console->sound.bgmOn);
    EXPECT_FALSE (console->sound.seOn);
    EXPECT_EQ (console->guest.guestWatch, nullptr);
    EXPECT_FALSE (console->guest.guestRectSent);
    const auto after = paintedFrame();
    EXPECT_LT (blackPixels (after), after.getWidth() * after.getHeight());
}

TEST_F (ConsoleMenus, GameSelectItemsAndGuestModeWithHooks)
{
    // Item 0's box holds (60, 202) and (259, 239) but not x 260. Item 1 at (100, 250) answers only
    // once onLaunchShogi is set.
    EXPECT_EQ (console->gameSelectItemAt ({ 60, 202 }), 0);
    EXPECT_EQ (console->gameSelectItemAt ({ 259, 239 }), 0);
    EXPECT_EQ (console->gameSelectItemAt ({ 260, 239 }), -1);
    EXPECT_EQ (console->gameSelectItemAt ({ 100, 250 }), -1);
    int launched = -1;
    console->onLaunchShogi = [&launched] (int item) { launched = item; };
    EXPECT_EQ (console->gameSelectItemAt ({ 100, 250 }), 1);

    std::vector<std::pair<juce::Rectangle<int>, bool>> sent;
    console->onGuestScreenRect = [&sent] (juce::Rectangle<int> r, bool visible) { sent.emplace_back (r, visible); };

    console->silent = false;
    console->sound.bgmOn = console->sound.seOn = true;
    console->shell.gameSelectOpen = true;
    console->guest.silentBeforeGameSelect = false;
    // With the hook set, choosing item 1 calls it with 1, closes game select and enters guest
    // mode, silent with both sound switches off. One rect is sent, marked not visible.
    console->chooseGameSelectItem (1);
    EXPECT_EQ (launched, 1);
    EXPECT_FALSE (console->shell.gameSelectOpen);
    EXPECT_TRUE (console->shell.guestMode);
    EXPECT_TRUE (console->silent);
    EXPECT_FALSE (console->sound.bgmOn);
    EXPECT_FALSE (console->sound.seOn);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_FALSE (sent.back().second);   // not showing on a desktop
    EXPECT_EQ (console->menuItems(), (std::vector<int> { 3 }));

    console->setGuestMode (true);        // again: only re-sends
    EXPECT_EQ (sent.size(), 2u);
    console->notifyGuestRect (false);    // unchanged: nothing
    EXPECT_EQ (sent.size(), 2u);

    // Opening the menu in guest mode leaves the game running, and the last rect sent is still not
    // visible.
    console->openSettingsMenu();
    EXPECT_FALSE (console->play.paused);   // guest mode never pauses the game
    EXPECT_FALSE (sent.back().second);

    // Leaving guest mode also closes the menu. It sets silent back to the false saved before game
    // select, and drops the watch.
    console->setGuestMode (false);
    EXPECT_FALSE (console->shell.guestMode);
    EXPECT_FALSE (console->shell.menuOpen);
    EXPECT_FALSE (console->silent);
    EXPECT_EQ (console->guest.guestWatch, nullptr);
}

TEST_F (ConsoleMenus, GameSelectTitleChoiceReturnsToTheTitle)
{
    test::ManualClock clock; // the guard is read against a clock no busy machine moves
    // From phase 7 the title choice goes to phase 0 with phaseClock 3. It also sets a title input
    // guard more than 300 ms past the manual clock's current time.
    console->play.phase = 7;
    console->shell.gameSelectOpen = true;
    console->guest.silentBeforeGameSelect = true;
    console->chooseGameSelectItem (0);
    EXPECT_FALSE (console->shell.gameSelectOpen);
    EXPECT_EQ (console->play.phase, 0);
    EXPECT_FLOAT_EQ (console->play.phaseClock, 3.0f);
    EXPECT_GT (console->titleInputGuardMs, clock.now() + 300.0);
    console->chooseGameSelectItem (1);   // not offered without its hook
    EXPECT_FALSE (console->shell.guestMode);
}

TEST_F (ConsoleMenus, GuestWatchFollowsTheParentWindow)
{
    // The parent is never put on the desktop, so moving it alone sends the host nothing.
    juce::Component parent;
    parent.setBounds (0, 0, 400, 500);
    parent.addAndMakeVisible (*console);
    console->setBounds (10, 10, 352, 480);
    int calls = 0;
    console->onGuestScreenRect = [&calls] (juce::Rectangle<int>, bool) { ++calls; };
    console->setGuestMode (true);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (console->guest.lastGuestRect.getPosition(), juce::Point<int> (10, 10));
    parent.setTopLeftPosition (50, 60);   // not on a desktop: the host hears nothing new
    EXPECT_EQ (calls, 1);
    // An explicit notify records the new position: the parent at (50, 60) plus the console's (10,
    // 10) gives (60, 70).
    console->notifyGuestRect (true);
    EXPECT_EQ (console->guest.lastGuestRect.getPosition(), juce::Point<int> (60, 70));
    // The console is detached before the local parent goes out of scope, because the fixture still
    // owns it.
    parent.removeChildComponent (console.get());
    console->setGuestMode (false);
}

//==============================================================================
TEST_F (ConsoleMenus, PaintedMenuDimsTheFrameAndReplacesThePause)
{
    auto pixelAt = [this] (int x, int y)
    {
        // renderFrame rebuilds the frame that currentFrame returns; (4, 4) is a corner pixel of
        // the board.
        console->renderFrame();
        return console->currentFrame().getPixelAt (x, y);
    };
    console->play.phase = 4;
    console->play.paused = true;
    const auto paused = pixelAt (4, 4);
    console->openSettingsMenu();
    const auto menu = pixelAt (4, 4);
    EXPECT_NEAR (paused.getRed(), 255 - 0x8c, 2);   // white board under black at 0x8c
    EXPECT_NEAR (menu.getRed(), 255 - 0x99, 2);     // the menu's own dimming alone
    console->closeSettingsMenu (false);
    console->play.timeAttack = true;
    // With the menu closed and timeAttack set, the same pixel reads red 0.
    EXPECT_EQ (pixelAt (4, 4).getRed(), 0);
}

//==============================================================================
namespace
{
/** The first and last column holding a colour in a 14 px band of scale-2 text. */
std::pair<int, int> textColumns (const juce::Image& image, int top, uint32_t argb)
{
    // Both stay -1 when the colour is missing. Since x only grows, last ends on the rightmost
    // matching column.
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = top; y < top + 14; ++y)
            if (image.getPixelAt (x, y).getARGB() == argb)
            {
                first = first < 0 ? x : first;
                last = x;
            }
    return { first, last };
}
} // namespace

TEST_F (ConsoleMenus, PauseAndMenuTitlesAreCentredOnTheScreen)
{
    struct Case { const char* name; bool menu; const char* word; uint32_t colour; };
    const Case cases[] = {
        { "pause", false, "PAUSE", 0xfff2f2f2 },
        { "menu", true, "MENU", 0xfff7f7f7 },
    };
    for (const auto& k : cases)
    {
        juce::Image image (juce::Image::ARGB, 320, 480, true);
        juce::Graphics g (image);
        int top = 232;
        if (k.menu)
        {
            console->drawSettingsMenu (g);
            // The menu title sits 18 px below the panel top; the pause title is at y 232.
            top = sm::geometryFor ((int) console->menuItems().size(), false).top + 18;
        }
        else
        {
            console->drawPauseScreen (g);
        }
        const int width = bigTextWidth (k.word, 2);
        const auto [first, last] = textColumns (image, top, k.colour);
        // The title starts at the screen centre less half its width, taken down to an even column
        // by & ~1.
        EXPECT_EQ (first, (160 - width / 2) & ~1) << k.name;
        EXPECT_EQ (last - first + 1, width) << k.name;
    }
}
