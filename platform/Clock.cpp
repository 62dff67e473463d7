/*
 * Every time reading in the process goes through one atomically held function pointer, which
 * defaults to steady_clock in milliseconds. The counter and the seconds value are both derived
 * from that reading.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>

namespace vorna::platform
{
namespace
{
    double systemNow() noexcept
    {
        using namespace std::chrono;
        return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
    }

    std::atomic<NowSource> nowSource { &systemNow };
} // namespace

double nowMilliseconds() noexcept
{
    return nowSource.load (std::memory_order_acquire)();
}

uint32_t millisecondCounter() noexcept
{
    const auto ms = nowMilliseconds();
    // Negative readings clamp to 0. Casting through uint64_t makes readings past 2³² ms wrap
    // instead of overflowing the 32-bit cast.
    return static_cast<uint32_t> (static_cast<uint64_t> (ms < 0.0 ? 0.0 : ms));
}

double highResolutionSeconds() noexcept
{
    return nowMilliseconds() * 0.001;
}

void setNowSource (NowSource source) noexcept
{
    nowSource.store (source != nullptr ? source : &systemNow, std::memory_order_release);
}
} // namespace vorna::platform
