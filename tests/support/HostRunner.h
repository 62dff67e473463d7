#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vorna::test
{
/** Runs the command-line test host on the freshly built bundle. */
struct HostRunner
{
    /** Runs "vorna-host <command> <bundle> args... --json"; returns the parsed JSON or void. */
    static juce::var run (const juce::String& command, const juce::StringArray& args);
    static juce::var info (const juce::StringArray& args) { return run ("info", args); }
    static juce::var render (const juce::StringArray& args) { return run ("render", args); }

    /** Runs any program as run() runs the host (output, exit status, JSON after the output's
        first line that opens an object): void unless it exited with 0 by itself. A program
        still running after timeoutMs, its output closed or not, is killed (a SIGKILL). */
    static juce::var runProgram (const juce::StringArray& command, int timeoutMs = 120000);

    /** Everything the last run printed, for failure messages; ends with a line naming the
        signal when the program died of one. */
    static juce::String lastOutput();
    /** The last run's exit status; -1 when it did not exit by itself (a signal, not started). */
    static int lastExitCode();
    /** The signal the last run died of (SIGKILL when the runner killed it at its bound); 0 when
        it exited by itself. */
    static int lastSignal();
};
/** Starts a program (looked up on PATH) with stdout and stderr on outFd and, when given, one more
    descriptor put in place (from, to). env null: this process's environment. The process id, or
    0 when it could not start (the reason, an errno value, in *error when given). */
pid_t spawnProgram (const std::vector<std::string>& args, int outFd, const std::vector<std::string>* env = nullptr,
                    std::optional<std::pair<int, int>> extraFd = std::nullopt, int* error = nullptr);

/** How a started program ended. */
struct ProgramEnd
{
    int exitCode = -1;       // -1 when it did not exit by itself
    int signal = 0;          // the signal it died of, 0 when it exited by itself
    bool timedOut = false;   // still running at the bound, so killed (signal is then SIGKILL)
};
/** Waits at most timeoutMs for a child of this process (a program spawnProgram started, a forked
    child); one still running then is killed and waited for. */
ProgramEnd waitForProgram (pid_t pid, int timeoutMs);

/** The entry of the host's parameter list with this name (void when there is none). */
inline juce::var paramNamed (const juce::var& info, const juce::String& name)
{
    if (auto* arr = info["parameters"].getArray())
        for (const auto& p : *arr)
            if (p["name"].toString() == name)
                return p;
    return {};
}
/** A virtual X server of a test's own (Xvfb without -auth, so it takes local clients of any
    user), started at construction; `name` is its display (":N"), empty when it did not start.
    Unlike xvfb-run's, it outlives the programs that use it until the object goes. */
class VirtualDisplay
{
public:
    /** The server's output goes to logFd. */
    explicit VirtualDisplay (int logFd);
    ~VirtualDisplay();

    pid_t pid = 0;
    std::string name;
};

} // namespace vorna::test
