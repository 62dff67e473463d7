/*
 * Decides which scenes the memories album lists and how each row looks and reacts to a press.
 * isReplayable filters the script by stage and by the seen ids, and replayableScenes collects the
 * passing script indices and orders them with stableSortSceneIndices. sceneTitle, fitTitle and
 * rowColour give each row its text and plate colour. pageCount and clampPage split the list into
 * pages of rowsPerPage, and pressAt turns a screen point into a row, the back button or a page
 * arrow. Nothing is stored here: the caller passes the scenes and the seen ids on every call.
 */
#include "game/records/MemoriesAlbum.h"

#include "game/engine/CharacterNames.h"
#include "game/engine/Orderings.h"
#include "game/engine/ScreenButtons.h"

#include <algorithm>
#include <cmath>

namespace vorna::album
{
namespace
{
// These two ids are listed even though their stage is not positive.
bool isAlbumOnlyId (const juce::String& id) { return id == "ending" || id == "color256"; }

/** A scene the album lists: a story scene (or an album-only one) seen once, or for a scene that
    repeats, seen in any of its rounds. */
bool isReplayable (const SceneScript::Scene& s, const juce::StringArray& seen)
{
    // A scene with stage 0 or below is left out unless it is one of the album-only ids.
    if (s.stage <= 0 && ! isAlbumOnlyId (s.id))
        return false;
    // StageArray::contains with false compares case-sensitively, so only an exact id counts as
    // seen.
    if (seen.contains (s.id, false))
        return true;
    // A repeating scene also counts when any seen entry is its id followed by "@". For scene
    // "intro", "intro@12" matches, but "intro2@5" does not, because the prefix includes the "@".
    if (s.every >= 1)
    {
        const auto prefix = s.id + "@";
        for (const auto& entry : seen)
            if (entry.startsWith (prefix))
                return true;
    }
    return false;
}
} // namespace

bool anyReplayable (const std::vector<SceneScript::Scene>& scenes, const juce::StringArray& seen)
{
    return std::any_of (scenes.begin(), scenes.end(), [&seen] (const SceneScript::Scene& s) { return isReplayable (s, seen); });
}

std::vector<int> replayableScenes (const std::vector<SceneScript::Scene>& scenes, const juce::StringArray& seen)
{
    std::vector<int> list;
    for (int i = 0; i < (int) scenes.size(); ++i)
        if (isReplayable (scenes[(size_t) i], seen))
            list.push_back (i);
    // Each script index is tested once, so no scene can appear twice; only the order changes here.
    stableSortSceneIndices (list, scenes);
    return list;
}

bool isSelfIntroScene (const SceneScript::Scene& s)
{
    return s.chara.isNotEmpty() && ! s.isTipDemo() && s.charaList().size() == 1 && ! s.isSongScene()
           && ! s.id.startsWith ("lore") && ! s.id.startsWith ("uwasa") && ! s.id.startsWith ("again_");
}

juce::String sceneTitle (const SceneScript::Scene& s, int mainCharacter)
{
    // When mainCharacter is negative, a self-introduction falls through and gets a bracket-based
    // title like any other scene.
    if (isSelfIntroScene (s) && mainCharacter >= 0)
        return characterDisplayName (mainCharacter);

    const auto q = s.name.isNotEmpty() ? s.name : s.id;
    // The first '(' and the last ')' are used. For "Foo(Bar)", open is 3 and close is 7, giving
    // "Foo" or "Bar".
    const int open = q.indexOfChar ('('), close = q.lastIndexOfChar (')');
    // open must be above 0, so a name that starts with '(' is returned whole, as is one with no
    // closing bracket after the opening one.
    if (0 < open && open < close)
    {
        // U+9762 marks a stage note before the brackets.
        if (q.substring (0, open).containsChar ((juce::juce_wchar) 0x9762) || s.pool || s.isRescueScene())
            return q.substring (open + 1, close);
        return q.substring (0, open);
    }
    return q;
}

juce::String fitTitle (juce::String title, const std::function<int (const juce::String&)>& widthOf)
{
    // widthOf is called again after every dropped character. A title of zero or one characters is
    // returned unchanged, and a two-character title stays even if it is still too wide.
    while (title.length() >= 2 && widthOf (title) >= maxTitleWidth)
        title = title.dropLastCharacters (1);
    return title;
}

uint32_t rowColour (const SceneScript::Scene& s)
{
    // The ending is checked before the window kind so it is black whatever its window.
    if (s.id == "ending")
        return 0xFF000000;
    switch (s.windowKind())
    {
        case sceneWindowTip: return 0xFF007800;
        case sceneWindowHint: return 0xFF0000BC;
        case sceneWindowCharacter: return 0xFFA80020;
        case sceneWindowStory:
        default: return 0xFF000000;
    }
}

// The division rounds up: 13 scenes give (13 + 5) / 6 = 3 pages, 0 scenes give 0, and a negative
// count is treated as 0.
int pageCount (int n) { return (std::max (n, 0) + rowsPerPage - 1) / rowsPerPage; }

// With no scenes, pageCount is 0, so the upper bound becomes max(-1, 0) = 0 and the page is always
// 0.
int clampPage (int page, int n) { return std::clamp (page, 0, std::max (pageCount (n) - 1, 0)); }

Press pressAt (float x, float y, int n, int page)
{
    Press p;
    // A NaN or infinite coordinate reaches nothing.
    if (! std::isfinite (x) || ! std::isfinite (y))
        return p;
    for (int j = 0; j < rowsPerPage; ++j)
    {
        // On page 1, slot 2 is index 8. Slots past the last listed scene are skipped, so the empty
        // rows on the final page do not respond.
        const int index = rowsPerPage * page + j;
        if (index < 0 || index >= n)
            continue;
        // Each row box is half-open: a point on its right or bottom edge is outside.
        if (x >= (float) rowLeft && x < (float) (rowLeft + rowWidth) && y >= (float) (rowTop + rowStep * j)
            && y < (float) (rowTop + rowStep * j + rowHeight))
        {
            p.kind = Press::row;
            p.listIndex = index;
            return p;
        }
    }
    // Rows are tested before the back button, and the back button before the arrows.
    if (screenbuttons::inBackBox (x, y))
    {
        p.kind = Press::back;
        return p;
    }
    const int pages = pageCount (n);
    // The arrows need two or more pages. Previous needs page > 0 and next needs page < pages - 1,
    // so arrow presses alone never move the page out of range.
    if (y > 404.0f && pages >= 2)
    {
        if (x >= 136.0f && x < 192.0f && page > 0)
            p.kind = Press::previousPage;
        else if (x >= 248.0f && x < 304.0f && page < pages - 1)
            p.kind = Press::nextPage;
    }
    return p;
}
} // namespace vorna::album
