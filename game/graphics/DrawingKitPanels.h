#pragma once

#include "game/graphics/PixelOperations.h"

#include <array>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace vorna
{
/** A round icon button: its kind (1 replay, 2 and 4 play, 3 grid, 5 the POS trio with a
    rainbow ring, 6 back; anything else the grid) and its centre. */
struct RoundButton
{
    int32_t kind = 0;
    int32_t x = 0;
    int32_t y = 0;
};

/** The mini POS icon: 6 x 8 cells, row x 6 + column, alpha 0 for an empty cell. */
using MiniPosGrid = std::array<uint32_t, 48>;

/** The panel picture drawn at twice its size in nine parts: 16-pixel corners and edges, a
    stretched middle; a part with no height (or a middle column with no width) is skipped.
    With fillWithColour the picture's shape is filled with the context's current colour.
    Leaves the resampling quality at its lowest. Nothing for a null picture. */
void drawNineSlicePanel (juce::Graphics& g, const juce::Image& picture, int x, int y, int width, int height,
                         bool fillWithColour);

/** What the dialogue box's place depends on in the scene player. */
struct DialogueBoxFacts
{
    bool lowWindow = false;             // the gathering scene's box at the bottom
    bool rouletteResultShown = false;   // the roulette's result pages over the map
    int rouletteTarget = -1;            // map dot of the chosen stage
};

/** The dialogue box's top: 328 low, else 128, but over the roulette's result 8 or 210 so the
    box never covers the chosen stage's dot (210 when the dot does not exist). */
int dialogueBoxTop (const DialogueBoxFacts& facts, const std::vector<MapCell>& stageDots);

/** The rainbow ring one block wide around a disc of radius r centred on the even (x, y); its
    colours turn one step every 0.05 s of `time`. */
void drawRainbowRing (juce::Graphics& g, int x, int y, int r, float time);
/** The ring colour index of a block at ring row i, column j (R = r + 1) at `time`. */
int rainbowRingColourIndex (int i, int j, int ringRadius, float time);

/** Samples the icon from the white POS picture: pixel (column + 5, row + 4), kept opaque where
    its alpha is 128 or more. */
MiniPosGrid sampleMiniPosGrid (const juce::Image& posChibiWhite);

/** The icon's top-left block at even (x, y): bright cells (largest component above half) in the
    light colour, or with time >= 0 in diagonal rainbow bands; the rest in the dark colour.
    Leaves the current colour opaque black. */
void drawMiniPosGrid (juce::Graphics& g, const MiniPosGrid& grid, int x, int y, uint32_t light, uint32_t dark,
                      float time, int phase);

/** A round button's disc and icon (without the kind-5 POS trio, which needs the console's
    icon grid): d = 2 px lower when pressed; light picks a light disc with a dark icon. */
void drawRoundButtonShape (juce::Graphics& g, const RoundButton& b, bool pressed, bool light, int r, float time);

/** The eleven-by-nine vibration icon with its top-left block at (x, y). */
void drawVibrationIcon (juce::Graphics& g, int x, int y, uint32_t argb);

/** The frame shrunk to 20 x 30 and stretched back over 320 x 480, both with medium quality:
    a soft, heavily blurred copy of itself. Leaves the quality lowest and the colour black. */
void drawBlurredImage (juce::Graphics& g, const juce::Image& frame);
} // namespace vorna
