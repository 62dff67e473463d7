#pragma once

#include "plugin/AirBandFilter.h"
#include "plugin/AutoEqAnalyzer.h"
#include "plugin/AutoTracking.h"
#include "plugin/BandDynamics.h"
#include "plugin/BandMeters.h"
#include "plugin/HiCutFilter.h"
#include "plugin/Limiter.h"
#include "plugin/LoudnessMeter.h"
#include "plugin/LowCutFilter.h"
#include "plugin/MeterWords.h"
#include "plugin/RequestWatcher.h"
#include "plugin/ParameterLayout.h"
#include "plugin/SampleFifo.h"
#include "plugin/SourceClassifier.h"
#include "plugin/StereoScope.h"
#include "plugin/TrimDetector.h"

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

    /** Tells the host a new latency and keeps the copy the audio thread reads (message thread;
        the processor's own way to change its latency). */
    void reportLatency (int samples);

    //==============================================================================
    juce::String presetNote, presetNoteOwner;
    std::atomic<bool> presetNoteShown { false };

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    /** Meter and display words the editor reads (single atomics each). */
    vorna::MeterWords meters;
    std::atomic<int> meterCounter { 0 };
    std::atomic<int> bypassedBlocks { 0 };

    std::atomic<int> latencyShown { 0 };
    std::atomic<bool> latencyChangePending { false };
    /** The latency last reported to the host, for the audio thread (the base class keeps a plain int). */
    std::atomic<int> reportedLatency { 0 };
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
    std::atomic<float> autoDeviation { 100.0f };
    std::atomic<bool> autoSettled { false };
    std::atomic<double> autoSettleSeconds { 0.0 };
    std::atomic<float> fizzActivityHold { 0.0f };

    /** The equaliser analyser's published proposals (displays and the dormant upkeep). */
    vorna::AnalysisWords analysis;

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

    /** Raised by the audio thread when the assistants or the latency have something for the
        message thread; JUCE's message queue locks and may allocate, so the audio thread only
        sets this word. handleAsyncUpdate clears it. */
    std::atomic<bool> updateRequest { false };

    /** Raised whenever a parameter changes: the update then copies the values
        into the tree (the undo history and the saved state read it there). JUCE's tree would do
        that copy from a timer of its own that posts in every instance for its whole life, so
        the constructor stops that timer. */
    std::atomic<bool> treeFlushRequest { false };

    /** Triggers the asynchronous update while either word is up, from a thread of its own, so
        an instance with nothing to report posts nothing. The destructor stops it first; an
        update it left pending is cancelled by the AsyncUpdater base. */
    vorna::RequestWatcher requestWatcher { [this] { return updateRequest.load() || treeFlushRequest.load(); },
                                           [this] { triggerAsyncUpdate(); } };

    float ceilingDb = -0.1f;

    /** The editor's spectrum queues: the same mono input in both. */
    vorna::SampleFifo analysisFifo1, analysisFifo2;

    vorna::SourceClassifier classifier;
    vorna::AutoEqAnalyzer eqAnalyser;

    /** The limiter's statistics and delay, for tests and the editor. */
    const vorna::Limiter& getLimiter() const noexcept { return limiter; }

private:
    /** The per-block values the sample loop needs. */
    struct BlockContext
    {
        const float* inL = nullptr;
        const float* inR = nullptr;
        float* outL = nullptr;
        float* outR = nullptr;
        int numSamples = 0;
        bool stereo = false;
        bool fzAuto = false, compOn = false;
        double a10 = 1.0, ceilingGain = 1.0, sampleRate = 48000.0;
    };

    struct BlockPeaks
    {
        float input = 0.0f, preLimiter = 0.0f, output = 0.0f;
    };

    /** The whole processing of one block in place: what processBlock runs, and what a bypassed
        block runs on a copy of its input. */
    void processAudio (juce::AudioBuffer<float>& buffer) noexcept;
    /** Runs the processing and writes the output through the bypass crossfade: the input delayed
        by the latency, the processed signal, or a mix of both while the crossfade moves. */
    void processAcrossBypass (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;

    // The steps of processAudio, in their order.
    bool readPlayHead() noexcept;
    void updateActivity (const juce::AudioBuffer<float>& buffer, int n, double blockMs, bool positionAvailable) noexcept;
    void restartAfterGapIfNeeded (double callMs) noexcept;
    void sanitiseAndServeRequests (juce::AudioBuffer<float>& buffer, int channels, int n) noexcept;
    void runAnalysers (const BlockContext& ctx, bool eqAuto, bool limOn) noexcept;
    void serveLimiterReset() noexcept;
    void runAutoGainStep (int n, double fs, double blockMs, bool limOn) noexcept;
    void setBlockTargets (bool fzAuto, bool eqAuto) noexcept;
    BlockPeaks processSamples (const BlockContext& ctx) noexcept;
    void publishBlockMeters (int n, bool compOnAtStart, const BlockPeaks& peaks) noexcept;

    void resetAfterGap() noexcept;
    double processingRate() const noexcept;
    double callMilliseconds (int numSamples) const noexcept;
    void updateDormantEqualiser (bool eqAutoOn) noexcept;
    void runFiftyMillisecondStatistics (float smoothedDepth, bool fzAuto, bool compOn) noexcept;
    void writeDryRing (const float* left, const float* right, int n) noexcept;

    /** The raw parameter values the block reads, resolved once by ID. */
    struct BlockParameters
    {
        std::atomic<float>*compOn = nullptr, *depth = nullptr, *fzAuto = nullptr, *eqAuto = nullptr,
        *eqAirOn = nullptr, *eqAirFreq = nullptr, *eqAirGain = nullptr, *eqAirSlope = nullptr, *eqFreq = nullptr,
        *eqQ = nullptr, *gain[3] = {}, *thresh[3] = {}, *mute[3] = {}, *xoverLo = nullptr, *xoverHi = nullptr,
        *trimGain = nullptr, *limOn = nullptr, *limGain = nullptr;
    } block;

    std::vector<float> bypassDelay[2];
    int bypassWriteIndex = 0;
    /** Where the bypass crossfade stands, in samples: 0 plays the delayed input only, fadeLength
        the processed signal only. Unknown after preparation: the first block takes its side at once. */
    int processedShare = 480;
    bool bypassSideKnown = false;
    /** The processed copy of a bypassed block (its output is only heard while the crossfade runs). */
    juce::AudioBuffer<float> bypassProcessed;
    /** Off while a bypassed block runs: the processing of its copy then writes no meter or
        display word, feeds no display queue and leaves meterCounter alone, so the editor shows
        nothing of the audio heard dry and rests as when the host stops calling. */
    bool publishDisplays = true;

    // Signal path and analysis.
    std::array<vorna::BandDynamics, 2> dynamics;
    vorna::Limiter limiter;
    vorna::LoudnessMeter loudness;
    vorna::StereoScope stereoScope;
    vorna::TrimDetector trimDetector;
    vorna::BandMeters bandMeters;
    std::array<vorna::HiCutFilter, 2> hiCut;
    std::array<vorna::AirBandFilter, 2> airBand;
    std::array<vorna::LowCutFilter, 4> lowCut;
    juce::SmoothedValue<float> depthSmoothed, gainSmoothed[3];

    // Transport and activity.
    bool hostPlaying = false, hasPlayed = false, stopped = false;
    /** Material is playing: what the assistants go by; the meters publish it as well. */
    bool signalActive = true;
    bool lastTimeValid = false, timeMoved = false;
    juce::int64 lastTimeInSamples = 0;
    double silenceMs = 0.0;
    juce::uint32 lastBlockTime = 0;
    bool haveLastBlockTime = false;
    /** The length of the host's current and previous calls in ms (a bypassed call may be run
        in pieces, each piece a processAudio of its own). */
    double callMs = 0.0, lastCallMs = 0.0;
    int inputChannels = 2;

    // Block state.
    double compMix = 1.0;
    int fadePosition = 0, fadeLength = 480;
    std::vector<float> scratch[2];
    int limiterResetWord = -1;
    bool eqAutoWasOn = false;
    double preLimiterHoldDb = -60.0;
    /** The previous block's pre-limiter peak, for AUTO GAIN (which runs while bypassed too). */
    float lastPreLimiterPeakDb = -60.0f;
    vorna::AutoGainState autoGainState;
    vorna::FizzActivityHold activityHold;
    std::array<vorna::GainMovement, 3> gainMovement;
    int statisticsCountdown = 2400;

    // Dormant equaliser upkeep.
    double appliedAirHz = -1.0, appliedAirDb = 0.0, appliedAirSlope = 0.0;
    double hiCutBlend = 1.0;
    bool hiCutBlendJump = true, hiCutNeedsUpdate = true;
    double sampleRateUsed = 48000.0;

    std::array<std::atomic<float>*, vorna::numParameters> rawValues {};
    int currentProgram = 0;

    /** Raises the tree flush on every parameter change, on whatever thread makes it (the audio
        thread for automation): one atomic store. */
    struct ParameterWatch : juce::AudioProcessorParameter::Listener
    {
        explicit ParameterWatch (VORNAProcessor& p) : owner (p) {}
        void parameterValueChanged (int, float) override { owner.treeFlushRequest.store (true); }
        void parameterGestureChanged (int, bool) override {}
        VORNAProcessor& owner;
    };
    ParameterWatch parameterWatch { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VORNAProcessor)
};

namespace vorna
{
/** Sets one parameter to a real value as one host gesture, unless it already holds that
    value (within 1e-6 normalised) or the value is not finite. Returns true when it wrote. */
bool setParameterValue (juce::AudioProcessorValueTreeState& tree, juce::StringRef id, float value);

/** The "presetName" property identifier. */
const juce::Identifier& presetNameId();
} // namespace vorna
