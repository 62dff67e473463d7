// The album's list, titles and presses, the ranking screen's reveal, keyboard and presses, and
// the time attack's seeds, record rule and result-panel cues, as pure steps.

#include "game/engine/CharacterNames.h"
#include "game/records/MemoriesAlbum.h"
#include "game/records/RankingScreen.h"
#include "game/records/TimeAttack.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vorna;
using Scene = SceneScript::Scene;

namespace
{
// Sets only id, stage, the before flag and the repeat interval; every other Scene field keeps its
// default, so tests that need a name, chara, pool or rescue set them afterwards.
Scene sceneOf (const char* id, int stage, bool before = false, int every = 0)
{
    Scene s;
    s.id = id;
    s.stage = stage;
    s.before = before;
    s.every = every;
    return s;
}

// The album calls return indices into the scene vector rather than scenes, so this maps them back
// to ids and lets the expected order be written by name; each index must be in range because it is
// used unchecked.
std::vector<juce::String> idsOf (const std::vector<Scene>& scenes, const std::vector<int>& list)
{
    std::vector<juce::String> ids;
    for (int i : list)
        ids.push_back (scenes[(size_t) i].id);
    return ids;
}
} // namespace

//==============================================================================
TEST (AlbumList, SeenScenesInStageOrderWithEndingsAtTheWorldsEnd)
{
    // The expectation shows the rules: the repeating scene is listed once despite two marks,
    // before7 comes ahead of after7 at the same stage, ending sits after story255 and ahead of
    // color256, and loose, though seen at stage 0, is left out.
    const std::vector<Scene> scenes = {
        sceneOf ("story300", 300),
        sceneOf ("after7", 7),
        sceneOf ("ending", 0),
        sceneOf ("before7", 7, true),
        sceneOf ("roulette", 5, false, 25),
        sceneOf ("loose", 0),
        sceneOf ("color256", 0),
        sceneOf ("story255", 255),
        sceneOf ("unseen", 3),
    };
    // Plain ids mark ordinary scenes as seen, and id@n marks one showing of a scene that repeats;
    // unseen@4 gives unseen no entry because unseen has no repeat interval.
    const juce::StringArray seen { "story300", "after7", "ending", "before7", "roulette@25", "roulette@50",
                                   "loose", "color256", "story255", "unseen@4" };
    const auto list = album::replayableScenes (scenes, seen);
    const std::vector<juce::String> expected { "roulette", "before7", "after7", "story255", "ending", "color256",
                                               "story300" };
    EXPECT_EQ (idsOf (scenes, list), expected);
}

TEST (AlbumList, NothingSeenListsNothing)
{
    const std::vector<Scene> scenes = { sceneOf ("a", 1), sceneOf ("ending", 0) };
    EXPECT_TRUE (album::replayableScenes (scenes, {}).empty());
    // A repeat mark only counts for a scene that repeats.
    EXPECT_TRUE (album::replayableScenes (scenes, { "a@3" }).empty());
}

// The cases show three title rules: an intro_ scene with a main character takes that character's
// display name, a pool or rescue scene or a name with the given UTF-8 prefix takes the bracketed
// part, and otherwise the text before the bracket is kept with its trailing space.
TEST (AlbumTitles, SelfIntroductionsBracketsAndPlainNames)
{
    auto named = [] (const char* id, const char* name, const char* chara = "") {
        Scene s = sceneOf (id, 4);
        s.name = juce::String::fromUTF8 (name);
        s.chara = chara;
        return s;
    };
    Scene pool = named ("pool1", "Rumour (Night market)");
    pool.pool = true;
    // Adding one rescue count is enough for the scene to take its bracketed part as its title.
    Scene rescue = named ("res1", "Rescue (Ten friends)");
    rescue.rescue.add (10);
    // A song with a main character of 0 keeps its plain name, so a song alone does not trigger the
    // self-introduction rule.
    Scene song = named ("song1", "Song", "hime");
    song.songs.add ("C4 D4");

    struct Case
    {
        Scene scene;
        int mainCharacter;
        juce::String title;
    };
    // The last three cases cover fallbacks: a name without brackets stays whole, a name that
    // starts with its bracket is not cut, and an empty name falls back to the id.
    const std::vector<Case> cases = {
        { named ("intro_a", "Hello (stage 3)", "hime"), 2, characterDisplayName (2) },
        { named ("intro_b", "Hello (stage 3)", "hime"), -1, "Hello " },
        { named ("lore_a", "Lore (deep)", "hime"), 2, "Lore " },
        { named ("two", "Two", "hime,kai"), 1, "Two" },
        { named ("noted", "\xe9\x9d\xa2 7 (The door)"), -1, "The door" },
        { pool, -1, "Night market" },
        { rescue, -1, "Ten friends" },
        { song, 0, "Song" },
        { named ("plain", "No brackets"), -1, "No brackets" },
        { named ("lead", "(Leading) bracket"), -1, "(Leading) bracket" },
        { named ("id_only", ""), -1, "id_only" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (album::sceneTitle (c.scene, c.mainCharacter), c.title) << c.scene.id;
}

TEST (AlbumTitles, WideTitlesLoseCharactersFromTheEnd)
{
    // Every character counts as 20 units, so the trim limit can be read straight from the string
    // length: 14 characters measure 280 and are cut down to 11.
    auto width = [] (const juce::String& s) { return 20 * s.length(); };
    EXPECT_EQ (album::fitTitle ("ABCDEFGHIJKLMN", width), "ABCDEFGHIJK");   // 11 x 20 = 220 < 225
    EXPECT_EQ (album::fitTitle ("SHORT", width), "SHORT");
    EXPECT_EQ (album::fitTitle ("XY", [] (const juce::String&) { return 999; }), "X");   // never below one
}

TEST (AlbumRows, PlateColoursByWindowKind)
{
    Scene tip = sceneOf ("tip_x", 3);
    Scene hint = sceneOf ("hint_x", 3);
    Scene character = sceneOf ("meet", 3);
    character.chara = "hime";
    Scene story = sceneOf ("story3", 3);
    Scene ending = sceneOf ("ending", 0);
    // The ending has a character yet still gets the black plate, so chara alone does not choose
    // the red one.
    ending.chara = "hime";
    EXPECT_EQ (album::rowColour (tip), 0xFF007800u);
    EXPECT_EQ (album::rowColour (hint), 0xFF0000BCu);
    EXPECT_EQ (album::rowColour (character), 0xFFA80020u);
    EXPECT_EQ (album::rowColour (story), 0xFF000000u);
    EXPECT_EQ (album::rowColour (ending), 0xFF000000u);
}

TEST (AlbumPress, RowsBackAndPageArrows)
{
    using P = album::Press;
    struct Case
    {
        float x, y;
        int n, page;
        P::Kind kind;
        int index;
    };
    // Rows repeat every 58 units and row 0 ends just before y 106, so y 106 to 114 is a gap. Seven
    // entries fill six rows on a page, and page 1 row 0 maps to list index 6. The back button
    // covers x 32 to 96 and y 408 to 472, with both ends exclusive. A NaN coordinate matches
    // nothing.
    const Case cases[] = {
        { 40, 60, 7, 0, P::row, 0 },
        { 283.9f, 105.9f, 7, 0, P::row, 0 },
        { 284, 60, 7, 0, P::nothing, -1 },
        { 40, 106, 7, 0, P::nothing, -1 },     // the gap between rows
        { 40, 114, 7, 0, P::row, 1 },
        { 40, 346, 7, 0, P::row, 5 },
        { 40, 60, 7, 1, P::row, 6 },           // the second page's only row
        { 40, 114, 7, 1, P::nothing, -1 },     // its second row holds nothing
        { 32, 408, 7, 0, P::back, -1 },
        { 95.9f, 471.9f, 7, 0, P::back, -1 },
        { 96, 440, 7, 0, P::nothing, -1 },
        { 250, 430, 7, 0, P::nextPage, -1 },
        { 250, 430, 7, 1, P::nothing, -1 },    // no page after the last
        { 140, 430, 7, 1, P::previousPage, -1 },
        { 140, 430, 7, 0, P::nothing, -1 },
        { 250, 430, 6, 0, P::nothing, -1 },    // one page: no arrows
        { 250, 404, 13, 0, P::nothing, -1 },   // arrows only below y 404
        { std::numeric_limits<float>::quiet_NaN(), 60, 7, 0, P::nothing, -1 },
    };
    for (const auto& c : cases)
    {
        const auto p = album::pressAt (c.x, c.y, c.n, c.page);
        EXPECT_EQ (p.kind, c.kind) << c.x << "," << c.y << " page " << c.page;
        EXPECT_EQ (p.listIndex, c.index) << c.x << "," << c.y;
    }
    // With six rows a page, 7 entries need 2 pages and 0 entries need 0. clampPage brings 5 down
    // to 1 and -2 up to 0, and returns 0 when there are no pages.
    EXPECT_EQ (album::pageCount (0), 0);
    EXPECT_EQ (album::pageCount (7), 2);
    EXPECT_EQ (album::clampPage (5, 7), 1);
    EXPECT_EQ (album::clampPage (-2, 7), 0);
    EXPECT_EQ (album::clampPage (3, 0), 0);
}

//==============================================================================
TEST (RankingScreenRules, RowsRevealOneByOne)
{
    struct Case
    {
        float t;
        int rows, shown;
    };
    // The first row shows at 0.1 s and one more follows every 0.06 s, so 0.46 s gives 0.1 + 6 x
    // 0.06, which is 7 rows. The count stops at 8 when 9 rows exist, yet all 3 show when there are
    // 3. A time of infinity shows none.
    const Case cases[] = { { 0.0f, 9, 0 }, { 0.099f, 9, 0 }, { 0.1f, 9, 1 }, { 0.159f, 9, 1 }, { 0.16f, 9, 2 },
                           { 0.46f, 9, 7 }, { 0.52f, 9, 8 }, { 30.0f, 9, 8 }, { 30.0f, 3, 3 }, { 0.5f, 0, 0 },
                           { std::numeric_limits<float>::infinity(), 9, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (rankingscreen::revealCount (c.t, c.rows), c.shown) << c.t;
}

TEST (RankingScreenRules, TheLastRowShowsTheOwnEntryWhenItRanksLower)
{
    // Only the last row, index 7, switches: it shows the own entry (11) when that entry ranks
    // below it, and otherwise shows its own index.
    EXPECT_EQ (rankingscreen::entryForRow (6, 11), 6);
    EXPECT_EQ (rankingscreen::entryForRow (7, 11), 11);
    EXPECT_EQ (rankingscreen::entryForRow (7, 7), 7);
    EXPECT_EQ (rankingscreen::entryForRow (7, 3), 7);
}

TEST (RankingScreenRules, NameKeyboardGrid)
{
    struct Case
    {
        float x, y;
        int key;
    };
    // Keys are 40 units square, from x 20 and y 224, seven to a row, so key = row x 7 + column.
    // For example, (100, 304) is column 2, row 2, which gives key 16. Column 7 at x 300 and y 384
    // both fall outside and give -1.
    const Case cases[] = { { 20, 224, 0 },   { 59.9f, 263.9f, 0 }, { 60, 224, 1 },      { 260, 224, 6 },
                           { 20, 264, 7 },   { 100, 304, 16 },     { 260, 304, 20 },    { 20, 344, 21 },
                           { 180, 344, 25 }, { 220, 344, 26 },     { 260, 383.9f, 27 }, { 300, 344, -1 },
                           { 19.9f, 230, -1 }, { 30, 223.9f, -1 }, { 30, 384, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (rankingscreen::nameKeyAt (c.x, c.y), c.key) << c.x << "," << c.y;
    EXPECT_EQ (rankingscreen::nameKeyLabel (0), "A");
    EXPECT_EQ (rankingscreen::nameKeyLabel (25), "Z");
    EXPECT_EQ (rankingscreen::nameKeyLabel (26), "DEL");
    EXPECT_EQ (rankingscreen::nameKeyLabel (27), "END");
}

TEST (RankingScreenRules, NameKeysTypeDeleteAndCommit)
{
    using R = rankingscreen::NameKeyResult;
    juce::String text;
    // On an empty name, END and DEL return their own empty results rather than committed or
    // deleted.
    EXPECT_EQ (rankingscreen::applyNameKey (text, 27), R::emptyCommit);
    EXPECT_EQ (rankingscreen::applyNameKey (text, 26), R::emptyDelete);
    EXPECT_EQ (rankingscreen::applyNameKey (text, 0), R::appended);
    EXPECT_EQ (rankingscreen::applyNameKey (text, 1), R::appended);
    EXPECT_EQ (rankingscreen::applyNameKey (text, 25), R::appended);
    EXPECT_EQ (text, "ABZ");
    EXPECT_EQ (rankingscreen::applyNameKey (text, 3), R::refused);   // a fourth letter
    EXPECT_EQ (text, "ABZ");
    EXPECT_EQ (rankingscreen::applyNameKey (text, 26), R::deleted);
    EXPECT_EQ (text, "AB");
    // Keys beyond END, and negative keys, leave the text unchanged and return nothing.
    EXPECT_EQ (rankingscreen::applyNameKey (text, 28), R::nothing);
    EXPECT_EQ (rankingscreen::applyNameKey (text, -1), R::nothing);
    EXPECT_EQ (rankingscreen::applyNameKey (text, 27), R::committed);
    EXPECT_EQ (text, "AB");
}

TEST (RankingScreenRules, PressesRecordTheControlUnderThePointer)
{
    using namespace rankingscreen;
    struct Case
    {
        PressFacts f;
        float x, y;
        int id, key;
    };
    // A default PressFacts describes the score tab with no result panel and no name entry; each
    // variant below changes one or two fields.
    PressFacts list;               // the score tab, no panel
    PressFacts ta = list;
    ta.mode = 1;
    PressFacts own = list;
    // The own row starts at y 184 here, and the cases show it is hit from 2 units above that down
    // to 33 below, but not at 34.
    own.ownRowY = 76 + 36 * 3;
    own.ownRowRevealed = true;
    PressFacts hidden = own;
    hidden.ownRowRevealed = false;
    // The panel's retry button only answers once panelClock reaches 0.3; at 0.29 the press at the
    // start position hits nothing.
    PressFacts panelEarly = ta;
    panelEarly.panelShown = true;
    panelEarly.panelClock = 0.29f;
    PressFacts panel = panelEarly;
    panel.panelClock = 0.3f;
    // While name entry is open, presses are reported as name keys with pressedId left at
    // noControl, so even the back corner yields nameBack rather than backButton.
    PressFacts name = list;
    name.nameEntryOpen = true;

    const Case cases[] = {
        { list, 40, 440, backButton, -1 },
        { list, 250, 440, noControl, -1 },        // no start button on the score tab
        { ta, 250, 440, startRun, -1 },
        { list, 8, 30, scoreTab, -1 },
        { list, 311, 65, timeAttackTab, -1 },
        { list, 160, 50, noControl, -1 },         // between the tabs
        { own, 100, 184 - 2, ownRow, -1 },
        { own, 100, 184 + 33, ownRow, -1 },
        { own, 100, 184 + 34, noControl, -1 },
        { hidden, 100, 190, noControl, -1 },
        { panelEarly, 250, 440, noControl, -1 },
        { panel, 250, 440, retryRun, -1 },
        { panel, 40, 440, backButton, -1 },
        { panel, 20, 40, noControl, -1 },         // no tabs under the panel
        { name, 40, 440, noControl, nameBack },
        { name, 25, 230, noControl, 0 },
        { name, 300, 30, noControl, -1 },
    };
    for (const auto& c : cases)
    {
        const auto r = pressAt (c.f, c.x, c.y);
        EXPECT_EQ (r.pressedId, c.id) << c.x << "," << c.y;
        EXPECT_EQ (r.nameKey, c.key) << c.x << "," << c.y;
    }

    // The last argument is the own row's y. The point (200, 40) lies inside the time attack tab
    // but not inside the score tab, and noControl never counts as a release inside a control.
    EXPECT_TRUE (releaseInControl (ownRow, 307, 200, 184));
    EXPECT_FALSE (releaseInControl (ownRow, 100, 250, 184));
    EXPECT_FALSE (releaseInControl (scoreTab, 200, 40, -1));
    EXPECT_TRUE (releaseInControl (timeAttackTab, 200, 40, -1));
    EXPECT_FALSE (releaseInControl (noControl, 40, 440, -1));
}

//==============================================================================
TEST (TimeAttackRules, EveryStageOfARunHasItsOwnFixedSeed)
{
    // Seeds depend only on the stage number, so every run replays the same stages, and consecutive
    // stages differ by one.
    EXPECT_EQ (timeattack::stageSeed (1), timeattack::seedBase + 1);
    EXPECT_EQ (timeattack::stageSeed (10) - timeattack::stageSeed (1), 9);
    // A 48-bit generator state.
    EXPECT_LT (timeattack::stageSeed (10), (int64_t) 1 << 48);
}

TEST (TimeAttackRules, RunTimesAndRecords)
{
    // Times are rounded to the nearest centisecond, so 83.456 s becomes 8345.6 and then 8346.
    // Negative, NaN and infinite times all give 0.
    EXPECT_EQ (timeattack::runCentiseconds (83.456f), 8346);
    EXPECT_EQ (timeattack::runCentiseconds (0.004f), 0);
    EXPECT_EQ (timeattack::runCentiseconds (-3.0f), 0);
    EXPECT_EQ (timeattack::runCentiseconds (std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ (timeattack::runCentiseconds (std::numeric_limits<float>::infinity()), 0);

    struct Case
    {
        bool cleared;
        int64_t t, best;
        bool record;
    };
    // A record needs a cleared run with a time above zero that is strictly below the best. A best
    // of 0 or below counts as having no record yet, so 5 beats -4.
    const Case cases[] = { { true, 8000, 0, true },    { true, 8000, 8001, true }, { true, 8000, 8000, false },
                           { true, 8000, 7999, false }, { false, 10, 0, false },   { true, 0, 0, false },
                           { true, 5, -4, true } };
    for (const auto& c : cases)
        EXPECT_EQ (timeattack::isNewRecord (c.cleared, c.t, c.best), c.record) << c.t << " vs " << c.best;
}

TEST (TimeAttackRules, ResultPanelCuesFireOnceInTheirFrame)
{
    // Step the panel at 60 frames a second for two seconds and collect the cues.
    auto run = [] (bool cleared, bool record, int rank) {
        std::vector<int> ticks;
        int chimes = 0, records = 0, endings = 0;
        float clock = 0.0f;
        for (int i = 0; i < 120; ++i)
        {
            const float before = clock;
            clock += 1.0f / 60.0f;
            const auto c = timeattack::panelCues (before, clock, cleared, record, rank);
            if (c.risingTickStep >= 0)
                ticks.push_back (c.risingTickStep);
            chimes += c.successChime ? 1 : 0;
            records += c.recordSound ? 1 : 0;
            endings += c.endingChime ? 1 : 0;
        }
        return std::make_tuple (ticks, chimes, records, endings);
    };
    const auto [ticks, chimes, records, endings] = run (true, true, 3);
    ASSERT_EQ (ticks.size(), 14u);   // steps 1..14 below 0.9 s
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ (ticks[i], (int) i + 1);
    EXPECT_EQ (chimes, 1);
    EXPECT_EQ (records, 1);
    EXPECT_EQ (endings, 1);

    // A cleared run with no record and rank 0 gives the success chime alone; this run alone does
    // not show which of record or rank brings the ending chime.
    const auto [t2, c2, r2, e2] = run (true, false, 0);
    EXPECT_EQ (c2, 1);
    EXPECT_EQ (r2, 0);
    EXPECT_EQ (e2, 0);

    // With cleared false, no tick, chime, record sound or ending sound fires, even when the record
    // flag and the rank are set.
    const auto [t3, c3, r3, e3] = run (false, true, 3);   // a time-up counts nothing up
    EXPECT_TRUE (t3.empty());
    EXPECT_EQ (c3 + r3 + e3, 0);
}
