#pragma once

#include <juce_core/juce_core.h>

namespace vorna::platform
{
/** An advisory exclusive lock (flock) on a lock file, held while the object lives. Every open
    of the file locks on its own, so two holders in one process exclude each other as well as
    two processes do. The file is created when missing and never removed (removing it would let
    a later locker lock a different file). Waits at most timeoutMs for another holder; after
    that, or when the file cannot be opened or locked at all, isLocked is false and the caller
    goes on unlocked. */
class ScopedFileLock
{
public:
    ScopedFileLock (const juce::File& lockFile, int timeoutMs);
    ~ScopedFileLock();

    bool isLocked() const noexcept { return locked; }

private:
    int fd = -1;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileLock)
};
} // namespace vorna::platform
