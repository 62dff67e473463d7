#include "plugin/VORNAProcessor.h"

#include "plugin/Folders.h"
#include "plugin/ParameterAccess.h"
#include "plugin/ParameterIds.h"
#include "plugin/Programs.h"
#include "plugin/StateReading.h"
#include "editor/VORNAEditorShell.h"
#include "ui/ThemePalette.h"

#include <cmath>
#include <type_traits>

namespace vorna
{
namespace
{
    // Properties of the tree beside the parameters.
    const juce::Identifier programId { "program" };
    const juce::Identifier voiceLockId { "voiceLock" };
    const juce::Identifier limAutoId { "limAuto" };
    const juce::Identifier outAutoId { "outAuto" };
    const juce::Identifier outTargetId { "outTarget" };
    const juce::Identifier treeType { "VORNA" };
} // namespace

const juce::Identifier& presetNameId()
{
    static const juce::Identifier id { "presetName" };
    return id;
}
} // namespace vorna

using namespace vorna;

VORNAProcessor::VORNAProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, treeType, createParameterLayout())
{
    for (size_t i = 0; i < parameterTable().size(); ++i)
    {
        const juce::String id (parameterTable()[i].id);
        if (id != "eq_air_q" && id != "out_gain")
            rawValues[i] = parameters.getRawParameterValue (id);
    }

    block.compOn = raw (ids::compOn);
    block.depth = raw (ids::depth);
    block.fzAuto = raw (ids::fzAuto);
    block.eqAuto = raw (ids::eqAuto);
    block.eqAirOn = raw (ids::eqAirOn);
    block.eqAirFreq = raw (ids::eqAirFreq);
    block.eqAirGain = raw (ids::eqAirGain);
    block.eqAirSlope = raw (ids::eqAirSlope);
    block.eqFreq = raw (ids::eqFreq);
    block.eqQ = raw (ids::eqQ);
    block.gain[0] = raw (ids::gainL);
    block.gain[1] = raw (ids::gainM);
    block.gain[2] = raw (ids::gainH);
    block.thresh[0] = raw (ids::threshL);
    block.thresh[1] = raw (ids::threshM);
    block.thresh[2] = raw (ids::threshH);
    block.mute[0] = raw (ids::muteL);
    block.mute[1] = raw (ids::muteM);
    block.mute[2] = raw (ids::muteH);
    block.xoverLo = raw (ids::xoverLo);
    block.xoverHi = raw (ids::xoverHi);
    block.trimGain = raw (ids::trimGain);
    block.limOn = raw (ids::limOn);
    block.limGain = raw (ids::limGain);

    // Everything that depends on the sample rate starts with 48 kHz designs, so a block
    // that arrives before preparation still runs.
    classifier.prepare (48000.0);
    eqAnalyser.prepare (48000.0);
    for (auto& d : dynamics)
        d.prepare (48000.0);
    limiter.prepare (48000.0);
    loudness.prepare (48000.0);
    stereoScope.prepare (48000.0);
    trimDetector.prepare (48000.0);
    for (auto& f : hiCut)
        f.setSampleRate (48000.0);
    for (auto& f : airBand)
        f.prepare (48000.0);
    for (auto& f : lowCut)
        f.prepare (48000.0);
    for (auto& v : scratch)
        v.assign (8192, 0.0f);

    PresetBackup::startOnce();

    setCurrentProgram (0);

    // The tree's own copy timer is a private base of JUCE's parameter tree; this processor copies
    // on change instead (parameterWatch), so an idle instance keeps the message queue quiet.
    // The C-style cast reaches the private base; without that base it would compile to a
    // reinterpretation of an unrelated object.
    static_assert (std::is_base_of_v<juce::Timer, juce::AudioProcessorValueTreeState>,
                   "the parameter tree's timer is stopped through its Timer base");
    ((juce::Timer&) parameters).stopTimer();
    (void) parameters.copyState();
    for (auto* p : getParameters())
        p->addListener (&parameterWatch);
    undoManager.clearUndoHistory();

    if (auto* p = parameters.getRawParameterValue (ids::limCeil))
        ceilingDb = p->load();
}

VORNAProcessor::~VORNAProcessor()
{
    // The watcher triggers updates on this object: it stops before anything else goes.
    requestWatcher.stop();
    for (auto* p : getParameters())
        p->removeListener (&parameterWatch);
    cancelPendingUpdate();
    limiter.release();
}

const juce::String VORNAProcessor::getName() const
{
    return "VORNA";
}

std::atomic<float>* VORNAProcessor::raw (juce::StringRef id) const noexcept
{
    const auto& table = parameterTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (id == juce::StringRef (table[i].id))
            return rawValues[i];
    return nullptr;
}

//==============================================================================
bool VORNAProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto monoOrStereo = [] (const juce::AudioChannelSet& s) {
        return s == juce::AudioChannelSet::mono() || s == juce::AudioChannelSet::stereo();
    };
    if (! monoOrStereo (in) || ! monoOrStereo (out))
        return false;
    if (out == in)
        return true;
    return out == juce::AudioChannelSet::stereo();
}

//==============================================================================
juce::AudioProcessorEditor* VORNAProcessor::createEditor()
{
    vorna::applyThemePalette (vorna::readThemeIndex());
    return new VORNAEditorShell (*this);
}

//==============================================================================
const juce::String VORNAProcessor::getProgramName (int index)
{
    if ((unsigned) index >= (unsigned) numFactoryPrograms)
        return {};
    return factoryPrograms[(size_t) index].name;
}

void VORNAProcessor::setCurrentProgram (int index)
{
    if ((unsigned) index > 8u)
        return;

    currentProgram = index;

    if (index == 0)
    {
        for (auto* p : getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());

        // The audio thread owns the trim detector; it clears it on its next block.
        trimResetRequest = true;
    }
    else
    {
        const auto& row = factoryPrograms[(size_t) index];
        const auto set = [this] (const char* id, float value) {
            if (auto* p = parameters.getParameter (id))
                setRealValue (*p, value);
        };

        set (ids::depth, row.depth);
        set (ids::gainH, row.gainH);
        set (ids::gainM, row.gainM);
        set (ids::gainL, row.gainL);
        set (ids::eqOn, row.lowCutOn ? 1.0f : 0.0f);
        set (ids::eqFreq, row.lowCutHz);
        set (ids::eqQ, 1.2f);
        set (ids::eqLcOn, 1.0f);
        set (ids::eqAirOn, 1.0f);
        set (ids::eqAirGain, 0.0f);
        set (ids::eqAirFreq, 2000.0f);
        set (ids::eqAirQ, 0.4f);
        set (ids::eqAirSlope, 0.0f);
        set (ids::stWidth, row.width);
        set (ids::stFocus, 0.0f);
        set (ids::stMode, (float) row.stereoMode);
        set (ids::limGain, -row.limiterGain);

        for (const auto* id : programResetList)
            if (auto* p = parameters.getParameter (id))
                p->setValueNotifyingHost (p->getDefaultValue());
    }

    setPresetNameProperty (factoryPrograms[(size_t) index].name);
}

void VORNAProcessor::setPresetNameProperty (const juce::String& name)
{
    if (parameters.state.isValid())
        parameters.state.setProperty (presetNameId(), name, &undoManager);
}

void VORNAProcessor::clearVoiceLockProperty()
{
    if (parameters.state.isValid())
        parameters.state.setProperty (voiceLockId, false, &undoManager);
}

void VORNAProcessor::clearLimAutoProperty()
{
    limAuto = false;
    if (parameters.state.isValid())
        parameters.state.setProperty (limAutoId, false, nullptr);
}

//==============================================================================
void VORNAProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto copy = parameters.copyState();
    if (! copy.isValid())
        return;
    copy.setProperty (programId, currentProgram, nullptr);
    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void VORNAProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    presetNoteShown = false;
    settleRetry.stopTimer();
    autoSettleFired = false;
    autoGainFired = false;

    // Whatever a project file holds arrives here: anything unreadable, foreign or oversized is
    // refused whole and the current parameters stay.
    auto xml = parseStateXml (data, sizeInBytes);
    if (xml == nullptr || xml->getNumChildElements() > maxStateChildren)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    // Only our own tree: a foreign or renamed root would wipe every parameter to its default.
    if (! tree.isValid() || ! tree.hasType (treeType))
        return;

    currentProgram = juce::jlimit (0, 8, (int) tree.getProperty (programId, 0));
    // "program" travels in saved copies only; the live tree never carries it.
    tree.removeProperty (programId, nullptr);

    // Every stored value finite and in range before the tree sees it. JUCE's tree also skips a
    // parameter whose stored value equals its current value after rounding, which would leave a
    // host's in-between normalised value (0.535 on a switch) in place: those are set below.
    const auto stored = settleStoredParameters (tree, *this);

    parameters.replaceState (tree);

    for (const auto& [p, normalised] : stored)
        if (! juce::exactlyEqual (p->getValue(), normalised))
            p->setValueNotifyingHost (normalised);

    limAuto = (bool) tree.getProperty (limAutoId, false);
    outAuto = (bool) tree.getProperty (outAutoId, false);
    outTarget = juce::jlimit (0, 1, (int) tree.getProperty (outTargetId, 0));
    if (outAuto)
        outAutoLatched = true;

    airAnalysisRequest = isOn (raw (ids::eqAuto));
    ++stateGeneration;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VORNAProcessor();
}
