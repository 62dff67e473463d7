#pragma once

#include <cstddef>

namespace vorna::test
{
/** Counts heap allocations and mutex locks made by the calling thread while alive. */
class RealtimeScope
{
public:
    RealtimeScope();
    ~RealtimeScope();
    std::size_t allocations() const;
    std::size_t locks() const;
};
} // namespace vorna::test
