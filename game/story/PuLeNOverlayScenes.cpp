/*
 * Loads the story scenes from the embedded script, merges in a translation for a non-zero
 * language, and stops a playing scene when the reload shrank the list.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/EmbeddedResources.h"

namespace vorna
{
void PuLeNOverlay::loadScenes()
{
    const auto before = scenes.size();
    scenes = SceneScript::parse (sceneScriptText);
    if (language != 0)
        loadSceneTranslation();
    // A playing scene's index may now point past the list: stop it rather than read beyond.
    if (scenes.size() < before)
    {
        scenePlayback = ScenePlayback();
        screens.sceneActive = false;
    }
}

void PuLeNOverlay::loadSceneTranslation()
{
    static constexpr const char* codes[] = { "ja", "en", "zh", "ko", "es" };
    // The language index is clamped to 0..4, so language 1 asks for the resource
    // hime_scenes_en_txt.
    const auto name = juce::String ("hime_scenes_") + codes[juce::jlimit (0, 4, language)] + "_txt";
    int size = 0;
    // A missing or empty resource keeps the untranslated scenes.
    if (const auto* bytes = getNamedResource (name.toRawUTF8(), size); bytes != nullptr && size > 0)
        SceneScript::mergeTranslation (scenes, SceneScript::parse (juce::String::fromUTF8 (bytes, size)));
}

int PuLeNOverlay::kingTipStage() const
{
    for (const auto& scene : scenes)
        if (scene.id == "tip_king" && scene.stage > 0)
            return scene.stage;
    return 9;
}
} // namespace vorna
