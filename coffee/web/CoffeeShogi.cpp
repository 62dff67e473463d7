#include "coffee/web/CoffeeShogi.h"

#include "coffee/web/CoffeeDiagnostics.h"
#include "coffee/web/WebBridge.h"
#include "coffee/web/WebResources.h"
#include "coffee/web/WebViewFolders.h"
#include "coffee/web/WebViewProbe.h"
#include "platform/Clock.h"
#include "plugin/Folders.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <utility>

namespace vorna
{
namespace
{
// The page's events that the host acts on, in the order their listeners are registered.
constexpr const char* pageEvents[] = { "cbeReady", "coffeeClose", "cbePhone", "cbeRestart", "cbePhoneQrClosed", "cbeClose" };

// JUCE's Linux web view pairs results with scripts in order, so a script sent without a
// callback would hand its result to the next caller: every script gets one.
void evaluateDroppingResult (juce::WebBrowserComponent* browser, const juce::String& script)
{
    if (browser != nullptr)
        browser->evaluateJavascript (script, [] (juce::WebBrowserComponent::EvaluationResult) {});
}

// How the last start of a web view's helper ended, as the web view tells it (a patch of ours to
// JUCE); helperLaunchNotTold until it tells. Views start on the message thread.
std::atomic<int> lastHelperLaunch { helperLaunchNotTold };

// The page start's one budget for waiting on the message thread. JUCE's web view (a patch of
// ours) asks before each wait of its start how long it may wait and gets what is left, so the
// waits for the exec's result and for the helper's window share it. The budget's time runs from
// the first wait on: the work before it (loading WebKit's libraries into the host, the folder
// checks) is no wait, and on a busy machine it would otherwise leave the exec's result no time to
// tell a helper that cannot start. A web view made outside a page start keeps JUCE's bounds.
struct StartBudget
{
    bool open = false, running = false;
    double startedAt = 0.0;
    std::vector<PageStartWait> waits;
};
StartBudget startBudget;   // message thread, where views start

struct ScopedStartBudget
{
    ScopedStartBudget() { startBudget = { true, false, 0.0, {} }; }
    ~ScopedStartBudget() { startBudget.open = false; }
};
} // namespace

int lastWebViewHelperLaunch() { return lastHelperLaunch.load(); }

std::vector<PageStartWait> lastPageStartWaits() { return startBudget.waits; }

juce::String whyWebViewHelperDidNotStart (int launch)
{
    if (launch == 0)
        return {};
    if (launch == helperLaunchNotTold)
        return "WebKitGTK cannot be loaded";
    if (launch == helperLaunchFolderRefused)
        return "the web view refused the helper folder " + webViewHelperFolder().getFullPathName()
               + " (it or the cache folder could not be made, or someone else could change it or a folder on its way)";
    if (launch < 0)
        return "no whole helper program could be written into " + webViewHelperFolder().getFullPathName();
    return "the helper program in " + webViewHelperFolder().getFullPathName() + " could not be started ("
           + juce::String (std::strerror (launch)) + ")";
}

juce::WebBrowserComponent::Options makeBaseBrowserOptions()
{
    // Linux has one backend (WebKitGTK in its own process); the settings folder's "WebView2"
    // child has no use there, and the page's black background comes from its user script.
    return juce::WebBrowserComponent::Options()
        .withBackend (juce::WebBrowserComponent::Options::Backend::defaultBackend)
        .withNativeIntegrationEnabled();
}

juce::WebBrowserComponent::Options makeBrowserOptions (CoffeeShogi& host)
{
    // Before this host's web view starts: what earlier, ended web views left behind goes.
    sweepStaleWebViewFolders();

    auto options = makeBaseBrowserOptions();

    if (isWebLogOn())
    {
        startWebLog();
        options = options.withUserScript (webLogHookScript())
                      .withEventListener ("cbLog", [] (juce::var payload)
                                          {
                                              appendWebLogLine (pageConsoleLine (payload.getProperty ("lv", {}).toString(),
                                                                                 payload.getProperty ("msg", {}).toString(),
                                                                                 platform::nowMilliseconds(), pagePickTime()));
                                          });
    }

    options = options.withUserScript (webbridge::backgroundUserScript())
                  .withResourceProvider ([] (const juce::String& path) { return serveResource (path); });

    for (const auto* name : pageEvents)
    {
        juce::Component::SafePointer<CoffeeShogi> weak (&host);
        const juce::String event (name);
        options = options.withEventListener (name, [weak, event] (juce::var)
                                             {
                                                 // Never act inside the web view's callback.
                                                 juce::MessageManager::callAsync ([weak, event]
                                                                                  {
                                                                                      if (auto* h = weak.getComponent())
                                                                                          h->handlePageEvent (event);
                                                                                  });
                                             });
    }
    return options;
}


CoffeeShogi::CoffeeShogi (float pageZoom)
{
    const ScopedStartBudget budget;
    setOpaque (true);

    // Outside a plug-in the page process is the executable itself, and no helper is written.
    const bool helperFromFolder = ! juce::JUCEApplicationBase::isStandaloneApp();
    if (helperFromFolder)
    {
        const auto check = checkPrivateWebViewHelperFolder();
        if (check.folder == juce::File())
        {
            showCannotStart (check.problem, false);
            return;
        }
    }

    helpersBeforeView = webViewHelperNames (webViewHelperFolder());
    lastHelperLaunch.store (helperLaunchNotTold);
    browser = std::make_unique<juce::WebBrowserComponent> (makeBrowserOptions (*this));
    if (const auto why = whyWebViewHelperDidNotStart (lastHelperLaunch.load()); helperFromFolder && why.isNotEmpty())
    {
        browser.reset();
        showCannotStart (why, true);
        return;
    }

    // In a plug-in WebKit keys the page's data by this web view's new helper name: before the page
    // loads, its localStorage folder is pointed at a lasting one so the saved game is there next time.
    linkNewWebViewStorage (helpersBeforeView);

    addAndMakeVisible (*browser);

    startUrl = webbridge::startUrl (juce::WebBrowserComponent::getResourceProviderRoot(), pageZoom, shogiDebugValue());
    browser->goToURL (startUrl);
    loadStartTime = platform::nowMilliseconds();
    startTimer (probeIntervalMs);
}

CoffeeShogi::~CoffeeShogi() { stopTimer(); }

void CoffeeShogi::showCannotStart (const juce::String& why, bool logStarted)
{
    if (isWebLogOn())
    {
        if (! logStarted)
            startWebLog();
        appendWebLogLine (helperCannotStartLine (why));
    }
    repaint();
}

void CoffeeShogi::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (cannotStart())
    {
        g.setColour (juce::Colours::lightgrey);
        g.setFont (juce::FontOptions (15.0f));
        g.drawFittedText (cannotStartText, getLocalBounds().reduced (8), juce::Justification::centred, 3);
    }
}

void CoffeeShogi::resized()
{
    if (browser != nullptr)
        browser->setBounds (getLocalBounds());
}

void CoffeeShogi::timerCallback()
{
    if (ready)
    {
        stopTimer();
        return;
    }
    if (platform::nowMilliseconds() - loadStartTime > readyTimeoutMs)
    {
        markReady ("timeout");
        return;
    }
    juce::Component::SafePointer<CoffeeShogi> weak (this);
    evaluateScript (webbridge::probeScript(), [weak] (const juce::var* result)
                    {
                        auto* host = weak.getComponent();
                        if (host == nullptr || host->ready)
                            return;
                        const auto text = result != nullptr ? result->toString() : juce::String();
                        if (webbridge::probeSaysReady (text))
                            host->markReady (text);
                    });
}

void CoffeeShogi::evaluateScript (const juce::String& script, std::function<void (const juce::var*)> callback)
{
    if (callback == nullptr)
    {
        evaluateDroppingResult (browser.get(), script);
        return;
    }
    if (browser == nullptr)
    {
        callback (nullptr);
        return;
    }
    browser->evaluateJavascript (script, [callback = std::move (callback)] (juce::WebBrowserComponent::EvaluationResult r)
                                { callback (r.getResult()); });
}

void CoffeeShogi::runScriptWithoutResult (const juce::String& script) { evaluateDroppingResult (browser.get(), script); }

void CoffeeShogi::sendPageHide (std::function<void()> continuation)
{
    runScriptWithoutResult (webbridge::pageHideScript());
    if (continuation != nullptr)
        juce::Timer::callAfterDelay (250, std::move (continuation));
}

void CoffeeShogi::markReady (const juce::String& reason)
{
    ready = true;
    stopTimer();

    if (isWebLogOn())
    {
        const auto now = platform::nowMilliseconds();
        appendWebLogLine (readyLine (now - loadStartTime, reason, now, pagePickTime()));
    }

    if (onReady != nullptr)
        onReady();

    if (const auto action = debugActionForSwitch (shogiDebugValue(), debugRestartDone))
    {
        if (action->isRestart)
            debugRestartDone = true;
        juce::Component::SafePointer<CoffeeShogi> weak (this);
        juce::Timer::callAfterDelay (3000, [weak, script = action->script]
                                     {
                                         if (auto* host = weak.getComponent())
                                             host->runScriptWithoutResult (script);
                                     });
    }
}

void CoffeeShogi::reloadPage()
{
    ready = false;
    restarting = false;
    loadStartTime = platform::nowMilliseconds();
    runScriptWithoutResult (webbridge::reloadScript());
    startTimer (probeIntervalMs);
    if (onRestart != nullptr)
        onRestart();
}

void CoffeeShogi::handlePageEvent (const juce::String& name)
{
    if (name == "cbeReady")
    {
        if (! ready)
            markReady ("cbeReady");
    }
    else if (name == "coffeeClose" || name == "cbeClose")
    {
        if (onClose != nullptr)
            onClose();
    }
    else if (name == "cbePhone")
    {
        if (onPhone != nullptr)
            onPhone();
    }
    else if (name == "cbePhoneQrClosed")
    {
        if (onPhoneQrClosed != nullptr)
            onPhoneQrClosed();
    }
    else if (name == "cbeRestart")
    {
        if (restarting)
            return;
        restarting = true;
        juce::Component::SafePointer<CoffeeShogi> weak (this);
        sendPageHide ([weak]
                      {
                          if (auto* host = weak.getComponent())
                              host->reloadPage();
                      });
    }
}
} // namespace vorna

// Called by JUCE's web view (a patch of ours) when a start of its helper has ended.
extern "C" void vorna_webViewHelperLaunchEnded (int result)
{
    vorna::lastHelperLaunch.store (result);
}

// Asked by JUCE's web view (a patch of ours) before each wait of its start: how long it may wait.
extern "C" double vorna_webViewStartWaitMs (double longestMs)
{
    auto& budget = vorna::startBudget;
    if (! budget.open || ! juce::MessageManager::existsAndIsCurrentThread())
        return longestMs;
    const auto now = vorna::platform::nowMilliseconds();
    if (! std::exchange (budget.running, true))
        budget.startedAt = now;
    const auto spent = now - budget.startedAt;
    const auto given = std::clamp (vorna::CoffeeShogi::startBudgetMs - spent, 0.0, longestMs);
    budget.waits.push_back ({ spent, longestMs, given });
    return given;
}
