/*
 * Gives the chooser's button rectangles, with the middle button empty and the other two widened
 * when no web view is usable, and its texts, Japanese for index 0 and English otherwise.
 */
#include "editor/CoffeeChooser.h"

namespace vorna
{
CoffeeChooserLayout coffeeChooserLayout (bool webViewUsable)
{
    if (webViewUsable)
        return { { 14, 92, 90, 28 }, { 105, 92, 90, 28 }, { 196, 92, 90, 28 } };
    return { { 50, 92, 95, 28 }, {}, { 155, 92, 95, 28 } };
}

CoffeeChooserTexts coffeeChooserTexts (int languageIndex)
{
    if (languageIndex == 0)
        return { "PuLeN", juce::String::fromUTF8 ("しょうぎ"), juce::String::fromUTF8 ("とじる"),
                 juce::String::fromUTF8 ("おつかれさまです!"), juce::String::fromUTF8 ("すこし、コーヒーブレイクしますか?") };
    return { "PuLeN", "SHOGI", "CLOSE", "Nice work so far!", "Time for a coffee break?" };
}
} // namespace vorna
