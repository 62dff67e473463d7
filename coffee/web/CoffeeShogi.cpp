#include "coffee/web/CoffeeShogi.h"

#include "coffee/web/CoffeeDiagnostics.h"
#include "coffee/web/WebBridge.h"
#include "coffee/web/WebResources.h"
#include "coffee/web/WebViewFolders.h"
#include "coffee/web/WebViewProbe.h"
#include "platform/Clock.h"
#include "plugin/Folders.h"

#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

/** A child process of this one: its number, whether it has ended (a zombie) and the file it runs. */
struct ChildProcessInfo
{
    pid_t pid = 0;
    bool ended = false;
    std::pair<dev_t, ino_t> program {};
};

std::vector<ChildProcessInfo> childProcesses()
{
    std::vector<ChildProcessInfo> children;
    const auto me = ::getpid();
    for (const auto& process : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        const auto name = process.getFileName();
        if (! name.containsOnly ("0123456789"))
            continue;
        // "pid (name) state ppid ...": the name may hold anything, so the fields after its last ')'.
        const auto fields = juce::StringArray::fromTokens (process.getChildFile ("stat").loadFileAsString()
                                                               .fromLastOccurrenceOf (")", false, false).trim(), " ", {});
        if (fields.size() < 2 || fields[1].getIntValue() != me)
            continue;
        ChildProcessInfo child;
        child.pid = name.getIntValue();
        child.ended = fields[0] == "Z";
        struct stat info {};
        if (::stat ((process.getFullPathName() + "/exe").toRawUTF8(), &info) == 0)
            child.program = { info.st_dev, info.st_ino };
        children.push_back (child);
    }
    return children;
}

std::pair<dev_t, ino_t> fileIdentity (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return { info.st_dev, info.st_ino };
}

/** Whether this page's web view launched its helper: a child of this process, new since
    `childrenBefore`, runs a helper that appeared in the helper folder since `helpersBefore` (or has
    already ended: it did launch). A helper file another host's page wrote at the same moment is
    run by no child of ours. A child not yet past its exec still runs this process's program, and
    is waited for a little. */
bool ownHelperLaunched (const juce::StringArray& helpersBefore, const std::set<pid_t>& childrenBefore)
{
    const auto folder = webViewHelperFolder();
    std::set<std::pair<dev_t, ino_t>> appeared;
    for (const auto& name : webViewHelperNames (folder))
        if (! helpersBefore.contains (name))
            if (const auto id = fileIdentity (folder.getChildFile (name)); id.first != 0 || id.second != 0)
                appeared.insert (id);
    if (appeared.empty())
        return false;

    const auto self = fileIdentity (juce::File ("/proc/self/exe"));
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 2000.0;
    for (;;)
    {
        bool beforeExec = false;
        for (const auto& child : childProcesses())
        {
            if (childrenBefore.count (child.pid) > 0)
                continue;
            if (appeared.count (child.program) > 0 || child.ended)
                return true;
            beforeExec = beforeExec || child.program == self;
        }
        if (! beforeExec || juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;
        juce::Thread::sleep (5);
    }
}

std::set<pid_t> childProcessIds()
{
    std::set<pid_t> ids;
    for (const auto& child : childProcesses())
        ids.insert (child.pid);
    return ids;
}
} // namespace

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
    const auto childrenBeforeView = helperFromFolder ? childProcessIds() : std::set<pid_t>();
    browser = std::make_unique<juce::WebBrowserComponent> (makeBrowserOptions (*this));
    if (helperFromFolder && ! ownHelperLaunched (helpersBeforeView, childrenBeforeView))
    {
        browser.reset();
        showCannotStart ("no whole helper program could be written into " + webViewHelperFolder().getFullPathName(), true);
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
