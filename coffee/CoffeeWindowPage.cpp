// The coffee-break window's page case: the page host, touches and frames to and from the page,
// the QR panel and the phone toggle.
#include "coffee/CoffeeWindow.h"

#include "coffee/CoffeeWindowGeometry.h"
#include "coffee/remote/LanAddress.h"
#include "coffee/web/CoffeeDiagnostics.h"
#include "coffee/web/CoffeeShogi.h"
#include "coffee/web/PageTick.h"
#include "coffee/web/WebBridge.h"
#include "game/engine/SkinSettings.h"
#include "game/engine/WindowPlacement.h"
#include "platform/Clock.h"

namespace vorna
{
namespace
{
// The period of the timer started in openPage, about 30 ticks a second, which paces draining the
// phone touches and asking the page for frames.
constexpr int pageTimerMs = 33;
constexpr int phoneToggleDelayMs = 4000;
} // namespace

bool CoffeeWindow::openPage()
{
    setPagePickTime (platform::nowMilliseconds());

    const auto placement = initialWindowBounds (editorBounds, readSkinFileZoom(), 0, currentDisplayAreas());
    const auto size = pageWindowSize (placement.getHeight(), displayUserArea().getHeight(), coffeeHeightOverride());
    const int w = size.x, h = size.y;

    auto host = std::make_unique<CoffeeShogi> (pageZoomForHeight (h));
    // The page's hooks can fire after the window has been deleted (onClose may delete it), so each
    // hook checks this pointer first.
    const juce::Component::SafePointer<CoffeeWindow> safe (this);
    host->onClose = [safe]
    {
        if (safe != nullptr)
            safe->requestClose();
    };
    host->onPhone = [safe]
    {
        if (safe != nullptr)
            safe->togglePhone();
    };
    // Closing the QR panel on the page only clears the flag, so the next toggle opens the panel
    // again; the server keeps running.
    host->onPhoneQrClosed = [safe]
    {
        if (safe != nullptr)
            safe->phoneOn = false;
    };
    host->onRestart = [safe]
    {
        if (safe != nullptr)
        {
            safe->phoneOn = false;
            safe->phoneConnected = false;
        }
    };
    host->setSize (w, h);
    // The window below shows the host without owning it, so pageHost must keep the host alive for
    // as long as the window shows it.
    pageHost = std::move (host);

    bareWindow = std::make_unique<BareWindow> (*this);
    bareWindow->setContentNonOwned (pageHost.get(), true);
    // The window is shown before its frame is measured, because the title-bar height comes from
    // the window's native peer.
    centreOnEditor();

    // Used when there is no peer or it reports no frame size.
    int titleBar = 28;
    if (auto* peer = bareWindow->getPeer())
        if (const auto border = peer->getFrameSizeIfPresent())
            titleBar = border->getTop();
    auto& limits = bareWindow->pageConstrainer;
    // The ratio covers the whole window, title bar included. Example: a 372 by 760 page under a
    // 28-pixel bar gives 372 / 788, about 0.472.
    limits.setFixedAspectRatio (std::max (0.0, static_cast<double> (w) / static_cast<double> (titleBar + h)));
    const int minW = 147, minH = titleBar + 300;
    // The maxima are raised to at least the minima, so the limits never cross.
    limits.setSizeLimits (minW, minH, std::max (limits.getMaximumWidth(), minW), std::max (limits.getMaximumHeight(), minH));
    bareWindow->setConstrainer (&limits);
    bareWindow->setContentComponentSize (w, h);

    startTimer (pageTimerMs);

    // With the diagnostics value "phone", the remote opens by itself after four seconds, without a
    // tap on the page.
    if (shogiDebugValue() == "phone")
        juce::Timer::callAfterDelay (phoneToggleDelayMs, [safe]
                                     {
                                         if (safe != nullptr)
                                             safe->togglePhone();
                                     });
    return true;
}

void CoffeeWindow::hidePageThenClose()
{
    // Any other kind of host has no hide step and closes at once.
    auto* host = dynamic_cast<CoffeeShogi*> (pageHost.get());
    if (host == nullptr)
    {
        postClose();
        return;
    }
    // The close is posted only once the page has handled its hide message.
    host->sendPageHide ([safe = juce::Component::SafePointer<CoffeeWindow> (this)]
                        {
                            if (safe != nullptr)
                                safe->postClose();
                        });
}

void CoffeeWindow::pageTimerStep()
{
    auto* host = dynamic_cast<CoffeeShogi*> (pageHost.get());
    // Without a server there are no touches to pass on and no phone to send frames to.
    if (host == nullptr || remote == nullptr)
        return;

    std::vector<PuLeNRemote::Touch> touches;
    {
        // Swapping the queue out keeps the lock short; connection threads go on filling the
        // emptied vector.
        const juce::ScopedLock lock (touchLock);
        touches.swap (touchQueue);
    }
    // planPageTick updates copies of the four fields, which are then written back.
    PageTickState state { phoneOn, phoneConnected, frameRequestPending, lastFrameRequestMs };
    const auto plan = planPageTick (state, touches, remote->connectionCount.load() > 0, platform::millisecondCounter(), remoteUrl);
    phoneOn = state.phoneOn;
    phoneConnected = state.phoneConnected;
    frameRequestPending = state.frameRequestPending;
    lastFrameRequestMs = state.lastFrameRequestMs;

    for (const auto& script : plan.scripts)
        host->runScriptWithoutResult (script);
    if (plan.requestFrame)
        host->evaluateScript (webbridge::frameScript(),
                              [safe = juce::Component::SafePointer<CoffeeWindow> (this), asked = lastFrameRequestMs] (const juce::var* result)
                              {
                                  // An answer to a request already given up is dropped.
                                  if (safe != nullptr && safe->lastFrameRequestMs == asked)
                                      safe->forwardPageFrame (result);
                              });
}

void CoffeeWindow::togglePhone()
{
    auto* host = dynamic_cast<CoffeeShogi*> (pageHost.get());
    if (host == nullptr)
        return;
    using webbridge::QrState;

    // The server is created on the first toggle only. If start fails, phoneOn is left unchanged
    // and the next toggle tries again with a new server.
    if (remote == nullptr)
    {
        auto server = std::make_unique<PuLeNRemote>();
        server->frameWidth = webbridge::pageWidth;
        server->frameHeight = webbridge::pageHeight;
        // Runs on the server's threads; the window stops the server before it goes.
        server->onTouch = [this] (const PuLeNRemote::Touch& t) { queuePhoneTouch (t); };
        if (! server->start())
            return;
        // The address is built once; later toggles reuse it.
        remoteUrl = server->pageUrl (lanAddress());
        announcePhoneUrl (remoteUrl);
        remote = std::move (server);
    }

    const bool wasOn = phoneOn;
    phoneOn = ! phoneOn;
    // The QR state depends on whether the panel was open before this toggle and whether a phone is
    // already connected.
    host->runScriptWithoutResult (webbridge::qrToggleScript (remoteUrl, qrStateForToggle (wasOn, remote->connectionCount.load() > 0)));
}

void CoffeeWindow::forwardPageFrame (const juce::var* result)
{
    // The flag is cleared first, so an empty or failed answer still ends the wait for this
    // request.
    frameRequestPending = false;
    if (result == nullptr || remote == nullptr)
        return;
    const auto image = webbridge::frameImageFromDataUrl (result->toString());
    // An answer that does not decode to a valid image is dropped.
    if (image.isValid())
        remote->postFrame (image);
}
} // namespace vorna
