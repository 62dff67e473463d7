#pragma once

#include "game/records/RecordFiles.h"
#include "game/story/StoryProgress.h"

namespace vorna
{
/** Which stages are open, which comes next and whether an ending is due: pure queries over the
    records and the story progress. World 1 holds stages 1..256, world 2 stages 257..512; an
    index is a stage's position 0..255 inside its world. */
struct StageRules
{
    const GameRecords& records;
    const StoryProgress& progress;

    int stars (int world, int index) const;
    /** The first index 0..254 of the world without a star; 255 when all of them have one. */
    int stageFrontier (int world) const;
    bool isSecondWorldOpen() const;
    bool isStageOpen (int index, int world) const;
    int firstUnstarredStage() const;
    bool isUnlockedAheadStage (int stage) const;
    /** 1 when world 1's ending is due, 2 when world 2's is, else 0. */
    int pendingEndingKind() const;
    bool isPageFinished (int page) const;
    bool hasProgress() const;
};

/** The stage the results lead on to: the next one after a clear (phase 5) or the results
    (phase 7) without a time-out, 0 after the last stage of a world; else the stage itself. */
int stageToContinue (int phase, int stage, bool timedOut);
} // namespace vorna
