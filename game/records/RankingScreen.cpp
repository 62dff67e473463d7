/*
 * Pure helpers for the ranking screen: how many list rows the reveal animation shows, which list
 * entry each screen row holds, the name keyboard's hit test, labels and edits, and the press and
 * release tests for the screen's controls. pressAt turns one press into a PressRecord from the
 * facts the caller passes in, and releaseInControl tests a release against the box of the control
 * pressed. None of the functions keeps state.
 */
#include "game/records/RankingScreen.h"

#include "game/engine/ScreenButtons.h"

#include <algorithm>
#include <cmath>

namespace vorna::rankingscreen
{
int revealCount (float revealTime, int rowsInList)
{
    // A non-finite time, a time before 0.1 s or an empty list shows nothing, so no NaN reaches the
    // casts below.
    if (! std::isfinite (revealTime) || revealTime < 0.1f || rowsInList <= 0)
        return 0;
    // A hair of slack so that the row due at 0.16 s shows at a float clock of 0.16.
    const double steps = std::floor (((double) revealTime - 0.1) / 0.06 + 1.0e-4);
    // Example: at 0.3 s, (0.3 - 0.1) / 0.06 is about 3.33, which floors to 3, so four rows show.
    // The min keeps a huge time from overflowing the int cast.
    const int count = (int) std::min (steps + 1.0, (double) maxRowsShown);
    // A list of 3 rows at 0.3 s shows 3.
    return std::clamp (count, 0, std::min (rowsInList, maxRowsShown));
}

int entryForRow (int row, int ownIndex)
{
    // Example: with ownIndex 12, row 7 shows entry 12 and rows 0..6 show entries 0..6. With
    // ownIndex 5, or -1 for none, row 7 shows entry 7.
    return (row == maxRowsShown - 1 && ownIndex >= maxRowsShown) ? ownIndex : row;
}

int nameKeyAt (float x, float y)
{
    if (! std::isfinite (x) || ! std::isfinite (y))
        return -1;
    for (int i = 0; i < 28; ++i)
    {
        // Key i sits in column i % 7 and row i / 7. For example, key 9 spans x 100..140 and y
        // 264..304. With the half-open bounds, a shared edge belongs to the key on the right or
        // below.
        const float left = (float) ((i % 7) * 40 + 20), top = (float) ((i / 7) * 40 + 224);
        if (x >= left && x < left + 40.0f && y >= top && y < top + 40.0f)
            return i;
    }
    return -1;
}

juce::String nameKeyLabel (int key)
{
    if (key >= 0 && key < 26)
        return juce::String::charToString ((juce::juce_wchar) ('A' + key));
    if (key == 26)
        return "DEL";
    if (key == 27)
        return "END";
    return {};
}

NameKeyResult applyNameKey (juce::String& text, int key)
{
    if (key >= 0 && key < 26)
    {
        // A fourth letter leaves the text unchanged.
        if (text.length() >= 3)
            return NameKeyResult::refused;
        text += juce::String::charToString ((juce::juce_wchar) ('A' + key));
        return NameKeyResult::appended;
    }
    if (key == 26)
    {
        if (text.isEmpty())
            return NameKeyResult::emptyDelete;
        text = text.dropLastCharacters (1);
        return NameKeyResult::deleted;
    }
    if (key == 27)
        return text.isEmpty() ? NameKeyResult::emptyCommit : NameKeyResult::committed;
    return NameKeyResult::nothing;
}

PressRecord pressAt (const PressFacts& f, float x, float y)
{
    using screenbuttons::inBackBox;
    using screenbuttons::inBox;
    PressRecord r;
    if (f.nameEntryOpen)
    {
        // While the name entry is open it takes every press: the back box records nameBack,
        // anywhere else the key under the press or -1, and pressedId stays noControl.
        r.nameKey = inBackBox (x, y) ? (int32_t) nameBack : (int32_t) nameKeyAt (x, y);
        return r;
    }
    if (inBackBox (x, y))
    {
        r.pressedId = backButton;
        return r;
    }
    if (f.panelShown)
    {
        // With the result panel up, only back and the retry box respond, and retry only after
        // panelInputDelay seconds. Tabs and rows behind the panel are ignored.
        if (f.panelClock >= panelInputDelay && inBox (x, y, 224, 408, 64, 64))
            r.pressedId = retryRun;
        return r;
    }
    // The start box is tested first, so it wins where it overlaps a tab or the own row. The own
    // row counts only once revealed.
    if (f.mode == 1 && inBox (x, y, 224, 408, 64, 64))
        r.pressedId = startRun;
    else if (inBox (x, y, 8, 30, 148, 36))
        r.pressedId = scoreTab;
    else if (inBox (x, y, 164, 30, 148, 36))
        r.pressedId = timeAttackTab;
    else if (f.ownRowY >= 0 && f.ownRowRevealed && x >= 8.0f && x < 312.0f && y >= (float) (f.ownRowY - 2)
             && y < (float) (f.ownRowY + 34))
        r.pressedId = ownRow;
    return r;
}

bool releaseInControl (int32_t id, float x, float y, int ownRowY)
{
    using screenbuttons::inBox;
    switch (id)
    {
        case backButton: return screenbuttons::inBackBox (x, y);
        case retryRun:
        case startRun: return inBox (x, y, 224, 408, 64, 64);
        case scoreTab: return inBox (x, y, 8, 30, 148, 36);
        case timeAttackTab: return inBox (x, y, 164, 30, 148, 36);
        // Unlike pressAt, this does not ask whether the own row is revealed.
        case ownRow: return ownRowY >= 0 && inBox (x, y, 8, ownRowY - 2, 304, 36);
        default: return false;
    }
}
} // namespace vorna::rankingscreen
