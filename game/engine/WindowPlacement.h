#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace vorna
{
/** A display as the placement rules see it: its work area and its scale. */
struct DisplayArea
{
    juce::Rectangle<int> totalArea;
    juce::Rectangle<int> userArea;
    float scale = 1.0f;
    bool isMain = false;
};

/** The displays the desktop reports now (empty when there is none). */
std::vector<DisplayArea> currentDisplayAreas();

/** A zoom step fits when the screen's 2 x 2 blocks land on whole physical pixels and the skin
    fits the work area with its margins. */
bool zoomFits (int percent, juce::Rectangle<int> workArea, float displayScale, int skin);

/** The largest pixel-exact zoom up to maxZoom at which the largest skin (else the skin's own
    size) fits and the screen is at least 300 high; 0 when none. */
float bestZoomFor (juce::Rectangle<int> workArea, float displayScale, float maxZoom, int skin);

/** The bare window's content height for a content width (screen plus side bar). */
int bareHeightForWidth (int width);

/** The screen rectangle on the desktop for the coffee-break window: on the display that holds
    most of wanted (the main one when wanted is empty), at the stored zoom when it fits, kept
    44 px from the work area's sides and 34 px from its top. */
juce::Rectangle<int> initialWindowBounds (juce::Rectangle<int> wanted, int zoomPercent, int skin,
                                          const std::vector<DisplayArea>& displays);

/** The bare window's bounds while it is resized: the height follows the width (or the other way
    round), the side bar and the screen keep their proportions, the dragged edge moves. */
struct BareResize
{
    int top = 0, left = 0, bottom = 0, right = 0;   // the window frame's border
    int minimumScreenHeight = 240;
};
juce::Rectangle<int> constrainBareBounds (const BareResize& frame, juce::Rectangle<int> bounds, juce::Rectangle<int> previous,
                                          juce::Rectangle<int> limits, bool stretchingTop, bool stretchingLeft,
                                          bool stretchingBottom, bool stretchingRight);

/** The game screen inside a bare component of w x h (a side bar stands to its right). */
juce::Rectangle<int> bareScreenRect (int w, int h);
/** The game screen inside a plain component: the preferred size when it fits, else the largest
    whole multiple of 320 x 480, centred. */
juce::Rectangle<int> plainScreenRect (int w, int h, juce::Point<int> preferred);
} // namespace vorna
