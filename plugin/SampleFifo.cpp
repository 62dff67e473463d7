/*
 * Single-writer, single-reader float ring. Each side owns one index. It loads the other side's
 * index with acquire and publishes its own with release only after copying, so neither side sees
 * slots the other has not finished with.
 */
#include "plugin/SampleFifo.h"

#include <algorithm>
#include <cstring>

namespace vorna
{
// At least 2 slots, because one always stays empty; size 2 holds one sample.
SampleFifo::SampleFifo (int sizeToUse)
    : size (std::max (2, sizeToUse)),
      storage ((size_t) size, 0.0f)
{
}

int SampleFifo::write (const float* samples, int count) noexcept
{
    if (samples == nullptr || count <= 0)
        return 0;

    const int write = writeIndex.load (std::memory_order_relaxed);
    const int read = readIndex.load (std::memory_order_acquire);

    const int freeSlots = write >= read ? size - (write - read) : read - write;
    // Keeps one slot free so that write never reaches read. With size 8, write 6 and read 2: free
    // is 4, so at most 3 are stored.
    const int n = std::min (count, freeSlots - 1);
    if (n <= 0)
        return 0;

    const int first = std::min (n, size - write);
    // The copy runs to the end of storage, then wraps to the front, stopping before read. In the
    // example, first is 2 (slots 6 and 7), second is 1 (slot 0), and next is 1.
    const int second = std::min (n - first, read);

    std::memcpy (storage.data() + write, samples, sizeof (float) * (size_t) first);
    if (second > 0)
        std::memcpy (storage.data(), samples + first, sizeof (float) * (size_t) second);

    int next = write + first + second;
    if (next >= size)
        next -= size;

    // Published last: the reader must not see the index before the samples.
    writeIndex.store (next, std::memory_order_release);
    return first + second;
}

int SampleFifo::read (float* destination, int count) noexcept
{
    if (destination == nullptr || count <= 0)
        return 0;

    const int read = readIndex.load (std::memory_order_relaxed);
    const int write = writeIndex.load (std::memory_order_acquire);

    // With size 8, read 6 and write 1: available is 8 - 5 = 3.
    const int available = write >= read ? write - read : size - (read - write);
    const int n = std::min (count, available);
    if (n <= 0)
        return 0;

    const int first = std::min (n, size - read);
    const int second = std::min (n - first, write);

    std::memcpy (destination, storage.data() + read, sizeof (float) * (size_t) first);
    if (second > 0)
        std::memcpy (destination + first, storage.data(), sizeof (float) * (size_t) second);

    // first + second equals n here, because the wrapped part never passes write.
    int next = read + n;
    if (next >= size)
        next -= size;

    // Published last: the writer must not reuse the slots before they are copied out.
    readIndex.store (next, std::memory_order_release);
    return n;
}
} // namespace vorna
