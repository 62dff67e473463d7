#pragma once

#include "game/sound/GameAudioDevice.h"

#include <functional>

namespace vorna
{
/** The console's sound fields: the two switches and levels, the private audio device, the
    volume popup and the ping's memory. The console holds one as its member `sound`; the
    operations that need the rest of the console live in game/sound/SoundConsole.h. */
struct SoundState
{
    bool bgmOn = false;            // music switch; a new console is silent
    bool seOn = false;             // effects switch
    int bgmLevel = 10;             // 1..15 while stored; 0 is never stored
    int seLevel = 10;
    GameAudioDevice audioDevice;   // exists only while a switch is on
    std::function<void()> onAudioDeviceOpened;

    bool volumePopupOpen = false;
    bool volumePopupVisible = false;
    double volumePopupOpenedAt = -1.0; // millisecond clock
    double volumePopupClosedAt = -1.0; // negative while open
    int volumeDragGroup = -1;          // 0 music, 1 effects, -1 none
    int volumeDragStartLevel = 0;
    float volumePopupX = 0.0f;
    float volumePopupY = 0.0f;

    int pingCounter = 0;
    float lastPingTime = 0.0f;     // game clock of the last ping

    bool switchOn (int group) const { return group == 0 ? bgmOn : seOn; }
    int& level (int group) { return group == 0 ? bgmLevel : seLevel; }
    int level (int group) const { return group == 0 ? bgmLevel : seLevel; }
    /** The level a group sounds at: its level while its switch is on, else 0. */
    int effectiveLevel (int group) const { return switchOn (group) ? level (group) : 0; }
};

namespace volume
{
    inline constexpr const char* fileName = "pulen_volume.txt";
    inline constexpr int popupWidth = 37;  // side-bar pixels
    inline constexpr int popupHeight = 70;

    /** "bgm <level> <muted>\r\nse <level> <muted>\r\n". */
    juce::String fileText (int bgmLevel, bool bgmOn, int seLevel, bool seOn);

    /** Reads the levels from the file's text; lines with another first word or fewer than
        two words are skipped; a level reads its leading digits and is clamped to 1..15. */
    void parseFileText (const juce::String& text, int& bgmLevel, int& seLevel);

    /** Reads "pulen_volume.txt" from the game settings folder into the levels (unchanged
        when the folder is unknown, the file missing or a folder). */
    void load (int& bgmLevel, int& seLevel);

    /** Writes the file through a temporary sibling, creating the folder first; nothing
        when the game settings folder is unknown. Returns whether it was written. */
    bool save (int bgmLevel, bool bgmOn, int seLevel, bool seOn);

    /** Level under a pointer y (component pixels) of a popup at popupY, side-bar scale s;
        not clamped. */
    int levelAt (float y, float popupY, float s);

    /** Drawing stage of the popup at the millisecond clock `now`: 1..3 while it grows and
        shows, 3..1 while it shrinks after closing, 0 once the closing animation is over. */
    int popupStage (double now, double openedAt, double closedAt);

    /** Which column a press inside the popup hits: 0 music, 1 effects, -1 none; `icon` is
        set for the top 15 rows. */
    int columnAt (float x, float y, float popupX, float popupY, float s, bool& icon);
} // namespace volume
} // namespace vorna
