#include "plugin/RequestWatcher.h"

namespace vorna
{
RequestWatcher::RequestWatcher (std::function<bool()> r, std::function<void()> p, int intervalMs)
    : raised (std::move (r)), post (std::move (p)), interval (intervalMs > 0 ? intervalMs : defaultIntervalMs)
{
    thread = std::thread ([this] { run(); });
}

RequestWatcher::~RequestWatcher()
{
    stop();
}

void RequestWatcher::stop()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

void RequestWatcher::run()
{
    std::unique_lock<std::mutex> lock (mutex);
    while (! wake.wait_for (lock, interval, [this] { return stopping; }))
    {
        if (! raised())
            continue;
        // Posting may take the message queue's lock; ours is not held meanwhile, so stop()
        // never waits behind it for more than one post.
        lock.unlock();
        post();
        lock.lock();
    }
}
} // namespace vorna
