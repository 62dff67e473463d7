// Entry points whose full behaviour belongs to the coffee-break work, and the preset box's
// step of the editor timer. Each keeps its final name and signature and does only what
// construction and layout already rely on.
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

//==============================================================================
void VORNAEditor::showCoffeeDialog() {}
void VORNAEditor::openCoffeeWindow (bool) {}

void VORNAEditor::releaseCoffeeWindow()
{
    coffeeWindow.reset();
    repaint();
}
