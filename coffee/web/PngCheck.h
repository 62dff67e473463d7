#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace vorna
{
/** Checks that bytes are a plain 8-bit RGB or RGBA PNG, not interlaced, no larger than the limits,
    whose every chunk and whose compressed pixel data are intact. The PNG reader must only ever see
    such files: it does not survive a corrupt one. Returns the size when the file passes. */
std::optional<juce::Point<int>> checkPlainPng (const void* data, size_t size, int maxWidth, int maxHeight);
} // namespace vorna
