#pragma once

#include <juce_core/juce_core.h>

namespace vorna::platform
{
/** An advisory exclusive lock (flock) on a folder's own descriptor, held while the object lives.
    Locking the folder itself leaves no lock file that something else could replace or point
    elsewhere. Every open locks on its own, so two holders in one process exclude each other as
    well as two processes do. Waits at most timeoutMs for another holder (0: one try, never
    blocks); after that, or when the folder cannot be opened or locked at all, isLocked is false
    and busy says whether another holder was the reason. */
class ScopedFolderLock
{
public:
    ScopedFolderLock (const juce::File& folder, int timeoutMs);
    ~ScopedFolderLock();

    bool isLocked() const noexcept { return locked; }
    /** Another holder had the lock for the whole wait. */
    bool isBusy() const noexcept { return busy; }

    /** How many times a lock in this process paused to wait for another holder, so that a check
        can show a path never waits. */
    static int waitsSoFar() noexcept;

private:
    int fd = -1;
    bool locked = false, busy = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedFolderLock)
};
} // namespace vorna::platform
