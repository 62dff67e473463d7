#pragma once

#include <cstddef>

namespace vorna::test
{
/** Counts heap allocations (operator new), mutex locks and write() calls made by the calling
    thread while alive. A message posted to JUCE's message queue takes the queue's lock and
    writes to the queue's wake-up socket, so it shows in locks() and writes(). */
class RealtimeScope
{
public:
    RealtimeScope();
    ~RealtimeScope();
    std::size_t allocations() const;
    std::size_t locks() const;
    std::size_t writes() const;
};
} // namespace vorna::test
