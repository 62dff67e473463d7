#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna::volume
{
/** What the popup shows: its drawing stage (1 black box, 2 with its border, 3 with the two
    sliders) and each group's switch and level. */
struct PopupView
{
    int stage = 0;
    bool musicOn = false;
    int musicLevel = 0;
    bool effectsOn = false;
    int effectsLevel = 0;
};

/** The knob's top row of a group at shown level g (0 when its switch is off): 61 - 3g. */
int knobRow (int shownLevel);

/** Paints the popup with its top-left at `origin`, every popup unit an s x s cell. Nothing
    for a stage below 1. */
void drawPopup (juce::Graphics& g, juce::Point<float> origin, float s, const PopupView& view);
} // namespace vorna::volume
