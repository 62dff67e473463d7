#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorna
{
/** Minimum over a sliding window of indexed samples, O(1) amortised per push (monotonic ring).

    A push keeps every entry whose index is at least `oldest`; with oldest = index - window - 1
    that is up to window + 2 live entries on a steadily rising input, so the ring is sized for
    exactly that many and never overwrites a live entry. */
class SlidingMinimum
{
public:
    /** Allocates room for windows up to maxWindow and clears. Not for the audio thread. */
    void resize (int maxWindow);

    /** Empties the window without allocating; the minimum of an empty window reads 1.0. */
    void reset() noexcept;

    void push (std::int64_t index, double value, std::int64_t oldest) noexcept;

    double minimum() const noexcept { return count > 0 ? values[(std::size_t) head] : 1.0; }

    int capacity() const noexcept { return (int) values.size(); }
    int size() const noexcept { return count; }

    /** Live entries a window needs: the samples index - window - 1 .. index. */
    static constexpr int capacityFor (int window) noexcept { return window + 2; }

private:
    int wrap (int i) const noexcept { return i >= (int) values.size() ? i - (int) values.size() : i; }

    std::vector<double> values;
    std::vector<std::int64_t> indices;
    int head = 0, count = 0;
};
} // namespace vorna
