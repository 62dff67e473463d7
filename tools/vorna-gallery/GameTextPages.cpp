/*
 * Paints reference sheets of the game's text rendering. One sheet per language lists every
 * interface string twice with the glyph font, centred and left-aligned. Another sheet samples the
 * glyph font in all five languages along with the 3 x 5 and 5 x 7 pixel fonts. Both sheets share a
 * typeface read once from the source tree and a GlyphFontState passed to every glyph-font draw;
 * the per-language sheet prints that state's missing code points. Each canvas is drawn in game
 * pixels and doubled at the end, and the registrations at the bottom bind page names to these
 * painters.
 */
#include "GalleryPages.h"

#include "game/graphics/GameTexts.h"
#include "game/graphics/GlyphFont.h"
#include "game/graphics/PixelFonts.h"

namespace vorna::gallery
{
namespace
{
// Until the embedded-resource lookup is wired in here, the gallery reads the typeface from the tree.
juce::Typeface::Ptr typeface()
{
    // The file is read on the first call only. If reading fails, a null pointer is stored and
    // returned on every later call, with no retry.
    static juce::Typeface::Ptr tf = [] {
        juce::MemoryBlock data;
        if (! juce::File (juce::String (VORNA_SOURCE_DIR) + "/resources/game/embed/PuLeN-DOT.otf").loadFileAsData (data))
            return juce::Typeface::Ptr();
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }();
    return tf;
}

constexpr uint32_t paper = 0xFFF8F0D8, ink = 0xFF201828, dim = 0xFF909090, red = 0xFFC03060;

// Game pixels drawn as 2 x 2 screen pixels, as the console shows its 320 x 480 frame.
juce::Image upscale (const juce::Image& canvas)
{
    // lowResamplingQuality is JUCE's nearest-neighbour mode, so each game pixel becomes a sharp 2
    // x 2 block instead of a blurred one.
    return canvas.rescaled (canvas.getWidth() * 2, canvas.getHeight() * 2, juce::Graphics::lowResamplingQuality);
}

// Indexed by the game language number, so callers must pass 0..4.
const char* const languageNames[] = { "ja", "en", "zh", "ko", "es" };
} // namespace

// The game's interface texts in one game language (0 ja, 1 en, 2 zh, 3 ko, 4 es).
juce::Image paintGameTexts (int language)
{
    GlyphFontState state;
    GlyphFontContext font { state, language, typeface().get() };

    // Room for 52 rows of 15 pixels starting at y 16, plus a bottom margin that holds the MISSING
    // line.
    juce::Image canvas (juce::Image::ARGB, 660, 20 + 52 * 15, true);
    juce::Graphics g (canvas);
    g.fillAll (juce::Colour (paper));
    drawBigText (g, juce::String ("INTERFACE TEXTS " + juce::String (languageNames[language]).toUpperCase()).toRawUTF8(), 4, 4, 1, dim, 1, 0);

    for (int row = 0; row < numUiStrings; ++row)
    {
        const auto text = uiString (language, row);
        const int y = 16 + row * 15;
        // The last argument of these text calls selects alignment, as the labelled samples in
        // paintGameFonts show: 0 centred, 1 left, 2 right. The row number is therefore
        // right-aligned at x 18.
        drawTinyText (g, juce::String (row).toRawUTF8(), 18, y + 4, dim, 2);
        // As the screens draw it (centred, size 1), then left-aligned with the base glyphs only.
        drawText (g, font, text.toRawUTF8(), 170, y, ink, 1);
        drawTextLeft (g, font, text.toRawUTF8(), 340, y, red, 1);
    }
    drawBigText (g, "CENTRED", 170, 4, 1, dim, 0, 0);
    drawBigText (g, "LEFT EDGE, BASE GLYPHS ONLY", 340, 4, 1, dim, 1, 0);

    // The state has been filled by every drawText and drawTextLeft call above. Each missing code
    // point is listed in upper-case hex along the bottom edge.
    if (! state.missingGlyphs.empty())
    {
        juce::String missing ("MISSING");
        for (auto cp : state.missingGlyphs)
            missing << " " << juce::String::toHexString ((int) cp).toUpperCase();
        drawBigText (g, missing.toRawUTF8(), 4, canvas.getHeight() - 10, 1, red, 1, 0);
    }
    return upscale (canvas);
}

// Samples of every game font: the glyph font in the five languages, the 3 x 5 and 5 x 7 fonts.
juce::Image paintGameFonts()
{
    GlyphFontState state;
    juce::Image canvas (juce::Image::ARGB, 640, 560, true);
    juce::Graphics g (canvas);
    g.fillAll (juce::Colour (paper));

    struct Sample { int language; const char* text; };
    const Sample samples[] = {
        { 0, "\xe3\x83\x87\xe3\x83\x80\xe3\x83\x89\xe3\x81\xb2\xe3\x82\x81\xe3\x81\xa8\xe3\x80\x80\xe3\x81\xaa\xe3\x81\x8b\xe3\x81\xbe\xe3\x81\x9f\xe3\x81\xa1\xe3\x80\x82\xe5\x90\x8d\xe5\xa0\xb4\xe5\xa7\xab\xe6\x95\x91\xe6\xa5\xbd\xe7\x99\xbb\xe7\xa7\x81\xe8\x85\xb9\xe9\x9d\xa2\xe9\xac\xbc\xe2\x80\xa6\xe2\x99\xaa" },
        { 0, "\xe3\x82\xa2\xe3\x82\xa4\xe3\x82\xa6\xe3\x82\xa8\xe3\x82\xaa\xe3\x82\xac\xe3\x83\x91\xe3\x83\xb4\xe3\x83\xbc\xe3\x83\xbb\xe3\x80\x8c\xe5\x90\x8c\xe3\x81\x98\xe4\xba\xba\xe3\x82\x92\xe8\xaa\xad\xe3\x82\x80\xe3\x80\x8d\xef\xbc\x81\xef\xbc\x9f\xef\xbc\x93" },
        { 1, "The quick brown fox jumps over the lazy dog." },
        { 1, "THE QUICK BROWN FOX 0123456789 %&?!@#$()[]{}" },
        { 2, "\xe5\xbe\xb7\xe8\xbe\xbe\xe5\xbe\xb7\xe5\x85\xac\xe4\xb8\xbb\xef\xbc\x8c\xe7\x82\xb9\xe5\x87\xbb\xe5\xbc\x80\xe5\xa7\x8b\xef\xbc\x81\xe2\x80\x9c\xe5\x86\x8d\xe6\xac\xa1\xe7\x99\xbb\xe5\x9c\xba\xe2\x80\x9d\xe3\x80\x8a\xe5\x85\xb3\xe5\x8d\xa1\xe3\x80\x8b" },
        { 3, "\xeb\x8d\xb0\xeb\x8b\xa4\xeb\x93\x9c \xea\xb3\xb5\xec\xa3\xbc\xec\x99\x80 \xec\xb9\x9c\xea\xb5\xac\xeb\x93\xa4\xe3\x80\x8e\xec\x8a\xa4\xed\x85\x8c\xec\x9d\xb4\xec\xa7\x80\xe3\x80\x8f\xe2\x80\xa6\xe2\x99\xaa" },
        { 4, "\xc2\xbf" "Qu\xc3\xa9 tal? \xc2\xa1" "Se\xc3\xb1or \xc3\x91" "and\xc3\xba, ping\xc3\xbc" "ino!" },
        { 4, "\xc3\xa1\xc3\xa9\xc3\xad\xc3\xb3\xc3\xba \xc3\x81\xc3\x89\xc3\x8d\xc3\x93\xc3\x9a \xc3\xbc\xc3\x9c \xc3\xb1\xc3\x91 \xc2\xab" "hola" "\xc2\xbb" },
    };

    drawBigText (g, "GLYPH FONT, SIZE 1 AND 2", 4, 4, 1, dim, 1, 0);
    int y = 14;
    for (const auto& s : samples)
    {
        // A new context for each sample's language, all sharing one state.
        GlyphFontContext font { state, s.language, typeface().get() };
        drawBigText (g, juce::String (languageNames[s.language]).toUpperCase().toRawUTF8(), 2, y + 3, 1, dim, 1, 0);
        // drawText centres on x, so adding half the width puts the left edge at x 20 for both
        // sizes.
        drawText (g, font, s.text, 20 + textWidth (font, s.text, 1) / 2, y, ink, 1);
        drawText (g, font, s.text, 20 + textWidth (font, s.text, 2) / 2, y + 14, ink, 2);
        y += 42;
    }

    y += 4;
    drawBigText (g, "3 X 5 FONT, 2 X 2 PIXELS", 4, y, 1, dim, 1, 0);
    drawTinyText (g, "SCORE 0123456789 +100 -5 X3 1/2 12:34 !", 4, y + 12, ink, 1);
    drawTinyText (g, "ABCDEGHIKLMNOPRSTUVY \xef\xbc\xb8", 4, y + 26, red, 1);
    drawTinyText (g, "CENTRED", 480, y + 12, ink, 0);
    drawTinyText (g, "RIGHT", 636, y + 26, ink, 2);
    y += 44;

    drawBigText (g, "5 X 7 FONT", 4, y, 1, dim, 1, 0);
    drawBigText (g, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 4, y + 12, 1, ink, 1, 0);
    drawBigText (g, "0123456789 !#+-./:<>?", 4, y + 24, 1, ink, 1, 0);
    drawBigText (g, "TIME UP", 320, y + 40, 3, 0xFFF8C800, 0, 0xFF201828);
    drawBigText (g, "GO!", 160, y + 40, 4, 0xFFFFFFFF, 0, 0xFFC03060);
    drawBigText (g, "STAGE 256", 636, y + 72, 2, red, 2, 0);
    return upscale (canvas);
}

const RegisterGalleryPage textsJa ("game-texts-ja", [] { return paintGameTexts (0); });
const RegisterGalleryPage textsEn ("game-texts-en", [] { return paintGameTexts (1); });
const RegisterGalleryPage textsZh ("game-texts-zh", [] { return paintGameTexts (2); });
const RegisterGalleryPage textsKo ("game-texts-ko", [] { return paintGameTexts (3); });
const RegisterGalleryPage textsEs ("game-texts-es", [] { return paintGameTexts (4); });
const RegisterGalleryPage fonts ("game-fonts", paintGameFonts);
} // namespace vorna::gallery
