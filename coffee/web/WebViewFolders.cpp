#include "coffee/web/WebViewFolders.h"

namespace vorna
{
bool isWebViewHelperFolderName (const juce::String& name)
{
    // "temp_" + the random number in hexadecimal + "_juce_linux_subprocess" (a digit may follow
    // when the name was taken).
    if (! name.startsWith ("temp_"))
        return false;
    const auto rest = name.substring (5);
    const auto hex = rest.initialSectionContainingOnly ("0123456789abcdef");
    if (hex.isEmpty())
        return false;
    const auto tail = rest.substring (hex.length());
    return tail == "_juce_linux_subprocess"
           || (tail.startsWith ("_juce_linux_subprocess") && tail.substring (22).containsOnly ("0123456789")
               && tail.length() > 22);
}

int sweepStaleWebViewFolders (const juce::File& temporaryFolder, const juce::Array<juce::File>& bases)
{
    if (temporaryFolder == juce::File() || ! temporaryFolder.isDirectory())
        return 0;
    int removed = 0;
    for (const auto& base : bases)
    {
        if (base == juce::File() || ! base.isDirectory())
            continue;
        for (const auto& folder : base.findChildFiles (juce::File::findDirectories, false, "temp_*"))
        {
            const auto name = folder.getFileName();
            if (! isWebViewHelperFolderName (name) || folder.isSymbolicLink())
                continue;
            if (temporaryFolder.getChildFile (name).exists())
                continue; // its web view still runs
            if (folder.deleteRecursively())
                ++removed;
        }
    }
    return removed;
}

namespace
{
juce::File xdgFolder (const char* variable, const char* belowHome)
{
    const auto named = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (named.isNotEmpty() && juce::File::isAbsolutePath (named))
        return juce::File (named);
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    if (home.isEmpty() || ! juce::File::isAbsolutePath (home))
        return {};
    return juce::File (home).getChildFile (belowHome);
}
} // namespace

int sweepStaleWebViewFolders()
{
    return sweepStaleWebViewFolders (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                     { xdgFolder ("XDG_DATA_HOME", ".local/share"), xdgFolder ("XDG_CACHE_HOME", ".cache") });
}
} // namespace vorna
