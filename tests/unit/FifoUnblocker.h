#pragma once

// Files that are not regular files, put where user-named files are read, and a guard that turns a
// reader stuck on a FIFO into a test failure instead of a test run that never ends.
#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vorna::test
{
/** What lies at a path where a regular file is expected. */
enum class NotRegular
{
    fifo,
    linkToFifo,
    folder,
    linkToDevice   // /dev/zero: a read to its end never ends
};

inline const char* notRegularName (NotRegular kind)
{
    switch (kind)
    {
        case NotRegular::fifo:         return "FIFO";
        case NotRegular::linkToFifo:   return "link to a FIFO";
        case NotRegular::folder:       return "folder";
        case NotRegular::linkToDevice: return "link to /dev/zero";
    }
    return "?";
}

inline constexpr NotRegular allNotRegular[] = { NotRegular::fifo, NotRegular::linkToFifo, NotRegular::folder,
                                                NotRegular::linkToDevice };

/** Puts it at the path (the parent folder must exist); a link to a FIFO gets its FIFO beside it,
    named path + ".fifo". Returns the FIFO made, if any, for a FifoUnblocker. */
inline std::vector<juce::File> makeNotRegular (const juce::File& file, NotRegular kind)
{
    const auto path = file.getFullPathName().toStdString();
    switch (kind)
    {
        case NotRegular::fifo:
            if (::mkfifo (path.c_str(), 0644) == 0)
                return { file };
            break;
        case NotRegular::linkToFifo:
        {
            const juce::File fifo (file.getFullPathName() + ".fifo");
            if (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644) == 0 && ::symlink (fifo.getFullPathName().toRawUTF8(), path.c_str()) == 0)
                return { fifo };
            break;
        }
        case NotRegular::folder:
            (void) file.createDirectory();
            break;
        case NotRegular::linkToDevice:
            (void) ::symlink ("/dev/zero", path.c_str());
            break;
    }
    return {};
}

/** After a grace period, looks at each FIFO over and over until it is destroyed: a reader that
    stays on one (blocked in its open or in a read) counts as hasFired() and is let go with end
    of file, so a read that blocks fails the test instead of hanging it. A reader that is merely
    slow on a busy machine does not count: only one found on a FIFO and still on it seconds
    later does. Anything else still waiting on a FIFO a minute in (a writer blocked in its open)
    is let go too, and counts. */
class FifoUnblocker
{
public:
    explicit FifoUnblocker (std::vector<juce::File> fifosIn, std::chrono::milliseconds grace = std::chrono::seconds (5))
        : fifos (std::move (fifosIn))
    {
        thread = std::thread ([this, grace]
        {
            const auto lastResort = std::chrono::steady_clock::now() + std::max (grace, std::chrono::milliseconds (60000));
            std::unique_lock<std::mutex> hold (lock);
            if (wake.wait_for (hold, grace, [this] { return finished; }))
                return;
            while (! wake.wait_for (hold, std::chrono::milliseconds (20), [this] { return finished; }))
            {
                hold.unlock();
                const bool anyWaiterCounts = std::chrono::steady_clock::now() >= lastResort;
                for (const auto& f : fifos)
                {
                    if (readerStaysOn (f))
                        fired = true;
                    if (anyWaiterCounts)
                    {
                        fired = true;
                        if (const int fd = ::open (f.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                            ::close (fd);
                    }
                }
                hold.lock();
            }
        });
    }

    ~FifoUnblocker()
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            finished = true;
        }
        wake.notify_all();
        thread.join();
    }

    bool hasFired() const { return fired; }

private:
    /** Whether a reader holds the FIFO open and keeps holding it for a few seconds; the reader
        is let go either way. Opening a FIFO to write without blocking works only while some
        reader has it open (one blocked in its open counts); a reader that only looks at what
        the file is closes it again at once, one stuck on it stays. The write end opened here
        wakes a reader blocked in its open, and closing it gives a reader blocked in a read its
        end of file. */
    static bool readerStaysOn (const juce::File& fifo)
    {
        const auto path = fifo.getFullPathName();
        const auto readerHolds = [&path] {
            const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                return false;
            ::close (fd);
            return true;
        };
        const int held = ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (held < 0)
            return false;
        bool stays = true;
        for (int look = 0; look < 500 && stays; ++look)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
            stays = readerHolds();
        }
        ::close (held);
        return stays;
    }

    std::vector<juce::File> fifos;
    std::mutex lock;
    std::condition_variable wake;
    bool finished = false;
    std::atomic<bool> fired { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (FifoUnblocker)
};
} // namespace vorna::test
