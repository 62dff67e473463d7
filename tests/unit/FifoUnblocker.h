#pragma once

// Files that are not regular files, put where user-named files are read, and a guard that turns a
// reader stuck on a FIFO into a test failure instead of a test run that never ends.
#include <juce_core/juce_core.h>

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

/** After a grace period, opens each FIFO for writing and closes it again, over and over until it
    is destroyed: a reader blocked on one then sees end of file and goes on, so a read that
    blocks shows up as hasFired() instead of hanging the test. */
class FifoUnblocker
{
public:
    explicit FifoUnblocker (std::vector<juce::File> fifosIn, std::chrono::milliseconds grace = std::chrono::seconds (5))
        : fifos (std::move (fifosIn))
    {
        thread = std::thread ([this, grace]
        {
            std::unique_lock<std::mutex> hold (lock);
            if (wake.wait_for (hold, grace, [this] { return finished; }))
                return;
            fired = true;
            while (! wake.wait_for (hold, std::chrono::milliseconds (20), [this] { return finished; }))
                for (const auto& f : fifos)
                    if (const int fd = ::open (f.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                        ::close (fd);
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
    std::vector<juce::File> fifos;
    std::mutex lock;
    std::condition_variable wake;
    bool finished = false;
    std::atomic<bool> fired { false };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (FifoUnblocker)
};
} // namespace vorna::test
