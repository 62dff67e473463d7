// A host that dies while the coffee-break window shows the web page (a crash, SIGKILL) must not
// leave the web view's helper process, or the WebKit processes under it, running; a helper that
// dies under a living host must leave that host idle and able to show the page again. Closing a
// page whose helper does not answer must not hang the host, a closed page gives back every
// descriptor it took, and the helper runs from a private folder, not the temporary one.
#include "coffee/web/WebViewFolders.h"
#include "support/HostRunner.h"
#include "support/TestSupport.h"
#include "support/WebViewSupport.h"
#include "support/XScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
struct ProcessEntry
{
    pid_t pid = 0, parent = 0;
    char state = '?';
    unsigned long long startTime = 0;   // tells a reused process number from the one seen before
    std::string commandLine;
};

std::optional<ProcessEntry> readProcess (pid_t pid)
{
    std::ifstream statFile ("/proc/" + std::to_string (pid) + "/stat");
    std::string stat;
    if (! std::getline (statFile, stat))
        return std::nullopt;
    const auto nameEnd = stat.rfind (')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields (stat.substr (nameEnd + 2));
    std::vector<std::string> f;
    for (std::string s; fields >> s;)
        f.push_back (s);
    if (f.size() < 20)
        return std::nullopt;

    ProcessEntry e;
    e.pid = pid;
    e.state = f[0][0];
    e.parent = (pid_t) std::stol (f[1]);
    e.startTime = std::stoull (f[19]);
    std::ifstream cmd ("/proc/" + std::to_string (pid) + "/cmdline", std::ios::binary);
    std::ostringstream text;
    text << cmd.rdbuf();
    e.commandLine = text.str();
    for (auto& c : e.commandLine)
        if (c == '\0')
            c = ' ';
    return e;
}

std::vector<ProcessEntry> allProcesses()
{
    std::vector<ProcessEntry> list;
    for (const auto& d : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
        if (d.getFileName().containsOnly ("0123456789"))
            if (auto e = readProcess ((pid_t) d.getFileName().getIntValue()))
                list.push_back (*e);
    return list;
}

std::vector<ProcessEntry> descendantsOf (pid_t root, const std::vector<ProcessEntry>& all)
{
    std::vector<ProcessEntry> found;
    std::vector<pid_t> parents { root };
    while (! parents.empty())
    {
        const auto parent = parents.back();
        parents.pop_back();
        for (const auto& e : all)
            if (e.parent == parent)
            {
                found.push_back (e);
                parents.push_back (e.pid);
            }
    }
    return found;
}

bool stillRuns (const ProcessEntry& e)
{
    const auto now = readProcess (e.pid);
    return now.has_value() && now->startTime == e.startTime && now->state != 'Z' && now->state != 'X';
}

/** This process's environment with some variables replaced or removed (an empty value). */
std::vector<std::string> environmentWith (const std::map<std::string, std::string>& changes)
{
    std::vector<std::string> env;
    for (char** v = environ; *v != nullptr; ++v)
    {
        const std::string entry (*v);
        if (changes.count (entry.substr (0, entry.find ('='))) == 0)
            env.push_back (entry);
    }
    for (const auto& [name, value] : changes)
        if (! value.empty())
            env.push_back (name + "=" + value);
    return env;
}

/** A virtual X server of the test's own: it must outlive the host, which xvfb-run's does not
    (it ends with its command, and the page's process would then end on the lost display). */
class VirtualDisplay
{
public:
    explicit VirtualDisplay (int logFd)
    {
        int fds[2];
        if (::pipe2 (fds, O_CLOEXEC) != 0)
            return;
        const auto env = environmentWith ({ { "DISPLAY", "" } });
        pid = vorna::test::spawnProgram ({ "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1920x1080x24" },
                                         logFd, &env, std::make_pair (fds[1], 3));
        ::close (fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd p { fds[0], POLLIN, 0 };
        while (pid != 0 && ::poll (&p, 1, 20000) > 0)
        {
            char c = 0;
            if (::read (fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close (fds[0]);
        if (! number.empty())
            name = ":" + number;
    }

    ~VirtualDisplay()
    {
        if (pid != 0)
        {
            ::kill (pid, SIGTERM);
            ::waitpid (pid, nullptr, 0);
        }
    }

    pid_t pid = 0;
    std::string name;
};

juce::String describe (const std::vector<ProcessEntry>& list)
{
    juce::String text;
    for (const auto& e : list)
        text << e.pid << " " << e.state << " " << juce::String (e.commandLine).substring (0, 160) << "\n";
    return text;
}

/** How many pixels differ between two pictures of one screen (all of them when either is missing). */
int changedPixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return std::numeric_limits<int>::max();
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int changed = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            changed += da.getPixelColour (x, y) != db.getPixelColour (x, y) ? 1 : 0;
    return changed;
}

/** The processor time the process has used so far, user and system, in seconds. */
double cpuSeconds (pid_t pid)
{
    std::ifstream statFile ("/proc/" + std::to_string (pid) + "/stat");
    std::string stat;
    if (! std::getline (statFile, stat) || stat.rfind (')') == std::string::npos)
        return 0.0;
    std::istringstream fields (stat.substr (stat.rfind (')') + 2));
    std::vector<std::string> f;
    for (std::string s; fields >> s;)
        f.push_back (s);
    if (f.size() < 13)
        return 0.0;
    return static_cast<double> (std::stoull (f[11]) + std::stoull (f[12])) / static_cast<double> (::sysconf (_SC_CLK_TCK));
}

/** The share of one core the process uses over the next milliseconds. */
double loadOver (pid_t pid, int milliseconds)
{
    const auto before = cpuSeconds (pid);
    juce::Thread::sleep (milliseconds);
    return (cpuSeconds (pid) - before) * 1000.0 / milliseconds;
}

/** The targets of the process's open descriptors, one per descriptor ("pipe:[123]", a path...). */
std::vector<std::string> openDescriptors (pid_t pid)
{
    std::vector<std::string> targets;
    const auto folder = "/proc/" + std::to_string (pid) + "/fd";
    for (const auto& entry : juce::File (folder).findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
    {
        char target[4096];
        const auto n = ::readlink ((folder + "/" + entry.getFileName().toStdString()).c_str(), target, sizeof (target) - 1);
        if (n > 0)
            targets.emplace_back (target, (size_t) n);
    }
    return targets;
}

/** The pipes the process holds open ("pipe:[inode]"), each once. */
std::set<std::string> pipesOf (pid_t pid)
{
    std::set<std::string> pipes;
    for (const auto& t : openDescriptors (pid))
        if (t.rfind ("pipe:", 0) == 0)
            pipes.insert (t);
    return pipes;
}

/** How many pipes both processes hold that this one, whose child the host is, does not: the
    pipes the host made, leaving out any that the host and everything else inherited. */
size_t sharedPipes (pid_t a, pid_t b)
{
    const auto pa = pipesOf (a), pb = pipesOf (b), inherited = pipesOf (::getpid());
    return (size_t) std::count_if (pa.begin(), pa.end(), [&] (const std::string& p) { return pb.count (p) > 0 && inherited.count (p) == 0; });
}

/** The program a process runs, as the system names it. */
juce::File programOf (pid_t pid)
{
    char target[4096];
    const auto n = ::readlink (("/proc/" + std::to_string (pid) + "/exe").c_str(), target, sizeof (target) - 1);
    return n > 0 ? juce::File (juce::String::fromUTF8 (target, (int) n)) : juce::File();
}

#ifdef VORNA_TEST_HOST
/** The test host with its editor on an X server of the test's own and the diagnostics switch on,
    which opens the coffee-break window with the page 1.5 s after the editor. Ends whatever it
    started that is still running. */
class HostWebHelper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! vorna::test::webViewCanShowPages())
            GTEST_SKIP() << "WebKitGTK cannot be loaded here (scripts/setup installs it)";

        folder = vorna::test::makeTempFolder ("helper");
        tmp = folder.getChildFile ("tmp");
        ASSERT_TRUE (tmp.createDirectory());
        logFile = folder.getChildFile ("host.log");
        // The page's log goes to the temporary folder.
        pageLog = tmp.getChildFile ("VORNA_shogi_web_log.txt");
    }

    void TearDown() override
    {
        if (host != 0 && ! hostEnded)
        {
            ::kill (host, SIGKILL);
            ::waitpid (host, nullptr, 0);
        }
        for (const auto& e : started)
            if (stillRuns (e))
                ::kill (e.pid, SIGKILL);
        display.reset();
        if (tmpMounted)
            ::umount2 (tmp.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    /** Puts a file system that forbids running programs on the host's temporary folder, as a
        hardened machine mounts /tmp. False where this process may not mount (not root). */
    bool mountNoexecTemporaryFolder()
    {
        tmpMounted = ::mount ("tmpfs", tmp.getFullPathName().toRawUTF8(), "tmpfs", MS_NOEXEC | MS_NOSUID | MS_NODEV, "size=64m,mode=1777") == 0;
        return tmpMounted;
    }

    void startHost (const std::vector<std::string>& extraArguments = {})
    {
        const int logFd = ::open (logFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE (logFd, 0);
        display = std::make_unique<VirtualDisplay> (logFd);
        if (display->name.empty())
        {
            ::close (logFd);
            FAIL() << logFile.loadFileAsString();
        }

        // Any diagnostics value but "pulen" opens the page.
        const auto env = environmentWith ({ { "DISPLAY", display->name },
                                            { "VORNA_SHOGI_DEBUG", "1" },
                                            { "TMPDIR", tmp.getFullPathName().toStdString() } });
        std::vector<std::string> args { VORNA_TEST_HOST, "editor", VORNA_TEST_BUNDLE, "--play" };
        args.insert (args.end(), extraArguments.begin(), extraArguments.end());
        // The output goes to a file: the helper inherits it and outlives a pipe's reader here.
        host = vorna::test::spawnProgram (args, logFd, &env);
        ::close (logFd);
        ASSERT_NE (host, 0);
    }

    /** Waits until a page helper under the host (other than `replaced`) runs its web process and
        the page says it is ready. The helper last seen, if any; everything under it goes into
        `started`. */
    std::optional<ProcessEntry> waitForPage (const std::optional<ProcessEntry>& replaced = std::nullopt)
    {
        std::optional<ProcessEntry> helper;
        const auto limit = juce::Time::getMillisecondCounterHiRes() + 60000;
        while (juce::Time::getMillisecondCounterHiRes() < limit)
        {
            if (::waitpid (host, &hostStatus, WNOHANG) == host)
            {
                hostEnded = true;
                break;
            }
            const auto all = allProcesses();
            helper.reset();
            for (const auto& e : descendantsOf (host, all))
                if (juce::String (e.commandLine).contains ("juce_gtkWebkitMain") && e.state != 'Z'
                    && ! (replaced.has_value() && replaced->pid == e.pid && replaced->startTime == e.startTime))
                    helper = e;
            if (helper.has_value())
            {
                auto under = descendantsOf (helper->pid, all);
                under.push_back (*helper);
                noteStarted (under);
                const bool webProcess = std::any_of (under.begin(), under.end(), [] (const ProcessEntry& e) {
                    return juce::String (e.commandLine).contains ("WebKitWebProcess");
                });
                if (webProcess && pageLog.loadFileAsString().contains ("\nready\t"))
                    break;
            }
            juce::Thread::sleep (100);
        }
        return helper;
    }

    void noteStarted (const std::vector<ProcessEntry>& list)
    {
        for (const auto& e : list)
            if (std::none_of (started.begin(), started.end(), [&e] (const ProcessEntry& s) {
                    return s.pid == e.pid && s.startTime == e.startTime;
                }))
                started.push_back (e);
    }

    /** Starts the host and waits for its first page: the page's helper, or none (the reason
        added as a failure). */
    std::optional<ProcessEntry> startHostWithPage (const std::vector<std::string>& extraArguments = {})
    {
        startHost (extraArguments);
        if (HasFatalFailure())
            return std::nullopt;
        auto helper = waitForPage();
        EXPECT_FALSE (hostEnded) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
        EXPECT_TRUE (helper.has_value()) << "no page helper started; under the host:\n" << describe (descendantsOf (host, allProcesses()))
                                         << "host output:\n" << logFile.loadFileAsString();
        return hostEnded ? std::nullopt : helper;
    }

    /** The page log's ready line says that the page answered, not that its wait timed out. */
    void expectPageAnswered()
    {
        const auto log = pageLog.loadFileAsString();
        EXPECT_TRUE (log.contains ("\nready\t")) << log;
        EXPECT_FALSE (log.fromFirstOccurrenceOf ("\nready\t", false, false).upToFirstOccurrenceOf ("\n", false, false).contains ("timeout"))
            << "the page never answered:\n" << log;
    }

    bool hostRuns()
    {
        if (! hostEnded && ::waitpid (host, &hostStatus, WNOHANG) == host)
            hostEnded = true;
        return ! hostEnded;
    }

    juce::String howTheHostEnded() const
    {
        if (WIFSIGNALED (hostStatus))
            return "signal " + juce::String (WTERMSIG (hostStatus));
        return "exit code " + juce::String (WEXITSTATUS (hostStatus));
    }

    juce::File folder, tmp, logFile, pageLog;
    bool tmpMounted = false;
    std::unique_ptr<VirtualDisplay> display;
    pid_t host = 0;
    bool hostEnded = false;
    int hostStatus = 0;
    std::vector<ProcessEntry> started;   // helpers and everything under them, ours to end
};
#else
class HostWebHelper : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_SKIP() << "no test host"; }
};
#endif
} // namespace

TEST_F (HostWebHelper, ThePageHelperAndItsWebKitProcessesEndWhenTheHostIsKilled)
{
#ifdef VORNA_TEST_HOST
    startHost();
    if (HasFatalFailure())
        return;

    // The page is on screen: the helper and its web process run, and the page said it is ready.
    const auto helper = waitForPage();
    ASSERT_FALSE (hostEnded) << logFile.loadFileAsString();
    ASSERT_TRUE (helper.has_value()) << "no page helper started; under the host:\n" << describe (descendantsOf (host, allProcesses()))
                                     << "host output:\n" << logFile.loadFileAsString() << "\npage log:\n" << pageLog.loadFileAsString();
    ASSERT_TRUE (pageLog.loadFileAsString().contains ("\nready\t")) << describe (started) << pageLog.loadFileAsString();

    // Whatever the helper started since the last look counts too.
    auto underHelper = descendantsOf (helper->pid, allProcesses());
    underHelper.push_back (*helper);
    noteStarted (underHelper);
    ::kill (host, SIGKILL);
    ::waitpid (host, nullptr, 0);
    hostEnded = true;
    const auto killedAt = juce::Time::getMillisecondCounterHiRes();

    std::vector<ProcessEntry> left = underHelper;
    while (! left.empty() && juce::Time::getMillisecondCounterHiRes() < killedAt + 5000)
    {
        juce::Thread::sleep (50);
        left.erase (std::remove_if (left.begin(), left.end(), [] (const ProcessEntry& e) { return ! stillRuns (e); }),
                    left.end());
    }
    EXPECT_TRUE (left.empty()) << "still running 5 s after the host was killed:\n" << describe (left);
    if (left.empty())
        std::cout << "the page's processes ended within " << juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - killedAt)
                  << " ms of the host's death" << std::endl;
#endif
}

TEST_F (HostWebHelper, AHostWhosePageHelperDiedGoesBackToIdleAndShowsThePageAgainWhenReopened)
{
#ifdef VORNA_TEST_HOST
    startHost ({ "--reopen-on-usr1" });
    if (HasFatalFailure())
        return;

    const auto helper = waitForPage();
    ASSERT_FALSE (hostEnded) << logFile.loadFileAsString();
    ASSERT_TRUE (helper.has_value()) << "no page helper started; host output:\n" << logFile.loadFileAsString();
    ASSERT_TRUE (pageLog.loadFileAsString().contains ("\nready\t")) << describe (started) << pageLog.loadFileAsString();
    const auto loadWithPage = loadOver (host, 3000);
    const auto pageShown = vorna::test::grabScreen (display->name);

    // A crashed or out-of-memory-killed helper: its end of the pipes closes while the host lives.
    ::kill (helper->pid, SIGKILL);
    juce::Thread::sleep (1000);
    const auto loadAfter = loadOver (host, 3000);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << ") after its page helper died:\n"
                             << logFile.loadFileAsString();
    EXPECT_LT (loadAfter, 0.25) << "the host keeps working on a dead helper (share of a core over 3 s)";
    std::cout << "host load over 3 s: " << loadWithPage << " with the page, " << loadAfter
              << " after its helper died" << std::endl;
    // The page is about 235 x 480 pixels; its last picture must not stay as if it still ran.
    EXPECT_GT (changedPixels (pageShown, vorna::test::grabScreen (display->name)), 10000)
        << "the dead page's picture stayed on screen";

    // Closing and reopening the plug-in's window closes the page's window and opens a new one.
    ::kill (host, SIGUSR1);
    const auto reopened = waitForPage (helper);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << ") on reopening the page:\n"
                             << logFile.loadFileAsString();
    ASSERT_TRUE (logFile.loadFileAsString().contains ("editor reopened")) << logFile.loadFileAsString();
    ASSERT_TRUE (reopened.has_value()) << "no new page helper; under the host:\n" << describe (descendantsOf (host, allProcesses()))
                                       << "host output:\n" << logFile.loadFileAsString();
    expectPageAnswered();
#endif
}

TEST_F (HostWebHelper, ClosingAPageWhoseHelperIsStoppedEndsItAndTheReopenedPageWorks)
{
#ifdef VORNA_TEST_HOST
    const auto helper = startHostWithPage ({ "--reopen-on-usr1" });
    ASSERT_TRUE (helper.has_value());

    // A helper that does not answer: busy, stuck, or slow to shut WebKit down on a loaded machine.
    ::kill (helper->pid, SIGSTOP);
    ::kill (host, SIGUSR1);
    const auto closedAt = juce::Time::getMillisecondCounterHiRes();
    while (hostRuns() && ! logFile.loadFileAsString().contains ("editor reopened")
           && juce::Time::getMillisecondCounterHiRes() < closedAt + 15000)
        juce::Thread::sleep (50);
    const auto closeTook = juce::Time::getMillisecondCounterHiRes() - closedAt;
    const bool oldHelperGone = ! stillRuns (*helper);
    ::kill (helper->pid, SIGCONT);   // as a helper that wakes up late would
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_TRUE (logFile.loadFileAsString().contains ("editor reopened"))
        << "closing the page still blocked the host 15 s after the close while its helper was stopped:\n"
        << logFile.loadFileAsString();
    EXPECT_TRUE (oldHelperGone) << "the stopped helper was neither ended nor reaped by the close";
    std::cout << "closing the page over a stopped helper took " << juce::roundToInt (closeTook) << " ms" << std::endl;

    const auto reopened = waitForPage (helper);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_TRUE (reopened.has_value()) << "no new page helper; host output:\n" << logFile.loadFileAsString();
    expectPageAnswered();
    const auto load = loadOver (host, 3000);
    EXPECT_LT (load, 0.25) << "the host keeps working after the close (share of a core over 3 s)";
    std::cout << "host load over 3 s after the reopen: " << load << std::endl;
#endif
}

TEST_F (HostWebHelper, ReopenedPagesGiveBackTheirDescriptorsAndHelpersHoldOnlyTheirOwnPipes)
{
#ifdef VORNA_TEST_HOST
    auto helper = startHostWithPage ({ "--reopen-on-usr1" });
    ASSERT_TRUE (helper.has_value());
    const auto hostFirst = openDescriptors (host).size();
    const auto helperPipesFirst = pipesOf (helper->pid).size();

    constexpr int reopenings = 4;
    for (int i = 0; i < reopenings; ++i)
    {
        ::kill (host, SIGUSR1);
        const auto next = waitForPage (helper);
        ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
        ASSERT_TRUE (next.has_value() && next->pid != helper->pid) << "no new page helper at reopening " << i + 1;
        helper = next;
    }
    // The page's own work settles (its probe, the log): descriptors it takes for a moment come back.
    juce::Thread::sleep (1000);

    const auto hostAfter = openDescriptors (host);
    std::string list;
    for (const auto& t : hostAfter)
        list += t + "\n";
    EXPECT_LE (hostAfter.size(), hostFirst + 2) << "the host held " << hostFirst << " descriptors with the first page and "
                                                << hostAfter.size() << " after " << reopenings << " reopenings:\n" << list;
    EXPECT_EQ (pipesOf (helper->pid).size(), helperPipesFirst) << "pipes held by the first helper and by the newest one";
    // Of the host's pipes, a helper holds only the two it talks through.
    EXPECT_EQ (sharedPipes (host, helper->pid), 2u);
    std::cout << "host descriptors: " << hostFirst << " with the first page, " << hostAfter.size() << " after " << reopenings
              << " reopenings; pipes in a helper: " << helperPipesFirst << std::endl;
#endif
}

TEST_F (HostWebHelper, ThePageOpensWhereTheTemporaryFolderForbidsRunningProgramsAndItsHelperRunsFromAPrivateFolder)
{
#ifdef VORNA_TEST_HOST
    if (! mountNoexecTemporaryFolder())
        GTEST_SKIP() << "a file system that forbids running programs is mounted here as root only";
    const auto helper = startHostWithPage();
    ASSERT_TRUE (helper.has_value()) << "no page with a temporary folder that cannot run programs";
    expectPageAnswered();

    // The host runs with this case's HOME, so the helper folder is the one computed here.
    const auto program = programOf (helper->pid);
    const auto programFolder = program.getParentDirectory();
    EXPECT_EQ (programFolder, vorna::webViewHelperFolder()) << program.getFullPathName();
    EXPECT_FALSE (program.isAChildOf (tmp)) << program.getFullPathName();
    struct stat info {};
    ASSERT_EQ (::lstat (programFolder.getFullPathName().toRawUTF8(), &info), 0) << programFolder.getFullPathName();
    EXPECT_TRUE (S_ISDIR (info.st_mode));
    EXPECT_EQ (info.st_uid, ::geteuid());
    EXPECT_EQ (info.st_mode & 077, 0u) << "others may reach the helper's folder: " << std::oct << (info.st_mode & 07777);
#endif
}
