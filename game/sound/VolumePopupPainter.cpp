/*
 * Draws the volume popup as a grid of s-pixel cells, in stages: stage 1 is a black box, stage 2
 * adds a white border, and stage 3 adds each group's icon, track, ticks and knob. The `columns`
 * table holds the x positions of each group's parts. `knobRow` places the knob three rows per
 * level, matching `levelAt` in SoundState: the knob's first inner row, 62 − 3g, is the row that
 * `levelAt` reads as level g.
 */
#include "game/sound/VolumePopupPainter.h"

#include "game/engine/SideBar.h"
#include "game/sound/SoundState.h"

#include <algorithm>

namespace vorna::volume
{
namespace
{
    const juce::Colour grey (0xFF7B7B7B);
    const juce::Colour knobOff (0xFFE7005A);
    const juce::Colour knobCentre (0xFFFFE7AD);

    constexpr const char* musicIcon[] = { "...#..", "...##.", "...###", "...#.#", "...#.#", ".###..", "####..", ".##..." };
    constexpr const char* effectsIconOn[] = { "....#....", "...##..#.", ".####.#.#", ".####.#.#",
                                              ".####.#.#", ".####.#.#", "...##..#.", "....#...." };
    constexpr const char* effectsIconOff[] = { "....#....", "...##....", ".####....", ".####....",
                                               ".####....", ".####....", "...##....", "....#...." };

    // One group's column: icon column, track column, tick columns, knob columns.
    struct Column
    {
        int icon, track, tickLeft, tickRight, knobLeft, slash;
    };
    // The first entry is the music group and the second is effects, matching i in `drawPopup`.
    constexpr Column columns[] = { { 8, 11, 8, 13, 7, 10 }, { 21, 25, 22, 27, 21, 9 } };
} // namespace

int knobRow (int shownLevel)
{
    // The level is clamped to 0..15, so the knob's top runs from row 61 at level 0 up to row 16 at
    // level 15.
    return 61 - 3 * std::clamp (shownLevel, 0, 15);
}

void drawPopup (juce::Graphics& g, juce::Point<float> origin, float s, const PopupView& view)
{
    if (view.stage < 1)
        return;
    // Converts popup cell coordinates to pixels from the popup's origin.
    auto cells = [&] (int column, int row, int width, int height, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (origin.x + (float) column * s, origin.y + (float) row * s,
                                            (float) width * s, (float) height * s));
    };

    cells (0, 0, popupWidth, popupHeight, juce::Colours::black);
    if (view.stage < 2)
        return;
    cells (0, 0, popupWidth, 1, juce::Colours::white);
    cells (0, popupHeight - 1, popupWidth, 1, juce::Colours::white);
    cells (0, 0, 1, popupHeight, juce::Colours::white);
    cells (popupWidth - 1, 0, 1, popupHeight, juce::Colours::white);
    if (view.stage < 3)
        return;

    for (int i = 0; i < 2; ++i)
    {
        const auto& c = columns[i];
        const bool on = i == 0 ? view.musicOn : view.effectsOn;
        // A group whose switch is off is drawn as level 0, whatever its stored level.
        const int shown = on ? std::clamp (i == 0 ? view.musicLevel : view.effectsLevel, 0, 15) : 0;
        const bool off = shown < 1;
        const int k = knobRow (shown);

        const char* const* icon = i == 0 ? musicIcon : (off ? effectsIconOff : effectsIconOn);
        // Off groups are drawn in grey, and only then is the table's slash value passed. The
        // effects icon also switches to its off form.
        drawRowIcon (g, origin, s, icon, 8, c.icon, 4, off ? grey : juce::Colours::white, off ? c.slash : 0);

        // The grey track covers rows 17 to 63. The white fill then runs from just below the knob's
        // top down to row 62; for example, level 15 fills rows 17 to 62, while level 0 fills only
        // row 62.
        cells (c.track, 17, 1, 47, grey);
        cells (c.track, k + 1, 1, 62 - k, juce::Colours::white);
        for (int t = 0; t <= 45; t += 15)
        {
            // The ticks sit on rows 62, 47, 32 and 17, which are the rows of levels 0, 5, 10 and
            // 15.
            cells (c.tickLeft, 62 - t, 3, 1, grey);
            cells (c.tickRight, 62 - t, 3, 1, grey);
        }
        // The knob is 10 × 4 cells with an 8 × 2 centre. When off, it uses the off colour with a
        // white centre; when on, it is white with the centre colour.
        cells (c.knobLeft, k, 10, 4, off ? knobOff : juce::Colours::white);
        cells (c.knobLeft + 1, k + 1, 8, 2, off ? juce::Colours::white : knobCentre);
    }
}
} // namespace vorna::volume
