/*
 * Builds the preset combo box and maps its item IDs to actions. scanPresetBanks lists the bank
 * folders under the preset root and scans each one, placing the "User" bank last. buildPresetMenu
 * lays out the factory programs, then a heading and items for each group, then the save and
 * open-folder items. Along the way it collects every file into presetList, whose index gives the
 * ID firstUserPreset + index. The remaining functions classify an ID, step cyclically through the
 * programs and user presets, find the ID for a name, and load a program or file while updating the
 * processor's name properties.
 */
#include "editor/PresetMenu.h"

#include "platform/Launcher.h"
#include "plugin/Folders.h"
#include "plugin/VORNAProcessor.h"

#include <algorithm>

namespace vorna
{
namespace
{
    const juce::Identifier quirsoOriginId { "quirsoOrigin" };

} // namespace

juce::String presetBanksHeading() { return "PRESET BANKS"; }
juce::String savePresetItemText() { return juce::String::fromUTF8 ("プリセットを保存..."); }
juce::String openPresetFolderItemText() { return juce::String::fromUTF8 ("プリセットフォルダを開く"); }

juce::StringArray factoryProgramNames (juce::AudioProcessor& processor)
{
    juce::StringArray names;
    // The count is capped at numPrograms so program IDs never run into the IDs that follow them.
    const auto count = std::min (processor.getNumPrograms(), presetItemIds::numPrograms);
    for (int i = 0; i < count; ++i)
        names.add (processor.getProgramName (i));
    return names;
}

juce::Array<PresetGroup> scanPresetBanks()
{
    const auto root = getPresetRootFolder();
    if (root == juce::File())
        return {};
    if (! root.isDirectory())
        (void) root.createDirectory();
    (void) getUserPresetFolder();
    // The root is checked again after the creation attempt, because createDirectory may fail.
    if (! root.isDirectory())
        return {};

    auto folders = root.findChildFiles (juce::File::findDirectories, false, "*");
    sortPresetFiles (folders);

    // Every bank folder is claimed before any is scanned, so a link inside one bank never
    // takes the place of another bank (least of all "User").
    PresetScanGuard guard;
    (void) guard.enter (root);
    juce::Array<juce::File> banks;
    for (const auto& f : folders)
        if (! f.getFileName().startsWithChar ('_') && guard.enter (f))
            banks.add (f);

    juce::Array<PresetGroup> others, user;
    for (const auto& f : banks)
        scanPresetFolder (f, f.getFileName(), f.getFileName() == "User" ? user : others, guard, 0);

    others.addArray (user);
    return others;
}

PresetMenuModel buildPresetMenu (const juce::StringArray& programNames, const juce::Array<PresetGroup>& banks)
{
    PresetMenuModel model;
    auto& entries = model.entries;

    // A separator is never the first entry and never follows another separator.
    const auto addSeparator = [&entries] {
        if (! entries.empty() && entries.back().kind != PresetMenuEntry::Kind::separator)
            entries.push_back ({ PresetMenuEntry::Kind::separator, presetItemIds::none, {} });
    };

    entries.push_back ({ PresetMenuEntry::Kind::heading, presetItemIds::none, presetBanksHeading() });

    // A program with an empty name is left out, but the others keep the ID firstProgram + their
    // index.
    for (int i = 0; i < std::min (programNames.size(), presetItemIds::numPrograms); ++i)
        if (programNames[i].isNotEmpty())
            entries.push_back ({ PresetMenuEntry::Kind::item, presetItemIds::firstProgram + i, programNames[i] });

    for (const auto& group : banks)
    {
        addSeparator();
        if (group.name.isNotEmpty())
            entries.push_back ({ PresetMenuEntry::Kind::heading, presetItemIds::none, group.name });

        for (const auto& file : group.files)
        {
            model.presetList.add (file);
            // A file without a name keeps its index, so IDs stay 1000 + index.
            if (const auto name = presetNameOf (file); name.isNotEmpty())
                entries.push_back ({ PresetMenuEntry::Kind::item, presetItemIds::firstUserPreset + model.presetList.size() - 1,
                                     name });
        }
    }

    // Separates the bank items from the save and open-folder items.
    addSeparator();
    entries.push_back ({ PresetMenuEntry::Kind::item, presetItemIds::save, savePresetItemText() });
    entries.push_back ({ PresetMenuEntry::Kind::item, presetItemIds::openFolder, openPresetFolderItemText() });
    return model;
}

juce::PopupMenu makePresetPopupMenu (const PresetMenuModel& model)
{
    juce::PopupMenu menu;
    for (const auto& e : model.entries)
    {
        switch (e.kind)
        {
            case PresetMenuEntry::Kind::heading: menu.addSectionHeader (e.text); break;
            case PresetMenuEntry::Kind::item: menu.addItem (e.id, e.text); break;
            case PresetMenuEntry::Kind::separator: menu.addSeparator(); break;
        }
    }
    return menu;
}

void fillPresetBox (juce::ComboBox& box, const PresetMenuModel& model)
{
    // The root menu is replaced outright, so the headings and separators of the model carry over
    // into the box.
    box.clear (juce::dontSendNotification);
    *box.getRootMenu() = makePresetPopupMenu (model);
}

juce::Array<juce::File> rebuildPresetBox (juce::ComboBox& box, juce::AudioProcessor& processor)
{
    auto model = buildPresetMenu (factoryProgramNames (processor), scanPresetBanks());
    fillPresetBox (box, model);
    return model.presetList;
}

//==============================================================================
PresetItemKind presetItemKind (int id)
{
    // Checks run in a fixed order: IDs at or below none, then the two fixed IDs, then anything
    // below firstUserPreset counts as a program, and everything else as a user preset.
    if (id <= presetItemIds::none)
        return PresetItemKind::none;
    if (id == presetItemIds::save)
        return PresetItemKind::save;
    if (id == presetItemIds::openFolder)
        return PresetItemKind::openFolder;
    if (id < presetItemIds::firstUserPreset)
        return PresetItemKind::program;
    return PresetItemKind::userPreset;
}

std::vector<int> presetStepIds (int numUserPresets)
{
    std::vector<int> ids;
    for (int i = 0; i < presetItemIds::numPrograms; ++i)
        ids.push_back (presetItemIds::firstProgram + i);
    for (int i = 0; i < numUserPresets; ++i)
        ids.push_back (presetItemIds::firstUserPreset + i);
    return ids;
}

int steppedPresetId (int selectedId, int shownProgram, int numUserPresets, int delta)
{
    // A negative preset count is treated as zero, so only program IDs are stepped through.
    const auto ids = presetStepIds (std::max (0, numUserPresets));
    const auto size = (long long) ids.size();
    // When nothing is selected (ID 0 or below), shownProgram + 1 is taken as the current ID.
    const auto current = selectedId > 0 ? selectedId : shownProgram + 1;

    const auto it = std::find (ids.begin(), ids.end(), current);
    if (it == ids.end())
        return ids.front();

    const auto p = (long long) (it - ids.begin());
    // The double modulo keeps the index in range for either sign of delta. With 5 IDs, p 0 and
    // delta -7: (5 + 0 - 7) % 5 = -2, then (-2 + 5) % 5 = 3.
    const auto next = ((size + p + delta) % size + size) % size;
    return ids[(size_t) next];
}

int presetRestoreId (bool userPresetActive, int currentProgram)
{
    return userPresetActive ? presetItemIds::none : currentProgram + presetItemIds::firstProgram;
}

int presetIdForName (const juce::String& presetName, const juce::StringArray& programNames,
                     const juce::Array<juce::File>& presetList)
{
    // Programs are matched first, so a user preset named like a factory program shows as that
    // program; among user presets the first match in list order wins.
    for (int i = 0; i < std::min (programNames.size(), presetItemIds::numPrograms); ++i)
        if (programNames[i] == presetName)
            return presetItemIds::firstProgram + i;

    for (int i = 0; i < presetList.size(); ++i)
        if (presetNameOf (presetList[i]) == presetName)
            return presetItemIds::firstUserPreset + i;

    return presetItemIds::none;
}

void showPresetNameInBox (juce::ComboBox& box, const juce::String& presetName, const juce::StringArray& programNames,
                          const juce::Array<juce::File>& presetList)
{
    const auto id = presetIdForName (presetName, programNames, presetList);
    box.setSelectedId (id, juce::dontSendNotification);
    // With no matching item, the name is shown as plain text in the box with nothing selected.
    if (id == presetItemIds::none)
        box.setText (presetName, juce::dontSendNotification);
}

int savedPresetId (const juce::Array<juce::File>& presetList, const juce::String& typedName)
{
    const auto target = presetFileForName (typedName);
    if (target == juce::File())
        return presetItemIds::none;
    // Compared as files: on a case-sensitive file system two names in different case are
    // two presets.
    const auto index = presetList.indexOf (target);
    // Returns none when the saved file is not in the current list, for example before the box has
    // been rebuilt after the save.
    return index >= 0 ? presetItemIds::firstUserPreset + index : presetItemIds::none;
}

//==============================================================================
bool openPresetFolder()
{
    const auto root = getPresetRootFolder();
    if (root == juce::File() || ! root.isDirectory())
        return false;
    return platform::openWithDesktop (root.getFullPathName());
}

void applyFactoryProgram (VORNAProcessor& processor, int id)
{
    // The transaction opens before the program change, so the parameter changes it makes are
    // grouped under "Preset".
    processor.undoManager.beginNewTransaction ("Preset");
    processor.setCurrentProgram (id - presetItemIds::firstProgram);
    processor.clearVoiceLockProperty();
}

bool loadUserPreset (VORNAProcessor& processor, const juce::File& file)
{
    if (! loadPresetFile (processor.parameters, file, &processor.undoManager))
        return false;

    // Dropped only once the new preset is in: a file that fails to load keeps the origin.
    if (processor.parameters.state.hasProperty (quirsoOriginId))
        processor.parameters.state.removeProperty (quirsoOriginId, nullptr);
    processor.setPresetNameProperty (presetNameOf (file));
    processor.clearVoiceLockProperty();
    return true;
}
} // namespace vorna
