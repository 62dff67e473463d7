// The preset box's step of the editor timer.
#include "editor/PresetMenu.h"
#include "editor/VORNAEditor.h"

//==============================================================================
void VORNAEditor::syncPresetBox()
{
    // A program the host chose.
    if (processor.getCurrentProgram() != shownProgram)
    {
        shownProgram = processor.getCurrentProgram();
        userPresetActive = false;
        useCaseHighlightOff = true;
    }

    // The box shows what the state calls the loaded preset.
    const auto name = processor.parameters.state.getProperty ("presetName").toString();
    if (name != shownPresetName)
    {
        shownPresetName = name;
        vorna::showPresetNameInBox (presetBox, name, vorna::factoryProgramNames (processor), presetList);
    }
}
