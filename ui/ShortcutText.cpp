/*
 * Rewrites shortcut text from Mac key symbols to Windows wording. Text without any of the three
 * symbols or the word "Option" is returned unchanged.
 */
#include "ui/ShortcutText.h"

namespace vorna
{
juce::String shortcutTextForWindows (const juce::String& text)
{
    const auto command = juce::String::fromUTF8 ("\xe2\x8c\x98"); // U+2318
    const auto option = juce::String::fromUTF8 ("\xe2\x8c\xa5");  // U+2325
    const auto shift = juce::String::fromUTF8 ("\xe2\x87\xa7");   // U+21E7

    if (! text.contains (command) && ! text.contains (option) && ! text.contains (shift) && ! text.contains ("Option"))
        return text;

    // The shift-then-command pair is replaced first, so it reads "Ctrl+Shift+" instead of the
    // "Shift+Ctrl+" the loop below would give.
    auto result = text.replace (shift + command, "Ctrl+Shift+");

    const std::pair<juce::String, juce::String> names[] = { { command, "Ctrl" }, { option, "Alt" }, { shift, "Shift" } };
    for (const auto& [symbol, name] : names)
    {
        // The spaced, joined and "=" forms keep their separator. Only a bare symbol gains a "+",
        // so the command symbol before "S" becomes "Ctrl+S".
        result = result.replace (symbol + " + ", name + " + ")
                     .replace (symbol + "+", name + "+")
                     .replace (symbol + "=", name + "=")
                     .replace (symbol, name + "+");
    }

    return result.replace ("Option+", "Alt+").replace ("Option +", "Alt +");
}
} // namespace vorna
