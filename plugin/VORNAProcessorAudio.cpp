// The audio-thread half of the processor: preparation, the block, the bypassed path.
// Nothing here allocates (beyond preparation), locks or touches files.
#include "platform/Clock.h"
#include "plugin/DspMath.h"
#include "plugin/ParameterAccess.h"
#include "plugin/VORNAProcessor.h"

#include <cmath>

using namespace vorna;

namespace
{
constexpr int dryRingLength = 16384;
constexpr double lowCutSlopeFallback = 1.2;

float load (const std::atomic<float>* p, float fallback = 0.0f) noexcept
{
    return p != nullptr ? p->load() : fallback;
}

bool on (const std::atomic<float>* p) noexcept
{
    return p != nullptr && p->load() > 0.5f;
}

float depthTarget (float macro01) noexcept
{
    return fizzoDepth (juce::jlimit (0.0f, 1.0f, macro01));
}
} // namespace

//==============================================================================
void VORNAProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const double fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    sampleRateUsed = fs;

    fadePosition = 0;
    fadeLength = (int) std::max (64.0, 0.01 * fs);
    compMix = on (block.compOn) ? 1.0 : 0.0;

    trimDetector.prepare (fs);
    classifier.prepare (fs);
    eqAnalyser.prepare (fs);
    stereoScope.prepare (fs);

    for (auto& f : hiCut)
    {
        f.setSampleRate (fs);
        f.update();
        f.reset();
    }
    for (auto& f : airBand)
        f.prepare (fs);
    hiCutBlendJump = true;
    hiCutBlendStep = 1.0 / std::max (1.0, 0.02 * fs);
    hiCutNeedsUpdate = true;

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

    for (auto& line : bypassDelay)
        line.assign (dryRingLength, 0.0f);
    bypassWriteIndex = 0;

    for (auto& v : scratch)
        v.assign ((size_t) std::max (8192, samplesPerBlock), 0.0f);

    limiter.reset();
    limiterResetWord = 0;
    latencyShown = limiter.getLatencySamples();
    if (getLatencySamples() != limiter.getLatencySamples())
        setLatencySamples (limiter.getLatencySamples());

    const int rampSteps = (int) std::floor (0.03 * fs);
    depthSmoothed.reset (rampSteps);
    depthSmoothed.setCurrentAndTargetValue (depthTarget (load (block.depth) * 0.01f));
    for (int k = 0; k < 3; ++k)
    {
        gainSmoothed[k].reset (rampSteps);
        gainSmoothed[k].setCurrentAndTargetValue (decibelsToGainWithMute (load (block.gain[k])));
    }

    crossoverLow = load (block.xoverLo, 88.3f);
    crossoverHigh = load (block.xoverHi, 2500.0f);
    for (auto& d : dynamics)
        d.setCrossovers (crossoverLow, crossoverHigh);

    statisticsCountdown = std::max (1, (int) (0.05 * fs));
}

//==============================================================================
void VORNAProcessor::resetAfterGap() noexcept
{
    fadePosition = -std::min (std::max (getLatencySamples(), 0), dryRingLength - 1);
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
    dropMetersToRest (meters);
    stopExpired = true;
}

void VORNAProcessor::writeDryRing (const float* left, const float* right, int n) noexcept
{
    const int L = (int) bypassDelay[0].size();
    if (L == 0 || (int) bypassDelay[1].size() != L)
        return;
    for (int i = 0; i < n; ++i)
    {
        bypassDelay[0][(size_t) bypassWriteIndex] = left[i];
        bypassDelay[1][(size_t) bypassWriteIndex] = right[i];
        bypassWriteIndex = (bypassWriteIndex + 1) % L;
    }
}

void VORNAProcessor::updateDormantEqualiser (bool eqAutoOn) noexcept
{
    double f = load (block.eqAirFreq, 2000.0f), g = load (block.eqAirGain), s = load (block.eqAirSlope);
    if (eqAutoOn && analysis.autoAirReady.load())
    {
        f = analysis.autoAirHz.load();
        g = analysis.autoAirDb.load();
        s = analysis.autoAirSlope.load();
    }
    s = juce::jlimit (0.0, 1.0, s);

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

    const double blendTarget = appliedAirHz < 1000.0 ? 1.0 : 0.0;
    if (hiCutBlendJump)
    {
        hiCutBlend = blendTarget;
        hiCutBlendJump = false;
    }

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

void VORNAProcessor::runFiftyMillisecondStatistics (float smoothedDepth, bool fzAuto, bool compOn) noexcept
{
    float largest = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        const float activity = (float) (smoothedDepth * gainMovement[(size_t) k].sum
                                        * decibelsToGainWithMute (load (block.gain[k])));
        meters.fizzActivity[(size_t) k].store (activity);
        gainMovement[(size_t) k].sum = 0.0;
        largest = std::max (largest, activity);
    }
    const float hold = activityHold.update (std::max (0.0f, largest));
    fizzActivityHold.store (hold);

    if (fzAuto && compOn && meters.signalActive.load())
        autoDepthCap.store (fineStepDepthCap (autoDepthCap.load(), autoDepth.load(), std::max (0.0f, largest)));

    const double overs = limiter.getOvershootSum();
    const double reduction = updateLimiterStress (autoGainState, overs, limiter.getMinimumStatisticGain());
    meters.limiterOvers.store ((float) overs);
    meters.limiterReductionDb.store ((float) reduction);
    meters.limiterStatsCounter.fetch_add (1);
    limiter.restartWindowStatistics();
}

//==============================================================================
void VORNAProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    const double fs = std::max (1.0, getSampleRate() > 0.0 ? getSampleRate() : sampleRateUsed);
    const double blockMs = n * 1000.0 / fs;

    // 1-2. Transport from the play head.
    bool positionAvailable = false;
    if (auto* head = getPlayHead())
    {
        if (const auto pos = head->getPosition())
        {
            positionAvailable = true;
            const bool wasPlaying = hostPlaying;
            hostPlaying = pos->getIsPlaying();
            if (const auto t = pos->getTimeInSamples())
            {
                timeMoved = lastTimeValid && *t != lastTimeInSamples;
                lastTimeInSamples = *t;
                lastTimeValid = true;
            }
            if (hostPlaying && ! wasPlaying)
            {
                trimDetector.rearm();
                loudness.reset();
            }
        }
    }

    const int outChannels = std::max (1, std::min (2, getTotalNumOutputChannels()));
    const int channels = std::min (buffer.getNumChannels(), outChannels);
    const int inCh = std::max (1, std::min (2, getTotalNumInputChannels()));

    // 3. Input peak, silence and the stopped state.
    float inPeak = 0.0f;
    for (int c = 0; c < std::min (2, buffer.getNumChannels()); ++c)
    {
        const float* x = buffer.getReadPointer (c);
        for (int i = 0; i < n; ++i)
            if (std::isfinite (x[i]))
                inPeak = std::max (inPeak, std::abs (x[i]));
    }
    silenceMs = inPeak >= 0.001f ? 0.0 : std::min (10000.0, silenceMs + blockMs);
    signalRecent = silenceMs < 200.0;

    stopped = false;
    if (positionAvailable)
    {
        if (hostPlaying || timeMoved)
        {
            hasPlayed = true;
            stoppedMs = 0.0;
            stopExpired = false;
        }
        else if (hasPlayed && ! isNonRealtime())
            stopped = true;
    }
    meters.signalActive.store (! stopped && silenceMs < 200.0);
    if (stopped)
    {
        stoppedMs += blockMs;
        if (silenceMs >= 1000.0 || stoppedMs >= 8000.0)
            stopExpired = true;
    }

    // 4. Denormals off for the block.
    juce::ScopedNoDenormals noDenormals;
    if (channels <= 0 || n <= 0)
        return;

    // 5. A gap in the calls (the host stopped calling us) restarts the path from silence.
    // Offline renders may stall between blocks without any gap in the audio.
    const auto now = platform::millisecondCounter();
    if (haveLastBlockTime && (juce::uint32) (now - lastBlockTime) > 250u && ! isNonRealtime())
        resetAfterGap();
    lastBlockTime = now;
    haveLastBlockTime = true;
    ++meterCounter;
    inputChannels = inCh;

    // 6. Sanitising and requests.
    for (int c = 0; c < channels; ++c)
    {
        float* x = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (x[i]))
                x[i] = 0.0f;
    }
    if (classifierResetRequest.exchange (false))
    {
        classifier.reset();
        sourceClass.store (-1);
    }
    if (trimResetRequest.exchange (false))
        trimDetector.clear();

    const float* inL = buffer.getReadPointer (0);
    const float* inR = (inCh >= 2 && channels >= 2) ? buffer.getReadPointer (1) : inL;

    // 7. Equaliser analyser control.
    const bool fzAuto = on (block.fzAuto);
    const bool eqAuto = on (block.eqAuto);
    if (eqAutoWasOn && ! eqAuto)
        eqAnalyser.stopAirAnalysis (analysis);
    eqAutoWasOn = eqAuto;
    if (airAnalysisRequest.exchange (false))
    {
        if (eqAuto && on (block.eqAirOn))
            eqAnalyser.startAirAnalysis (load (block.eqAirFreq, 2000.0f), load (block.eqAirGain),
                                         load (block.eqAirSlope), analysis);
        else
            eqAnalyser.stopAirAnalysis (analysis);
    }

    // 8-9. Classifier and AUTO FIZZO following.
    const bool limOn = on (block.limOn);
    if ((fzAuto || eqAuto || (limAuto.load() && limOn)) && ! stopped)
    {
        classifier.feed (inL, inR, n);
        sourceClass.store (classifier.getStableClass());
    }
    if (fzAuto && meters.signalActive.load()
        && runAutoFizzo (*this, sourceClass.load(), fizzActivityHold.load(), n, fs))
        triggerAsyncUpdate();

    // 10. Analyser feed and the dry ring.
    if (eqAuto)
        eqAnalyser.analyse (inL, inR, n, sourceClass.load(), meters.signalActive.load(), analysis);
    writeDryRing (inL, inR, n);

    // 11. Block parameters and a pending limiter reset.
    const bool compOn = on (block.compOn);
    const double a10 = 1.0 - std::exp (-1.0 / (0.01 * fs));
    trimDetector.setTrimGainDb (load (block.trimGain));
    if (limiterResetWord != 0)
    {
        limiter.reset();
        limiterResetWord = 0;
        if (limiter.getLatencySamples() != latencyShown.load())
        {
            latencyShown = limiter.getLatencySamples();
            if (! latencyChangePending.load())
            {
                latencyChangePending = true;
                triggerAsyncUpdate();
            }
        }
        autoGainState.cap = 30.0;
    }

    // 12-13. AUTO GAIN from the previous block's limiter statistics.
    preLimiterHoldDb = std::max (preLimiterHoldDb - blockMs * 0.0006, (double) meters.preLimiterPeakDb.load());
    {
        AutoGainInputs in;
        in.pending = limAuto.load();
        in.limiterOn = limOn;
        in.limiterGainDb = load (block.limGain);
        in.minimumRawGain = limiter.getBlockMinimumGain();
        in.minimumSmoothedGain = limiter.getBlockMinimumSmoothedGain();
        in.preLimiterPeakDb = meters.preLimiterPeakDb.load();
        in.preLimiterHoldDb = preLimiterHoldDb;
        in.signalActive = meters.signalActive.load();
        in.sourceClass = sourceClass.load();
        in.numSamples = n;
        in.sampleRate = fs;
        autoGainRunning.store (in.pending && in.limiterOn);
        if (runAutoGain (*this, autoGainState, in))
            triggerAsyncUpdate();
    }

    // 14. Ceiling (fixed when the processor was built).
    const double cg = ceilingDb > -59.95f ? std::pow (10.0, ceilingDb / 20.0) : 0.0;

    // 15-18. Thresholds, depth, crossovers and band gains.
    for (auto& d : dynamics)
        d.setThresholds (load (block.thresh[0], -28.0f), load (block.thresh[1], -25.0f), load (block.thresh[2], -30.0f));

    const float macro = fzAuto ? autoDepth.load() : load (block.depth) * 0.01f;
    depthSmoothed.setTargetValue (depthTarget (macro));

    const double lo = fzAuto ? autoXoverLo.load() : load (block.xoverLo, 88.3f);
    const double hi = fzAuto ? autoXoverHi.load() : load (block.xoverHi, 2500.0f);
    crossoverLow += (lo - crossoverLow) * 0.25;
    if (std::abs (lo - crossoverLow) < 0.05)
        crossoverLow = lo;
    crossoverHigh += (hi - crossoverHigh) * 0.25;
    if (std::abs (hi - crossoverHigh) < 0.5)
        crossoverHigh = hi;
    for (auto& d : dynamics)
        d.setCrossovers (crossoverLow, crossoverHigh);

    const float autoGains[3] = { autoGainL.load(), autoGainM.load(), autoGainH.load() };
    for (int k = 0; k < 3; ++k)
        gainSmoothed[k].setTargetValue (on (block.mute[k]) ? 0.0f
                                                            : decibelsToGainWithMute (fzAuto ? autoGains[k] : load (block.gain[k])));

    // 19. The equaliser is designed and kept up to date though no sample passes it.
    updateDormantEqualiser (eqAuto);

    // 20. Per-block starts.
    const auto& makeup = bandMakeupGains();
    stereoScope.beginBlock();
    bandMeters.beginBlock();
    if (stereoResetRequest.exchange (false))
        stereoScope.reset();
    limiter.restartBlockStatistics();
    const bool compOnAtStart = compOn;

    // 21. The samples. Blocks longer than the scratch space run in chunks so nothing grows here.
    float* outL = buffer.getWritePointer (0);
    float* outR = channels >= 2 ? buffer.getWritePointer (1) : nullptr;
    const bool stereo = channels >= 2;
    float preLimiterPeak = 0.0f, outPeak = 0.0f, blockInPeak = 0.0f;
    const int chunkLength = (int) scratch[0].size();

    for (int start = 0; start < n; start += chunkLength)
    {
        const int len = std::min (chunkLength, n - start);
        for (int j = 0; j < len; ++j)
        {
            const int i = start + j;
            const float d = depthSmoothed.getNextValue();
            const double userGains[3] = { gainSmoothed[0].getNextValue(), gainSmoothed[1].getNextValue(),
                                          gainSmoothed[2].getNextValue() };

            const float xL = inL[i];
            const float xR = inR[i];

            trimDetector.process (xL, xR);
            blockInPeak = std::max ({ blockInPeak, std::abs (xL), std::abs (xR) });
            const float mono = 0.5f * (xL + xR);
            scratch[0][(size_t) j] = mono;
            scratch[1][(size_t) j] = mono;

            compMix += ((compOn ? 1.0 : 0.0) - compMix) * a10;

            double y[2] = { xL, xR };
            if (compMix > 0.0001)
            {
                std::array<double, 3> gainSum {};
                double firstBand[3] = {};
                for (int c = 0; c < (stereo ? 2 : 1); ++c)
                {
                    const double x = y[c];
                    const auto bands = dynamics[(size_t) c].split (x);
                    const auto g = dynamics[(size_t) c].computeGains (bands);
                    const double b[3] = { bands.low, bands.mid, bands.high };
                    double dry = 0.0, wet = 0.0;
                    for (int k = 0; k < 3; ++k)
                    {
                        dry += b[k] * userGains[k];
                        wet += g[(size_t) k] * b[k] * userGains[k] * makeup[(size_t) k];
                        gainSum[(size_t) k] += g[(size_t) k];
                        if (c == 0)
                            firstBand[k] = b[k];
                    }
                    y[c] = x + compMix * ((dry + d * (wet - dry)) - x);
                }
                const double channelsUsed = stereo ? 2.0 : 1.0;
                for (int k = 0; k < 3; ++k)
                {
                    const double averaged = gainSum[(size_t) k] / channelsUsed;
                    bandMeters.accumulate (k, averaged, firstBand[k]);
                    gainMovement[(size_t) k].add (averaged);
                }
            }
            if (! stereo)
                y[1] = y[0];

            stereoScope.process ((float) y[0], (float) y[1]);
            preLimiterPeak = std::max ({ preLimiterPeak, (float) std::abs (y[0]), (float) std::abs (y[1]) });

            limiter.process (y[0], y[1], cg);

            double fade = 1.0;
            if (fadePosition < 0)
            {
                fade = 0.0;
                ++fadePosition;
            }
            else if (fadePosition < fadeLength)
            {
                fade = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * fadePosition / fadeLength);
                ++fadePosition;
            }
            const float oL = (float) (y[0] * fade), oR = (float) (y[1] * fade);

            if (cg > 0.000001)
                loudness.process ((float) (oL / cg), stereo ? (float) (oR / cg) : 0.0f);

            outL[i] = oL;
            if (stereo)
                outR[i] = oR;
            outPeak = std::max ({ outPeak, std::abs (oL), stereo ? std::abs (oR) : 0.0f });
        }

        // 22 (first part). The editor's spectrum queues get the mono input.
        analysisFifo1.write (scratch[0].data(), len);
        analysisFifo2.write (scratch[1].data(), len);
    }

    // A mono input on a stereo output: the processed channel feeds the rest.
    for (int c = channels; c < buffer.getNumChannels(); ++c)
        buffer.copyFrom (c, 0, buffer, 0, 0, n);

    // 22. Meters and the 50 ms statistics.
    stereoScope.finishBlock (n, meters);
    bandMeters.publish (n, compOnAtStart, depthSmoothed.getCurrentValue(), meters);
    loudness.publish (meters);
    meters.trimOffsetDb.store ((float) trimDetector.getOffsetDb());

    statisticsCountdown -= n;
    while (statisticsCountdown <= 0)
    {
        runFiftyMillisecondStatistics (depthSmoothed.getCurrentValue(), fzAuto, compOn);
        statisticsCountdown += std::max (1, (int) (0.05 * fs));
    }

    meters.inputPeakDb.store ((float) gainToDb (blockInPeak));
    meters.outputGainDb.store (0.0f);
    meters.preLimiterPeakDb.store ((float) gainToDb (preLimiterPeak));
    meters.outputPeakAux.store (0);
    meters.outputPeakDb.store ((float) gainToDb (outPeak));
}

//==============================================================================
void VORNAProcessor::runDryPath (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int chans = buffer.getNumChannels();
    const auto* inBus = getBus (true, 0);
    const int inCh = std::max (1, inBus != nullptr ? inBus->getNumberOfChannels() : 0);
    const int d = juce::jlimit (0, dryRingLength - 1, getLatencySamples());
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
        const float input[2] = { left[i], hasRight ? right[i] : left[i] };
        const int readIndex = (bypassWriteIndex - d + L) % L;

        for (int j = 0; j < lines; ++j)
        {
            bypassDelay[j][(size_t) bypassWriteIndex] = input[j];
            (j == 0 ? left : right)[i] = d == 0 ? input[j] : bypassDelay[j][(size_t) readIndex];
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
