// A host that dies while the coffee-break window shows the web page (a crash, SIGKILL) must not
// leave the web view's helper process, or the WebKit processes under it, running.
#include "support/HostRunner.h"
#include "support/TestSupport.h"
#include "support/WebViewSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <optional>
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
} // namespace

TEST (HostWebHelper, ThePageHelperAndItsWebKitProcessesEndWhenTheHostIsKilled)
{
#ifdef VORNA_TEST_HOST
    if (! vorna::test::webViewCanShowPages())
        GTEST_SKIP() << "WebKitGTK cannot be loaded here (scripts/setup installs it)";

    const auto folder = vorna::test::makeTempFolder ("helper");
    const auto tmp = folder.getChildFile ("tmp");
    ASSERT_TRUE (tmp.createDirectory());
    const auto logFile = folder.getChildFile ("host.log");
    const int logFd = ::open (logFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE (logFd, 0);

    VirtualDisplay display (logFd);
    ASSERT_FALSE (display.name.empty()) << logFile.loadFileAsString();

    // Any diagnostics value but "pulen" opens the window with the page 1.5 s after the editor;
    // the page's log goes to the temporary folder, where JUCE also writes the helper.
    const auto env = environmentWith ({ { "DISPLAY", display.name },
                                        { "VORNA_SHOGI_DEBUG", "1" },
                                        { "TMPDIR", tmp.getFullPathName().toStdString() } });
    // The output goes to a file: the helper inherits it and outlives a pipe's reader here.
    const pid_t host = vorna::test::spawnProgram ({ VORNA_TEST_HOST, "editor", VORNA_TEST_BUNDLE, "--play" }, logFd, &env);
    ::close (logFd);
    ASSERT_NE (host, 0);
    bool hostEnded = false;
    std::vector<ProcessEntry> started;   // the helper and everything under it
    // Ours to end when the test stops early or they did not end by themselves.
    const juce::ScopeGuard endAll { [&] {
        if (! hostEnded)
        {
            ::kill (host, SIGKILL);
            ::waitpid (host, nullptr, 0);
        }
        for (const auto& e : started)
            if (stillRuns (e))
                ::kill (e.pid, SIGKILL);
    } };

    // The page is on screen: the helper and its web process run, and the page said it is ready.
    const auto pageLog = tmp.getChildFile ("VORNA_shogi_web_log.txt");
    std::optional<ProcessEntry> helper;
    const auto limit = juce::Time::getMillisecondCounterHiRes() + 60000;
    while (juce::Time::getMillisecondCounterHiRes() < limit)
    {
        if (::waitpid (host, nullptr, WNOHANG) == host)
        {
            hostEnded = true;
            break;
        }
        const auto all = allProcesses();
        helper.reset();
        for (const auto& e : descendantsOf (host, all))
            if (juce::String (e.commandLine).contains ("juce_gtkWebkitMain"))
                helper = e;
        if (helper.has_value())
        {
            started = descendantsOf (helper->pid, all);
            started.push_back (*helper);
            const bool webProcess = std::any_of (started.begin(), started.end(), [] (const ProcessEntry& e) {
                return juce::String (e.commandLine).contains ("WebKitWebProcess");
            });
            if (webProcess && pageLog.loadFileAsString().contains ("\nready\t"))
                break;
        }
        juce::Thread::sleep (100);
    }
    ASSERT_FALSE (hostEnded) << logFile.loadFileAsString();
    ASSERT_TRUE (helper.has_value()) << "no page helper started; under the host:\n" << describe (descendantsOf (host, allProcesses()))
                                     << "host output:\n" << logFile.loadFileAsString() << "\npage log:\n" << pageLog.loadFileAsString();
    ASSERT_TRUE (pageLog.loadFileAsString().contains ("\nready\t")) << describe (started) << pageLog.loadFileAsString();

    // Whatever the helper started since the last look counts too.
    started = descendantsOf (helper->pid, allProcesses());
    started.push_back (*helper);
    ::kill (host, SIGKILL);
    ::waitpid (host, nullptr, 0);
    hostEnded = true;
    const auto killedAt = juce::Time::getMillisecondCounterHiRes();

    std::vector<ProcessEntry> left = started;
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
#else
    GTEST_SKIP() << "no test host";
#endif
}
