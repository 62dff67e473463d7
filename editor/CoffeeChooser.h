#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The coffee-break chooser panel's size and the places of its three buttons; the page button
    is left out (empty) when no web view is usable, and the other two widen. */
struct CoffeeChooserLayout
{
    static constexpr int width = 300, height = 134;
    juce::Rectangle<int> gameButton, shogiButton, closeButton;
};
CoffeeChooserLayout coffeeChooserLayout (bool webViewUsable);

/** The chooser's texts for a language index (0 Japanese, every other index English). */
struct CoffeeChooserTexts
{
    juce::String game, shogi, close, firstLine, secondLine;
};
CoffeeChooserTexts coffeeChooserTexts (int languageIndex);
} // namespace vorna
