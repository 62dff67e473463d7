// The private audio device follows the two switches; a card that fails or hangs never
// blocks or breaks the game; the volume file and popup.
#include "unit/sound/SoundTestSupport.h"

#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

using namespace vorna;
using vorna::test::StandInCards;
using vorna::test::StandInConsole;
using State = GameAudioDevice::State;

// Music alone opens the device; effects on then music off keeps it open with still only one open;
// effects off then closes it, empties the queues, and a later blip is not kept.
TEST (GameAudioDevice, OpensWithTheFirstSwitchAndClosesWhenBothAreOff)
{
    StandInCards cards;
    StandInConsole c;
    EXPECT_FALSE (c.sound.audioDevice.exists());
    EXPECT_FALSE (sound::canPlaySound (c));

    // Only music is switched on here, so the chip's music layer is on and its effects layer off.
    sound::toggleMusic (c);
    EXPECT_TRUE (c.sound.audioDevice.exists());
    ASSERT_TRUE (vorna::test::pumpUntil ([&] { return c.sound.audioDevice.getState() == State::open; }));
    EXPECT_EQ (c.apu.musicOn, 1);
    EXPECT_EQ (c.apu.effectsOn, 0);

    // The chip renders through the card: the decide sound queued on switching on plays.
    auto* card = StandInCards::deviceOf (c.sound.audioDevice.getManager());
    ASSERT_NE (card, nullptr);
    EXPECT_GT (c.queued(), 0u);
    // Rendering through the card must both raise the chip's render count and put the queued sound
    // into the card's output.
    card->run (441 * 10);
    EXPECT_GT (c.apu.renderCount.load(), 0);
    EXPECT_GT (card->output().getMagnitude (0, card->output().getNumSamples()), 0.0f);

    sound::toggleEffects (c);
    sound::toggleMusic (c);
    EXPECT_EQ (c.sound.audioDevice.getState(), State::open); // effects keep it open
    // Still one open: turning music off while effects are on neither closed nor reopened the
    // device.
    EXPECT_EQ (StandInCards::opens.load(), 1);
    sound::toggleEffects (c);
    // Both switches off closes the device and empties the chip's queues.
    EXPECT_EQ (c.sound.audioDevice.getState(), State::closed);
    EXPECT_EQ (c.queued(), 0u);
    // With the device closed, a blip asked for now is not kept.
    sound::playButtonBlip (c);
    EXPECT_EQ (c.queued(), 0u);
}

TEST (GameAudioDevice, OpenedHookIsCalledAfterTheChipIsAttached)
{
    StandInCards cards;
    StandInConsole c;
    int calls = 0;
    // The hook comes on a later message, once the opened device has the chip attached, so it is
    // still at zero straight after the toggle.
    c.sound.onAudioDeviceOpened = [&] { ++calls; };
    sound::toggleEffects (c);
    EXPECT_EQ (calls, 0);
    ASSERT_TRUE (vorna::test::pumpUntil ([&] { return calls == 1; }));
    EXPECT_EQ (c.sound.audioDevice.getState(), State::open);
}

TEST (GameAudioDevice, ACardThatFailsLeavesTheGameSilentAndIsNotRetried)
{
    // In this mode every open the cards receive fails.
    StandInCards cards (StandInCards::Mode::fails);
    StandInConsole c;
    sound::toggleEffects (c);
    // Failed is where the open ends; canPlaySound then reports false.
    ASSERT_TRUE (vorna::test::pumpUntil ([&] { return c.sound.audioDevice.getState() == State::failed; }));
    EXPECT_FALSE (sound::canPlaySound (c));
    EXPECT_EQ (c.queued(), 0u); // the decide sound queued while it opened is dropped

    sound::playDecideSound (c);
    c.apu.queueTone (0, 440.0, 0.0, 0.1, 0.1f, 0.5f); // even notes queued by hand are not kept
    EXPECT_EQ (c.queued(), 0u);
    // Switching music on while the device has failed makes no new attempt: opens stays at 1 even
    // after a pump.
    sound::toggleMusic (c);
    vorna::test::pumpOnce();
    EXPECT_EQ (StandInCards::opens.load(), 1);

    // Both off and on again is a new attempt.
    sound::toggleMusic (c);
    sound::toggleEffects (c);
    EXPECT_EQ (c.sound.audioDevice.getState(), State::closed);
    sound::toggleEffects (c);
    ASSERT_TRUE (vorna::test::pumpUntil ([&] { return c.sound.audioDevice.getState() == State::failed; }));
    EXPECT_EQ (StandInCards::opens.load(), 2);
}

TEST (GameAudioDevice, AHangingCardNeverBlocksTheMessageThread)
{
    // Blocking mode holds each open until release is signalled, so the opening state can be looked
    // at.
    StandInCards cards (StandInCards::Mode::blocks);
    StandInConsole c;
    sound::toggleEffects (c); // returns although the card's open waits
    EXPECT_EQ (c.sound.audioDevice.getState(), State::opening);
    // While the device is opening, sound counts as playable and the switch-on sound stays queued.
    EXPECT_TRUE (sound::canPlaySound (c));
    EXPECT_GT (c.queued(), 0u); // the sound of switching on is kept for when the card runs

    // Lets the blocked open finish; the queued sound must survive into the open state.
    StandInCards::release.signal();
    ASSERT_TRUE (vorna::test::pumpUntil ([&] { return c.sound.audioDevice.getState() == State::open; }));
    EXPECT_GT (c.queued(), 0u);
}

TEST (GameAudioDevice, ClosingWhileTheCardOpensAbandonsTheOpen)
{
    StandInCards cards (StandInCards::Mode::blocks);
    {
        StandInConsole c;
        sound::toggleMusic (c);
        // Music on then straight off: the device is closed and nothing queued, though the worker
        // is still inside the blocked open.
        sound::toggleMusic (c);
        EXPECT_EQ (c.sound.audioDevice.getState(), State::closed);
        EXPECT_EQ (c.queued(), 0u);
    } // the console (and its chip) goes while the worker still waits in the open
    StandInCards::release.signal();
    // runningOpeners reaching zero shows the worker ended after the console was gone; the extra
    // pump delivers any message it posted on the way out.
    ASSERT_TRUE (vorna::test::pumpUntil ([] { return GameAudioDevice::runningOpeners() == 0; }));
    vorna::test::pumpOnce();
}

TEST (GameAudioDevice, SilentConsoleNeverTakesTheCard)
{
    StandInCards cards;
    StandInConsole c;
    // The silent fact forbids the device entirely: no device exists, and opens stays at zero even
    // after a pump.
    c.facts.silent = true;
    sound::toggleEffects (c);
    vorna::test::pumpOnce();
    EXPECT_FALSE (c.sound.audioDevice.exists());
    EXPECT_EQ (StandInCards::opens.load(), 0);
}

//==============================================================================
struct VolumeFile : ::testing::Test
{
    // Each test gets its own settings folder; file() names the volume file inside it.
    vorna::test::ScopedGameSettingsFolder settings { "vol" };
    const juce::File& folder = settings.folder;
    juce::File file() const { return folder.getChildFile ("pulen_volume.txt"); }
};

TEST_F (VolumeFile, RoundTripsWithCrLfAndMutedFlags)
{
    // The file stores a muted flag, the inverse of each on switch: music 7 on writes 0, effects 12
    // off writes 1, each line ended by CR LF.
    ASSERT_TRUE (volume::save (7, true, 12, false));
    juce::MemoryBlock bytes;
    file().loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), juce::String ("bgm 7 0\r\nse 12 1\r\n"));
    // Defaults of 10 show which values load leaves untouched.
    int bgm = 10, se = 10;
    volume::load (bgm, se);
    EXPECT_EQ (bgm, 7);
    EXPECT_EQ (se, 12);
}

TEST_F (VolumeFile, LevelsAreClampedAndStrangeLinesIgnored)
{
    struct Case
    {
        const char* text;
        int bgm, se;
    };
    // Levels are kept within 1 to 15: 0 and -4 give 1, 20 and an overflowing number give 15. 'se
    // 3x' reads 3 and 'bgm abc' reads as 0 and so 1, while a bare 'se', an unknown key or the
    // upper-case 'BGM' leaves 10. Spaces around tokens are allowed.
    const Case cases[] = {
        { "bgm 0 1\nse 20 0\n", 1, 15 },
        { "bgm -4\r\nse 3x\r\n", 1, 3 },
        { "music 5\nse\nbgm abc\n", 1, 10 },
        { "  bgm   9  \n", 9, 10 },
        { "BGM 4\nse 99999999999999999999\n", 10, 15 },
        { "", 10, 10 },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (file().replaceWithText (c.text));
        int bgm = 10, se = 10;
        volume::load (bgm, se);
        EXPECT_EQ (bgm, c.bgm) << c.text;
        EXPECT_EQ (se, c.se) << c.text;
    }
    // A directory where the file should be: load keeps the defaults and save reports failure.
    file().deleteFile();
    file().createDirectory();
    int bgm = 10, se = 10;
    volume::load (bgm, se);
    EXPECT_EQ (bgm, 10);
    EXPECT_FALSE (volume::save (3, true, 3, true));
}

TEST_F (VolumeFile, NoFolderMeansNoWrite)
{
    // With no override and no settings root there is no folder to write to, so save fails; the
    // roots are cleared afterwards.
    gameSettingsFolderOverride() = juce::File();
    const auto home = vorna::test::testHome();
    platform::setFolderRoots (juce::File(), home, home);
    EXPECT_FALSE (volume::save (3, true, 3, true));
    platform::clearFolderRoots();
}

// A silent console writes no file on save, yet loading still pushes the file's levels into the
// chip, here from lines with no muted flag.
TEST_F (VolumeFile, SilentConsoleWritesNothingAndLoadingPushesLevels)
{
    StandInConsole c;
    c.facts.silent = true;
    sound::saveVolumeSettings (c);
    EXPECT_FALSE (file().exists());
    ASSERT_TRUE (file().replaceWithText ("bgm 4\r\nse 13\r\n"));
    sound::loadVolumeSettings (c);
    EXPECT_EQ (c.apu.musicLevel, 4);
    EXPECT_EQ (c.apu.effectsLevel, 13);
}

//==============================================================================
TEST (VolumePopup, LevelUnderThePointer)
{
    struct Case
    {
        float y, popupY, s;
        int level;
    };
    // Level 15 sits 17 units below the popup top and each level is 3 units lower, scaled by s: y =
    // 100 + 2 x 17 gives 15 and 100 + 2 x 62 gives 0. Half steps round towards the lower level:
    // 4.5 units down is 1.5 steps and gives 13, 1.5 units gives 14. Results are not clamped: y = 0
    // gives 37 and y = 500 gives -46.
    const Case cases[] = { { 17 * 2 + 100, 100, 2, 15 }, { 62 * 2 + 100, 100, 2, 0 }, { 17 * 2 + 100 + 9, 100, 2, 13 },
                           { 100 + 2 * (17 + 4.5f), 100, 2, 13 }, { 100 + 2 * (17 + 1.5f), 100, 2, 14 }, { 0, 100, 2, 37 },
                           { 500, 100, 2, -46 } };
    for (const auto& c : cases)
        EXPECT_EQ (volume::levelAt (c.y, c.popupY, c.s), c.level) << c.y;
}

TEST (VolumePopup, GrowsInAHundredAndShrinksInAHundredFiftyMilliseconds)
{
    struct Case
    {
        double now, opened, closed;
        int stage;
    };
    // A closed time of -1 means still open. The stage rises from 1 to 2 at 50 ms and 3 at 100 ms
    // after opening; after closing it falls to 2 at 50 ms, 1 at 100 ms and 0 at 150 ms.
    const Case cases[] = { { 1000, 1000, -1, 1 }, { 1049, 1000, -1, 1 }, { 1050, 1000, -1, 2 }, { 1100, 1000, -1, 3 },
                           { 9000, 1000, -1, 3 },  { 2000, 1000, 2000, 3 }, { 2049, 1000, 2000, 3 }, { 2050, 1000, 2000, 2 },
                           { 2100, 1000, 2000, 1 }, { 2149, 1000, 2000, 1 }, { 2150, 1000, 2000, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (volume::popupStage (c.now, c.opened, c.closed), c.stage) << c.now;
}

TEST (VolumePopup, ColumnsAndIconRows)
{
    bool icon = false;
    // Arguments are the pointer, then the popup corner at (10, 10), then the scale 2. A point 5
    // units down lies in the icon row and sets icon; 30 units down is the slider.
    EXPECT_EQ (volume::columnAt (10 + 2 * 11.5f, 10 + 2 * 5, 10, 10, 2, icon), 0);
    EXPECT_TRUE (icon);
    EXPECT_EQ (volume::columnAt (10 + 2 * 25.5f, 10 + 2 * 30, 10, 10, 2, icon), 1);
    EXPECT_FALSE (icon);
    EXPECT_EQ (volume::columnAt (10 + 2 * 4.0f, 10 + 2 * 30, 10, 10, 2, icon), 0);
    EXPECT_EQ (volume::columnAt (10 + 2 * 3.9f, 10 + 2 * 30, 10, 10, 2, icon), -1);
    // At 18.5 units across both columns match and music is chosen; 4.0 and 33.0 are still inside,
    // 3.9 and 33.1 miss.
    EXPECT_EQ (volume::columnAt (10 + 2 * 18.5f, 10 + 2 * 30, 10, 10, 2, icon), 0); // both columns: music first
    EXPECT_EQ (volume::columnAt (10 + 2 * 33.0f, 10 + 2 * 30, 10, 10, 2, icon), 1);
    EXPECT_EQ (volume::columnAt (10 + 2 * 33.1f, 10 + 2 * 30, 10, 10, 2, icon), -1);
}

// The popup opens at time 1000 with its corner at (50, 100) and scale 2; yForLevel gives the y
// that levelAt maps to a level, and musicX and effectsX give points inside each column.
struct VolumePopupDrag : ::testing::Test
{
    StandInCards cards;
    StandInConsole c;
    vorna::test::ScopedGameSettingsFolder settings { "pop" };
    const juce::File& folder = settings.folder;
    static constexpr float s = 2.0f;
    void SetUp() override { sound::openVolumePopup (c, 1000.0, 50.0f, 100.0f); }
    float yForLevel (int level) const { return 100.0f + s * (17.0f + 3.0f * (15 - level)); }
    float musicX() const { return 50.0f + s * 11.5f; }
    float effectsX() const { return 50.0f + s * 25.5f; }
};

TEST_F (VolumePopupDrag, DragToZeroSwitchesOffAndReleaseRestoresTheLevel)
{
    // Level 8 is where the drag starts and what release must restore.
    c.sound.bgmLevel = 8;
    sound::toggleMusic (c);
    ASSERT_TRUE (vorna::test::pumpUntil ([&] { return c.sound.audioDevice.getState() == State::open; }));

    sound::volumePopupPress (c, musicX(), yForLevel (8), s);
    EXPECT_EQ (c.sound.volumeDragGroup, 0);
    EXPECT_EQ (c.sound.volumeDragStartLevel, 8);
    sound::volumePopupDrag (c, yForLevel (3), s);
    EXPECT_EQ (c.sound.bgmLevel, 3);
    EXPECT_EQ (c.apu.musicLevel, 3);
    // Dragging past level 0 switches music off and closes the device, yet bgmLevel keeps the last
    // level above zero, 3.
    sound::volumePopupDrag (c, yForLevel (0) + 40.0f, s);
    EXPECT_FALSE (c.sound.bgmOn);
    EXPECT_EQ (c.sound.bgmLevel, 3);
    EXPECT_EQ (c.sound.audioDevice.getState(), State::closed);

    // Release puts back the level from the start of the drag and saves; music is still off, so the
    // file line reads 'bgm 8 1'.
    sound::volumePopupRelease (c);
    EXPECT_EQ (c.sound.volumeDragGroup, -1);
    EXPECT_EQ (c.sound.bgmLevel, 8);
    EXPECT_EQ (c.apu.musicLevel, 8);
    EXPECT_EQ (folder.getChildFile ("pulen_volume.txt").loadFileAsString(), "bgm 8 1\r\nse 10 1\r\n");

    // The mute icon switches it back on at the restored level.
    sound::volumePopupPress (c, musicX(), 100.0f + s * 5, s);
    EXPECT_TRUE (c.sound.bgmOn);
    EXPECT_EQ (c.sound.bgmLevel, 8);
    sound::volumePopupPress (c, musicX(), 100.0f + s * 5, s);
    EXPECT_FALSE (c.sound.bgmOn);
}

TEST_F (VolumePopupDrag, RaisingEffectsFromOffSwitchesThemOnWithATestTick)
{
    // Pressing the effects column at level 6 while effects are off switches them on at 6; the drag
    // start level records 0 because they were off.
    sound::volumePopupPress (c, effectsX(), yForLevel (6), s);
    EXPECT_TRUE (c.sound.seOn);
    EXPECT_EQ (c.sound.seLevel, 6);
    EXPECT_EQ (c.sound.volumeDragStartLevel, 0);
    // The decide sound of switching on, then the test tick at 880 Hz.
    bool tick = false;
    for (const auto& e : c.apu.voices[0].events)
        tick |= std::abs (e.freq - 880.0) < 1e-9;
    EXPECT_TRUE (tick);
    sound::volumePopupRelease (c);
    EXPECT_EQ (c.sound.seLevel, 6);
}

TEST_F (VolumePopupDrag, ClosingStampsTheTimeSavesAndKeepsDrawingForTheAnimation)
{
    // Closing stamps 2000 as the close time and saves the file; the popup stays visible until
    // stage 0 at 2150, when the stamp goes back to -1.
    sound::closeVolumePopup (c, 2000.0);
    EXPECT_FALSE (c.sound.volumePopupOpen);
    EXPECT_TRUE (c.sound.volumePopupVisible);
    EXPECT_TRUE (folder.getChildFile ("pulen_volume.txt").existsAsFile());
    EXPECT_EQ (sound::volumePopupStage (c, 2100.0), 1);
    EXPECT_TRUE (c.sound.volumePopupVisible);
    EXPECT_EQ (sound::volumePopupStage (c, 2150.0), 0);
    EXPECT_FALSE (c.sound.volumePopupVisible);
    EXPECT_EQ (c.sound.volumePopupClosedAt, -1.0);
}

//==============================================================================
TEST (SoundSwitchedOn, BringsBackWhatWasSoundingElseConfirms)
{
    StandInCards cards;
    {
        // A running cut-in restarts its score at the elapsed time.
        StandInConsole c;
        c.facts.cutInActive = true;
        c.facts.cutInLength = 11.0f;
        c.facts.cutInTimer = 6.7f;
        c.facts.cutInSeenBefore = true;
        sound::toggleEffects (c);
        size_t total = 0;
        // The expected count is how many score events offsetEvent keeps for the 11 - 6.7 = 4.3 s
        // already elapsed.
        for (const auto& e : recipes::cutInScore (true))
        {
            recipes::ScoreEvent out;
            double d;
            total += recipes::offsetEvent (e, (double) (11.0f - 6.7f), out, d) ? 1u : 0u;
        }
        EXPECT_EQ (c.queued(), total);
    }
    {
        // A scene song is queued again at the scene clock.
        StandInConsole c;
        c.story.sceneSongPlaying = true;
        // A scene clock of -0.5 is recorded in sceneQueued as the pair 0 and 0.5, and no chip
        // notes are queued.
        c.story.sceneClock = -0.5;
        sound::toggleMusic (c);
        ASSERT_EQ (c.sceneQueued.size(), 1u);
        EXPECT_EQ (c.sceneQueued[0].first, 0.0);
        EXPECT_EQ (c.sceneQueued[0].second, 0.5);
        EXPECT_EQ (c.queued(), 0u);
    }
    {
        // Otherwise the decide sound, on the music layer for the music switch.
        StandInConsole c;
        sound::toggleMusic (c);
        // The decide sound puts 4 notes on voice 1, marked as music, and eventIsMusic is back to 0
        // afterwards.
        ASSERT_EQ (c.apu.voices[1].events.size(), 4u);
        EXPECT_EQ (c.apu.voices[1].events[0].music, 1);
        EXPECT_EQ (c.apu.eventIsMusic, 0);
        sound::toggleEffects (c); // not silent before: decide again, on the effects layer
        ASSERT_EQ (c.apu.voices[1].events.size(), 8u);
        EXPECT_EQ (c.apu.voices[1].events[4].music, 0);
    }
}

TEST (SoundSwitchedOn, FinaleSongPositionTable)
{
    struct Case
    {
        double clock, endingAt;
        bool asked;
        FinaleResync::Action action;
        double pos;
        bool once, request;
    };
    using A = FinaleResync::Action;
    const Case cases[] = {
        { 5.0, -1, false, A::wait, 0, false, false },          { 6.3, -1, false, A::play, 1000, false, false },
        { 5.3 + 43.2, -1, true, A::play, 4800, false, true },  { 5.3 + 50.0, -1, false, A::play, 11600, false, false },
        { 60.0, 58.0, false, A::play, 45200, true, false },    { 70.0, 59.0, false, A::stop, 54200, true, false },
    };
    for (const auto& c : cases)
    {
        const auto r = finaleResync (c.clock, c.endingAt, c.asked);
        EXPECT_EQ (r.action, c.action) << c.clock;
        // A wait result carries no position, so only the action is compared then.
        if (r.action != A::wait)
        {
            EXPECT_NEAR (r.positionMs, c.pos, 1e-6) << c.clock;
            EXPECT_EQ (r.once, c.once) << c.clock;
            EXPECT_EQ (r.requestEnding, c.request) << c.clock;
        }
    }
}

TEST (SoundSwitchedOn, FinaleSongIsPlacedAndRuns)
{
    StandInCards cards;
    StandInConsole c;
    c.story.finaleRunning = true;
    // A clock of 10.3 is 5 s past the 5.3 start, so switching music on places song kind 1 at 5000
    // ms and runs it, records the clock in finaleSync and queues no decide sound.
    c.story.finaleClock = 10.3;
    sound::toggleMusic (c);
    EXPECT_EQ (c.apu.songActive, 1);
    EXPECT_EQ (c.apu.songKind, 1);
    EXPECT_NEAR (c.apu.songPosMs, 5000.0, 1e-6);
    EXPECT_EQ (c.apu.musicRunning, 1);
    EXPECT_EQ (c.finaleSync, 10.3);
    EXPECT_EQ (c.queued(), 0u);
}
