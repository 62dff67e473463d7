#include "game/graphics/GameTexts.h"
#include "game/graphics/GlyphFont.h"
#include "game/graphics/PixelFonts.h"

#include <benchmark/benchmark.h>

using namespace vorna;

namespace
{
// Every interface text of a language drawn into one 320 x 480 frame at size 1: a screen far busier
// than any the game paints, so its time bounds the text cost of a frame.
void drawAllInterfaceTexts (benchmark::State& state)
{
    const int language = (int) state.range (0);
    GlyphFontState fontState;
    GlyphFontContext font { fontState, language, nullptr };
    juce::Image frame (juce::Image::ARGB, 320, 480, true);
    std::vector<std::string> texts;
    for (int row = 0; row < numUiStrings; ++row)
        texts.push_back (uiString (language, row).toStdString());

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        for (size_t row = 0; row < texts.size(); ++row)
            drawText (g, font, texts[row], 160, (int) row * 9, 0xFF201828, 1);
        benchmark::DoNotOptimize (frame.getPixelAt (160, 100));
    }
}
BENCHMARK (drawAllInterfaceTexts)->DenseRange (0, 4);

// The lookup the painters run for every character: a base glyph late in the linear base table
// and one from the binary-searched Chinese table.
void findGlyphs (benchmark::State& state)
{
    GlyphFontState fontState;
    GlyphFontContext font { fontState, 2, nullptr };
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (findGlyph (font, 0xFF1F));
        benchmark::DoNotOptimize (findGlyph (font, zhGlyphs.back().codePoint));
    }
}
BENCHMARK (findGlyphs);

void drawBanner (benchmark::State& state)
{
    juce::Image frame (juce::Image::ARGB, 320, 480, true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        drawBigText (g, "TIME UP", 160, 200, 4, 0xFFF8C800, 0, 0xFF201828);
        drawTinyText (g, "SCORE 1234567", 160, 40, 0xFFFFFFFF, 0);
        benchmark::DoNotOptimize (frame.getPixelAt (160, 210));
    }
}
BENCHMARK (drawBanner);
} // namespace
