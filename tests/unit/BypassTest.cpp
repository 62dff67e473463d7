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

void runBlocks (VORNAProcessor& p, juce::AudioBuffer<float>& all, int block, bool bypassed)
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

juce::AudioBuffer<float> tone (int n, float amp)
{
    juce::AudioBuffer<float> b (2, n);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, amp * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 48000.0));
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

TEST (Bypass, TheBlockAfterItStartsWithSilenceForTheLatencyThenTheFade)
{
    vorna::test::ManualClock clock;
    VORNAProcessor p;
    vorna::test::setReal (p, "comp_on", 0.0f);
    p.prepareToPlay (48000.0, 512);
    const int latency = p.getLatencySamples();
    ASSERT_EQ (latency, 55);

    auto before = tone (24000, 0.25f);
    runBlocks (p, before, 512, false);
    auto during = tone (512, 0.25f);
    runBlocks (p, during, 512, true);

    auto next = tone (2048, 0.25f);
    runBlocks (p, next, 2048, false);
    for (int i = 0; i < latency; ++i)
        ASSERT_EQ (next.getSample (0, i), 0.0f) << i;
    const int fade = 480;
    EXPECT_LT (next.getMagnitude (0, latency, 24), 0.01f);        // the fade starts from nothing
    EXPECT_GT (next.getMagnitude (0, latency + fade, 100), 0.2f); // and reaches the full level

    // One restart per bypass: the block after that plays on.
    auto steady = tone (512, 0.25f);
    runBlocks (p, steady, 512, false);
    EXPECT_GT (steady.getMagnitude (0, 0, 64), 0.1f);
}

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
