/*
 * Chooses the story scene that plays before or after a stage. Fixed scenes are tried first, in
 * list order. If none is due on an after-stage call at a free stage, the earliest skipped hint or
 * character scene comes next, and after that a random draw from the pool. The helpers split stages
 * into two worlds at 256 and find the stages that no fixed after-scene claims.
 */
#include "game/story/SceneLookup.h"

namespace vorna::scenelookup
{
namespace
{
const juce::String openingStory ("story10");

// Precondition: the list is not empty, and every caller checks this before drawing.
int draw (const std::vector<int>& list, juce::Random& random)
{
    return list[(size_t) random.nextInt ((int) list.size())];
}

std::vector<int> withoutAgainScenes (const std::vector<Scene>& scenes, const std::vector<int>& list)
{
    std::vector<int> kept;
    for (const int i : list)
        if (! scenes[(size_t) i].id.startsWith ("again_"))
            kept.push_back (i);
    return kept;
}

// True when some milestone count has been reached by rescuedTotal and its own seen key is unset;
// with milestones 100 and 500 and 250 rescued, only 100 can open.
bool rescueMilestoneOpen (const Scene& scene, const StoryProgress& progress, int64_t rescuedTotal)
{
    for (const int m : scene.rescue)
        if ((int64_t) m <= rescuedTotal && ! progress.hasSeen (rescueMilestoneKey (scene.id, m)))
            return true;
    return false;
}
} // namespace

int worldOf (int stage) { return stage <= 256 ? 1 : 2; }

bool liesInWorldOf (const Scene& scene, int stage)
{
    return scene.stage > 0 && worldOf (scene.stage) == worldOf (stage);
}

bool dueByStage (const Scene& scene, int stage)
{
    if (scene.stage <= 0 || scene.stage > stage || ! liesInWorldOf (scene, stage))
        return false;
    // Repeats count from the scene's own stage: a scene at stage 10 with every 5 is due at 10, 15
    // and 20, but not at 12.
    return stage == scene.stage || (scene.every > 0 && (stage - scene.stage) % scene.every == 0);
}

bool isFixedAfterScene (const Scene& scene)
{
    return ! scene.pool && ! scene.before && (scene.rescue.isEmpty() || scene.typeB);
}

bool isFreeStage (const std::vector<Scene>& scenes, int stage)
{
    if (stage < 1 || stage > 511 || stage == 256)
        return false;
    for (const auto& s : scenes)
        if (isFixedAfterScene (s) && dueByStage (s, stage))
            return false;
    return true;
}

bool castIntroduced (const Scene& scene, int stage, const StoryProgress& progress)
{
    if (stage > 256)
        return true;
    for (const auto& name : scene.charaList())
        if (! progress.hasSeen ("chara_" + name))
            return false;
    return true;
}

int findSceneForStage (const std::vector<Scene>& scenes, const StoryProgress& progress, const SceneLookupFacts& facts,
                       int n, bool before, juce::Random& random)
{
    if (facts.timeAttack || facts.lesson || facts.replay)
        return -1;

    const bool openingSeen = progress.hasSeen (openingStory);
    const bool free = isFreeStage (scenes, n);

    // Fixed scenes: the opening story, rescue milestones, then scenes due by stage.
    for (int i = 0; i < (int) scenes.size(); ++i)
    {
        const auto& s = scenes[(size_t) i];
        // The loop returns the first scene in list order that qualifies. The opening story
        // qualifies on any after-stage call from its stage up to 256 until it has been seen.
        if (! before && s.id == openingStory && s.stage > 0 && s.stage <= n && n <= 256 && ! openingSeen)
            return i;

        // Rescue scenes that are neither before-scenes nor typeB play only after the opening
        // story, on free stages, while a reached milestone is unseen. They never fall through to
        // the stage rules below.
        if (! s.rescue.isEmpty() && ! s.before && ! s.typeB)
        {
            if (s.pool)
                continue;
            if (! before && openingSeen && s.stage > 0 && s.stage <= n && free
                && rescueMilestoneOpen (s, progress, facts.rescuedTotal))
                return i;
            continue;
        }

        if (s.pool || s.before != before || ! dueByStage (s, n))
            continue;
        if (progress.hasSeen (sceneSeenKey (s.id, s.every, n)))
            continue;
        if (s.roulette && ! s.isTipDemo())
        {
            // A roulette scene that is not a tip demo is skipped unless a spin can happen: the
            // opening has been seen, the stage is in world 1, and the callback exists and reports
            // a candidate.
            const bool spinPossible = openingSeen && n <= 256 && facts.rouletteHasCandidates != nullptr
                                      && facts.rouletteHasCandidates();
            if (! spinPossible)
                continue;
        }
        return i;
    }

    // Catch-up and the pool serve only after-stage calls on free stages whose pool mark is not yet
    // set.
    if (before || ! free || progress.hasSeen (poolStageKey (n)))
        return -1;

    // Catch-up: the earliest hint or character scene that a jump ahead skipped.
    int catchUp = -1;
    for (int i = 0; i < (int) scenes.size(); ++i)
    {
        const auto& s = scenes[(size_t) i];
        // Catch-up takes only one-off, non-pool after-scenes that have an earlier stage and are
        // unseen; hint_ranking is accepted from either world.
        if (s.pool || s.before || (! s.rescue.isEmpty() && ! s.typeB) || s.every > 0)
            continue;
        if (s.stage <= 0 || s.stage >= n || progress.hasSeen (s.id))
            continue;
        if (! liesInWorldOf (s, n) && s.id != "hint_ranking")
            continue;
        const auto kind = s.windowKind();
        if (kind != sceneWindowHint && kind != sceneWindowCharacter)
            continue;
        if (catchUp < 0 || s.stage < scenes[(size_t) catchUp].stage)
            catchUp = i;
    }
    if (catchUp >= 0)
        return catchUp;

    // The pool opens at its first stage in this world.
    int firstPoolStage = 0;
    for (const auto& s : scenes)
        if (s.pool && liesInWorldOf (s, n) && (firstPoolStage == 0 || s.stage < firstPoolStage))
            firstPoolStage = s.stage;
    if (firstPoolStage == 0 || n < firstPoolStage)
        return -1;

    std::vector<int> fresh, repeats;
    for (int i = 0; i < (int) scenes.size(); ++i)
    {
        const auto& s = scenes[(size_t) i];
        if (! s.pool || s.stage <= 0 || s.stage > n || ! castIntroduced (s, n, progress))
            continue;
        const bool seen = progress.hasSeen (s.id);
        // The scene shown last is kept out of the repeats.
        const bool notLast = s.id != progress.lastScene;
        if (liesInWorldOf (s, n))
        {
            if (! seen)
                fresh.push_back (i);
            else if (notLast)
                repeats.push_back (i);
        }
        else if (n > 256 && worldOf (s.stage) == 1 && notLast && s.windowKind() != sceneWindowHint
                 && ! s.id.startsWith ("lore") && ! s.id.startsWith ("uwasa"))
        {
            // Above 256, world-1 pool scenes join the repeats unless they are hints or have ids
            // starting with lore or uwasa.
            repeats.push_back (i);
        }
    }

    // Seen pool scenes come back only once the pool has run for a while.
    if (fresh.empty() && n <= 68)
        return -1;

    // After a scene whose id starts with again_, other scenes are preferred, fresh before repeats;
    // if only again_ scenes remain, the normal draw below picks among them.
    if (progress.lastScene.startsWith ("again_"))
    {
        const auto freshOthers = withoutAgainScenes (scenes, fresh);
        const auto repeatOthers = withoutAgainScenes (scenes, repeats);
        if (! freshOthers.empty())
            return draw (freshOthers, random);
        if (! repeatOthers.empty())
            return draw (repeatOthers, random);
    }
    if (! fresh.empty())
        return draw (fresh, random);
    if (! repeats.empty())
        return draw (repeats, random);

    // This fallback runs when both lists are empty. It returns the first pool scene of this world
    // whose stage is reached and whose cast has been introduced, ignoring seen marks and the last
    // scene.
    for (int i = 0; i < (int) scenes.size(); ++i)
    {
        const auto& s = scenes[(size_t) i];
        if (s.pool && liesInWorldOf (s, n) && s.stage <= n && castIntroduced (s, n, progress))
            return i;
    }
    return -1;
}
} // namespace vorna::scenelookup
