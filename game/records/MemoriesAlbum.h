#pragma once

#include "game/story/SceneScript.h"

#include <functional>
#include <vector>

namespace vorna::album
{
/** Six rows to a page: row j spans x 36..283, y 56 + 58 j .. 105 + 58 j. */
constexpr int rowsPerPage = 6;
constexpr int rowLeft = 36, rowWidth = 248, rowTop = 56, rowStep = 58, rowHeight = 50;
/** A title this wide or wider at size 2 loses characters at its end. */
constexpr int maxTitleWidth = 225;

/** The scenes the album lists, as indices in script order sorted by stage, the first ending and
    the colour-return scene (no stage of their own) counting as 256 (stable; at equal stages a
    before-scene comes first). A scene seen only as a repeat (its id
    followed by "@" and a stage) is listed once. */
std::vector<int> replayableScenes (const std::vector<SceneScript::Scene>& scenes, const juce::StringArray& seen);
/** Whether the album lists anything at all (without building the list). */
bool anyReplayable (const std::vector<SceneScript::Scene>& scenes, const juce::StringArray& seen);

/** A character's self-introduction: one named character, no tip demo, no song, and not a lore,
    rumour or repeat scene. */
bool isSelfIntroScene (const SceneScript::Scene& scene);

/** The row text: the character's display name for a self-introduction with a main character
    (mainCharacter >= 0), else the name (or id) with a bracketed part handled as the script
    checker expects: the part inside for stage-noted, pool and rescue scenes, else the part
    before the brackets. */
juce::String sceneTitle (const SceneScript::Scene& scene, int mainCharacter);

/** Drops characters from the end while at least two remain and the width is maxTitleWidth or
    more. */
juce::String fitTitle (juce::String title, const std::function<int (const juce::String&)>& widthOf);

/** The plate colour of a row by the scene's window kind; the first ending is always black. */
uint32_t rowColour (const SceneScript::Scene& scene);

int pageCount (int scenesListed);
/** A page index within 0..max(pages - 1, 0). */
int clampPage (int page, int scenesListed);

/** What a press on the album reaches. */
struct Press
{
    enum Kind { nothing, row, back, previousPage, nextPage } kind = nothing;
    int listIndex = -1;   // for a row: the index into the replayable list
};

/** The press at a game-screen point with n listed scenes and page p shown: a row that holds a
    scene, the back button's square (x 32..95, y 408..471 on whole pixels), or, with at least
    two pages and y > 404, the page arrows (x 136..191 back while p > 0, x 248..303 on while a
    next page exists). */
Press pressAt (float x, float y, int scenesListed, int page);
} // namespace vorna::album

namespace vorna
{
/** The album's page; it persists between openings (the title's opening press resets it). */
struct MemoriesState
{
    int32_t memoriesPage = 0;
};
} // namespace vorna
