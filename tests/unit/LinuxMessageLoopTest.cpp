// JUCE's Linux message loop calls the callbacks of every descriptor that is ready in one round.
// A callback may unregister another of the same round (a VST3 host's run loop goes with its last
// plug-in and takes the plug-in's descriptors with it): that one must not be called any more,
// since what it refers to may be gone. A replacement is called in a later round instead.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <unistd.h>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
/** A pipe with one byte waiting, so its read end is ready until a callback reads it. */
struct ReadyPipe
{
    ReadyPipe()
    {
        if (::pipe (fds) == 0)
        {
            const char byte = 1;
            written = ::write (fds[1], &byte, 1) == 1;
        }
    }
    ~ReadyPipe()
    {
        ::close (fds[0]);
        ::close (fds[1]);
    }
    int readEnd() const { return fds[0]; }

    int fds[2] { -1, -1 };
    bool written = false;
};

void readWaitingByte (int fd)
{
    char byte;
    [[maybe_unused]] const auto n = ::read (fd, &byte, 1);
}

enum class FirstDoes { nothing, unregistersSecond, replacesSecond };
} // namespace

TEST (LinuxMessageLoop, ACallbackUnregisteredEarlierInItsRoundIsNotCalled)
{
    struct Row
    {
        const char* name;
        FirstDoes action;
        int expectedSecondCalls;       // the callback registered at the start
        int expectedReplacementCalls;  // the one registered in its place, if any
    };
    const Row rows[] = {
        { "left alone", FirstDoes::nothing, 1, 0 },
        { "unregistered", FirstDoes::unregistersSecond, 0, 0 },
        { "replaced", FirstDoes::replacesSecond, 0, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ReadyPipe p, q;
        ASSERT_TRUE (p.written && q.written);
        // The loop calls the ready descriptors in ascending order: the lower one goes first.
        const int first = std::min (p.readEnd(), q.readEnd());
        const int second = std::max (p.readEnd(), q.readEnd());

        int round = 0, firstRound = 0, secondRound = 0, secondCalls = 0, replacementRound = 0, replacementCalls = 0;
        bool secondRegistered = true;

        juce::LinuxEventLoop::registerFdCallback (second, [&] (int fd) {
            ++secondCalls;
            secondRound = round;
            readWaitingByte (fd);
        });
        juce::LinuxEventLoop::registerFdCallback (first, [&] (int fd) {
            firstRound = round;
            readWaitingByte (fd);
            juce::LinuxEventLoop::unregisterFdCallback (fd);
            if (row.action == FirstDoes::nothing)
                return;
            juce::LinuxEventLoop::unregisterFdCallback (second);
            secondRegistered = false;
            if (row.action == FirstDoes::replacesSecond)
            {
                juce::LinuxEventLoop::registerFdCallback (second, [&] (int other) {
                    ++replacementCalls;
                    replacementRound = round;
                    readWaitingByte (other);
                });
                secondRegistered = true;
            }
        });

        // One call is one round; the loop is run until no descriptor is ready any more.
        for (round = 1; round <= 50; ++round)
            if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
                break;
        if (secondRegistered)
            juce::LinuxEventLoop::unregisterFdCallback (second);

        ASSERT_GT (firstRound, 0);
        EXPECT_EQ (secondCalls, row.expectedSecondCalls);
        EXPECT_EQ (replacementCalls, row.expectedReplacementCalls);
        if (row.action == FirstDoes::nothing)
            EXPECT_EQ (secondRound, firstRound) << "both descriptors are ready in the same round";
        if (row.expectedReplacementCalls > 0)
            EXPECT_GT (replacementRound, firstRound) << "a replacement is called from the next round on";
    }
}
