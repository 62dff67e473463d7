/*
 * Saves and loads the two volume levels as a small text file, and turns pointer positions and
 * clock times in the volume popup into levels, columns and drawing stages. `fileText` writes each
 * group as a word, its level and a switch flag, while `parseFileText` reads back only the levels.
 * `load` and `save` go through the game-file helpers; the other functions are pure arithmetic.
 */
#include "game/sound/SoundState.h"

#include "game/records/GameFiles.h"

#include <algorithm>
#include <cmath>

namespace vorna::volume
{
namespace
{
    // Leading sign and digits, saturating; anything else reads as 0.
    long long levelOf (const juce::String& token)
    {
        return (long long) leadingInteger (token, -1000000, 1000000);
    }
} // namespace

juce::String fileText (int bgmLevel, bool bgmOn, int seLevel, bool seOn)
{
    // The flag is "0" while a switch is on. For example, (12, on, 5, off) gives "bgm 12 0\r\nse 5
    // 1\r\n".
    return "bgm " + juce::String (bgmLevel) + " " + (bgmOn ? "0" : "1") + "\r\n"
         + "se " + juce::String (seLevel) + " " + (seOn ? "0" : "1") + "\r\n";
}

void parseFileText (const juce::String& text, int& bgmLevel, int& seLevel)
{
    for (auto line : juce::StringArray::fromLines (text))
    {
        auto tokens = juce::StringArray::fromTokens (line.trim(), " ", "");
        tokens.removeEmptyStrings();
        if (tokens.size() < 2)
            continue;
        // The level is clamped before the word is checked, so "0" or an unreadable level becomes 1
        // and "99" becomes 15. A later line with the same word overrides an earlier one.
        const auto level = (int) std::clamp (levelOf (tokens[1]), 1LL, 15LL);
        if (tokens[0] == "bgm")
            bgmLevel = level;
        else if (tokens[0] == "se")
            seLevel = level;
    }
}

void load (int& bgmLevel, int& seLevel)
{
    const auto file = gameRecordFile (fileName);
    if (isPresentFile (file))
        parseFileText (readGameFile (file), bgmLevel, seLevel);
}

bool save (int bgmLevel, bool bgmOn, int seLevel, bool seOn)
{
    return writeGameFile (gameRecordFile (fileName), fileText (bgmLevel, bgmOn, seLevel, seOn));
}

int levelAt (float y, float popupY, float s)
{
    // A zero, negative or NaN scale gives level 0.
    if (! (s > 0.0f))
        return 0;
    // r counts 3-row steps down from popup row 17. Row 17 gives level 15, row 20 gives 14, and row
    // 62 gives 0; rows below 62 give negative levels.
    const double r = ((double) (y - popupY) / s - 17.0) / 3.0;
    if (! std::isfinite (r))
        return 0;
    // Halves away from zero.
    return 15 - (int) std::clamp (std::round (r), -1000.0, 1000.0);
}

int popupStage (double now, double openedAt, double closedAt)
{
    // After closing, the stage counts down from 3 every 50 ms, and from 150 ms on the max holds it
    // at 0.
    if (closedAt >= 0.0)
        return std::max (0, 3 - (int) ((now - closedAt) / 50.0));
    // While open, the stage is 1 for the first 50 ms, then 2, then 3 from 100 ms.
    return std::clamp (1 + (int) ((now - openedAt) / 50.0), 1, 3);
}

int columnAt (float x, float y, float popupX, float popupY, float s, bool& icon)
{
    icon = false;
    if (! (s > 0.0f))
        return -1;
    const float u = (x - popupX) / s;
    const float v = (y - popupY) / s;
    int column = -1;
    // Music wins where the two ranges overlap (u from 18 to 19), because it is tested first.
    if (std::abs (u - 11.5f) <= 7.5f)
        column = 0;
    else if (std::abs (u - 25.5f) <= 7.5f)
        column = 1;
    // `icon` depends only on v, so it can be true even when no column is hit.
    icon = v < 15.0f;
    return column;
}
} // namespace vorna::volume
