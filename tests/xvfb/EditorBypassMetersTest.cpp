// What the editor's window shows of the audio while the host plays through bypass.
#include "editor/VORNAEditorShell.h"
#include "plugin/VORNAProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** Loud material with lows, mids and highs: three tones over noise. */
juce::AudioBuffer<float> loudMaterial (int n)
{
    juce::AudioBuffer<float> b (2, n);
    juce::Random random (11);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
        {
            const double t = i / 48000.0;
            b.setSample (c, i, (float) (0.1 * (random.nextDouble() * 2.0 - 1.0) + 0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                                        + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * t + c)
                                        + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 3000.0 * t)));
        }
    return b;
}

enum class Then { silence, bypassedMaterial, processedMaterial };

/** An editor window on a processor of program Classic that played a second of silence and
    then a second of what `then` says, its timer ticking every 33 ms of audio as a host's
    real-time pacing would have it; returns the editor as it paints then. */
juce::Image editorAfter (Then then)
{
    vorna::test::ManualClock clock;
    VORNAProcessor p;
    p.setCurrentProgram (2);
    p.prepareToPlay (48000.0, 528);

    // As a host opens it: the stored skin applied, the shell on the desktop.
    std::unique_ptr<juce::AudioProcessorEditor> shell (p.createEditor());
    auto* editor = dynamic_cast<VORNAEditorShell&> (*shell).getEditor();
    shell->addToDesktop (0);
    shell->setVisible (true);
    vorna::test::pumpMessages (100);

    juce::AudioBuffer<float> silence (2, 48048);
    silence.clear();
    const auto material = loudMaterial (48048);
    juce::MidiBuffer midi;
    const auto play = [&] (const juce::AudioBuffer<float>& source, bool bypassed) {
        auto audio = source;
        for (int pos = 0; pos < audio.getNumSamples(); pos += 528)
        {
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, pos, 528);
            if (bypassed)
                p.processBlockBypassed (view, midi);
            else
                p.processBlock (view, midi);
            clock.advance (11.0);
            if ((pos / 528) % 3 == 2)
                editor->timerTick (true);
        }
    };
    play (silence, false);
    play (then == Then::silence ? silence : material, then == Then::bypassedMaterial);
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace

TEST (EditorBypassMeters, ABypassedPlayingInstanceShowsWhatASilentOneShows)
{
    // The band levels, the spectrum, the scope and the FIZZO! flames of loud processed material
    // change a good part of the window; played through bypass, the same material changes
    // nothing: the user hears it dry.
    const auto rest = editorAfter (Then::silence);
    const auto processed = editorAfter (Then::processedMaterial);
    const auto bypassed = editorAfter (Then::bypassedMaterial);
    ASSERT_EQ (rest.getBounds(), bypassed.getBounds());
    ASSERT_EQ (rest.getBounds(), processed.getBounds());
    EXPECT_GT (differingPixels (rest, processed), 1000) << "processed material must show";
    EXPECT_EQ (differingPixels (rest, bypassed), 0);
}
