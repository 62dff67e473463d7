// Stereo use cases and memories, and the credits page.
#include "editor/VORNAEditor.h"

//==============================================================================
void VORNAEditor::applyStereoUseCase (int) {}
void VORNAEditor::updateStereoButtons() {}
void VORNAEditor::updateMemoryButtons() {}
void VORNAEditor::loadStereoMemory() {}
void VORNAEditor::saveStereoMemory() {}
void VORNAEditor::handleStereoMemory (int, juce::ModifierKeys) {}
void VORNAEditor::armMemoryClear (int) {}
void VORNAEditor::beginMemoryRename (int) {}

void VORNAEditor::endMemoryRename (bool)
{
    memoryNameSlot = -1;
    memoryNameEditor.reset();
}

//==============================================================================
void VORNAEditor::showCredit (int, bool) {}

void VORNAEditor::closeCredit()
{
    if (creditCallout != nullptr)
        creditCallout->setVisible (false);
    creditCallout.reset();
    creditContent.reset();
    creditHoverStart = 0;
    creditLeaveStart = 0;
}

