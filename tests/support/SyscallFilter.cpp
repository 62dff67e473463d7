/*
 * Builds a classic BPF seccomp program when constructed and installs it on request. Calls from
 * another architecture pass, each listed call number returns its paired errno, and every other
 * call is allowed. Unknown architectures get 0, which makes isAvailable false and install refuse.
 */
#include "support/SyscallFilter.h"

#include <cstddef>
#include <cstdint>
#include <linux/audit.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

namespace vorna::test
{
namespace
{
#if defined (__x86_64__)
constexpr uint32_t thisArchitecture = AUDIT_ARCH_X86_64;
#elif defined (__aarch64__)
constexpr uint32_t thisArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t thisArchitecture = 0;
#endif
} // namespace

SyscallErrorFilter::SyscallErrorFilter (std::initializer_list<std::pair<long, int>> callsAndErrors)
{
    // Calls of another architecture (a 32-bit one through its own entry) are let through.
    program.push_back (BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, arch)));
    // On a match, one instruction (the allow) is skipped so the call number gets loaded; otherwise
    // the allow below is taken.
    program.push_back (BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, thisArchitecture, 1, 0));
    program.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back (BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)));
    for (const auto& [call, error] : callsAndErrors)
    {
        // A matching number falls through to its errno return; any other skips it to the next
        // pair's test. Two pairs yield four instructions before the final allow.
        program.push_back (BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, (uint32_t) call, 0, 1));
        // The error is masked to the SECCOMP_RET_DATA bits carried alongside the action.
        program.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ((uint32_t) error & SECCOMP_RET_DATA)));
    }
    program.push_back (BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
}

bool SyscallErrorFilter::isAvailable() { return thisArchitecture != 0; }

bool SyscallErrorFilter::install() const noexcept
{
    if (! isAvailable())
        return false;
    const sock_fprog fprog { (unsigned short) program.size(), const_cast<sock_filter*> (program.data()) };
    // The kernel refuses a filter from an unprivileged caller unless no_new_privs is set first.
    return ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &fprog) == 0;
}
} // namespace vorna::test
