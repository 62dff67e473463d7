#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** What "pulen_skin.txt" keeps: the skin choice (only whether it was the bare entry counts when
    read), the screen filter, the shell zoom step and the first-run setup flag. */
struct SkinSettings
{
    int chosenSkin = 0;
    bool bareSkinSaved = false;
    int screenFilter = 0;      // 0 none, 1 CRT, 2 LCD, 3 Glass, 4 Dust
    int zoomPercent = 0;       // 0 or 50, 75, 100, 125, 150
    bool setupPending = false;
};

juce::File skinSettingsFile();
/** Reads the file over the given values; a missing file leaves them as they are. */
void readSkinSettings (SkinSettings& settings);
/** Only the zoom line, for sizing the window before a console exists. */
int readSkinFileZoom();
juce::String skinSettingsText (const SkinSettings& settings);
bool saveSkinSettings (const SkinSettings& settings);
} // namespace vorna
