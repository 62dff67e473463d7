// The preset box, its arrows, the save dialog and preset files dropped on the editor.
#include "editor/PresetDrops.h"
#include "editor/PresetFiles.h"
#include "editor/PresetMenu.h"
#include "editor/PresetSaveDialog.h"
#include "editor/VORNAEditor.h"

// Rebuilding the box also replaces presetList, the list that user preset ids index into as id -
// 1000.
void VORNAEditor::rebuildPresetMenu()
{
    presetList = vorna::rebuildPresetBox (presetBox, processor);
}

// The box notifies its listeners synchronously, so the stepped preset is handled before this call
// returns.
void VORNAEditor::stepPreset (int delta)
{
    presetBox.setSelectedId (vorna::steppedPresetId (presetBox.getSelectedId(), shownProgram, presetList.size(), delta),
                             juce::sendNotificationSync);
}

void VORNAEditor::presetChosen (int id)
{
    switch (vorna::presetItemKind (id))
    {
        case vorna::PresetItemKind::save:
            showSavePresetDialog();
            break;

        // The box goes back to the loaded preset's item, so the folder item never stays selected.
        case vorna::PresetItemKind::openFolder:
            presetBox.setSelectedId (vorna::presetRestoreId (userPresetActive, processor.getCurrentProgram()),
                                     juce::dontSendNotification);
            vorna::openPresetFolder();
            break;

        // Program ids are the program index plus one, so id 3 sets shownProgram to 2.
        // syncPresetBox compares that value with the current program, and this keeps it from
        // treating the choice as a host change.
        case vorna::PresetItemKind::program:
            userPresetActive = false;
            deferIdleTransaction();
            vorna::applyFactoryProgram (processor, id);
            spectrumDisplay.presetChanged();
            shownProgram = id - 1;
            useCaseHighlightOff = true;
            break;

        case vorna::PresetItemKind::userPreset:
            deferIdleTransaction();
            // User preset ids start at 1000. With three listed presets, id 1003 gives index 3,
            // which fails the bounds check and takes the else branch without loading.
            if (juce::isPositiveAndBelow (id - 1000, presetList.size())
                && vorna::loadUserPreset (processor, presetList[id - 1000]))
            {
                userPresetActive = true;
                useCaseHighlightOff = true;
                spectrumDisplay.presetChanged();
            }
            else
            {
                // A failed load keeps what the state says is loaded, selection included.
                vorna::showPresetNameInBox (presetBox, processor.parameters.state.getProperty ("presetName").toString(),
                                            vorna::factoryProgramNames (processor), presetList);
            }
            break;

        case vorna::PresetItemKind::none:
            break;
    }
}

// The menu is rebuilt first so the file just saved is in presetList before its id is looked up.
void VORNAEditor::selectPresetByName (const juce::String& typedName)
{
    rebuildPresetMenu();
    presetBox.setSelectedId (vorna::savedPresetId (presetList, typedName), juce::dontSendNotification);
    userPresetActive = true;
    // The name that was written, which is the one the menu lists.
    processor.setPresetNameProperty (vorna::legalPresetName (typedName));
}

// The dialog receives two hooks. One puts the box back on the loaded item, using the same rule as
// openFolder. The other reports the typed name after a save.
void VORNAEditor::showSavePresetDialog()
{
    vorna::PresetSaveDialog::Hooks hooks;
    hooks.restoreSelection = [this] {
        presetBox.setSelectedId (vorna::presetRestoreId (userPresetActive, processor.getCurrentProgram()),
                                 juce::dontSendNotification);
    };
    hooks.saved = [this] (const juce::String& typed) { selectPresetByName (typed); };
    vorna::PresetSaveDialog::show (*this, processor.parameters, std::move (hooks));
}

bool VORNAEditor::isInterestedInFileDrag (const juce::StringArray& paths)
{
    return vorna::isInterestedInPresetDrag (paths);
}

// A failed import leaves the flags and the menu as they were. The editor is repainted either way.
void VORNAEditor::filesDropped (const juce::StringArray& paths, int, int)
{
    vorna::handlePresetDrop (*this, paths, [this] (const juce::File& dropped) {
        deferIdleTransaction();
        if (vorna::importDroppedPreset (processor, dropped))
        {
            userPresetActive = true;
            useCaseHighlightOff = true;
            spectrumDisplay.presetChanged();
            rebuildPresetMenu();
        }
        repaint();
    });
}
