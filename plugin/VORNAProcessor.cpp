#include "plugin/VORNAProcessor.h"

#include "plugin/Folders.h"
#include "plugin/ParameterAccess.h"
#include "plugin/ParameterIds.h"
#include "plugin/Programs.h"

#include <cmath>

namespace vorna
{
namespace
{
    int nearest (double x) noexcept { return (int) std::lround (x); }

    // Properties of the tree beside the parameters.
    const juce::Identifier programId { "program" };
    const juce::Identifier voiceLockId { "voiceLock" };
    const juce::Identifier limAutoId { "limAuto" };
    const juce::Identifier outAutoId { "outAuto" };
    const juce::Identifier outTargetId { "outTarget" };
    const juce::Identifier treeType { "VORNA" };
} // namespace

int limiterLatencySamples (double fs) noexcept
{
    return std::max (14, nearest (0.0003 * fs)) + std::max (7, nearest (0.00015 * fs))
         + std::max (8, nearest (0.0007 * fs));
}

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

    PresetBackup::startOnce();

    setCurrentProgram (0);
    undoManager.clearUndoHistory();

    if (auto* p = parameters.getRawParameterValue (ids::limCeil))
        ceilingDb = p->load();
}

VORNAProcessor::~VORNAProcessor()
{
    cancelPendingUpdate();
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
void VORNAProcessor::prepareToPlay (double sampleRate, int /*samplesPerBlock*/)
{
    for (auto& line : bypassDelay)
        line.assign (16384, 0.0f);
    bypassWriteIndex = 0;

    const int latency = limiterLatencySamples (sampleRate);
    latencyShown = latency;
    if (getLatencySamples() != latency)
        setLatencySamples (latency);
}

void VORNAProcessor::runDryPath (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int chans = buffer.getNumChannels();
    const auto* inBus = getBus (true, 0);
    const int inCh = std::max (1, inBus != nullptr ? inBus->getNumberOfChannels() : 0);
    const int d = juce::jlimit (0, 16383, getLatencySamples());
    const int L = (int) bypassDelay[0].size();

    if (chans == 0)
        return;

    const auto copyChannelZeroFrom = [&] (int first) {
        if (n == 0 || buffer.hasBeenCleared())
            return;
        for (int k = first; k < chans; ++k)
            buffer.copyFrom (k, 0, buffer, 0, 0, n);
    };

    if (L == 0)
    {
        copyChannelZeroFrom (inCh);
        return;
    }

    const bool hasRight = inCh >= 2 && chans >= 2;
    const int lines = std::min (chans, 2);
    float* left = buffer.getWritePointer (0);
    float* right = chans >= 2 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < n; ++i)
    {
        const float inL = left[i];
        const float inR = hasRight ? right[i] : inL;
        const float input[2] = { inL, inR };
        const int readIndex = (bypassWriteIndex - d + L) % L;

        for (int j = 0; j < lines; ++j)
        {
            bypassDelay[j][(size_t) bypassWriteIndex] = input[j];
            const float out = d == 0 ? input[j] : bypassDelay[j][(size_t) readIndex];
            (j == 0 ? left : right)[i] = out;
        }
        bypassWriteIndex = (bypassWriteIndex + 1) % L;
    }

    copyChannelZeroFrom (2);
}

void VORNAProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const bool sized = ! bypassDelay[0].empty();
    runDryPath (buffer);
    if (sized)
        ++bypassedBlocks;
}

void VORNAProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    runDryPath (buffer);
    ++meterCounter;
}

//==============================================================================
juce::AudioProcessorEditor* VORNAProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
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

    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    // Only our own tree: a foreign or renamed root would wipe every parameter to its default.
    if (! tree.isValid() || ! tree.hasType (treeType))
        return;

    currentProgram = juce::jlimit (0, 8, (int) tree.getProperty (programId, 0));
    // "program" travels in saved copies only; the live tree never carries it.
    tree.removeProperty (programId, nullptr);
    parameters.replaceState (tree);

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
