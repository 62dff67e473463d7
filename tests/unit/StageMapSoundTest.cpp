// The map's sounds and vibrations (roulette ticks and fanfare, page turn, denied press) and the
// stage preview's silence: it writes no file, opens no device and queues no note, and each
// preview deals a new board from the game's generator.

#include "game/engine/PuLeNOverlay.h"
#include "game/records/StageMapLayout.h"
#include "game/story/StoryProgress.h"
#include "sound/SoundTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>

using namespace vorna;

namespace
{
// One step of simulated time, a sixtieth of a second; run divides its span by this, so run (2.5f)
// takes 150 steps.
constexpr float mapSoundFrame = 1.0f / 60.0f;

using vorna::test::ChipQueues;
using vorna::test::totalNotes;
using vorna::test::voiceQueues;

// Counts the note events in one voice whose frequency lies within 0.01 Hz of hz. A held of -1
// accepts any held flag; otherwise only events whose held equals it count. For example,
// mapCountFreq (stop[0], 1568.0, 1) counts only the held 1568 Hz notes.
int mapCountFreq (const std::vector<PuLeNApu::NoteEvent>& voice, double hz, int held = -1)
{
    int n = 0;
    for (const auto& e : voice)
        if (std::abs (e.freq - hz) < 0.01 && (held < 0 || e.held == held))
            ++n;
    return n;
}

/** A directory's files with their sizes and modification times. */
std::map<juce::String, std::pair<juce::int64, juce::int64>> mapFolderListing (const juce::File& folder)
{
    // Keyed by path relative to folder, so two listings of the same folder compare entry by entry.
    // An added or removed entry, a new size or a new modification time makes the maps unequal.
    std::map<juce::String, std::pair<juce::int64, juce::int64>> m;
    // This first pass walks files and directories recursively but skips hidden ones.
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, true, "*",
                                                juce::File::FollowSymlinks::no))
        m[f.getRelativePathFrom (folder)] = { f.getSize(), f.getLastModificationTime().toMilliseconds() };
    // Hidden files too: a temporary sibling left behind would be a write.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, ".*", juce::File::FollowSymlinks::no))
        m[f.getRelativePathFrom (folder)] = { f.getSize(), f.getLastModificationTime().toMilliseconds() };
    return m;
}

class StageMapSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c = std::make_unique<PuLeNOverlay>();
        // With the timer stopped, update runs only when run calls it, so the tests control the
        // frame count and the clock.
        c->stopTimer();
        c->play.gameClock = 10.0f;
        // Only the code of each haptic request is kept. The tests count code 32 against the
        // roulette's tick count and expect exactly one 33 at the stop.
        c->onHaptic = [this] (int code, float) { haptics.push_back (code); };
        // An ASSERT in SetUp ends the test early if the effects cannot be switched on, since every
        // sound check below needs them.
        ASSERT_TRUE (vorna::test::switchConsoleEffectsOn (*c));
    }
    void TearDown() override { c.reset(); }

    void run (float seconds)
    {
        // The frame count is rounded, so run (mapSoundFrame) takes exactly one frame and a span
        // under half a frame takes none.
        for (int i = 0; i < (int) std::lround (seconds / mapSoundFrame); ++i)
        {
            // The clock moves before update, so each update sees the time of the frame it
            // simulates.
            c->play.gameClock += mapSoundFrame;
            c->update (mapSoundFrame);
        }
    }

    /** Runs the roulette to its stop; returns the queues gathered over the spin. */
    ChipQueues spinToStop (ChipQueues& beforeStop)
    {
        // One event list per voice, four in all. The tests read index 0 as pulse 1 and index 3 as
        // noise.
        ChipQueues gathered (4);
        while (c->roulette.running && ! c->roulette.spinDone)
        {
            // Clearing before each frame leaves q with that frame's events only. The frame in
            // which spinDone turns true therefore yields the stop sound alone.
            c->apu.clearEvents();
            run (mapSoundFrame);
            auto q = voiceQueues (c->apu);
            // The finishing frame is returned on its own and never merged into gathered, so the
            // ticks and the fanfare stay apart.
            if (c->roulette.spinDone)
                return q;
            for (size_t v = 0; v < q.size(); ++v)
                gathered[v].insert (gathered[v].end(), q[v].begin(), q[v].end());
            // Refreshed after every frame that does not finish the spin, so beforeStop keeps all
            // tick events even if the loop ends some other way.
            beforeStop = gathered;
        }
        // Reached if the roulette stops running without spinDone, or never ran. The caller then
        // gets no queues, which the size check on stop catches.
        return {};
    }

    vorna::test::ScopedGameSettingsFolder settings { "stagemapsound" };
    vorna::test::StandInCards cards;
    std::unique_ptr<PuLeNOverlay> c;
    std::vector<int> haptics;
};
} // namespace

TEST_F (StageMapSound, RouletteTicksThenQueuesItsFanfareAndOpensTheStage)
{
    // With "story10" seen, openMap starts the roulette itself, as the ASSERT below requires.
    c->story.addSeen ("story10");
    c->openMap();
    ASSERT_TRUE (c->roulette.running);
    // Haptics are switched on before the spin, so each tick's vibration reaches the recorder.
    c->shell.hapticsOn = true;
    ChipQueues ticks;
    const auto stop = spinToStop (ticks);
    ASSERT_TRUE (c->roulette.spinDone);

    // Ticks: alternate notes on pulse 1, one per step, each with a vibration.
    const int steps = c->roulette.tickCount;
    EXPECT_GT (steps, 10);
    // Each tick puts one note on voice 0 at one of the two pitches. The two counts together must
    // equal the step count; 14 steps, for example, need 14 such notes.
    EXPECT_EQ (mapCountFreq (ticks[0], 988.0) + mapCountFreq (ticks[0], 1175.0), steps);
    EXPECT_EQ (std::count (haptics.begin(), haptics.end(), 32), steps);

    // The fanfare: three high pairs held on pulse 1, the low thump and the noise hit.
    ASSERT_EQ (stop.size(), 4u);
    // Three held notes at each of the two high pitches form the three pairs.
    EXPECT_EQ (mapCountFreq (stop[0], 1568.0, 1), 3);
    EXPECT_EQ (mapCountFreq (stop[0], 2093.0, 1), 3);
    EXPECT_EQ (mapCountFreq (stop[2], 98.0, 0), 1);
    EXPECT_EQ (stop[3].size(), 1u);
    EXPECT_EQ (std::count (haptics.begin(), haptics.end(), 33), 1);

    // The stage lies ahead of the frontier and is open now, and recorded.
    EXPECT_TRUE (c->story.isUnlocked (241));
    EXPECT_TRUE (c->isUnlockedAheadStage (241));
    EXPECT_TRUE (loadStoryProgress().isUnlocked (241));
    // 2.5 s after the stop lets the roulette close. The cursor rests on index 240 for stage 241,
    // the same index-plus-one rule by which dot 5 opens stage 6 in the preview test.
    run (2.5f);
    EXPECT_FALSE (c->roulette.running);
    EXPECT_EQ (c->screens.mapCursor, 240);
}

TEST_F (StageMapSound, DemonstrationSpinPlaysTheSameSoundsButRecordsNothing)
{
    c->shell.hapticsOn = true;
    c->openMap();
    // Scenes and the progress file's existence are captured before the spin, so the checks below
    // can show that neither changed.
    const auto seenBefore = c->story.seenScenes;
    const auto fileBefore = settings.folder.getChildFile ("pulen_hime.txt").exists();
    // The spin is started by hand on a stage from pickRouletteStage. The tick and fanfare counts
    // below match those of the story spin.
    c->startRoulette (true, c->pickRouletteStage (false, true));
    c->roulette.clock = -0.45f;
    ASSERT_TRUE (c->roulette.running);
    ChipQueues ticks;
    const auto stop = spinToStop (ticks);
    EXPECT_GT (mapCountFreq (ticks[0], 988.0) + mapCountFreq (ticks[0], 1175.0), 10);
    EXPECT_EQ (mapCountFreq (stop[0], 1568.0, 1), 3);
    run (2.5f);
    EXPECT_FALSE (c->roulette.running);
    // No stage is unlocked, no scene is added, and the progress file neither appears nor
    // disappears.
    EXPECT_TRUE (c->story.unlockedStages.empty());
    EXPECT_EQ (c->story.seenScenes, seenBefore);
    EXPECT_EQ (settings.folder.getChildFile ("pulen_hime.txt").exists(), fileBefore);
    // hapticsOn was set, yet nothing vibrated, unlike the story spin where every tick did.
    EXPECT_TRUE (haptics.empty());
    EXPECT_EQ (c->screens.mapCursor, -1);
}

TEST_F (StageMapSound, WithSoundOffTheSpinKeepsItsTimingAndQueuesNothing)
{
    c->sound.seOn = c->sound.bgmOn = false;
    // Applies the two cleared flags to the audio device before the spin starts.
    c->updateAudioDevice();
    c->apu.setAcceptingEvents (true);   // a queue that would keep anything offered to it
    ASSERT_FALSE (c->canPlaySound());
    c->story.addSeen ("story10");
    c->openMap();
    // After 120 frames the tick count already exceeds 10, so the roulette advances with time even
    // when no sound can play; 1.5 s more then finishes the spin.
    run (2.0f);
    const int steps = c->roulette.tickCount;
    EXPECT_GT (steps, 10);
    run (1.5f);
    EXPECT_TRUE (c->roulette.spinDone);
    // The queue was set to accept events, so an empty total means nothing was offered to it, not
    // that it was dropped.
    EXPECT_EQ (totalNotes (voiceQueues (c->apu)), 0u);
}

TEST_F (StageMapSound, PageTurnAndDeniedPressSound)
{
    // With a star at index 256, the press at (290, 180) turns the page, as the two sounds and the
    // later flip back to page 0 show.
    c->records.stageStars[256] = 1;
    c->openMap();
    c->apu.clearEvents();
    c->mapPress (290.0f, 180.0f);
    auto q = voiceQueues (c->apu);
    ASSERT_EQ (q[2].size(), 1u);
    // The page-turn sound: voice 2 slides from 1320 Hz down to 660 Hz, and voice 1 sounds 1760 Hz
    // starting 0.11 s later.
    EXPECT_DOUBLE_EQ (q[2][0].freq, 1320.0);
    EXPECT_DOUBLE_EQ (q[2][0].slideTo, 660.0);
    ASSERT_EQ (q[1].size(), 1u);
    EXPECT_DOUBLE_EQ (q[1][0].freq, 1760.0);
    EXPECT_NEAR (q[1][0].startTime - q[2][0].startTime, 0.11, 1e-9);

    // 0.4 s passes before the flip and again before the press, so each action has settled before
    // the next.
    run (0.4f);
    c->flipToPage (0);
    EXPECT_EQ (c->stageMap.mapPage, 0);
    run (0.4f);
    c->apu.clearEvents();
    const auto g = stagemap::geometryFor (c->sprites.mapImage.getWidth(), c->sprites.mapImage.getHeight());
    const auto cell = c->sprites.stageDots[40];
    // The press lands 7 pixels inside the top-left of the cell for dot 40. The cursor moves there,
    // yet the press gets the denied sound.
    c->mapPress ((float) g.cellLeft (cell.column) + 7.0f, (float) g.cellTop (cell.row) + 7.0f);
    EXPECT_EQ (c->screens.mapCursor, 40);
    q = voiceQueues (c->apu);
    EXPECT_EQ (q[3].size(), 2u);   // the denied sound's two noise bursts
}

TEST_F (StageMapSound, PreviewConsoleIsSilentAndWritesNothing)
{
    // Two stars on each of indices 0 to 11, saved as progress before the folder is made read-only.
    for (int n = 1; n <= 12; ++n)
        c->records.stageStars[(size_t) (n - 1)] = 2;
    saveStoryProgress (c->story);
    ASSERT_TRUE (settings.folder.setReadOnly (true));
    // Listed after the folder is made read-only and before anything runs, so the comparison at the
    // end catches any file added, resized or touched.
    const auto before = mapFolderListing (settings.folder);
    const int opens = vorna::test::StandInCards::opens.load();

    c->openMap();
    const auto g = stagemap::geometryFor (c->sprites.mapImage.getWidth(), c->sprites.mapImage.getHeight());
    const auto cell = c->sprites.stageDots[5];
    c->mapPress ((float) g.cellLeft (cell.column) + 7.0f, (float) g.cellTop (cell.row) + 7.0f);
    ASSERT_NE (c->previewConsole, nullptr);
    auto& r = *c->previewConsole;
    // The preview console is silent, has no timer running, no audio device and no queued notes. It
    // is at phase 3, past its intro, on stage 6, which is dot 5 plus one.
    EXPECT_TRUE (r.silent);
    EXPECT_FALSE (r.isTimerRunning());
    EXPECT_FALSE (r.sound.audioDevice.exists());
    EXPECT_FALSE (r.canPlaySound());
    EXPECT_EQ (totalNotes (voiceQueues (r.apu)), 0u);
    EXPECT_EQ (r.play.phase, 3);
    EXPECT_TRUE (r.play.introShown);
    EXPECT_EQ (r.play.stage, 6);
    EXPECT_GT (totalNotes (voiceQueues (c->apu)), 0u);   // the console itself did sound (the open sound)

    c->play.gameClock += 0.3f;
    c->mapPress (250.0f, 60.0f);   // close; then a second preview from the same console
    c->mapPress ((float) g.cellLeft (cell.column) + 7.0f, (float) g.cellTop (cell.row) + 7.0f);
    EXPECT_EQ (totalNotes (voiceQueues (r.apu)), 0u);
    // The preview is deleted before the final listing, so anything written while it is torn down
    // would also show in the comparison.
    c->deletePreviewConsole();

    EXPECT_EQ (mapFolderListing (settings.folder), before);
    EXPECT_EQ (vorna::test::StandInCards::opens.load(), opens);
    // Write access is restored after the checks, so the scoped settings folder can be cleaned up.
    settings.folder.setReadOnly (false);
}

TEST_F (StageMapSound, EachPreviewTakesTwoDrawsAndDealsADifferentBoard)
{
    c->records.stageStars[29] = 1;
    // The board's generator and a reference generator share seed 4242. Each preview is expected to
    // take two ints, mirrored by two nextInt calls on the reference.
    c->board.rng.setSeed (4242);
    juce::Random reference (4242);

    const auto first = c->renderStagePreview (30);
    const auto firstKinds = c->previewConsole->play.orderKinds;
    reference.nextInt();
    reference.nextInt();
    const auto second = c->renderStagePreview (30);
    const auto secondKinds = c->previewConsole->play.orderKinds;
    reference.nextInt();
    reference.nextInt();
    // If the two previews together took anything other than four draws, the next values of the two
    // generators would differ.
    EXPECT_EQ (c->board.rng.nextInt(), reference.nextInt());

    ASSERT_TRUE (first.isValid() && second.isValid());
    // The boards count as different if their order kinds differ or if any pixel sampled on every
    // second row and column of the 320 by 480 frame differs.
    bool differ = firstKinds != secondKinds;
    for (int y = 0; y < 480 && ! differ; y += 2)
        for (int x = 0; x < 320 && ! differ; x += 2)
            differ = first.getPixelAt (x, y) != second.getPixelAt (x, y);
    EXPECT_TRUE (differ);

    // Every piece has appeared by the time the frame is taken.
    int visible = 0;
    for (const auto& p : c->previewConsole->board.pieces)
        visible += p.visible ? 1 : 0;
    EXPECT_GT (visible, 0);
    // And none of them is shown half out of the ground.
    for (const auto& p : c->previewConsole->board.pieces)
        if (p.onBoard)
        {
            // A piece still waiting to appear would have a nonzero delay; the id is printed on
            // failure.
            EXPECT_EQ (p.appearDelay, 0.0f) << p.id;
        }
}
