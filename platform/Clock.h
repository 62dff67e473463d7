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

/** Seconds from the same origin, for code that times itself in seconds. */
double highResolutionSeconds() noexcept;

/** Replaces the clock; nullptr restores the system's monotonic clock. */
void setNowSource (NowSource source) noexcept;
} // namespace vorna::platform
