#pragma once

#include "plugin/VORNAProcessor.h"

#include <cmath>
#include <functional>

namespace vorna::test
{
/** A sine per channel (the right channel shifted by 0.3 rad). */
inline juce::AudioBuffer<float> makeSine (int channels, int n, double hz, double fs, float amp)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, amp * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / fs + c * 0.3));
    return b;
}

/** A loop of kick, chord and hi-hat: material every band and the limiter react to. */
inline juce::AudioBuffer<float> makeDemoLoop (int n, double fs, float gain)
{
    juce::AudioBuffer<float> b (2, n);
    juce::Random random (42);
    const double chord[] = { 220.0, 277.18, 329.63 };
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        const double inBeat = std::fmod (t, 0.5);
        const double kick = std::exp (-inBeat * 6.0) * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t);
        const double hat = std::exp (-std::fmod (t + 0.25, 0.5) * 40.0) * (random.nextDouble() * 2.0 - 1.0);
        double s = 0.45 * kick;
        for (double f : chord)
            s += 0.08 * std::sin (juce::MathConstants<double>::twoPi * f * t);
        b.setSample (0, i, gain * (float) (s + 0.15 * hat));
        b.setSample (1, i, gain * (float) (s - 0.075 * hat));
    }
    return b;
}

/** Runs a long buffer through the processor in place, block by block; the callback (if any)
    runs before every block with the block's start. */
inline void runBlocks (VORNAProcessor& p, juce::AudioBuffer<float>& all, int blockSize,
                       const std::function<void (int)>& beforeBlock = {})
{
    juce::MidiBuffer midi;
    for (int pos = 0; pos < all.getNumSamples(); pos += blockSize)
    {
        const int n = std::min (blockSize, all.getNumSamples() - pos);
        if (beforeBlock)
            beforeBlock (pos);
        juce::AudioBuffer<float> view (all.getArrayOfWritePointers(), all.getNumChannels(), pos, n);
        p.processBlock (view, midi);
    }
}

/** The host index of the parameter with this ID. */
inline int indexOf (VORNAProcessor& p, const char* id)
{
    return p.parameters.getParameter (id)->getParameterIndex();
}

/** The preset name the processor's state carries. */
inline juce::String presetName (VORNAProcessor& p)
{
    return p.parameters.state.getProperty ("presetName").toString();
}

inline float peakOf (const juce::AudioBuffer<float>& b, int from = 0, int length = -1)
{
    if (length < 0)
        length = b.getNumSamples() - from;
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = std::max (peak, b.getMagnitude (c, from, length));
    return peak;
}

inline float rmsOf (const juce::AudioBuffer<float>& b, int channel, int from, int length)
{
    return b.getRMSLevel (channel, from, length);
}

/** A host play head the test moves by hand. */
struct ManualPlayHead : juce::AudioPlayHead
{
    bool available = true;
    bool playing = false;
    bool hasTime = true;
    juce::int64 timeInSamples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! available)
            return {};
        PositionInfo info;
        info.setIsPlaying (playing);
        if (hasTime)
            info.setTimeInSamples (timeInSamples);
        return info;
    }
};
} // namespace vorna::test
