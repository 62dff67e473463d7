#pragma once

namespace vorna::platform
{
/** Whether any mouse button is held anywhere right now. Assistants hold back parameter
    changes while the user is dragging something; tests replace the check. */
using MouseButtonSource = bool (*)() noexcept;

bool isAnyMouseButtonDown() noexcept;

/** nullptr restores the real check. */
void setMouseButtonSource (MouseButtonSource source) noexcept;
} // namespace vorna::platform
