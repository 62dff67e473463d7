#include "coffee/CoffeeWindow.h"

#include "coffee/CoffeeWindowGeometry.h"
#include "coffee/web/WebViewProbe.h"
#include "game/engine/InputRouting.h"
#include "game/engine/SkinSettings.h"
#include "game/engine/WindowPlacement.h"
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>

namespace vorna
{
namespace
{
constexpr int consoleTimerMs = 100;
} // namespace

//==============================================================================
CoffeeWindow::BareWindow::BareWindow (CoffeeWindow& ownerWindow)
    : juce::DocumentWindow ({}, juce::Colours::black, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false),
      owner (&ownerWindow)
{
    // Every setting that makes JUCE rebuild the native window comes before the window is on the
    // desktop: on Linux a later switch to always-on-top destroys the X window with everything
    // inside it, and the web view's page process, whose window is embedded there, then dies of
    // the X error and takes the host down with it on the next write to its pipe.
    setAlwaysOnTop (true);
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    addToDesktop();
    // The input focus reaches the window only after it is mapped; a window that wanted the keys
    // itself would then keep them from the game. Without that wish they go to its content.
    setWantsKeyboardFocus (false);
}

void CoffeeWindow::BareWindow::closeButtonPressed()
{
    if (owner != nullptr)
        owner->requestClose();
}

//==============================================================================
CoffeeWindow::CoffeeWindow (juce::Rectangle<int> editorArea, bool wantPage) : editorBounds (editorArea)
{
    // The fallback to the game is silent: no web view, or no page to show, opens the console.
    if (! (wantPage && isWebViewAvailable() && openPage()))
        openConsole();
}

void CoffeeWindow::openConsole()
{
    console = std::make_unique<PuLeNOverlay>();
    console->onClose = [safe = juce::Component::SafePointer<CoffeeWindow> (this)]
    {
        if (safe != nullptr)
            safe->requestClose();
    };
    auto& c = *console;

    // Out of skin-shell mode: this window is the console's only host.
    c.shell.bareChosen = false;
    c.shell.shellWindowMode = false;
    c.shell.skinShellActive = false;
    c.menu.menuWindowEnlarged = false;
    c.shell.skinButtonDown = false;
    c.shell.pressedSkinButton = -1;
    if (c.shell.menuOpen)
        c.closeSettingsMenu (true);
    c.loadSkinSettings();
    c.updateLayout();
    c.notifyGuestRect (false);
    c.repaint();

    // Bare-window mode: the screen takes the window's height with the side bar beside it.
    if (! c.shell.bareWindowMode)
    {
        c.shell.bareWindowMode = true;
        if (c.shell.menuOpen)
            c.closeSettingsMenu (true);
        c.shell.phoneScreenOpen = false;
        c.setOpaque (true);
        c.notifyGuestRect (false);
        c.repaint();
    }

    const auto placement = initialWindowBounds (editorBounds, c.shell.zoomPercent, c.shell.skinIndex, currentDisplayAreas());
    const auto size = consoleWindowSize (placement.getHeight(), coffeeHeightOverride());

    c.setSize (size.x, size.y);
    bareWindow = std::make_unique<BareWindow> (*this);
    bareWindow->setContentNonOwned (&c, true);
    centreOnEditor();
    if (auto* peer = bareWindow->getPeer())
    {
        if (const auto border = peer->getFrameSizeIfPresent())
        {
            consoleConstrainer.top = border->getTop();
            consoleConstrainer.left = border->getLeft();
            consoleConstrainer.bottom = border->getBottom();
            consoleConstrainer.right = border->getRight();
        }
    }
    consoleConstrainer.minimumScreenHeight = 240;
    bareWindow->setConstrainer (&consoleConstrainer);
    bareWindow->setContentComponentSize (size.x, size.y);

    // Back to the title, whatever the console was showing; the title ignores presses for a moment
    // so the click that opened the window does not start a game.
    if (c.shell.guestMode)
        c.setGuestMode (false);
    if (c.shell.gameSelectOpen)
        c.closeGameSelectMenu();
    if (c.shell.menuOpen)
        c.closeSettingsMenu (false);
    c.enterPhase (0);
    c.play.phaseClock = 0.0f;
    c.titleInputGuardMs = platform::nowMilliseconds() + routing::titleGuardMs;

    c.repaint();
    c.grabKeyboardFocus();
    startTimer (consoleTimerMs);
}

CoffeeWindow::~CoffeeWindow()
{
    stopTimer();
    if (remote != nullptr)
    {
        // Stopping joins the connection threads, so none can be inside the callback (or the
        // queue it fills) when they go.
        remote->stop();
        remote->onTouch = nullptr;
        remote.reset();
    }
    if (console != nullptr)
        console->onClose = nullptr;
    if (bareWindow != nullptr)
    {
        bareWindow->owner = nullptr;
        bareWindow->clearContentComponent();
    }
    bareWindow.reset();
    console.reset();
    pageHost.reset();
}

//==============================================================================
void CoffeeWindow::requestClose()
{
    {
        const juce::ScopedLock lock (touchLock);
        if (closing)
            return;
        closing = true;
    }
    if (pageHost != nullptr)
        hidePageThenClose();
    else
        postClose();
}

void CoffeeWindow::postClose()
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<CoffeeWindow> (this)]
    {
        if (safe != nullptr)
            safe->runOnClose();
    });
}

void CoffeeWindow::runOnClose()
{
    // A copy: the hook may delete this window, and with it the member.
    if (auto hook = onClose)
        hook();
}

void CoffeeWindow::queuePhoneTouch (const PuLeNRemote::Touch& touch)
{
    const juce::ScopedLock lock (touchLock);
    if (closing)
        return;
    // Bounded as the console bounds its own: phones flooding touches faster than the page takes
    // them would otherwise grow the queue without limit and leave the page far behind. The
    // oldest move goes first; with only presses and releases queued, the oldest of those.
    if (touchQueue.size() >= PuLeNOverlay::maxQueuedTouches)
    {
        const auto oldestMove = std::find_if (touchQueue.begin(), touchQueue.end(), [] (const auto& t) { return t.kind == 1; });
        touchQueue.erase (oldestMove != touchQueue.end() ? oldestMove : touchQueue.begin());
    }
    touchQueue.push_back (touch);
}

void CoffeeWindow::timerCallback()
{
    // Every duty of the timer belongs to the page; with the console it has no work.
    if (bareWindow == nullptr || remote == nullptr || pageHost == nullptr)
        return;
    pageTimerStep();
}

//==============================================================================
juce::Rectangle<int> CoffeeWindow::displayUserArea() const
{
    return coffeeUserArea (editorBounds, currentDisplayAreas());
}

void CoffeeWindow::centreOnEditor()
{
    if (bareWindow == nullptr)
        return;
    bareWindow->setAlwaysOnTop (true);
    const auto* content = bareWindow->getContentComponent();
    const int w = content != nullptr ? content->getWidth() : bareWindow->getWidth();
    const int h = content != nullptr ? content->getHeight() : bareWindow->getHeight();
    const auto at = coffeeWindowPosition (editorBounds, w, h, displayUserArea());
    bareWindow->setTopLeftPosition (at);
    bareWindow->setVisible (true);
    bareWindow->toFront (true);
}

//==============================================================================
bool isShogiDebug()
{
    return juce::SystemStats::getEnvironmentVariable ("VORNA_SHOGI_DEBUG", {}).isNotEmpty();
}

namespace
{
std::atomic<WebViewCheck> webViewCheck { nullptr };
} // namespace

bool isWebViewAvailable()
{
    const auto check = webViewCheck.load();
    return check != nullptr ? check() : webKitCheckResult (webViewAnswerWaitMs).value_or (false);
}

void startWebViewCheck()
{
    if (webViewCheck.load() == nullptr)
        startWebKitCheck();
}

std::optional<bool> webViewCheckAnswer()
{
    const auto check = webViewCheck.load();
    return check != nullptr ? std::optional<bool> (check()) : webKitCheckResult (0);
}

void setWebViewCheck (WebViewCheck check) noexcept { webViewCheck.store (check); }
} // namespace vorna
