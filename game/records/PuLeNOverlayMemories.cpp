// The MEMORIES album: the scenes the player has seen, six to a page, replayed on a tap. Story
// scenes replay through the scene player and come back to the album; the first ending and the
// colour-return scene of stage 256 replay through their own players. Pure steps in
// game/records/MemoriesAlbum; the painter in game/graphics/PuLeNOverlayMemoriesPaint.cpp.

#include "game/engine/PuLeNOverlay.h"

#include "game/records/MemoriesAlbum.h"
#include "game/story/ScenePlayback.h"

namespace vorna
{
std::vector<int> PuLeNOverlay::replayableScenes() const
{
    return album::replayableScenes (scenes, story.seenScenes);
}

bool PuLeNOverlay::hasReplayableScenes() const { return album::anyReplayable (scenes, story.seenScenes); }

int PuLeNOverlay::memoriesRowY() const { return hasProgress() ? 328 : 300; }

bool PuLeNOverlay::isSelfIntroScene (const Scene& scene) const { return album::isSelfIntroScene (scene); }

juce::String PuLeNOverlay::sceneTitle (const Scene& scene) const
{
    return album::sceneTitle (scene, mainCharacterOf (scene));
}

void PuLeNOverlay::openMemories()
{
    screens.memoriesOpen = true;
    memories.memoriesPage = 0;
    playButtonBlip();
}

void PuLeNOverlay::memoriesPress (float x, float y)
{
    const auto list = replayableScenes();
    const int n = (int) list.size();
    auto& page = memories.memoriesPage;
    const auto press = album::pressAt (x, y, n, page);
    switch (press.kind)
    {
        case album::Press::row:
        {
            const int index = list[(size_t) press.listIndex];
            const auto& id = scenes[(size_t) index].id;
            if (id == "ending")
            {
                startEnding (1, true);
            }
            else if (id == "color256")
            {
                playButtonBlip();
                replayBoardScene();
            }
            else
            {
                // A replay marks nothing seen and leaves the album open under the scene.
                playScene (index, ScenePlayback::returnNothing, play.stage, true);
            }
            break;
        }
        case album::Press::back:
            input.memoriesPressedButton = 6;
            break;
        case album::Press::previousPage:
            --page;
            playButtonBlip();
            break;
        case album::Press::nextPage:
            ++page;
            playButtonBlip();
            break;
        case album::Press::nothing:
            break;
    }
    repaint();
}
} // namespace vorna
