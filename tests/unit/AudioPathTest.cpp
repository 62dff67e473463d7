#include "unit/ProcessorTestSupport.h"
#include "plugin/VORNAProcessor.h"
#include "support/ParameterHelpers.h"
#include "support/RealtimeChecks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;
using vorna::test::real;
using vorna::test::setReal;

namespace
{
juce::AudioBuffer<float> sine (int channels, int n, double hz, double sampleRate, float amp)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, amp * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate + c * 0.3));
    return b;
}

// Runs a long buffer through the processor in blocks, in place.
void run (VORNAProcessor& p, juce::AudioBuffer<float>& all, int blockSize)
{
    juce::MidiBuffer midi;
    for (int pos = 0; pos < all.getNumSamples(); pos += blockSize)
    {
        const int n = std::min (blockSize, all.getNumSamples() - pos);
        juce::AudioBuffer<float> view (all.getArrayOfWritePointers(), all.getNumChannels(), pos, n);
        p.processBlock (view, midi);
    }
}

bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

using vorna::test::peakOf;

struct StereoLayout
{
    static void mono (VORNAProcessor& p)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (juce::AudioChannelSet::mono());
        l.outputBuses.add (juce::AudioChannelSet::mono());
        ASSERT_TRUE (p.setBusesLayout (l));
    }
};
} // namespace

TEST (AudioPath, ReportsTheLimiterDelayAndTellsTheHostOnRateChanges)
{
    struct Counter : juce::AudioProcessorListener
    {
        std::vector<int> seen;
        juce::AudioProcessor* proc = nullptr;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& d) override
        {
            if (d.latencyChanged)
                seen.push_back (p->getLatencySamples());
        }
    } counter;

    VORNAProcessor p;
    p.addListener (&counter);
    p.prepareToPlay (44100.0, 512);
    p.prepareToPlay (96000.0, 512);
    p.prepareToPlay (96000.0, 256);
    p.removeListener (&counter);
    EXPECT_EQ (counter.seen, (std::vector<int> { 52, 110 }));
}

TEST (AudioPath, NonFiniteInputGivesFiniteOutputAndState)
{
    test::ManualClock clock;
    VORNAProcessor p;
    setReal (p, "depth", 80.0f);
    p.prepareToPlay (48000.0, 256);
    auto buffer = sine (2, 48000, 220.0, 48000.0, 0.5f);
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (int i = 0; i < 48000; i += 997)
        buffer.setSample (i % 2, i, bad[(i / 997) % 3]);
    run (p, buffer, 256);
    EXPECT_TRUE (allFinite (buffer));

    // The state stays healthy: a clean signal afterwards is clean and audible.
    auto clean = sine (2, 9600, 220.0, 48000.0, 0.5f);
    run (p, clean, 256);
    EXPECT_TRUE (allFinite (clean));
    EXPECT_GT (peakOf (clean, 4800), 0.1f);
    EXPECT_TRUE (std::isfinite (p.meters.outputPeakDb.load()));
    EXPECT_TRUE (std::isfinite (p.meters.loudnessMomentary.load()));
}

TEST (AudioPath, DepthZeroIsThePlainBandGainSum)
{
    // With depth 0 and unity band gains the compressor path is the crossover's sum; with a band
    // muted (at or below -14.95 dB) that band disappears. Compare against the compressor switched
    // off, which passes the input through the limiter unchanged.
    test::ManualClock clock;
    const int n = 24000;
    auto runWith = [&] (bool compOn, float gainL) {
        VORNAProcessor p;
        setReal (p, "depth", 0.0f);
        setReal (p, "comp_on", compOn ? 1.0f : 0.0f);
        setReal (p, "gain_l", gainL);
        p.prepareToPlay (48000.0, 512);
        auto b = sine (2, n, 3000.0, 48000.0, 0.25f);
        run (p, b, 512);
        return b;
    };
    const auto off = runWith (false, 0.0f);
    const auto flat = runWith (true, 0.0f);
    // A 3 kHz tone lives in the high band: the sum passes it at the same level.
    EXPECT_NEAR (peakOf (flat, n / 2), peakOf (off, n / 2), 0.01f);
    // Muting the low band leaves a high tone alone.
    const auto lowMuted = runWith (true, -15.0f);
    EXPECT_NEAR (peakOf (lowMuted, n / 2), peakOf (flat, n / 2), 0.01f);
}

TEST (AudioPath, CompressorSwitchFadesOverTenMilliseconds)
{
    test::ManualClock clock;
    VORNAProcessor p;
    setReal (p, "depth", 100.0f);
    setReal (p, "gain_h", 6.0f);
    p.prepareToPlay (48000.0, 480);
    auto warm = sine (2, 48000, 3000.0, 48000.0, 0.05f);
    run (p, warm, 480);
    const float onLevel = peakOf (warm, 24000);

    setReal (p, "comp_on", 0.0f);
    auto after = sine (2, 4800, 3000.0, 48000.0, 0.05f);
    run (p, after, 480);
    // The first 10 ms still carry most of the compressed level; after 50 ms it is the dry level.
    const float early = after.getMagnitude (0, 55, 48);
    const float late = after.getMagnitude (0, 2400, 2400);
    EXPECT_GT (onLevel, 0.06f);
    EXPECT_GT (early, late * 1.2f);
    EXPECT_NEAR (late, 0.05f, 0.005f);
}

TEST (AudioPath, AStopInTheCallsRestartsWithSilenceThenAFade)
{
    // 600 ms without a call is a gap at any block size up to about 8000 samples at 48 kHz.
    test::ManualClock clock;
    VORNAProcessor p;
    setReal (p, "comp_on", 0.0f);
    p.prepareToPlay (48000.0, 512);
    const int latency = p.getLatencySamples();
    auto first = sine (2, 48000, 1000.0, 48000.0, 0.25f);
    run (p, first, 512);

    clock.advance (600.0);
    auto next = sine (2, 2048, 1000.0, 48000.0, 0.25f);
    run (p, next, 2048);
    for (int i = 0; i < latency; ++i)
        ASSERT_EQ (next.getSample (0, i), 0.0f) << i;
    const int fade = 480;
    EXPECT_LT (next.getMagnitude (0, latency, 24), 0.01f);           // fade starts at 0
    EXPECT_GT (next.getMagnitude (0, latency + fade, 100), 0.2f);    // full level after it
    EXPECT_EQ (p.meters.scopeDb[10].load(), -120.0f);

    // A pause under 250 ms keeps playing without a restart.
    clock.advance (200.0);
    auto steady = sine (2, 512, 1000.0, 48000.0, 0.25f);
    run (p, steady, 512);
    EXPECT_GT (steady.getMagnitude (0, 0, 64), 0.1f);
}

TEST (AudioPath, OfflineRenderingNeverTakesAStallForAGap)
{
    test::ManualClock clock;
    VORNAProcessor p;
    setReal (p, "comp_on", 0.0f);
    p.setNonRealtime (true);
    p.prepareToPlay (48000.0, 512);
    auto first = sine (2, 24000, 1000.0, 48000.0, 0.25f);
    run (p, first, 512);
    clock.advance (5000.0); // a bounce that stalls on disk
    auto next = sine (2, 512, 1000.0, 48000.0, 0.25f);
    run (p, next, 512);
    EXPECT_GT (next.getMagnitude (0, 0, 128), 0.1f);
}

TEST (AudioPath, AGapIsCountedBeyondTheLengthOfTheCalls)
{
    // A real-time host calls once per buffer, so with buffers longer than 250 ms the time
    // between two calls is longer than that at steady pacing; only time beyond the audio the
    // calls carried is a gap. Each row gives the wait before every call after the first, in
    // periods of one block (p) plus milliseconds, and the call that must restart (-1: none).
    struct Row
    {
        double rate;
        int block;
        std::vector<std::pair<double, double>> waits; // periods, extra ms
        int restartAt;
        bool offline = false;
    };
    const std::vector<std::pair<double, double>> steady (5, { 1.0, 0.0 });
    const std::vector<std::pair<double, double>> pairsThenTwoPeriods { { 0.0, 0.0 }, { 2.0, 0.0 }, { 0.0, 0.0 },
                                                                       { 2.0, 0.0 }, { 0.0, 0.0 }, { 2.0, 0.0 } };
    const Row rows[] = {
        { 48000.0, 512, steady, -1 },       { 48000.0, 12288, steady, -1 },   { 48000.0, 16384, steady, -1 },
        { 48000.0, 32768, steady, -1 },     { 32000.0, 8192, steady, -1 },    { 22050.0, 8192, steady, -1 },
        { 22050.0, 32768, steady, -1 },     { 96000.0, 32768, steady, -1 },   { 192000.0, 32768, steady, -1 },
        { 44100.0, 16384, steady, -1 },
        { 48000.0, 16384, pairsThenTwoPeriods, -1 },                          { 48000.0, 512, pairsThenTwoPeriods, -1 },
        { 22050.0, 32768, pairsThenTwoPeriods, -1 },
        // A stop of 600 ms at block 512 restarts as before; a stop of a second at block 16384 too.
        { 48000.0, 512, { { 1.0, 0.0 }, { 1.0, 0.0 }, { 1.0, 600.0 }, { 1.0, 0.0 } }, 3 },
        { 48000.0, 16384, { { 1.0, 0.0 }, { 1.0, 1000.0 }, { 1.0, 0.0 } }, 2 },
        // Offline renders never restart, however long a stall.
        { 48000.0, 512, { { 1.0, 0.0 }, { 1.0, 5000.0 }, { 1.0, 0.0 } }, -1, true },
        { 48000.0, 16384, { { 1.0, 0.0 }, { 1.0, 5000.0 }, { 1.0, 0.0 } }, -1, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.rate) + " Hz, block " + juce::String (row.block) + (row.offline ? ", offline" : ""));
        test::ManualClock clock;
        VORNAProcessor p;
        setReal (p, "comp_on", 0.0f);
        p.setNonRealtime (row.offline);
        p.prepareToPlay (row.rate, row.block);
        const int latency = p.getLatencySamples();
        const double periodMs = row.block * 1000.0 / row.rate;
        juce::MidiBuffer midi;

        auto first = sine (2, row.block, 1000.0, row.rate, 0.25f);
        p.processBlock (first, midi);
        for (int call = 1; call <= (int) row.waits.size(); ++call)
        {
            clock.advance (row.waits[(size_t) call - 1].first * periodMs + row.waits[(size_t) call - 1].second);
            auto b = sine (2, row.block, 1000.0, row.rate, 0.25f);
            p.processBlock (b, midi);
            // A restart plays the latency as silence; a tone going on never does.
            bool silentStart = true;
            for (int i = 0; i < latency; ++i)
                silentStart = silentStart && juce::exactlyEqual (b.getSample (0, i), 0.0f);
            EXPECT_EQ (silentStart, call == row.restartAt) << "call " << call;
        }
    }
}

TEST (AudioPath, MonoInputWorks)
{
    test::ManualClock clock;
    VORNAProcessor p;
    StereoLayout::mono (p);
    setReal (p, "depth", 60.0f);
    p.prepareToPlay (44100.0, 128);
    auto b = sine (1, 44100, 200.0, 44100.0, 0.3f);
    run (p, b, 128);
    EXPECT_TRUE (allFinite (b));
    EXPECT_GT (peakOf (b, 22050), 0.1f);
    EXPECT_LE (peakOf (b), std::pow (10.0f, -0.1f / 20.0f) + 1e-6f);
}

TEST (AudioPath, RequestWordsAreServedOnce)
{
    test::ManualClock clock;
    VORNAProcessor p;
    p.prepareToPlay (48000.0, 256);
    auto b = sine (2, 256, 440.0, 48000.0, 0.1f);
    p.classifierResetRequest = true;
    p.stereoResetRequest = true;
    p.trimResetRequest = true;
    p.airAnalysisRequest = true;
    p.sourceClass = 5;
    run (p, b, 256);
    EXPECT_FALSE (p.classifierResetRequest.load());
    EXPECT_FALSE (p.stereoResetRequest.load());
    EXPECT_FALSE (p.trimResetRequest.load());
    EXPECT_FALSE (p.airAnalysisRequest.load());
    EXPECT_EQ (p.sourceClass.load(), -1);
}

TEST (AudioPath, CeilingIsFixedAtConstruction)
{
    test::ManualClock clock;
    VORNAProcessor p;
    setReal (p, "lim_ceil", -12.0f);
    p.prepareToPlay (48000.0, 512);
    auto loud = sine (2, 48000, 100.0, 48000.0, 2.0f);
    run (p, loud, 512);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (peakOf (loud, 24000)), -0.1f, 0.3f);
}

TEST (AudioPath, ProcessingAllocatesNothingAndTakesNoLock)
{
    for (int blockSize : { 1, 7, 64, 512, 4096, 8192, 12000 })
    {
        test::ManualClock clock;
        VORNAProcessor p;
        setReal (p, "depth", 70.0f);
        setReal (p, "fz_auto", 1.0f);
        setReal (p, "eq_auto", 1.0f);
        p.limAuto = true;
        p.prepareToPlay (48000.0, std::min (blockSize, 512)); // some blocks are larger than announced
        auto warm = sine (2, 4096, 150.0, 48000.0, 1.5f);
        run (p, warm, 512);

        auto b = sine (2, blockSize * std::max (3, (9000 + blockSize - 1) / blockSize), 150.0, 48000.0, 1.5f);
        juce::MidiBuffer midi;
        test::RealtimeScope scope;
        for (int pos = 0; pos + blockSize <= b.getNumSamples(); pos += blockSize)
        {
            juce::AudioBuffer<float> view (b.getArrayOfWritePointers(), 2, pos, blockSize);
            p.processBlock (view, midi);
        }
        EXPECT_EQ (scope.allocations(), 0u) << "block " << blockSize;
        EXPECT_EQ (scope.locks(), 0u) << "block " << blockSize;
        EXPECT_TRUE (allFinite (b)) << blockSize;
        EXPECT_LE (peakOf (b), std::pow (10.0f, -0.1f / 20.0f) + 1e-6f) << blockSize;
    }
}

TEST (AudioPath, SpectrumQueuesCarryTheMonoInput)
{
    test::ManualClock clock;
    VORNAProcessor p;
    p.prepareToPlay (48000.0, 256);
    auto b = sine (2, 256, 440.0, 48000.0, 0.2f);
    const auto input = b;
    run (p, b, 256);
    std::vector<float> q1 (512), q2 (512);
    ASSERT_EQ (p.analysisFifo1.read (q1.data(), 512), 256);
    ASSERT_EQ (p.analysisFifo2.read (q2.data(), 512), 256);
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_FLOAT_EQ (q1[(size_t) i], 0.5f * (input.getSample (0, i) + input.getSample (1, i)));
        EXPECT_EQ (q1[(size_t) i], q2[(size_t) i]);
    }
}
