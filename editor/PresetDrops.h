#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VORNAProcessor;

namespace vorna
{
/** The maker's page about the full edition, opened from the drop notice. */
inline constexpr const char* fullEditionPageAddress = "https://quirso.example/vorna-pro";

/** True when at least one path ends with ".vornapreset" in any case. */
bool isInterestedInPresetDrag (const juce::StringArray& paths);

/** The first dropped path with the preset extension, when it is an existing regular file
    within the size cap; otherwise an empty File (the other paths are not tried). */
juce::File droppedPresetFile (const juce::StringArray& paths);

/** What a dropped preset carries beyond this edition. */
struct DroppedPresetInfo
{
    /** Names of the units that are on in it, in the notice's order (TRIM, KOL-EQ, KOL-S2, KOL-L2). */
    juce::StringArray units;
    /** Its "quirsoOrigin", with the old names of two voice programs replaced. */
    juce::String origin;
};

DroppedPresetInfo inspectDroppedPreset (const juce::File& file);

juce::String dropNoticeTitle();        // "プリセットが届きました"
juce::String dropNoticeLoadButton();   // "このまま読み込む"
juce::String dropNoticeFullButton();   // "フル版を見てみる"
juce::String dropNoticeMessage (const DroppedPresetInfo& info);

/** The file to load for a dropped preset: it is copied into "User" unless it is already
    there; a different file of the same name there keeps it, and the copy takes the first
    free numbered name; a file with the same text is reused. The copy reads only a regular
    file within the size cap, never blocking. A failed copy leaves the dropped file itself. */
juce::File importTargetFor (const juce::File& dropped);

/** Imports and loads a dropped preset as one undo step; on success "presetName" becomes the
    loaded file's name. "voiceLock" and "quirsoOrigin" are left alone. */
bool importDroppedPreset (VORNAProcessor& processor, const juce::File& dropped, juce::File* loadedFile = nullptr);

bool openFullEditionPage();

/** Results of the drop notice. Dismissing it (Escape, closing the window) gives
    `dismissed`, which does nothing. */
namespace dropNoticeResults
{
    inline constexpr int dismissed = 0;
    inline constexpr int load = 1;
    inline constexpr int fullEdition = 2;
} // namespace dropNoticeResults

/** Acts on a closed drop notice: `load` imports while the editor exists, `fullEdition`
    opens the maker's page even when the editor has gone, anything else does nothing. */
void dropNoticeFinished (juce::Component::SafePointer<juce::Component> editor, int result,
                         const std::function<void()>& import);

/** Handles files dropped on the editor: picks the preset, and either calls `import` with it
    at once or first shows the notice. `import` runs only while the editor exists. */
void handlePresetDrop (juce::Component& editor, const juce::StringArray& paths,
                       std::function<void (const juce::File& dropped)> import);
} // namespace vorna
