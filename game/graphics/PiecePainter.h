#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The picture an oni shows: 0..2 its appearing frames while younger than 0.55 s, then 3 its
    attack pose while the attack timer runs (>= 0), else 4 + walk frame. */
int oniFrameIndex (float age, float attackTimer, int walkFrame);

/** The oni's shake once it has appeared: +-2 px flipping every 45 ms while it is locked on a
    target or a chain is open, else 0. */
int oniShakeOffset (float age, int oniState, bool chainOpen, float gameClock);

/** Whether a delivery chain is open: in play, with a chain running and its last delivery at
    most 5 s ago. */
bool deliveryChainOpen (int phase, int chainCount, float playClock, float lastDeliveryTime);

/** The 32 x 32 box of a piece: left at nearest(x - 16) + shake, top at nearest(y - 24 - lift) - hop. */
juce::Rectangle<int> pieceBox (float x, float y, float lift, int shake, int hop);

/** One piece picture stretched into its box; nothing for a null picture. */
void drawPiecePicture (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> box);

/** The colour coming back to a faded piece from its feet: rows of colour r = floor(16 p)
    clamped to 1..15 for 0 < p < 1, 16 at p >= 1, 0 at p <= 0. */
int colourReturnRows (float progress);

/** Draws the faded picture with the bottom rows of the colour picture over it and a white
    edge on the row above, as the colour climbs; p as for colourReturnRows. top is the box top
    without the hop. */
void drawColourReturn (juce::Graphics& g, const juce::Image& faded, const juce::Image& colour,
                       juce::Rectangle<int> box, float progress);
} // namespace vorna
