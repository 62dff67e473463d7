/*
 * Bridges the overlay to the scenelookup functions. findSceneForStage packs play mode, replay,
 * lesson and rescue counts into SceneLookupFacts, and the other queries pass the scene list or
 * story records straight through.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/story/SceneLookup.h"

namespace vorna
{
int PuLeNOverlay::findSceneForStage (int stage, bool before)
{
    SceneLookupFacts facts;
    facts.timeAttack = play.timeAttack;
    facts.lesson = play.lesson >= 0;
    facts.replay = play.replayMode;
    facts.rescuedTotal = totalRescued();
    // Candidates are counted through a lambda, so the roulette list is built only if the lookup
    // asks for it.
    facts.rouletteHasCandidates = [this] { return ! rouletteCandidates().empty(); };
    return scenelookup::findSceneForStage (scenes, story, facts, stage, before, sceneRandom);
}

bool PuLeNOverlay::isFreeStage (int stage) const
{
    return scenelookup::isFreeStage (scenes, stage);
}

bool PuLeNOverlay::castIntroduced (const Scene& scene, int stage) const
{
    return scenelookup::castIntroduced (scene, stage, story);
}
} // namespace vorna
