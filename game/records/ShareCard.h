#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

namespace vorna
{
/** The share card's state (game/records/PuLeNOverlayShareCard.cpp, painter
    game/graphics/PuLeNOverlayShareCardPaint.cpp); whether it is shown is screens.shareCardOpen. */
struct ShareCardState
{
    float age = 0.0f;            // since the card opened
    int style = -1;              // 1, 2 or 3; -1 before the first card
    int layout = 1;              // 1 for styles 1 and 3, 2 for style 2
    bool altStyle = false;       // style 3 keeps the line artwork
    float flash = -1.0f;         // save flash clock, -1 idle
    float savedTime = -1.0f;     // the "saved" notice clock, -1 idle
    float guard = 0.0f;          // presses wait while positive
    juce::File lastFile;         // the last exported card
    bool exportMode = false;     // rendering the export: no buttons, notice or flash, final artwork
    bool suppressLargeLogo = false;
    juce::Image overlayLayer;    // the device-resolution pass's 320 x 480 layer, reused
};

namespace sharecard
{
/** The next card's style: weights 1, 1 and 0.6 for styles 1..3 without the current one; u in [0, 1). */
int pickStyle (int currentStyle, float u);
inline int layoutForStyle (int style) { return style == 2 ? 2 : 1; }

/** "1,234,567": decimal with a comma before every group of three digits from the right. */
juce::String formatThousands (int64_t value);
juce::String formatThousandsCapped (int64_t value, int64_t cap);

/** The 10 x 14 big digit's rows ('#' filled); nullptr outside 0..9. */
const char* const* bigDigitRows (int digit);
/** The 12 x 9 camera icon, pressed or not. */
const char* const* cameraRows (bool pressed);
constexpr int bigDigitRowCount = 14, cameraRowCount = 9;

/** Width of a number in big digits: 24 px a digit, 8 px a comma, less the last digit's gap. */
int bigNumberWidth (const juce::String& text);
/** Draws the digits and commas of text with its left edge at x (2 x 2-pixel cells). */
void drawBigNumber (juce::Graphics& g, const juce::String& text, int x, int y, uint32_t argb);

/** Today's date as the card prints it: "%Y.%m.%d". */
juce::String cardDate (juce::Time now);

/** The folder pictures are exported to: the custom folder when it is set, else "PuLeN" in the
    user's pictures folder; an empty File when neither exists, so nothing is ever written at
    the file-system root. */
juce::File exportFolder (const juce::String& customFolder);
/** "PuLeN_yymmdd_HHMMSS.png" in the folder, or with "_2", "_3" ... before ".png" when taken. */
juce::File uniqueExportFile (const juce::File& folder, juce::Time now);

/** Writes the image as PNG into a fresh file of the folder (created when missing); returns the
    file, or an empty File when the folder is empty, cannot be made, or the write fails (no
    partial file is left). The reusable export of the share card and the finale's screenshot. */
juce::File exportPicture (const juce::Image& image, const juce::File& folder, juce::Time now);

/** Whether a file browser can be shown: a graphical session is running. */
bool desktopAvailable();
} // namespace sharecard

/** A custom export folder for the share card and the finale's screenshot; empty by default. */
juce::String& screenshotFolderOverride();
} // namespace vorna
