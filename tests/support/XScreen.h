#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna::test
{
/** What the named X server shows on its root window, child windows of every process included;
    an invalid image when the server cannot be read. */
juce::Image grabScreen (const juce::String& displayName);
} // namespace vorna::test
