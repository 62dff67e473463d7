/*
 * Renders audio through the built plug-in with the host runner and reads the written WAV file
 * back. One case sends an impulse at sample 4000 at three rates and checks that the reported
 * latency is where the peak lands. The other renders the demo in mono with program 3 and checks
 * that the peak stays under the -0.1 dB ceiling.
 */
#include "support/HostRunner.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using vorna::test::HostRunner;

namespace
{
// Returns an empty buffer when no registered format can read the file, so the callers'
// channel-count asserts fail instead of reading garbage.
juce::AudioBuffer<float> readWav (const juce::File& f)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (f));
    juce::AudioBuffer<float> b;
    if (reader != nullptr)
    {
        b.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&b, 0, (int) reader->lengthInSamples, 0, true, true);
    }
    return b;
}

// Returns the first index of the strictly largest absolute value. Because the peak starts at 0 and
// must be exceeded, an all-zero channel gives -1.
int loudestSample (const juce::AudioBuffer<float>& b, int channel)
{
    int best = -1;
    float peak = 0.0f;
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > peak)
        {
            peak = std::abs (b.getSample (channel, i));
            best = i;
        }
    return best;
}
} // namespace

TEST (HostRender, ReportedLatencyIsTheMeasuredImpulseDelay)
{
    struct Case { int rate, latency; };
    // The expected latency grows with the rate: 52 samples at 44100 Hz, 55 at 48000 Hz and 110 at
    // 96000 Hz.
    for (const auto c : { Case { 44100, 52 }, Case { 48000, 55 }, Case { 96000, 110 } })
    {
        const auto out = juce::File::createTempFile (".wav");
        const auto info = HostRunner::render ({ "--rate", juce::String (c.rate), "--block", "256", "--signal",
                                                "impulse:4000", "--seconds", "0.5", "--set", "15=0", "--out",
                                                out.getFullPathName() });
        ASSERT_TRUE (info.isObject()) << HostRunner::lastOutput();
        EXPECT_EQ ((int) info["latency"], c.latency) << c.rate;

        const auto audio = readWav (out);
        ASSERT_EQ (audio.getNumChannels(), 2);
        for (int ch = 0; ch < 2; ++ch)
        {
            // At 48000 Hz the impulse at 4000 must peak at sample 4055 on both channels.
            EXPECT_EQ (loudestSample (audio, ch), 4000 + c.latency) << c.rate << " ch " << ch;
            EXPECT_FLOAT_EQ (audio.getSample (ch, 4000 + c.latency), 0.5f) << "below the knee the limiter is exact";
        }
        out.deleteFile();
    }
}

TEST (HostRender, MonoInMonoOutAndTheDemoStayWithinTheCeiling)
{
    const auto out = juce::File::createTempFile (".wav");
    const auto info = HostRunner::render ({ "--layout", "mono", "--signal", "demo", "--seconds", "2", "--program", "3",
                                            "--out", out.getFullPathName() });
    ASSERT_TRUE (info.isObject()) << HostRunner::lastOutput();
    const auto audio = readWav (out);
    ASSERT_EQ (audio.getNumChannels(), 1);
    EXPECT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.05f);
    // The ceiling is 10^(-0.1/20), about 0.98855. The 1e-6 margin absorbs float rounding in the
    // comparison.
    EXPECT_LE (audio.getMagnitude (0, 0, audio.getNumSamples()), std::pow (10.0f, -0.1f / 20.0f) + 1e-6f);
    out.deleteFile();
}
