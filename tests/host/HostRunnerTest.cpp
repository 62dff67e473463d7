// The runner the host tests use: a host that dies of a signal, or hangs after closing its output,
// fails the test, even when it printed its whole report first.
#include "support/HostRunner.h"

#include <gtest/gtest.h>
#include <csignal>

using vorna::test::HostRunner;

TEST (HostRunner, ReportsHowTheProgramEnded)
{
    struct Case
    {
        const char* script;
        bool object;     // the report comes back
        int exitCode;
        int signal;
        bool killed = false;   // still running at the runner's bound
    };
    // "ulimit -c 0": no core file from the crashing cases.
    const Case cases[] = {
        { "echo loading; printf '{\"a\": 1}\\n'", true, 0, 0 },
        { "printf '{\"a\": 1}\\n'; exit 3", false, 3, 0 },
        { "ulimit -c 0; printf '{\"a\": 1}\\n'; kill -SEGV $$", false, -1, SIGSEGV },
        { "ulimit -c 0; printf '{\"a\": 1}\\n'; kill -ABRT $$", false, -1, SIGABRT },
        { "printf '{\"a\": 1}\\n'; kill -KILL $$", false, -1, SIGKILL },
        { "echo nothing to report", false, 0, 0 },
        { "printf '{\"a\": 1}\\n'; exec >&- 2>&-; exec sleep 30", false, -1, SIGKILL, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        const auto result = HostRunner::runProgram ({ "/bin/sh", "-c", c.script }, c.killed ? 1000 : 120000);
        EXPECT_EQ (result.isObject(), c.object) << HostRunner::lastOutput();
        if (c.object)
        {
            EXPECT_EQ ((int) result["a"], 1);
        }
        EXPECT_EQ (HostRunner::lastExitCode(), c.exitCode);
        EXPECT_EQ (HostRunner::lastSignal(), c.signal);
        EXPECT_EQ (HostRunner::lastOutput().contains ("died of signal " + juce::String (c.signal)), c.signal != 0)
            << HostRunner::lastOutput();
        EXPECT_EQ (HostRunner::lastOutput().contains ("[killed after"), c.killed) << HostRunner::lastOutput();
    }
}
