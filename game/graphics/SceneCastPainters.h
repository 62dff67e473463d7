#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The 8 x 5 cell paper dart (2 x 2 cells from the even (x, y)), white with a grey fold;
    mirrored when it flies left. */
void drawPaperDart (juce::Graphics& g, int x, int y, bool facingRight);
} // namespace vorna
