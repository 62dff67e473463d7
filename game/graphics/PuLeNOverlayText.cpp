/*
 * Routes the overlay's text lookups, measuring and drawing through the free vorna text functions,
 * each time bundling the overlay's glyph font, current language and embedded typeface into one
 * GlyphFontContext and passing the string as UTF-8.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/GameTexts.h"

namespace vorna
{
GlyphFontContext PuLeNOverlay::fontContext()
{
    // Built fresh on every call from the current members, so a language change applies on the next
    // measure or draw.
    return { glyphFont, language, sprites.gameTypeface.get() };
}

juce::String PuLeNOverlay::uiString (int row) const
{
    return vorna::uiString (language, row);
}

int PuLeNOverlay::textWidth (const juce::String& text, int size)
{
    return vorna::textWidth (fontContext(), text.toRawUTF8(), size);
}

void PuLeNOverlay::drawText (juce::Graphics& g, const juce::String& text, int centreX, int top, uint32_t argb, int size)
{
    vorna::drawText (g, fontContext(), text.toRawUTF8(), centreX, top, argb, size);
}

void PuLeNOverlay::drawTextLeft (juce::Graphics& g, const juce::String& text, int left, int top, uint32_t argb, int size)
{
    vorna::drawTextLeft (g, fontContext(), text.toRawUTF8(), left, top, argb, size);
}
} // namespace vorna
