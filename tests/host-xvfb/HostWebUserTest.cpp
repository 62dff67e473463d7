// The host run as an ordinary user whose cache folder is writable by their own private group
// (umask 002, as on many desktops): the diagnostics switch opens the coffee-break window. Once
// that group holds someone else, no window opens and the host says why.
#include "support/HostRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
bool runQuietly (const juce::String& command)
{
    return std::system ((command + " >/dev/null 2>&1").toRawUTF8()) == 0;
}

/** A virtual X server of the test's own, which takes the throwaway user's clients too. */
class UserTestDisplay : public vorna::test::VirtualDisplay
{
public:
    explicit UserTestDisplay (int logFd) : VirtualDisplay (logFd) {}

    /** How many top-level windows are on screen (mapped and viewable). */
    int viewableWindows() const
    {
        juce::ChildProcess list;
        if (! list.start (juce::StringArray { "xwininfo", "-display", name, "-root", "-children" }))
            return -1;
        const auto text = list.readAllProcessOutput();
        int count = 0;
        for (const auto& line : juce::StringArray::fromLines (text))
        {
            const auto id = line.trim().upToFirstOccurrenceOf (" ", false, false);
            if (! id.startsWith ("0x"))
                continue;
            juce::ChildProcess info;
            if (info.start (juce::StringArray { "xwininfo", "-display", name, "-id", id })
                && info.readAllProcessOutput().contains ("Map State: IsViewable"))
                ++count;
        }
        return count;
    }
};

/** Two throwaway users, a folder tree of theirs below / and a copy of the host and the plug-in
    they can run, all removed at the end, also on failure. */
class HostWebUser : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifndef VORNA_TEST_HOST
        GTEST_SKIP() << "no test host";
#else
        if (::geteuid() != 0)
            GTEST_SKIP() << "users are made with useradd and the host is run as one, which needs root";
        if (! juce::File ("/usr/bin/setpriv").existsAsFile() || ! juce::File ("/usr/bin/xwininfo").existsAsFile())
            GTEST_SKIP() << "setpriv or xwininfo is missing";
        const auto tag = juce::String::toHexString ((int) ::getpid()) + juce::String::toHexString (juce::Random::getSystemRandom().nextInt (0xffff));
        user = "vu" + tag;
        other = "vo" + tag;
        // Every folder from / down to the user's must pass the rule: root's, 0755.
        base = juce::File ("/vorna-user-test-" + tag);
        ASSERT_TRUE (base.createDirectory().wasOk());
        ASSERT_EQ (::chmod (base.getFullPathName().toRawUTF8(), 0755), 0);
        home = base.getChildFile ("home");
        ASSERT_TRUE (runQuietly ("useradd -M -U -s /bin/sh -d " + home.getFullPathName() + " " + user));
        madeUser = true;
        const auto* entry = ::getpwnam (user.toRawUTF8());
        ASSERT_NE (entry, nullptr);
        uid = entry->pw_uid;
        gid = entry->pw_gid;

        // The home folder and a ~/.cache made under umask 002: 0775, the user's private group.
        for (const auto& [f, mode] : { std::pair { home, 0755 }, std::pair { home.getChildFile (".cache"), 0775 },
                                       std::pair { home.getChildFile ("tmp"), 0700 } })
        {
            ASSERT_TRUE (f.createDirectory().wasOk());
            ASSERT_EQ (::chown (f.getFullPathName().toRawUTF8(), uid, gid), 0);
            ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        }

        // What the user runs, where they can read it.
        const auto programs = base.getChildFile ("programs");
        ASSERT_TRUE (programs.createDirectory().wasOk());
        ASSERT_EQ (::chmod (programs.getFullPathName().toRawUTF8(), 0755), 0);
        hostCopy = programs.getChildFile ("vorna-host");
        bundleCopy = programs.getChildFile (juce::File (VORNA_TEST_BUNDLE).getFileName());
        ASSERT_TRUE (runQuietly ("cp -r '" + juce::File (VORNA_TEST_HOST).getFullPathName() + "' '" + hostCopy.getFullPathName() + "'"));
        ASSERT_TRUE (runQuietly ("cp -r '" + juce::File (VORNA_TEST_BUNDLE).getFullPathName() + "' '" + bundleCopy.getFullPathName() + "'"));
        ASSERT_TRUE (runQuietly ("chmod -R a+rX,go-w '" + programs.getFullPathName() + "'"));
#endif
    }

    void TearDown() override
    {
        endHost();
        display.reset();
        if (madeOther)
            runQuietly ("userdel " + other);
        if (madeUser)
            runQuietly ("userdel " + user);
        runQuietly ("groupdel " + other);
        runQuietly ("groupdel " + user);
        if (base != juce::File())
            base.deleteRecursively();
    }

    /** Starts the host as the user with the diagnostics switch opening the game's window. */
    void startHostAsUser (const juce::File& log)
    {
        const int logFd = ::open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE (logFd, 0);
        display = std::make_unique<UserTestDisplay> (logFd);
        ASSERT_FALSE (display->name.empty()) << log.loadFileAsString();
        const std::vector<std::string> env { "HOME=" + home.getFullPathName().toStdString(),
                                             "PATH=/usr/bin:/bin",
                                             "DISPLAY=" + display->name,
                                             "VORNA_SHOGI_DEBUG=pulen",
                                             "TMPDIR=" + home.getChildFile ("tmp").getFullPathName().toStdString() };
        host = vorna::test::spawnProgram ({ "setpriv", "--reuid=" + std::to_string (uid), "--regid=" + std::to_string (gid),
                                            "--init-groups", "--", hostCopy.getFullPathName().toStdString(), "editor",
                                            bundleCopy.getFullPathName().toStdString(), "--play" },
                                          logFd, &env);
        ::close (logFd);
        ASSERT_NE (host, 0);
    }

    bool hostRuns()
    {
        return host != 0 && ::waitpid (host, nullptr, WNOHANG) == 0;
    }

    void endHost()
    {
        if (host != 0)
        {
            ::kill (host, SIGKILL);
            ::waitpid (host, nullptr, 0);
            host = 0;
        }
    }

    /** Waits up to limitMs for `done`, while the host runs. */
    template <typename Done>
    bool waitFor (Done done, int limitMs)
    {
        const auto limit = juce::Time::getMillisecondCounterHiRes() + limitMs;
        while (juce::Time::getMillisecondCounterHiRes() < limit)
        {
            if (done())
                return true;
            if (! hostRuns())
                return done();
            juce::Thread::sleep (100);
        }
        return false;
    }

    juce::String user, other;
    uid_t uid = 0;
    gid_t gid = 0;
    bool madeUser = false, madeOther = false;
    juce::File base, home, hostCopy, bundleCopy;
    std::unique_ptr<UserTestDisplay> display;
    pid_t host = 0;
};
} // namespace

TEST_F (HostWebUser, ACacheFolderOfTheUsersPrivateGroupOpensTheWindowAndAnotherMemberIsNamed)
{
    const auto cache = home.getChildFile (".cache");
    const auto firstLog = base.getChildFile ("first.log");
    startHostAsUser (firstLog);
    if (HasFatalFailure())
        return;
    // The editor's window, then the coffee-break window beside it.
    EXPECT_TRUE (waitFor ([&] { return display->viewableWindows() >= 2; }, 30000))
        << "no coffee-break window; host output:\n" << firstLog.loadFileAsString();
    EXPECT_FALSE (firstLog.loadFileAsString().contains ("no web view can be used")) << firstLog.loadFileAsString();
    EXPECT_TRUE (cache.getChildFile ("juce_webview_helpers").isDirectory());
    endHost();
    display.reset();

    // Someone else joins the user's group: it may now change their cache folder.
    ASSERT_TRUE (runQuietly ("useradd -M -U -s /usr/sbin/nologin " + other));
    madeOther = true;
    ASSERT_TRUE (runQuietly ("gpasswd -a " + other + " " + user));
    const auto secondLog = base.getChildFile ("second.log");
    startHostAsUser (secondLog);
    if (HasFatalFailure())
        return;
    const auto expected = "VORNA: no web view can be used: " + cache.getFullPathName() + " (owner " + user
                          + ", mode 0775) may be written by group " + user + ", which also holds " + other;
    EXPECT_TRUE (waitFor ([&] { return secondLog.loadFileAsString().contains ("no web view can be used"); }, 30000))
        << secondLog.loadFileAsString();
    juce::Thread::sleep (1000);
    const auto lines = juce::StringArray::fromLines (secondLog.loadFileAsString());
    int said = 0;
    for (const auto& line : lines)
        said += line.contains ("no web view can be used") ? 1 : 0;
    EXPECT_EQ (said, 1) << secondLog.loadFileAsString();
    EXPECT_TRUE (lines.contains (expected)) << "expected: " << expected << "\n" << secondLog.loadFileAsString();
    EXPECT_EQ (display->viewableWindows(), 1) << "a window beside the editor's";
    EXPECT_TRUE (hostRuns());
}
