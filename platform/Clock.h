#pragma once

#include <cstdint>

namespace vorna::platform
{
/** The one source of "now" for every timed behaviour. It is a monotonic clock in
    milliseconds; tests swap in their own source to step time by hand. The source is a
    plain function pointer so reading it stays lock-free on any thread. */
using NowSource = double (*)() noexcept;

/** Milliseconds from an arbitrary monotonic origin. */
double nowMilliseconds() noexcept;

/** A 32-bit millisecond counter that wraps; differences are taken unsigned. */
uint32_t millisecondCounter() noexcept;

/** A deadline on the millisecond counter, 0 for none (a deadline that lands on 0 is moved
    to 1). */
constexpr uint32_t deadlineAfter (uint32_t now, uint32_t ms) noexcept
{
    const uint32_t deadline = now + ms;
    return deadline == 0 ? 1u : deadline;
}

/** True when there is no deadline or the counter has reached it. The difference is taken
    as the counter wraps, so it holds across the wrap for deadlines less than about 24 days
    away; callers clear a deadline once it is reached so that it never grows stale. */
constexpr bool deadlineReached (uint32_t now, uint32_t deadline) noexcept
{
    return deadline == 0 || static_cast<int32_t> (now - deadline) >= 0;
}

/** Seconds from the same origin, for code that times itself in seconds. */
double highResolutionSeconds() noexcept;

/** Replaces the clock; nullptr restores the system's monotonic clock. */
void setNowSource (NowSource source) noexcept;
} // namespace vorna::platform
