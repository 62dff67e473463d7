#include "GalleryPages.h"

#include "game/graphics/GameTexts.h"
#include "game/graphics/GlyphFont.h"
#include "game/story/SceneScript.h"
#include "game/story/SceneScriptCheck.h"

namespace vorna::gallery
{
namespace
{
const juce::File embedFolder() { return juce::File (juce::String (VORNA_SOURCE_DIR) + "/resources/game/embed"); }

// The scenes of one game language as the game holds them: the base script with the translation merged.
std::vector<SceneScript::Scene> scenesFor (int language)
{
    auto scenes = SceneScript::parse (embedFolder().getChildFile (SceneScriptCheck::scriptFileName (0)).loadFileAsString());
    if (language > 0)
        SceneScript::mergeTranslation (scenes, SceneScript::parse (embedFolder().getChildFile (SceneScriptCheck::scriptFileName (language)).loadFileAsString()));
    return scenes;
}

uint32_t windowColour (SceneWindowKind kind)
{
    switch (kind)
    {
        case sceneWindowTip: return 0xFF007800;
        case sceneWindowHint: return 0xFF0000BC;
        case sceneWindowCharacter: return 0xFFA80020;
        case sceneWindowStory:
        default: return 0xFF000000;
    }
}

// One dialogue window as the scene screen lays it out: panel 248 wide at x 36, lines 40 px apart
// from 52 px below its top at size 2, left edge 40 (60 for lines under an opening corner bracket).
void drawWindow (juce::Graphics& g, GlyphFontContext font, int left, int top, const juce::String& text, uint32_t colour, bool small)
{
    const int dx = left - 36;
    g.setColour (juce::Colour (colour));
    g.fillRect (left, top, 248, small ? 144 : 260);
    const auto lines = juce::StringArray::fromLines (text);
    const bool hanging = text.startsWith (juce::String::fromUTF8 ("\xe3\x80\x8c"));
    for (int i = 0; i < lines.size(); ++i)
    {
        // Left-aligned with the language's own glyphs: centred on the left edge plus half the width.
        const auto utf8 = lines[i].toStdString();
        const int x = 40 + dx + (hanging && i > 0 ? 20 : 0);
        drawText (g, font, utf8, x + textWidth (font, utf8, 2) / 2, top + 52 + 40 * i, 0xFFF7F7F7, 2);
    }
}
} // namespace

// Sample scene pages of one language in their dialogue windows, filled with the widest placeholders.
juce::Image paintScenePages (int language)
{
    const auto typeface = SceneScriptCheck::loadTypeface (embedFolder().getChildFile ("PuLeN-DOT.otf"));
    GlyphFontState state;
    GlyphFontContext font { state, language, typeface.get() };
    const auto scenes = scenesFor (language);

    struct Sample { const char* id; int page; };
    const Sample samples[] = { { "story10", 0 }, { "story10", 3 }, { "minna_mile", 0 }, { "hint_ranking", 1 },
                               { "duo_rufo_melody", 4 }, { "song_march", 1 }, { "gather_all", 0 }, { "ending", 12 } };

    const int columns = 2, cellW = 264, cellH = 276;
    juce::Image canvas (juce::Image::ARGB, 8 + columns * cellW, 8 + 4 * cellH, true);
    juce::Graphics g (canvas);
    g.fillAll (juce::Colour (0xFF3CBCFC));
    int n = 0;
    for (auto sample : samples)
    {
        const int index = SceneScript::findScene (scenes, sample.id);
        if (index < 0)
            continue;
        const auto& scene = scenes[(size_t) index];
        auto text = scene.pages[sample.page].replace ("{N}", "9,999,999").replace ("{n}", "9,999,999");
        text = text.replace ("{RIVALS}", uiString (language, 46).length() > uiString (language, 47).length() ? uiString (language, 46) : uiString (language, 47));
        const bool small = scene.charaList().size() >= 3;
        drawWindow (g, font, 8 + (n % columns) * cellW, 8 + (n / columns) * cellH, text, windowColour (scene.windowKind()), small);
        ++n;
    }
    return canvas;
}

namespace
{
const RegisterGalleryPage pages[] = {
    { "scene-pages-ja", [] { return paintScenePages (0); } },
    { "scene-pages-en", [] { return paintScenePages (1); } },
    { "scene-pages-zh", [] { return paintScenePages (2); } },
    { "scene-pages-ko", [] { return paintScenePages (3); } },
    { "scene-pages-es", [] { return paintScenePages (4); } },
};
} // namespace
} // namespace vorna::gallery
