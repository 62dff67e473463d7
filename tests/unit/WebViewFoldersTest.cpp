// Folders a plug-in's ended web views leave in the user's data and cache folders.
#include "coffee/web/WebViewFolders.h"
#include "support/HostRunner.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace vorna;

// Each row pairs a name with whether isWebViewHelperFolderName must accept it. The accepted rows
// put a nonempty run of lowercase hex digits between "temp_" and "_juce_linux_subprocess", once
// followed by a digit. An empty run, uppercase hex, a letter after the suffix, a cut suffix,
// another prefix and the empty string are all refused.
TEST (WebViewFolders, HelperFolderNamesByTable)
{
    const std::pair<const char*, bool> rows[] = {
        { "temp_1a2b3c4d_juce_linux_subprocess", true },
        { "temp_0_juce_linux_subprocess", true },
        { "temp_ffffffff_juce_linux_subprocess2", true },
        { "temp__juce_linux_subprocess", false },
        { "temp_1A2B_juce_linux_subprocess", false },
        { "temp_1a2b_juce_linux_subprocessx", false },
        { "temp_1a2b_juce_linux", false },
        { "tmp_1a2b_juce_linux_subprocess", false },
        { "VORNA", false },
        { "", false },
    };
    // Streaming the name into the failure message makes a failing row name itself, since the loop
    // hides which iteration failed.
    for (const auto& [name, matches] : rows)
        EXPECT_EQ (isWebViewHelperFolderName (name), matches) << name;
}

TEST (WebViewFolders, OnlyFoldersOfEndedWebViewsGo)
{
    // Three separate folders stand in for the temporary folder holding the helpers and for the two
    // roots that get swept.
    const auto base = test::makeTempFolder ("views");
    const auto temp = base.getChildFile ("tmp"), data = base.getChildFile ("share"), cache = base.getChildFile ("cache");
    for (const auto& f : { temp, data, cache })
        f.createDirectory();

    // Both names are helper names. A view counts as running only when a helper file of its name
    // sits in the temporary folder, and only "running" gets one.
    const juce::String ended = "temp_1a2b_juce_linux_subprocess", running = "temp_99_juce_linux_subprocess";
    for (const auto& root : { data, cache })
    {
        // The nested file makes the ended view's folder nonempty, so the sweep must remove it with
        // its contents, not just an empty folder.
        root.getChildFile (ended).getChildFile ("localstorage/file").create();
        root.getChildFile (running).createDirectory();
        // "temp_other" starts like a helper but is no helper name, and "someapp" is unrelated;
        // both must survive.
        root.getChildFile ("temp_other").createDirectory();
        root.getChildFile ("someapp").createDirectory();
    }
    temp.getChildFile (running).create(); // its helper is still there

    // The roots include an invalid File and a folder that does not exist, and neither may stop the
    // sweep. The count 2 is the ended view's folder in data plus the one in cache.
    EXPECT_EQ (sweepStaleWebViewFolders (temp, { data, cache, juce::File(), base.getChildFile ("missing") }), 2);
    for (const auto& root : { data, cache })
    {
        EXPECT_FALSE (root.getChildFile (ended).exists());
        EXPECT_TRUE (root.getChildFile (running).isDirectory());
        EXPECT_TRUE (root.getChildFile ("temp_other").isDirectory());
        EXPECT_TRUE (root.getChildFile ("someapp").isDirectory());
    }
    // Without a temporary folder nothing can be told apart, so nothing goes.
    data.getChildFile (ended).createDirectory();
    // With an invalid temporary folder every view would look ended, and the test requires that the
    // sweep removes nothing and returns 0.
    EXPECT_EQ (sweepStaleWebViewFolders (juce::File(), { data }), 0);
    EXPECT_TRUE (data.getChildFile (ended).isDirectory());
}

namespace
{
/** A temporary folder with helpers, the user's data folder and the lasting storage, as a page
    host sees them. */
struct LinkedStorageFolders
{
    // Members initialise in declaration order, so base must come first: temp, data and storage are
    // all built from it.
    juce::File base = test::makeTempFolder ("storage");
    juce::File temp = base.getChildFile ("tmp"), data = base.getChildFile ("share");
    // The storage folder is not created here; the later tests check that failed links leave it
    // missing and successful ones make it.
    juce::File storage = base.getChildFile ("settings/WebView2");

    // Only temp and data exist at first, as the folders a running host already has.
    LinkedStorageFolders()
    {
        temp.createDirectory();
        data.createDirectory();
    }
    /** A web view starts: its helper appears and WebKit makes its data folder. */
    void startView (const juce::String& name)
    {
        // The helper file in temp is what marks this view as running.
        temp.getChildFile (name).create();
        // The salt file gives the view's data folder content before any localStorage exists, like
        // a folder a started view already filled.
        data.getChildFile (name).getChildFile ("storage/salt").create();
    }
    // Ending a view only deletes its helper; its data folder stays until a sweep removes it.
    void endView (const juce::String& name) { temp.getChildFile (name).deleteFile(); }
    juce::File pageFile (const juce::String& name) const
    {
        // This path runs through the view's "localstorage" folder, so once that folder is a link,
        // reads and writes land in the lasting storage.
        return data.getChildFile (name).getChildFile ("localstorage/juce_juce.backend_0.localstorage");
    }
};
} // namespace

TEST (WebViewFolders, EachOpeningFindsWhatThePageStoredBefore)
{
    LinkedStorageFolders f;
    const juce::String first = "temp_1a_juce_linux_subprocess", second = "temp_2b_juce_linux_subprocess";

    // First opening: the page's localStorage folder leads to the lasting one, where WebKit writes.
    f.startView (first);
    // Linking must succeed for a running view whose localStorage folder does not exist yet.
    ASSERT_TRUE (linkWebViewStorage (f.temp, f.data, first, f.storage));
    EXPECT_TRUE (f.data.getChildFile (first).getChildFile ("localstorage").isSymbolicLink());
    // Written through the link, the text reaches the storage folder. The check after the sweep
    // relies on that.
    ASSERT_TRUE (f.pageFile (first).replaceWithText ("saved game"));

    // The window closes; the next opening sweeps the ended view's folder, link and all, but not
    // what the link led to, and its own page finds the saved game.
    f.endView (first);
    f.startView (second);
    // One folder goes, the first view's. Because the saved text survives, the sweep must remove
    // the link itself and not follow it into the storage.
    EXPECT_EQ (sweepStaleWebViewFolders (f.temp, { f.data }), 1);
    EXPECT_FALSE (f.data.getChildFile (first).exists());
    EXPECT_EQ (f.storage.getChildFile ("localstorage/juce_juce.backend_0.localstorage").loadFileAsString(), "saved game");
    // The second view, now the only running one, may take over the same storage.
    ASSERT_TRUE (linkWebViewStorage (f.temp, f.data, second, f.storage));
    EXPECT_EQ (f.pageFile (second).loadFileAsString(), "saved game");

    // A running view's folder and link stay through a sweep.
    EXPECT_EQ (sweepStaleWebViewFolders (f.temp, { f.data }), 0);
    // The link of a running view is still there after a sweep that removed nothing.
    EXPECT_TRUE (f.data.getChildFile (second).getChildFile ("localstorage").isSymbolicLink());
}

TEST (WebViewFolders, StorageIsLinkedOnlyWhereNothingElseHoldsIt)
{
    LinkedStorageFolders f;
    const juce::String running = "temp_aa_juce_linux_subprocess", other = "temp_bb_juce_linux_subprocess",
                       inUse = "temp_cc_juce_linux_subprocess", empty = "temp_dd_juce_linux_subprocess";
    // All four views are running, each with a helper and a data folder.
    for (const auto& name : { running, other, inUse, empty })
        f.startView (name);

    // The page already stored something in its own folder: that store stays.
    ASSERT_TRUE (f.pageFile (inUse).create());
    // A page file already inside the view's own localStorage folder means the page holds its data
    // there. Linking is refused and that file stays.
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, inUse, f.storage));
    EXPECT_TRUE (f.pageFile (inUse).existsAsFile());
    EXPECT_FALSE (f.data.getChildFile (inUse).getChildFile ("localstorage").isSymbolicLink());

    // No helper of that name, or not a helper's name, or no folders: nothing.
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, "temp_ee_juce_linux_subprocess", f.storage));
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, "someapp", f.storage));
    EXPECT_FALSE (linkWebViewStorage (f.temp, juce::File(), running, f.storage));
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, running, juce::File()));
    // None of the refused calls above may create the storage folder.
    EXPECT_FALSE (f.storage.exists());

    // Two page processes never share the store: a second running web view keeps its own.
    EXPECT_TRUE (linkWebViewStorage (f.temp, f.data, running, f.storage));
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, other, f.storage));
    EXPECT_FALSE (f.data.getChildFile (other).getChildFile ("localstorage").exists());
    // Once the first has ended, the store is free again; an empty localStorage folder that WebKit
    // made is replaced.
    f.endView (running);
    f.data.getChildFile (empty).getChildFile ("localstorage").createDirectory();
    EXPECT_TRUE (linkWebViewStorage (f.temp, f.data, empty, f.storage));
    EXPECT_TRUE (f.data.getChildFile (empty).getChildFile ("localstorage").isSymbolicLink());
}

TEST (WebViewFolders, HelperNamesInTheTemporaryFolder)
{
    LinkedStorageFolders f;
    // Created out of order (2 before 1) to show that the result comes back sorted.
    f.temp.getChildFile ("temp_2_juce_linux_subprocess").create();
    f.temp.getChildFile ("temp_1_juce_linux_subprocess").create();
    f.temp.getChildFile ("temp_other").create();
    // A folder under a helper's name is left out; only plain files count as helpers.
    f.temp.getChildFile ("temp_3_juce_linux_subprocess").createDirectory();
    // Only the two helper files appear. "temp_other" fails the name rule and temp_3 is a folder.
    EXPECT_EQ (webViewHelperNames (f.temp), juce::StringArray ({ "temp_1_juce_linux_subprocess", "temp_2_juce_linux_subprocess" }));
    // An invalid folder yields an empty list, not a failure.
    EXPECT_TRUE (webViewHelperNames (juce::File()).isEmpty());
}

TEST (WebViewFolders, HelpersOfEndedProcessesGoAndRunningOrFreshOnesStay)
{
    const auto folder = test::makeTempFolder ("helpers");
    // Five minutes back makes a helper old enough to be judged. fresh keeps the current time and
    // so stays even with no process.
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5);
    const auto ended = folder.getChildFile ("temp_aa_juce_linux_subprocess");
    const auto running = folder.getChildFile ("temp_bb_juce_linux_subprocess");
    const auto fresh = folder.getChildFile ("temp_cc_juce_linux_subprocess");
    const auto other = folder.getChildFile ("temp_dd_something_else");
    // Plain scripts that nothing runs: ended and other are aged below, fresh is not.
    for (const auto& f : { ended, fresh, other })
        ASSERT_TRUE (f.replaceWithText ("#!/bin/sh\n"));
    // A helper a living process runs: a copy of sleep under a helper's name.
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (running));
    ASSERT_TRUE (running.setExecutePermission (true));
    for (const auto& f : { ended, running, other })
        ASSERT_TRUE (f.setLastModificationTime (old));

    // The argument 30 keeps the copy sleeping far longer than the test needs; it is killed below.
    // A pid of 0 means spawning failed.
    const auto pid = test::spawnProgram ({ running.getFullPathName().toStdString(), "30" }, STDERR_FILENO);
    ASSERT_NE (pid, 0);
    // The process runs the copy once exec has happened.
    const auto exe = "/proc/" + std::to_string (pid) + "/exe";
    // Polls up to 200 times 10 ms, two seconds in all, until /proc/<pid>/exe names the copy.
    // Before exec the child still runs the spawning program, and removal would then see no process
    // running the helper.
    for (int i = 0; i < 200 && juce::File (exe).getLinkedTarget() != running; ++i)
        juce::Thread::sleep (10);

    // Only ended goes: running has a living process, fresh is too new and other fails the name
    // rule.
    EXPECT_EQ (removeEndedWebViewHelpers (folder), 1);
    EXPECT_FALSE (ended.exists());
    EXPECT_TRUE (running.existsAsFile());
    EXPECT_TRUE (fresh.existsAsFile());
    EXPECT_TRUE (other.existsAsFile());

    ::kill (pid, SIGKILL);
    // The process is waited for, so it no longer counts as running the copy when the next removal
    // looks.
    test::waitForProgram (pid, 5000);
    // Now old and unused, the former running helper is the one removal.
    EXPECT_EQ (removeEndedWebViewHelpers (folder), 1);
    EXPECT_FALSE (running.exists());
    // An invalid folder removes nothing and returns 0.
    EXPECT_EQ (removeEndedWebViewHelpers (juce::File()), 0);
}

namespace
{
// A uid used only as an owner through chown.
constexpr uid_t otherUserId = 4242;

/** A group id no group has here, so it cannot be looked up. */
gid_t unknownGroupId()
{
    // Counts up from 4243 until getgrgid finds no group, so the id cannot be looked up on this
    // machine.
    for (gid_t gid = 4243;; ++gid)
        if (::getgrgid (gid) == nullptr)
            return gid;
}

/** A folder made with this mode and owner (chmod after mkdir, so the umask does not count). */
juce::File makeFolderOwned (const juce::File& f, mode_t mode, uid_t owner = 0, gid_t group = (gid_t) -1)
{
    // The folder must exist before chown and chmod; their results are checked with EXPECT, so one
    // failure still lets the table run on.
    f.createDirectory();
    // A group of (gid_t) -1 leaves the group unchanged; the default owner 0 is root.
    EXPECT_EQ (::chown (f.getFullPathName().toRawUTF8(), owner, group), 0) << f.getFullPathName();
    EXPECT_EQ (::chmod (f.getFullPathName().toRawUTF8(), mode), 0) << f.getFullPathName();
    return f;
}

/** A link standing at `at` that leads to `to`, owned by `owner`. */
void makeLinkOwned (const juce::File& at, const juce::String& to, uid_t owner = 0)
{
    // The target text is stored as given, so a relative target such as "../shared/mine" resolves
    // from the folder that holds the link.
    ASSERT_EQ (::symlink (to.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
    // lchown changes the owner of the link itself, not of what it leads to. The rule test refuses
    // a link that another user owns inside a shared folder.
    ASSERT_EQ (::lchown (at.getFullPathName().toRawUTF8(), owner, (gid_t) -1), 0);
}

/** Sets an environment variable for the life of the object and restores it afterwards. */
class ScopedFolderVariable
{
public:
    // The old value is saved before any change. An empty value unsets the variable instead of
    // setting it to empty.
    ScopedFolderVariable (const char* nameIn, const juce::String& value) : name (nameIn)
    {
        if (const char* old = ::getenv (name))
            previous = old;
        if (value.isEmpty())
            ::unsetenv (name);
        else
            ::setenv (name, value.toRawUTF8(), 1);
    }
    // Puts back the saved value, or unsets the variable when it had none before.
    ~ScopedFolderVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller passes a string
    // literal.
    const char* name;
    // Empty when the variable was unset, which differs from a variable that was set to an empty
    // string.
    std::optional<std::string> previous;
};

// Device and inode name a file whatever path leads to it. stat follows links, so for
// /proc/<pid>/exe this gives the identity of the file the process runs. A failed stat gives {0,
// 0}.
std::pair<dev_t, ino_t> fileIdentityOf (const juce::String& path)
{
    struct stat info {};
    if (::stat (path.toRawUTF8(), &info) != 0)
        return { 0, 0 };
    return { info.st_dev, info.st_ino };
}

/** Starts `program 30` (a copy of sleep) and waits until the process runs that very file. */
pid_t runCopyOfSleep (const juce::File& program)
{
    const auto pid = test::spawnProgram ({ program.getFullPathName().toStdString(), "30" }, STDERR_FILENO);
    const auto exe = "/proc/" + juce::String (pid) + "/exe";
    // Compares identities rather than path text, because the helper's path may run through links
    // that the process's real path does not. Gives up after 300 tries of 10 ms, three seconds in
    // all, or at once when spawning failed.
    for (int i = 0; pid != 0 && i < 300 && fileIdentityOf (exe) != fileIdentityOf (program.getFullPathName()); ++i)
        juce::Thread::sleep (10);
    return pid;
}

/** A fresh folder whose way from / no one else may change, whatever the umask. */
juce::File makeRuleTestRoot (const juce::String& prefix)
{
    // Both the fresh folder and its parent get mode 0755. Whatever the umask, then, neither can be
    // written by group or others, and the rule tests see a clean path above their table.
    const auto root = test::makeTempFolder (prefix);
    for (const auto& f : { root.getParentDirectory(), root })
        EXPECT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0755), 0);
    return root;
}

// Kills the copy and waits for it, so the helper counts as ended before the next removal or sweep
// looks.
void endCopyOfSleep (pid_t pid)
{
    ::kill (pid, SIGKILL);
    test::waitForProgram (pid, 5000);
}
} // namespace

TEST (WebViewFolders, OnlyFoldersNoOneElseCanChangeByTable)
{
    // Without root the test is skipped, not failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "folders of another user are made with chown, which needs root";
    const auto base = makeRuleTestRoot ("rule");
    makeFolderOwned (base.getChildFile ("own"), 0755);
    makeFolderOwned (base.getChildFile ("theirs"), 0755, otherUserId);
    // Write by a group that may hold anyone.
    makeFolderOwned (base.getChildFile ("groupWritable"), 0775, 0, unknownGroupId());
    makeFolderOwned (base.getChildFile ("open"), 0777);
    // A private folder inside a folder anyone may write is still refused: the open parent could
    // have it swapped.
    makeFolderOwned (base.getChildFile ("open/mine"), 0700);
    // A shared folder like /tmp: sticky, root's, anyone may add to it.
    const auto shared = makeFolderOwned (base.getChildFile ("shared"), 01777);
    makeFolderOwned (shared.getChildFile ("mine"), 0700);
    makeFolderOwned (shared.getChildFile ("theirsOpen"), 0777, otherUserId);
    // Root's private cache is refused because theirsOpen above it, in the shared folder, belongs
    // to another user.
    makeFolderOwned (shared.getChildFile ("theirsOpen/cache"), 0700);
    makeFolderOwned (shared.getChildFile ("theirsPrivate"), 0700, otherUserId);
    // The link is judged by where it leads: the rows expect the same reason as the direct path
    // through shared/theirsOpen.
    makeLinkOwned (base.getChildFile ("own/toUnsafe"), shared.getChildFile ("theirsOpen").getFullPathName());
    makeLinkOwned (base.getChildFile ("own/toSafe"), "../shared/mine");
    // The link leads to an accepted folder, yet it is owned by another user inside a sticky
    // folder, which alone refuses the path.
    makeLinkOwned (shared.getChildFile ("theirLink"), base.getChildFile ("own").getFullPathName(), otherUserId);
    makeLinkOwned (shared.getChildFile ("myLink"), "mine");
    // A link that sits in a folder anyone may write is refused, though its target is fine.
    makeLinkOwned (base.getChildFile ("open/link"), base.getChildFile ("own").getFullPathName());

    struct Row
    {
        const char* path;      // below base
        const char* breaker;   // the folder named as breaking the rule, below base; null when none
    };
    // The first word of each breaker is the path, below base, of the folder named in the reason;
    // the rest must appear somewhere in the reason.
    const Row rows[] = {
        { "", nullptr },
        { "own", nullptr },
        { "theirs", "theirs belongs to another user" },
        { "groupWritable", "groupWritable may be written by group" },
        { "open/mine", "open may be written by others" },
        { "shared", "shared may be written by others" },
        { "shared/mine", nullptr },
        { "shared/theirsOpen/cache", "shared is shared and theirsOpen in it belongs to another user" },
        { "shared/theirsPrivate", "shared is shared and theirsPrivate in it belongs to another user" },
        { "own/toUnsafe/cache", "shared is shared and theirsOpen in it belongs to another user" },
        { "own/toSafe", nullptr },
        { "shared/myLink", nullptr },
        { "shared/theirLink", "shared is shared and theirLink in it belongs to another user" },
        { "open/link", "open may be written by others" },
        { "own/missing", "own/missing cannot be looked at" },
    };
    for (const auto& row : rows)
    {
        // An empty path means base itself, which must be accepted.
        const auto folder = juce::String (row.path).isEmpty() ? base : base.getChildFile (row.path);
        const auto why = whyOthersCanChangeFolder (folder);
        // "<folder> <why>": the reason follows the folder, its owner and its mode.
        const auto breaker = juce::String (row.breaker);
        if (row.breaker == nullptr)
            EXPECT_TRUE (why.isEmpty()) << row.path << ": " << why;
        else
            EXPECT_TRUE (why.startsWith (base.getFullPathName() + "/" + breaker.upToFirstOccurrenceOf (" ", false, false))
                         && why.contains (breaker.fromFirstOccurrenceOf (" ", false, false)))
                << row.path << ": " << why;
        // The yes/no check must agree with whether any reason was found.
        EXPECT_EQ (isFolderOnlyUserControlled (folder), row.breaker == nullptr) << row.path;
    }
    // An invalid File is never reported as controlled only by the user.
    EXPECT_FALSE (isFolderOnlyUserControlled (juce::File()));
}

namespace
{
/** Users and groups made for one test (useradd/groupadd, with names no one else has) and removed
    with it, also when the test fails. Needs root. */
class ThrowawayAccounts
{
public:
    // Removes in reverse order of creation. Users go before groups, since groupdel will not remove
    // a group that is still some user's primary group.
    ~ThrowawayAccounts()
    {
        for (int i = users.size(); --i >= 0;)
            run ("userdel " + users[i]);
        for (int i = groups.size(); --i >= 0;)
            run ("groupdel " + groups[i]);
    }

    /** A user with a private group of the same name (useradd -U), no home made. */
    juce::String addUser (const juce::String& tag)
    {
        const auto name = uniqueName (tag);
        // The account is recorded only when useradd exits with 0, so the destructor tries to
        // remove only what exists.
        if (run ("useradd -M -U -s /usr/sbin/nologin " + name))
        {
            users.add (name);
            // The group recorded here keeps the destructor's groupdel calls in creation order.
            groups.add (name); // userdel removes it with the user; groupdel then only fails quietly
        }
        return name;
    }

    /** A user without a group of its own (useradd -N), with useradd's further options. */
    juce::String addAccount (const juce::String& tag, const juce::String& options)
    {
        const auto name = uniqueName (tag);
        // The caller's options go just before the name, for example "-g <group>" to give the
        // account that primary group.
        if (run ("useradd -M -N -s /usr/sbin/nologin " + options + " " + name))
            users.add (name);
        return name;
    }

    // Members are added with gpasswd even when groupadd failed; those failures are ignored, and
    // callers check the group with gidOf.
    juce::String addGroup (const juce::String& tag, const juce::StringArray& members = {})
    {
        const auto name = uniqueName (tag);
        if (run ("groupadd " + name))
            groups.add (name);
        for (const auto& member : members)
            run ("gpasswd -a " + member + " " + name);
        return name;
    }

    // Returns (uid_t) -1 when no account has the name; the test asserts against that value.
    static uid_t uidOf (const juce::String& name)
    {
        const auto* entry = ::getpwnam (name.toRawUTF8());
        return entry != nullptr ? entry->pw_uid : (uid_t) -1;
    }

    static gid_t gidOf (const juce::String& name)
    {
        const auto* entry = ::getgrnam (name.toRawUTF8());
        return entry != nullptr ? entry->gr_gid : (gid_t) -1;
    }

private:
    static bool run (const juce::String& command)
    {
        // Output is discarded. Only an exit status of 0 counts as success.
        return std::system ((command + " >/dev/null 2>&1").toRawUTF8()) == 0;
    }

    static juce::String uniqueName (const juce::String& tag)
    {
        // For example, tag "ann", pid 8000 (hex 1f40) and random 42 (hex 2a) give "vtann1f402a".
        // The pid and random part keep parallel or repeated runs from clashing.
        return "vt" + tag + juce::String::toHexString ((int) ::getpid()) + juce::String::toHexString (juce::Random::getSystemRandom().nextInt (0xffff));
    }

    juce::StringArray users, groups;
};

/** Runs the process as another effective user until the object goes (setresuid applies to all
    threads; root stays the saved id, so it can come back). */
class ScopedEffectiveUser
{
public:
    // Only the effective uid changes; real and saved stay as they were. ok records success, so the
    // destructor switches back only when a switch happened.
    explicit ScopedEffectiveUser (uid_t uid) { ok = ::setresuid ((uid_t) -1, uid, (uid_t) -1) == 0; }
    ~ScopedEffectiveUser()
    {
        if (ok)
        {
            // Switching back needs the saved root id, which the constructor left in place.
            EXPECT_EQ (::setresuid ((uid_t) -1, 0, (uid_t) -1), 0);
        }
    }
    bool ok = false;
};
} // namespace

TEST (WebViewFolders, GroupWriteIsHarmlessOnlyWhenTheGroupHoldsNobodyElse)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the users, groups and owners of this table are made with useradd, groupadd and chown, which need root";
    ThrowawayAccounts accounts;
    const auto ann = accounts.addUser ("ann"), bob = accounts.addUser ("bob");
    // crew holds both ann and bob, so group write on it lets bob change ann's folder.
    const auto crew = accounts.addGroup ("crew", { ann, bob });
    const auto alone = accounts.addGroup ("alone", { ann }); // lists only ann
    // Listed by no one and no one's primary group, yet still not ann's own group, which the rows
    // refuse.
    const auto nobodys = accounts.addGroup ("none"); // lists no one and is no one's primary group
    // Lists only ann, and is the primary group of an account that comes after one larger than
    // the 4 KiB an entry of the account list usually fits in.
    const auto pal = accounts.addGroup ("pal", { ann });
    // The long comment makes this account's entry larger than usual. Reading the list of accounts
    // must go past it to find dan.
    accounts.addAccount ("long", "-c " + juce::String::repeatedString ("x", 5000));
    // dan's primary group is pal, so pal holds dan although its member list shows only ann; row r
    // expects dan named.
    const auto dan = accounts.addAccount ("dan", "-g " + pal);
    const auto annId = ThrowawayAccounts::uidOf (ann), bobId = ThrowawayAccounts::uidOf (bob);
    const auto annGroup = ThrowawayAccounts::gidOf (ann), bobGroup = ThrowawayAccounts::gidOf (bob);
    ASSERT_NE (annId, (uid_t) -1);
    ASSERT_NE (bobId, (uid_t) -1);
    ASSERT_NE (ThrowawayAccounts::gidOf (crew), (gid_t) -1);
    ASSERT_NE (ThrowawayAccounts::gidOf (alone), (gid_t) -1);
    ASSERT_NE (ThrowawayAccounts::gidOf (nobodys), (gid_t) -1);
    // Every account and group must really exist, or the rows below would test the wrong owners.
    ASSERT_NE (ThrowawayAccounts::uidOf (dan), (uid_t) -1);

    // ann must be able to walk to the table's folders.
    const auto base = makeRuleTestRoot ("group");
    // The grandparent also gets 0755, so ann, once she becomes the effective user, can walk down
    // to every folder of the table.
    ASSERT_EQ (::chmod (base.getParentDirectory().getParentDirectory().getFullPathName().toRawUTF8(), 0755), 0);

    enum Owner { user, root, other };
    enum Group { userPrivate, listsOnlyUser, withOtherMember, otherUsersPrimary, unknown, notUsers, primaryPastALongEntry };
    // user stands for ann, other for bob.
    const auto uidFor = [&] (Owner o) { return o == user ? annId : o == root ? (uid_t) 0 : bobId; };
    // The unknown case breaks out of the switch and falls through to a gid no group has.
    const auto gidFor = [&] (Group g)
    {
        switch (g)
        {
            case userPrivate: return annGroup;
            case listsOnlyUser: return ThrowawayAccounts::gidOf (alone);
            case withOtherMember: return ThrowawayAccounts::gidOf (crew);
            case otherUsersPrimary: return bobGroup;
            case notUsers: return ThrowawayAccounts::gidOf (nobodys);
            case primaryPastALongEntry: return ThrowawayAccounts::gidOf (pal);
            case unknown: break;
        }
        return unknownGroupId();
    };

    struct Row
    {
        const char* name;
        Owner owner;
        mode_t mode;
        Group group;
        // With inner set, the folder checked is the 0700 child, and the row's folder is judged as
        // a folder on the way.
        bool inner;          // walk on to a folder of ann's (0700) inside it; otherwise it is the last folder
        Owner innerOwner;
        const char* reason;  // what follows "<folder> (owner ..., mode ...) " when refused; null when accepted
    };
    const juce::String crewText = "may be written by group " + crew + ", which also holds " + bob;
    const juce::String bobText = "may be written by group " + bob + ", which also holds " + bob;
    const juce::String nobodysText = "may be written by group " + nobodys + ", which is not " + ann + "'s own group";
    const juce::String palText = "may be written by group " + pal + ", which also holds " + dan;
    // A group that cannot be looked up is named by its number.
    const juce::String unknownText = "may be written by group " + juce::String ((int) unknownGroupId()) + ", which cannot be looked up";
    // For instance, b (0775, ann's private group) is accepted, since group write reaches only ann.
    // Row l is sticky and open to all: that is accepted on the way to ann's inner folder, yet
    // refused when it is the last folder itself, as in m.
    const Row rows[] = {
        { "a", user, 0755, userPrivate, false, user, nullptr },
        { "b", user, 0775, userPrivate, false, user, nullptr }, // ~/.cache under umask 002
        { "c", user, 0775, userPrivate, true, user, nullptr },
        { "d", root, 0775, userPrivate, true, user, nullptr },
        { "e", user, 0775, listsOnlyUser, false, user, nullptr },
        { "f", other, 0755, userPrivate, false, user, "belongs to another user" },
        { "g", user, 0777, userPrivate, false, user, "may be written by others" },
        { "h", user, 0775, withOtherMember, false, user, crewText.toRawUTF8() },
        { "i", user, 0775, withOtherMember, true, user, crewText.toRawUTF8() },
        { "j", root, 0775, otherUsersPrimary, true, user, bobText.toRawUTF8() },
        { "k", user, 0775, unknown, false, user, unknownText.toRawUTF8() },
        { "l", root, 01777, userPrivate, true, user, nullptr },
        { "m", root, 01777, userPrivate, false, user, "may be written by others" },
        { "n", root, 01775, withOtherMember, true, user, nullptr }, // sticky: what is in it is ann's
        { "o", root, 01775, withOtherMember, true, other, "is shared and inner in it belongs to another user" },
        { "p", root, 01775, withOtherMember, false, user, crewText.toRawUTF8() },
        { "q", user, 0775, notUsers, false, user, nobodysText.toRawUTF8() },
        { "r", user, 0775, primaryPastALongEntry, false, user, palText.toRawUTF8() },
        { "s", root, 0775, notUsers, true, user, nobodysText.toRawUTF8() },
    };
    for (const auto& row : rows)
    {
        // The folders are built as root, before the switch to ann.
        const auto folder = makeFolderOwned (base.getChildFile (row.name), row.mode, uidFor (row.owner), gidFor (row.group));
        if (row.inner)
            makeFolderOwned (folder.getChildFile ("inner"), 0700, uidFor (row.innerOwner), annGroup);
    }

    juce::StringArray answers;
    {
        ScopedEffectiveUser asAnn (annId);
        ASSERT_TRUE (asAnn.ok);
        for (const auto& row : rows)
            answers.add (whyOthersCanChangeFolder (row.inner ? base.getChildFile (row.name).getChildFile ("inner")
                                                             : base.getChildFile (row.name)));
    }
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        const auto& row = rows[i];
        const auto& why = answers[(int) i];
        if (row.reason == nullptr)
        {
            EXPECT_TRUE (why.isEmpty()) << row.name << ": " << why;
            continue;
        }
        const auto folder = base.getChildFile (row.name).getFullPathName();
        const auto owner = row.owner == user ? ann : row.owner == root ? juce::String ("root") : bob;
        // Shared reasons carry no owner and mode. Others do, with %03o plus a leading 0: mode 0775
        // prints as "0775" and 01777 as "01777".
        const auto expected = juce::String (row.reason).startsWith ("is shared")
                                  ? folder + " " + row.reason
                                  : folder + " (owner " + owner + ", mode " + juce::String::formatted ("0%03o", (unsigned) row.mode)
                                        + ") " + row.reason;
        // A folder of another user is reported without owner and mode.
        if (juce::String (row.reason) == "belongs to another user")
            EXPECT_EQ (why, folder + " belongs to another user") << row.name;
        else
            EXPECT_EQ (why, expected) << row.name;
    }

    // The same group is another matter for root, whose group it is not.
    EXPECT_EQ (whyOthersCanChangeFolder (base.getChildFile ("d")),
               base.getChildFile ("d").getFullPathName() + " (owner root, mode 0775) may be written by group " + ann
                   + ", which also holds " + ann);
}

TEST (WebViewFolders, NoHelperFolderIsMadeWhereAnotherUserCouldSwapIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "folders of another user are made with chown, which needs root";
    // A sticky folder open to all, like /tmp, holding one folder of another user and one of
    // root's.
    const auto shared = makeFolderOwned (makeRuleTestRoot ("sharedcache").getChildFile ("tmp"), 01777);
    const auto theirs = makeFolderOwned (shared.getChildFile ("cache"), 0777, otherUserId);
    const auto mine = makeFolderOwned (shared.getChildFile ("mycache"), 0700);

    {
        ScopedFolderVariable cache ("XDG_CACHE_HOME", theirs.getFullPathName());
        // With the cache folder under another user's control, no helper folder is given. The
        // problem names the cache folder.
        const auto check = checkPrivateWebViewHelperFolder();
        EXPECT_EQ (check.folder, juce::File());
        EXPECT_TRUE (check.problem.contains (theirs.getFileName())) << check.problem;
        EXPECT_EQ (privateWebViewHelperFolder(), juce::File());
        // Nothing may be created inside the refused folder.
        EXPECT_TRUE (theirs.findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
    }
    ScopedFolderVariable cache ("XDG_CACHE_HOME", mine.getFullPathName());
    const auto check = checkPrivateWebViewHelperFolder();
    // Accepted, the helper folder is the fixed child of the cache folder; this check does not
    // assert that it exists.
    EXPECT_EQ (check.folder, mine.getChildFile ("juce_webview_helpers"));
    EXPECT_TRUE (check.problem.isEmpty()) << check.problem;
}

TEST (WebViewFolders, ARunningHelperAndItsFoldersStayWhereverLinksPutThem)
{
    struct Layout
    {
        const char* name;
        const char* home;        // below base; a link when homeLinkTo is set
        const char* homeLinkTo;  // below base
        const char* cacheLinkTo; // below base: ~/.cache, or XDG_CACHE_HOME when cacheVariable, is a link there
        bool cacheVariable;
    };
    // Each layout puts a link in another place on the way to the cache: ~/.cache, HOME itself, or
    // the folder XDG_CACHE_HOME names.
    const Layout layouts[] = {
        { "~/.cache a link", "home", nullptr, "disk/cache", false },
        { "HOME a link", "homeLink", "realHome", nullptr, false },
        { "XDG_CACHE_HOME through a link", "home", nullptr, "disk/cache", true },
    };
    const juce::String helperName = "temp_5eed_juce_linux_subprocess";
    for (const auto& layout : layouts)
    {
        // Tags each failure with the layout's name, since all layouts share the same checks.
        SCOPED_TRACE (layout.name);
        const auto base = test::makeTempFolder ("linked");
        const auto home = base.getChildFile (layout.home);
        if (layout.homeLinkTo != nullptr)
        {
            base.getChildFile (layout.homeLinkTo).createDirectory();
            makeLinkOwned (home, base.getChildFile (layout.homeLinkTo).getFullPathName());
        }
        else
            home.createDirectory();
        // The cache is either a link that XDG_CACHE_HOME names or .cache under HOME. In the
        // HOME-link layout it is a plain folder created below, through the link.
        const auto cacheAt = layout.cacheVariable ? base.getChildFile ("cacheLink") : home.getChildFile (".cache");
        if (layout.cacheLinkTo != nullptr)
        {
            base.getChildFile (layout.cacheLinkTo).createDirectory();
            makeLinkOwned (cacheAt, base.getChildFile (layout.cacheLinkTo).getFullPathName());
        }
        // Declared inside the loop, the variables are restored at the end of each layout.
        // XDG_DATA_HOME is unset, so data falls back to ~/.local/share.
        ScopedFolderVariable homeVariable ("HOME", home.getFullPathName());
        ScopedFolderVariable cacheVariable ("XDG_CACHE_HOME", layout.cacheVariable ? cacheAt.getFullPathName() : juce::String());
        ScopedFolderVariable dataVariable ("XDG_DATA_HOME", {});

        const auto helperFolder = webViewHelperFolder();
        // The helper folder keeps the path text below cacheAt; links in that path are not
        // resolved.
        ASSERT_EQ (helperFolder, cacheAt.getChildFile ("juce_webview_helpers"));
        ASSERT_TRUE (helperFolder.createDirectory().wasOk());
        const auto helper = helperFolder.getChildFile (helperName);
        ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (helper));
        ASSERT_TRUE (helper.setExecutePermission (true));
        // Two minutes back, so the helper is old enough to be removed once its process ends.
        ASSERT_TRUE (helper.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
        const auto dataFolder = home.getChildFile (".local/share").getChildFile (helperName);
        const auto cacheFolder = cacheAt.getChildFile (helperName);
        for (const auto& f : { dataFolder, cacheFolder })
            ASSERT_TRUE (f.getChildFile ("storage/salt").create().wasOk());

        // The process's program is named by its real path, which the folder's path text never matches.
        const auto pid = runCopyOfSleep (helper);
        ASSERT_NE (pid, 0);
        // Neither removal nor the sweep with the environment's folders may touch a helper that a
        // process runs, nor that helper's data and cache folders.
        EXPECT_EQ (removeEndedWebViewHelpers (helperFolder), 0);
        EXPECT_EQ (sweepStaleWebViewFolders(), 0);
        EXPECT_TRUE (helper.existsAsFile());
        EXPECT_TRUE (dataFolder.isDirectory());
        EXPECT_TRUE (cacheFolder.isDirectory());

        endCopyOfSleep (pid);
        // After the process ends, the sweep returns 2 for the data and cache folders, and the
        // helper file goes as well.
        EXPECT_EQ (sweepStaleWebViewFolders(), 2);
        EXPECT_FALSE (helper.exists());
        EXPECT_FALSE (dataFolder.exists());
        EXPECT_FALSE (cacheFolder.exists());
    }
}

TEST (WebViewFolders, TheFoldersOfAHelperThatRunsAfterItsFileWentStay)
{
    const auto base = test::makeTempFolder ("gone");
    const auto helperFolder = base.getChildFile ("helpers"), data = base.getChildFile ("share");
    const juce::String name = "temp_90e_juce_linux_subprocess";
    const auto helper = helperFolder.getChildFile (name);
    ASSERT_TRUE (helperFolder.createDirectory().wasOk());
    ASSERT_TRUE (data.getChildFile (name).createDirectory().wasOk());
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (helper));
    ASSERT_TRUE (helper.setExecutePermission (true));
    const auto pid = runCopyOfSleep (helper);
    ASSERT_NE (pid, 0);

    // The process keeps running the deleted file.
    ASSERT_TRUE (helper.deleteFile());
    // The folder stays because a process still runs the helper, though its file is gone.
    EXPECT_EQ (sweepStaleWebViewFolders (helperFolder, { data }), 0);
    EXPECT_TRUE (data.getChildFile (name).isDirectory());
    endCopyOfSleep (pid);
    // After the process ends, nothing runs that name, so its data folder goes.
    EXPECT_EQ (sweepStaleWebViewFolders (helperFolder, { data }), 1);
    EXPECT_FALSE (data.getChildFile (name).exists());
}

TEST (WebViewFolders, WhatACrashedPageOrCheckLeftInTheHelperFolderGoesByTable)
{
    const auto folder = test::makeTempFolder ("leftovers");
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5);
    struct Row
    {
        const char* name;
        bool isOld;
        bool goes;
    };
    // The table covers old and new leftovers, copies with one or two added suffixes, and near-miss
    // names that must stay even when old.
    const Row rows[] = {
        { "vorna_webview_probe_3fa9c0de12345678", true, true },
        { "vorna_webview_probe_3fa9c0de12345679", false, false },
        { "vorna_webview_probe_temp1a2b", true, true },       // an earlier check's copy
        { ".temp_ab_juce_linux_subprocess_temp1f2e3d", true, true },
        { ".temp_ab_juce_linux_subprocess2_temp1f2e3d_2", true, true },
        { ".vorna_webview_probe_temp12_temp34", true, true },
        { ".temp_ab_juce_linux_subprocess_temp1f2e3e", false, false },
        { ".temp_ab_juce_linux_subprocess", true, false },
        { ".temp_ab_something_temp12", true, false },
        { ".other_temp12", true, false },
        { "vorna_webview_probe_", true, false },
        { "vorna_webview_probeX", true, false },
        { "notes.txt", true, false },
    };
    for (const auto& row : rows)
    {
        const auto f = folder.getChildFile (row.name);
        ASSERT_TRUE (f.replaceWithText ("x"));
        if (row.isOld)
        {
            ASSERT_TRUE (f.setLastModificationTime (old));
        }
    }
    // A copy the check runs now stays, however old.
    const auto running = folder.getChildFile ("vorna_webview_probe_5151");
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (running));
    ASSERT_TRUE (running.setExecutePermission (true));
    ASSERT_TRUE (running.setLastModificationTime (old));
    const auto pid = runCopyOfSleep (running);
    ASSERT_NE (pid, 0);

    // The expected count comes from the table, so adding a row needs no second edit.
    int going = 0;
    for (const auto& row : rows)
        going += row.goes ? 1 : 0;
    EXPECT_EQ (removeEndedWebViewHelpers (folder), going);
    for (const auto& row : rows)
        EXPECT_EQ (folder.getChildFile (row.name).exists(), ! row.goes) << row.name;
    EXPECT_TRUE (running.existsAsFile());
    endCopyOfSleep (pid);
    // Once its process has ended, the old probe copy is the one removal.
    EXPECT_EQ (removeEndedWebViewHelpers (folder), 1);
    EXPECT_FALSE (running.exists());
}
