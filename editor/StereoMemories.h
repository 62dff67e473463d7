#pragma once

#include "editor/StereoUseCases.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace vorna
{
/** One stereo memory slot: a setting of the STEREO unit the user stored under a name. */
struct StereoMemory
{
    bool used = false;
    float focus = 0.0f;
    float width = 0.0f;
    int mode = 0;
    juce::String name;

    bool operator== (const StereoMemory&) const = default;
};

inline constexpr int numStereoMemories = 8;
using StereoMemoryBank = std::array<StereoMemory, numStereoMemories>;

inline constexpr const char* stereoMemoryFileName = "s2_user.txt";
inline constexpr int maxMemoryNameLength = 8;

/** "M1" to "M8" for slots 0..7. */
juce::String defaultMemoryName (int slot);

/** Reads the file's text into the slots: up to eight lines, LF or CRLF; a line with fewer
    than three fields, or with a number that is not finite, empties its slot; slots beyond
    the last line are left as they are. */
void parseStereoMemoryText (const juce::String& text, StereoMemoryBank& memories);

/** The file's text: eight lines ending in CRLF, "-" for an empty slot. */
juce::String formatStereoMemoryText (const StereoMemoryBank& memories);

/** Reads "s2_user.txt" from the settings folder when it is a regular file that can be read
    (readSettingsFileText); otherwise the slots are left as they are. */
void loadStereoMemory (StereoMemoryBank& memories);

/** Replaces "s2_user.txt" in the settings folder; a failure is silent. */
void saveStereoMemory (const StereoMemoryBank& memories);

/** A slot takes the current values: mode rounded, and its default name when it has none. */
void storeStereoMemory (StereoMemoryBank& memories, int slot, float focus, float width, float modeValue);

/** The slot becomes empty: not used, zeros and no name. */
void clearStereoMemory (StereoMemoryBank& memories, int slot);

/** The name a rename stores: commas become spaces, trimmed, the default name when empty. */
juce::String cleanMemoryName (const juce::String& typed, int slot);

/** The mode a recall sets: the stored one clamped to the six "st_mode" choices. */
int recallModeOf (const StereoMemory& memory);

/** Sets the three parameters from a used slot (mode as a complete gesture through the
    attachment, then focus and width each in its own gesture). Returns false for an empty
    slot, which sets nothing. */
bool recallStereoMemory (const StereoMemory& memory, StereoParameters& parameters);

/** Caption and lit state of a memory button for the current parameter values. */
juce::String memoryButtonCaption (const StereoMemory& memory);
bool memoryButtonLit (const StereoMemory& memory, float focus, float width, float modeValue);

//==============================================================================
/** The rename field that opens over a memory button. It stores the typed name on Return
    and when it loses focus, and drops it on Escape; the field is closed from a posted
    message, never from inside its own handlers. */
class StereoMemoryRename
{
public:
    StereoMemoryRename (juce::Component& editor, StereoMemoryBank& memories);
    ~StereoMemoryRename();

    /** VORNAEditor::beginMemoryRename: commits any open field first; opens over the
        given bounds for a used slot 0..7 only. */
    void begin (int slot, juce::Rectangle<int> buttonBounds);

    /** VORNAEditor::endMemoryRename. */
    void end (bool commit);

    /** Closes without storing, as Escape does. */
    void cancel();

    bool isOpen() const noexcept { return memoryNameEditor != nullptr; }

    /** Called whenever the field closes: the editor updates its memory buttons. */
    std::function<void()> onButtonsChanged;

    std::unique_ptr<juce::TextEditor> memoryNameEditor;
    int memoryNameSlot = -1;

private:
    void closeField();
    void whenStillOpen (std::function<void()> action);

    juce::Component& editor;
    StereoMemoryBank& memories;

    JUCE_DECLARE_NON_COPYABLE (StereoMemoryRename)
};
} // namespace vorna
