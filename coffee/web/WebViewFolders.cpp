/*
 * Keeps the Linux web view's helper folders in a state that only this user controls, and clears
 * what ended helpers leave behind. Helper files sit in one cache folder under a fixed name
 * pattern, and each helper gets folders of the same name under the data and cache homes. A sweep
 * first deletes ended helper files older than a minute, then deletes folders whose helper file is
 * gone and whose name no running process started under; running programs are found through /proc.
 * whyOthersCanChangeFolder walks a path one entry at a time and resolves links itself, and
 * checkPrivateWebViewHelperFolder calls it both before and after making the helper folder.
 * linkWebViewStorage points a new helper's local storage at a lasting folder under the settings
 * folder.
 */
#include "coffee/web/WebViewFolders.h"

#include "coffee/web/PrivateGroup.h"
#include "plugin/Folders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
    // For example, "temp_3fa9_juce_linux_subprocess" and "temp_3fa9_juce_linux_subprocess2" pass.
    // Names with an upper-case hex digit, with no hex digits, or ending "_subprocessx" fail. 22 is
    // the length of "_juce_linux_subprocess".
    return tail == "_juce_linux_subprocess"
           || (tail.startsWith ("_juce_linux_subprocess") && tail.substring (22).containsOnly ("0123456789")
               && tail.length() > 22);
}

namespace
{
constexpr const char* probeCopyPrefix = "vorna_webview_probe_";

/** The programs the processes run now, as files (device and inode: stat on /proc/PID/exe reaches
    the running file even through links, moved folders or after its name was removed) and as the
    file names they were started under. */
struct RunningPrograms
{
    std::set<std::pair<dev_t, ino_t>> files;
    std::set<juce::String> names;

    // This uses lstat, not stat, so a link in the helper folder counts as not running even when it
    // points at a running program. Only a regular file whose device and inode some process runs
    // counts.
    bool runs (const juce::File& file) const
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode)
               && files.count ({ info.st_dev, info.st_ino }) > 0;
    }
};

RunningPrograms runningPrograms()
{
    RunningPrograms running;
    for (const auto& process : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        if (! process.getFileName().containsOnly ("0123456789"))
            continue;
        const auto exe = process.getFullPathName() + "/exe";
        struct stat info {};
        // When a process's exe cannot be looked at, the stat and readlink both fail and that
        // process adds nothing.
        if (::stat (exe.toRawUTF8(), &info) == 0)
            running.files.insert ({ info.st_dev, info.st_ino });
        char target[4096];
        const auto n = ::readlink (exe.toRawUTF8(), target, sizeof (target));
        // A target that fills the whole buffer may have been cut off, so it is not used.
        if (n > 0 && (size_t) n < sizeof (target))
        {
            // A program removed since it started is named with " (deleted)".
            auto path = juce::String::fromUTF8 (target, (int) n);
            if (path.endsWith (" (deleted)"))
                path = path.dropLastCharacters (10);
            // Only the last path part is kept, because these names are compared with helper file
            // and folder names, not with paths.
            running.names.insert (path.fromLastOccurrenceOf ("/", false, false));
        }
    }
    return running;
}

/** The hidden file a write of `target` through File::replaceWithData leaves when it is cut short:
    "." + the name + "_temp" + a random number in hexadecimal (a number may follow). */
bool isHiddenWriteOf (const juce::String& name, const std::function<bool (const juce::String&)>& isTarget)
{
    if (! name.startsWithChar ('.'))
        return false;
    const auto rest = name.substring (1);
    // For example, ".temp_3fa9_juce_linux_subprocess_temp1c0" splits at the last "_temp" into the
    // target "temp_3fa9_juce_linux_subprocess" and the tail "1c0". An at of 0 would leave an empty
    // target, so it is refused.
    const auto at = rest.lastIndexOf ("_temp");
    if (at <= 0)
        return false;
    const auto tail = rest.substring (at + 5);
    return tail.isNotEmpty() && tail.containsOnly ("0123456789abcdef_") && isTarget (rest.substring (0, at));
}

/** What a page or the web view check leaves in the helper folder when its host ends first. */
bool isHelperFolderLeftover (const juce::String& name)
{
    const auto isProgram = [] (const juce::String& n) { return isWebViewHelperFolderName (n) || isWebViewProbeCopyName (n); };
    return isProgram (name) || isHiddenWriteOf (name, isProgram);
}
} // namespace

bool isWebViewProbeCopyName (const juce::String& name)
{
    if (! name.startsWith (probeCopyPrefix))
        return false;
    auto rest = name.substring ((int) std::strlen (probeCopyPrefix));
    if (rest.startsWith ("temp"))
        rest = rest.substring (4); // the form an earlier check's temporary copy had
    // For example, "vorna_webview_probe_9c1e" and "vorna_webview_probe_temp9c1e" pass, while the
    // bare prefix fails.
    return rest.isNotEmpty() && rest.containsOnly ("0123456789abcdef_");
}

juce::String newWebViewProbeCopyName()
{
    return probeCopyPrefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
}

int sweepStaleWebViewFolders (const juce::File& helperFolder, const juce::Array<juce::File>& bases)
{
    if (helperFolder == juce::File() || ! helperFolder.isDirectory())
        return 0;

    // The helpers that run, by the name they started under and, for one renamed since, by the
    // name its file has in the helper folder now.
    const auto running = runningPrograms();
    // A helper file renamed after it started still runs under its old name. Matching its current
    // file by device and inode adds the name it has now, so its folders are kept as well.
    auto runningNames = running.names;
    for (const auto& name : webViewHelperNames (helperFolder))
        if (running.runs (helperFolder.getChildFile (name)))
            runningNames.insert (name);

    int removed = 0;
    for (const auto& base : bases)
    {
        if (base == juce::File() || ! base.isDirectory())
            continue;
        for (const auto& folder : base.findChildFiles (juce::File::findDirectories, false, "temp_*"))
        {
            const auto name = folder.getFileName();
            // A link named like a helper folder is left alone rather than deleted.
            if (! isWebViewHelperFolderName (name) || folder.isSymbolicLink())
                continue;
            if (helperFolder.getChildFile (name).exists() || runningNames.count (name) > 0)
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
    // A relative value is ignored, like an unset one. Without an absolute HOME the result is the
    // empty File, which both callers skip.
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

    const auto running = runningPrograms();
    int removed = 0;
    // A leftover changed within the last minute is kept even when nothing runs it, so a helper
    // written just now and not yet started stays.
    const auto youngest = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
    for (const auto& file : helperFolder.findChildFiles (juce::File::findFiles, false, "*"))
        if (isHelperFolderLeftover (file.getFileName()) && ! file.isSymbolicLink() && ! running.runs (file)
            && file.getLastModificationTime() < youngest && file.deleteFile())
            ++removed;
    return removed;
}

int sweepStaleWebViewFolders()
{
    // Ended helper files go first. A folder whose helper file still exists counts as in use, so
    // removing the file lets this same call sweep its folders.
    removeEndedWebViewHelpers (webViewHelperFolder());
    return sweepStaleWebViewFolders (webViewHelperFolder(),
                                     { xdgFolder ("XDG_DATA_HOME", ".local/share"), xdgFolder ("XDG_CACHE_HOME", ".cache") });
}

juce::File webViewHelperFolder()
{
    // As JUCE's web view finds it (a patch of ours): the home folder as JUCE knows it, not only $HOME.
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    // Unlike xdgFolder, a relative XDG_CACHE_HOME falls back to the home folder as JUCE finds it,
    // not to $HOME.
    const auto cacheHome = xdg.startsWithChar ('/') ? juce::File (xdg)
                                                     : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
    return cacheHome == juce::File() ? juce::File() : cacheHome.getChildFile ("juce_webview_helpers");
}

namespace
{
bool ownedByUserOrRoot (const struct stat& info) { return info.st_uid == 0 || info.st_uid == ::geteuid(); }
bool isSticky (const struct stat& info) { return (info.st_mode & S_ISVTX) != 0; }

juce::String accountName (uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // With a fixed buffer, an entry that does not fit, or a uid with no entry, shows as the
    // number.
    if (::getpwuid_r (uid, &entry, buffer, sizeof (buffer), &found) == 0 && found != nullptr)
        return juce::String::fromUTF8 (found->pw_name);
    return juce::String ((juce::int64) uid);
}

/** Why someone other than this user may write to a folder: empty when no one else may. */
juce::String whoElseMayWrite (const std::string& path, const struct stat& info)
{
    juce::String who;
    // Write by others outranks write by group. The group case asks whyGroupIsShared, which answers
    // empty when the group is the user's own.
    if ((info.st_mode & S_IWOTH) != 0)
        who = "others";
    else if ((info.st_mode & S_IWGRP) != 0)
        who = whyGroupIsShared (info.st_gid);
    if (who.isEmpty())
        return {};
    // The mode is printed with its special bits: a sticky 0777 folder shows as "01777" and a plain
    // 0755 one as "0755".
    return juce::String::fromUTF8 (path.c_str()) + " (owner " + accountName (info.st_uid) + ", mode "
           + juce::String::formatted ("0%03o", (unsigned) (info.st_mode & 07777)) + ") may be written by " + who;
}

void pushPathFront (std::deque<std::string>& pending, const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are dropped, so "/a//b/" gives "a" and "b". The parts go to the front in order,
    // so a link's target is walked before the names that followed the link.
    while (start <= path.size())
    {
        const auto end = std::min (path.find ('/', start), path.size());
        if (end > start)
            parts.push_back (path.substr (start, end - start));
        start = end + 1;
    }
    pending.insert (pending.begin(), parts.begin(), parts.end());
}

juce::String pathText (const std::string& s) { return juce::String::fromUTF8 (s.c_str()); }
} // namespace

juce::String whyOthersCanChangeFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    if (path.empty() || path[0] != '/')
        return "\"" + pathText (path) + "\" is not an absolute path";

    struct Step
    {
        std::string path;
        struct stat info;
    };
    // walked holds the resolved folders from / down to the current one, with their lstat results.
    // Its last element is where the next name is looked up.
    std::vector<Step> walked (1);
    walked[0].path = "/";
    if (::lstat ("/", &walked[0].info) != 0)
        return "/ cannot be looked at";

    const auto folderProblem = [] (const std::string& p, const struct stat& info) -> juce::String
    {
        if (! ownedByUserOrRoot (info))
            return pathText (p) + " belongs to another user";
        // A sticky folder passes here. What lies in it is checked when the walk steps into it.
        return isSticky (info) ? juce::String() : whoElseMayWrite (p, info);
    };
    if (const auto problem = folderProblem ("/", walked[0].info); problem.isNotEmpty())
        return problem;

    std::deque<std::string> pending;
    // For example, for /tmp/me/cache: / and /tmp must be root's or the user's. Since /tmp is
    // sticky and shared, "me" must be the user's or root's. Then me and cache must be writable by
    // nobody else.
    pushPathFront (pending, path);
    int links = 0;
    while (! pending.empty())
    {
        const auto name = pending.front();
        pending.pop_front();
        if (name == ".")
            continue;
        // ".." pops the resolved parent, as the kernel does after following links, and it never
        // goes above /.
        if (name == "..")
        {
            if (walked.size() > 1)
                walked.pop_back();
            continue;
        }
        const auto& here = walked.back();
        const auto next = (here.path == "/" ? std::string ("/") : here.path + "/") + name;
        struct stat info {};
        if (::lstat (next.c_str(), &info) != 0)
            return pathText (next) + " cannot be looked at (" + juce::String (std::strerror (errno)) + ")";
        // Only a sticky folder gets here writable by someone else: what is in it must be ours or root's.
        if (isSticky (here.info) && whoElseMayWrite (here.path, here.info).isNotEmpty() && ! ownedByUserOrRoot (info))
            return pathText (here.path) + " is shared and " + pathText (name) + " in it belongs to another user";
        // Links are followed by hand so every folder on the resolved path is checked. More than 40
        // links counts as a path that cannot be followed.
        if (S_ISLNK (info.st_mode))
        {
            char target[4096];
            const auto n = ::readlink (next.c_str(), target, sizeof (target));
            if (++links > 40 || n <= 0 || (size_t) n >= sizeof (target))
                return pathText (next) + " is a link that cannot be followed";
            const std::string to (target, (size_t) n);
            // An absolute target restarts the walk at /, while a relative one is looked up from
            // the folder that holds the link.
            if (to[0] == '/')
                walked.resize (1);
            pushPathFront (pending, to);
            continue;
        }
        // Every entry on the way must be a folder, so a file anywhere in the path fails.
        if (! S_ISDIR (info.st_mode))
            return pathText (next) + " is not a folder";
        if (const auto problem = folderProblem (next, info); problem.isNotEmpty())
            return problem;
        walked.push_back ({ next, info });
    }
    // The folder itself has no next entry to excuse a write by others.
    return whoElseMayWrite (walked.back().path, walked.back().info);
}

bool isFolderOnlyUserControlled (const juce::File& folder) { return whyOthersCanChangeFolder (folder).isEmpty(); }

PrivateHelperFolder checkPrivateWebViewHelperFolder()
{
    const auto folder = webViewHelperFolder();
    if (folder == juce::File())
        return { {}, "no cache folder is known" };
    const auto cacheHome = folder.getParentDirectory();
    // createDirectory also makes missing parents, and it succeeds when the folder already exists.
    if (! cacheHome.createDirectory().wasOk())
        return { {}, cacheHome.getFullPathName() + " cannot be made" };
    // Nothing is made in a folder another user could swap.
    if (auto why = whyOthersCanChangeFolder (cacheHome); why.isNotEmpty())
        return { {}, why };

    const auto path = folder.getFullPathName().toStdString();
    // An existing entry passes through EEXIST. The lstat below then refuses a link, a file, or
    // another user's folder in its place.
    if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        return { {}, folder.getFullPathName() + " cannot be made (" + juce::String (std::strerror (errno)) + ")" };
    struct stat info {};
    if (::lstat (path.c_str(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
        return { {}, folder.getFullPathName() + " is not a folder of this user's" };
    // Any group or other bit is cleared, not only write.
    if ((info.st_mode & 077) != 0 && ::chmod (path.c_str(), 0700) != 0)
        return { {}, folder.getFullPathName() + " cannot be made private" };
    // The whole path is walked again now that the folder exists.
    if (auto why = whyOthersCanChangeFolder (folder); why.isNotEmpty())
        return { {}, why };
    return { folder, {} };
}

juce::File privateWebViewHelperFolder() { return checkPrivateWebViewHelperFolder().folder; }

juce::StringArray webViewHelperNames (const juce::File& helperFolder)
{
    juce::StringArray names;
    if (helperFolder == juce::File() || ! helperFolder.isDirectory())
        return names;
    for (const auto& file : helperFolder.findChildFiles (juce::File::findFiles, false, "temp_*"))
        if (isWebViewHelperFolderName (file.getFileName()))
            names.add (file.getFileName());
    // The sort compares with case, which gives one fixed order.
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
    // A link at either place is refused, so the new link is never made through one.
    if (folder.isSymbolicLink() || local.isSymbolicLink() || (local.exists() && ! local.isDirectory()))
        return false;
    // WebKit makes its folders when the web view starts; the page's own file comes at its first use.
    if (local.isDirectory() && local.findChildFiles (juce::File::findFilesAndDirectories, false).size() > 0)
        return false;

    // One running page process per store.
    for (const auto& other : dataHome.findChildFiles (juce::File::findDirectories, false, "temp_*"))
    {
        const auto otherLocal = other.getChildFile (webViewLocalStorageName);
        // Another helper folder blocks this one when its helper file still exists and its storage
        // already links to the same lasting folder.
        if (other != folder && isWebViewHelperFolderName (other.getFileName()) && otherLocal.isSymbolicLink()
            && helperFolder.getChildFile (other.getFileName()).exists() && otherLocal.getLinkedTarget() == lasting)
            return false;
    }

    if (! lasting.createDirectory().wasOk() || ! folder.createDirectory().wasOk())
        return false;
    // The empty folder is removed so the link can take its name.
    if (local.isDirectory() && ! local.deleteFile())
        return false;
    // The link is made at local and points at lasting. It does not overwrite an existing entry.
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
    // Exactly one new helper must have appeared since helpersBefore. With none or several, which
    // one belongs to this view cannot be told, so nothing is linked.
    if (appeared.size() != 1 || settings == juce::File())
        return false;
    return linkWebViewStorage (helperFolder, xdgFolder ("XDG_DATA_HOME", ".local/share"), appeared[0],
                               settings.getChildFile ("WebView2"));
}
} // namespace vorna
