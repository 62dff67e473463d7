#include "plugin/RequestWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vorna;

TEST (RequestWatcher, PostsOnlyWhileTheWordIsUpAndNeverAfterStop)
{
    using namespace std::chrono_literals;
    const auto waitFor = [] (const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (! done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (1ms);
        return done();
    };

    std::atomic<bool> word { false };
    std::atomic<int> posts { 0 };
    RequestWatcher watcher ([&] { return word.load(); }, [&] { ++posts; }, 2);

    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (posts.load(), 0) << "nothing to report, nothing posted";

    word = true;
    ASSERT_TRUE (waitFor ([&] { return posts.load() > 0; }));

    // The message side clears the word; the watcher falls quiet again.
    word = false;
    std::this_thread::sleep_for (10ms);
    const int quiet = posts.load();
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (posts.load(), quiet);

    watcher.stop();
    word = true;
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (posts.load(), quiet) << "stopped: nothing more, whatever the word says";
    watcher.stop();
}
