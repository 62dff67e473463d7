#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** Rewrites shortcut texts that use Mac key symbols (and "Option") in Windows wording:
    Ctrl, Alt, Shift. Texts without such markers come back unchanged. */
juce::String shortcutTextForWindows (const juce::String& text);
} // namespace vorna
