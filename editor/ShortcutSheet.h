#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vorna
{
/** One row of the shortcut sheet. Texts are UTF-8, one per language (ja, en, ko, zh, es);
    keys use the Mac symbols and go through shortcutTextForWindows when drawn. A heading
    is drawn from its keys alone. */
struct ShortcutRow
{
    std::array<const char*, 5> keys;
    std::array<const char*, 5> actions;
    bool heading;
};

inline constexpr int numShortcutRows = 35;
extern const std::array<ShortcutRow, numShortcutRows> shortcutRows;

/** The close button's label for a language index (clamped to 0..4). */
juce::String shortcutCloseLabel (int language);

/** The sheet's card for a sheet of the given size: height hc, left x0, top t (integer
    divisions), and the close button's bounds. */
struct ShortcutCard
{
    int height = 0, x = 0, top = 0;
    juce::Rectangle<int> closeButton;
};
ShortcutCard shortcutCard (int sheetWidth, int sheetHeight);

/** Where each row starts (its x and y before the row's own offsets), in the sheet's two
    columns: a row that would cross the column bottom moves the sheet to its second column
    once. */
std::array<juce::Point<int>, numShortcutRows> shortcutRowOrigins (const ShortcutCard& card);

/** Index of the first row in the second column, or numShortcutRows when all fit in one. */
int firstSecondColumnRow (const ShortcutCard& card);
} // namespace vorna
