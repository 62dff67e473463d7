#pragma once

#include "game/sound/OfflineDevice.h"
#include "game/sound/SoundConsole.h"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace vorna
{
class PuLeNOverlay;
}

namespace vorna::test
{
/** Renders a chip through its device callback, the way a device would, without a card. */
struct ChipRig
{
    explicit ChipRig (int outputs = 2, int block = 441) : device (44100.0, outputs, block)
    {
        apu.setAcceptingEvents (true);
        device.attach (&apu);
    }
    ~ChipRig() { device.stop(); }

    /** Renders n samples and returns channel c of those samples only. */
    std::vector<float> run (int n, int channel = 0)
    {
        const int before = device.output().getNumSamples();
        device.run (n);
        const auto* d = device.output().getReadPointer (channel);
        return std::vector<float> (d + before, d + before + n);
    }
    void seconds (double s) { device.run ((int) std::lround (s * 44100.0)); }

    PuLeNApu apu;
    OfflineDevice device;
};

/** A stand-in device type for JUCE's device manager: one output device that opens (or
    fails to open) at once, or blocks in its open until released. Counts its opens. */
struct StandInCards
{
    enum class Mode { works, fails, blocks };
    static std::atomic<int> opens;
    static std::atomic<Mode> mode;
    static juce::WaitableEvent release;

    /** Installs the stand-in for every GameAudioDevice while it lives. */
    StandInCards (Mode m = Mode::works);
    ~StandInCards();

    /** The running stand-in device of a manager (null when none). */
    static OfflineDevice* deviceOf (juce::AudioDeviceManager* manager);
};

/** Delivers the posted messages waiting now, then sleeps a millisecond. */
void pumpOnce();

/** Pumps messages until the predicate holds. The card opens on a thread of its own, which a
    busy machine may start late: the bound (a minute) only ends a wait that would hang. */
template <class Pred>
bool pumpUntil (Pred pred)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + 60000.0;
    while (! pred() && juce::Time::getMillisecondCounterHiRes() < end)
        pumpOnce();
    return pred();
}

/** Every voice's queued notes, copied under the chip's lock. */
using ChipQueues = std::vector<std::vector<PuLeNApu::NoteEvent>>;
ChipQueues voiceQueues (PuLeNApu& apu);

/** How many notes the queues hold in all. */
size_t totalNotes (const ChipQueues& queues);

/** Switches a console's effects on (a StandInCards must live), waits for the card to open and
    empties the chip's queues, so a test hears only what it plays next. */
::testing::AssertionResult switchConsoleEffectsOn (PuLeNOverlay& console);

/** The few console members the sound operations read, with their final names. */
struct StandInConsole
{
    PuLeNApu apu;
    SoundState sound;
    SoundGameFacts facts { false, false, false, false, false, false, false, 0.0f, 11.0f, 0.0f, 0.0f };
    int repaints = 0;

    StoryMusicFacts story;
    std::vector<std::pair<double, double>> sceneQueued;
    double finaleSync = -1.0;

    ~StandInConsole() { sound.audioDevice.close (apu); }

    SoundGameFacts soundFacts() const { return facts; }
    void repaint() { ++repaints; }
    void soundSwitchedOn (bool wasSilent, bool musicLayer) { sound::soundSwitchedOn (*this, wasSilent, musicLayer); }
    void playScoreTick() { sound::playScoreTick (*this); }
    StoryMusicFacts storyMusicFacts() const { return story; }
    void queueSceneSong (double from, double delay) { sceneQueued.push_back ({ from, delay }); }
    void setFinaleSongSync (double t) { finaleSync = t; }

    /** Switches effects on and waits for the stand-in card to open. */
    bool switchEffectsOnAndWait();
    size_t queued() const;
    void clearQueues() { apu.clearEvents(); }
};
} // namespace vorna::test
