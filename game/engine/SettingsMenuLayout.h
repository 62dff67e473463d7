#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace vorna::settingsmenu
{
/** Item kinds of the MENU page's rows. */
enum ItemKind
{
    music = 0,
    phonePlay = 1,
    toTitle = 2,
    closeGame = 3,
    size = 5,
    effects = 7
};

/** What decides which rows the page lists. */
struct RowFacts
{
    bool setupPage = false;
    bool skinPictureShown = false;     // skin-shell drawing is active
    bool skinShellMode = false;
    bool guestOrGameSelect = false;
};
std::vector<int> rowsFor (const RowFacts& facts);

/** The page's geometry for n rows, in game-screen pixels. */
struct Geometry
{
    int rows = 0;
    bool setupPage = false;
    int top = 0;
    int panelHeight = 0;

    juce::Rectangle<int> panel() const { return { 28, top, 264, panelHeight }; }
    juce::Rectangle<int> titleBand() const { return { 28, top, 264, 44 }; }
    juce::Rectangle<int> rowBox (int i) const { return { 36, top + 38 * i + 50, 248, 38 }; }
    int rowTextY (int i) const { return top + 38 * i + 56; }
    int rowCursorY (int i) const { return top + 38 * i + 62; }
    int rowCentreY (int i) const { return top + 38 * i + 69; }
    int captionY() const { return top + 38 * rows + 60; }
    int bandTop() const { return top + 38 * rows + 92; }
    int okTextY() const { return top + 38 * rows + 176; }
    int okCursorY() const { return top + 38 * rows + 182; }
    juce::Rectangle<int> okBox() const { return { 36, top + 38 * rows + 170, 248, 38 }; }
};
Geometry geometryFor (int rows, bool setupPage);

/** Slot k of m thumbnail choices: 32 x 72 from x 160 - 16 m + 32 k. */
juce::Rectangle<int> thumbSlot (int k, int m, int bandTop);
/** A hovered slot takes presses a little outside itself. */
inline juce::Rectangle<int> grownSlot (juce::Rectangle<int> slot) { return { slot.getX() - 3, slot.getY() - 4, slot.getWidth() + 6, slot.getHeight() + 8 }; }

/** Where a thumbnail of the scaled picture's size sits in its slot: 28 wide, at most 64 high. */
juce::Rectangle<int> thumbPictureRect (juce::Rectangle<int> slot, int scaledWidth, int scaledHeight);
/** The scaled thumbnail's height for a picture: 14 wide, the picture's aspect, at least 1. */
int thumbScaledHeight (int pictureWidth, int pictureHeight);

/** Left edge of a right-aligned value text of advance width w (glyph advances x 2): its right
    edge lands on x 276. */
int valueTextLeft (int advanceWidth);
/** The left edge of text centred on 160 whose advance width is w, and the cursor's x before it. */
int centredTextLeft (int advanceWidth);
int cursorXBefore (int advanceWidth);

/** The zoom steps in percent. */
inline constexpr int zoomSteps[] = { 50, 75, 100, 125, 150 };
/** The next step above the current percentage that fits, else the first that fits from 50; 0 none. */
int nextZoomStep (int currentPercent, const std::function<bool (int)>& fits);
/** The largest step below the current percentage that fits; 0 none. */
int largestFittingStepBelow (int currentPercent, const std::function<bool (int)>& fits);
} // namespace vorna::settingsmenu
