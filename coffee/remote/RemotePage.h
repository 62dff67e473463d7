#pragma once

#include <string>
#include <string_view>

namespace vorna
{
/** The phone's touch page as written for a 320 x 480 frame on a canvas of twice that size. */
std::string_view remotePageTemplate() noexcept;

/** The touch page fitted to a frame of frameWidth x frameHeight page units: the canvas is
    twice that size and touches arrive in page units. 320 x 480 gives the template itself. */
std::string remotePage (int frameWidth, int frameHeight);
} // namespace vorna
