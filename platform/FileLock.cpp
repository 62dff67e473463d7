#include "platform/FileLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vorna::platform
{
ScopedFileLock::ScopedFileLock (const juce::File& lockFile, int timeoutMs)
{
    if (lockFile == juce::File())
        return;
    // Non-blocking open: a FIFO in the lock file's place must not hold the caller.
    fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat (fd, &st) != 0 || ! S_ISREG (st.st_mode))
        return;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

ScopedFileLock::~ScopedFileLock()
{
    if (fd >= 0)
        ::close (fd);   // closing the descriptor releases the lock
}
} // namespace vorna::platform
