#include "plugin/RequestWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vorna;

TEST (RequestWatcher, PostsOnlyWhileTheWordIsUpAndNeverAfterStop)
{
    // Each step waits for the watcher's own looks at the word, not for a span of time: a look
    // that finds the word down comes after every post of the looks before it (one thread
    // does both, in turn).
    using namespace std::chrono_literals;
    const auto waitFor = [] (const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (! done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (1ms);
        return done();
    };

    std::atomic<bool> word { false };
    std::atomic<int> posts { 0 }, looks { 0 }, looksFindingNothing { 0 };
    RequestWatcher watcher ([&] {
        ++looks;
        const bool up = word.load();
        if (! up)
            ++looksFindingNothing;
        return up;
    }, [&] { ++posts; }, 2);

    ASSERT_TRUE (waitFor ([&] { return looksFindingNothing.load() >= 3; }));
    EXPECT_EQ (posts.load(), 0) << "nothing to report, nothing posted";

    word = true;
    ASSERT_TRUE (waitFor ([&] { return posts.load() > 0; }));

    // The message side clears the word; the watcher falls quiet again.
    word = false;
    const int looksBefore = looksFindingNothing.load();
    ASSERT_TRUE (waitFor ([&] { return looksFindingNothing.load() > looksBefore; }));
    const int quiet = posts.load();
    const int looksQuiet = looksFindingNothing.load();
    ASSERT_TRUE (waitFor ([&] { return looksFindingNothing.load() >= looksQuiet + 3; }));
    EXPECT_EQ (posts.load(), quiet);

    watcher.stop();
    const int looksAtStop = looks.load();
    word = true;
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (posts.load(), quiet) << "stopped: nothing more, whatever the word says";
    EXPECT_EQ (looks.load(), looksAtStop) << "stopped: the word is not even looked at";
    watcher.stop();
}
