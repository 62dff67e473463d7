/*
 * Drives an audio callback with no sound card. attach starts a callback with this device, so the
 * callback reads this device's rate. run then calls it block by block into a scratch buffer and
 * appends each block to a growing output buffer. writeWavFile saves such a buffer as a 16-bit WAV
 * file.
 */
#include "game/sound/OfflineDevice.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vorna
{
// The channel count and block size are raised to at least 1; the output starts with zero samples.
OfflineDevice::OfflineDevice (double sampleRate, int outputChannels, int blockSize)
    : juce::AudioIODevice ("Offline", "Offline"), rate (sampleRate), channels (juce::jmax (1, outputChannels)),
      block (juce::jmax (1, blockSize)), scratch (channels, block), rendered (channels, 0)
{
}

void OfflineDevice::attach (juce::AudioIODeviceCallback* callback)
{
    // The previous callback gets audioDeviceStopped first; passing nullptr only detaches.
    stop();
    current = callback;
    if (current != nullptr)
        current->audioDeviceAboutToStart (this);
}

void OfflineDevice::stop()
{
    if (current != nullptr)
        current->audioDeviceStopped();
    current = nullptr;
}

void OfflineDevice::run (int numSamples)
{
    const int start = rendered.getNumSamples();
    // Grows the output while keeping what was already rendered; a call for 1200 samples at block
    // 512 runs as 512, 512 and 176.
    rendered.setSize (channels, start + numSamples, true, true, false);
    int done = 0;
    while (done < numSamples)
    {
        const int n = juce::jmin (block, numSamples - done);
        // Cleared every block, so with no callback attached run appends silence.
        scratch.clear();
        if (current != nullptr)
        {
            const juce::AudioIODeviceCallbackContext context;
            // No input is offered: the input pointer is null with zero channels.
            current->audioDeviceIOCallbackWithContext (nullptr, 0, scratch.getArrayOfWritePointers(), channels, n, context);
        }
        for (int c = 0; c < channels; ++c)
            rendered.copyFrom (c, start + done, scratch, c, 0, n);
        done += n;
    }
}

void OfflineDevice::clearOutput()
{
    rendered.setSize (channels, 0);
}

juce::StringArray OfflineDevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int c = 0; c < channels; ++c)
        names.add ("Out " + juce::String (c + 1));
    return names;
}

juce::BigInteger OfflineDevice::getActiveOutputChannels() const
{
    juce::BigInteger b;
    b.setRange (0, channels, true);
    return b;
}

bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // Deleted first so the new file does not carry any old content.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 16, {}, 0));
    if (writer == nullptr)
        return false;
    // From here the writer owns the stream; when the writer could not be created, the unique_ptr
    // still deletes the stream.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}
} // namespace vorna
