// The MEMORIES album's page: title, page arrows and number, one coloured plate per scene, and
// the back button.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/ScreenButtons.h"
#include "game/graphics/PixelFonts.h"
#include "game/records/MemoriesAlbum.h"

#include <cmath>

namespace vorna
{
void PuLeNOverlay::drawMemories (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, 320, 480);
    drawBigText (g, "MEMORIES", 160, 8, 2, 0xFF111111, 0, 0);

    const auto list = replayableScenes();
    const int n = (int) list.size();
    const int pages = album::pageCount (n);
    // The list may have shrunk since the page was chosen (a new script, a new language).
    memories.memoriesPage = album::clampPage (memories.memoriesPage, n);
    const int page = memories.memoriesPage;

    if (pages >= 2)
    {
        drawBigText (g, "<", 164, 432, 2, page == 0 ? 0xFFCCCCCC : 0xFF555555, 0, 0);
        const auto number = juce::String (page + 1) + "/" + juce::String (pages);
        drawTinyText (g, number.toStdString(), 220, 434, 0xFF555555, 0);
        drawBigText (g, ">", 276, 432, 2, page < pages - 1 ? 0xFF555555 : 0xFFCCCCCC, 0, 0);
    }

    for (int j = 0; j < album::rowsPerPage; ++j)
    {
        const int index = album::rowsPerPage * page + j;
        if (index >= n)
            break;
        const auto& scene = scenes[(size_t) list[(size_t) index]];

        // Character names use the base glyphs in every language.
        const bool savedBase = glyphFont.baseGlyphsOnly;
        glyphFont.baseGlyphsOnly = isSelfIntroScene (scene);
        const auto title = album::fitTitle (sceneTitle (scene), [this] (const juce::String& s) { return textWidth (s, 2); });
        const int width = textWidth (title, 2);

        g.setColour (juce::Colour (album::rowColour (scene)));
        drawPanel (g, album::rowLeft, album::rowTop + album::rowStep * j, album::rowWidth, album::rowHeight, true);
        drawTextLeft (g, title, 2 * ((160 - width / 2) / 2), 58 * j + 68, 0xFFF7F7F7, 2);
        glyphFont.baseGlyphsOnly = savedBase;
    }

    const bool pressed = input.memoriesPressedButton == 6 && play.pointerHeld
                         && screenbuttons::inBackBox (board.pointerX, board.pointerY);
    drawRoundButton (g, { 6, 64, 440 }, pressed, false, 14);
}
} // namespace vorna
