#include "plugin/VORNAProcessor.h"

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

void runBypassed (VORNAProcessor& p, juce::AudioBuffer<float>& all, int block)
{
    juce::MidiBuffer midi;
    for (int pos = 0; pos < all.getNumSamples(); pos += block)
    {
        const int n = std::min (block, all.getNumSamples() - pos);
        juce::AudioBuffer<float> view (all.getArrayOfWritePointers(), all.getNumChannels(), pos, n);
        p.processBlockBypassed (view, midi);
    }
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
