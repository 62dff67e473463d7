#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/EmbeddedResources.h"
#include "game/story/SceneLookup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace vorna;
using Scene = SceneScript::Scene;
namespace lookup = vorna::scenelookup;

namespace
{
Scene scene (const char* id, int stage, std::function<void (Scene&)> extra = {})
{
    Scene s;
    s.id = id;
    s.stage = stage;
    if (extra)
        extra (s);
    return s;
}
auto before = [] (Scene& s) { s.before = true; };
auto pool = [] (Scene& s) { s.pool = true; };
auto pooledWith (const char* chara) { return [chara] (Scene& s) { s.pool = true; s.chara = chara; }; }

juce::String idAt (const std::vector<Scene>& scenes, int index)
{
    return index < 0 ? juce::String ("-") : scenes[(size_t) index].id;
}

struct Lookup
{
    std::vector<Scene> scenes;
    StoryProgress progress;
    SceneLookupFacts facts;
    juce::Random random { 1234 };
    bool candidates = true;

    Lookup() { facts.rouletteHasCandidates = [this] { return candidates; }; }
    juce::String after (int stage) { return idAt (scenes, lookup::findSceneForStage (scenes, progress, facts, stage, false, random)); }
    juce::String beforeStage (int stage) { return idAt (scenes, lookup::findSceneForStage (scenes, progress, facts, stage, true, random)); }
    void see (std::initializer_list<const char*> ids) { for (auto* id : ids) progress.addSeen (id); }
};
} // namespace

TEST (SceneLookupTest, OpeningStoryComesFirstAndOnlyAfterStages)
{
    Lookup l;
    l.scenes = { scene ("hint_a", 11), scene ("story10", 10), scene ("tip", 12, before) };
    EXPECT_EQ (l.after (9), "-");
    EXPECT_EQ (l.after (10), "story10");
    EXPECT_EQ (l.after (12), "story10");   // still due on every later stage until seen
    EXPECT_EQ (l.beforeStage (12), "tip");
    EXPECT_EQ (l.after (257), "-");        // the second world does not wait for it
    l.see ({ "story10" });
    EXPECT_EQ (l.after (12), "hint_a");    // now the skipped hint is caught up
}

TEST (SceneLookupTest, FixedScenesByStageRepetitionAndSeenKeys)
{
    Lookup l;
    l.see ({ "story10" });
    l.scenes = { scene ("first", 20), scene ("second", 20), scene ("again", 15, [] (Scene& s) { s.every = 10; }),
                 scene ("pre", 20, before), scene ("late", 260) };

    struct Row { int stage; bool before; const char* expected; };
    const Row rows[] = {
        { 15, false, "again" }, { 25, false, "again" }, { 35, false, "again" }, { 255, false, "again" },
        { 20, false, "first" }, { 20, true, "pre" }, { 21, true, "-" }, { 265, false, "-" }, { 275, false, "-" },
        { 260, false, "late" }, { 5, false, "-" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (r.before ? l.beforeStage (r.stage) : l.after (r.stage), r.expected) << r.stage << " " << r.before;

    l.see ({ "first" });
    EXPECT_EQ (l.after (20), "second");
    l.see ({ "second" });
    EXPECT_EQ (l.after (20), "-");   // not free: seen fixed scenes still claim the stage

    // A repeating scene is marked per stage.
    l.progress.addSeen (sceneSeenKey ("again", 10, 25));
    EXPECT_EQ (l.after (25), "-");
    EXPECT_EQ (l.after (35), "again");
}

TEST (SceneLookupTest, RouletteScenesNeedOpeningStoryCandidatesAndFirstWorld)
{
    Lookup l;
    l.scenes = { scene ("spin", 15, [] (Scene& s) { s.every = 10; s.roulette = true; }), scene ("other", 25) };
    EXPECT_EQ (l.after (25), "other");   // the opening story is not seen yet
    l.see ({ "story10" });
    EXPECT_EQ (l.after (25), "spin");
    l.candidates = false;
    EXPECT_EQ (l.after (25), "other");
    EXPECT_EQ (l.after (35), "-");       // passed over, and the stage is still not free

    // A tip demo with roulette set is an ordinary fixed scene.
    l.scenes = { scene ("tip", 25, [] (Scene& s) { s.roulette = true; s.typeB = true; s.demo = "chain"; }) };
    EXPECT_EQ (l.after (25), "tip");
    // In the second world a roulette scene never plays.
    l.candidates = true;
    l.scenes = { scene ("spin2", 265, [] (Scene& s) { s.roulette = true; }) };
    EXPECT_EQ (l.after (265), "-");
}

TEST (SceneLookupTest, FreeStages)
{
    std::vector<Scene> scenes = { scene ("fixed", 30), scene ("rep", 40, [] (Scene& s) { s.every = 20; }),
                                  scene ("pre", 50, before), scene ("pooled", 55, pool),
                                  scene ("rescue", 70, [] (Scene& s) { s.rescue = { 100 }; }),
                                  scene ("tipb", 80, [] (Scene& s) { s.rescue = { 100 }; s.typeB = true; }),
                                  scene ("w2", 300) };
    struct Row { int stage; bool free; };
    const Row rows[] = {
        { 0, false }, { 1, true }, { 29, true }, { 30, false }, { 31, true }, { 40, false }, { 60, false },
        { 50, true }, { 55, true }, { 70, true }, { 80, false }, { 256, false }, { 511, true }, { 512, false },
        { 296, true }, { 300, false }, { 316, true }, { -3, false }, { 600, false },
    };
    for (const auto& r : rows)
        EXPECT_EQ (lookup::isFreeStage (scenes, r.stage), r.free) << r.stage;
}

TEST (SceneLookupTest, RescueMilestones)
{
    Lookup l;
    l.scenes = { scene ("mile", 14, [] (Scene& s) { s.rescue = { 500, 1000 }; }), scene ("fixed", 30) };
    l.facts.rescuedTotal = 600;
    EXPECT_EQ (l.after (20), "-");       // the opening story first
    l.see ({ "story10" });
    EXPECT_EQ (l.after (13), "-");       // before its stage
    EXPECT_EQ (l.after (20), "mile");
    EXPECT_EQ (l.beforeStage (20), "-");
    EXPECT_EQ (l.after (30), "fixed");   // not on a stage a fixed scene claims
    EXPECT_EQ (l.after (256), "-");
    l.progress.addSeen (rescueMilestoneKey ("mile", 500));
    EXPECT_EQ (l.after (20), "-");
    l.facts.rescuedTotal = 1000;
    EXPECT_EQ (l.after (20), "mile");
}

TEST (SceneLookupTest, CatchUpTakesTheEarliestSkippedHintOrCharacterScene)
{
    Lookup l;
    l.see ({ "story10" });
    l.scenes = { scene ("hint_b", 40), scene ("chara_x", 20, [] (Scene& s) { s.chara = "x"; }),
                 scene ("hint_a", 20), scene ("lore_story", 10), scene ("tip_y", 12),
                 scene ("hint_rep", 12, [] (Scene& s) { s.every = 50; }), scene ("hint_pre", 12, before),
                 scene ("hint_ranking", 11), scene ("hint_w2", 270) };
    EXPECT_EQ (l.after (15), "hint_ranking");   // stage 11 is the earliest hint
    l.see ({ "hint_ranking" });
    EXPECT_EQ (l.after (15), "-");               // stage 20 is not below 15; a story or tip is never caught up
    EXPECT_EQ (l.after (41), "chara_x");         // equal stages: the first in script order
    l.see ({ "chara_x" });
    EXPECT_EQ (l.after (41), "hint_a");
    l.see ({ "hint_a" });
    EXPECT_EQ (l.after (41), "hint_b");
    EXPECT_EQ (l.after (20), "-");               // not free
    EXPECT_EQ (l.after (256), "-");

    // The ranking hint is caught up in the second world too; other first-world hints are not.
    l.progress = {};
    l.see ({ "story10", "hint_b", "hint_a", "chara_x" });
    EXPECT_EQ (l.after (275), "hint_ranking");
    l.see ({ "hint_ranking" });
    EXPECT_EQ (l.after (275), "hint_w2");
    l.progress.addSeen (poolStageKey (276));
    EXPECT_EQ (l.after (276), "-");              // a pool mark ends the stage's free answers
}

TEST (SceneLookupTest, PoolOpensAtItsFirstStageAndDrawsWithTheLookupsGenerator)
{
    Lookup l;
    l.see ({ "story10" });
    l.scenes = { scene ("p1", 21, pool), scene ("p2", 14, pool), scene ("p3", 30, pool), scene ("p4", 14, pool) };
    EXPECT_EQ (l.after (13), "-");
    EXPECT_EQ (l.beforeStage (20), "-");

    // Stage 20 has p2 and p4 fresh: the draw takes nextInt (2) of the lookup's own generator.
    for (int seed = 1; seed < 12; ++seed)
    {
        l.random.setSeed (seed);
        juce::Random expected (seed);
        const std::vector<const char*> fresh { "p2", "p4" };
        EXPECT_EQ (l.after (20), fresh[(size_t) expected.nextInt (2)]) << seed;
        EXPECT_EQ (l.random.getSeed(), expected.getSeed());
    }

    // Every draw comes from the fresh list while it has entries.
    l.see ({ "p2", "p4" });
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (l.after (25), "p1");
    l.see ({ "p1" });
    EXPECT_EQ (l.after (29), "-");                 // all seen before stage 69
    l.progress.lastScene = "p1";
    EXPECT_EQ (l.after (69), "p3");                // a fresh one still comes first
    l.see ({ "p3" });
    std::set<juce::String> drawn;
    for (int i = 0; i < 60; ++i)
        drawn.insert (l.after (69));               // seen ones come back from 69, never the last one
    EXPECT_EQ (drawn, (std::set<juce::String> { "p2", "p3", "p4" }));
}

TEST (SceneLookupTest, PoolCastAgainScenesAndTheSecondWorld)
{
    Lookup l;
    l.see ({ "story10", "chara_a" });
    l.scenes = { scene ("duo", 21, pooledWith ("a, b")), scene ("solo", 21, pooledWith ("a")),
                 scene ("again_a", 21, pooledWith ("a")), scene ("hint_p", 21, pool), scene ("lore_p", 21, pool),
                 scene ("uwasa_p", 21, pool), scene ("w2", 258, pool) };

    // The duet waits for b's introduction in the first world.
    for (int i = 0; i < 30; ++i)
        EXPECT_NE (l.after (30), "duo");
    l.see ({ "chara_b" });
    bool duoDrawn = false;
    for (int i = 0; i < 60; ++i)
        duoDrawn |= l.after (30) == "duo";
    EXPECT_TRUE (duoDrawn);

    // After an again_ scene, an again_ scene is chosen only when nothing else is left.
    l.progress.lastScene = "again_a";
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE (l.after (30).startsWith ("again_"));
    l.see ({ "duo", "solo", "hint_p", "lore_p", "uwasa_p" });
    l.progress.lastScene = "again_x";
    for (int i = 0; i < 20; ++i)                   // the one fresh scene is an again_ scene: a repeat instead
    {
        const auto id = l.after (30);
        EXPECT_TRUE (l.progress.hasSeen (id) && id != "again_a") << id;
    }
    l.progress.lastScene = "again_a";
    for (int i = 0; i < 20; ++i)
        EXPECT_NE (l.after (70), "again_a");

    // Second world: fresh second-world scenes first; then repeats include first-world pool
    // scenes that are no hint, lore or rumour, seen or not, and never the last scene.
    l.progress = {};
    l.progress.lastScene = "solo";
    EXPECT_EQ (l.after (257), "-");                // the second world's pool opens at 258
    EXPECT_EQ (l.after (259), "w2");
    l.see ({ "w2" });
    std::set<juce::String> drawn;
    for (int i = 0; i < 200; ++i)
        drawn.insert (l.after (300));
    EXPECT_EQ (drawn, (std::set<juce::String> { "duo", "again_a", "w2" }));
}

TEST (SceneLookupTest, LastResortAndEmptyScripts)
{
    Lookup l;
    l.see ({ "story10", "only" });
    l.scenes = { scene ("only", 20, pool) };
    l.progress.lastScene = "only";
    EXPECT_EQ (l.after (100), "only");   // nothing else to draw: the last pool scene again
    l.scenes.clear();
    EXPECT_EQ (l.after (100), "-");
    EXPECT_FALSE (lookup::isFreeStage (l.scenes, 256));
    EXPECT_TRUE (lookup::isFreeStage (l.scenes, 255));
}

TEST (SceneLookupTest, NothingDuringTimeAttackLessonOrReplay)
{
    for (int which = 0; which < 3; ++which)
    {
        Lookup l;
        l.scenes = { scene ("story10", 10), scene ("pre", 10, before) };
        (which == 0 ? l.facts.timeAttack : which == 1 ? l.facts.lesson : l.facts.replay) = true;
        EXPECT_EQ (l.after (10), "-");
        EXPECT_EQ (l.beforeStage (10), "-");
    }
}

// The shipped script at three points of a player's life.
TEST (SceneLookupTest, ShippedScriptForFreshMidGameAndFinishedProgress)
{
    int size = 0;
    const auto* bytes = getNamedResource ("hime_scenes_txt", size);
    ASSERT_NE (bytes, nullptr);
    const auto scenes = SceneScript::parse (juce::String::fromUTF8 (bytes, size));
    ASSERT_GT (scenes.size(), 50u);

    StoryProgress fresh;
    StoryProgress mid;
    for (auto* id : { "story10", "tip_stack", "tip_chain", "tip_time", "tip_king", "minna", "hint_otetsuki",
                      "hint_ranking", "hint_guide", "hint_charge", "hint_fever", "hint_241", "hint_queue", "lore30" })
        mid.addSeen (id);
    StoryProgress finished;
    for (const auto& s : scenes)
    {
        finished.addSeen (s.id);
        for (int stage = s.stage; s.every > 0 && stage <= 256; stage += s.every)
            finished.addSeen (sceneSeenKey (s.id, s.every, stage));
        for (const int m : s.rescue)
            finished.addSeen (rescueMilestoneKey (s.id, m));
    }
    finished.lastScene = "duo_neko_oji";

    enum { none, pooled, repeat };
    struct Row { const StoryProgress* progress; const char* name; int64_t rescued; bool candidates; int stage; bool before;
                 const char* expected; int poolKind; };
    const Row rows[] = {
        { &fresh, "fresh", 0, true, 1, true, "-", none },
        { &fresh, "fresh", 0, true, 3, true, "tip_stack", none },
        { &fresh, "fresh", 0, true, 3, false, "-", none },
        { &fresh, "fresh", 0, true, 9, true, "tip_king", none },
        { &fresh, "fresh", 0, true, 10, false, "story10", none },
        { &fresh, "fresh", 0, true, 15, false, "story10", none },
        { &fresh, "fresh", 0, true, 257, true, "story257", none },
        { &fresh, "fresh", 0, true, 256, false, "story10", none },
        { &mid, "mid", 0, true, 13, false, "-", none },
        { &mid, "mid", 0, true, 14, false, "-", pooled },      // first pool stage, hints drawn
        { &mid, "mid", 600, true, 14, false, "minna_mile", none },
        { &mid, "mid", 0, true, 15, false, "roulette", none },
        { &mid, "mid", 0, false, 15, false, "-", none },       // no stage left to spin for
        { &mid, "mid", 0, true, 22, false, "-", none },        // hint_241 seen: not free
        { &mid, "mid", 0, true, 23, false, "chara_rufo", none },
        { &mid, "mid", 0, true, 30, false, "-", none },
        { &mid, "mid", 0, true, 12, true, "-", none },
        { &finished, "finished", 1000000, false, 62, false, "-", none },
        { &finished, "finished", 1000000, false, 70, false, "-", repeat },
        { &finished, "finished", 1000000, false, 75, false, "-", none },   // the roulette's stage
        { &finished, "finished", 1000000, false, 256, false, "-", none },
        { &finished, "finished", 1000000, false, 301, false, "-", repeat },
        { &finished, "finished", 1000000, false, 512, false, "-", none },
    };
    juce::Random random (99);
    for (const auto& r : rows)
    {
        SceneLookupFacts facts;
        facts.rescuedTotal = r.rescued;
        const bool candidates = r.candidates;
        facts.rouletteHasCandidates = [candidates] { return candidates; };
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            const int index = lookup::findSceneForStage (scenes, *r.progress, facts, r.stage, r.before, random);
            const auto where = juce::String (r.name) + " stage " + juce::String (r.stage) + (r.before ? " before" : " after");
            if (r.poolKind == none)
            {
                EXPECT_EQ (idAt (scenes, index), r.expected) << where;
                continue;
            }
            ASSERT_GE (index, 0) << where;
            const auto& s = scenes[(size_t) index];
            EXPECT_TRUE (s.pool) << where << " " << s.id;
            EXPECT_EQ (r.progress->hasSeen (s.id), r.poolKind == repeat) << where << " " << s.id;
            EXPECT_NE (s.id, r.progress->lastScene) << where;
            if (r.stage <= 256)
            {
                EXPECT_TRUE (lookup::castIntroduced (s, r.stage, *r.progress)) << where << " " << s.id;
            }
        }
    }
}

TEST (SceneLookupTest, ConsoleAsksWithItsOwnStateAndGenerator)
{
    test::ScopedGameSettingsFolder folder ("lookup");
    auto c = std::make_unique<PuLeNOverlay> (true);
    c->story = {};
    EXPECT_EQ (idAt (c->scenes, c->findSceneForStage (10, false)), "story10");
    EXPECT_EQ (idAt (c->scenes, c->findSceneForStage (3, true)), "tip_stack");
    EXPECT_TRUE (c->isFreeStage (19));
    EXPECT_FALSE (c->isFreeStage (11));
    EXPECT_FALSE (c->isFreeStage (10));

    c->play.lesson = 0;
    EXPECT_EQ (c->findSceneForStage (10, false), -1);
    c->play.lesson = -1;
    c->play.replayMode = true;
    EXPECT_EQ (c->findSceneForStage (10, false), -1);
    c->play.replayMode = false;

    // A pool draw moves the lookup's generator and never the play generator.
    for (const auto& s : c->scenes)
        if (! s.pool && s.stage > 0 && s.stage < 14)
            c->story.addSeen (s.id);
    const auto playSeed = c->board.rng.getSeed();
    c->sceneRandom.setSeed (7);
    const int index = c->findSceneForStage (14, false);
    ASSERT_GE (index, 0);
    EXPECT_TRUE (c->scenes[(size_t) index].pool);
    EXPECT_NE (c->sceneRandom.getSeed(), 7);
    EXPECT_EQ (c->board.rng.getSeed(), playSeed);

    const auto& duo = c->scenes[(size_t) SceneScript::findScene (c->scenes, "duo_melody_rufo")];
    EXPECT_FALSE (c->castIntroduced (duo, 30));
    EXPECT_TRUE (c->castIntroduced (duo, 300));
    c->story.addSeen ("chara_melody");
    c->story.addSeen ("chara_rufo");
    EXPECT_TRUE (c->castIntroduced (duo, 30));
}
