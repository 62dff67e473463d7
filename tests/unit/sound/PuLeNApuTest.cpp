// The tone generator rendered through its device callback by a stand-in device.
#include "unit/sound/SoundTestSupport.h"

#include "support/RealtimeChecks.h"
#include "support/TestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <set>

using namespace vorna;
using vorna::test::ChipRig;

namespace
{
// Every expected level is multiplied by this final output gain of the chip.
constexpr double gainOut = PuLeNApu::outputGain;

// A pulse of duty 1 stays at +1: its output is its amplitude, which makes levels readable.
void queueDc (PuLeNApu& apu, int voice, double delay, double duration, float volume, bool held = true)
{
    // held picks the call that keeps the volume for the whole note; the other is the decaying form
    // tested below.
    if (held)
        apu.queueHeldTone (voice, 500.0, delay, duration, volume, 1.0f);
    else
        apu.queueTone (voice, 500.0, delay, duration, volume, 1.0f);
}
} // namespace

TEST (PuLeNApu, NoteStartsAfterTheLeadOf882Samples)
{
    ChipRig rig;
    queueDc (rig.apu, 0, 0.0, 0.1, 0.3f);
    const auto out = rig.run (1000);
    // 882 samples is 0.02 s at 44100 Hz, the same lead the later tests add as 0.02 s.
    for (int i = 0; i < 882; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_NEAR (out[882], 0.3 * gainOut, 1e-6);
}

TEST (PuLeNApu, DecayingNoteStepsThroughSixteenLevelsToItsEnd)
{
    ChipRig rig;
    queueDc (rig.apu, 0, 0.0, 0.5, 0.3f, false);
    const auto out = rig.run (882 + 22050 + 100);
    std::set<long> levels;
    float previous = 1.0f;
    for (size_t i = 882; i < 882 + 22050; ++i)
    {
        // Dividing by one fifteenth of the note's peak turns each sample into a step number, which
        // must be whole.
        const double level = out[i] / (0.3 / 15.0 * gainOut);
        ASSERT_NEAR (level, std::round (level), 1e-3) << i;
        ASSERT_LE (out[i], previous + 1e-7f);
        previous = out[i];
        levels.insert (std::lround (level));
    }
    EXPECT_EQ (*levels.rbegin(), 15);
    EXPECT_EQ (*levels.begin(), 0); // 0.012 x 15 rounds to 0 at the end
    // Over the 0.5 s note (22050 samples) all sixteen steps from 15 to 0 appear and the output
    // never rises; 50 samples past the end it is 0.
    EXPECT_EQ (levels.size(), 16u);
    EXPECT_EQ (out[882 + 22050 + 50], 0.0f);
}

TEST (PuLeNApu, LayerGainsFollowTheLevelTable)
{
    struct Case
    {
        int level;
        double gain;
    };
    // Each level is 2.5 dB from level 10 at unity: level 1 is -22.5 dB, 5 is -12.5 dB, 12 is +5 dB
    // and 15 is +12.5 dB. Level 0 and below are silent, and 20 gets level 15's gain.
    const Case cases[] = { { 0, 0.0 }, { -3, 0.0 }, { 1, std::pow (10.0, -22.5 / 20) }, { 5, std::pow (10.0, -12.5 / 20) },
                           { 10, 1.0 }, { 12, std::pow (10.0, 5.0 / 20) }, { 15, std::pow (10.0, 12.5 / 20) },
                           { 20, std::pow (10.0, 12.5 / 20) } };
    for (const auto& c : cases)
    {
        for (bool music : { false, true })
        {
            ChipRig rig;
            {
                // The other layer stays at 10, unity, so only the layer under test changes the
                // result.
                const juce::ScopedLock l (rig.apu.lock);
                (music ? rig.apu.musicLevel : rig.apu.effectsLevel) = c.level;
                (music ? rig.apu.effectsLevel : rig.apu.musicLevel) = 10;
            }
            // While the scoped layer lives, queued notes go to the music layer, so one queue call
            // below tests either layer.
            std::optional<PuLeNApu::ScopedMusicLayer> layer;
            if (music)
                layer.emplace (rig.apu);
            queueDc (rig.apu, 1, 0.0, 0.1, 0.05f);
            const auto out = rig.run (1000);
            EXPECT_NEAR (out[900], 0.05 * c.gain * gainOut, 1e-6) << c.level << (music ? " music" : " effects");
        }
    }
}

TEST (PuLeNApu, PanMovesANoteBetweenChannelsAndMonoGetsTheCentre)
{
    struct Case
    {
        float pan;
        double left, right;
    };
    const double a = 0.2 * gainOut;
    // Pan lowers only the far channel: 0.5 takes half off the left, -0.25 a quarter off the right,
    // and 3 acts as 1.
    const Case cases[] = { { 0.0f, a, a }, { 1.0f, 0.0, a }, { -1.0f, a, 0.0 }, { 0.5f, a * 0.5, a }, { -0.25f, a, a * 0.75 },
                           { 3.0f, 0.0, a } };
    for (const auto& c : cases)
    {
        ChipRig rig;
        rig.apu.queueTone (0, 500.0, 0.0, 0.1, 0.2f, 1.0f, c.pan);
        {
            const juce::ScopedLock l (rig.apu.lock);
            // Marking the note held after queueing keeps its level steady up to the sample at 900.
            rig.apu.voices[0].events[0].held = 1;
        }
        rig.run (1000);
        const auto& out = rig.device.output();
        EXPECT_NEAR (out.getSample (0, 900), c.left, 1e-6) << c.pan;
        EXPECT_NEAR (out.getSample (1, 900), c.right, 1e-6) << c.pan;
    }

    // With a single channel the note gets the full level even though it is panned fully right.
    ChipRig mono (1);
    mono.apu.queueTone (0, 500.0, 0.0, 0.1, 0.2f, 1.0f, 1.0f);
    mono.apu.voices[0].events[0].held = 1;
    EXPECT_NEAR (mono.run (1000)[900], a, 1e-6);
}

TEST (PuLeNApu, OutputNeverExceedsTheClamp)
{
    ChipRig rig;
    // Three full-volume tones plus full noise at effects level 15 add up past the clamp, so the
    // peak must land exactly on 0.765.
    for (int v = 0; v < 3; ++v)
        queueDc (rig.apu, v, 0.0, 0.5, 1.0f);
    rig.apu.queueHeldNoise (0.0, 0.5, 1.0f, 1.0f);
    {
        const juce::ScopedLock l (rig.apu.lock);
        rig.apu.effectsLevel = 15;
    }
    rig.run (44100);
    const auto& out = rig.device.output();
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (out.getSample (c, i)));
    EXPECT_LE (peak, 0.765f + 1e-6f);
    EXPECT_NEAR (peak, 0.765f, 1e-6f);
}

TEST (PuLeNApu, NoiseRegisterRunsItsFifteenBitSequence)
{
    ChipRig rig;
    // A rate this high reloads the timer with 1: one register step per sample.
    rig.apu.queueHeldNoise (0.0, 0.1, 0.3f, 100.0f);
    const auto out = rig.run (882 + 300);
    // The model starts from the register's start value; each step xors bits 0 and 1 into bit 14,
    // and the output sign follows bit 0.
    int lfsr = 19681;
    for (int i = 0; i < 300; ++i)
    {
        const int feedback = (lfsr ^ (lfsr >> 1)) & 1;
        lfsr = (lfsr >> 1) | (feedback << 14);
        const double expected = ((lfsr & 1) ? 0.3 : -0.3) * gainOut;
        ASSERT_NEAR (out[(size_t) (882 + i)], expected, 1e-6) << i;
    }
}

TEST (PuLeNApu, CountToneKeepsItsPatternAcrossCallsAndStopsAfterTheLastOne)
{
    ChipRig rig;
    // The count tone starts 0.02 s ahead, like a note's lead; later calls change its pitch and
    // push its end to 0.14 s past the clock, but keep the start, so the pattern runs on unbroken.
    rig.apu.setCountTone (1000.0);
    const double start = rig.apu.countToneStart;
    EXPECT_DOUBLE_EQ (start, 0.02);
    for (int frame = 0; frame < 10; ++frame)
    {
        rig.run (706); // about 16 ms
        rig.apu.setCountTone (1200.0 + frame);
        EXPECT_DOUBLE_EQ (rig.apu.countToneStart, start);
    }
    EXPECT_DOUBLE_EQ (rig.apu.countToneHz, 1209.0);
    const double end = rig.apu.countToneEnd;
    EXPECT_NEAR (end, rig.apu.clock + 0.14, 1e-9);

    // Sounding until its end, then silent.
    const auto before = rig.run ((int) ((end - rig.apu.clock) * 44100) - 10);
    float loudest = 0.0f;
    for (size_t i = before.size() - 500; i < before.size(); ++i)
        loudest = std::max (loudest, std::abs (before[i]));
    EXPECT_GT (loudest, 0.0f);
    const auto after = rig.run (2000);
    for (size_t i = 20; i < after.size(); ++i)
        ASSERT_EQ (after[i], 0.0f);

    // A rate of 0 stops the count tone at once.
    rig.apu.setCountTone (0.0);
    EXPECT_EQ (rig.apu.countToneEnd, 0.0);
}

TEST (PuLeNApu, EffectNoteStartingAfterTheCountToneTakesVoiceZeroOver)
{
    ChipRig rig;
    rig.apu.setCountTone (1000.0);
    // The note starts 0.05 s after the count tone and takes voice 0 over; 2205 samples is that
    // 0.05 s, and 100 samples more are checked for its full level.
    queueDc (rig.apu, 0, 0.05, 0.05, 0.2f); // starts after the count tone began
    const auto out = rig.run (4410 + 882);
    EXPECT_NEAR (out[882 + 2205 + 100], 0.2 * gainOut, 1e-6);
}

TEST (PuLeNApu, FinishedEventsArePrunedAfterTheirMargin)
{
    ChipRig rig;
    queueDc (rig.apu, 2, 0.0, 0.01, 0.2f);
    rig.run (441 * 7); // clock 0.07: 0.02 + 0.01 + 0.05 not yet passed
    EXPECT_EQ (rig.apu.voices[2].events.size(), 1u);
    // Two more hundredths pass 0.08, the sum of lead, length and margin, so the event is gone.
    rig.run (441 * 2);
    EXPECT_TRUE (rig.apu.voices[2].events.empty());
}

TEST (PuLeNApu, LatestStartWinsAndEqualStartsKeepTheFirstQueued)
{
    ChipRig rig;
    // Voice 0 plays whichever sounding note started last: the long 0.1 note is heard again at 0.22
    // and 0.37 between the shorter ones, and of the two starting at 0.25 the one queued first is
    // heard.
    queueDc (rig.apu, 0, 0.0, 0.4, 0.1f);
    queueDc (rig.apu, 0, 0.1, 0.1, 0.2f);
    queueDc (rig.apu, 0, 0.25, 0.1, 0.3f);
    queueDc (rig.apu, 0, 0.25, 0.1, 0.05f); // same start as the one before: loses
    const auto out = rig.run (44100 / 2);
    // Times count from the note start, so the 0.02 s lead is added before turning them into a
    // sample index.
    const auto at = [&] (double t) { return out[(size_t) ((t + 0.02) * 44100)]; };
    EXPECT_NEAR (at (0.05), 0.1 * gainOut, 1e-6);
    EXPECT_NEAR (at (0.15), 0.2 * gainOut, 1e-6);
    EXPECT_NEAR (at (0.22), 0.1 * gainOut, 1e-6);
    EXPECT_NEAR (at (0.3), 0.3 * gainOut, 1e-6);
    EXPECT_NEAR (at (0.37), 0.1 * gainOut, 1e-6);
}

TEST (PuLeNApu, QuietVoiceKeepsItsPhaseFrozen)
{
    ChipRig rig;
    // At volume 0.0004 the phase stays exactly 0 after 2000 samples; at 0.001 it has moved.
    rig.apu.queueHeldTone (0, 1000.0, 0.0, 0.1, 0.0004f, 0.5f);
    rig.run (2000);
    EXPECT_EQ (rig.apu.voices[0].phase, 0.0);
    rig.apu.queueHeldTone (0, 1000.0, 0.0, 0.1, 0.001f, 0.5f);
    rig.run (2000);
    EXPECT_NE (rig.apu.voices[0].phase, 0.0);
}

TEST (PuLeNApu, SwitchedOffLayerIsSilentButItsEventsStillExpire)
{
    ChipRig rig;
    // With the effects layer off the note renders as silence but still leaves the queue once it is
    // over.
    rig.apu.effectsOn = 0;
    queueDc (rig.apu, 1, 0.0, 0.05, 0.2f);
    const auto out = rig.run (4410);
    for (float s : out)
        ASSERT_EQ (s, 0.0f);
    rig.run (4410);
    EXPECT_TRUE (rig.apu.voices[1].events.empty());
}

TEST (PuLeNApu, GuardedInputsNeverGiveANonFiniteSample)
{
    ChipRig rig;
    rig.apu.queueHeldNoise (0.0, 0.2, 0.2f, 0.0f);                          // noise rate 0
    rig.apu.queueSweep (1, 0.0, 880.0, 0.0, 0.2, 0.2f, -1.0f, 0.5f);       // glide from 0 Hz
    rig.apu.queueSweep (0, 440.0, 0.0, 0.0, 0.2, 0.2f, 0.1f, 0.5f);        // no glide, a ramp
    rig.apu.queueTone (2, std::nan (""), 0.0, 0.2, 0.2f, 0.5f);             // dropped
    rig.apu.queueTone (2, 440.0, 0.0, std::numeric_limits<double>::infinity(), 0.2f, 0.5f);
    rig.apu.queueNoise (0.0, 0.2, 0.2f, -3.0f);
    // Voice 2 is empty: both the NaN-frequency tone and the infinite-length tone were refused when
    // queued.
    EXPECT_TRUE (rig.apu.voices[2].events.empty());
    rig.run (44100 / 4, 0);
    const auto& out = rig.device.output();
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << i;
}

TEST (PuLeNApu, QueuesKeepNothingWhileNoDeviceRunsAndStopAtTheirCap)
{
    // A chip with no running device keeps nothing queued and leaves the count tone off.
    PuLeNApu idle;
    idle.queueTone (0, 440.0, 0.0, 0.1, 0.1f, 0.5f);
    idle.queueNoise (0.0, 0.1, 0.1f, 1.0f);
    idle.setCountTone (800.0);
    for (const auto& v : idle.voices)
        EXPECT_TRUE (v.events.empty());
    EXPECT_EQ (idle.countToneEnd, 0.0);

    ChipRig rig;
    // Queueing 50 past the cap leaves exactly maxEventsPerVoice events on the voice.
    for (size_t i = 0; i < PuLeNApu::maxEventsPerVoice + 50; ++i)
        rig.apu.queueTone (1, 440.0, 0.0, 0.1, 0.1f, 0.5f);
    EXPECT_EQ (rig.apu.voices[1].events.size(), PuLeNApu::maxEventsPerVoice);
}

TEST (PuLeNApu, ClearEventsEmptiesQueuesFreesVoicesAndStopsTheCountTone)
{
    ChipRig rig;
    // Running first moves the clock off zero, so busy times equal to the clock show a real reset.
    rig.run (4410);
    queueDc (rig.apu, 0, 0.0, 1.0, 0.2f);
    rig.apu.reserveVoices (2.0);
    rig.apu.setCountTone (500.0);
    rig.apu.clearEvents();
    for (const auto& v : rig.apu.voices)
    {
        EXPECT_TRUE (v.events.empty());
        EXPECT_DOUBLE_EQ (v.effectsBusyUntil, rig.apu.clock);
        EXPECT_DOUBLE_EQ (v.musicBusyUntil, rig.apu.clock);
    }
    EXPECT_EQ (rig.apu.countToneEnd, 0.0);
}

TEST (PuLeNApu, ErrorMessagesSetTheirFlags)
{
    PuLeNApu apu;
    // This message sets deviceLost only; the next message also sets needsRestart and interrupted.
    apu.audioDeviceError ("Old device unavailable");
    EXPECT_EQ (apu.deviceLost.load(), 1);
    EXPECT_EQ (apu.needsRestart.load(), 0);
    apu.audioDeviceError ("MediaServicesWereLost now");
    EXPECT_EQ (apu.needsRestart.load(), 1);
    EXPECT_EQ (apu.interrupted.load(), 1);
    ChipRig rig;
    // An interruption reported to a rig is cleared by the next render, which is the first render
    // counted.
    rig.apu.audioDeviceError ("AVAudioSessionInterruptionTypeBegan");
    rig.run (10);
    EXPECT_EQ (rig.apu.interrupted.load(), 0);
    EXPECT_EQ (rig.apu.renderCount.load(), 1);
}

TEST (PuLeNApu, RenderAllocatesNothingAndTakesOnlyItsOwnLock)
{
    ChipRig rig;
    rig.apu.playMainSong (0.0);
    rig.apu.setMusicRunning (true);
    {
        const juce::ScopedLock l (rig.apu.lock);
        rig.apu.songPosMs = 38000.0; // runs through the break and a seek
        rig.apu.seekSong (38000.0);
    }
    for (int i = 0; i < 40; ++i)
        rig.apu.queueTone (i % 4, 500.0 + i, 0.01 * i, 0.02, 0.05f, 0.5f);
    std::vector<float> left (512), right (512);
    float* outs[] = { left.data(), right.data() };
    const juce::AudioIODeviceCallbackContext context;
    // Setup above may allocate; the 200 blocks of 512 samples rendered inside this scope must not.
    vorna::test::RealtimeScope scope;
    for (int block = 0; block < 200; ++block)
        rig.apu.audioDeviceIOCallbackWithContext (nullptr, 0, outs, 2, 512, context);
    EXPECT_EQ (scope.allocations(), 0u);
}

TEST (OfflineDevice, RendersBlocksIntoAWavFileThatReadsBack)
{
    ChipRig rig (2, 300);
    rig.apu.queueHeldTone (2, 220.0, 0.0, 0.05, 0.3f, 0.5f);
    // The rig renders in blocks of 300 samples, so 1000 samples take four render calls, the last
    // one partial.
    rig.device.run (1000); // not a whole number of blocks
    EXPECT_EQ (rig.device.output().getNumSamples(), 1000);
    EXPECT_EQ (rig.apu.renderCount.load(), 4);

    const auto file = vorna::test::makeTempFolder ("wav").getChildFile ("chip.wav");
    // Written at 44100 Hz, the file must read back with two channels, all 1000 samples and the
    // same rate.
    ASSERT_TRUE (writeWavFile (file, rig.device.output(), 44100.0));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 1000);
    EXPECT_DOUBLE_EQ (reader->sampleRate, 44100.0);
}
