/*
 * Routes the mouse-button query through an atomic function pointer, so a test may swap the check
 * while other threads keep calling it.
 */
#include "platform/MouseButtons.h"

#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vorna::platform
{
namespace
{
    bool systemMouseButtonDown() noexcept
    {
        return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    }

    std::atomic<MouseButtonSource> mouseButtonSource { &systemMouseButtonDown };
} // namespace

bool isAnyMouseButtonDown() noexcept
{
    return mouseButtonSource.load (std::memory_order_acquire)();
}

void setMouseButtonSource (MouseButtonSource source) noexcept
{
    // The pointer is never left null, so isAnyMouseButtonDown can call what it loads unchecked.
    mouseButtonSource.store (source != nullptr ? source : &systemMouseButtonDown, std::memory_order_release);
}
} // namespace vorna::platform
