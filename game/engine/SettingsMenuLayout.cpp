/*
 * Lays out the settings menu: which item rows a page lists, the panel's position for its row
 * count, thumbnail slots, text edges and zoom stepping. Most x and y results are cleared to even
 * values with & ~1.
 */
#include "game/engine/SettingsMenuLayout.h"

#include <algorithm>

namespace vorna::settingsmenu
{
std::vector<int> rowsFor (const RowFacts& f)
{
    // The setup page lists only the size row, and only while the skin picture is shown.
    if (f.setupPage)
        return f.skinPictureShown ? std::vector<int> { size } : std::vector<int> {};
    if (f.guestOrGameSelect)
    {
        std::vector<int> rows;
        if (f.skinPictureShown && f.skinShellMode)
            rows.push_back (size);
        rows.push_back (closeGame);
        return rows;
    }
    std::vector<int> rows { music, effects };
    if (f.skinPictureShown)
        rows.push_back (size);
    rows.insert (rows.end(), { phonePlay, toTitle, closeGame });
    return rows;
}

Geometry geometryFor (int rows, bool setupPage)
{
    Geometry g;
    g.rows = rows;
    g.setupPage = setupPage;
    // Centres the rows and the setup page's extra 44 px in 300, then evens: 3 rows on the setup
    // page give (300 - 114 - 44) / 2 = 71, so top 70.
    g.top = ((300 - 38 * rows - (setupPage ? 44 : 0)) / 2) & ~1;
    g.panelHeight = 38 * rows + (setupPage ? 224 : 180);
    return g;
}

juce::Rectangle<int> thumbSlot (int k, int m, int bandTop)
{
    return { 160 - 16 * m + 32 * k, bandTop, 32, 72 };
}

int thumbScaledHeight (int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0)
        return 1;
    return std::max (1, juce::roundToInt (14.0 * pictureHeight / pictureWidth));
}

juce::Rectangle<int> thumbPictureRect (juce::Rectangle<int> slot, int scaledWidth, int scaledHeight)
{
    const int w = 2 * scaledWidth;
    const int h = std::min (64, 2 * scaledHeight);
    const int x = (slot.getX() + (slot.getWidth() - w) / 2) & ~1;
    const int y = (slot.getY() + (72 - h) / 2) & ~1;
    return { x, y, w, h };
}

int valueTextLeft (int w)
{
    // Widths of 2 or less pin the left edge at 276; otherwise w = 20 gives 258.
    return (w <= 2 ? 276 : 278 - w) & ~1;
}

int centredTextLeft (int w)
{
    return (160 - std::max (0, w - 2) / 2) & ~1;
}

int cursorXBefore (int w)
{
    return (134 - std::max (0, w - 2) / 2) & ~1;
}

int nextZoomStep (int current, const std::function<bool (int)>& fits)
{
    // The second loop wraps round: with 150 current and 50 fitting it returns 50; nothing fitting
    // gives 0.
    for (int step : zoomSteps)
        if (step > current && fits (step))
            return step;
    for (int step : zoomSteps)
        if (fits (step))
            return step;
    return 0;
}

int largestFittingStepBelow (int current, const std::function<bool (int)>& fits)
{
    for (int i = (int) std::size (zoomSteps) - 1; i >= 0; --i)
        if (zoomSteps[i] < current && fits (zoomSteps[i]))
            return zoomSteps[i];
    return 0;
}
} // namespace vorna::settingsmenu
