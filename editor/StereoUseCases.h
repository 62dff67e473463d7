#pragma once

#include "editor/PolledAttachments.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

namespace vorna
{
/** One fixed setting of the STEREO unit. Values are plain parameter values (percent). */
struct StereoUseCase
{
    const char* name;
    int mode;            // "st_mode": 0 VOX, 1 LESS VOX, 2 LEAD1, 3 LEAD2, 4 STRINGS, 5 MASTER
    float focus;         // "st_focus"
    float width;         // "st_width"
    int guide;           // the scope's guide animation, -1 for none
    bool anyMode;        // its button lights whatever the mode
};

inline constexpr int numStereoUseCases = 8;

/** In applyStereoUseCase order: THRU, MASTER, MONO, VOX, LESS VOX, STRINGS, LEAD1, LEAD2. */
inline constexpr std::array<StereoUseCase, numStereoUseCases> stereoUseCases { {
    { "THRU", 0, 0.0f, 0.0f, -1, true },
    { "MASTER", 5, 0.0f, 80.5f, -1, false },
    { "MONO", 0, 0.0f, -100.0f, 5, true },
    { "VOX", 0, 68.0f, 0.0f, 0, false },
    { "LESS VOX", 1, -70.0f, 46.0f, 1, false },
    { "STRINGS", 4, 100.0f, 100.0f, 4, false },
    { "LEAD1", 2, 0.0f, 46.0f, 2, false },
    { "LEAD2", 3, 0.0f, 72.0f, 3, false },
} };

inline constexpr int thruUseCase = 0;

/** Use-case index of each of the five mode buttons (VOX, LESS VOX, LEAD1, LEAD2, STRINGS),
    in the order of VORNAEditor::stereoUseCaseButtons. */
inline constexpr std::array<int, 5> modeButtonUseCases { 3, 4, 6, 7, 5 };

/** Values closer than this count as equal when buttons are lit. */
inline constexpr float stereoMatchTolerance = 0.05f;

/** The current "st_mode" raw value as the index the buttons compare with. */
int roundedStereoMode (float modeValue);

/** Which use-case buttons are lit for the current values, in use-case order; none while
    the highlight is off (after a program or preset load). */
std::array<bool, numStereoUseCases> litStereoUseCases (float focus, float width, float modeValue, bool highlightOff);

/** The three parameters a use case or a memory sets. The mode goes through the editor's
    attachment so its change callback refreshes the buttons. */
struct StereoParameters
{
    PolledParameterAttachment& mode;
    juce::RangedAudioParameter& focus;
    juce::RangedAudioParameter& width;
};

/** Sets the mode as one complete gesture (nothing when unchanged), then focus and width,
    each in a gesture of its own even when unchanged. */
void applyStereoSetting (StereoParameters& parameters, int mode, float focus, float width);

/** Applies one row of the table. THRU then raises the processor's stereo reset request;
    the rows with a guide start the scope's guide animation through showGuide. Indices
    outside 0..7 set nothing and return false. The caller clears its highlight-off flag
    in every case. */
bool applyStereoUseCase (int index, StereoParameters& parameters, std::atomic<bool>& stereoResetRequest,
                         const std::function<void (int guide)>& showGuide);
} // namespace vorna
