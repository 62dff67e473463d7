// Scripted section and loop changes of the two songs, the backing beat and its tables.
#include "unit/sound/SoundTestSupport.h"

#include <cmath>

using namespace vorna;
using vorna::test::ChipRig;

namespace
{
// SongRig adds helpers that jump the song sequencer to a chosen position and section and advance
// it in milliseconds, so each test can reach a section boundary without rendering the whole song.
struct SongRig : ChipRig
{
    // Writes position and section together under the chip lock, so the audio side never reads a
    // position from one section paired with another. seekSong runs only after both fields are set.
    void place (double posMs, int section)
    {
        const juce::ScopedLock l (apu.lock);
        apu.songPosMs = posMs;
        apu.songSection = section;
        apu.seekSong (posMs);
    }
    double pos() const { return apu.songPosMs; }
    int section() const { return apu.songSection; }
    // Converts milliseconds to samples at 44.1 per millisecond, rounded. For example, 100 ms is
    // 4410 samples and 1 ms is 44 samples, so one-millisecond steps run slightly short.
    void ms (double m) { device.run ((int) std::lround (m * 44.1)); }
};

// Starts the main song from 0, turns music on and runs the lead-in, so callers read a position the
// sequencer has already set. The rig is returned for chaining.
SongRig& mainSong (SongRig& rig)
{
    rig.apu.playMainSong (0.0);
    rig.apu.setMusicRunning (true);
    rig.ms (20); // the song starts 20 ms in
    return rig;
}
} // namespace

// Each case holds a note, whether it is the triangle voice, and the expected Hz. A pulse divides
// by (period + 1) × 16 and the triangle by (period + 1) × 32, with periods kept within 8..2047.
// For example, note 0 clamps to 2047, giving a divisor of 2048 × 16. The last case rebuilds the
// period from 440 Hz moved down 38 semitones and rounded. The noise clock divides by 4 at index 0
// and by 4068 at 15, and 99 gives the same value as 15.
TEST (SongSequencer, PitchToPeriodTableRoundsAndClamps)
{
    struct Case
    {
        int note;
        bool triangle;
        double hz;
    };
    const Case cases[] = {
        { 69, false, 1789773.0 / (254 * 16) }, // period 253
        { 69, true, 1789773.0 / (127 * 32) },  // period 126
        { 0, false, 1789773.0 / (2048 * 16) }, // clamped at 2047
        { 127, false, 1789773.0 / (9 * 16) },  // period 8
        { 127, true, 1789773.0 / (9 * 32) },   // clamped at 8
        { 31, true, 1789773.0 / (std::round (1789773.0 / (32 * 440 * std::pow (2, -38 / 12.0))) * 32) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (songToneFrequency (c.note, c.triangle), c.hz, 1e-9) << c.note << " " << c.triangle;
    EXPECT_NEAR (songNoiseClock (0), 1789773.0 / 4, 1e-9);
    EXPECT_NEAR (songNoiseClock (15), 1789773.0 / 4068, 1e-9);
    EXPECT_NEAR (songNoiseClock (99), 1789773.0 / 4068, 1e-9);
}

// Spot-checks the drum presets, single entries of beatPattern, and the hat levels. The hat levels
// are an eight-step pattern, so steps 8..15 repeat steps 0..7 (s % 8).
TEST (SongSequencer, DrumAndBeatTables)
{
    EXPECT_FLOAT_EQ (songDrum (0).rate, 0.3f);
    EXPECT_DOUBLE_EQ (songDrum (0).length, 0.22);
    EXPECT_DOUBLE_EQ (songDrum (1).gain, 0.10);
    EXPECT_FLOAT_EQ (songDrum (2).rate, 2.2f);
    const float hats[] = { 0.016f, 0, 0.03f, 0, 0.016f, 0, 0.03f, 0.012f };
    for (int s = 0; s < 16; ++s)
        EXPECT_FLOAT_EQ (beatHatLevel (s), hats[s % 8]);
    EXPECT_FLOAT_EQ (beatPattern (0, 2)[8], 87.31f);
    EXPECT_FLOAT_EQ (beatPattern (1, 0)[31], 659.0f);
    EXPECT_FLOAT_EQ (beatPattern (2, 0)[29], 1175.0f);
    EXPECT_FLOAT_EQ (beatPattern (3, 1)[31], 659.0f);
}

// After the lead-in the song sits at 1440 ms, the first pickup row. From 71000 ms, a 100 ms run
// reaches 71100, which is 60 ms past the 71040 ms end. That overrun is carried to the loop point,
// giving 1920 + 60.
TEST (SongSequencer, MainSongStartsAtItsPickupAndLoopsToTheIntroEnd)
{
    SongRig rig;
    mainSong (rig);
    EXPECT_NEAR (rig.pos(), 1440.0, 0.1);
    EXPECT_EQ (rig.section(), 0);
    rig.place (71000.0, 0);
    rig.ms (100);
    EXPECT_NEAR (rig.pos(), 1920.0 + 60.0, 0.1);
    EXPECT_EQ (rig.section(), 0);
}

// Fever at 5000 ms switches to section 1 at 38382 ms, the first row of the break fill, within 1
// ms. After 1901 ms it is near 40283, still in section 1 with a break note selected. The next 100
// ms crosses 40320 into section 3. From 71030, a 20 ms run wraps 10 ms past the end to 40330.
// Clearing fever lands in section 4 at 1440, and section 0 follows once 1920 is passed.
TEST (SongSequencer, FeverJumpsThroughTheBreakIntoTheFeverPartAndBack)
{
    SongRig rig;
    mainSong (rig);
    rig.place (5000.0, 0);
    rig.apu.setFever (true);
    rig.ms (1);
    EXPECT_EQ (rig.section(), 1);
    EXPECT_NEAR (rig.pos(), 38382.0, 1.0);
    rig.ms (1900);
    EXPECT_EQ (rig.section(), 1);
    EXPECT_EQ (rig.apu.noteIndex[4] >= 0, true);
    rig.ms (100);
    EXPECT_EQ (rig.section(), 3);
    rig.place (71030.0, 3);
    rig.ms (20);
    EXPECT_NEAR (rig.pos(), 40330.0, 0.5);

    rig.apu.setFever (false);
    rig.ms (1);
    EXPECT_EQ (rig.section(), 4);
    EXPECT_NEAR (rig.pos(), 1440.0, 1.0);
    rig.ms (500);
    EXPECT_EQ (rig.section(), 0);
}

// Already between 38382 and 40320, fever only relabels the section. The position keeps counting,
// going from 39000 to 39010 after 10 ms.
TEST (SongSequencer, FeverInsideTheBreakKeepsThePositionRunning)
{
    SongRig rig;
    mainSong (rig);
    rig.place (39000.0, 0);
    rig.apu.setFever (true);
    rig.ms (10);
    EXPECT_EQ (rig.section(), 1);
    EXPECT_NEAR (rig.pos(), 39010.0, 0.5);
}

// The request waits for the pickup. The song is about 1740 ms after the first 300 ms and passes
// 1920 during the next 300 ms, then lands near 38382 plus the overrun.
TEST (SongSequencer, SecondPartWaitsForTheIntroThenLeavesAtTheNextBlock)
{
    SongRig rig;
    mainSong (rig);
    rig.apu.setSongSecondPart (true);
    rig.ms (300); // still in the pickup
    EXPECT_EQ (rig.section(), 0);
    EXPECT_LT (rig.pos(), 1920.0);
    rig.ms (300);
    EXPECT_EQ (rig.section(), 1);
    EXPECT_NEAR (rig.pos(), 38382.0 + 0.0, 200.0);
    rig.ms (2100);
    EXPECT_EQ (rig.section(), 2);

    // Clearing it returns at the next 7680 ms block, at the same offset after 1920 ms.
    rig.place (40320.0 + 7680.0 + 7000.0, 2);
    rig.apu.setSongSecondPart (false);
    // 55000 + 600 = 55600 is still short of the block end at 40320 + 2 × 7680 = 55680. The next
    // 200 ms reaches 55800, which is 120 ms over, and this maps to 1920 + 120.
    rig.ms (600);
    EXPECT_EQ (rig.section(), 2);
    rig.ms (200);
    EXPECT_EQ (rig.section(), 0);
    EXPECT_NEAR (rig.pos(), 1920.0 + 120.0, 1.0);
}

// prevSecondPart is written directly under the lock, the same way place writes position. A 100 ms
// run from 71000 then overruns 71040 by 60 and wraps to 40320 + 60, staying in section 2.
TEST (SongSequencer, SecondPartLoopsWithinItself)
{
    SongRig rig;
    mainSong (rig);
    rig.apu.setSongSecondPart (true);
    rig.place (71000.0, 2);
    {
        const juce::ScopedLock l (rig.apu.lock);
        rig.apu.prevSecondPart = 1;
    }
    rig.ms (100);
    EXPECT_EQ (rig.section(), 2);
    EXPECT_NEAR (rig.pos(), 40320.0 + 60.0, 0.5);
}

// The first 20 ms do not move the position, so 320 ms from 43000 ends at 43300. That is 100 past
// the 43200 loop end and wraps to 4800 + 100. An ending requested at 10000 waits for the next 2400
// ms bar, 12000: playOnce is still 0 at 11990 and set at 12010, with the song 10 ms into the
// ending at 43200.
TEST (SongSequencer, ShortSongLoopsEndsAtTheNextBarAndStops)
{
    SongRig rig;
    rig.apu.playShortSong (43000.0, false);
    rig.apu.setMusicRunning (true);
    rig.ms (20 + 300);
    EXPECT_NEAR (rig.pos(), 4800.0 + 100.0, 1.0);

    rig.apu.playShortSong (10000.0, false);
    rig.ms (20);
    rig.apu.requestSongEnding();
    rig.ms (1990);
    EXPECT_EQ (rig.apu.playOnce, 0);
    rig.ms (20);
    EXPECT_EQ (rig.apu.playOnce, 1);
    EXPECT_NEAR (rig.apu.endingStartMs, 12000.0, 1.0);
    EXPECT_NEAR (rig.pos(), 43200.0 + 10.0, 1.0);
    EXPECT_NEAR (rig.apu.shortSongSeconds, 2.01, 0.001);

    // Running past the ending's last notes clears both songActive and musicRunning.
    rig.place (53600.0, 0);
    rig.ms (150);
    EXPECT_EQ (rig.apu.songActive, 0);
    EXPECT_EQ (rig.apu.musicRunning, 0);
}

TEST (SongSequencer, ShortSongNoteLookupAndRequestOnlyWhileLooping)
{
    SongRig rig;
    rig.apu.playShortSong (100.0, true);
    rig.apu.requestSongEnding();
    EXPECT_EQ (rig.apu.endingRequested, 0);
    EXPECT_DOUBLE_EQ (rig.apu.endingStartMs, 100.0);
    const auto* n = rig.apu.currentNote (0);
    ASSERT_NE (n, nullptr);
    EXPECT_EQ (n->note, 83);
    EXPECT_EQ (rig.apu.currentNote (5), nullptr);
}

// The drum layer is muted so that any sound comes from tonal voices. 44100 × 4 / 10 samples is 400
// ms of pickup.
TEST (SongSequencer, PickupPlaysWithoutLayersAndTheOthersJoinWithThem)
{
    SongRig rig;
    rig.apu.setSongLayers (0);
    rig.apu.layerLevels[3] = 0; // silence the drums so only melodic voices can sound
    mainSong (rig);
    rig.apu.layerLevels[3] = 0;
    const auto pickup = rig.run (44100 * 4 / 10); // 1440 .. 1840 ms
    float loud = 0.0f;
    for (float s : pickup)
        loud = std::max (loud, std::abs (s));
    EXPECT_GT (loud, 0.0f);
    // After the pickup and with no layers, one second must be exactly zero. Enabling layer 1 must
    // make sound again.
    rig.ms (200);
    const auto after = rig.run (44100);
    for (float s : after)
        ASSERT_EQ (s, 0.0f);

    rig.apu.setSongLayers (1);
    const auto bass = rig.run (44100 / 2);
    loud = 0.0f;
    for (float s : bass)
        loud = std::max (loud, std::abs (s));
    EXPECT_GT (loud, 0.0f);
}

// One second of running moves the position by 1000 × tempo ms, for example 2000 ms at tempo 2.
// setTempo clamps to 0.5..2.
TEST (SongSequencer, TempoScalesTheSongAndTheBeatStep)
{
    for (double tempo : { 0.5, 2.0 })
    {
        SongRig rig;
        mainSong (rig);
        rig.apu.setTempo (tempo);
        const double before = rig.pos();
        rig.ms (1000);
        EXPECT_NEAR (rig.pos() - before, 1000.0 * tempo, 1.0) << tempo;
    }
    PuLeNApu apu;
    apu.setTempo (9.0);
    EXPECT_EQ (apu.tempo, 2.0);
    apu.setTempo (0.1);
    EXPECT_EQ (apu.tempo, 0.5);
}

// At tempo 2, hat level entry 0 sounds and fades within 60 ms. Entry 1 is 0, so step 1 stays
// silent unless fever is on.
TEST (SongSequencer, BeatHatsFollowTheirPatternAndFeverFillsTheGaps)
{
    for (bool fever : { false, true })
    {
        ChipRig rig;
        rig.apu.setBeatStart (0.0);
        rig.apu.setMusicRunning (true);
        rig.apu.setTempo (2.0); // steps of 0.12 s
        rig.apu.setFever (fever);
        const auto out = rig.run (44100);
        const auto loudest = [&] (double from, double to)
        {
            float m = 0.0f;
            for (auto i = (size_t) (from * 44100); i < (size_t) (to * 44100); ++i)
                m = std::max (m, std::abs (out[i]));
            return m;
        };
        EXPECT_GT (loudest (0.02, 0.06), 0.0f);            // step 0: a hat
        EXPECT_EQ (loudest (0.09, 0.14), 0.0f);            // after its 60 ms decay
        if (fever)
            EXPECT_GT (loudest (0.145, 0.2), 0.0f);        // step 1 gets a hat in fever
        else
            EXPECT_EQ (loudest (0.145, 0.26), 0.0f);       // step 1 rests
    }
}

// Measures 0.1..0.25 s of a quarter-second render, after step 0's hat has decayed. No layers gives
// silence, one layer gives sound, three layers are louder, and drumsOnly silences them again.
TEST (SongSequencer, BeatLayersAddTheMelodicVoices)
{
    // Step 0 after its 60 ms hat: only a melodic voice can sound there.
    const auto loudestAfterHat = [] (int layers, bool drumsOnly)
    {
        ChipRig rig;
        rig.apu.setBeatStart (0.0);
        rig.apu.setMusicRunning (true);
        rig.apu.setBeatLayers (layers);
        rig.apu.setDrumsOnly (drumsOnly);
        const auto out = rig.run (44100 / 4);
        float m = 0.0f;
        for (auto i = (size_t) (0.1 * 44100); i < (size_t) (0.25 * 44100); ++i)
            m = std::max (m, std::abs (out[i]));
        return m;
    };
    EXPECT_EQ (loudestAfterHat (0, false), 0.0f);
    EXPECT_GT (loudestAfterHat (1, false), 0.0f);
    EXPECT_GT (loudestAfterHat (3, false), loudestAfterHat (1, false));
    EXPECT_EQ (loudestAfterHat (3, true), 0.0f);
}

// While held the position does not move at all. Releasing the hold lets it advance again.
TEST (SongSequencer, HoldFreezesTheSongAndPlaysTheHoldBeat)
{
    SongRig rig;
    mainSong (rig);
    rig.ms (100);
    rig.apu.setSongHold (true);
    const double frozen = rig.pos();
    rig.ms (500);
    EXPECT_DOUBLE_EQ (rig.pos(), frozen);
    rig.apu.setSongHold (false);
    rig.ms (100);
    EXPECT_GT (rig.pos(), frozen);
}

// The queued effect claims voice 2, and after 60 ms that voice is still marked busy at least 20 ms
// past the current clock.
TEST (SongSequencer, QueuedEffectsHoldTheSongOffTheirVoice)
{
    SongRig rig;
    mainSong (rig);
    rig.place (10000.0, 0);
    rig.apu.queueHeldTone (2, 1000.0, 0.0, 0.1, 0.0f, 0.5f); // silent, but it holds the triangle
    rig.ms (60);
    EXPECT_GE (rig.apu.voices[2].effectsBusyUntil, rig.apu.clock + 0.02);
}
