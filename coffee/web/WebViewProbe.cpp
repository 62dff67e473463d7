#include "coffee/web/WebViewProbe.h"

#include <juce_LinuxSubprocessHelperBinaryData.h>

#include <cstdlib>
#include <dlfcn.h>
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

bool runChild (const juce::StringArray& arguments, int timeoutMs)
{
    juce::ChildProcess child;
    if (! child.start (arguments, 0))
        return false;
    if (! child.waitForProcessToFinish (timeoutMs))
    {
        child.kill();
        return false;
    }
    return child.getExitCode() == 0;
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
        juce::StringArray arguments { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                      webViewProbeArgument };
        arguments.addArray (entries);
        return runChild (arguments, timeoutMs);
    }

    // The same helper, written to the same folder, that the web view itself will start.
    juce::TemporaryFile helper ("_vorna_webview_probe");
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

bool webKitCanLoad()
{
    static const bool answer = probeWebViewInChild (webViewLibraryEntries());
    return answer;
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
