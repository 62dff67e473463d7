/*
 * Paints the play screen's short-lived effects from a list the caller owns, using each effect's
 * age over its life as progress p from 0 to 1. Particles get their position, size and opacity from
 * particleLook and are drawn from the context's star images. Score, bonus and banner texts use the
 * pixel fonts, and glyph texts use the glyph font placed by glyphTextCentreX. The clip layout flag
 * moves text kinds 1, 3 and 4 onto even pixels. Graphics opacity is set back to 1 before and after
 * each effect, so one effect's fade never carries into the next.
 */
#include "game/graphics/FloatingEffects.h"

#include "game/graphics/PixelFonts.h"
#include "game/graphics/PixelSnap.h"

#include <cmath>

namespace vorna
{
namespace
{
using pixelsnap::nint;
using pixelsnap::snapEven;

// The clips centre 5 x 7 text at scale 2 by its own width on even pixels.
void drawClipCentredText (juce::Graphics& g, std::string_view text, int centreX, int y, uint32_t argb)
{
    const int n = pixelFontCharacterCount (text);
    // Scale-2 characters are 12 px apart and the last one has no trailing 2 px gap. A 3-character
    // text is therefore 34 px wide and starts 17 px left of the centre before snapping.
    drawBigText (g, text, snapEven ((float) centreX - (float) (12 * n - 2) / 2.0f), y, 2, argb, 1, 0);
}

/** 3 x 5 text whose left edge at the font's own size is `left`, drawn `scale` times as large
    about the middle of that box, pixel for pixel (nearest neighbour). */
void drawScaledTinyText (juce::Graphics& g, std::string_view text, int left, int top, uint32_t argb, float scale)
{
    const int n = pixelFontCharacterCount (text);
    // Empty text draws nothing, which also avoids creating a zero-width image.
    if (n == 0)
        return;
    if (std::abs (scale - 1.0f) < 0.001f)
    {
        drawTinyText (g, text, left, top, argb, 1);
        return;
    }
    // The text is drawn once at its own size into a transparent image 8 px per character by 10 px.
    // That image is then scaled with nearest-neighbour sampling, so each font pixel grows into a
    // hard-edged block.
    juce::Image word (juce::Image::ARGB, 8 * n, 10, true);
    {
        juce::Graphics wg (word);
        drawTinyText (wg, text, 0, 0, argb, 1);
    }
    // cx and cy are the middle of the natural-size box on screen. Scaling about that point makes
    // the text grow outward from its middle, while the translation puts the image's origin at
    // left, top.
    const float cx = (float) left + (float) (8 * n - 2) / 2.0f, cy = (float) top + 5.0f;
    juce::Graphics::ScopedSaveState save (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (word, juce::AffineTransform::translation ((float) left, (float) top).scaled (scale, scale, cx, cy));
}
} // namespace

ParticleLook particleLook (const FloatingEffect& e)
{
    ParticleLook look;
    // Time counts from the end of the delay, and the fade fraction f runs over life minus delay. A
    // delay at or beyond the life gives f = 1 at once.
    const float elapsed = e.age - e.delay;
    if (elapsed < 0.0f)
        return look;
    const float span = e.life - e.delay;
    const float f = span > 0.0f ? elapsed / span : 1.0f;
    look.visible = true;
    // The size shrinks from 28 px to 15 px at f = 1 (28 x 0.55 = 15.4, rounded).
    look.size = nint ((1.0f - 0.45f * f) * 28.0f);
    // Opacity stays full for the first 0.12 s. After that it flickers between 0.44 and 1 times the
    // base value, with the phase shifted per effect by wobble.
    const float wobble = elapsed < 0.12f ? 1.0f : 0.72f + 0.28f * std::sin (30.0f * elapsed + e.wobble);
    look.opacity = juce::jlimit (0.0f, 1.0f, std::max (0.0f, 1.0f - f * f) * wobble);
    look.cx = e.x + e.vx * elapsed;
    // The 30 t squared term is a downward acceleration of 60 px/s squared, which bends the path.
    look.cy = e.y + e.vy * elapsed + 30.0f * elapsed * elapsed;
    return look;
}

int glyphTextCentreX (float x, int textWidth)
{
    // For a 40 px text, half is 20, so the centre is kept within [24, 296].
    const int half = textWidth / 2;
    const int cx = snapEven (x);
    // Clamp the low bound last so a text wider than the screen keeps its left edge visible.
    return std::max (half + 4, std::min (cx, 316 - half));
}


void drawFloatingEffects (juce::Graphics& g, const std::vector<FloatingEffect>& effects,
                          const FloatingEffectsContext& context)
{
    for (const auto& e : effects)
    {
        // A life of zero or less counts as finished: p = 1, so the fading kinds draw at alpha 0.
        const float p = e.life > 0.0f ? e.age / e.life : 1.0f;
        const auto text = e.text.toStdString();
        g.setOpacity (1.0f);
        switch (e.kind)
        {
            case effectKind::particle:
            {
                const auto look = particleLook (e);
                if (! look.visible || context.stars == nullptr)
                    break;
                // The variant is clamped to 0..2, so any value picks one of the three star images.
                const auto& star = context.stars[juce::jlimit (0, 2, (int) e.variant)];
                if (! star.isValid())
                    break;
                g.setOpacity (look.opacity);
                g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
                g.drawImage (star, nint (look.cx - (float) look.size / 2.0f), nint (look.cy - (float) look.size / 2.0f),
                             look.size, look.size, 0, 0, star.getWidth(), star.getHeight());
                break;
            }
            case effectKind::smallText:
            {
                const float textY = e.y - 16.0f * p;
                const auto colour = juce::Colour (e.colour).withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, 1.0f - p));
                const int n = pixelFontCharacterCount (text);
                // Both layouts put the left edge 4n - 1 px left of x. The clip path snaps the
                // float result to an even pixel; the other truncates x first and then clears the
                // low bit.
                if (context.clipLayout)
                    drawScaledTinyText (g, text, snapEven (e.x - (float) (4 * n - 1)), snapEven (textY), colour.getARGB(), e.scale);
                else
                    drawScaledTinyText (g, text, ((int) e.x - (8 * n - 2) / 2) & ~1, (int) textY, colour.getARGB(), e.scale);
                break;
            }
            case effectKind::crossBurst:
            {
                // The arms grow from 8 to 42 px long, stay 4 px thick and are centred on x, y,
                // while the alpha falls with p.
                const int arm = nint (8.0f + 34.0f * p);
                g.setColour (juce::Colour (0xFFDD2222).withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, 1.0f - p)));
                g.fillRect (nint (e.x - (float) arm / 2.0f), nint (e.y - 2.0f), arm, 4);
                g.fillRect (nint (e.x - 2.0f), nint (e.y - (float) arm / 2.0f), 4, arm);
                break;
            }
            case effectKind::bonusText:
            {
                const auto colour = juce::Colour (0xFF1A9E46).withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, 1.0f - p));
                // The bonus text stays centred on x = 160 and rises from y 36 to y 26.
                const float y = 36.0f - 10.0f * p;
                if (context.clipLayout)
                    drawClipCentredText (g, text, 160, snapEven (y), colour.getARGB());
                else
                    drawBigText (g, text, 160, (int) y, 2, colour.getARGB(), 0, 0);
                break;
            }
            case effectKind::banner:
            {
                // The banner is fully opaque for the first 70% of its life, then fades linearly; p
                // = 0.85 gives 0.5.
                const float opacity = p < 0.7f ? 1.0f : juce::jlimit (0.0f, 1.0f, (1.0f - p) / 0.3f);
                const auto colour = juce::Colour (e.variant == 1 ? 0xFF30B8C8 : 0xFFE07818).withMultipliedAlpha (opacity);
                if (context.clipLayout)
                    drawClipCentredText (g, text, 160, 168, colour.getARGB());
                else
                    drawBigText (g, text, 160, e.y > 0.0f ? (int) e.y : 168, 2, colour.getARGB(), 0, 0);
                break;
            }
            case effectKind::glyphText:
            {
                if (context.font == nullptr)
                    break;
                // In the last 20% of its life the text blinks. Age is counted in sixteenths of a
                // second and odd ones are skipped, so the text is hidden 1/16 s out of every 1/8
                // s.
                if (p >= 0.8f && ((int64_t) (16.0f * e.age)) % 2 != 0)
                    break;
                const int width = vorna::textWidth (*context.font, text, 2);
                const int cx = glyphTextCentreX (e.x, width);
                const int y = snapEven (e.y - 12.0f * p);
                vorna::drawText (g, *context.font, text, cx, y, context.fever ? 0xFFF2F2F2 : e.colour, 2);
                break;
            }
            default: break;
        }
        g.setOpacity (1.0f);
    }
}
} // namespace vorna
