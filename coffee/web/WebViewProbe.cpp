#include "coffee/web/WebViewProbe.h"

#include "coffee/web/WebViewFolders.h"
#include "platform/RegularFile.h"

#include <juce_LinuxSubprocessHelperBinaryData.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

std::atomic<bool> executableAnswersProbe { false };

bool runChild (const juce::StringArray& arguments, int timeoutMs)
{
    juce::ChildProcess child;
    if (! child.start (arguments, 0))
        return false;
    // Polled like waitForProcessToFinish, but a background check that is told to stop (JUCE's
    // shutdown) ends the child at once instead of holding the shutdown for the whole timeout.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (child.isRunning())
    {
        if (juce::Thread::currentThreadShouldExit() || juce::Time::getMillisecondCounterHiRes() >= deadline)
        {
            child.kill();
            return false;
        }
        juce::Thread::sleep (2);
    }
    return child.getExitCode() == 0;
}

/** Closes every descriptor from `first` up but `keep` (async-signal-safe). */
void closeFrom (int first, int keep, int maxFd)
{
   #ifdef SYS_close_range
    const bool below = keep <= first || ::syscall (SYS_close_range, (unsigned) first, (unsigned) keep - 1, 0u) == 0;
    if (below && ::syscall (SYS_close_range, (unsigned) keep + 1, ~0u, 0u) == 0)
        return;
   #endif
    for (int fd = first; fd < maxFd; ++fd)
        if (fd != keep)
            ::close (fd);
}

/** Reads what is waiting in the non-blocking pipe `fd`, keeping the last bytes in `tail`. */
void drainAnswer (int fd, std::string& tail)
{
    char buffer[256];
    for (;;)
    {
        const auto n = ::read (fd, buffer, sizeof (buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        tail.append (buffer, (size_t) n);
        if (tail.size() > 64)
            tail.erase (0, tail.size() - 64);
    }
}

/** Runs the program open at programFd (the descriptor itself, not a path), with only
    descriptors 0-2 open in it, waiting as runChild does. Its answer is its exit code; where the
    host ignores SIGCHLD the system reaps the child and the code is lost, so the answer is then
    the last byte the child wrote to its output ('1' for yes, see runWebViewProbe). */
bool runProgramFile (int programFd, const juce::StringArray& arguments, int timeoutMs)
{
    std::vector<std::string> strings;
    for (const auto& a : arguments)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& a : strings)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    const int devNull = ::open ("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0)
        return false;
    int answerPipe[2];
    if (::pipe2 (answerPipe, O_CLOEXEC) != 0)
    {
        ::close (devNull);
        return false;
    }
    ::fcntl (answerPipe[0], F_SETFL, ::fcntl (answerPipe[0], F_GETFL) | O_NONBLOCK);

    const auto maxFd = (int) std::clamp (::sysconf (_SC_OPEN_MAX), 256L, 65536L);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls between fork and exec.
        ::dup2 (answerPipe[1], STDOUT_FILENO);
        ::dup2 (devNull, STDERR_FILENO);
        closeFrom (3, programFd, maxFd);
        ::fexecve (programFd, argv.data(), environ);
        ::_exit (127);
    }
    ::close (devNull);
    ::close (answerPipe[1]);
    if (pid < 0)
    {
        ::close (answerPipe[0]);
        return false;
    }

    // Polled, and a background check that is told to stop (JUCE's shutdown) ends the child at once.
    std::string output;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        drainAnswer (answerPipe[0], output);
        int status = 0;
        const auto got = ::waitpid (pid, &status, WNOHANG);
        if (got == pid)
        {
            ::close (answerPipe[0]);
            return WIFEXITED (status) && WEXITSTATUS (status) == 0;
        }
        if (got < 0 && errno != EINTR)
        {
            // Reaped by the system (a host that ignores SIGCHLD): the child has ended, and what it
            // wrote is all in the pipe.
            drainAnswer (answerPipe[0], output);
            ::close (answerPipe[0]);
            return ! output.empty() && output.back() == '1';
        }
        if (juce::Thread::currentThreadShouldExit() || juce::Time::getMillisecondCounterHiRes() >= deadline)
        {
            ::kill (pid, SIGKILL);
            while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
            ::close (answerPipe[0]);
            return false;
        }
        juce::Thread::sleep (2);
    }
}

//==============================================================================
constexpr int unknownAnswer = -1;
std::atomic<int> knownAnswer { unknownAnswer };   // -1 unknown, 0 no, 1 yes
juce::WaitableEvent answerArrived { true };

/** Probes JUCE's libraries once, off the message thread. */
class WebKitCheckThread final : public juce::Thread, private juce::DeletedAtShutdown
{
public:
    WebKitCheckThread() : juce::Thread ("VORNA web view check") {}
    ~WebKitCheckThread() override;

    void run() override
    {
        const bool loads = probeWebViewInChild (webViewLibraryEntries());
        if (threadShouldExit())
            return;   // cut short: a false here would only mean the child was killed
        knownAnswer.store (loads ? 1 : 0);
        answerArrived.signal();
    }
};

std::mutex checkMutex;
WebKitCheckThread* checkThread = nullptr;   // guarded by checkMutex

WebKitCheckThread::~WebKitCheckThread()
{
    stopThread (10000);
    const std::lock_guard<std::mutex> hold (checkMutex);
    if (checkThread == this)
        checkThread = nullptr;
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
        if (! executableAnswersProbe.load())
            return false;
        juce::StringArray arguments { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                      webViewProbeArgument };
        arguments.addArray (entries);
        return runChild (arguments, timeoutMs);
    }

    // The same helper, from the same private folder, that the web view itself will start.
    return runWebViewHelperCopy (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                 "vorna_webViewProbeMain", entries, timeoutMs);
}

bool runWebViewHelperCopy (const juce::String& module, const juce::String& function, const juce::StringArray& arguments,
                           int timeoutMs)
{
    const auto folder = privateWebViewHelperFolder();
    if (folder == juce::File())
        return false;

    // A new file of ours: never one that stands there already, never through a link.
    juce::File copy;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        copy = folder.getChildFile (newWebViewProbeCopyName());
        fd = ::open (copy.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    const auto* data = reinterpret_cast<const char*> (LinuxSubprocessHelperBinaryData::juce_linux_subprocess_helper);
    const auto size = (size_t) LinuxSubprocessHelperBinaryData::juce_linux_subprocess_helperSize;
    const bool written = platform::writeWhole (fd, data, size);
    struct stat wroteInfo {};
    const bool whole = ::fstat (fd, &wroteInfo) == 0 && (size_t) wroteInfo.st_size == size;
    const bool closed = ::close (fd) == 0;

    bool answer = false;
    if (written && whole && closed)
    {
        // The file that runs is the one written: opened again without links and compared.
        int runFd = ::open (copy.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat runInfo {};
        if (runFd >= 0 && runFd < 3)
        {
            // Kept clear of the descriptors the child's output goes to.
            const int moved = ::fcntl (runFd, F_DUPFD_CLOEXEC, 3);
            ::close (runFd);
            runFd = moved;
        }
        if (runFd >= 0 && ::fstat (runFd, &runInfo) == 0 && runInfo.st_dev == wroteInfo.st_dev
            && runInfo.st_ino == wroteInfo.st_ino && (size_t) runInfo.st_size == size)
        {
            juce::StringArray argv { copy.getFullPathName(), module, function };
            argv.addArray (arguments);
            answer = runProgramFile (runFd, argv, timeoutMs);
        }
        if (runFd >= 0)
            ::close (runFd);
    }
    ::unlink (copy.getFullPathName().toRawUTF8());
    return answer;
}

void startWebKitCheck()
{
    if (knownAnswer.load() != unknownAnswer)
        return;
    const std::lock_guard<std::mutex> hold (checkMutex);
    if (checkThread == nullptr)
        checkThread = new WebKitCheckThread();   // deleted at JUCE's shutdown
    if (! checkThread->isThreadRunning() && knownAnswer.load() == unknownAnswer)
        checkThread->startThread();
}

bool webKitCheckStarted()
{
    if (knownAnswer.load() != unknownAnswer)
        return true;
    const std::lock_guard<std::mutex> hold (checkMutex);
    return checkThread != nullptr;
}

std::optional<bool> webKitCheckResult (int waitMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + waitMs;
    for (;;)
    {
        if (const auto answer = knownAnswer.load(); answer != unknownAnswer)
            return answer == 1;
        startWebKitCheck();
        const double left = waitMs < 0 ? 50.0 : std::min (50.0, deadline - juce::Time::getMillisecondCounterHiRes());
        if (left <= 0.0)
            return std::nullopt;
        answerArrived.wait (left);
    }
}

bool webKitCanLoad()
{
    return webKitCheckResult (-1).value_or (false);
}

void setExecutableAnswersWebViewProbe (bool answers)
{
    executableAnswersProbe.store (answers);
}

void runWebViewProbe (int numEntries, const char* const* entries)
{
    bool all = numEntries > 0;
    for (int i = 0; i < numEntries; ++i)
        all = entryLoads (juce::String::fromUTF8 (entries[i])) && all;
    // The answer is the exit code and, for a parent whose children the system reaps (it ignores
    // SIGCHLD), also the last byte of the output.
    const char answer = all ? '1' : '0';
    while (::write (STDOUT_FILENO, &answer, 1) < 0 && errno == EINTR) {}
    // Ends here, without exit handlers: the loaded libraries are never unloaded or torn down.
    std::_Exit (all ? 0 : 3);
}
} // namespace vorna

// Called by JUCE's helper, which loads the plug-in's module and calls this by name.
extern "C" __attribute__ ((visibility ("default"))) int vorna_webViewProbeMain (int argc, const char* const* argv)
{
    vorna::runWebViewProbe (argc, argv);
}
