/*
 * Answers stage-progress questions from the flat star table, 256 stages per world, and from
 * progress's seen and unlocked flags. The frontier, the first unstarred index, drives stage
 * opening and the ahead-of-frontier check.
 */
#include "game/records/StageRules.h"

namespace vorna
{
int StageRules::stars (int world, int index) const
{
    // World w's index i is entry 256 (w - 1) + i, so world 2, index 3 reads entry 259.
    return records.stageStars[(size_t) (256 * (world - 1) + index)];
}

int StageRules::stageFrontier (int world) const
{
    // Index 255 is not inspected; when 0..254 all have stars, the frontier is 255.
    for (int i = 0; i < 255; ++i)
        if (stars (world, i) == 0)
            return i;
    return 255;
}

bool StageRules::isSecondWorldOpen() const
{
    return progress.hasSeen ("ending") || stars (2, 0) > 0;
}

bool StageRules::isStageOpen (int index, int world) const
{
    if (index < 0 || index > 255)
        return false;
    if (world == 2)
        return isSecondWorldOpen() && (index == 0 || stars (2, index) > 0 || index <= stageFrontier (2));
    if (index == 0 || stars (1, index) > 0 || index <= stageFrontier (1))
        return true;
    // Any world other than 2 counts as world 1; there, stages unlocked by number (index + 1) open
    // beyond the frontier.
    return progress.isUnlocked (index + 1);
}

int StageRules::firstUnstarredStage() const
{
    const int world = isSecondWorldOpen() ? 2 : 1;
    for (int i = 0; i < 255; ++i)
        if (stars (world, i) == 0)
            return 256 * (world - 1) + i + 1;
    // When 0..254 all have stars, the result is the world's last stage, 256 or 512.
    return 256 * world;
}

bool StageRules::isUnlockedAheadStage (int stage) const
{
    // With frontier 10 (stage 11 next), an unlocked stage 50 is ahead, but stage 11 is not.
    return stage >= 2 && stage <= 256 && progress.isUnlocked (stage) && stageFrontier (1) < stage - 1;
}

int StageRules::pendingEndingKind() const
{
    // World one's ending is reported first when both are pending.
    if (stars (1, 255) > 0 && ! progress.hasSeen ("ending"))
        return 1;
    if (stars (2, 255) > 0 && ! progress.hasSeen ("ending2"))
        return 2;
    return 0;
}

bool StageRules::isPageFinished (int page) const
{
    return progress.hasSeen (page == 1 ? "ending2" : "ending");
}

bool StageRules::hasProgress() const
{
    if (progress.isStory10Seen())
        return true;
    for (int i = 0; i < 256; ++i)
        if (stars (1, i) > 0)
            return true;
    return false;
}

int stageToContinue (int phase, int stage, bool timedOut)
{
    if ((phase == 5 || phase == 7) && ! timedOut)
        return (stage == 256 || stage >= 512) ? 0 : stage + 1;
    return stage;
}
} // namespace vorna
