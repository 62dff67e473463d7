/*
 * Paints the drag value flag as lit LCD text and works out where it sits over the pointer.
 */
#include "ui/ThreshFlag.h"

#include "ui/LcdText.h"

namespace vorna
{
ThreshFlag::ThreshFlag()
{
    setName ("valueflag");
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

ThreshFlag::~ThreshFlag() = default;

void ThreshFlag::paint (juce::Graphics& g)
{
    drawLcdText (g, getLocalBounds().toFloat(), text, true, 0.62f);
}

juce::Rectangle<int> valueFlagBounds (int px, int py, int parentWidth, int flagWidth, int flagHeight)
{
    // Parent 200 px, flag 58, pointer x 190: 161 clamps to 142.
    const int x = juce::jlimit (0, juce::jmax (0, parentWidth - flagWidth), px - flagWidth / 2);
    return { x, juce::jmax (0, py - 22), flagWidth, flagHeight };
}
} // namespace vorna
