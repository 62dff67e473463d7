#pragma once

#include "coffee/remote/PuLeNRemote.h"

namespace vorna
{
/** One accepted connection: its socket, its thread and what the accept thread needs to pick
    a connection to close when all places are taken. */
struct PuLeNRemote::Client
{
    enum State { busy, waiting, evicted };

    int fd = -1; // closed only after the thread has been joined
    std::thread thread;
    std::atomic<int> state { busy };            // waiting: idle in its wait; evicted: to close
    std::atomic<bool> finished { false };       // the thread has nothing left to do
    std::atomic<uint64_t> lastActivity { 0 };   // serial of its last data
    std::atomic<bool> phone { false };          // has had a 2xx under the secret; counted
};
} // namespace vorna
