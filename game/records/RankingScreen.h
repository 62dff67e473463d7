#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace vorna
{
/** The ranking screen's own fields: the board shown, the row reveal, the name entry. The
    pressed control is the console's `rankingPressedId`, the result panel its `timeAttackResult`. */
struct RankingScreenState
{
    int32_t rankingMode = 0;          // 0 score, 1 time attack; kept between openings
    float rankingRevealTime = 0.0f;   // seconds since the rows started to appear
    bool nameEntryOpen = false;
    juce::String nameEntryText;       // the letters typed so far
    int32_t nameKeyPressed = -1;      // key 0..27, 99 back, -1 none
    float nameShake = 0.0f;           // counts down from 0.4 after a refused key
};

namespace rankingscreen
{
/** Pressed ids of the screen's controls. */
enum PressedId : int32_t
{
    noControl = -1,
    retryRun = 1,
    startRun = 2,
    backButton = 6,
    scoreTab = 100,
    timeAttackTab = 101,
    ownRow = 110,
    nameBack = 99
};

constexpr int maxRowsShown = 8;
constexpr float shakeLength = 0.4f;
constexpr float panelInputDelay = 0.3f;

/** Rows shown at a reveal time: none before 0.1 s, then one more every 0.06 s, at most eight
    and never more than the list holds. */
int revealCount (float revealTime, int rowsInList);

/** The list entry shown on screen row i (0..7): the entry itself, except that the last row
    shows the player's own entry when it ranks below the seventh place. */
int entryForRow (int row, int ownIndex);

/** The name keyboard: key 0..25 the letters, 26 delete, 27 OK, in seven columns and four rows
    of 40-pixel keys from (20, 224); -1 elsewhere. */
int nameKeyAt (float x, float y);
juce::String nameKeyLabel (int key);

/** What one key of the name entry does to the typed text. */
enum class NameKeyResult
{
    nothing,     // no such key
    appended,    // a letter was added (menu click)
    refused,     // a fourth letter (denied sound, shake)
    deleted,     // the last letter removed (blip)
    emptyDelete, // nothing to delete (denied sound)
    committed,   // the text becomes the player's name
    emptyCommit  // OK with no letters (denied sound, shake)
};
NameKeyResult applyNameKey (juce::String& text, int key);

/** What a press on the screen records (before the release acts). */
struct PressFacts
{
    bool nameEntryOpen = false;
    bool panelShown = false;
    float panelClock = 0.0f;
    int mode = 0;
    int ownRowY = -1;          // -1: no own row
    bool ownRowRevealed = false;
};
struct PressRecord
{
    int32_t pressedId = noControl;
    int32_t nameKey = -1;      // with the name entry open: the key, or nameBack
};
PressRecord pressAt (const PressFacts& f, float x, float y);

/** Whether a release at (x, y) lies in the box of the control pressed. */
bool releaseInControl (int32_t pressedId, float x, float y, int ownRowY);
} // namespace rankingscreen
} // namespace vorna
