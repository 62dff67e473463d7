// The WORLD RANKING screens: the list with its two tabs, medals and the player's own row, the
// three-letter name entry with its keyboard, and the title's trophy button. The result panel of
// a time attack is drawTimeAttackResult.

#include "game/engine/PuLeNOverlay.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PlayHud.h"
#include "game/records/RankingScreen.h"

#include <cmath>

namespace vorna
{
namespace rankingpaint
{
// Ink, paper, grey and red colours shared by the ranking list, tabs and name entry.
constexpr uint32_t rankInk = 0xFF111111, rankPaper = 0xFFF7F7F7, rankGrey = 0xFF888888, rankRed = 0xFFDD2222;

// A 7 × 7 medal map: '.' cells are skipped, 'o' cells take the outline colour, 'y' the highlight
// colour, and any other cell the main colour.
const char* const medalPattern[7] = { "..ooo..", ".oyymo.", "oymmmmo", "ommmmmo", "ommmmmo", ".ommmo.", "..ooo.." };
// {outline, highlight, main} for places 1 to 3.
constexpr uint32_t medalColours[3][3] = { { 0xFFB56B00, 0xFFFFDE5A, 0xFFF7B500 },
                                          { 0xFF7C7C7C, 0xFFFCFCFC, 0xFFBCBCBC },
                                          { 0xFF881400, 0xFFFCA044, 0xFFE45C10 } };

// A 13 × 14 trophy map: '.' cells are skipped, 'C' and 'B' take their own colours, and any other
// letter takes the dark colour.
const char* const trophyPattern[13] = { "..CCBBBBBBBA..", "BBCCBBBBBBBABA", "B.CCBBBBBBBA.A", "B.CCBBBBBBBA.A",
                                        ".BCCBBBBBBBAA.", "...CCBBBBBA...", "....CCBBBA....", ".....CBBA.....",
                                        "......CA......", "......CA......", ".....CBBA.....", "....CCBBBA....",
                                        "...CCBBBBBA..." };

// True when the floor of v is even. Blinks use it; for example, evenFloor (4 × clock) switches
// every 0.25 s.
bool evenFloor (double v) { return ((int64_t) std::floor (v)) % 2 == 0; }

void drawMedal (juce::Graphics& g, int place, int y)
{
    // place must be 1 to 3, since it indexes the colour table at place − 1; the caller checks this
    // range.
    const auto& colours = medalColours[place - 1];
    for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 7; ++col)
        {
            const char c = medalPattern[r][col];
            if (c == '.')
                continue;
            g.setColour (juce::Colour (c == 'o' ? colours[0] : c == 'y' ? colours[1] : colours[2]));
            // Each cell is a 2 × 2 block, so the medal spans x 14 to 27 and 14 pixels down from y.
            g.fillRect (14 + 2 * col, y + 2 * r, 2, 2);
        }
}

bool pointerIn (float px, float py, int left, int top, int width, int height)
{
    // The rectangle is half-open: its left and top edges are inside, its right and bottom edges
    // are not.
    return px >= (float) left && px < (float) (left + width) && py >= (float) top && py < (float) (top + height);
}
} // namespace rankingpaint

void PuLeNOverlay::drawRankingScreens (juce::Graphics& g)
{
    // The whole 320 × 480 area is cleared to white first. An open name entry takes precedence over
    // the time-attack panel, and the ranking list is the fallback.
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, 320, 480);
    if (rankingScreen.nameEntryOpen)
        drawNameEntry (g);
    else if (timeAttackResult.panelShown)
        drawTimeAttackResult (g);
    else
        drawRankingScreen (g);
}

bool PuLeNOverlay::rankingButtonPressed (int id, int centreX, int centreY) const
{
    // A button shows pressed only while the pointer is held, the pressed id matches and the
    // pointer lies in the 64 × 64 square centred on the button, so dragging off it releases the
    // look.
    return rankingPressedId == id && play.pointerHeld
           && rankingpaint::pointerIn (board.pointerX, board.pointerY, centreX - 32, centreY - 32, 64, 64);
}

void PuLeNOverlay::drawRankingScreen (juce::Graphics& g)
{
    using namespace rankingpaint;
    const int mode = rankingScreen.rankingMode;
    const float clock = play.gameClock;

    drawBigText (g, isBoardFetched (mode) ? "WORLD RANKING" : "RANKING", 160, 8, 2, rankInk, 0, 0);
    // The busy mark blinks on for 0.25 s and off for 0.25 s.
    if (isRankingBusy() && evenFloor (4.0 * clock))
        drawMiniPos (g, 298, 6, rankInk, rankInk, -1.0f, 0);

    static constexpr const char* tabLabels[2] = { "HI-SCORE", "TIME ATTACK" };
    for (int tab = 0; tab < 2; ++tab)
    {
        const int left = tab == 0 ? 8 : 164;
        // Tabs are 148 pixels wide, at left 8 and 164. A pressed tab drops 2 pixels; the selected
        // tab gets an ink panel with paper text, and the other tab is grey.
        const bool pressed = rankingPressedId == rankingscreen::scoreTab + tab && play.pointerHeld
                             && pointerIn (board.pointerX, board.pointerY, left, 30, 148, 36);
        const int drop = pressed ? 2 : 0;
        if (tab == mode)
        {
            g.setColour (juce::Colour (rankInk));
            drawPanel (g, left, 30 + drop, 148, 36, true);
        }
        drawBigText (g, tabLabels[tab], tab == 0 ? 82 : 238, 40 + drop, 2, tab == mode ? rankPaper : rankGrey, 0, 0);
    }

    int ownIndex = -1;
    // buildRankingRows writes the player's own row position into ownIndex.
    const auto rows = buildRankingRows (mode, rankingOwnValue (mode), ownIndex);
    // Rows appear one by one as the reveal time grows.
    const int shown = rankingscreen::revealCount (rankingScreen.rankingRevealTime, (int) rows.size());
    // walkStep advances every 220 ms and drives the walk frames of the row icons.
    const int walkStep = (int) std::floor (clock * 1000.0 / 220.0);
    for (int i = 0; i < shown; ++i)
    {
        // entryForRow maps a screen row to a list entry; results outside the list are skipped.
        const int entry = rankingscreen::entryForRow (i, ownIndex);
        if (entry < 0 || entry >= (int) rows.size())
            continue;
        const auto& row = rows[(size_t) entry];
        // The text baseline is 84 + 36 per row, and the own-row panel starts 10 pixels above it.
        const int y = 36 * i + 84;
        const uint32_t text = row.isOwn ? rankPaper : rankInk;
        if (row.isOwn)
        {
            g.setColour (juce::Colour (rankInk));
            drawPanel (g, 8, 36 * i + 74, 304, 36, true);
        }
        if (row.displayRank >= 1 && row.displayRank <= 3)
            drawMedal (g, row.displayRank, y);
        // Rows without a rank of 1 or more show "--".
        const auto place = row.displayRank >= 1 ? juce::String (row.displayRank) : juce::String ("--");
        drawBigText (g, place.toStdString(), 60, y, 2, text, 2, 0);

        juce::String name;
        int character = -1;
        if (row.rivalIndex >= 0)
        {
            const auto& rival = rivalRecord (row.rivalIndex);
            name = rival.name;
            character = rival.icon;
        }
        else if (row.isOwn)
        {
            // The own row falls back to the name "YOU" when no player name is set.
            name = ranking.playerName.isNotEmpty() ? ranking.playerName : juce::String ("YOU");
            character = favouriteCharacter();
        }
        else
        {
            unpackPlayerTag ((int64_t) row.tag, name, character);
        }
        if (character >= 0 && character < SpriteSet::numCharacters)
        {
            // The double modulo keeps the frame at 0 or 1 even for a negative sum. Neighbouring
            // ranks walk on opposite frames.
            const int frame = ((row.displayRank + walkStep) % 2 + 2) % 2;
            drawSpriteSquare (g, sprites.walkFrames[character][0][frame], 68.0f, (float) (36 * i + 76), 32);
        }
        else
        {
            drawMiniPos (g, 78, y, text, text, -1.0f, 0);
        }
        drawBigText (g, name.toStdString(), 108, y, 2, text, 1, 0);

        juce::String value;
        // An own row with no value yet shows "--". Otherwise mode 0 shows a score and mode 1 a
        // time in centiseconds.
        if (row.isOwn && row.value <= 0)
            value = "--";
        else
            value = mode == 0 ? scoreText (row.value) : formatCentiseconds (row.value);
        drawBigText (g, value.toStdString(), 306, y, 2, text, 2, 0);
    }

    // Centred at (64, 440), matching the hit square that rankingButtonPressed checks.
    drawRoundButton (g, { 6, 64, 440 }, rankingButtonPressed (rankingscreen::backButton, 64, 440), false, 14);
    // Only the time-attack tab offers a run, with a blinking down marker above its button.
    if (mode == 1)
    {
        drawRoundButton (g, { 2, 256, 440 }, rankingButtonPressed (rankingscreen::startRun, 256, 440), false, 14);
        drawDownMarker (g, 256, 396, (uint8_t) (evenFloor (2.0 * play.phaseClock) ? 1 : 0));
        drawBigText (g, "STAGE 1-10", 160, 432, 2, rankGrey, 0, 0);
    }
}

void PuLeNOverlay::drawNameEntry (juce::Graphics& g)
{
    using namespace rankingpaint;
    const auto& s = rankingScreen;
    const float clock = play.gameClock;

    // The hover height is 2 × round (3 × |sin (2.2 × clock)|), so it takes the values 0, 2, 4 or
    // 6. For example, |sin| = 0.5 gives floor (2.0) = 2 and h = 4. The sprite rises by h above a
    // fixed shadow.
    const int h = 2 * (int) std::floor (3.0 * std::abs (std::sin (2.2 * clock)) + 0.5);
    drawHoverShadow (g, 160.0f, 70.0f, (float) h, 6.0f);
    // The sprite frame alternates every 0.4 s.
    drawSpriteSquare (g, sprites.vevoreFrames[(int) std::floor (2.5 * clock) % 2], 144.0f, (float) (36 - h), 32);

    g.setColour (juce::Colour (rankInk));
    drawPanel (g, 24, 80, 272, 68, true);
    drawText (g, uiString (43), 160, 92, rankPaper, 2);
    // Message 44 needs both ranking callbacks set and sound not silenced; otherwise message 45 is
    // shown.
    const bool world = onRankingConnect != nullptr && onRankingFetch != nullptr && ! silent;
    drawText (g, uiString (world ? 44 : 45), 160, 116, rankPaper, 2);

    const int typed = s.nameEntryText.length();
    // The caret stops at the third slot, so with three letters typed the cursor stays on the last
    // one.
    const int caret = std::min (typed, 2);
    // While nameShake is positive, all three underlines flash red every 0.1 s.
    const bool shakeRed = s.nameShake > 0.0f && evenFloor (10.0 * clock);
    for (int i = 0; i < 3; ++i)
    {
        if (i < typed)
            drawBigText (g, s.nameEntryText.substring (i, i + 1).toStdString(), 112 + 48 * i, 162, 4, rankInk, 0, 0);
        const bool isCursor = i == caret;
        // The cursor underline is hidden whenever evenFloor (3 × clock) is false, which makes it
        // blink.
        if (isCursor && ! evenFloor (3.0 * clock))
            continue;
        g.setColour (juce::Colour (shakeRed ? rankRed : isCursor ? rankInk : rankGrey));
        g.fillRect (100 + 48 * i, 198, 24, 4);
    }

    for (int k = 0; k < 28; ++k)
    {
        // Keys form a 7 × 4 grid of 40-pixel cells starting at (20, 224). Key 26 is always grey,
        // and key 27 is red only once a letter is typed.
        const int col = k % 7, r = k / 7;
        const int left = 20 + 40 * col, top = 224 + 40 * r;
        const bool pressed = s.nameKeyPressed == k && play.pointerHeld && pointerIn (board.pointerX, board.pointerY, left, top, 40, 40);
        uint32_t colour = rankInk;
        if (pressed)
        {
            g.setColour (juce::Colour (rankInk));
            drawPanel (g, left, top, 40, 40, true);
            colour = rankPaper;
        }
        else if (k == 26)
        {
            colour = rankGrey;
        }
        else if (k == 27)
        {
            colour = typed > 0 ? rankRed : 0xFFCCCCCC;
        }
        drawBigText (g, rankingscreen::nameKeyLabel (k).toStdString(), 40 + 40 * col, 236 + 40 * r, 2, colour, 0, 0);
    }

    // The back button's hit square covers x 32 to 96 and y 408 to 472, centred on its drawn
    // position at (64, 440).
    const bool backPressed = s.nameKeyPressed == rankingscreen::nameBack && play.pointerHeld
                             && pointerIn (board.pointerX, board.pointerY, 32, 408, 64, 64);
    drawRoundButton (g, { 6, 64, 440 }, backPressed, false, 14);
}

void PuLeNOverlay::drawRankingButton (juce::Graphics& g, bool highlighted)
{
    using namespace rankingpaint;
    const auto r = rankingButtonRect();
    // Each trophy cell is a 2 × 2 block from the button rect's corner, so the trophy covers 28 ×
    // 26 pixels.
    for (int row = 0; row < 13; ++row)
        for (int col = 0; col < 14; ++col)
        {
            const char c = trophyPattern[row][col];
            if (c == '.')
                continue;
            g.setColour (juce::Colour (c == 'C' ? 0xFFFFDE5Au : c == 'B' ? 0xFFF7B500u : 0xFFB56B00u));
            g.fillRect (r.getX() + 2 * col, r.getY() + 2 * row, 2, 2);
        }
    // While highlighted, the sparkle's time repeats every second of the phase clock; otherwise it
    // follows the game clock.
    const float time = highlighted ? std::fmod (play.phaseClock, 1.0f) : play.gameClock;
    drawSparkle (g, r.getX() + 18, r.getY() + 6, time);
}
} // namespace vorna
