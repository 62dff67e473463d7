#include "coffee/web/WebViewProbe.h"

#include "coffee/web/WebViewFolders.h"

#include <juce_LinuxSubprocessHelperBinaryData.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <dlfcn.h>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace vorna
{
namespace
{
bool entryLoads (const juce::String& entry)
{
    for (const auto& alternative : juce::StringArray::fromTokens (entry, "|", {}))
    {
        bool all = true;
        for (const auto& library : juce::StringArray::fromTokens (alternative, "+", {}))
            if (library.isEmpty() || dlopen (library.toRawUTF8(), RTLD_LAZY | RTLD_LOCAL) == nullptr)
                all = false;
        if (all && alternative.isNotEmpty())
            return true;
    }
    return false;
}

bool runsAsExecutable()
{
    const auto module = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto self = juce::File ("/proc/self/exe").getLinkedTarget();
    return module == self;
}

std::atomic<bool> executableAnswersProbe { false };

bool runChild (const juce::StringArray& arguments, int timeoutMs)
{
    juce::ChildProcess child;
    if (! child.start (arguments, 0))
        return false;
    // Polled like waitForProcessToFinish, but a background check that is told to stop (JUCE's
    // shutdown) ends the child at once instead of holding the shutdown for the whole timeout.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (child.isRunning())
    {
        if (juce::Thread::currentThreadShouldExit() || juce::Time::getMillisecondCounterHiRes() >= deadline)
        {
            child.kill();
            return false;
        }
        juce::Thread::sleep (2);
    }
    return child.getExitCode() == 0;
}

//==============================================================================
constexpr int unknownAnswer = -1;
std::atomic<int> knownAnswer { unknownAnswer };   // -1 unknown, 0 no, 1 yes
juce::WaitableEvent answerArrived { true };

/** Probes JUCE's libraries once, off the message thread. */
class WebKitCheckThread final : public juce::Thread, private juce::DeletedAtShutdown
{
public:
    WebKitCheckThread() : juce::Thread ("VORNA web view check") {}
    ~WebKitCheckThread() override;

    void run() override
    {
        const bool loads = probeWebViewInChild (webViewLibraryEntries());
        if (threadShouldExit())
            return;   // cut short: a false here would only mean the child was killed
        knownAnswer.store (loads ? 1 : 0);
        answerArrived.signal();
    }
};

std::mutex checkMutex;
WebKitCheckThread* checkThread = nullptr;   // guarded by checkMutex

WebKitCheckThread::~WebKitCheckThread()
{
    stopThread (10000);
    const std::lock_guard<std::mutex> hold (checkMutex);
    if (checkThread == this)
        checkThread = nullptr;
}
} // namespace

juce::StringArray webViewLibraryEntries()
{
    return { "libwebkit2gtk-4.1.so+libjavascriptcoregtk-4.1.so+libsoup-3.0.so"
             "|libwebkit2gtk-4.0.so+libjavascriptcoregtk-4.0.so+libsoup-2.4.so",
             "libgtk-3.so", "libglib-2.0.so" };
}

bool probeWebViewInChild (const juce::StringArray& entries, int timeoutMs)
{
    if (entries.isEmpty())
        return false;
    if (runsAsExecutable())
    {
        if (! executableAnswersProbe.load())
            return false;
        juce::StringArray arguments { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                      webViewProbeArgument };
        arguments.addArray (entries);
        return runChild (arguments, timeoutMs);
    }

    // The same helper, written to the same private folder, that the web view itself will start.
    const auto folder = privateWebViewHelperFolder();
    if (folder == juce::File())
        return false;
    juce::TemporaryFile helper (folder.getChildFile ("vorna_webview_probe"));
    if (! helper.getFile().replaceWithData (LinuxSubprocessHelperBinaryData::juce_linux_subprocess_helper,
                                            LinuxSubprocessHelperBinaryData::juce_linux_subprocess_helperSize)
        || ! helper.getFile().setExecutePermission (true))
        return false;

    juce::StringArray arguments { helper.getFile().getFullPathName(),
                                  juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                  "vorna_webViewProbeMain" };
    arguments.addArray (entries);
    return runChild (arguments, timeoutMs);
}

void startWebKitCheck()
{
    if (knownAnswer.load() != unknownAnswer)
        return;
    const std::lock_guard<std::mutex> hold (checkMutex);
    if (checkThread == nullptr)
        checkThread = new WebKitCheckThread();   // deleted at JUCE's shutdown
    if (! checkThread->isThreadRunning() && knownAnswer.load() == unknownAnswer)
        checkThread->startThread();
}

bool webKitCheckStarted()
{
    if (knownAnswer.load() != unknownAnswer)
        return true;
    const std::lock_guard<std::mutex> hold (checkMutex);
    return checkThread != nullptr;
}

std::optional<bool> webKitCheckResult (int waitMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + waitMs;
    for (;;)
    {
        if (const auto answer = knownAnswer.load(); answer != unknownAnswer)
            return answer == 1;
        startWebKitCheck();
        const double left = waitMs < 0 ? 50.0 : std::min (50.0, deadline - juce::Time::getMillisecondCounterHiRes());
        if (left <= 0.0)
            return std::nullopt;
        answerArrived.wait (left);
    }
}

bool webKitCanLoad()
{
    return webKitCheckResult (-1).value_or (false);
}

void setExecutableAnswersWebViewProbe (bool answers)
{
    executableAnswersProbe.store (answers);
}

void runWebViewProbe (int numEntries, const char* const* entries)
{
    bool all = numEntries > 0;
    for (int i = 0; i < numEntries; ++i)
        all = entryLoads (juce::String::fromUTF8 (entries[i])) && all;
    // Ends here, without exit handlers: the loaded libraries are never unloaded or torn down.
    std::_Exit (all ? 0 : 3);
}
} // namespace vorna

// Called by JUCE's helper, which loads the plug-in's module and calls this by name.
extern "C" __attribute__ ((visibility ("default"))) int vorna_webViewProbeMain (int argc, const char* const* argv)
{
    vorna::runWebViewProbe (argc, argv);
}
