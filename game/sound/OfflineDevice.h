#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace vorna
{
/** An audio device without a sound card: it runs its callback only when asked, block by
    block, into its own buffer. Used to render the game's sound into a file and to test the
    chip exactly as a real device drives it. */
class OfflineDevice : public juce::AudioIODevice
{
public:
    explicit OfflineDevice (double sampleRate = 44100.0, int outputChannels = 2, int blockSize = 512);

    /** Starts `callback` (calling its audioDeviceAboutToStart with this device). */
    void attach (juce::AudioIODeviceCallback* callback);

    /** Runs the callback for `numSamples` samples in blocks and appends them to the output. */
    void run (int numSamples);

    /** Everything rendered so far, one channel per output. */
    const juce::AudioBuffer<float>& output() const { return rendered; }
    void clearOutput();

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback* callback) override { attach (callback); }
    void stop() override;
    bool isPlaying() override { return current != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    double rate;
    int channels;
    int block;
    juce::AudioIODeviceCallback* current = nullptr;
    juce::AudioBuffer<float> scratch;
    juce::AudioBuffer<float> rendered;
};

/** Writes a buffer as a 16-bit WAV file; returns false when it cannot. */
bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);
} // namespace vorna
