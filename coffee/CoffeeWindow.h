#pragma once

#include "coffee/remote/PuLeNRemote.h"
#include "coffee/web/CoffeeDiagnostics.h"
#include "game/engine/PuLeNOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorna
{
/** The coffee-break window: an always-on-top desktop window, opened centred over the editor,
    that shows the web page or the game console. The component itself never goes on the
    desktop; it owns the top-level window and its content, is the target of the weak
    references its hooks and posted messages hold, and is the timer.

    Every way of closing (the title-bar button, the console's close command, the page's close
    events) runs through requestClose(); the owner's onClose hook runs once, from a posted
    message, and may delete the window.

    The page case (page host, touches and frames to and from the page, the QR panel, the phone
    toggle) lives in CoffeeWindowPage.cpp: openPage(), hidePageThenClose(), pageTimerStep(),
    togglePhone() and forwardPageFrame() are its seam. */
class CoffeeWindow : public juce::Component, public juce::Timer
{
public:
    /** editorBounds is the editor's rectangle on the screen; wantPage asks for the web page,
        shown only when a web view is available (otherwise, silently, the game). */
    CoffeeWindow (juce::Rectangle<int> editorBounds, bool wantPage);
    ~CoffeeWindow() override;

    class BareWindow;

    //==============================================================================
    /** Owner's hook, run at the end of the close chain; empty means nothing happens. */
    std::function<void()> onClose;
    juce::Rectangle<int> editorBounds;
    /** The game console; null when the page is shown. */
    std::unique_ptr<PuLeNOverlay> console;
    /** The top-level window. */
    std::unique_ptr<BareWindow> bareWindow;
    PuLeNOverlay::BareConstrainer consoleConstrainer;
    /** The web page host; null when the console is shown. */
    std::unique_ptr<juce::Component> pageHost;
    /** The phone-remote server of the page; null until the first phone toggle succeeds. */
    std::unique_ptr<PuLeNRemote> remote;
    juce::String remoteUrl;
    bool phoneOn = false;
    bool frameRequestPending = false;
    bool phoneConnected = false;
    juce::uint32 lastFrameRequestMs = 0;
    /** Guards touchQueue and, for the connection threads, closing. A leaf lock. */
    juce::CriticalSection touchLock;
    std::vector<PuLeNRemote::Touch> touchQueue;
    /** The close chain has started; later requests and phone touches are ignored. */
    bool closing = false;

    //==============================================================================
    BareWindow* getBareWindow() const noexcept { return bareWindow.get(); }

    void requestClose();
    void postClose();
    void runOnClose();
    void timerCallback() override;
    /** Makes the window always on top, places it over the editor, shows and fronts it. */
    void centreOnEditor();
    juce::Rectangle<int> displayUserArea() const;

    /** Appends a phone touch for the next tick; runs on the server's connection threads and
        drops touches once the close chain has started. The queue holds at most
        PuLeNOverlay::maxQueuedTouches; a full queue drops its oldest move first. */
    void queuePhoneTouch (const PuLeNRemote::Touch& touch);

    // The page case.
    void togglePhone();
    void forwardPageFrame (const juce::var* result);

private:
    void openConsole();
    /** Builds the page host and the window around it; false when there is no page to show. */
    bool openPage();
    /** Tells the page it is being hidden, then posts the close (the page's hide step). */
    void hidePageThenClose();
    void pageTimerStep();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CoffeeWindow)
};

/** The top-level window: native title bar with minimise and close, resizable from its border
    without a corner grip, never owning its content. */
class CoffeeWindow::BareWindow : public juce::DocumentWindow
{
public:
    explicit BareWindow (CoffeeWindow& ownerWindow);
    void closeButtonPressed() override;

    CoffeeWindow* owner;
    juce::ComponentBoundsConstrainer pageConstrainer;
};

/** Whether the coffee-break page can be shown: WebKitGTK's libraries load (asked once per
    process, in a child process, so this process never loads GTK just to ask). The answer
    comes from the background check (startWebViewCheck); while that has not answered, this
    waits for it at most webViewAnswerWaitMs and then says no, so a click never hangs on it. */
bool isWebViewAvailable();

/** Starts the web-view check in the background (the editor does when it opens); nothing while
    a replacement check is set. */
void startWebViewCheck();

/** The answer when it is known (the replacement's at once), empty while the check runs. */
std::optional<bool> webViewCheckAnswer();

inline constexpr int webViewAnswerWaitMs = 250;

/** Replaces the web-view check (tests); nullptr restores the real one. */
using WebViewCheck = bool (*)();
void setWebViewCheck (WebViewCheck check) noexcept;
} // namespace vorna
