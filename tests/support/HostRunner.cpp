/*
 * Starts child programs with posix_spawnp, collects their combined stdout and stderr through a
 * pipe, and reports how they ended from the wait status, including death by a signal. runProgram
 * spawns the command with both outputs on the pipe's write end and drains the read end with poll
 * until end of file or the child's exit. It then spends what is left of the time bound in
 * waitForProgram, which kills a child still running with SIGKILL. Every call overwrites the
 * file-level results that the static accessors return. VirtualDisplay spawns Xvfb and reads its
 * display number from one extra descriptor.
 */
#include "support/HostRunner.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The process environment: children get it when spawnProgram has no env list, and VirtualDisplay
// copies it.
extern char** environ;

namespace vorna::test
{
namespace
{
    // Results of the latest runProgram call, reset at its start; -1 and 0 mean no exit code and no
    // signal.
    juce::String lastText;
    int lastCode = -1;
    int lastSig = 0;

    /** Reads what is waiting on a non-blocking descriptor; false at end of file. */
    bool readWaiting (int fd, juce::MemoryOutputStream& out)
    {
        char buffer[4096];
        for (;;)
        {
            // Loops until read would block (true: more may come) or hits end of file (false);
            // EINTR retries, and any other error also returns false.
            const auto n = ::read (fd, buffer, sizeof (buffer));
            if (n > 0)
                out.write (buffer, (size_t) n);
            else if (n == 0)
                return false;
            else if (errno != EINTR)
                return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }

    // A normal exit gives its code with signal 0; a kill gives the signal with exitCode -1; any
    // other status keeps both defaults.
    ProgramEnd endOf (int status)
    {
        ProgramEnd end;
        if (WIFEXITED (status))
            end.exitCode = WEXITSTATUS (status);
        else if (WIFSIGNALED (status))
            end.signal = WTERMSIG (status);
        return end;
    }
} // namespace

pid_t spawnProgram (const std::vector<std::string>& args, int outFd, const std::vector<std::string>* env,
                    std::optional<std::pair<int, int>> extraFd, int* error)
{
    // argv and envp point into the strings of args and env, so those must outlive the spawn; both
    // arrays end with nullptr.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    if (env != nullptr)
    {
        for (auto& v : *env)
            envp.push_back (const_cast<char*> (v.c_str()));
        envp.push_back (nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // dup2 onto the standard descriptors clears close-on-exec on the copies, so the child keeps
    // them while the O_CLOEXEC originals close at exec.
    posix_spawn_file_actions_adddup2 (&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, outFd, STDERR_FILENO);
    if (extraFd)
        posix_spawn_file_actions_adddup2 (&actions, extraFd->first, extraFd->second);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0] and returns an error number instead of setting errno.
    const int result = ::posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), env != nullptr ? envp.data() : environ);
    posix_spawn_file_actions_destroy (&actions);
    if (error != nullptr)
        *error = result;
    return result == 0 ? pid : 0;
}

ProgramEnd waitForProgram (pid_t pid, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    int status = 0;
    for (;;)
    {
        const pid_t done = ::waitpid (pid, &status, WNOHANG);
        if (done == pid)
            return endOf (status);
        // An error other than EINTR, such as a pid that is not a child, gives a default
        // ProgramEnd: exitCode -1, signal 0, not timed out.
        if (done < 0 && errno != EINTR)
            return {};
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    ::kill (pid, SIGKILL);
    // The blocking wait reaps the killed child, whose status then reports SIGKILL.
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
    auto end = endOf (status);
    end.timedOut = true;
    return end;
}

// juce::ChildProcess reports 0 for a process that died of a signal, so a host that crashed after
// printing its report would pass: this runner waits for the status itself.
juce::var HostRunner::runProgram (const juce::StringArray& command, int timeoutMs)
{
    lastText.clear();
    lastCode = -1;
    lastSig = 0;

    int fds[2];
    if (command.isEmpty() || ::pipe2 (fds, O_CLOEXEC) != 0)
    {
        lastText = "could not start " + command.joinIntoString (" ");
        return {};
    }

    std::vector<std::string> args;
    for (const auto& a : command)
        args.push_back (a.toStdString());
    int spawnError = 0;
    const pid_t pid = spawnProgram (args, fds[1], nullptr, std::nullopt, &spawnError);
    ::close (fds[1]);
    if (pid == 0)
    {
        ::close (fds[0]);
        lastText = "could not start " + command.joinIntoString (" ") + ": " + juce::String (std::strerror (spawnError));
        return {};
    }
    ::fcntl (fds[0], F_SETFL, ::fcntl (fds[0], F_GETFL) | O_NONBLOCK);

    // Read until end of file, or until the program has ended: a process it started may still
    // hold the pipe open.
    juce::MemoryOutputStream output;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    int status = 0;
    bool ended = false;
    for (;;)
    {
        pollfd p { fds[0], POLLIN, 0 };
        // poll reports a hang-up as readable, so readWaiting then returns false at end of file and
        // the loop ends.
        const int ready = ::poll (&p, 1, 100);
        if (ready > 0 && ! readWaiting (fds[0], output))
            break;
        // Exit is checked only when nothing arrived for 100 ms; this ends the loop when a
        // grandchild still holds the pipe open.
        if (ready == 0 && ::waitpid (pid, &status, WNOHANG) == pid)
        {
            ended = true;
            readWaiting (fds[0], output);
            break;
        }
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            break;
    }
    ::close (fds[0]);
    // A program that closed its output may still hang: the rest of the bound holds for it too.
    const auto left = juce::jmax (0.0, deadline - juce::Time::getMillisecondCounterHiRes());
    // For timeoutMs 120000 and output closed after 1000 ms, waitForProgram gets about 119000 ms;
    // past the deadline it gets 0 and kills at once.
    const auto end = ended ? endOf (status) : waitForProgram (pid, (int) left);

    lastText = juce::String::fromUTF8 (static_cast<const char*> (output.getData()), (int) output.getDataSize());
    if (end.timedOut)
        lastText << "\n[killed after " << timeoutMs << " ms]";
    lastCode = end.exitCode;
    if (end.signal != 0)
    {
        lastSig = end.signal;
        lastText << "\n[" << juce::File (command[0]).getFileName() << " died of signal " << lastSig
                 << " (" << ::strsignal (lastSig) << ")]";
    }

    // The JSON object starts at the first line that opens one.
    const int start = lastText.indexOf ("\n{") >= 0 ? lastText.indexOf ("\n{") + 1 : (lastText.startsWith ("{") ? 0 : -1);
    // A run killed by a signal has lastCode -1, so it returns void. For "warn\n{...}", indexOf
    // finds 4, so the JSON starts at 5.
    if (lastCode != 0 || start < 0)
        return {};
    return juce::JSON::parse (lastText.substring (start));
}

juce::var HostRunner::run (const juce::String& command, const juce::StringArray& args)
{
#ifdef VORNA_TEST_HOST
    // VORNA_TEST_HOST and VORNA_TEST_BUNDLE come from the build; without the host defined, every
    // command returns void.
    juce::StringArray cmd { VORNA_TEST_HOST, command, VORNA_TEST_BUNDLE };
    cmd.addArray (args);
    cmd.add ("--json");
    return runProgram (cmd);
#else
    juce::ignoreUnused (command, args);
    return {};
#endif
}

juce::String HostRunner::lastOutput() { return lastText; }
int HostRunner::lastExitCode() { return lastCode; }
int HostRunner::lastSignal() { return lastSig; }
// If pipe2 fails, pid stays 0 and name stays empty, so the destructor does nothing.
VirtualDisplay::VirtualDisplay (int logFd)
{
    int fds[2];
    if (::pipe2 (fds, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> env;
    for (char** v = environ; *v != nullptr; ++v)
        if (std::strncmp (*v, "DISPLAY=", 8) != 0)
            env.emplace_back (*v);
    // -displayfd 3 makes Xvfb write its display number to descriptor 3, where the extra dup2 puts
    // the pipe's write end.
    pid = spawnProgram ({ "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1920x1080x24" }, logFd, &env,
                        std::make_pair (fds[1], 3));
    ::close (fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p { fds[0], POLLIN, 0 };
    // Reads one byte at a time up to a newline, waiting at most 20 s for each byte; if the spawn
    // failed (pid 0), nothing is read.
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

VirtualDisplay::~VirtualDisplay()
{
    // SIGTERM and then a blocking wait, so the server is reaped before the object goes.
    if (pid != 0)
    {
        ::kill (pid, SIGTERM);
        ::waitpid (pid, nullptr, 0);
    }
}

} // namespace vorna::test
