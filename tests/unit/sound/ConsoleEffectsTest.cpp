/*
 * Checks that each sound effect the console offers reaches the chip as the same notes its recipe
 * builds, and only while sound may play. A shared table pairs each console call with the recipe
 * call that should produce the same notes. One test runs every table entry on a silent console and
 * expects empty queues. Another switches effects on and compares each entry's queued notes, voice
 * by voice and note by note, with those a fresh ChipRig gets from the recipe. Further tests check
 * that guest mode and a running cut-in keep effects out, and that song controls reach the chip
 * even on a headless console.
 */
#include "SoundTestSupport.h"
#include "game/engine/PuLeNOverlay.h"
#include "game/sound/CutInSounds.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vorna;

namespace
{
using vorna::test::totalNotes;
using vorna::test::voiceQueues;

// Pairs a console call with the chip recipe it should reproduce; name labels failures through
// SCOPED_TRACE.
struct EffectCase
{
    const char* name;
    // member drives the console as the game would; recipe writes the expected notes straight into
    // a bare chip.
    std::function<void (PuLeNOverlay&)> member;
    std::function<void (PuLeNApu&)> recipe;
};

// Built once on first call and kept for the run; the tone and noise rows pass identical arguments
// on both sides, so the console's chip calls must queue exactly what the chip's own calls queue.
const std::vector<EffectCase>& effectCases()
{
    static const std::vector<EffectCase> cases {
        { "grab", [] (PuLeNOverlay& c) { c.playGrabSound(); }, [] (PuLeNApu& a) { recipes::grab (a); } },
        { "release", [] (PuLeNOverlay& c) { c.playReleaseSound(); }, [] (PuLeNApu& a) { recipes::release (a, false); } },
        { "pos", [] (PuLeNOverlay& c) { c.playPosSound(); }, [] (PuLeNApu& a) { recipes::pos (a); } },
        { "star", [] (PuLeNOverlay& c) { c.playStarSound(); }, [] (PuLeNApu& a) { recipes::star (a); } },
        { "chain 3", [] (PuLeNOverlay& c) { c.playChainSound (3); }, [] (PuLeNApu& a) { recipes::chain (a, 3); } },
        { "reach", [] (PuLeNOverlay& c) { c.playReachSound(); }, [] (PuLeNApu& a) { recipes::reach (a); } },
        { "time gain", [] (PuLeNOverlay& c) { c.playTimeGainSound(); }, [] (PuLeNApu& a) { recipes::timeGain (a); } },
        { "tap", [] (PuLeNOverlay& c) { c.playTapSound(); }, [] (PuLeNApu& a) { recipes::tap (a); } },
        { "low cue", [] (PuLeNOverlay& c) { c.playLowCue(); }, [] (PuLeNApu& a) { recipes::lowCue (a); } },
        { "super king", [] (PuLeNOverlay& c) { c.playSuperKingSound(); }, [] (PuLeNApu& a) { recipes::superKing (a); } },
        { "tone", [] (PuLeNOverlay& c) { c.chipQueueTone (1, 880.0, 0.1, 0.2, 0.05f, 0.25f, 0.0f); },
          [] (PuLeNApu& a) { a.queueTone (1, 880.0, 0.1, 0.2, 0.05f, 0.25f, 0.0f); } },
        { "noise", [] (PuLeNOverlay& c) { c.chipQueueNoise (0.0, 0.08, 0.07f, 0.25f); },
          [] (PuLeNApu& a) { a.queueNoise (0.0, 0.08, 0.07f, 0.25f); } },
    };
    return cases;
}

class ConsoleEffects : public ::testing::Test
{
protected:
    // Each fixture gets its own settings folder for its lifetime; folder is a reference into it,
    // so settings must be declared before it.
    vorna::test::ScopedGameSettingsFolder settings { "consoleeffects" };
    const juce::File& folder = settings.folder;
    vorna::test::StandInCards cards;
};
} // namespace

TEST_F (ConsoleEffects, SilentConsoleQueuesNothing)
{
    // Two ways a console stays silent: headless, and a normal console whose sound was never
    // switched on.
    for (bool headless : { false, true })
    {
        PuLeNOverlay c (headless);
        c.stopTimer();
        c.apu.setAcceptingEvents (true);   // a queue that would keep anything offered to it
        ASSERT_FALSE (c.canPlaySound());
        for (auto& e : effectCases())
            e.member (c);
        // chipReserveVoices is also called on the silent console before the count, so the count
        // also covers what it leaves in the queues.
        c.chipReserveVoices (1.0);
        EXPECT_EQ (totalNotes (voiceQueues (c.apu)), 0u) << (headless ? "headless" : "switched off");
    }
}

TEST_F (ConsoleEffects, AudibleConsoleQueuesEachRecipeWhole)
{
    PuLeNOverlay c;
    c.stopTimer();
    // ASSERT stops here if effects could not be switched on, since every comparison below would
    // then see empty queues.
    ASSERT_TRUE (vorna::test::switchConsoleEffectsOn (c));
    for (auto& e : effectCases())
    {
        SCOPED_TRACE (e.name);
        // Each effect is compared alone: clearing first keeps the previous effect's notes out of
        // got.
        c.apu.clearEvents();
        e.member (c);
        const auto got = voiceQueues (c.apu);

        // A fresh rig per effect, so want holds only this recipe's notes.
        vorna::test::ChipRig rig;
        e.recipe (rig.apu);
        const auto want = voiceQueues (rig.apu);

        // Guards against a recipe that queues nothing, which would let every comparison below pass
        // with nothing compared.
        ASSERT_GT (totalNotes (want), 0u);
        for (size_t v = 0; v < want.size(); ++v)
        {
            // Sizes are checked first, so the inner loop never reads past the end of got[v].
            ASSERT_EQ (got[v].size(), want[v].size()) << "voice " << v;
            for (size_t i = 0; i < want[v].size(); ++i)
            {
                EXPECT_DOUBLE_EQ (got[v][i].freq, want[v][i].freq);
                EXPECT_DOUBLE_EQ (got[v][i].duration, want[v][i].duration);
                EXPECT_EQ (got[v][i].held, want[v][i].held);
                EXPECT_EQ (got[v][i].music, want[v][i].music);
            }
        }
    }
}

TEST_F (ConsoleEffects, GuestModeAndCutInCloseTheGate)
{
    PuLeNOverlay c;
    c.stopTimer();
    ASSERT_TRUE (vorna::test::switchConsoleEffectsOn (c));
    // Guest mode is switched off again before the cut-in part, so each gate is tried on its own;
    // the final count covers both calls.
    c.shell.guestMode = true;
    c.playPosSound();
    c.shell.guestMode = false;
    c.rules.cutInActive = true;
    // With cutInActive set and time left on cutInTimer the cut-in counts as running.
    c.rules.cutInTimer = 2.0f;
    c.playStarSound();
    EXPECT_EQ (totalNotes (voiceQueues (c.apu)), 0u);
}

TEST_F (ConsoleEffects, SongControlsReachTheChipEvenWhenSilent)
{
    // Headless, so sound can never be on; these setters must still reach the chip.
    PuLeNOverlay c (true);
    c.chipSetTempo (1.22);
    c.chipSetFever (true);
    c.chipSetSongSecondPart (true);
    c.chipSetBeatLayers (2);
    c.chipSetMusicRunning (true);
    // Levels asked for are kept within 0 to 15 in every layer: 40 keeps 15, -3 keeps 0.
    struct { int asked, kept; } levels[] = { { 7, 7 }, { 15, 15 }, { 40, 15 }, { -3, 0 } };
    for (auto l : levels)
    {
        c.chipSetSongVoiceLevels (l.asked);
        // The chip's fields are read under its lock, as everywhere in these tests.
        const juce::ScopedLock hold (c.apu.lock);
        for (auto v : c.apu.layerLevels)
            EXPECT_EQ (v, l.kept) << l.asked;
    }
    const juce::ScopedLock hold (c.apu.lock);
    EXPECT_DOUBLE_EQ (c.apu.tempo, 1.22);
    EXPECT_EQ (c.apu.fever, 1);
    EXPECT_EQ (c.apu.secondPart, 1);
    EXPECT_EQ (c.apu.beatLayers, 2);
    EXPECT_EQ (c.apu.musicRunning, 1);
}
