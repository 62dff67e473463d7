#include "SoundTestSupport.h"
#include "game/engine/PuLeNOverlay.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
class ConsoleSound : public ::testing::Test
{
protected:

    static size_t queued (PuLeNOverlay& c, int voice)
    {
        // Locking keeps the count consistent with whatever else holds the chip's lock.
        const juce::ScopedLock l (c.apu.lock);
        return c.apu.voices[voice].events.size();
    }

    vorna::test::ScopedGameSettingsFolder settings { "consolesound" };
    const juce::File& folder = settings.folder;
    vorna::test::StandInCards cards;
};
} // namespace

TEST_F (ConsoleSound, NewConsoleIsSilentAndQueuesNothing)
{
    PuLeNOverlay c;
    c.stopTimer();
    EXPECT_FALSE (c.sound.bgmOn);
    EXPECT_FALSE (c.sound.audioDevice.exists());
    EXPECT_FALSE (c.canPlaySound());
    c.enterPhase (5);
    EXPECT_EQ (queued (c, 0) + queued (c, 1), 0u);
    EXPECT_FALSE (c.anySoundAudible());
}

TEST_F (ConsoleSound, SwitchingMusicOnOpensTheDeviceAndTheClearFanfarePlays)
{
    PuLeNOverlay c;
    c.stopTimer();
    c.sound.bgmOn = true;
    c.updateAudioDevice();
    // Opening finishes asynchronously, so messages are pumped until the device reports open.
    ASSERT_TRUE (vorna::test::pumpUntil ([&c] { return c.sound.audioDevice.getState() == GameAudioDevice::State::open; }));
    EXPECT_TRUE (c.canPlaySound());
    EXPECT_TRUE (c.anySoundAudible());

    c.enterPhase (5);
    EXPECT_EQ (queued (c, 0), 4u);   // 523, 659, 784, 1047 Hz
    EXPECT_EQ (queued (c, 1), 5u);   // the same times 1.5, then 1319 Hz
    {
        const juce::ScopedLock l (c.apu.lock);
        EXPECT_TRUE (c.apu.voices[0].events.front().music);
        EXPECT_NEAR (c.apu.voices[1].events.back().freq, 1319.0, 1e-9);
    }

    // A cut-in closes the gate for everything but its own score.
    c.rules.cutInActive = true;
    // With time left on the timer the cut-in is running, and canPlaySound turns false although the
    // device is still open.
    c.rules.cutInTimer = 1.0f;
    EXPECT_FALSE (c.canPlaySound());
}

TEST_F (ConsoleSound, HeadlessConsoleNeverTakesTheSoundCard)
{
    // opens is a counter shared across tests, so the check compares against a snapshot taken
    // before the console exists.
    const int before = vorna::test::StandInCards::opens.load();
    PuLeNOverlay c (true);
    c.sound.bgmOn = c.sound.seOn = true;
    c.updateAudioDevice();
    EXPECT_FALSE (c.sound.audioDevice.exists());
    EXPECT_EQ (vorna::test::StandInCards::opens.load(), before);
}
