// The audio-thread half of the processor: preparation, the block, the bypassed path.
// Nothing here allocates (beyond preparation), locks or touches files.
#include "platform/Clock.h"
#include "plugin/DspMath.h"
#include "plugin/ParameterAccess.h"
#include "plugin/VORNAProcessor.h"

#include <cmath>
#include <utility>

using namespace vorna;

namespace
{
// Length of each channel's ring of recent input, from which the bypass crossfades read the dry
// signal; processAcrossBypass keeps the delay at most this minus bypassChunkLength, so a delay
// plus one piece never wraps onto itself.
constexpr int dryRingLength = 16384;
/** Blocks that mix in the delayed input run in pieces of at most this many samples, so that a
    piece and the latency fit the dry ring together. */
constexpr int bypassChunkLength = 8192;
// Low-cut slope used when the eqQ parameter pointer is null.
constexpr double lowCutSlopeFallback = 1.2;

// Reads an atomic parameter value once, or returns the fallback when the pointer is null, so a
// parameter absent from the layout still yields a usable number.
float load (const std::atomic<float>* p, float fallback = 0.0f) noexcept
{
    return p != nullptr ? p->load() : fallback;
}

// The macro is clamped to 0..1 before fizzoDepth, so a value of 1.3 maps like 1.0 and a negative
// value like 0.
float depthTarget (float macro01) noexcept
{
    return fizzoDepth (juce::jlimit (0.0f, 1.0f, macro01));
}
} // namespace

//==============================================================================
void VORNAProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // A host rate of zero or less falls back to 48 kHz so every rate-based length and filter
    // design below stays positive.
    const double fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    sampleRateUsed = fs;

    fadePosition = 0;
    // Ten milliseconds of fade, but never under 64 samples: 480 samples at 48 kHz, 64 at 4 kHz,
    // where ten milliseconds would give only 40.
    fadeLength = (int) std::max (64.0, 0.01 * fs);
    // A share equal to fadeLength means fully processed; with bypassSideKnown cleared, the first
    // processBlock or processBlockBypassed call picks the starting side outright instead of fading
    // from it.
    processedShare = fadeLength;
    bypassSideKnown = false;
    // The band path starts at its switch's end value, so it neither fades in nor out right after
    // preparation.
    compMix = isOn (block.compOn) ? 1.0 : 0.0;

    trimDetector.prepare (fs);
    classifier.prepare (fs);
    eqAnalyser.prepare (fs);
    stereoScope.prepare (fs);

    for (auto& f : hiCut)
    {
        // Each high-cut filter gets the new rate, is redesigned with it, then has its state
        // cleared.
        f.setSampleRate (fs);
        f.update();
        f.reset();
    }
    for (auto& f : airBand)
        f.prepare (fs);
    // Makes updateDormantEqualiser snap the blend to its target and redesign the high cut on the
    // first block.
    hiCutBlendJump = true;
    hiCutNeedsUpdate = true;

    // The low cut is designed from the current eqFreq and eqQ values, falling back to 20 Hz and
    // the slope fallback when those pointers are null.
    const double lowCutHz = load (block.eqFreq, 20.0f);
    const double lowCutSlope = load (block.eqQ, (float) lowCutSlopeFallback);
    for (auto& f : lowCut)
    {
        f.prepare (fs);
        f.design (lowCutHz, lowCutSlope);
        f.reset();
    }

    for (auto& d : dynamics)
        d.prepare (fs);

    limiter.prepare (fs);
    loudness.prepare (fs);

    // Every ring slot starts at zero, so a crossfade right after preparation reads silence rather
    // than old audio.
    for (auto& line : bypassDelay)
        line.assign (dryRingLength, 0.0f);
    bypassWriteIndex = 0;
    // Holds one piece of the processed copy while bypassed; two channels because
    // processAcrossBypass uses at most two lines.
    bypassProcessed.setSize (2, bypassChunkLength);
    bypassProcessed.clear();

    // Scratch holds at least 8192 samples and at least the announced block; processSamples splits
    // any longer block into pieces of scratch size.
    for (auto& v : scratch)
        v.assign ((size_t) std::max (8192, samplesPerBlock), 0.0f);

    limiter.reset();
    limiterResetWord = 0;
    // latencyShown is set here so serveLimiterReset compares against the limiter's current
    // latency; the host hears of a change only when its figure differs.
    latencyShown = limiter.getLatencySamples();
    if (getLatencySamples() != limiter.getLatencySamples())
        reportLatency (limiter.getLatencySamples());

    // Thirty milliseconds of smoothing: 1440 steps at 48 kHz.
    const int rampSteps = (int) std::floor (0.03 * fs);
    depthSmoothed.reset (rampSteps);
    // Current and target are set together so depth and band gains start at their values instead of
    // gliding up from zero.
    depthSmoothed.setCurrentAndTargetValue (depthTarget (load (block.depth) * 0.01f));
    for (int k = 0; k < 3; ++k)
    {
        gainSmoothed[k].reset (rampSteps);
        gainSmoothed[k].setCurrentAndTargetValue (decibelsToGainWithMute (load (block.gain[k])));
    }

    // The path starts at the current thresholds and splits rather than gliding to them.
    for (auto& d : dynamics)
    {
        d.setThresholds (load (block.thresh[0], -28.0f), load (block.thresh[1], -25.0f), load (block.thresh[2], -30.0f));
        d.setCrossovers (load (block.xoverLo, 88.3f), load (block.xoverHi, 2500.0f));
        d.reset();
    }

    // The first statistics window closes after 50 ms, 2400 samples at 48 kHz, and never after
    // fewer than one sample.
    statisticsCountdown = std::max (1, (int) (0.05 * fs));
}

//==============================================================================
void VORNAProcessor::resetAfterGap() noexcept
{
    // The output stays silent for as many samples as the reported latency (clamped to the ring),
    // so what sat in the delay before the gap is not heard, then processSamples fades in over
    // fadeLength; a latency of 240 gives 240 silent samples first.
    fadePosition = -std::min (std::max (reportedLatency.load(), 0), dryRingLength - 1);
    for (auto& d : dynamics)
        d.reset();
    for (auto& f : hiCut)
        f.reset();
    for (auto& f : airBand)
        f.reset();
    hiCutBlendJump = true;
    for (auto& f : lowCut)
        f.reset();
    trimDetector.rearm();
    // Forgets the pre-gap peak so the next auto-gain step does not act on audio from before the
    // gap.
    lastPreLimiterPeakDb = -60.0f;
    // Meters fall to rest only when this call may publish to the displays.
    if (publishDisplays)
        dropMetersToRest (meters);
}

void VORNAProcessor::writeDryRing (const float* left, const float* right, int n) noexcept
{
    // Nothing is written until both channel rings exist with equal lengths.
    const int L = (int) bypassDelay[0].size();
    if (L == 0 || (int) bypassDelay[1].size() != L)
        return;
    for (int i = 0; i < n; ++i)
    {
        bypassDelay[0][(size_t) bypassWriteIndex] = left[i];
        bypassDelay[1][(size_t) bypassWriteIndex] = right[i];
        // The index wraps at the ring length: with L of 16384, index 16383 is followed by 0.
        bypassWriteIndex = (bypassWriteIndex + 1) % L;
    }
}

void VORNAProcessor::updateDormantEqualiser (bool eqAutoOn) noexcept
{
    // User air-band values by default; the analyser's values replace them only while eq_auto is on
    // and the analyser marks its result ready.
    double f = load (block.eqAirFreq, 2000.0f), g = load (block.eqAirGain), s = load (block.eqAirSlope);
    if (eqAutoOn && analysis.autoAirReady.load())
    {
        f = analysis.autoAirHz.load();
        g = analysis.autoAirDb.load();
        s = analysis.autoAirSlope.load();
    }
    // The slope is held to 0..1 before it is compared or applied.
    s = juce::jlimit (0.0, 1.0, s);

    // A negative applied frequency forces the first assignment; after that, targets move only on a
    // change above 0.5 Hz, 0.001 dB or 0.0005 in slope, so tiny analyser jitter does not redesign
    // the bands every block.
    if (appliedAirHz < 0.0 || std::abs (f - appliedAirHz) > 0.5 || std::abs (g - appliedAirDb) > 0.001
        || std::abs (s - appliedAirSlope) > 0.0005)
    {
        appliedAirHz = f;
        appliedAirDb = g;
        appliedAirSlope = s;
        for (auto& band : airBand)
            band.setTargets (f, g, s);
        hiCutNeedsUpdate = true;
    }

    // An air frequency below 1000 Hz calls for the high-cut blend; 800 Hz gives a target of 1,
    // 2000 Hz a target of 0.
    const double blendTarget = appliedAirHz < 1000.0 ? 1.0 : 0.0;
    if (hiCutBlendJump)
    {
        hiCutBlend = blendTarget;
        hiCutBlendJump = false;
    }

    // The high cut is redesigned only while its blend is not wanted or once the blend is full, and
    // never below 1000 Hz: an air frequency of 800 Hz designs it at 1000 Hz.
    if (hiCutNeedsUpdate && (blendTarget <= 0.5 || hiCutBlend >= 1.0))
    {
        for (auto& h : hiCut)
        {
            h.setFrequency (std::max (1000.0, appliedAirHz));
            h.setGainDb (appliedAirDb);
            h.setSlope (appliedAirSlope);
            h.update();
        }
        hiCutNeedsUpdate = false;
    }
}

// Called each time a 50 ms window closes: per band, activity is the smoothed depth times the gain
// movement summed over the window times that band's user gain, and the sums restart at zero for
// the next window.
void VORNAProcessor::runFiftyMillisecondStatistics (float smoothedDepth, bool fzAuto, bool compOn) noexcept
{
    float largest = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        const float activity = (float) (smoothedDepth * gainMovement[(size_t) k].sum
                                        * decibelsToGainWithMute (load (block.gain[k])));
        if (publishDisplays)
            meters.fizzActivity[(size_t) k].store (activity);
        gainMovement[(size_t) k].sum = 0.0;
        largest = std::max (largest, activity);
    }
    // The largest band activity, never negative, feeds the hold that runAutoFizzo reads through
    // fizzActivityHold.
    const float hold = activityHold.update (std::max (0.0f, largest));
    fizzActivityHold.store (hold);

    // The auto depth cap moves only while fzAuto and the band path are on and the signal is
    // active.
    if (fzAuto && compOn && signalActive)
        autoDepthCap.store (fineStepDepthCap (autoDepthCap.load(), autoDepth.load(), std::max (0.0f, largest)));

    // Limiter overshoot statistics for the window feed the auto-gain stress state, then the window
    // restarts so the next 50 ms are counted alone.
    const double overs = limiter.getOvershootSum();
    const double reduction = updateLimiterStress (autoGainState, overs, limiter.getMinimumStatisticGain());
    if (publishDisplays)
    {
        meters.limiterOvers.store ((float) overs);
        meters.limiterReductionDb.store ((float) reduction);
        meters.limiterStatsCounter.fetch_add (1);
    }
    limiter.restartWindowStatistics();
}

//==============================================================================
double VORNAProcessor::processingRate() const noexcept
{
    // Uses the host's current rate, else the prepared one, and never less than 1 so the divisions
    // below stay finite.
    return std::max (1.0, getSampleRate() > 0.0 ? getSampleRate() : sampleRateUsed);
}

double VORNAProcessor::callMilliseconds (int numSamples) const noexcept
{
    // A 512-sample call at 48 kHz lasts 10.67 ms.
    return numSamples * 1000.0 / processingRate();
}

void VORNAProcessor::processAudio (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const double fs = processingRate();
    const double blockMs = n * 1000.0 / fs;

    const bool positionAvailable = readPlayHead();
    // Activity is measured before the early return below, so silence and stop tracking continue on
    // calls that process nothing.
    updateActivity (buffer, n, blockMs, positionAvailable);

    juce::ScopedNoDenormals noDenormals;
    // At most two output channels are processed; any further channels get copies of the first
    // after processing.
    const int outChannels = std::max (1, std::min (2, getTotalNumOutputChannels()));
    const int channels = std::min (buffer.getNumChannels(), outChannels);
    if (channels <= 0 || n <= 0)
        return;

    // callMs was set by processBlock or processBlockBypassed from the whole host call, so pieces
    // of one long call do not each count as calls.
    restartAfterGapIfNeeded (callMs);
    inputChannels = std::max (1, std::min (2, getTotalNumInputChannels()));
    // Non-finite samples become zero before any analyser, filter or the dry ring reads them.
    sanitiseAndServeRequests (buffer, channels, n);

    BlockContext ctx;
    ctx.numSamples = n;
    ctx.sampleRate = fs;
    ctx.stereo = channels >= 2;
    ctx.inL = buffer.getReadPointer (0);
    // A mono input or mono output makes the right input read the left channel, so the path below
    // always sees two inputs.
    ctx.inR = (inputChannels >= 2 && ctx.stereo) ? buffer.getReadPointer (1) : ctx.inL;
    ctx.outL = buffer.getWritePointer (0);
    ctx.outR = ctx.stereo ? buffer.getWritePointer (1) : nullptr;
    ctx.fzAuto = isOn (block.fzAuto);
    ctx.compOn = isOn (block.compOn);
    // One-pole coefficient for a 10 ms time constant; it moves compMix toward the band-path
    // switch.
    ctx.a10 = onePoleCoefficient (0.01, fs);
    // The ceiling as a linear gain, with -59.95 dB and below treated as zero: -1 dB gives about
    // 0.891.
    ctx.ceilingGain = ceilingDb > -59.95f ? std::pow (10.0, ceilingDb / 20.0) : 0.0;
    const bool eqAuto = isOn (block.eqAuto);
    const bool limOn = isOn (block.limOn);

    // Analysers, which also fill the dry ring, run before the limiter reset and the auto-gain
    // step, and all block targets are set before the first sample is processed.
    runAnalysers (ctx, eqAuto, limOn);
    trimDetector.setTrimGainDb (load (block.trimGain));
    serveLimiterReset();
    runAutoGainStep (n, fs, blockMs, limOn);
    setBlockTargets (ctx.fzAuto, eqAuto);

    const auto peaks = processSamples (ctx);

    // A mono input on a stereo output: the processed channel feeds the rest.
    for (int c = channels; c < buffer.getNumChannels(); ++c)
        buffer.copyFrom (c, 0, buffer, 0, 0, n);

    // ctx.compOn holds the switch as read at the start of this block.
    publishBlockMeters (n, ctx.compOn, peaks);
}

//==============================================================================
bool VORNAProcessor::readPlayHead() noexcept
{
    auto* head = getPlayHead();
    // Without a play head or position, transport state is left as it was and the caller treats the
    // position as unavailable.
    if (head == nullptr)
        return false;
    const auto pos = head->getPosition();
    if (! pos)
        return false;

    const bool wasPlaying = hostPlaying;
    hostPlaying = pos->getIsPlaying();
    if (const auto t = pos->getTimeInSamples())
    {
        // The time counts as moved only when a previous time was seen and differs from this one.
        timeMoved = lastTimeValid && *t != lastTimeInSamples;
        lastTimeInSamples = *t;
        lastTimeValid = true;
    }
    // When playback starts, the trim detector rearms and loudness restarts, so both measure from
    // the start of the take.
    if (hostPlaying && ! wasPlaying)
    {
        trimDetector.rearm();
        loudness.reset();
    }
    return true;
}

void VORNAProcessor::updateActivity (const juce::AudioBuffer<float>& buffer, int n, double blockMs,
                                     bool positionAvailable) noexcept
{
    float inPeak = 0.0f;
    for (int c = 0; c < std::min (2, buffer.getNumChannels()); ++c)
    {
        const float* x = buffer.getReadPointer (c);
        for (int i = 0; i < n; ++i)
            if (std::isfinite (x[i]))
                inPeak = std::max (inPeak, std::abs (x[i]));
    }
    // Silence builds up block by block while the input peak stays under 0.001, capped at ten
    // seconds; any louder sample resets it to zero.
    silenceMs = inPeak >= 0.001f ? 0.0 : std::min (10000.0, silenceMs + blockMs);

    // The transport counts as stopped only once it has played, it now neither plays nor moves, and
    // the render is realtime.
    stopped = false;
    if (positionAvailable)
    {
        if (hostPlaying || timeMoved)
        {
            hasPlayed = true;
        }
        else if (hasPlayed && ! isNonRealtime())
            stopped = true;
    }
    // The signal is active while not stopped and silence lasts under 200 ms: with 512-sample
    // blocks at 48 kHz, the nineteenth silent block in a row (202.7 ms) turns it off.
    signalActive = ! stopped && silenceMs < 200.0;
    if (publishDisplays)
        meters.signalActive.store (signalActive);
}

void VORNAProcessor::restartAfterGapIfNeeded (double thisCallMs) noexcept
{
    // A gap in the calls (the host stopped calling us) restarts the path from silence. A host
    // calls once per buffer, and may hand over two buffers back to back and then wait for
    // both to play, so a gap is counted beyond twice the length of the calls around it: with
    // long buffers (a block of 341 ms at 48 kHz) every call would otherwise look like a gap.
    // Offline renders may stall between blocks without any gap in the audio.
    const auto now = platform::millisecondCounter();
    // A block of 341 ms allows 250 + 682 = 932 ms before a gap is counted.
    const double allowedMs = 250.0 + 2.0 * std::max (lastCallMs, thisCallMs);
    // The counter difference is taken as an unsigned 32-bit value, so it stays correct when the
    // millisecond counter wraps.
    if (haveLastBlockTime && (double) (juce::uint32) (now - lastBlockTime) > allowedMs && ! isNonRealtime())
        resetAfterGap();
    lastBlockTime = now;
    haveLastBlockTime = true;
    lastCallMs = thisCallMs;
    if (publishDisplays)
        ++meterCounter;
}

void VORNAProcessor::sanitiseAndServeRequests (juce::AudioBuffer<float>& buffer, int channels, int n) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        float* x = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (x[i]))
                x[i] = 0.0f;
    }
    // Each request word is cleared as it is read, so one request is served once; a reset
    // classifier reports class -1.
    if (classifierResetRequest.exchange (false))
    {
        classifier.reset();
        sourceClass.store (-1);
    }
    if (trimResetRequest.exchange (false))
        trimDetector.clear();
}

void VORNAProcessor::runAnalysers (const BlockContext& ctx, bool eqAuto, bool limOn) noexcept
{
    const int n = ctx.numSamples;

    // The equaliser analyser's air-band search follows "eq_auto" and restarts on a state load.
    if (eqAutoWasOn && ! eqAuto)
        eqAnalyser.stopAirAnalysis (analysis);
    // Air analysis is stopped on the switch's falling edge only, not on every block while it is
    // off.
    eqAutoWasOn = eqAuto;
    if (airAnalysisRequest.exchange (false))
    {
        // A requested restart begins air analysis from the user's air values only while eq_auto
        // and the air band are on; otherwise it stops.
        if (eqAuto && isOn (block.eqAirOn))
            eqAnalyser.startAirAnalysis (load (block.eqAirFreq, 2000.0f), load (block.eqAirGain),
                                         load (block.eqAirSlope), analysis);
        else
            eqAnalyser.stopAirAnalysis (analysis);
    }

    // The classifier is fed only while some assistant needs the source class and the transport is
    // not stopped.
    if ((ctx.fzAuto || eqAuto || (limAuto.load() && limOn)) && ! stopped)
    {
        classifier.feed (ctx.inL, ctx.inR, n);
        sourceClass.store (classifier.getStableClass());
    }
    // A true result from runAutoFizzo raises updateRequest so the message-thread update turns the
    // new results into parameter changes.
    if (ctx.fzAuto && signalActive
        && runAutoFizzo (*this, sourceClass.load(), fizzActivityHold.load(), n, ctx.sampleRate))
        updateRequest.store (true);

    if (eqAuto)
        eqAnalyser.analyse (ctx.inL, ctx.inR, n, sourceClass.load(), signalActive, analysis);
    // This block's input enters the dry ring before any sample is processed; processAcrossBypass
    // reads it back from a position fixed before this call.
    writeDryRing (ctx.inL, ctx.inR, n);
}

void VORNAProcessor::serveLimiterReset() noexcept
{
    // A zero word means no reset was requested.
    if (limiterResetWord == 0)
        return;
    limiter.reset();
    limiterResetWord = 0;
    // A changed latency is noted once, and the update is requested only if no earlier change still
    // waits for the message thread to report it.
    if (limiter.getLatencySamples() != latencyShown.load())
    {
        latencyShown = limiter.getLatencySamples();
        if (! latencyChangePending.load())
        {
            latencyChangePending = true;
            updateRequest.store (true);
        }
    }
    autoGainState.cap = 30.0;
}

void VORNAProcessor::runAutoGainStep (int n, double fs, double blockMs, bool limOn) noexcept
{
    // AUTO GAIN reads the previous block's limiter statistics.
    preLimiterHoldDb = std::max (preLimiterHoldDb - blockMs * 0.0006, (double) lastPreLimiterPeakDb);

    AutoGainInputs in;
    in.pending = limAuto.load();
    in.limiterOn = limOn;
    in.limiterGainDb = load (block.limGain);
    in.minimumRawGain = limiter.getBlockMinimumGain();
    in.minimumSmoothedGain = limiter.getBlockMinimumSmoothedGain();
    in.preLimiterPeakDb = lastPreLimiterPeakDb;
    in.preLimiterHoldDb = preLimiterHoldDb;
    in.signalActive = signalActive;
    in.sourceClass = sourceClass.load();
    in.numSamples = n;
    in.sampleRate = fs;
    // Auto gain counts as running only while it is pending and the limiter is on.
    autoGainRunning.store (in.pending && in.limiterOn);
    if (vorna::runAutoGain (*this, autoGainState, in))
        updateRequest.store (true);
}

void VORNAProcessor::setBlockTargets (bool fzAuto, bool eqAuto) noexcept
{
    for (auto& d : dynamics)
        d.setThresholds (load (block.thresh[0], -28.0f), load (block.thresh[1], -25.0f), load (block.thresh[2], -30.0f));

    // The auto depth is already 0..1; the user depth is a percentage, so 50 becomes 0.5.
    const float macro = fzAuto ? autoDepth.load() : load (block.depth) * 0.01f;
    depthSmoothed.setTargetValue (depthTarget (macro));

    // The splits glide sample by sample inside the bands. While the band path is idle no sample
    // hears them, so they wait at the target for its next run.
    const double lo = fzAuto ? autoXoverLo.load() : load (block.xoverLo, 88.3f);
    const double hi = fzAuto ? autoXoverHi.load() : load (block.xoverHi, 2500.0f);
    // Same threshold processSamples uses to bypass the bands, so splits jump only while no sample
    // passes through them.
    const bool bandsIdle = compMix <= 0.0001;
    for (auto& d : dynamics)
    {
        if (bandsIdle)
            d.setCrossovers (lo, hi);
        else
            d.glideCrossovers (lo, hi);
    }

    const float autoGains[3] = { autoGainL.load(), autoGainM.load(), autoGainH.load() };
    for (int k = 0; k < 3; ++k)
        gainSmoothed[k].setTargetValue (isOn (block.mute[k]) ? 0.0f
                                                            : decibelsToGainWithMute (fzAuto ? autoGains[k] : load (block.gain[k])));

    // The equaliser is designed and kept up to date though no sample passes it.
    updateDormantEqualiser (eqAuto);
}

VORNAProcessor::BlockPeaks VORNAProcessor::processSamples (const BlockContext& ctx) noexcept
{
    stereoScope.beginBlock();
    bandMeters.beginBlock();
    if (stereoResetRequest.exchange (false))
        stereoScope.reset();
    // Block statistics restart here, so the next block's auto-gain step reads this block's minimum
    // gains.
    limiter.restartBlockStatistics();

    BlockPeaks peaks;
    const int n = ctx.numSamples;
    const int statisticsPeriod = std::max (1, (int) (0.05 * ctx.sampleRate));
    const double channelsUsed = ctx.stereo ? 2.0 : 1.0;
    const double cg = ctx.ceilingGain;

    // The block runs in segments that end where the scratch space does and where a 50 ms
    // statistics window closes, so neither depends on the host's block size.
    for (int start = 0; start < n;)
    {
        // Each piece ends at the block's end, the scratch size or the window's close: with 1024
        // samples and 300 left in the window, pieces of 300 and 724 follow.
        const int len = std::min ({ n - start, (int) scratch[0].size(), std::max (1, statisticsCountdown) });
        for (int j = 0; j < len; ++j)
        {
            const int i = start + j;
            // Depth and band gains advance every sample, even while the bands are idle, so their
            // glides keep time.
            const float d = depthSmoothed.getNextValue();
            const std::array<double, 3> userGains { gainSmoothed[0].getNextValue(), gainSmoothed[1].getNextValue(),
                                                    gainSmoothed[2].getNextValue() };
            const float xL = ctx.inL[i];
            const float xR = ctx.inR[i];

            trimDetector.process (xL, xR);
            peaks.input = std::max ({ peaks.input, std::abs (xL), std::abs (xR) });
            const float mono = 0.5f * (xL + xR);
            scratch[0][(size_t) j] = mono;
            scratch[1][(size_t) j] = mono;

            // compMix moves a fraction a10 of the way toward 1 or 0 each sample.
            compMix += ((ctx.compOn ? 1.0 : 0.0) - compMix) * ctx.a10;

            double y[2] = { xL, xR };
            if (compMix > 0.0001)
            {
                std::array<double, 3> gainSum {};
                ThreeBands firstBands;
                for (int c = 0; c < (ctx.stereo ? 2 : 1); ++c)
                {
                    auto& dyn = dynamics[(size_t) c];
                    const double x = y[c];
                    // The second channel takes the first one's split designs: a glide designs once a sample.
                    const auto bands = c == 0 ? dyn.split (x) : dyn.splitFollowing (x, dynamics[0]);
                    const auto g = dyn.computeGains (bands);
                    for (int k = 0; k < 3; ++k)
                        gainSum[(size_t) k] += g[(size_t) k];
                    if (c == 0)
                        firstBands = bands;
                    // Blends the processed bands into the input by compMix: at 0.5 the output lies
                    // halfway between them.
                    y[c] = x + compMix * (mixBands (bands, g, userGains, d) - x);
                }
                const double firstBand[3] = { firstBands.low, firstBands.mid, firstBands.high };
                for (int k = 0; k < 3; ++k)
                {
                    // Band gains are averaged over the channels processed, one for mono and two
                    // for stereo.
                    const double averaged = gainSum[(size_t) k] / channelsUsed;
                    bandMeters.accumulate (k, averaged, firstBand[k]);
                    gainMovement[(size_t) k].add (averaged);
                }
            }
            if (! ctx.stereo)
                y[1] = y[0];

            stereoScope.process ((float) y[0], (float) y[1]);
            peaks.preLimiter = std::max ({ peaks.preLimiter, (float) std::abs (y[0]), (float) std::abs (y[1]) });

            // The limiter works in place on both channels, with the ceiling as a linear gain.
            limiter.process (y[0], y[1], cg);

            // A negative position mutes and counts up; from zero a raised cosine rises to 1 over
            // fadeLength, reaching 0.5 halfway through.
            double fade = 1.0;
            if (fadePosition < 0)
            {
                fade = 0.0;
                ++fadePosition;
            }
            else if (fadePosition < fadeLength)
            {
                fade = 0.5 - 0.5 * std::cos (pi * fadePosition / fadeLength);
                ++fadePosition;
            }
            const float oL = (float) (y[0] * fade), oR = (float) (y[1] * fade);

            // Loudness is measured with the ceiling gain divided out, and skipped when that gain
            // is near zero; a mono output gives the right input zero.
            if (cg > 0.000001)
                loudness.process ((float) (oL / cg), ctx.stereo ? (float) (oR / cg) : 0.0f);

            ctx.outL[i] = oL;
            if (ctx.stereo)
                ctx.outR[i] = oR;
            peaks.output = std::max ({ peaks.output, std::abs (oL), ctx.stereo ? std::abs (oR) : 0.0f });
        }

        // The editor's spectrum queues get the mono input.
        if (publishDisplays)
        {
            // Only the first len scratch entries, those written for this piece, are queued.
            analysisFifo1.write (scratch[0].data(), len);
            analysisFifo2.write (scratch[1].data(), len);
        }

        start += len;
        statisticsCountdown -= len;
        // The window closes inside this block, and the next one is a full 50 ms long.
        if (statisticsCountdown <= 0)
        {
            runFiftyMillisecondStatistics (depthSmoothed.getCurrentValue(), ctx.fzAuto, ctx.compOn);
            statisticsCountdown = statisticsPeriod;
        }
    }
    return peaks;
}

void VORNAProcessor::publishBlockMeters (int n, bool compOnAtStart, const BlockPeaks& peaks) noexcept
{
    // Kept even when the displays are not fed, since the next block's auto-gain step reads it.
    lastPreLimiterPeakDb = (float) gainToDb (peaks.preLimiter);
    stereoScope.endBlock (n);
    if (! publishDisplays)
        return;

    stereoScope.publish (meters);
    bandMeters.publish (n, compOnAtStart, depthSmoothed.getCurrentValue(), meters);
    loudness.publish (meters);
    meters.trimOffsetDb.store ((float) trimDetector.getOffsetDb());

    meters.inputPeakDb.store ((float) gainToDb (peaks.input));
    meters.outputGainDb.store (0.0f);
    meters.preLimiterPeakDb.store (lastPreLimiterPeakDb);
    meters.outputPeakAux.store (0);
    meters.outputPeakDb.store ((float) gainToDb (peaks.output));
}

//==============================================================================
// Bypass keeps the whole processing running on the input and only chooses what is heard, so
// the path holds no stale audio when it comes back. Both switches crossfade over fadeLength
// samples with raised-cosine gains that sum to one (the two signals are the same material,
// apart from the crossover's phase), between the processed signal and the input delayed by
// the latency.
void VORNAProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The call's duration is taken from the whole host buffer before any splitting into pieces.
    callMs = callMilliseconds (buffer.getNumSamples());
    if (! bypassSideKnown)
    {
        processedShare = fadeLength;
        bypassSideKnown = true;
    }
    // Fully processed, or not prepared yet: plain processing; otherwise the crossfade toward
    // processed is still running.
    if (processedShare >= fadeLength || bypassDelay[0].empty())
        processAudio (buffer);
    else
        processAcrossBypass (buffer, false);
}

void VORNAProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int chans = buffer.getNumChannels();
    // An empty ring means prepareToPlay has not run, so the buffer passes through except for the
    // channel copies below.
    if (bypassDelay[0].empty())
    {
        // Not prepared yet: a mono input still reaches every output channel.
        const auto* inBus = getBus (true, 0);
        // The input's channel count is taken as at least one; every channel from there on copies
        // channel 0.
        const int inCh = std::max (1, inBus != nullptr ? inBus->getNumberOfChannels() : 0);
        if (n > 0 && ! buffer.hasBeenCleared())
            for (int k = inCh; k < chans; ++k)
                buffer.copyFrom (k, 0, buffer, 0, 0, n);
        return;
    }
    // A first call that arrives bypassed starts fully on the dry side, with no fade.
    if (! bypassSideKnown)
    {
        processedShare = 0;
        bypassSideKnown = true;
    }
    callMs = callMilliseconds (n);
    // The bypassed path still runs all processing, through processAcrossBypass.
    processAcrossBypass (buffer, true);
    ++bypassedBlocks;
}

void VORNAProcessor::processAcrossBypass (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    const int n = buffer.getNumSamples();
    const int chans = buffer.getNumChannels();
    // An empty buffer still goes through processAudio, which returns at once.
    if (n <= 0 || chans <= 0)
    {
        processAudio (buffer);
        return;
    }

    const int lines = std::min (chans, 2);
    const int L = (int) bypassDelay[0].size();
    // The delay is the reported latency, clamped to 0..8192 with the ring of 16384, so the delay
    // plus one piece stays inside the ring.
    const int d = juce::jlimit (0, L - bypassChunkLength, reportedLatency.load());
    // Bypassed fades the processed share down to 0; engaged fades it up to fadeLength.
    const int target = bypassed ? 0 : fadeLength;

    for (int start = 0; start < n; start += bypassChunkLength)
    {
        const int len = std::min (bypassChunkLength, n - start);
        // A view on the host's channels starting at this piece, len samples long; writes go
        // straight into the host buffer.
        juce::AudioBuffer<float> out (buffer.getArrayOfWritePointers(), chans, start, len);
        // Taken before processAudio, which moves bypassWriteIndex forward by len.
        int at = (bypassWriteIndex - d + L) % L; // the processing writes this piece's input from here on

        if (bypassed)
        {
            // While bypassed the processing runs on a copy, with the display feeds switched off
            // for that call and restored afterwards.
            juce::AudioBuffer<float> copy (bypassProcessed.getArrayOfWritePointers(), lines, 0, len);
            for (int c = 0; c < lines; ++c)
                copy.copyFrom (c, 0, out, c, 0, len);
            publishDisplays = false;
            processAudio (copy);
            publishDisplays = true;
        }
        else
        {
            processAudio (out);
        }
        const auto& processed = bypassed ? bypassProcessed : out;
        // With one line, both wet and output pointers name channel 0.
        const float* wet[2] = { processed.getReadPointer (0), processed.getReadPointer (lines - 1) };
        float* y[2] = { out.getWritePointer (0), out.getWritePointer (lines - 1) };

        int i = 0;
        // One step per sample until the target is reached: with fadeLength 480, a share of 240
        // gives equal parts dry and processed.
        for (; i < len && processedShare != target; ++i)
        {
            processedShare += processedShare < target ? 1 : -1;
            const double w = 0.5 - 0.5 * std::cos (pi * processedShare / fadeLength);
            for (int c = 0; c < lines; ++c)
            {
                const float dry = bypassDelay[c][(size_t) at];
                y[c][i] = (float) (dry + w * (wet[c][i] - dry));
            }
            at = at + 1 == L ? 0 : at + 1;
        }
        // Once fully bypassed, the rest of the piece is the delayed input; when engaged the rest
        // already holds the processed audio.
        if (bypassed)
        {
            for (; i < len; ++i)
            {
                for (int c = 0; c < lines; ++c)
                    y[c][i] = bypassDelay[c][(size_t) at];
                at = at + 1 == L ? 0 : at + 1;
            }
        }

        // Channels past the second copy the first.
        for (int c = 2; c < chans; ++c)
            out.copyFrom (c, 0, out, 0, 0, len);
    }
}
