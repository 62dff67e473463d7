// The roulette: which locked stages it may open, its start, its frames with their sounds and
// vibrations, and the stage start from a roulette scene's result. Its steps are in Roulette.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/StageClear.h"
#include "game/records/StageRules.h"
#include "game/sound/MapSounds.h"

namespace vorna
{
namespace
{
// Builds the test the roulette uses on a 1-based stage number: true only when the stage has no
// stars and StageRules does not already count it open. It captures records and story by reference,
// so it must not outlive either of them.
roulette::LockedTest lockedUnstarred (const GameRecords& records, const StoryProgress& story)
{
    return [&records, &story] (int stage)
    {
        // Stage numbers are 1-based, but stageStars and isStageOpen take 0-based indices: stage 5
        // reads stageStars[4] and asks isStageOpen (4, 1).
        return records.stageStars[(size_t) (stage - 1)] == 0 && ! StageRules { records, story }.isStageOpen (stage - 1, 1);
    };
}
} // namespace

// Both candidate lists cover every stage dot on the map with the same locked test. They differ
// only in which roulette function filters them.
std::vector<int> PuLeNOverlay::rouletteCandidates() const
{
    return roulette::firstBandCandidates ((int) sprites.stageDots.size(), lockedUnstarred (records, story));
}

std::vector<int> PuLeNOverlay::allRouletteCandidates() const
{
    return roulette::allCandidates ((int) sprites.stageDots.size(), lockedUnstarred (records, story));
}

int PuLeNOverlay::pickRouletteStage (bool preferStage241, bool allBands)
{
    // The system generator, never the play generator: a spin must not change stage layouts.
    return roulette::pick (allBands ? allRouletteCandidates() : rouletteCandidates(), preferStage241, allBands,
                           story.hasSeen ("map_roulette"), juce::Random::getSystemRandom());
}

// The map cursor is cleared, the stage window closed and the map set to page 0 with no flip in
// progress, so the spin starts from a settled map.
void PuLeNOverlay::startRoulette (bool demo, int target)
{
    screens.mapCursor = -1;
    screens.stageWindowIndex = -1;
    stageMap.mapPage = 0;
    stageMap.mapFlipStart = -1.0f;
    roulette::start (roulette, demo, target, (int) sprites.stageDots.size(), lockedUnstarred (records, story),
                     juce::Random::getSystemRandom());
}

void PuLeNOverlay::updateRoulette (float dt)
{
    if (! roulette.running)
        return;
    // Uses the system generator for the same reason as pickRouletteStage.
    const auto step = roulette::advance (roulette, dt, juce::Random::getSystemRandom());

    if (step.ticked)
    {
        if (canPlaySound())
            recipes::rouletteTick (apu, roulette.tickCount);
        if (! roulette.demo)
            sendHapticEvent (32, 0.0f);
    }

    if (step.stopped)
    {
        // Only a real spin changes saved progress. roulette.target is a 0-based dot index, so
        // target 4 unlocks stage 5. The "map_roulette" seen flag is passed to roulette::pick on
        // later spins.
        if (! roulette.demo)
        {
            story.addUnlocked (roulette.target + 1);
            // Seen at the stop, so a scene left on its done pages is not offered again.
            if (roulette.fromScene && scenePlayback.active)
                if (const Scene* scene = currentScene())
                    story.addSeen (sceneSeenKey (scene->id, scene->every, scenePlayback.stage));
            story.addSeen ("map_roulette");
            saveStoryProgressIfAllowed();
        }
        if (canPlaySound())
            recipes::rouletteFanfare (apu);
        if (! roulette.demo)
            sendHapticEvent (33, 0.0f);
    }

    // The cursor moves to the won stage only for a spin that is not a demo and not from a scene,
    // with no scene showing, and only when the target indexes an existing dot.
    if (step.finished && ! roulette.fromScene && ! roulette.demo && ! screens.sceneActive && roulette.target >= 0
        && roulette.target < (int) sprites.stageDots.size())
        screens.mapCursor = roulette.target;
}

void PuLeNOverlay::playRouletteStage (int index)
{
    const int n = play.stage;
    // The continue stage is recorded from the stage just played, unless it was an unlocked-ahead
    // stage or a replay.
    if (! isUnlockedAheadStage (n) && ! play.replayMode)
    {
        recordContinueStage (stageclear::nextContinueStage (n));
    }
    markSceneSeen();
    if (! play.replayMode && play.score > records.hiScore)
    {
        records.hiScore = play.score;
        if (! silent)
            saveHiScore (true);
    }

    roulette = RouletteState();
    screens.sceneActive = false;
    deletePreviewConsole();
    screens.memoriesOpen = false;
    screens.mapCursor = -1;
    {
        // The three audio changes are made together under apu.lock, so anything else taking that
        // lock sees them all or none.
        const juce::ScopedLock hold (apu.lock);
        apu.clearEvents();
        apu.setMusicRunning (false);
        apu.setDrumsOnly (false);
    }
    // The roulette's stage always starts on map page 1.
    playStageFromMap (index, 1);
}
} // namespace vorna
