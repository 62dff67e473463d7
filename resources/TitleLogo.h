#pragma once

namespace vorna::resources
{
/** The title logo: a 118 x 108 PNG, white on transparent, drawn as an alpha mask. */
extern const unsigned char titleLogoPng[];
extern const int titleLogoPngSize;
} // namespace vorna::resources
