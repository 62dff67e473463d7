#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace vorna
{
class CoffeeShogi;

/** The web view settings every page host starts from. */
juce::WebBrowserComponent::Options makeBaseBrowserOptions();

/** The full settings for one host: diagnostics log, background script, resource provider and the
    page's event listeners, each of which posts its action to the message thread. */
juce::WebBrowserComponent::Options makeBrowserOptions (CoffeeShogi& host);

/** How a start of a web view's helper ended, as the web view tells it (a patch of ours to JUCE):
    0 when the helper runs, the error number of a failed pipe, fork or exec, or one of these. */
constexpr int helperLaunchNotWritten = -1;      // no whole helper file could be made ready
constexpr int helperLaunchFolderRefused = -2;   // the web view's own check refused the helper folder
constexpr int helperLaunchNotTold = std::numeric_limits<int>::min();   // no start was tried

/** How the last web view's helper start ended (helperLaunchNotTold before the first tells). */
int lastWebViewHelperLaunch();

/** Why a helper whose start ended so did not start, for the diagnostics log; empty when it runs. */
juce::String whyWebViewHelperDidNotStart (int launch);

/** One wait of a page start on the message thread (the web view's start asks before each): how
    long it wanted at most, and how long the start's budget let it wait, asked askedAtMs after
    the start's first wait was asked. */
struct PageStartWait
{
    double askedAtMs = 0.0, longestMs = 0.0, givenMs = 0.0;
};

/** The waits of the last page start, in the order they were asked. */
std::vector<PageStartWait> lastPageStartWaits();

/** Shows the coffee-break page from the embedded archive, watches it until it is ready, turns its
    events into hooks, tells it when it is hidden and reloads it on request. */
class CoffeeShogi : public juce::Component, public juce::Timer
{
public:
    /** In a plug-in the web view's page process is JUCE's helper, written into the private helper
        folder and run from there. When that folder fails its rule (checkPrivateWebViewHelperFolder)
        no web view is made, and when the web view made took no whole helper (a full disk) it is
        dropped: the host then says the page cannot start, and the diagnostics log says why. */
    explicit CoffeeShogi (float pageZoom);
    ~CoffeeShogi() override;

    /** How long the constructor (the page's start) may wait in all on the message thread, from
        its first wait on: the web view's start waits for its helper's exec result, then for its
        window, each for what is left (the window keeps coming after that, and is shown when it
        does). */
    static constexpr double startBudgetMs = 2000.0;

    std::function<void()> onClose;
    std::function<void()> onReady;
    std::function<void()> onPhone;
    std::function<void()> onRestart;
    std::function<void()> onPhoneQrClosed;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The readiness probe, every 250 ms while loading. */
    void timerCallback() override;

    /** Runs a script in the page; the callback (if any) gets the result, or null on failure. */
    void evaluateScript (const juce::String& script, std::function<void (const juce::var*)> callback);

    /** Tells the page it is hidden (it saves), then runs the continuation 250 ms later. */
    void sendPageHide (std::function<void()> continuation);

    void markReady (const juce::String& reason);

    /** The second half of a restart: loads the page again from its start. */
    void reloadPage();

    /** What a page event does once its posted message arrives (the listeners call this). */
    void handlePageEvent (const juce::String& name);

    bool isReady() const noexcept { return ready; }
    /** No web view helper could start (see the constructor): the host shows cannotStartText and
        has no web view. */
    bool cannotStart() const noexcept { return browser == nullptr; }
    static constexpr const char* cannotStartText = "The page cannot start.";
    bool isRestarting() const noexcept { return restarting; }
    const juce::String& getStartUrl() const noexcept { return startUrl; }
    /** The web view; null when the page cannot start. */
    juce::WebBrowserComponent* getBrowser() noexcept { return browser.get(); }

    /** Running scripts directly (touch, page hide, reload), as the window's timer does. */
    void runScriptWithoutResult (const juce::String& script);

private:
    double loadStartTime = 0.0;
    bool ready = false;
    bool restarting = false;
    bool debugRestartDone = false;
    juce::String startUrl;
    juce::StringArray helpersBeforeView;   // the web view helpers that ran before this one started
    std::unique_ptr<juce::WebBrowserComponent> browser;

    void showCannotStart (const juce::String& why, bool logStarted);

    static constexpr int probeIntervalMs = 250;
    static constexpr double readyTimeoutMs = 20000.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CoffeeShogi)
};
} // namespace vorna
