#pragma once

#include "game/story/SceneScript.h"
#include "game/story/StoryProgress.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vorna
{
/** What the scene lookup needs to know of the console besides the scenes and the progress. */
struct SceneLookupFacts
{
    bool timeAttack = false;
    bool lesson = false;
    bool replay = false;
    int64_t rescuedTotal = 0;
    /** Whether the roulette still has a stage to open; asked only when a roulette scene is due. */
    std::function<bool()> rouletteHasCandidates;
};

/** Which story scene is due at a stage: the fixed scenes by stage, repetition and rescue
    milestone, the catch-up of skipped hints and character scenes, and the random pool on
    stages that no fixed after-scene claims. Pure queries; only a pool draw advances `random`. */
namespace scenelookup
{
using Scene = SceneScript::Scene;

/** 1 for stages up to 256, 2 above. */
int worldOf (int stage);
/** The scene has a stage and it lies in the same world as `stage`. */
bool liesInWorldOf (const Scene& scene, int stage);
/** The scene is due at the stage by its own stage or its repetition (ignoring seen marks). */
bool dueByStage (const Scene& scene, int stage);
/** Not pool, after the stage, and either without rescue milestones or of type b. */
bool isFixedAfterScene (const Scene& scene);

/** No fixed after-scene is scheduled on the stage (seen or not); never 256 or outside 1..511. */
bool isFreeStage (const std::vector<Scene>& scenes, int stage);
/** Every character of the scene has introduced itself; always in the second world. */
bool castIntroduced (const Scene& scene, int stage, const StoryProgress& progress);

/** The index of the scene due before (`before`) or after the stage, -1 for none. */
int findSceneForStage (const std::vector<Scene>& scenes, const StoryProgress& progress, const SceneLookupFacts& facts,
                       int stage, bool before, juce::Random& random);
} // namespace scenelookup
} // namespace vorna
