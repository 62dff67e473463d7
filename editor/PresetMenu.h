#pragma once

#include "editor/PresetFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class VORNAProcessor;

namespace vorna
{
/** Item IDs of the preset box. */
namespace presetItemIds
{
    inline constexpr int none = 0;
    inline constexpr int firstProgram = 1; // program index + 1
    inline constexpr int numPrograms = 9;
    inline constexpr int save = 900;
    inline constexpr int openFolder = 901;
    inline constexpr int firstUserPreset = 1000; // + index in the preset list
} // namespace presetItemIds

juce::String presetBanksHeading();      // "PRESET BANKS"
juce::String savePresetItemText();      // "プリセットを保存..."
juce::String openPresetFolderItemText(); // "プリセットフォルダを開く"

/** One line of the preset box's menu. */
struct PresetMenuEntry
{
    enum class Kind
    {
        heading,
        item,
        separator
    };

    Kind kind;
    int id = presetItemIds::none;
    juce::String text;
};

/** The menu and the user preset files behind it; file i is item firstUserPreset + i. */
struct PresetMenuModel
{
    std::vector<PresetMenuEntry> entries;
    juce::Array<juce::File> presetList;
};

/** The names of the factory programs 0..8 of a processor. */
juce::StringArray factoryProgramNames (juce::AudioProcessor& processor);

/** The banks of the preset root in menu order: every bank but those of the "User" folder
    (in sorted folder order, "_" folders left out), then the "User" banks. Creates the root
    and its "User" folder when missing; nothing when the root is unknown. */
juce::Array<PresetGroup> scanPresetBanks();

/** The menu: the heading, the programs, the banks, then save and open-folder. */
PresetMenuModel buildPresetMenu (const juce::StringArray& programNames, const juce::Array<PresetGroup>& banks);

juce::PopupMenu makePresetPopupMenu (const PresetMenuModel& model);

/** Replaces the box's menu with the model's, without notification and with nothing selected. */
void fillPresetBox (juce::ComboBox& box, const PresetMenuModel& model);

/** Rescans and refills the box; returns the preset list behind it. */
juce::Array<juce::File> rebuildPresetBox (juce::ComboBox& box, juce::AudioProcessor& processor);

//==============================================================================
enum class PresetItemKind
{
    none,
    program,
    save,
    openFolder,
    userPreset
};

PresetItemKind presetItemKind (int id);

/** The IDs the arrows step through: the nine programs, then every user preset. */
std::vector<int> presetStepIds (int numUserPresets);

/** The ID an arrow selects. With nothing selected, the shown program is the start; an ID
    outside the list steps to the first program. The ends wrap. */
int steppedPresetId (int selectedId, int shownProgram, int numUserPresets, int delta);

/** The entry the box returns to when a save or the folder command leaves it: none while a
    user preset is shown, else the current program. */
int presetRestoreId (bool userPresetActive, int currentProgram);

/** The entry that stands for a "presetName": the first program of that name, else the first
    user preset whose name equals it, else none. Comparisons are exact. */
int presetIdForName (const juce::String& presetName, const juce::StringArray& programNames,
                     const juce::Array<juce::File>& presetList);

/** Selects that entry without notification; with none, the box shows the name as text. */
void showPresetNameInBox (juce::ComboBox& box, const juce::String& presetName, const juce::StringArray& programNames,
                          const juce::Array<juce::File>& presetList);

/** The entry of the file a save of this name wrote, or none. */
int savedPresetId (const juce::Array<juce::File>& presetList, const juce::String& typedName);

//==============================================================================
/** Opens the preset root in the file browser when it exists; false otherwise. */
bool openPresetFolder();

/** Applies factory program id - 1 as its own undo step "Preset" and clears "voiceLock". */
void applyFactoryProgram (VORNAProcessor& processor, int id);

/** Loads a user preset chosen in the box as one undo step. On success "quirsoOrigin" is
    dropped, "presetName" becomes the file's name and "voiceLock" is cleared; a failed load
    changes nothing at all. */
bool loadUserPreset (VORNAProcessor& processor, const juce::File& file);
} // namespace vorna
