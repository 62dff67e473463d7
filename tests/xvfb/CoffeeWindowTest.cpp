// The coffee-break window in real top-level windows: the editor's opening paths, the window with
// the console, its one close chain, teardown, and a phone on loopback.
#include "coffee/CoffeeWindow.h"
#include "coffee/CoffeeWindowGeometry.h"
#include "editor/CoffeeChooser.h"
#include "editor/VORNAEditorShell.h"
#include "game/engine/InputRouting.h"
#include "unit/EditorTestSupport.h"
#include "unit/RemoteTestSupport.h"
#include "support/WebViewSupport.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace vorna;

namespace
{
// Passed to setWebViewCheck so a test decides whether a web view counts as available; TearDown
// passes nullptr again, so the choice lasts for one test only.
bool webViewYes() { return true; }
bool webViewNo() { return false; }

// Looks only at the direct children of parent, so a callout nested deeper is not counted; the
// tests read an empty result as "no chooser is open over the editor".
std::vector<juce::CallOutBox*> calloutsOf (juce::Component& parent)
{
    std::vector<juce::CallOutBox*> boxes;
    for (auto* child : parent.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            boxes.push_back (box);
    return boxes;
}

// Depth-first search that checks root itself before its children and returns the first TextButton
// whose text matches exactly, or nullptr when none does.
juce::TextButton* buttonWithText (juce::Component& root, const juce::String& text)
{
    if (auto* b = dynamic_cast<juce::TextButton*> (&root); b != nullptr && b->getButtonText() == text)
        return b;
    for (auto* child : root.getChildren())
        if (auto* found = buttonWithText (*child, text))
            return found;
    return nullptr;
}

// Members are destroyed in reverse order, so shell (and with it the editor and any coffee window)
// goes before the scoped settings folder it may still use.
class CoffeeWindowTest : public test::EditorTest
{
protected:
    // The shell goes first so the editor and its window are destroyed; the pump then lets their
    // posted close messages run before the web-view check and the environment variables are
    // cleared for the next test.
    void TearDown() override
    {
        shell.reset();
        test::pumpMessages (50);
        setWebViewCheck (nullptr);
        ::unsetenv ("VORNA_SHOGI_DEBUG");
        ::unsetenv ("VORNA_COFFEE_H");
        EditorTest::TearDown();
    }

    /** The editor in its shell, on the desktop as a host shows it. */
    VORNAEditor& openEditor()
    {
        // Assigning a new shell destroys any earlier one, so a test that opens the editor again
        // should reset the shell first, as the tests below do.
        shell = std::make_unique<VORNAEditorShell> (processor);
        shell->setTopLeftPosition (60, 60);
        shell->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        shell->setVisible (true);
        return *shell->getEditor();
    }

    // The screen rectangle the coffee window is placed against, standing for the editor's bounds:
    // 980 by 600 at (100, 100).
    static juce::Rectangle<int> editorArea() { return { 100, 100, 980, 600 }; }

    test::ScopedGameSettingsFolder gameSettings { "game" };
    std::unique_ptr<VORNAEditorShell> shell;
};
} // namespace

//==============================================================================
TEST_F (CoffeeWindowTest, DiagnosticsValuePulenOpensTheConsoleAfterTheDelay)
{
    ::setenv ("VORNA_SHOGI_DEBUG", "pulen", 1);
    // The diagnostics value opens nothing without a web view, as DiagnosticsNeedAWebView shows, so
    // the check is forced to succeed here.
    setWebViewCheck (&webViewYes);
    // A mark started before the editor with a shorter delay fires before the editor's delayed
    // step on JUCE's timer clock, however slowly the machine runs; the window is looked for
    // from the mark's own call.
    bool openAtTheMark = false;
    VORNAEditor* shown = nullptr;
    // shown is still null until openEditor returns; if the mark fired before that, openAtTheMark
    // would stay false, which is also what the test expects.
    test::TimerMark justBeforeTheDelay (1400, [&] { openAtTheMark = shown != nullptr && shown->coffeeWindow != nullptr; });
    auto& editor = openEditor();
    shown = &editor;

    ASSERT_TRUE (justBeforeTheDelay.pumpUntilFired());
    EXPECT_FALSE (openAtTheMark) << "nothing opens before 1.5 s";
    // The wait is long because the window only has to appear at some point after the delay, not at
    // a fixed moment.
    ASSERT_TRUE (test::pumpUntil ([&] { return editor.coffeeWindow != nullptr; }, 60000));

    auto& window = *editor.coffeeWindow;
    // The "pulen" value opens the console, not the page: the console is the content of the bare
    // window, while the owner CoffeeWindow itself stays off the desktop.
    ASSERT_NE (window.console, nullptr);
    EXPECT_EQ (window.pageHost, nullptr);
    ASSERT_NE (window.getBareWindow(), nullptr);
    EXPECT_TRUE (window.getBareWindow()->isOnDesktop());
    EXPECT_TRUE (window.getBareWindow()->isVisible());
    EXPECT_EQ (window.getBareWindow()->getContentComponent(), window.console.get());
    EXPECT_FALSE (window.isOnDesktop()) << "the owner component never goes on the desktop";
    EXPECT_TRUE (window.console->shell.bareWindowMode);
}

TEST_F (CoffeeWindowTest, DiagnosticsNeedAWebView)
{
    ::setenv ("VORNA_SHOGI_DEBUG", "pulen", 1);
    setWebViewCheck (&webViewNo);
    auto& editor = openEditor();
    ASSERT_TRUE (test::TimerMark (2500).pumpUntilFired()); // past the editor's delayed step
    // With the web-view check answering no, the delayed step opens no window at all, not even the
    // console.
    EXPECT_EQ (editor.coffeeWindow, nullptr);
}

TEST_F (CoffeeWindowTest, EditorClosedWhileTheDiagnosticsDelayIsPending)
{
    ::setenv ("VORNA_SHOGI_DEBUG", "pulen", 1);
    setWebViewCheck (&webViewYes);
    auto& desktop = juce::Desktop::getInstance();
    // Both counts are taken before the editor opens; the shell adds exactly one desktop component
    // and must take it away again.
    const int windowsBefore = desktop.getNumComponents();
    const int topLevelBefore = juce::TopLevelWindow::getNumTopLevelWindows();
    openEditor();
    test::pumpMessages (200);
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 1);
    // The shell is reset before the 1.5 s delay runs out, so the delayed step later runs with no
    // editor left to open a window for.
    shell.reset();
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
    ASSERT_TRUE (test::TimerMark (2000).pumpUntilFired()); // the delayed step finds the editor gone
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore) << "no window opens for a closed editor";
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), topLevelBefore);
}

//==============================================================================
TEST_F (CoffeeWindowTest, TheConsoleIsTakenInAndThePlacementFollowsTheRules)
{
    ::setenv ("VORNA_COFFEE_H", "600", 1);
    // The manual clock stands at 5000 ms when the window is made, so the title's 400 ms input
    // guard ends at 5400 ms.
    test::ManualClock clock (5000.0);
    CoffeeWindow window (editorArea(), false);

    ASSERT_NE (window.console, nullptr);
    auto& c = *window.console;
    EXPECT_FALSE (c.shell.shellWindowMode);
    EXPECT_FALSE (c.shell.skinShellActive);
    EXPECT_TRUE (c.shell.bareWindowMode);
    EXPECT_FALSE (c.shell.menuOpen);
    EXPECT_FALSE (c.shell.phoneScreenOpen);
    EXPECT_TRUE (c.isOpaque());
    EXPECT_EQ (c.play.phase, 0);
    EXPECT_EQ (c.play.phaseClock, 0.0f);
    EXPECT_FALSE (c.shell.guestMode);
    EXPECT_FALSE (c.shell.gameSelectOpen);
    EXPECT_EQ (c.titleInputGuardMs, 5400.0) << "the title ignores presses for 400 ms";

    // The height 600 comes from VORNA_COFFEE_H set above; the width of 440 is the console's own.
    EXPECT_EQ (c.getWidth(), 440);
    EXPECT_EQ (c.getHeight(), 600);
    auto* bare = window.getBareWindow();
    ASSERT_NE (bare, nullptr);
    EXPECT_TRUE (bare->isAlwaysOnTop());
    EXPECT_TRUE (bare->isUsingNativeTitleBar());
    EXPECT_TRUE (bare->isResizable());
    EXPECT_EQ (bare->getName(), juce::String());
    EXPECT_EQ (bare->getConstrainer(), &window.consoleConstrainer);
    // 240 is the smallest height the constrainer allows, which is why the override test uses 239
    // as a value just below it.
    EXPECT_EQ (window.consoleConstrainer.minimumScreenHeight, 240);
    // The console window ticks every 100 ms; the page window uses 33 ms instead.
    EXPECT_EQ (window.getTimerInterval(), 100);

    // The expected top-left corner is worked out from the editor area, the console's 440 by 600
    // size and the display's user area, and the bare window must sit exactly there.
    const auto at = coffeeWindowPosition (editorArea(), 440, 600, window.displayUserArea());
    EXPECT_EQ (bare->getScreenPosition(), at);
    EXPECT_EQ (bare->getContentComponent()->getScreenBounds().getHeight(), 600);

    // Once the window has the input focus, the keys go to the game.
    // The X server refuses the focus until the window is mapped, which takes a moment.
    ASSERT_TRUE (test::pumpUntil ([bare] { return test::focusDesktopWindow (*bare, 500); }, 20000));
    // false means the console itself must hold the focus, not merely one of its children.
    EXPECT_TRUE (c.hasKeyboardFocus (false));
}

// On Linux, turning a window always-on-top once it is on the desktop rebuilds its native window
// and destroys whatever is embedded there (the web view's page); the top-level window is born so.
TEST_F (CoffeeWindowTest, TheTopLevelWindowIsBornAlwaysOnTop)
{
    CoffeeWindow window (editorArea(), false);
    CoffeeWindow::BareWindow bare (window);
    // The bare window is already on the desktop straight after construction, before any content is
    // set.
    EXPECT_TRUE (bare.isOnDesktop());
    EXPECT_TRUE (bare.isAlwaysOnTop());
    ASSERT_NE (bare.getPeer(), nullptr);
    const auto* nativeWindow = bare.getPeer()->getNativeHandle();
    juce::Component content;
    content.setSize (200, 300);
    bare.setContentNonOwned (&content, true);
    bare.setAlwaysOnTop (true);
    // The same native handle after setAlwaysOnTop shows the native window was not rebuilt, so
    // embedded content would have survived.
    EXPECT_EQ (bare.getPeer()->getNativeHandle(), nativeWindow);
    // content is a local declared after bare, so it is destroyed first; detaching it here keeps
    // bare from holding a pointer to a destroyed component.
    bare.clearContentComponent();
}

TEST_F (CoffeeWindowTest, HeightOverrideBelowTheConsoleMinimumIsIgnored)
{
    // Zero for both override arguments gives the placement and console size with no height
    // override, which each rejected value must reproduce.
    const auto placement = initialWindowBounds (editorArea(), 0, 0, currentDisplayAreas());
    const auto expected = consoleWindowSize (placement.getHeight(), 0);
    // "239" is one below the 240 minimum, "abc" does not parse as a number and "-800" is negative;
    // each must leave the size as if no override were set.
    for (const char* value : { "239", "abc", "-800" })
    {
        ::setenv ("VORNA_COFFEE_H", value, 1);
        CoffeeWindow window (editorArea(), false);
        // The console's bottom-right corner in its parent is compared with the size
        // consoleWindowSize gives.
        EXPECT_EQ (window.console->getBounds().getBottomRight(), expected) << value;
    }
}

TEST_F (CoffeeWindowTest, AHugeHeightOverrideOpensTheTallestSensibleWindow)
{
    ::setenv ("VORNA_COFFEE_H", "100000", 1);
    CoffeeWindow window (editorArea(), false);
    // 100000 is far above any screen, so the height is clamped to maxCoffeeWindowHeight.
    EXPECT_EQ (window.console->getBounds().getBottomRight(), consoleWindowSize (0, maxCoffeeWindowHeight));
    EXPECT_EQ (window.console->getHeight(), maxCoffeeWindowHeight);
}

TEST_F (CoffeeWindowTest, WithoutAWebViewThePageChoiceShowsTheGame)
{
    setWebViewCheck (&webViewNo);
    // true asks for the page, but with no web view the window falls back to the console and makes
    // no page host.
    CoffeeWindow window (editorArea(), true);
    EXPECT_NE (window.console, nullptr);
    EXPECT_EQ (window.pageHost, nullptr);
    EXPECT_NE (window.getBareWindow(), nullptr);
}

//==============================================================================
// Every way of closing ends in the owner's hook exactly once.
TEST_F (CoffeeWindowTest, EveryClosePathRunsTheHookOnce)
{
    // Each path runs on a fresh window; the message prints the path as its enum number (0 to 4).
    enum Path { titleBarButton, consoleCloseCommand, bothAtOnce, buttonTwice, requestThrice };
    for (const auto path : { titleBarButton, consoleCloseCommand, bothAtOnce, buttonTwice, requestThrice })
    {
        auto window = std::make_unique<CoffeeWindow> (editorArea(), false);
        int calls = 0;
        window->onClose = [&calls] { ++calls; };

        switch (path)
        {
            case titleBarButton: window->getBareWindow()->closeButtonPressed(); break;
            case consoleCloseCommand: window->console->onClose(); break;
            case bothAtOnce:
                window->console->onClose();
                window->getBareWindow()->closeButtonPressed();
                break;
            case buttonTwice:
                window->getBareWindow()->closeButtonPressed();
                window->getBareWindow()->closeButtonPressed();
                break;
            case requestThrice:
                for (int i = 0; i < 3; ++i)
                    window->requestClose();
                break;
        }
        // Every path only posts the close, so the hook must not have run by the time the calls
        // return.
        EXPECT_EQ (calls, 0) << "path " << path << ": the hook never runs inside the request";
        ASSERT_TRUE (test::pumpUntil ([&] { return calls > 0; }, 20000)) << "path " << path;
        // The extra pump gives any duplicate close messages time to arrive before the count is
        // checked.
        test::pumpMessages (100);
        EXPECT_EQ (calls, 1) << "path " << path;
    }
}

TEST_F (CoffeeWindowTest, TheHookMayDeleteTheWindowAndAPendingCloseOutlivesNothing)
{
    std::unique_ptr<CoffeeWindow> window = std::make_unique<CoffeeWindow> (editorArea(), false);
    int calls = 0;
    // The hook destroys the very window that called it, through the unique_ptr captured by
    // reference.
    window->onClose = [&] { ++calls; window.reset(); };
    window->console->onClose();
    ASSERT_TRUE (test::pumpUntil ([&] { return window == nullptr; }, 20000));
    EXPECT_EQ (calls, 1);

    // Deleted while its close message is on its way: the message finds it gone.
    window = std::make_unique<CoffeeWindow> (editorArea(), false);
    window->onClose = [&calls] { ++calls; };
    // calls is not reset, so the final count of 1 shows that the second window's hook never ran
    // once its close message found the window gone.
    window->getBareWindow()->closeButtonPressed();
    window.reset();
    test::pumpMessages (200);
    EXPECT_EQ (calls, 1);
}

//==============================================================================
TEST_F (CoffeeWindowTest, TheEditorKeepsOneWindowAndReleasesItWhenItCloses)
{
    auto& editor = openEditor();
    editor.openCoffeeWindow (false);
    ASSERT_NE (editor.coffeeWindow, nullptr);
    auto* first = editor.coffeeWindow.get();
    // A second open while a window exists keeps the same window instead of making another.
    editor.openCoffeeWindow (false);
    EXPECT_EQ (editor.coffeeWindow.get(), first);

    // Placed over the editor's own rectangle on the screen.
    EXPECT_EQ (first->editorBounds, editor.localAreaToGlobal (editor.getLocalBounds()));

    // Closing through the console makes the editor drop its pointer, after which a new open makes
    // a new window.
    first->console->onClose();
    ASSERT_TRUE (test::pumpUntil ([&] { return editor.coffeeWindow == nullptr; }, 20000));
    editor.openCoffeeWindow (false);
    EXPECT_NE (editor.coffeeWindow, nullptr) << "a new window once the old one is gone";
}

TEST_F (CoffeeWindowTest, ClosingTheEditorWithTheWindowOpen)
{
    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();
    const int topLevelBefore = juce::TopLevelWindow::getNumTopLevelWindows();
    auto& editor = openEditor();
    editor.openCoffeeWindow (false);
    ASSERT_NE (editor.coffeeWindow, nullptr);
    // Two components: the editor's shell and the coffee window's bare window.
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 2) << "the editor's and the game's windows";
    test::pumpMessages (200); // the console ticks and paints
    shell.reset();
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore) << "the game's window goes with the editor";
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), topLevelBefore);
    test::pumpMessages (200);

    // Again with the window's close message already posted: it finds nothing left to close.
    auto& again = openEditor();
    again.openCoffeeWindow (false);
    // The close message is posted and the editor is destroyed before it is delivered, so the
    // message must find nothing left to close.
    again.coffeeWindow->getBareWindow()->closeButtonPressed();
    shell.reset();
    test::pumpMessages (200);
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), topLevelBefore);

    // The processor is left able to open a new editor with its window.
    auto& third = openEditor();
    third.openCoffeeWindow (false);
    ASSERT_NE (third.coffeeWindow, nullptr);
    EXPECT_TRUE (third.coffeeWindow->getBareWindow()->isOnDesktop());
}

//==============================================================================
TEST_F (CoffeeWindowTest, TheCoffeeButtonOffersTheChooserAndItOpensTheGame)
{
    // The two-section table is used so the editor has at least two sections to open.
    setRackSectionTable (&test::twoSectionTable());
    for (const bool webOk : { false, true })
    {
        setWebViewCheck (webOk ? &webViewYes : &webViewNo);
        auto& editor = openEditor();
        ASSERT_GE (editor.sectionCount(), 2);
        // One section is closed first so it can be seen that showing the chooser opens every
        // section.
        editor.sectionOpen[4] = false;

        editor.showCoffeeDialog();
        EXPECT_TRUE (editor.allSectionsOpen()) << "the chooser opens every section first";
        const auto boxes = calloutsOf (editor);
        ASSERT_EQ (boxes.size(), 1u);

        // The expected button positions depend on whether the SHOGI button is offered.
        const auto layout = coffeeChooserLayout (webOk);
        auto* game = buttonWithText (*boxes[0], "PuLeN");
        auto* shogi = buttonWithText (*boxes[0], "SHOGI");
        auto* close = buttonWithText (*boxes[0], "CLOSE");
        ASSERT_TRUE (game != nullptr && shogi != nullptr && close != nullptr);
        EXPECT_EQ (game->getBounds(), layout.gameButton);
        EXPECT_EQ (close->getBounds(), layout.closeButton);
        EXPECT_EQ (shogi->isVisible(), webOk);
        if (webOk)
        {
            EXPECT_EQ (shogi->getBounds(), layout.shogiButton);
        }
        EXPECT_EQ (game->getParentComponent()->getWidth(), 300);
        EXPECT_EQ (game->getParentComponent()->getHeight(), 134);

        // The click is called directly; the window appears only once the posted choice is
        // delivered, together with the chooser closing.
        game->onClick();
        EXPECT_EQ (editor.coffeeWindow, nullptr) << "the choice travels as a posted message";
        ASSERT_TRUE (test::pumpUntil ([&] { return editor.coffeeWindow != nullptr && calloutsOf (editor).empty(); }, 20000));
        EXPECT_NE (editor.coffeeWindow->console, nullptr);

        // While the window exists the button brings it back instead of a chooser.
        auto* window = editor.coffeeWindow.get();
        // With a window already open, the button shows that window again and opens no second
        // chooser.
        editor.showCoffeeDialog();
        test::pumpMessages (100);
        EXPECT_TRUE (calloutsOf (editor).empty());
        EXPECT_EQ (editor.coffeeWindow.get(), window);
        EXPECT_TRUE (window->getBareWindow()->isVisible());

        // Each round ends with the editor and its window destroyed before the web-view check
        // changes for the next round.
        shell.reset();
        test::pumpMessages (100);
    }
}

TEST_F (CoffeeWindowTest, TheChoosersCloseButtonChoosesNothing)
{
    setRackSectionTable (&test::twoSectionTable());
    auto& editor = openEditor();
    editor.showCoffeeDialog();
    auto boxes = calloutsOf (editor);
    ASSERT_EQ (boxes.size(), 1u);
    auto* close = buttonWithText (*boxes[0], "CLOSE");
    ASSERT_NE (close, nullptr);
    close->onClick();
    ASSERT_TRUE (test::pumpUntil ([&] { return calloutsOf (editor).empty(); }, 20000));
    test::pumpMessages (100);
    EXPECT_EQ (editor.coffeeWindow, nullptr);
}

//==============================================================================
// A phone on loopback: this test is the phone.
TEST_F (CoffeeWindowTest, APhoneSeesTheConsolesFramesChange)
{
    CoffeeWindow window (editorArea(), false);
    auto& c = *window.console;
    // Starts the server the phone talks to; a null server means no port could be bound.
    c.startPhoneRemote(); // the console's phone command
    ASSERT_NE (c.remote.server, nullptr) << "no free port for the phone remote";

    test::LoopbackClient phone (c.remote.server->port);
    ASSERT_TRUE (phone.connected());

    // The picture the phone gets, as its pixels (the PNG bytes may differ for equal pictures).
    const auto frameRequest = test::get (*c.remote.server, "/frame");
    // Samples every fourth pixel in each direction as ARGB, so that for example a 440 by 600 frame
    // gives 110 × 150 values; it returns nullopt for any answer other than 200 OK and for bytes
    // that do not decode into an image.
    auto framePixels = [&phone, &frameRequest] () -> std::optional<std::vector<juce::uint32>>
    {
        const auto r = phone.request (frameRequest);
        if (! r || r->status() != "200 OK")
            return std::nullopt;
        const auto image = juce::ImageFileFormat::loadFrom (r->body.data(), r->body.size());
        if (! image.isValid())
            return std::nullopt;
        std::vector<juce::uint32> pixels;
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                pixels.push_back (image.getPixelAt (x, y).getARGB());
        return pixels;
    };

    // The console paints while the phone is connected and hands frames over.
    std::optional<std::vector<juce::uint32>> first;
    // Each poll asks for a repaint so the console paints a frame the server can hand out.
    ASSERT_TRUE (test::pumpUntil ([&] { c.repaint(); first = framePixels(); return first.has_value() && ! first->empty(); }, 20000));

    // Something visible changes on the console: the phone's picture follows.
    c.shell.phoneScreenOpen = ! c.shell.phoneScreenOpen;
    c.play.feverTimer = 1000.0f;
    std::optional<std::vector<juce::uint32>> later;
    EXPECT_TRUE (test::pumpUntil ([&] { c.repaint(); later = framePixels(); return later.has_value() && *later != *first; }, 20000));
}

// A phone's tap goes through "/t?" and the console's tick into the console's handler for what
// is on the screen. The console's timer is stopped so its tick runs on a manual clock: a tap
// during the title's entrance jumps the entrance to its end, a tap on the phone-remote screen
// closes it.
TEST_F (CoffeeWindowTest, APhoneTapReachesTheTitleScreensHandler)
{
    CoffeeWindow window (editorArea(), false);
    auto& c = *window.console;
    c.startPhoneRemote();
    ASSERT_NE (c.remote.server, nullptr) << "no free port for the phone remote";
    // With the timer stopped, queued touches are only handled when the test calls tick itself.
    c.stopTimer();
    test::LoopbackClient phone (c.remote.server->port);
    ASSERT_TRUE (phone.connected());

    // qrOpen sets whether the phone-remote screen is up; min and max bound the phase clock after
    // one tick.
    struct Row { const char* what; bool qrOpen; float phaseClock; bool qrOpenAfter; float minClockAfter, maxClockAfter; };
    // At clock 0.5 a tap skips the entrance to titleSkipClock; with the phone screen open the tap
    // only closes it, and the clock moves on by at most the 16 ms tick, staying below 0.6.
    const Row rows[] = {
        { "entrance skipped", false, 0.5f, false, routing::titleSkipClock, routing::titleSkipClock + 0.1f },
        { "phone screen closed", true, 0.5f, false, 0.5f, 0.6f },
    };
    // The manual ticks continue from the console's last tick time, so each one advances it by
    // exactly 16 ms.
    double now = c.loop.lastTickMs;
    for (const auto& r : rows)
    {
        // Each row starts again from the title phase, so the first row's skip does not carry into
        // the second row.
        c.enterPhase (0);
        c.shell.phoneScreenOpen = r.qrOpen;
        c.play.phaseClock = r.phaseClock;
        for (const char* path : { "/t?e=d&x=160&y=400", "/t?e=u&x=160&y=400" })
        {
            const auto answer = phone.request (test::get (*c.remote.server, path));
            ASSERT_TRUE (answer.has_value()) << r.what;
            EXPECT_EQ (answer->status(), "204 No Content") << r.what;
        }
        // The press and release are both queued by now; this single tick hands them to the title
        // screen's handler.
        c.tick (now += 16.0);
        EXPECT_EQ (c.play.phase, 0) << r.what;
        EXPECT_EQ (c.shell.phoneScreenOpen, r.qrOpenAfter) << r.what;
        EXPECT_GE (c.play.phaseClock, r.minClockAfter) << r.what;
        EXPECT_LT (c.play.phaseClock, r.maxClockAfter) << r.what;
    }
}

//==============================================================================
// The window's own phone server: touches stop at the close request, and the window goes while
// a phone is still sending without anything running into freed memory.
TEST_F (CoffeeWindowTest, TouchesStopAtTheCloseAndTeardownJoinsThePhone)
{
    auto window = std::make_unique<CoffeeWindow> (editorArea(), false);
    // A separate server whose touches feed the window's queue, owned by the window from here on,
    // so destroying the window stops it.
    auto server = std::make_unique<PuLeNRemote> (test::loopbackSettings());
    auto* w = window.get();
    // onTouch runs on the server's threads, hence the raw pointer and touchLock around the queue.
    server->onTouch = [w] (const PuLeNRemote::Touch& t) { w->queuePhoneTouch (t); };
    ASSERT_TRUE (server->start());
    const int port = server->port;
    const auto move = test::get (*server, "/t?e=m&x=10&y=20");
    window->remote = std::move (server);

    std::atomic<bool> stop { false };
    std::atomic<int> answered { 0 };
    // The phone reconnects after every 20 requests or after a failed request, and keeps going
    // until stop is set, even after the server is gone.
    std::thread phone ([&] {
        while (! stop.load())
        {
            test::LoopbackClient client (port);
            for (int i = 0; i < 20 && ! stop.load(); ++i)
                if (client.request (move))
                    ++answered;
                else
                    break;
        }
    });

    ASSERT_TRUE (test::waitUntil ([&] { return answered.load() > 5; }));
    // The queue is read under touchLock because the server's threads write to it at the same time.
    auto queued = [w] { const juce::ScopedLock lock (w->touchLock); return w->touchQueue.size(); };
    EXPECT_GT (queued(), 0u);

    window->requestClose();
    // The size is taken at the moment of the close; the next five or more answered moves must not
    // change it.
    const auto atClose = queued();
    const int answeredAtClose = answered.load();
    ASSERT_TRUE (test::waitUntil ([&] { return answered.load() > answeredAtClose + 5; }));
    EXPECT_EQ (queued(), atClose) << "touches after the close request are dropped";

    // Destroying the window stops the server while the phone thread is still sending; its failed
    // requests only make it reconnect until stop is set.
    window.reset(); // stops the server and joins its threads while the phone keeps sending
    stop = true;
    phone.join();
    test::pumpMessages (50);
}

TEST_F (CoffeeWindowTest, APhoneFloodKeepsTheNewestTouchesAndEveryPressAndRelease)
{
    // Phones flooding touches faster than the page takes them (nothing drains the queue here):
    // the queue stays at the console's bound, the oldest moves go first.
    CoffeeWindow window (editorArea(), false);
    // One press with x 1, 20000 moves with x equal to their index, then one release with x 3.
    const int moves = 20000;
    window.queuePhoneTouch ({ 0, 1.0f, 1.0f });
    for (int i = 0; i < moves; ++i)
        window.queuePhoneTouch ({ 1, (float) i, 2.0f });
    window.queuePhoneTouch ({ 2, 3.0f, 3.0f });

    const juce::ScopedLock lock (window.touchLock);
    const auto& queue = window.touchQueue;
    // The queue is full at the console's bound, so most of the moves were dropped.
    ASSERT_EQ (queue.size(), PuLeNOverlay::maxQueuedTouches);
    EXPECT_EQ (queue.front().kind, 0) << "the press survives the flood";
    EXPECT_EQ (queue.back().kind, 2) << "and so does the release";
    for (size_t i = 1; i + 1 < queue.size(); ++i)
    {
        EXPECT_EQ (queue[i].kind, 1);
        // Index i holds the move with x = moves − size + 1 + i; were the bound 8, indices 1 to 6
        // would hold 19994 to 19999, so the newest move comes last.
        EXPECT_EQ (queue[i].x, (float) (moves - (int) queue.size() + 1 + (int) i)) << "the newest moves, in order";
    }
}

TEST_F (CoffeeWindowTest, ATouchFloodOfPressesAndReleasesDropsTheOldest)
{
    CoffeeWindow window (editorArea(), false);
    // Presses and releases alternate, with x equal to their index from 0 to 999.
    for (int i = 0; i < 1000; ++i)
        window.queuePhoneTouch ({ i % 2 == 0 ? 0 : 2, (float) i, 0.0f });

    const juce::ScopedLock lock (window.touchLock);
    ASSERT_EQ (window.touchQueue.size(), PuLeNOverlay::maxQueuedTouches);
    // Only the newest entries are kept: were the bound 8, the queue would hold x 992 to 999.
    EXPECT_EQ (window.touchQueue.front().x, (float) (1000 - (int) PuLeNOverlay::maxQueuedTouches));
    EXPECT_EQ (window.touchQueue.back().x, 999.0f);
}
