#pragma once

#include "support/HostRunner.h"
#include "support/RecordWriterChild.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vorna::test
{
/** Another process over the records: this test binary started as a record writer child (see
    RecordWriterChild.h), spoken to through one socket as its input (and its output, unless that
    goes to a file of its own). */
class RecordChild
{
public:
    /** One that holds the records' lock. */
    RecordChild (const juce::File& folder, int holdMs, const std::vector<std::string>& files)
        : RecordChild (holderArguments (folder, holdMs, files))
    {
    }

    /** The test binary as a record writer child with these arguments after the writer's; its
        output goes to outputFd when one is given. */
    explicit RecordChild (const std::vector<std::string>& childArguments, int outputFd = -1)
    {
        int ends[2];
        if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        std::vector<std::string> args { exe.getFullPathName().toStdString(), recordWriterArgument };
        args.insert (args.end(), childArguments.begin(), childArguments.end());
        pid = spawnProgram (args, outputFd >= 0 ? outputFd : ends[1], nullptr, std::make_pair (ends[1], (int) STDIN_FILENO));
        ::close (ends[1]);
        channel = ends[0];
    }

    ~RecordChild()
    {
        finish();
        if (channel >= 0)
            ::close (channel);
    }

    /** The next line it says; empty when it ended or said nothing for timeoutMs. */
    juce::String nextLine (int timeoutMs = 60000)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        for (;;)
        {
            if (const int end = received.indexOfChar ('\n'); end >= 0)
            {
                const auto line = received.substring (0, end);
                received = received.substring (end + 1);
                return line;
            }
            const auto left = (int) (deadline - juce::Time::getMillisecondCounterHiRes());
            pollfd p { channel, POLLIN, 0 };
            char buffer[512];
            const auto got = left > 0 && ::poll (&p, 1, left) > 0 ? ::read (channel, buffer, sizeof (buffer)) : 0;
            if (got <= 0)
                return {};
            received += juce::String::fromUTF8 (buffer, (int) got);
        }
    }

    /** Sends it on to its next step. */
    void tell() { EXPECT_EQ (::send (channel, "g", 1, MSG_NOSIGNAL), 1); }

    /** A writer's count of rounds once it has done at least `rounds` (see runRecordWriter); 0 when
        it ended or said nothing for a minute. */
    int roundsDoneAtLeast (int rounds)
    {
        const auto line = std::to_string (rounds) + "\n";
        EXPECT_EQ (::send (channel, line.data(), line.size(), MSG_NOSIGNAL), (ssize_t) line.size());
        return nextLine().getIntValue();
    }

    /** Ends its input (one that holds the lock until told lets it go then) and waits for it. */
    ProgramEnd finish()
    {
        if (pid == 0)
            return howItEnded;
        ::shutdown (channel, SHUT_WR);
        howItEnded = waitForProgram (pid, 60000);
        pid = 0;
        return howItEnded;
    }

    bool started() const { return pid != 0 && channel >= 0; }

private:
    static std::vector<std::string> holderArguments (const juce::File& folder, int holdMs, const std::vector<std::string>& files)
    {
        std::vector<std::string> args { lockHolderMode, folder.getFullPathName().toStdString(), std::to_string (holdMs) };
        args.insert (args.end(), files.begin(), files.end());
        return args;
    }

    pid_t pid = 0;
    int channel = -1;
    juce::String received;
    ProgramEnd howItEnded;
};
} // namespace vorna::test
