/*
 * Takes an exclusive flock on a folder's own descriptor in the constructor, retrying every 2 ms
 * until timeoutMs runs out, and drops it when the destructor closes the descriptor. A process-wide
 * counter records each pause.
 */
#include "platform/FileLock.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace vorna::platform
{
namespace
{
// Counts every pause of every lock in the process; it is only ever increased.
std::atomic<int> waits { 0 };
} // namespace

int ScopedFolderLock::waitsSoFar() noexcept
{
    return waits.load();
}

ScopedFolderLock::ScopedFolderLock (const juce::File& folder, int timeoutMs)
{
    if (folder == juce::File())
        return;
    // O_DIRECTORY: anything but a folder (a FIFO, a file) is refused without blocking.
    fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;

    // A negative timeout counts as 0, so the deadline is already reached after the first failed
    // try and the loop makes exactly one attempt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            busy = false;
            return;
        }
        // Any other error ends the attempt at once, and busy keeps whatever the previous try
        // found.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        // An interrupted try (EINTR) is retried but does not count as another holder.
        busy = errno == EWOULDBLOCK;
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        ++waits;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

ScopedFolderLock::~ScopedFolderLock()
{
    if (fd >= 0)
        ::close (fd);   // closing the descriptor releases the lock
}
} // namespace vorna::platform
