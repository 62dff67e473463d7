#include "coffee/web/WebViewFolders.h"

#include "plugin/Folders.h"

#include <cerrno>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

int sweepStaleWebViewFolders (const juce::File& helperFolder, const juce::Array<juce::File>& bases)
{
    if (helperFolder == juce::File() || ! helperFolder.isDirectory())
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
            if (helperFolder.getChildFile (name).exists())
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

int removeEndedWebViewHelpers (const juce::File& helperFolder)
{
    if (helperFolder == juce::File() || ! helperFolder.isDirectory())
        return 0;

    // What the processes run now; a program removed since it started is named with " (deleted)".
    std::set<std::string> running;
    for (const auto& process : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        if (! process.getFileName().containsOnly ("0123456789"))
            continue;
        char target[4096];
        const auto n = ::readlink ((process.getFullPathName() + "/exe").toRawUTF8(), target, sizeof (target));
        if (n > 0 && (size_t) n < sizeof (target))
            running.emplace (target, (size_t) n);
    }

    int removed = 0;
    const auto youngest = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
    for (const auto& helper : helperFolder.findChildFiles (juce::File::findFiles, false, "temp_*"))
        if (isWebViewHelperFolderName (helper.getFileName()) && ! helper.isSymbolicLink()
            && running.count (helper.getFullPathName().toStdString()) == 0 && helper.getLastModificationTime() < youngest
            && helper.deleteFile())
            ++removed;
    return removed;
}

int sweepStaleWebViewFolders()
{
    removeEndedWebViewHelpers (webViewHelperFolder());
    return sweepStaleWebViewFolders (webViewHelperFolder(),
                                     { xdgFolder ("XDG_DATA_HOME", ".local/share"), xdgFolder ("XDG_CACHE_HOME", ".cache") });
}

juce::File webViewHelperFolder()
{
    // As JUCE's web view finds it (a patch of ours): the home folder as JUCE knows it, not only $HOME.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    const auto cacheHome = xdg.startsWithChar ('/') ? juce::File (xdg)
                                                     : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
    return cacheHome == juce::File() ? juce::File() : cacheHome.getChildFile ("juce_webview_helpers");
}

juce::File privateWebViewHelperFolder()
{
    const auto folder = webViewHelperFolder();
    if (folder == juce::File() || ! folder.getParentDirectory().createDirectory().wasOk())
        return {};
    const auto path = folder.getFullPathName().toStdString();
    if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    if (::lstat (path.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return {};
    if ((info.st_mode & 077) != 0 && ::chmod (path.c_str(), 0700) != 0)
        return {};
    return folder;
}

juce::StringArray webViewHelperNames (const juce::File& helperFolder)
{
    juce::StringArray names;
    if (helperFolder == juce::File() || ! helperFolder.isDirectory())
        return names;
    for (const auto& file : helperFolder.findChildFiles (juce::File::findFiles, false, "temp_*"))
        if (isWebViewHelperFolderName (file.getFileName()))
            names.add (file.getFileName());
    names.sort (false);
    return names;
}

bool linkWebViewStorage (const juce::File& helperFolder, const juce::File& dataHome, const juce::String& helperName,
                         const juce::File& storage)
{
    if (helperFolder == juce::File() || dataHome == juce::File() || storage == juce::File()
        || ! isWebViewHelperFolderName (helperName) || ! helperFolder.getChildFile (helperName).existsAsFile())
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
            && helperFolder.getChildFile (other.getFileName()).exists() && otherLocal.getLinkedTarget() == lasting)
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
    const auto helperFolder = webViewHelperFolder();
    juce::StringArray appeared;
    for (const auto& name : webViewHelperNames (helperFolder))
        if (! helpersBefore.contains (name))
            appeared.add (name);
    const auto settings = getSettingsFolder();
    if (appeared.size() != 1 || settings == juce::File())
        return false;
    return linkWebViewStorage (helperFolder, xdgFolder ("XDG_DATA_HOME", ".local/share"), appeared[0],
                               settings.getChildFile ("WebView2"));
}
} // namespace vorna
