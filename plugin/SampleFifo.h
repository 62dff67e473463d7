#pragma once

#include <atomic>
#include <vector>

namespace vorna
{
/** A lock-free ring of floats with one writer (the audio thread) and one reader (the editor's
    timer). One slot always stays empty so that equal indices mean "empty"; a write that does
    not fit drops its newest samples instead of blocking. */
class SampleFifo
{
public:
    static constexpr int defaultSize = 8192;

    explicit SampleFifo (int size = defaultSize);

    /** Writer side. Stores as many of the samples as fit and returns how many that was. */
    int write (const float* samples, int count) noexcept;

    /** Reader side. Copies up to count samples into destination and returns how many. */
    int read (float* destination, int count) noexcept;

    int getSize() const noexcept { return size; }

private:
    const int size;
    std::vector<float> storage;
    std::atomic<int> readIndex { 0 }, writeIndex { 0 };
};
} // namespace vorna
