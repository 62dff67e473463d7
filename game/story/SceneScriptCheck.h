#pragma once

#include "game/story/SceneScript.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace vorna
{
/** Checks the five scene scripts against what the game reads from them: the sections and their
    keys, and that every page fits its window in the glyph font of its language. */
namespace SceneScriptCheck
{
/** Glyph advance in font pixels at size 1 of a code point in a game language, -1 when no glyph
    table and no typeface supplies it. */
using AdvanceFunction = std::function<int (juce::juce_wchar, int language)>;

/** The font's coverage and advances by its published rules: base glyphs for every language,
    the scripts' Chinese and Hangul sets, the Spanish marks, and Latin letters from the typeface. */
int ruleAdvance (juce::juce_wchar c, int language);

/** Advances of the game's own glyph font: its compiled tables, then the typeface for whatever they
    lack (only the tables when the typeface is null). */
AdvanceFunction glyphFontAdvance (juce::Typeface::Ptr typeface);

/** The game's typeface read from a file; null when it cannot be read. */
juce::Typeface::Ptr loadTypeface (const juce::File& file);

/** Sum of the advances of one line; a character without a glyph adds nothing. */
int lineAdvance (const juce::String& line, int language, const AdvanceFunction& advance);

/** The widest line a window takes: 12 cells of 10 pixels. */
constexpr int maxLineAdvance = 120;

/** Problems of one script, empty when it is sound. language: 0 ja (the base script), 1 en, 2 zh,
    3 ko, 4 es. For a translation the base records give the sections, page counts and marks that
    must be there. */
juce::StringArray checkScript (const std::vector<SceneScript::Scene>& scenes, int language,
                               const std::vector<SceneScript::Scene>* base = nullptr,
                               const AdvanceFunction& advance = ruleAdvance);

/** File name of the script of a language in resources/game/embed. */
juce::String scriptFileName (int language);

/** Loads the base script and, for a translation, checks it against it; measured with the game's
    glyph font and the typeface "PuLeN-DOT.otf" of the same folder unless an advance is given. */
juce::StringArray checkScriptFiles (const juce::File& folder, int language, const AdvanceFunction& advance = {});
} // namespace SceneScriptCheck
} // namespace vorna
