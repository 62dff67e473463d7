#include "coffee/web/WebViewFolders.h"

#include "plugin/Folders.h"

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

juce::StringArray webViewHelperNames (const juce::File& temporaryFolder)
{
    juce::StringArray names;
    if (temporaryFolder == juce::File() || ! temporaryFolder.isDirectory())
        return names;
    for (const auto& file : temporaryFolder.findChildFiles (juce::File::findFiles, false, "temp_*"))
        if (isWebViewHelperFolderName (file.getFileName()))
            names.add (file.getFileName());
    names.sort (false);
    return names;
}

bool linkWebViewStorage (const juce::File& temporaryFolder, const juce::File& dataHome, const juce::String& helperName,
                         const juce::File& storage)
{
    if (temporaryFolder == juce::File() || dataHome == juce::File() || storage == juce::File()
        || ! isWebViewHelperFolderName (helperName) || ! temporaryFolder.getChildFile (helperName).existsAsFile())
        return false;
    const auto folder = dataHome.getChildFile (helperName);
    const auto local = folder.getChildFile (webViewLocalStorageName);
    const auto lasting = storage.getChildFile (webViewLocalStorageName);
    if (folder.isSymbolicLink() || local.isSymbolicLink() || (local.exists() && ! local.isDirectory()))
        return false;
    // WebKit makes its folders when the web view starts; the page's own file comes at its first use.
    if (local.isDirectory() && local.findChildFiles (juce::File::findFilesAndDirectories, false).size() > 0)
        return false;

    // One running page process per store.
    for (const auto& other : dataHome.findChildFiles (juce::File::findDirectories, false, "temp_*"))
    {
        const auto otherLocal = other.getChildFile (webViewLocalStorageName);
        if (other != folder && isWebViewHelperFolderName (other.getFileName()) && otherLocal.isSymbolicLink()
            && temporaryFolder.getChildFile (other.getFileName()).exists() && otherLocal.getLinkedTarget() == lasting)
            return false;
    }

    if (! lasting.createDirectory().wasOk() || ! folder.createDirectory().wasOk())
        return false;
    if (local.isDirectory() && ! local.deleteFile())
        return false;
    return lasting.createSymbolicLink (local, false);
}

bool linkNewWebViewStorage (const juce::StringArray& helpersBefore)
{
    const auto temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::StringArray appeared;
    for (const auto& name : webViewHelperNames (temporaryFolder))
        if (! helpersBefore.contains (name))
            appeared.add (name);
    const auto settings = getSettingsFolder();
    if (appeared.size() != 1 || settings == juce::File())
        return false;
    return linkWebViewStorage (temporaryFolder, xdgFolder ("XDG_DATA_HOME", ".local/share"), appeared[0],
                               settings.getChildFile ("WebView2"));
}
} // namespace vorna
