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

/** How one kind of text on the sheet is drawn: its font and its box relative to the row's
    origin. */
struct ShortcutTextStyle
{
    float fontHeight;
    bool bold;
    juce::Rectangle<int> box;
};

inline const ShortcutTextStyle shortcutHeadingStyle { 10.0f, true, { 0, 8, 370, 14 } };
inline const ShortcutTextStyle shortcutKeyStyle { 10.0f, true, { 6, 2, 138, 16 } };
inline const ShortcutTextStyle shortcutActionStyle { 11.0f, false, { 158, 2, 212, 16 } };
/** The key chip behind the key text. */
inline const juce::Rectangle<int> shortcutKeyChip { 0, 2, 150, 16 };

/** The font of a text style at full width. */
juce::Font shortcutFont (const ShortcutTextStyle& style);

/** The style's font, squeezed horizontally just enough for the text to fit the style's box
    (unchanged when it fits already), so that no text is cut. */
juce::Font shortcutFittedFont (const ShortcutTextStyle& style, const juce::String& text);

/** The texts of a row as drawn, in a language (clamped to 0..4): a heading's title, or an
    entry's key (in Windows words) and action. */
juce::String shortcutKeyText (const ShortcutRow& row, int language);
juce::String shortcutActionText (const ShortcutRow& row, int language);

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
