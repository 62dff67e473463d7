#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorna
{
/** The console's pointer, pause and input-guard fields (message thread only). */
struct InputState
{
    // The gesture: one input source owns it from press to release.
    juce::MouseInputSource activeSource { juce::Desktop::getInstance().getMainMouseSource() };
    bool activeSourceValid = false;
    juce::ComponentDragger shellDragger;
    bool windowDragging = false;

    // The play-field press not yet resolved into a grab or a tap.
    float pressX = 0.0f, pressY = 0.0f;
    bool tapNoMiss = false;
    bool tapRipple = false;

    // The lesson-cleared button pressed (-1 none); its release is the screen buttons'.
    int practicePressedButton = -1;
    // The album's back button pressed (-1 none).
    int memoriesPressedButton = -1;

    // The pause (the pressed pause button is the console's `pressedPauseButton`).
    double pausedAtMs = 0.0;
    double resumeGuardUntilMs = 0.0;
    bool sceneSongPaused = false;      // a story scene's song was playing when the pause began
    double pausedSceneClock = 0.0;
};
} // namespace vorna
