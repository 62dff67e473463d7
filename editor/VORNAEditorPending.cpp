// Entry points whose full behaviour belongs to the timer, mouse, callback, hint, preset,
// stereo-memory, credits and coffee-break work. Each keeps its final name and signature and
// does only what construction and layout already rely on.
#include "editor/PresetMenu.h"
#include "editor/VORNAEditor.h"
#include "plugin/ParameterIds.h"

#include <cmath>
#include <limits>

//==============================================================================
void VORNAEditor::timerCallback()
{
    if (processor.stateGeneration.load() != seenStateGeneration)
    {
        seenStateGeneration = processor.stateGeneration.load();
        reloadFoldState();
    }

    airButton.setHiCutMode (rawValue (vorna::ids::eqAirGain) < -0.05f, false);

    if (! isShowing())
        return;

    stepFoldAnimation();

    // The spectrum follows the input queues.
    spectrumDisplay.syncPresetNote();
    const int a = processor.analysisFifo1.read (spectrumDisplay.analysisScratch.data(), (int) spectrumDisplay.analysisScratch.size());
    spectrumDisplay.pushSamples (spectrumDisplay.curveA, a);
    const int b = processor.analysisFifo2.read (spectrumDisplay.analysisScratch.data(), (int) spectrumDisplay.analysisScratch.size());
    spectrumDisplay.pushSamples (spectrumDisplay.curveB, b);
    spectrumDisplay.repaint();

    syncPresetBox();
}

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
void VORNAEditor::mouseMove (const juce::MouseEvent&) {}
void VORNAEditor::mouseExit (const juce::MouseEvent&) {}
void VORNAEditor::mouseDown (const juce::MouseEvent&) {}
void VORNAEditor::mouseDrag (const juce::MouseEvent&) {}
void VORNAEditor::mouseUp (const juce::MouseEvent&) {}

void VORNAEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Component::mouseWheelMove (e, wheel);
}

//==============================================================================
void VORNAEditor::powerClicked (int, juce::ModifierKeys) {}
void VORNAEditor::setBoolParameter (const char*, bool) {}
void VORNAEditor::handAutoToManual() {}
void VORNAEditor::startAutoFizzo() {}
void VORNAEditor::resetMultibandSection() {}

float VORNAEditor::depthLcdValue() const { return std::numeric_limits<float>::quiet_NaN(); }
float VORNAEditor::autoGainLcdValue (int) const { return std::numeric_limits<float>::quiet_NaN(); }
float VORNAEditor::limCeilLcdValue() const { return std::numeric_limits<float>::quiet_NaN(); }

//==============================================================================
void VORNAEditor::showCoffeeDialog() {}
void VORNAEditor::openCoffeeWindow (bool) {}

void VORNAEditor::releaseCoffeeWindow()
{
    coffeeWindow.reset();
    repaint();
}
