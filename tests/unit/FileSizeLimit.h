#pragma once

#include <csignal>
#include <sys/resource.h>

namespace vorna::test
{
/** Lowers the largest file this process may write, so a write fails even for root (a
    read-only folder does not stop root). A limit above zero gives what a full disk gives:
    some bytes written, then none. */
struct FileSizeLimit
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        ::getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        ::setrlimit (RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }
    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace vorna::test
