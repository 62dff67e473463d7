// A host that dies while the coffee-break window shows the web page (a crash, SIGKILL) must not
// leave the web view's helper process, or the WebKit processes under it, running; a helper that
// dies under a living host must leave that host idle and able to show the page again. Closing a
// page whose helper does not answer must not hang the host, a closed page gives back every
// descriptor it took, and the helper runs from a private folder, not the temporary one. A helper
// that stops reading never blocks the host, holds none of its host's descriptors, and is never run
// from a folder someone else can change nor when it could not be written whole.
#include "coffee/web/WebViewFolders.h"
#include "support/HostRunner.h"
#include "support/SyscallFilter.h"
#include "support/TestSupport.h"
#include "support/WebViewSupport.h"
#include "support/XScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <arpa/inet.h>
#include <fstream>
#include <linux/kcmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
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

/** Gone for good: the process table no longer holds it. A zombie is not gone: its parent has not
    reaped it yet. */
bool reaped (const ProcessEntry& e)
{
    const auto now = readProcess (e.pid);
    return ! now.has_value() || now->startTime != e.startTime;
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

using vorna::test::VirtualDisplay;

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

/** The descriptors from 3 up that two processes hold on one open file description (the same
    open file, not just the same file opened twice), as "a -> b: target" lines; descriptors of
    `a` in `skipInA` are left out. Where the kernel cannot compare descriptions (kcmp), the same
    file (st_dev, st_ino) counts. */
std::vector<std::string> sharedOpenFiles (pid_t a, pid_t b, const std::set<int>& skipInA = {})
{
    struct Open
    {
        int fd;
        dev_t dev;
        ino_t ino;
        std::string target;
    };
    const auto list = [] (pid_t pid)
    {
        std::vector<Open> open;
        const auto folder = "/proc/" + std::to_string (pid) + "/fd";
        for (const auto& entry : juce::File (folder).findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
        {
            const auto fd = entry.getFileName().getIntValue();
            const auto path = folder + "/" + entry.getFileName().toStdString();
            struct stat info {};
            char target[4096];
            const auto n = ::readlink (path.c_str(), target, sizeof (target) - 1);
            if (fd >= 3 && ::stat (path.c_str(), &info) == 0)
                open.push_back ({ fd, info.st_dev, info.st_ino, n > 0 ? std::string (target, (size_t) n) : std::string() });
        }
        return open;
    };
    std::vector<std::string> shared;
    const auto inB = list (b);
    for (const auto& x : list (a))
        for (const auto& y : inB)
            if (skipInA.count (x.fd) == 0 && x.dev == y.dev && x.ino == y.ino)
            {
                const auto same = ::syscall (SYS_kcmp, a, b, KCMP_FILE, x.fd, y.fd);
                if (same == 0 || (same < 0 && (errno == ENOSYS || errno == EPERM)))
                    shared.push_back (std::to_string (x.fd) + " -> " + std::to_string (y.fd) + ": " + x.target);
            }
    return shared;
}

/** The two descriptors a page helper talks to its host through, from its command line. */
std::set<int> helperPipeDescriptors (const ProcessEntry& helper)
{
    const auto words = juce::StringArray::fromTokens (juce::String (helper.commandLine), " ", {});
    const auto at = words.indexOf ("--juce-gtkwebkitfork-child");
    if (at < 0 || at + 2 >= words.size())
        return {};
    return { words[at + 1].getIntValue(), words[at + 2].getIntValue() };
}

/** How many bytes wait unread in the pipe a process reads at that descriptor (-1 when unknown). */
int bytesWaitingIn (pid_t pid, int fd)
{
    const int pipe = ::open (("/proc/" + std::to_string (pid) + "/fd/" + std::to_string (fd)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe < 0)
        return -1;
    int waiting = -1;
    if (::ioctl (pipe, FIONREAD, &waiting) != 0)
        waiting = -1;
    ::close (pipe);
    return waiting;
}

/** The loopback TCP port the process listens on (0 when none): the window's phone server. */
int listeningPort (pid_t pid)
{
    std::set<std::string> sockets;
    for (const auto& t : openDescriptors (pid))
        if (t.rfind ("socket:[", 0) == 0)
            sockets.insert (t.substr (8, t.size() - 9));
    std::ifstream table ("/proc/net/tcp");
    std::string line;
    std::getline (table, line);
    while (std::getline (table, line))
    {
        std::istringstream fields (line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        if (state == "0A" && sockets.count (inode) > 0 && local.find (':') != std::string::npos)
            return (int) std::stoul (local.substr (local.find (':') + 1), nullptr, 16);
    }
    return 0;
}

/** Where the window's phone server answers: its port and its secret folder ("/<secret>/"). */
struct PhoneAddress
{
    int port = 0;
    std::string folder;
};

/** A phone on the window's remote: sends touch requests over one connection and reads each answer. */
class PhoneClient
{
public:
    explicit PhoneClient (const PhoneAddress& server) : folder (server.folder)
    {
        const int port = server.port;
        fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t) port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        if (fd >= 0 && ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (fd);
            fd = -1;
        }
    }
    ~PhoneClient()
    {
        if (fd >= 0)
            ::close (fd);
    }

    /** One touch move; false when it got no answer within a second. */
    bool touch (int x, int y)
    {
        const auto request = "GET " + folder + "t?e=m&x=" + std::to_string (x) + "&y=" + std::to_string (y) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (fd < 0 || ::send (fd, request.data(), request.size(), MSG_NOSIGNAL) != (ssize_t) request.size())
            return false;
        std::string answer;
        while (answer.find ("\r\n\r\n") == std::string::npos)
        {
            pollfd p { fd, POLLIN, 0 };
            char buffer[512];
            if (::poll (&p, 1, 1000) <= 0)
                return false;
            const auto n = ::recv (fd, buffer, sizeof (buffer), 0);
            if (n <= 0)
                return false;
            answer.append (buffer, (size_t) n);
        }
        return answer.rfind ("HTTP/1.1 2", 0) == 0;
    }

    int fd = -1;
    std::string folder;
};

/** The program a process runs, as the system names it. */
juce::File programOf (pid_t pid)
{
    char target[4096];
    const auto n = ::readlink (("/proc/" + std::to_string (pid) + "/exe").c_str(), target, sizeof (target) - 1);
    return n > 0 ? juce::File (juce::String::fromUTF8 (target, (int) n)) : juce::File();
}

/** The longest a close over a helper that does not answer may hold the host: it waits 1.5 s for
    the helper, then ends it; the rest is the editor's own reopening on a loaded machine. */
constexpr double closeBoundMs = 4000.0;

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
        for (const auto& m : mounts)
            ::umount2 (m.c_str(), MNT_DETACH);
    }

    /** Checks that the page's helper runs from the private folder (the one computed here, as the
        host runs with this case's HOME), a folder of this user's that no one else may reach. */
    void expectHelperRunsFromThePrivateFolder (const ProcessEntry& helper)
    {
        const auto program = programOf (helper.pid);
        const auto programFolder = program.getParentDirectory();
        EXPECT_EQ (programFolder, vorna::webViewHelperFolder()) << program.getFullPathName();
        EXPECT_FALSE (program.isAChildOf (tmp)) << program.getFullPathName();
        struct stat info {};
        ASSERT_EQ (::lstat (programFolder.getFullPathName().toRawUTF8(), &info), 0) << programFolder.getFullPathName();
        EXPECT_TRUE (S_ISDIR (info.st_mode));
        EXPECT_EQ (info.st_uid, ::geteuid());
        EXPECT_EQ (info.st_mode & 077, 0u) << "others may reach the helper's folder: " << std::oct << (info.st_mode & 07777);
    }

    /** Starts the host with its cache folder there and its first page open, then spoils the
        folder (`spoil`) and reopens the editor. The web view check answered yes for the first
        page and keeps that answer, so the reopened page gets past it and meets the page host's
        own checks: no page helper may run, no helper file may stay in the folder, and the page
        log says why the page cannot start, while the host lives. */
    void expectReopenedPageCannotStartWithCacheFolder (const juce::File& cacheHome, const std::function<bool()>& spoil)
    {
        const auto first = startHostWithPage ({ "--reopen-on-usr1" },
                                              { { "XDG_CACHE_HOME", cacheHome.getFullPathName().toStdString() } });
        ASSERT_TRUE (first.has_value());
        expectPageAnswered();
        ASSERT_TRUE (spoil());

        ASSERT_FALSE (pageLog.loadFileAsString().contains ("nohelper\t")) << pageLog.loadFileAsString();
        ASSERT_GE (reopenEditor (15000), 0.0) << logFile.loadFileAsString();
        // The debug switch opens the reopened editor's page 1.5 s after the editor; a new page
        // starts the log anew.
        juce::String said;
        const auto limit = juce::Time::getMillisecondCounterHiRes() + 20000;
        while (hostRuns() && juce::Time::getMillisecondCounterHiRes() < limit)
        {
            said = pageLog.loadFileAsString();
            if (said.contains ("nohelper\t"))
                break;
            juce::Thread::sleep (50);
        }
        EXPECT_TRUE (said.contains ("nohelper\tno web view helper can start: ")) << "the page log since the reopening:\n" << said;

        std::vector<ProcessEntry> helpers;
        for (int i = 0; i < 30 && helpers.empty(); ++i)
        {
            juce::Thread::sleep (100);
            helpers = pageHelpers();
        }
        EXPECT_TRUE (helpers.empty()) << "a page helper ran after the reopening:\n" << describe (helpers);
        const auto left = cacheHome.getChildFile ("juce_webview_helpers").findChildFiles (juce::File::findFiles, false, "*_juce_linux_subprocess*");
        EXPECT_TRUE (left.isEmpty()) << left.size() << " helper files left, the first " << left.getFirst().getFullPathName()
                                     << " (" << left.getFirst().getSize() << " bytes)";
        EXPECT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    }

    /** Puts a file system that forbids running programs on the host's temporary folder, as a
        hardened machine mounts /tmp. False where this process may not mount (not root). */
    bool mountNoexecTemporaryFolder()
    {
        tmpMounted = ::mount ("tmpfs", tmp.getFullPathName().toRawUTF8(), "tmpfs", MS_NOEXEC | MS_NOSUID | MS_NODEV, "size=64m,mode=1777") == 0;
        return tmpMounted;
    }

    void startHost (const std::vector<std::string>& extraArguments = {}, const std::map<std::string, std::string>& environment = {},
                    std::optional<std::pair<int, int>> extraFd = std::nullopt)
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
        std::map<std::string, std::string> changes { { "DISPLAY", display->name },
                                                     { "VORNA_SHOGI_DEBUG", "1" },
                                                     { "TMPDIR", tmp.getFullPathName().toStdString() } };
        for (const auto& [name, value] : environment)
            changes[name] = value;
        const auto env = environmentWith (changes);
        std::vector<std::string> args { VORNA_TEST_HOST, "editor", VORNA_TEST_BUNDLE, "--play" };
        args.insert (args.end(), extraArguments.begin(), extraArguments.end());
        // The output goes to a file: the helper inherits it and outlives a pipe's reader here.
        host = spawnHost != nullptr ? spawnHost (args, logFd, env) : vorna::test::spawnProgram (args, logFd, &env, extraFd);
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
    std::optional<ProcessEntry> startHostWithPage (const std::vector<std::string>& extraArguments = {},
                                                   const std::map<std::string, std::string>& environment = {},
                                                   std::optional<std::pair<int, int>> extraFd = std::nullopt)
    {
        startHost (extraArguments, environment, extraFd);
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

    /** Closes and reopens the editor (SIGUSR1) and waits at most limitMs for the host to say so:
        how long it took, or a negative value when it did not within the limit. */
    double reopenEditor (int limitMs)
    {
        const auto before = logFile.loadFileAsString().length();
        ::kill (host, SIGUSR1);
        const auto closedAt = juce::Time::getMillisecondCounterHiRes();
        while (hostRuns() && juce::Time::getMillisecondCounterHiRes() < closedAt + limitMs)
        {
            if (logFile.loadFileAsString().substring (before).contains ("editor reopened"))
                return juce::Time::getMillisecondCounterHiRes() - closedAt;
            juce::Thread::sleep (10);
        }
        return -1.0;
    }

    /** The window's phone server as the host's output names it ("VORNA: phone remote at <url>",
        printed with the diagnostics switch on) once the host listens on its port, waiting up to
        20 s for both (port 0: none). */
    PhoneAddress waitForPhoneServer()
    {
        for (int i = 0; i < 200 && hostRuns(); ++i)
        {
            juce::Thread::sleep (100);
            const auto url = logFile.loadFileAsString()
                                 .fromFirstOccurrenceOf ("VORNA: phone remote at http://", false, false)
                                 .upToFirstOccurrenceOf ("\n", false, false);
            const int port = url.fromFirstOccurrenceOf (":", false, false).getIntValue();
            const auto secretFolder = url.fromFirstOccurrenceOf ("/", true, false);
            if (port > 0 && secretFolder.length() > 2 && secretFolder.endsWith ("/") && listeningPort (host) == port)
                return { port, secretFolder.toStdString() };
        }
        return {};
    }

    /** Any page helper (juce_gtkWebkitMain) now under the host. */
    std::vector<ProcessEntry> pageHelpers()
    {
        std::vector<ProcessEntry> helpers;
        for (const auto& e : descendantsOf (host, allProcesses()))
            if (juce::String (e.commandLine).contains ("juce_gtkWebkitMain") && e.state != 'Z')
                helpers.push_back (e);
        noteStarted (helpers);
        return helpers;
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
    std::vector<std::string> mounts;   // more file systems this case mounted, unmounted at its end
    std::unique_ptr<VirtualDisplay> display;
    pid_t host = 0;
    bool hostEnded = false;
    int hostStatus = 0;
    std::vector<ProcessEntry> started;   // helpers and everything under them, ours to end
    // Starts the host instead of spawnProgram when set: its arguments, output and environment.
    std::function<pid_t (const std::vector<std::string>&, int, const std::vector<std::string>&)> spawnHost;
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
    // The closed page reaped its dead helper: no zombie stays under the host.
    EXPECT_TRUE (reaped (*helper)) << describe (descendantsOf (host, allProcesses()));
#endif
}

TEST_F (HostWebHelper, ClosingAPageWhoseHelperIsStoppedEndsItAndTheReopenedPageWorks)
{
#ifdef VORNA_TEST_HOST
    const auto helper = startHostWithPage ({ "--reopen-on-usr1" });
    ASSERT_TRUE (helper.has_value());

    // A helper that does not answer: busy, stuck, or slow to shut WebKit down on a loaded machine.
    ::kill (helper->pid, SIGSTOP);
    const auto closeTook = reopenEditor (15000);
    const bool oldHelperReaped = reaped (*helper);
    ::kill (helper->pid, SIGCONT);   // as a helper that wakes up late would
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_GE (closeTook, 0.0) << "closing the page still blocked the host 15 s after the close while its helper was stopped:\n"
                               << logFile.loadFileAsString();
    EXPECT_LT (closeTook, closeBoundMs) << "closing the page over a stopped helper";
    EXPECT_TRUE (oldHelperReaped) << "the stopped helper was neither ended nor reaped by the close";

    const auto reopened = waitForPage (helper);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_TRUE (reopened.has_value()) << "no new page helper; host output:\n" << logFile.loadFileAsString();
    expectPageAnswered();
    const auto load = loadOver (host, 3000);
    EXPECT_LT (load, 0.25) << "the host keeps working after the close (share of a core over 3 s)";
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

TEST_F (HostWebHelper, ThePageHelperRunsFromAPrivateFolder)
{
#ifdef VORNA_TEST_HOST
    const auto helper = startHostWithPage();
    ASSERT_TRUE (helper.has_value());
    expectPageAnswered();
    expectHelperRunsFromThePrivateFolder (*helper);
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
    expectHelperRunsFromThePrivateFolder (*helper);
#endif
}

TEST_F (HostWebHelper, AStoppedHelperFloodedWithScriptsNeverBlocksTheHostAndTheEditorComesBackWithinTheClosesBound)
{
#ifdef VORNA_TEST_HOST
    // "phone" opens the page and, a few seconds later, the window's phone server on loopback.
    const auto helper = startHostWithPage ({ "--reopen-on-usr1" }, { { "VORNA_SHOGI_DEBUG", "phone" } });
    ASSERT_TRUE (helper.has_value());
    const auto address = waitForPhoneServer();
    ASSERT_NE (address.port, 0) << "the window's phone server never listened:\n" << logFile.loadFileAsString();
    PhoneClient phone (address);
    ASSERT_GE (phone.fd, 0) << "cannot reach the phone server on port " << address.port;
    const auto pipes = helperPipeDescriptors (*helper);
    ASSERT_EQ (pipes.size(), 2u) << helper->commandLine;
    const auto helperReads = juce::String (helper->commandLine).fromFirstOccurrenceOf ("--juce-gtkwebkitfork-child ", false, false).getIntValue();

    // Every touch becomes a script for the page; the helper reads none of them.
    ::kill (helper->pid, SIGSTOP);
    int answered = 0, mostWaiting = 0;
    for (int i = 0; i < 6000; ++i)
    {
        answered += phone.touch (20 + i % 150, 40 + i % 300) ? 1 : 0;
        if (i % 50 == 0)
            mostWaiting = std::max (mostWaiting, bytesWaitingIn (helper->pid, helperReads));
    }
    EXPECT_GT (answered, 5000) << "the phone server stopped answering touches";
    // The default pipe holds up to 64 KiB in 16 page buffers; scripts written piece by piece can
    // leave a page part empty, so a full pipe may hold a few KiB less. The touches filled it, so
    // every later script had to wait.
    EXPECT_GE (mostWaiting, 48 * 1024) << "the stopped helper's pipe never filled; the case shows nothing";

    const auto took = reopenEditor (15000);
    const bool oldHelperReaped = reaped (*helper);
    ::kill (helper->pid, SIGCONT);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_GE (took, 0.0) << "the editor did not come back 15 s after the close: the host blocked on its stopped helper";
    EXPECT_LT (took, closeBoundMs);
    EXPECT_TRUE (oldHelperReaped) << "the stopped helper was neither ended nor reaped";

    const auto reopened = waitForPage (helper);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_TRUE (reopened.has_value()) << "no new page helper; host output:\n" << logFile.loadFileAsString();
    const auto load = loadOver (host, 2000);
    EXPECT_LT (load, 0.25) << "the host keeps working after the close (share of a core over 2 s)";
#endif
}

TEST_F (HostWebHelper, AHelperThatNeverAnswersAtItsStartHoldsTheHostOnlyForTheStartsBound)
{
#ifdef VORNA_TEST_HOST
    startHost ({ "--reopen-on-usr1" });
    if (HasFatalFailure())
        return;

    // The helper is stopped as soon as it shows up under the host, long before WebKit has started
    // and the helper could send its window: the host waits for that window on its message thread.
    std::optional<ProcessEntry> helper;
    const auto limit = juce::Time::getMillisecondCounterHiRes() + 30000;
    while (! helper.has_value() && hostRuns() && juce::Time::getMillisecondCounterHiRes() < limit)
    {
        for (const auto& task : juce::File ("/proc/" + juce::String (host) + "/task").findChildFiles (juce::File::findDirectories, false))
        {
            for (const auto& child : juce::StringArray::fromTokens (task.getChildFile ("children").loadFileAsString(), " \n", {}))
                if (const auto e = readProcess ((pid_t) child.getIntValue());
                    e.has_value() && juce::String (e->commandLine).contains ("juce_gtkWebkitMain"))
                {
                    ::kill (e->pid, SIGSTOP);
                    helper = e;
                    noteStarted ({ *e });
                }
        }
        juce::Thread::sleep (1);
    }
    ASSERT_TRUE (helper.has_value()) << "no page helper started:\n" << logFile.loadFileAsString();
    juce::Thread::sleep (100);
    std::ifstream mapsFile ("/proc/" + std::to_string (helper->pid) + "/maps");
    std::ostringstream maps;
    maps << mapsFile.rdbuf();
    if (maps.str().find ("libwebkit2gtk") != std::string::npos)
    {
        ::kill (helper->pid, SIGCONT);
        GTEST_SKIP() << "the helper was stopped only after WebKit had loaded; the case shows nothing this time";
    }

    // The editor is still being built while the host waits; the reopen runs once it is free again.
    const auto took = reopenEditor (30000);
    const bool helperReaped = reaped (*helper);
    ::kill (helper->pid, SIGCONT);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_GE (took, 0.0) << "the host was still held 30 s later by a helper that never answered at its start:\n"
                          << logFile.loadFileAsString();
    EXPECT_LT (took, 10000.0 + closeBoundMs) << "the wait for the helper's start";
    EXPECT_TRUE (helperReaped) << "the helper that never answered was neither ended nor reaped";

    const auto reopened = waitForPage (helper);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_TRUE (reopened.has_value()) << "no new page helper; host output:\n" << logFile.loadFileAsString();
    expectPageAnswered();
#endif
}

TEST_F (HostWebHelper, APageHelperHoldsNoneOfItsHostsOpenFiles)
{
#ifdef VORNA_TEST_HOST
    // The host holds a file open without close-on-exec at descriptor 3, as a DAW holds a project.
    const auto project = folder.getChildFile ("project.vorna");
    ASSERT_TRUE (project.replaceWithText ("a project"));
    const int projectFd = ::open (project.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (projectFd, 0);
    const auto helper = startHostWithPage ({ "--second-editor" }, {}, std::make_pair (projectFd, 3));
    ::close (projectFd);
    ASSERT_TRUE (helper.has_value());
    char target[4096] {};
    ASSERT_GT (::readlink (("/proc/" + std::to_string (host) + "/fd/3").c_str(), target, sizeof (target) - 1), 0);
    ASSERT_EQ (juce::File (target), project) << "the host was not handed the file";

    // Both editors open a page: the later helper is started while the first page's pipes are open.
    std::vector<ProcessEntry> helpers;
    const auto limit = juce::Time::getMillisecondCounterHiRes() + 60000;
    while (hostRuns() && helpers.size() < 2 && juce::Time::getMillisecondCounterHiRes() < limit)
    {
        juce::Thread::sleep (100);
        helpers = pageHelpers();
    }
    ASSERT_EQ (helpers.size(), 2u) << "two pages at once; under the host:\n" << describe (descendantsOf (host, allProcesses()))
                                   << logFile.loadFileAsString();
    for (const auto& h : helpers)
    {
        const auto shared = sharedOpenFiles (h.pid, host, helperPipeDescriptors (h));
        EXPECT_TRUE (shared.empty()) << "helper " << h.pid << " holds " << shared.size() << " of the host's open files, the first "
                                     << (shared.empty() ? std::string() : shared.front());
    }
    const auto betweenHelpers = sharedOpenFiles (helpers[0].pid, helpers[1].pid);
    EXPECT_TRUE (betweenHelpers.empty()) << "the two helpers hold " << betweenHelpers.size() << " open files in common, the first "
                                         << (betweenHelpers.empty() ? std::string() : betweenHelpers.front());
#endif
}

TEST_F (HostWebHelper, NoHelperRunsFromACacheFolderAnotherUserCanChange)
{
#ifdef VORNA_TEST_HOST
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder is made with chown, as root";
    // XDG_CACHE_HOME below a shared sticky folder (as /tmp). The first page runs from it while it
    // is ours; then another user takes it over, open to all: that user could rename our helper
    // folder away and put theirs.
    const auto shared = folder.getChildFile ("shared");
    const auto cache = shared.getChildFile ("cache");
    ASSERT_TRUE (cache.createDirectory());
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 01777), 0);
    ASSERT_EQ (::chmod (cache.getFullPathName().toRawUTF8(), 0700), 0);
    expectReopenedPageCannotStartWithCacheFolder (cache, [&] {
        return ::chown (cache.getFullPathName().toRawUTF8(), 4242, 4242) == 0
               && ::chmod (cache.getFullPathName().toRawUTF8(), 0777) == 0;
    });
#endif
}

TEST_F (HostWebHelper, NoHelperRunsAndNoPartOfItStaysWhereTheCacheFolderIsTooSmallForIt)
{
#ifdef VORNA_TEST_HOST
    if (::geteuid() != 0)
        GTEST_SKIP() << "a small file system is mounted here as root only";
    // The first page runs from an ordinary folder; then a file system of 8 KiB covers it. The
    // helper program (a small loader of the plug-in, some 17 KiB) does not fit there.
    const auto small = folder.getChildFile ("small");
    ASSERT_TRUE (small.createDirectory());
    ASSERT_EQ (::chmod (small.getFullPathName().toRawUTF8(), 0700), 0);
    expectReopenedPageCannotStartWithCacheFolder (small, [&] {
        if (::mount ("tmpfs", small.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k,mode=0700") != 0)
            return false;
        mounts.push_back (small.getFullPathName().toStdString());
        return true;
    });
#endif
}

TEST_F (HostWebHelper, ClosingAPageEndsPromptlyInAHostThatIgnoresSigchld)
{
#ifdef VORNA_TEST_HOST
    // The system reaps the helper itself there: waiting for it fails with ECHILD once it has quit.
    const auto helper = startHostWithPage ({ "--reopen-on-usr1", "--ignore-sigchld" });
    ASSERT_TRUE (helper.has_value());
    const auto took = reopenEditor (15000);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_GE (took, 0.0) << logFile.loadFileAsString();
    // A helper that quits when asked is not waited for over the whole 1.5 s grace time.
    EXPECT_LT (took, 1200.0) << "closing a page whose helper quit";
    // The system has reaped the helper; the reopened editor still starts and talks to a new one.
    const auto reopened = waitForPage (helper);
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_TRUE (reopened.has_value()) << "no new page helper; host output:\n" << logFile.loadFileAsString();
    expectPageAnswered();
#endif
}

namespace
{
/** Starts a program as spawnProgram does, in a process where close_range fails with ENOSYS, as on
    kernels before 5.9 or under a seccomp filter that forbids it. It holds `fd` at `highFd` without
    close-on-exec, above the descriptor limit `softLimit` it was lowered to after that descriptor
    was opened. 0 when it could not start. */
pid_t spawnWithoutCloseRange (const std::vector<std::string>& args, int outFd, const std::vector<std::string>& env,
                              int fd, int highFd, rlim_t softLimit)
{
    // Everything is made before the fork: this process has threads, the child may only call
    // what is async-signal-safe.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    for (auto& v : env)
        envp.push_back (const_cast<char*> (v.c_str()));
    envp.push_back (nullptr);

    const vorna::test::SyscallErrorFilter filter ({ { __NR_close_range, ENOSYS } });
    rlimit limit {};
    if (::getrlimit (RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max <= (rlim_t) highFd)
        return 0;
    const rlimit raised { std::max (limit.rlim_cur, (rlim_t) highFd + 1), limit.rlim_max };
    const rlimit lowered { softLimit, limit.rlim_max };

    const auto pid = ::fork();
    if (pid == 0)
    {
        if (::dup2 (outFd, STDOUT_FILENO) < 0 || ::dup2 (outFd, STDERR_FILENO) < 0 || ::setrlimit (RLIMIT_NOFILE, &raised) != 0
            || ::dup2 (fd, highFd) < 0 || ::setrlimit (RLIMIT_NOFILE, &lowered) != 0
            || ! filter.install())
            ::_exit (126);
        ::execve (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }
    return pid > 0 ? pid : 0;
}

/** The process ids of the process's children, from every one of its threads. */
std::set<pid_t> childrenOf (pid_t pid)
{
    std::set<pid_t> children;
    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
        for (const auto& child : juce::StringArray::fromTokens (task.getChildFile ("children").loadFileAsString(), " \n", {}))
            children.insert ((pid_t) child.getIntValue());
    return children;
}

/** The number of the system call the process is blocked in, from /proc/<pid>/syscall; nothing
    while it runs, when it has ended or cannot be read. */
std::optional<long> blockedSystemCall (pid_t pid)
{
    const int fd = ::open (("/proc/" + std::to_string (pid) + "/syscall").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[32] {};
    const auto length = ::read (fd, text, sizeof (text) - 1);
    ::close (fd);
    if (length <= 0 || ! (text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
        return std::nullopt;   // "running"
    return std::strtol (text, nullptr, 10);
}

bool pausesInASleep (pid_t pid)
{
    const auto call = blockedSystemCall (pid);
    return call.has_value() && (*call == __NR_clock_nanosleep || *call == __NR_nanosleep);
}
} // namespace

TEST_F (HostWebHelper, AHelperEndedForNotReadingIsReapedWhileItsPageStaysOpen)
{
#ifdef VORNA_TEST_HOST
    // "phone" opens the page and, a few seconds later, the window's phone server on loopback.
    const auto helper = startHostWithPage ({}, { { "VORNA_SHOGI_DEBUG", "phone" } });
    ASSERT_TRUE (helper.has_value());
    const auto address = waitForPhoneServer();
    ASSERT_NE (address.port, 0) << "the window's phone server never listened:\n" << logFile.loadFileAsString();
    PhoneClient phone (address);
    ASSERT_GE (phone.fd, 0) << "cannot reach the phone server on port " << address.port;
    const auto helperReads = juce::String (helper->commandLine).fromFirstOccurrenceOf ("--juce-gtkwebkitfork-child ", false, false).getIntValue();

    // Every touch becomes a script for the page; the stopped helper reads none of them, its pipe
    // fills, and after the bound for no progress (3 s) the host ends it. The touches go on until
    // then: how many fill the pipe depends on how many of them each of the window's ticks gathers
    // into one script, that is on the machine's speed (the time bound is only against a hang).
    ::kill (helper->pid, SIGSTOP);
    int mostWaiting = 0;
    const auto touchLimit = juce::Time::getMillisecondCounterHiRes() + 60000;
    for (int i = 0; stillRuns (*helper) && hostRuns() && juce::Time::getMillisecondCounterHiRes() < touchLimit; ++i)
    {
        phone.touch (20 + i % 150, 40 + i % 300);
        if (i % 20 == 0 && stillRuns (*helper))
            mostWaiting = std::max (mostWaiting, bytesWaitingIn (helper->pid, helperReads));
    }
    EXPECT_GE (mostWaiting, 48 * 1024) << "the stopped helper's pipe never filled; the case shows nothing";

    // The page stays open all along: the helper must leave the process table, not stay a zombie.
    const auto limit = juce::Time::getMillisecondCounterHiRes() + 10000;
    while (! reaped (*helper) && hostRuns() && juce::Time::getMillisecondCounterHiRes() < limit)
        juce::Thread::sleep (50);
    const auto now = readProcess (helper->pid);
    EXPECT_TRUE (reaped (*helper)) << "the helper is still in the process table, state "
                                   << (now.has_value() ? now->state : '?') << ":\n" << describe (descendantsOf (host, allProcesses()));
    if (stillRuns (*helper))
        ::kill (helper->pid, SIGCONT);
    EXPECT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
#endif
}

TEST_F (HostWebHelper, APageHelperHoldsNoneOfItsHostsFilesWhereTheKernelCannotCloseRanges)
{
#ifdef VORNA_TEST_HOST
    if (! vorna::test::SyscallErrorFilter::isAvailable())
        GTEST_SKIP() << "no seccomp filter for this architecture";
    // The host holds a file open without close-on-exec at 12000, above the descriptor limit in
    // force when it starts the helper (lowered to 512 once the file was open; JUCE sets 8192 at
    // start): counting descriptors up to the limit misses it.
    constexpr int highFd = 12000;
    rlimit limit {};
    if (::getrlimit (RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max <= (rlim_t) highFd)
        GTEST_SKIP() << "this process may not open descriptor " << highFd;
    const auto project = folder.getChildFile ("project.vorna");
    ASSERT_TRUE (project.replaceWithText ("a project"));
    const int projectFd = ::open (project.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (projectFd, 0);
    spawnHost = [&] (const std::vector<std::string>& args, int logFd, const std::vector<std::string>& env)
    {
        return spawnWithoutCloseRange (args, logFd, env, projectFd, highFd, 512);
    };
    const auto helper = startHostWithPage();
    ::close (projectFd);
    ASSERT_TRUE (helper.has_value());

    // The host is what the case needs: close_range fails there, and it holds the file.
    std::ifstream status ("/proc/" + std::to_string (host) + "/status");
    std::string line, seccompMode;
    while (std::getline (status, line))
        if (line.rfind ("Seccomp:", 0) == 0)
            seccompMode = juce::String (line).fromFirstOccurrenceOf (":", false, false).trim().toStdString();
    ASSERT_EQ (seccompMode, "2") << "the host runs without the filter";
    EXPECT_EQ (::syscall (__NR_close_range, 100000u, 100000u, 0u), 0) << "close_range is missing in this process too";
    char target[4096] {};
    ASSERT_GT (::readlink (("/proc/" + std::to_string (host) + "/fd/" + std::to_string (highFd)).c_str(), target, sizeof (target) - 1), 0);
    ASSERT_EQ (juce::File (target), project) << "the host was not handed the file";

    expectPageAnswered();
    const auto shared = sharedOpenFiles (helper->pid, host, helperPipeDescriptors (*helper));
    EXPECT_TRUE (shared.empty()) << "the helper holds " << shared.size() << " of the host's open files, the first "
                                 << (shared.empty() ? std::string() : shared.front());
#endif
}

TEST_F (HostWebHelper, ThePageOpensWhenTheNewHelperFileIsBrieflyOpenForWritingElsewhereAsItRuns)
{
#ifdef VORNA_TEST_HOST
    // A child another thread of a host forked holds the new helper file's write descriptor until it
    // runs its own program: here this process holds one from the file's creation until the host's
    // child has found the file busy, which then starts running the file.
    const auto cacheHome = folder.getChildFile ("cache");
    const auto helpers = cacheHome.getChildFile ("juce_webview_helpers");
    ASSERT_TRUE (helpers.createDirectory());
    ASSERT_EQ (::chmod (helpers.getFullPathName().toRawUTF8(), 0700), 0);
    const int watch = ::inotify_init1 (IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE (watch, 0);
    ASSERT_GE (::inotify_add_watch (watch, helpers.getFullPathName().toRawUTF8(), IN_CREATE), 0);
    startHost ({}, { { "XDG_CACHE_HOME", cacheHome.getFullPathName().toStdString() } });
    if (HasFatalFailure())
    {
        ::close (watch);
        return;
    }

    int writer = -1;
    const auto limit = juce::Time::getMillisecondCounterHiRes() + 30000;
    while (writer < 0 && hostRuns() && juce::Time::getMillisecondCounterHiRes() < limit)
    {
        pollfd p { watch, POLLIN, 0 };
        if (::poll (&p, 1, 100) <= 0)
            continue;
        alignas (inotify_event) char events[4096];
        const auto length = ::read (watch, events, sizeof (events));
        for (ssize_t at = 0; at < length && writer < 0;)
        {
            const auto* e = reinterpret_cast<const inotify_event*> (events + at);
            at += (ssize_t) (sizeof (inotify_event) + e->len);
            if (e->len > 0 && juce::String (e->name).endsWith ("_juce_linux_subprocess"))
            {
                writer = ::open (helpers.getChildFile (e->name).getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
                if (writer < 0)
                {
                    ::close (watch);
                    GTEST_SKIP() << "the helper file ran before it could be opened (" << std::strerror (errno) << "); the case shows nothing this time";
                }
            }
        }
    }
    ::close (watch);
    ASSERT_GE (writer, 0) << "no helper file was made:\n" << logFile.loadFileAsString();
    // The writer is closed while the host's new child, having found the file busy, pauses before
    // its next try, and that child is held stopped meanwhile: its next try finds the file free
    // however loaded the machine is. The child may have been forked already, so it is told by
    // what it runs: until its exec succeeds it is a copy of the host, with the host's command line.
    // Looked at every 0.1 ms, as the pause is short; a watcher that sleeps between looks is woken
    // promptly on a loaded machine, where one that never sleeps waits its turn behind the load.
    const auto hostCommand = readProcess (host);
    const auto beforeItsExec = [&] (const ProcessEntry& child)
    {
        const auto now = readProcess (child.pid);
        return now.has_value() && now->startTime == child.startTime && now->state != 'Z' && now->state != 'X'
               && now->commandLine == hostCommand->commandLine;
    };
    const auto stateOf = [] (const ProcessEntry& child)
    {
        const auto now = readProcess (child.pid);
        return now.has_value() && now->startTime == child.startTime ? now->state : 'X';
    };
    std::vector<ProcessEntry> copies;
    bool closedInThePause = false;
    const auto watchLimit = juce::Time::getMillisecondCounterHiRes() + 5000;
    while (hostCommand.has_value() && ! closedInThePause && juce::Time::getMillisecondCounterHiRes() < watchLimit)
    {
        for (const auto pid : childrenOf (host))
            if (std::none_of (copies.begin(), copies.end(), [pid] (const auto& c) { return c.pid == pid; }))
                if (const auto child = readProcess (pid); child.has_value() && child->commandLine == hostCommand->commandLine)
                    copies.push_back (*child);
        for (const auto& child : copies)
        {
            if (closedInThePause || ! beforeItsExec (child) || ! pausesInASleep (child.pid) || ::kill (child.pid, SIGSTOP) != 0)
                continue;
            auto state = stateOf (child);
            while (state != 'T' && state != 'Z' && state != 'X' && juce::Time::getMillisecondCounterHiRes() < watchLimit)
                state = stateOf (child);
            // It may have left the pause before the signal came: only a stop inside it counts.
            if (state == 'T' && pausesInASleep (child.pid))
            {
                ::close (writer);
                closedInThePause = true;
            }
            ::kill (child.pid, SIGCONT);
        }
        ::usleep (100);
    }
    if (! closedInThePause)
        ::close (writer);
    ASSERT_TRUE (closedInThePause) << "no copy of the host was seen pausing after a busy start ("
                                   << (copies.empty() ? "none was forked"
                                       : std::none_of (copies.begin(), copies.end(), stillRuns) ? "it ended"
                                       : std::none_of (copies.begin(), copies.end(), beforeItsExec) ? "it ran a program"
                                                                                                    : "the time ran out")
                                   << "); under the host:\n" << describe (descendantsOf (host, allProcesses()))
                                   << "host output:\n" << logFile.loadFileAsString();

    const auto helper = waitForPage();
    ASSERT_TRUE (hostRuns()) << "the host ended (" << howTheHostEnded() << "):\n" << logFile.loadFileAsString();
    ASSERT_TRUE (helper.has_value()) << "no page helper ran; under the host:\n" << describe (descendantsOf (host, allProcesses()))
                                     << "host output:\n" << logFile.loadFileAsString();
    expectPageAnswered();
#endif
}
