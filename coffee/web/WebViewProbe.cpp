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
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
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

std::atomic<bool> closeRangeSkipped { false };

/** The layout of what getdents64 returns (the C library declares no such struct). */
struct DirectoryEntry64
{
    ino64_t inode;
    off64_t next;
    unsigned short length;
    unsigned char type;
    char name[1];
};

/** Closes every descriptor from `first` up but `keep` that /proc/self/fd lists, read with the
    raw system call (async-signal-safe: no allocation). False when the listing cannot be read to
    its end. */
bool closeListedFrom (int first, int keep)
{
    const int dir = ::open ("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    alignas (8) char buffer[4096];
    bool readToEnd = false;
    for (bool closedAny = true; closedAny;)
    {
        // Closing changes the listing being read, so it is read again until a pass closes nothing.
        closedAny = false;
        readToEnd = false;
        if (::lseek (dir, 0, SEEK_SET) != 0)
            break;
        for (;;)
        {
            const auto n = ::syscall (SYS_getdents64, dir, buffer, sizeof (buffer));
            readToEnd = n == 0;
            if (n <= 0)
                break;
            for (long at = 0; at < n;)
            {
                const auto* entry = reinterpret_cast<const DirectoryEntry64*> (buffer + at);
                at += entry->length;
                int fd = 0;
                bool number = entry->name[0] != 0;
                for (const char* c = entry->name; *c != 0 && number; ++c)
                {
                    number = *c >= '0' && *c <= '9' && fd < 100000000;
                    fd = fd * 10 + (*c - '0');
                }
                if (number && fd >= first && fd != keep && fd != dir)
                {
                    ::close (fd);
                    closedAny = true;
                }
            }
        }
        if (! readToEnd)
            break;
    }
    ::close (dir);
    return readToEnd;
}

/** Closes every descriptor from `first` up but `keep` (async-signal-safe): with close_range, or
    where that is missing (old kernels, seccomp filters) those /proc/self/fd lists, or, where that
    cannot be read to its end, one by one below maxFd. */
void closeFrom (int first, int keep, int maxFd, bool useCloseRange)
{
   #ifdef SYS_close_range
    if (useCloseRange)
    {
        const bool below = keep <= first || ::syscall (SYS_close_range, (unsigned) first, (unsigned) keep - 1, 0u) == 0;
        if (below && ::syscall (SYS_close_range, (unsigned) keep + 1, ~0u, 0u) == 0)
            return;
    }
   #else
    juce::ignoreUnused (useCloseRange);
   #endif
    if (closeListedFrom (first, keep))
        return;
    for (int fd = first; fd < maxFd; ++fd)
        if (fd != keep)
            ::close (fd);
}

/** How often a child execs a helper file it finds busy; JUCE's launch of the page helper tries
    the same number of times. */
constexpr int busyExecTries = 5;

/** The byte a child whose exec failed for a passing reason writes last, after its errno. */
constexpr char transientFailureByte = 't';

bool isTransientExecError (int error) { return error == ETXTBSY || error == EAGAIN || error == EINTR; }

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
    the last byte the child wrote to its output ('1' for yes, see runWebViewProbe). A fork or an
    exec that failed for a passing reason answers transientNo, and puts its error's text into
    `passingFailure` (when given). */
ProbeOutcome runProgramFile (int programFd, const juce::StringArray& arguments, int timeoutMs, const HelperRunFakes& fakes,
                             juce::String* passingFailure)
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
        return ProbeOutcome::no;
    int answerPipe[2];
    if (::pipe2 (answerPipe, O_CLOEXEC) != 0)
    {
        ::close (devNull);
        return ProbeOutcome::no;
    }
    ::fcntl (answerPipe[0], F_SETFL, ::fcntl (answerPipe[0], F_GETFL) | O_NONBLOCK);

    const auto maxFd = (int) std::clamp (::sysconf (_SC_OPEN_MAX), 256L, 65536L);
    const bool useCloseRange = ! closeRangeSkipped.load();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls between fork and exec.
        ::dup2 (answerPipe[1], STDOUT_FILENO);
        ::dup2 (devNull, STDERR_FILENO);
        closeFrom (3, programFd, maxFd, useCloseRange);
        // The copy is busy (ETXTBSY) while another thread's fork, made during its write, still
        // holds the write descriptor; that ends when the other child execs or ends.
        for (int tries = 1;; ++tries)
        {
            if (tries <= fakes.busyExecs)
                errno = ETXTBSY;
            else
                ::fexecve (programFd, argv.data(), environ);
            if (errno != ETXTBSY || tries >= busyExecTries)
                break;
            const struct timespec pause { 0, 20 * 1000 * 1000 };
            ::nanosleep (&pause, nullptr);
        }
        if (isTransientExecError (errno))
        {
            // One write, so the parent finds both bytes or neither.
            const char failure[] { (char) errno, transientFailureByte };
            while (::write (STDOUT_FILENO, failure, sizeof (failure)) < 0 && errno == EINTR) {}
        }
        ::_exit (127);
    }
    const auto forkError = errno;
    ::close (devNull);
    ::close (answerPipe[1]);
    if (pid < 0)
    {
        ::close (answerPipe[0]);
        if (forkError != EAGAIN)
            return ProbeOutcome::no;
        if (passingFailure != nullptr)
            *passingFailure = std::strerror (forkError);
        return ProbeOutcome::transientNo;
    }
    const auto outcomeOf = [passingFailure] (bool yes, const std::string& out)
    {
        if (yes)
            return ProbeOutcome::yes;
        if (out.size() < 2 || out.back() != transientFailureByte)
            return ProbeOutcome::no;
        if (passingFailure != nullptr)
            *passingFailure = std::strerror ((unsigned char) out[out.size() - 2]);
        return ProbeOutcome::transientNo;
    };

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
            drainAnswer (answerPipe[0], output);
            ::close (answerPipe[0]);
            return outcomeOf (WIFEXITED (status) && WEXITSTATUS (status) == 0, output);
        }
        if (got < 0 && errno != EINTR)
        {
            // Reaped by the system (a host that ignores SIGCHLD): the child has ended, and what it
            // wrote is all in the pipe.
            drainAnswer (answerPipe[0], output);
            ::close (answerPipe[0]);
            return outcomeOf (! output.empty() && output.back() == '1', output);
        }
        if (juce::Thread::currentThreadShouldExit() || juce::Time::getMillisecondCounterHiRes() >= deadline)
        {
            ::kill (pid, SIGKILL);
            while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
            ::close (answerPipe[0]);
            return ProbeOutcome::no;
        }
        juce::Thread::sleep (2);
    }
}

ProbeOutcome probeOutcomeInChild (const juce::StringArray& entries, int timeoutMs, juce::String* passingFailure = nullptr)
{
    if (entries.isEmpty())
        return ProbeOutcome::no;
    if (runsAsExecutable())
    {
        if (! executableAnswersProbe.load())
            return ProbeOutcome::no;
        juce::StringArray arguments { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                      webViewProbeArgument };
        arguments.addArray (entries);
        return runChild (arguments, timeoutMs) ? ProbeOutcome::yes : ProbeOutcome::no;
    }

    // The same helper, from the same private folder, that the web view itself will start.
    return webViewHelperCopyOutcome (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                              "vorna_webViewProbeMain", entries, timeoutMs, passingFailure);
}

//==============================================================================
constexpr int unknownAnswer = -1, noForNow = 2;
// -1 unknown (not probed yet, or probing), 0 no, 1 yes, 2 no from a passing failure: the next
// start probes again.
std::atomic<int> knownAnswer { unknownAnswer };
juce::WaitableEvent answerArrived { true };
std::atomic<ProbeOutcome (*) (juce::String&)> probeReplacement { nullptr };

std::mutex passingFailureMutex;
juce::String lastPassingFailure;   // guarded by passingFailureMutex; empty unless the last answer was a no for now

void setLastPassingFailure (const juce::String& failure)
{
    const std::lock_guard<std::mutex> hold (passingFailureMutex);
    lastPassingFailure = failure;
}

/** Probes JUCE's libraries once, off the message thread. */
class WebKitCheckThread final : public juce::Thread, private juce::DeletedAtShutdown
{
public:
    WebKitCheckThread() : juce::Thread ("VORNA web view check") {}
    ~WebKitCheckThread() override;

    void run() override
    {
        const auto replacement = probeReplacement.load();
        juce::String passingFailure;
        const auto outcome = replacement != nullptr ? replacement (passingFailure)
                                                    : probeOutcomeInChild (webViewLibraryEntries(), 15000, &passingFailure);
        if (threadShouldExit())
            return;   // cut short: a false here would only mean the child was killed
        // Before the answer, so one who finds a no for now finds its reason too.
        setLastPassingFailure (outcome == ProbeOutcome::transientNo ? passingFailure : juce::String());
        // A no from a passing failure answers those waiting now, and is not kept.
        knownAnswer.store (outcome == ProbeOutcome::yes ? 1 : outcome == ProbeOutcome::no ? 0 : noForNow);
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

/** Starts the check unless the answer is known or it runs; a no for now is probed again only
    when `askAgain` (otherwise it stands, for those who find it). */
void startCheck (bool askAgain)
{
    if (const auto answer = knownAnswer.load(); answer == 0 || answer == 1)
        return;
    const std::lock_guard<std::mutex> hold (checkMutex);
    if (checkThread == nullptr)
        checkThread = new WebKitCheckThread();   // deleted at JUCE's shutdown
    if (knownAnswer.load() == noForNow)
    {
        if (! askAgain)
            return;
        // The last probe failed for a passing reason: probe again. Its thread has stored its
        // answer, so it is ending.
        checkThread->waitForThreadToExit (5000);
        if (checkThread->isThreadRunning())
            return;
        answerArrived.reset();
        knownAnswer.store (unknownAnswer);
    }
    if (! checkThread->isThreadRunning() && knownAnswer.load() == unknownAnswer)
        checkThread->startThread();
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
    return probeOutcomeInChild (entries, timeoutMs) == ProbeOutcome::yes;
}

bool runWebViewHelperCopy (const juce::String& module, const juce::String& function, const juce::StringArray& arguments,
                           int timeoutMs)
{
    return webViewHelperCopyOutcome (module, function, arguments, timeoutMs) == ProbeOutcome::yes;
}

ProbeOutcome webViewHelperCopyOutcome (const juce::String& module, const juce::String& function,
                                       const juce::StringArray& arguments, int timeoutMs, juce::String* passingFailure)
{
    return webViewHelperCopyOutcome (module, function, arguments, timeoutMs, HelperRunFakes {}, passingFailure);
}

ProbeOutcome webViewHelperCopyOutcome (const juce::String& module, const juce::String& function,
                                       const juce::StringArray& arguments, int timeoutMs, const HelperRunFakes& fakes,
                                       juce::String* passingFailure)
{
    const auto folder = privateWebViewHelperFolder();
    if (folder == juce::File())
        return ProbeOutcome::no;

    // A new file of ours: never one that stands there already, never through a link.
    juce::File copy;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        copy = folder.getChildFile (newWebViewProbeCopyName());
        fd = ::open (copy.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
        if (fd < 0 && errno != EEXIST)
            return ProbeOutcome::no;
    }
    if (fd < 0)
        return ProbeOutcome::no;
    // Created 0700, but a umask may have taken the owner's x away.
    if (::fchmod (fd, 0700) != 0)
    {
        ::close (fd);
        ::unlink (copy.getFullPathName().toRawUTF8());
        return ProbeOutcome::no;
    }

    const auto* data = reinterpret_cast<const char*> (LinuxSubprocessHelperBinaryData::juce_linux_subprocess_helper);
    const auto size = (size_t) LinuxSubprocessHelperBinaryData::juce_linux_subprocess_helperSize;
    const bool written = platform::writeWhole (fd, data, size);
    struct stat wroteInfo {};
    const bool whole = ::fstat (fd, &wroteInfo) == 0 && (size_t) wroteInfo.st_size == size;
    const bool closed = ::close (fd) == 0;

    auto answer = ProbeOutcome::no;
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
            answer = runProgramFile (runFd, argv, timeoutMs, fakes, passingFailure);
        }
        if (runFd >= 0)
            ::close (runFd);
    }
    ::unlink (copy.getFullPathName().toRawUTF8());
    return answer;
}

void startWebKitCheck()
{
    startCheck (true);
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
    // A no for now is asked again by a call that may wait; one that may not takes it as it is.
    if (knownAnswer.load() == noForNow && waitMs != 0)
        startWebKitCheck();
    for (;;)
    {
        if (const auto answer = knownAnswer.load(); answer != unknownAnswer)
            return answer == 1;
        // A no for now that arrives after the look above answers this call: never asked again here.
        startCheck (false);
        const double left = waitMs < 0 ? 50.0 : std::min (50.0, deadline - juce::Time::getMillisecondCounterHiRes());
        if (left <= 0.0)
            return std::nullopt;
        answerArrived.wait (left);
    }
}

juce::String webKitCheckPassingFailure()
{
    const std::lock_guard<std::mutex> hold (passingFailureMutex);
    return lastPassingFailure;
}

bool webKitCanLoad()
{
    return webKitCheckResult (-1).value_or (false);
}

void setExecutableAnswersWebViewProbe (bool answers)
{
    executableAnswersProbe.store (answers);
}

void setWebKitProbeForTests (ProbeOutcome (*probe) (juce::String& passingFailure))
{
    probeReplacement.store (probe);
}

void forgetWebKitAnswerForTests()
{
    const std::lock_guard<std::mutex> hold (checkMutex);
    if (checkThread != nullptr)
        checkThread->stopThread (10000);
    answerArrived.reset();
    knownAnswer.store (unknownAnswer);
    setLastPassingFailure ({});
}

void skipCloseRangeForTests (bool skip)
{
    closeRangeSkipped.store (skip);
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
