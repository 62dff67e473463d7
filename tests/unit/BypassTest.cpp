#include "plugin/VORNAProcessor.h"
#include "support/ParameterHelpers.h"
#include "support/RealtimeChecks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> ramp (int channels, int n, float offset)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, offset + (float) (c * 10000 + i + 1));
    return b;
}

/** Runs blocks back to back, or with the clock moving on by each block's length (at 48 kHz) as a
    real-time host paces them. */
void runBlocks (VORNAProcessor& p, juce::AudioBuffer<float>& all, int block, bool bypassed,
                vorna::test::ManualClock* pacedBy = nullptr)
{
    juce::MidiBuffer midi;
    for (int pos = 0; pos < all.getNumSamples(); pos += block)
    {
        const int n = std::min (block, all.getNumSamples() - pos);
        juce::AudioBuffer<float> view (all.getArrayOfWritePointers(), all.getNumChannels(), pos, n);
        if (bypassed)
            p.processBlockBypassed (view, midi);
        else
            p.processBlock (view, midi);
        if (pacedBy != nullptr)
            pacedBy->advance (n * 1000.0 / 48000.0);
    }
}

void runBypassed (VORNAProcessor& p, juce::AudioBuffer<float>& all, int block)
{
    runBlocks (p, all, block, true);
}

juce::AudioBuffer<float> noise (int n, float amp)
{
    juce::AudioBuffer<float> b (2, n);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, amp * (random.nextFloat() * 2.0f - 1.0f));
    return b;
}
} // namespace

TEST (Bypass, DelaysBothChannelsByExactlyTheLatency)
{
    for (int latency : { 0, 55 })
    {
        VORNAProcessor p;
        p.prepareToPlay (48000.0, 64);
        p.reportLatency (latency);

        const auto input = ramp (2, 1000, 0.0f);
        auto buffer = input;
        runBypassed (p, buffer, 37);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1000; ++i)
                EXPECT_EQ (buffer.getSample (c, i), i < latency ? 0.0f : input.getSample (c, i - latency))
                    << "latency " << latency << " ch " << c << " i " << i;
        EXPECT_EQ (p.bypassedBlocks.load(), (1000 + 36) / 37);
    }
}

TEST (Bypass, MonoInputFeedsBothOutputs)
{
    VORNAProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (44100.0, 128);
    const int d = p.getLatencySamples();
    ASSERT_EQ (d, 52);

    auto buffer = ramp (2, 600, 0.0f);
    const auto left = buffer;
    buffer.clear (1, 0, 600); // what a host leaves on the channel it does not feed
    runBypassed (p, buffer, 128);
    for (int i = d; i < 600; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), left.getSample (0, i - d));
        EXPECT_EQ (buffer.getSample (1, i), left.getSample (0, i - d));
    }
}

TEST (Bypass, BeforePreparationOnlyCopiesChannelZeroAndCountsNothing)
{
    VORNAProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (layout));

    auto buffer = ramp (2, 64, 0.0f);
    juce::MidiBuffer midi;
    p.processBlockBypassed (buffer, midi);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), (float) (i + 1));
        EXPECT_EQ (buffer.getSample (1, i), (float) (i + 1));
    }
    EXPECT_EQ (p.bypassedBlocks.load(), 0);

    // processBlock before preparation must not write into unsized delay lines either.
    p.processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 0)));
}

TEST (Bypass, LeavingItPlaysNothingFromBeforeIt)
{
    // Blocks come back to back (the clock stands still), as in a render or a short bypass: the
    // limiter's delay and the band filters must not replay the loud audio once bypass ends.
    struct Case { bool offline; int bypassedSamples; };
    for (const auto& c : { Case { false, 512 }, Case { false, 48000 }, Case { true, 512 }, Case { true, 48000 } })
    {
        vorna::test::ManualClock clock;
        VORNAProcessor p;
        p.setNonRealtime (c.offline);
        p.prepareToPlay (48000.0, 512);

        auto loud = noise (48000, 1.0f);
        juce::AudioBuffer<float> bypassed (2, c.bypassedSamples), after (2, 24000);
        bypassed.clear();
        after.clear();

        vorna::test::RealtimeScope scope;
        runBlocks (p, loud, 512, false);
        runBlocks (p, bypassed, 512, true);
        runBlocks (p, after, 512, false);
        EXPECT_EQ (scope.allocations(), 0u);
        EXPECT_EQ (scope.locks(), 0u);

        ASSERT_GT (loud.getMagnitude (0, 24000, 24000), 0.5f) << "the material must be loud";
        int loudSamples = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < after.getNumSamples(); ++i)
                loudSamples += std::abs (after.getSample (ch, i)) >= 0.001f ? 1 : 0;
        EXPECT_EQ (loudSamples, 0) << "offline " << c.offline << ", bypassed " << c.bypassedSamples
                                   << ", peak " << after.getMagnitude (0, after.getNumSamples());
    }
}

// The helpers below get a namespace of their own: test files of this folder share translation units.
namespace bypass_switch
{
namespace
{
enum class Setting { compressorOff, defaults, classic };

const char* settingName (Setting s)
{
    return s == Setting::compressorOff ? "compressor off" : s == Setting::defaults ? "defaults" : "Classic";
}

void applySetting (VORNAProcessor& p, Setting s)
{
    if (s == Setting::classic)
        p.setCurrentProgram (2);
    if (s == Setting::compressorOff)
        vorna::test::setReal (p, "comp_on", 0.0f);
}

juce::AudioBuffer<float> sineTone (int n, double hz, float amp)
{
    juce::AudioBuffer<float> b (2, n);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, amp * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / 48000.0));
    return b;
}

int roundUp (int samples, int block)
{
    return (samples + block - 1) / block * block;
}

/** A render that plays processed, switches bypass on at onAt and off at offAt (both on block
    boundaries), then plays processed again. offAt == onAt renders without a switch. */
juce::AudioBuffer<float> renderWithBypass (Setting setup, const juce::AudioBuffer<float>& input, int block, int onAt, int offAt)
{
    vorna::test::ManualClock clock;
    VORNAProcessor p;
    applySetting (p, setup);
    p.prepareToPlay (48000.0, block);
    auto out = input;
    juce::MidiBuffer midi;
    for (int pos = 0; pos < out.getNumSamples(); pos += block)
    {
        const int n = std::min (block, out.getNumSamples() - pos);
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), 2, pos, n);
        if (pos >= onAt && pos < offAt)
            p.processBlockBypassed (view, midi);
        else
            p.processBlock (view, midi);
    }
    return out;
}

float largestStep (const juce::AudioBuffer<float>& b, int from, int to)
{
    float step = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = std::max (1, from); i < to; ++i)
            step = std::max (step, std::abs (b.getSample (c, i) - b.getSample (c, i - 1)));
    return step;
}

/** The loudest 512-sample stretch of the left channel above 14 kHz within [from, to), in dBFS
    (RMS): four second-order high-pass sections at 14 kHz run over the whole channel. */
double highBandLevelDb (const juce::AudioBuffer<float>& b, int from, int to)
{
    const double w = juce::MathConstants<double>::twoPi * 14000.0 / 48000.0, alpha = std::sin (w) / (2.0 * 0.7071);
    const double a0 = 1.0 + alpha, b0 = (1.0 + std::cos (w)) / 2.0 / a0, b1 = -(1.0 + std::cos (w)) / a0, b2 = b0;
    const double a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> x (b.getReadPointer (0), b.getReadPointer (0) + b.getNumSamples());
    for (int section = 0; section < 4; ++section)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto& v : x)
        {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = y;
        }
    }
    double loudest = 0.0;
    for (int start = from; start + 512 <= to; start += 64)
    {
        double sum = 0.0;
        for (int i = start; i < start + 512; ++i)
            sum += x[(size_t) i] * x[(size_t) i];
        loudest = std::max (loudest, sum / 512.0);
    }
    return 10.0 * std::log10 (std::max (loudest, 1e-30));
}

int longestQuietRun (const juce::AudioBuffer<float>& b, int from, int to)
{
    int longest = 0, run = 0;
    for (int i = from; i < to; ++i)
    {
        run = std::abs (b.getSample (0, i)) < 1.0e-4f ? run + 1 : 0;
        longest = std::max (longest, run);
    }
    return longest;
}
} // namespace

TEST (Bypass, SwitchingItEitherWayOnAToneIsAsSmoothAsPlayingOn)
{
    // A tone at -12 dBFS is switched into bypass and back; the 80 ms after each switch must step
    // no more than 2.5 times the largest step of the uninterrupted render there, stay clear of
    // energy above 14 kHz and never fall silent. With the compressor on, the processed signal
    // carries the crossover's phase and its own level, so a hard switch fails all three; a path
    // that restarts on the way back fails them with the compressor off too.
    struct Case { Setting setting; double hz; int block; int bypassedSamples; };
    const Case cases[] = {
        { Setting::compressorOff, 100.0, 512, 12000 }, { Setting::compressorOff, 1000.0, 512, 12000 },
        { Setting::defaults, 100.0, 512, 12000 },      { Setting::defaults, 1000.0, 512, 12000 },
        { Setting::classic, 100.0, 512, 12000 },       { Setting::classic, 1000.0, 512, 12000 },
        { Setting::classic, 100.0, 64, 12000 },        { Setting::classic, 1000.0, 4096, 12000 },
        { Setting::classic, 100.0, 37, 12000 },
        // Back out of bypass before the crossfade into it has finished.
        { Setting::classic, 100.0, 64, 128 },          { Setting::defaults, 1000.0, 64, 192 },
    };
    for (const auto& c : cases)
    {
        const int onAt = roundUp (24000, c.block), offAt = roundUp (onAt + c.bypassedSamples, c.block);
        const auto input = sineTone (offAt + 12000, c.hz, 0.25f);
        const auto normal = renderWithBypass (c.setting, input, c.block, onAt, onAt);
        const auto switched = renderWithBypass (c.setting, input, c.block, onAt, offAt);
        const int window = 3840; // 80 ms
        SCOPED_TRACE (juce::String (settingName (c.setting)) + ", " + juce::String (c.hz) + " Hz, block "
                      + juce::String (c.block) + ", bypassed " + juce::String (c.bypassedSamples));

        const float normalStep = largestStep (normal, onAt - window, offAt + window);
        ASSERT_GT (normalStep, 0.001f);
        for (int at : { onAt, offAt })
        {
            EXPECT_LE (largestStep (switched, at, at + window), 2.5f * normalStep) << "switch at " << at;
            EXPECT_LE (highBandLevelDb (switched, at - 480, at + window), -70.0) << "switch at " << at;
        }
        EXPECT_LT (longestQuietRun (switched, offAt, offAt + window), 8);
    }
}

TEST (Bypass, OnceTheCrossfadesAreOverTheOutputIsExactlyTheDelayedInputOrTheUninterruptedRender)
{
    // While bypassed the path keeps processing the input, so after the way back the output is
    // the render that never left it, sample for sample.
    for (int block : { 37, 512, 4096 })
    {
        const int onAt = roundUp (24000, block), offAt = roundUp (onAt + 12000, block);
        const auto input = noise (offAt + 12000, 0.3f);
        const auto normal = renderWithBypass (Setting::classic, input, block, onAt, onAt);
        const auto switched = renderWithBypass (Setting::classic, input, block, onAt, offAt);
        const int latency = 55, fade = 480;

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < onAt; ++i)
                ASSERT_EQ (switched.getSample (c, i), normal.getSample (c, i)) << "block " << block << " i " << i;
            for (int i = onAt + fade + 1; i < offAt; ++i)
                ASSERT_EQ (switched.getSample (c, i), input.getSample (c, i - latency)) << "block " << block << " i " << i;
            for (int i = offAt + fade + 1; i < switched.getNumSamples(); ++i)
                ASSERT_EQ (switched.getSample (c, i), normal.getSample (c, i)) << "block " << block << " i " << i;
        }
    }
}

namespace
{
/** Every meter and display word of the processor, in one row. */
std::vector<float> meterWords (const VORNAProcessor& p)
{
    const auto& m = p.meters;
    std::vector<float> v;
    const auto add = [&v] (const auto& words) {
        for (const auto& w : words)
            v.push_back ((float) w.load());
    };
    add (m.bandGainDb);
    add (m.bandLevelDb);
    add (m.fizzActivity);
    add (m.scopeHoldDb);
    add (m.scopeDb);
    for (float w : { m.antiphaseAmount.load(), m.midLevelDb.load(), m.trimOffsetDb.load(), m.inputPeakDb.load(),
                     m.outputGainDb.load(), m.preLimiterPeakDb.load(), m.outputPeakDb.load(), m.limiterOvers.load(),
                     m.limiterReductionDb.load(), m.loudnessMomentary.load(), m.loudnessShortTerm.load(),
                     m.loudnessIntegrated.load() })
        v.push_back (w);
    for (int w : { m.outputPeakAux.load(), m.limiterStatsCounter.load(), m.loudnessBlockCount.load() })
        v.push_back ((float) w);
    v.push_back (m.signalActive.load() ? 1.0f : 0.0f);
    return v;
}

/** Loud material with lows, mids and highs: three tones over noise. */
juce::AudioBuffer<float> music (int n)
{
    auto b = noise (n, 0.08f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
        {
            const double t = i / 48000.0;
            b.addSample (c, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                                        + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * t + c)
                                        + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 3000.0 * t)));
        }
    return b;
}

int drain (VORNAProcessor& p)
{
    std::vector<float> sink (8192);
    const int a = p.analysisFifo1.read (sink.data(), (int) sink.size());
    const int b = p.analysisFifo2.read (sink.data(), (int) sink.size());
    return a + b;
}

void runPaced (VORNAProcessor& p, vorna::test::ManualClock& clock, juce::AudioBuffer<float>& all, int block, bool bypassed)
{
    runBlocks (p, all, block, bypassed, &clock);
}
} // namespace

TEST (Bypass, WhileBypassedTheMetersRestAndTheyComeBackWhenItEnds)
{
    // The user hears the input dry: nothing of it may reach the meters, the display queues or
    // the meter counter (the editor then rests as when the host stops calling), and all of them
    // move again as soon as bypass ends.
    for (int block : { 64, 512, 16384 })
    {
        SCOPED_TRACE ("block " + std::to_string (block));
        vorna::test::ManualClock clock;
        VORNAProcessor p;
        p.setCurrentProgram (2);
        p.prepareToPlay (48000.0, block);

        juce::AudioBuffer<float> silence (2, 48000);
        silence.clear();
        runPaced (p, clock, silence, block, false);
        drain (p);
        const auto atRest = meterWords (p);
        const int counter = p.meterCounter.load(), bypassedBefore = p.bypassedBlocks.load();

        auto loud = music (48000);
        runPaced (p, clock, loud, block, true);
        EXPECT_EQ (meterWords (p), atRest);
        EXPECT_EQ (p.meterCounter.load(), counter);
        EXPECT_EQ (drain (p), 0) << "the spectrum queues stay empty";
        EXPECT_EQ (p.bypassedBlocks.load(), bypassedBefore + (48000 + block - 1) / block);

        auto after = music (24000);
        runPaced (p, clock, after, block, false);
        EXPECT_GT (p.meterCounter.load(), counter);
        EXPECT_GT (p.meters.inputPeakDb.load(), -12.0f);
        EXPECT_GT (p.meters.bandLevelDb[0].load(), -30.0f);
        EXPECT_GT (drain (p), 0);
        EXPECT_NE (meterWords (p), atRest);
    }
}

TEST (Bypass, TheAssistantsHearTheBypassedInputAsTheyHearTheProcessedOne)
{
    // AUTO FIZZO, the equaliser analyser and AUTO GAIN keep listening while bypassed: their
    // results after a bypassed stretch are those of the render that never left processing, so
    // none of them may go by a meter word that rests while bypassed.
    struct Results
    {
        int sourceClass;
        float depth, gains[3], splits[2], autoGain, ghostHz;
        bool operator== (const Results&) const = default;
    };
    const auto render = [] (bool bypassMiddle) {
        vorna::test::ManualClock clock;
        VORNAProcessor p;
        p.setCurrentProgram (2);
        vorna::test::setReal (p, "fz_auto", 1.0f);
        vorna::test::setReal (p, "eq_auto", 1.0f);
        p.limAuto = true;
        p.prepareToPlay (48000.0, 512);
        auto first = music (48000), middle = music (5 * 48000), last = music (24000);
        runPaced (p, clock, first, 512, false);
        runPaced (p, clock, middle, 512, bypassMiddle);
        runPaced (p, clock, last, 512, false);
        return Results { p.sourceClass.load(), p.autoDepth.load(),
                         { p.autoGainL.load(), p.autoGainM.load(), p.autoGainH.load() },
                         { p.autoXoverLo.load(), p.autoXoverHi.load() }, p.autoGainDb.load(),
                         p.analysis.autoGhostHz.load() };
    };
    const auto processed = render (false);
    const auto bypassed = render (true);
    EXPECT_GE (processed.sourceClass, 0) << "the classifier must have found the material";
    EXPECT_TRUE (processed == bypassed) << "class " << processed.sourceClass << " / " << bypassed.sourceClass << ", depth "
                                        << processed.depth << " / " << bypassed.depth << ", auto gain "
                                        << processed.autoGain << " / " << bypassed.autoGain;
}

} // namespace bypass_switch

TEST (Layouts, AcceptedAndRefused)
{
    VORNAProcessor p;
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    struct Case { juce::AudioChannelSet in, out; bool ok; };
    const Case cases[] = {
        { mono, mono, true }, { stereo, stereo, true }, { mono, stereo, true }, { stereo, mono, false },
        { juce::AudioChannelSet::disabled(), stereo, false }, { juce::AudioChannelSet::quadraphonic(), stereo, false },
        { stereo, juce::AudioChannelSet::create5point1(), false }, { juce::AudioChannelSet::discreteChannels (3), mono, false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (c.in);
        l.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (l), c.ok) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, IdentityAndFixedAnswers)
{
    VORNAProcessor p;
    EXPECT_EQ (p.getName(), "VORNA");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 0.1);
    EXPECT_EQ (p.getNumPrograms(), 9);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
}
