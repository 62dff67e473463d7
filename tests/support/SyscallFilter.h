#pragma once

#include <initializer_list>
#include <linux/filter.h>
#include <utility>
#include <vector>

namespace vorna::test
{
/** A seccomp filter under which the named system calls fail with the given errors (where the
    kernel lacks close_range, say), made before a fork so that the child only installs it. */
class SyscallErrorFilter
{
public:
    /** Pairs of a system call number (__NR_...) and the error it fails with. */
    explicit SyscallErrorFilter (std::initializer_list<std::pair<long, int>> callsAndErrors);

    /** Whether this machine's architecture is known to the filter (otherwise install fails). */
    static bool isAvailable();

    /** Installs it in this process and its children to come, with no new privileges first (two
        prctl calls: safe in a forked child of a process with threads). */
    bool install() const noexcept;

private:
    std::vector<sock_filter> program;
};
} // namespace vorna::test
