#pragma once

#include "plugin/ParameterLayout.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

/** The effect object: one per plug-in instance. It owns the parameter tree, the signal
    path, the analysers and the words that carry meters and results between threads. */
class VORNAProcessor : public juce::AudioProcessor,
                       public juce::AsyncUpdater
{
public:
    VORNAProcessor();
    ~VORNAProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.1; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 9; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleAsyncUpdate() override;

    //==============================================================================
    /** Sets "presetName" on the live tree through the undo manager. */
    void setPresetNameProperty (const juce::String& name);
    void clearVoiceLockProperty();
    void clearLimAutoProperty();

    /** The raw value pointer of a parameter, or nullptr for an unknown ID. */
    std::atomic<float>* raw (juce::StringRef id) const noexcept;

    /** The latency-compensated dry path shared by bypass and (until the rack runs) processing. */
    void runDryPath (juce::AudioBuffer<float>& buffer) noexcept;

    //==============================================================================
    juce::String presetNote, presetNoteOwner;
    std::atomic<bool> presetNoteShown { false };

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    std::atomic<int> meterCounter { 0 };
    std::atomic<int> bypassedBlocks { 0 };

    int latencyShown = 0;
    std::atomic<bool> latencyChangePending { false };
    std::atomic<int> stateGeneration { 0 };

    std::atomic<bool> outAuto { false };
    std::atomic<int> outTarget { 0 };
    std::atomic<bool> outAutoLatched { false };
    float outCeiling = -0.1f;

    // Assistant results written on the audio thread, applied on the message thread.
    std::atomic<int> sourceClass { -1 };
    std::atomic<float> autoDepth { 0.3f };
    std::atomic<float> autoDepthCap { 1.0f };
    std::atomic<float> autoGainL { 0.0f }, autoGainM { 0.0f }, autoGainH { 0.0f };
    std::atomic<float> autoXoverLo { 88.3f }, autoXoverHi { 2500.0f };
    std::atomic<float> autoGainDb { 0.0f };
    std::atomic<float> autoGainResultDb { 0.0f };
    std::atomic<bool> autoGainDone { false };
    std::atomic<bool> autoGainRunning { false };

    std::atomic<bool> classifierResetRequest { false };
    std::atomic<bool> stereoResetRequest { false };
    std::atomic<bool> autoSettleNotify { false };
    std::atomic<bool> autoSettleFired { false };
    std::atomic<bool> autoGainFired { false };
    std::atomic<bool> airAnalysisRequest { false };
    std::atomic<bool> trimResetRequest { false };
    std::atomic<bool> limAuto { false };

    /** Stops the timer and asks for an asynchronous update (the assistants' retry). */
    struct SettleRetry : public juce::Timer
    {
        explicit SettleRetry (VORNAProcessor& p) : owner (p) {}
        void timerCallback() override
        {
            stopTimer();
            owner.triggerAsyncUpdate();
        }
        VORNAProcessor& owner;
    };
    SettleRetry settleRetry { *this };

    float ceilingDb = -0.1f;

private:
    std::vector<float> bypassDelay[2];
    int bypassWriteIndex = 0;

    std::array<std::atomic<float>*, vorna::numParameters> rawValues {};
    int currentProgram = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VORNAProcessor)
};

namespace vorna
{
/** Sets one parameter to a real value as one host gesture, unless it already holds that
    value (within 1e-6 normalised). Returns true when it wrote. */
bool setParameterValue (juce::AudioProcessorValueTreeState& tree, juce::StringRef id, float value);

/** The delay of the output limiter, which the plug-in reports as its latency. */
int limiterLatencySamples (double sampleRate) noexcept;

/** The "presetName" property identifier. */
const juce::Identifier& presetNameId();
} // namespace vorna
