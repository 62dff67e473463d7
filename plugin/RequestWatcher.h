#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vorna
{
/** Turns request words that the audio thread raises into a message-thread update without
    keeping the message queue busy. On Linux every message a plug-in posts wakes the host's run
    loop, and JUCE-based hosts may then call into an instance they have just deleted; so instead
    of a timer that posts in every instance all the time, a small thread of its own asks at each
    interval whether a request is up and calls post only then. The audio thread does no more
    than store its words; the message side clears them when it runs.

    raised and post run on the watcher's thread; post may run more than once before the message
    side clears the words: it must be cheap and coalesce (an AsyncUpdater's trigger is both).
    stop() wakes and joins the thread; call it before anything they touch goes away. */
class RequestWatcher
{
public:
    static constexpr int defaultIntervalMs = 20;

    RequestWatcher (std::function<bool()> raised, std::function<void()> post, int intervalMs = defaultIntervalMs);
    ~RequestWatcher();

    /** Stops the thread and waits for it; post is never called afterwards. Safe to call again. */
    void stop();

private:
    void run();

    const std::function<bool()> raised;
    const std::function<void()> post;
    const std::chrono::milliseconds interval;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;

    RequestWatcher (const RequestWatcher&) = delete;
    RequestWatcher& operator= (const RequestWatcher&) = delete;
};
} // namespace vorna
