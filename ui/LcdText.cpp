/*
 * Draws the shared LCD readout panel and an optional scan-line grain, coloured from ThemePalette.
 * drawLcdText paints the background, the border and bold monospaced centred text; when lit, a
 * faint larger copy goes underneath to suggest a glow.
 */
#include "ui/LcdText.h"

#include "ui/ThemePalette.h"

namespace vorna
{
namespace
{
    juce::Font lcdFont (float height)
    {
        // jmax keeps the font height positive for zero-height or tiny rectangles.
        return juce::Font (juce::FontOptions (juce::Font::getDefaultMonospacedFontName(), juce::jmax (0.1f, height), juce::Font::bold));
    }
} // namespace

void drawLcdText (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool lit, float heightFactor)
{
    using P = ThemePalette;
    g.setColour (P::lcdBackground);
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (P::lcdBorder);
    g.drawRoundedRectangle (r, 3.0f, 1.2f);

    const float height = heightFactor * r.getHeight();
    if (lit)
    {
        // The glow copy, 1.5 px taller at alpha 64, is drawn first so the sharp text lands on top
        // of it.
        g.setColour (P::lcdText.withAlpha ((juce::uint8) 64));
        g.setFont (lcdFont (height + 1.5f));
        g.drawText (text, r, juce::Justification::centred, true);
    }
    g.setColour (lit ? P::lcdText : P::lcdDim);
    g.setFont (lcdFont (height));
    g.drawText (text, r, juce::Justification::centred, true);
}

void drawScanlineGrain (juce::Graphics& g, juce::Rectangle<float> r, bool strong)
{
    // One line per 3 px of height: a 20 px panel gets 6 randomly placed lines.
    const int lines = (int) (r.getHeight() / 3.0f);
    if (ThemePalette::flatLook || lines < 1)
        return;

    // Seeding from the position gives the same lines on every paint; 7919 mixes y into the seed.
    juce::Random random ((juce::int64) r.getX() + (juce::int64) r.getY() * 7919);
    for (int i = 0; i < lines; ++i)
    {
        const int row = (int) (r.getY() + random.nextFloat() * r.getHeight());
        float alpha = 0.012f + 0.02f * random.nextFloat();
        if (! strong)
            alpha *= 0.8f;
        const auto colour = random.nextBool() ? juce::Colours::white : juce::Colours::black;
        g.setColour (colour.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (r.getX(), (float) row, r.getWidth(), 1.0f));
    }
}
} // namespace vorna
