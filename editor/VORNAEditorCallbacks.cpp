// The editor's parameter operations: LCD value providers, AUTO FIZZO start and hand-over,
// power switches, the multiband reset and the unit resets of the name plates.
#include "editor/VORNAEditor.h"
#include "plugin/AutoTracking.h"
#include "plugin/ParameterAccess.h"
#include "plugin/ParameterIds.h"

#include <cmath>
#include <limits>

namespace
{
// NaN marks "no reading": every comparison with it is false, and std::isnan detects it.
constexpr float noReading = std::numeric_limits<float>::quiet_NaN();

// One fixed reset entry: a parameter ID and the real, unnormalised value that
// setParameterWithGesture writes.
struct ParameterValue
{
    const char* id;
    float value;
};

// The multiband unit's resting values, in the order they are written.
constexpr ParameterValue multibandResetValues[] = {
    { vorna::ids::depth, 0.0f },      { vorna::ids::gainL, 0.0f },     { vorna::ids::gainM, 0.0f },
    { vorna::ids::gainH, 0.0f },      { vorna::ids::threshL, -28.0f }, { vorna::ids::threshM, -25.0f },
    { vorna::ids::threshH, -30.0f },  { vorna::ids::xoverLo, 88.3f },  { vorna::ids::xoverHi, 2500.0f },
    { vorna::ids::muteL, 0.0f },      { vorna::ids::muteM, 0.0f },     { vorna::ids::muteH, 0.0f },
};

// Each table below belongs to one case of resetUnit, and its entries are written in array order.
constexpr ParameterValue trimResetValues[] = { { vorna::ids::trimGain, 0.0f } };
constexpr ParameterValue eqResetValues[] = {
    { vorna::ids::eqFreq, 20.0f },    { vorna::ids::eqQ, 1.2f },        { vorna::ids::eqAirGain, 0.0f },
    { vorna::ids::eqAirFreq, 2000.0f }, { vorna::ids::eqAirSlope, 0.0f }, { vorna::ids::eqLcOn, 1.0f },
    { vorna::ids::eqAirOn, 1.0f },
};
// These EQ parameters go back to each parameter's own default, written as a normalised value,
// instead of to a fixed number.
constexpr const char* eqDefaultedParameters[] = { vorna::ids::gpOn, vorna::ids::gpMute, vorna::ids::gpFreq,
                                                  vorna::ids::gpGain, vorna::ids::gpQ };
constexpr ParameterValue stereoResetValues[] = { { vorna::ids::stWidth, 0.0f }, { vorna::ids::stFocus, 0.0f } };
constexpr ParameterValue limiterResetValues[] = {
    { vorna::ids::limGain, 0.0f }, { vorna::ids::outGain, -0.1f }, { vorna::ids::limCeil, -0.1f }, { vorna::ids::limTp, 1.0f },
};

/** One host gesture around a normalised value. */
void writeNormalised (juce::RangedAudioParameter& p, float normalised)
{
    // The begin/end pair marks the single write as one complete host gesture.
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalised);
    p.endChangeGesture();
}
} // namespace

//==============================================================================
void VORNAEditor::setParameterWithGesture (const char* id, float value)
{
    // Automatic values come from the audio thread; one that went non-finite is not written.
    if (auto* p = processor.parameters.getParameter (id))
        vorna::setRealValueWithGesture (*p, value);
}

//==============================================================================
float VORNAEditor::depthLcdValue() const
{
    // Shows the automatic depth only while fzAuto reads above 0.5. The stored value is scaled by
    // 100, the same scale handAutoToManual writes into depth.
    return rawValue (vorna::ids::fzAuto) > 0.5f ? processor.autoDepth.load() * 100.0f : noReading;
}

// Bands 0, 1 and 2 map to the low, mid and high automatic gains. Any other band, or auto off,
// gives noReading.
float VORNAEditor::autoGainLcdValue (int band) const
{
    if (rawValue (vorna::ids::fzAuto) <= 0.5f)
        return noReading;
    switch (band)
    {
        case 0: return processor.autoGainL.load();
        case 1: return processor.autoGainM.load();
        case 2: return processor.autoGainH.load();
        default: return noReading;
    }
}

float VORNAEditor::limCeilLcdValue() const
{
    if (processor.outAuto.load())
        return processor.outCeiling;
    if (limCeilKnob.getValue() <= -59.95)
        return -std::numeric_limits<float>::infinity();
    return noReading;
}

//==============================================================================
void VORNAEditor::startAutoFizzo()
{
    auto* fzAuto = processor.parameters.getParameter (vorna::ids::fzAuto);
    if (fzAuto == nullptr)
        return;

    // A second start while auto is already on acts as a toggle: the automatic values become the
    // manual ones and auto switches off.
    if (rawValue (vorna::ids::fzAuto) > 0.5f)
    {
        handAutoToManual();
        return;
    }

    // Opens a new undo transaction, so the actions that follow are grouped apart from earlier
    // ones.
    processor.undoManager.beginNewTransaction ("AUTO FIZZO");
    // The classifier is asked to reset and the source class is set to -1 before seeding, so the
    // run starts from the current manual depth, gains and crossovers.
    processor.classifierResetRequest.store (true);
    processor.sourceClass.store (-1);
    vorna::seedAutoFizzo (processor, rawValue (vorna::ids::depth), rawValue (vorna::ids::gainL), rawValue (vorna::ids::gainM),
                          rawValue (vorna::ids::gainH), rawValue (vorna::ids::xoverLo), rawValue (vorna::ids::xoverHi));

    // Last, so the audio thread sees the seeded words before the switch.
    writeNormalised (*fzAuto, 1.0f);
}

// Copies the automatic results into the manual parameters first and only then switches auto off,
// so the manual values already match when the switch lands.
void VORNAEditor::handAutoToManual()
{
    setParameterWithGesture (vorna::ids::depth, processor.autoDepth.load() * 100.0f);
    setParameterWithGesture (vorna::ids::gainL, processor.autoGainL.load());
    setParameterWithGesture (vorna::ids::gainM, processor.autoGainM.load());
    setParameterWithGesture (vorna::ids::gainH, processor.autoGainH.load());
    setParameterWithGesture (vorna::ids::xoverLo, processor.autoXoverLo.load());
    setParameterWithGesture (vorna::ids::xoverHi, processor.autoXoverHi.load());
    if (auto* fzAuto = processor.parameters.getParameter (vorna::ids::fzAuto))
        writeNormalised (*fzAuto, 0.0f);
}

//==============================================================================
void VORNAEditor::setBoolParameter (const char* id, bool on)
{
    // Writes only when the current normalised value differs from the 0 or 1 target, so a switch
    // already in place gets no host gesture.
    auto* p = processor.parameters.getParameter (id);
    const float target = on ? 1.0f : 0.0f;
    if (p != nullptr && ! juce::exactlyEqual (p->getValue(), target))
        writeNormalised (*p, target);
}

// A plain click toggles one section. Alt turns on only the clicked one, and Ctrl turns on every
// other one and turns the clicked one off. For example, Alt on index 2 leaves entry 2 on and every
// other entry off.
void VORNAEditor::powerClicked (int index, juce::ModifierKeys mods)
{
    // Out-of-range indices are ignored, as is a click that arrives while another is still being
    // handled.
    if (index < 0 || index >= (int) powerList.size() || powerClickBusy)
        return;

    // The flag is set for the length of this call and restored on every return path.
    const juce::ScopedValueSetter<bool> busy (powerClickBusy, true);

    if (mods.isAltDown())
    {
        for (size_t i = 0; i < powerList.size(); ++i)
            setBoolParameter (powerList[i].parameterId, (int) i == index);
    }
    else if (mods.isCtrlDown())
    {
        for (size_t i = 0; i < powerList.size(); ++i)
            setBoolParameter (powerList[i].parameterId, (int) i != index);
    }
    else
    {
        const char* id = powerList[(size_t) index].parameterId;
        // A reading above 0.5 counts as on, so the target is the opposite of the current state.
        setBoolParameter (id, ! (rawValue (id) > 0.5f));
    }
}

//==============================================================================
void VORNAEditor::resetMultibandSection()
{
    for (const auto& v : multibandResetValues)
        setParameterWithGesture (v.id, v.value);
}

// Units 1 to 5 are trim, EQ, multiband, stereo and limiter; any other number changes nothing.
void VORNAEditor::resetUnit (int unit)
{
    // Generic, so it accepts each reset table whatever its length.
    const auto writeAll = [this] (const auto& values) {
        for (const auto& v : values)
            setParameterWithGesture (v.id, v.value);
    };

    switch (unit)
    {
        case 1:
            writeAll (trimResetValues);
            // The audio thread owns the detector; it clears it at its next block.
            processor.trimResetRequest.store (true);
            break;

        case 2:
            writeAll (eqResetValues);
            // Parameters missing from the tree are skipped.
            for (const auto* id : eqDefaultedParameters)
                if (auto* p = processor.parameters.getParameter (id))
                    writeNormalised (*p, p->getDefaultValue());
            break;

        case 3:
            resetMultibandSection();
            break;

        case 4:
            writeAll (stereoResetValues);
            // After writing its values, the stereo unit also raises a request flag on the
            // processor.
            processor.stereoResetRequest.exchange (true);
            break;

        case 5:
            writeAll (limiterResetValues);
            break;

        default:
            break;
    }
}
