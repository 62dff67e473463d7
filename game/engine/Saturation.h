#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** A copy of the image with its colours moved towards (factor < 1) or away from (factor > 1)
    their grey: 0 gives grey, 1 the same colours. Alpha is kept; a null image gives null. */
juce::Image adjustSaturation (const juce::Image& image, float factor);
} // namespace vorna
