#include "plugin/SlidingMinimum.h"

#include <algorithm>

namespace vorna
{
void SlidingMinimum::resize (int maxWindow)
{
    const auto n = (std::size_t) capacityFor (std::max (0, maxWindow));
    values.assign (n, 1.0);
    indices.assign (n, 0);
    reset();
}

void SlidingMinimum::reset() noexcept
{
    std::fill (values.begin(), values.end(), 1.0);
    std::fill (indices.begin(), indices.end(), (std::int64_t) 0);
    head = 0;
    count = 0;
}

void SlidingMinimum::push (std::int64_t index, double value, std::int64_t oldest) noexcept
{
    if (values.empty())
        return;

    // Expire first so that a full window has a free slot for the new entry.
    while (count > 0 && indices[(std::size_t) head] < oldest)
    {
        head = wrap (head + 1);
        --count;
    }

    while (count > 0 && values[(std::size_t) wrap (head + count - 1)] >= value)
        --count;

    if (count == (int) values.size()) // only when called with a window larger than sized for
    {
        head = wrap (head + 1);
        --count;
    }

    const int tail = wrap (head + count);
    values[(std::size_t) tail] = value;
    indices[(std::size_t) tail] = index;
    ++count;
}
} // namespace vorna
