/*
 * Builds and paints the bottom score bar and places and decorates king sprites. hudTexts chooses
 * labels and values from HudFacts by mode: a lesson hides the bar, then replay, time attack, or
 * score. drawHudTexts paints the result. kingScale, kingBaseline and kingSpriteBox turn a foot
 * point and size into a pixel box, which drawKingShimmerOver uses together with shimmerBandIndex.
 * No state is kept between calls.
 */
#include "game/graphics/PlayHud.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PixelFonts.h"

#include <cmath>

namespace vorna
{
juce::String scoreText (double value)
{
    // Example: 1234.9 reads "001234", and a negative value reads "000000".
    const auto whole = (int64_t) std::max (0.0, std::floor (value));
    return juce::String (whole).paddedLeft ('0', 6);
}

juce::String formatCentiseconds (int64_t centiseconds)
{
    const auto cs = juce::jlimit<int64_t> (0, 99999, centiseconds);
    // Example: 1234 reads "12.34" and 5 reads "0.05"; the fraction is zero-padded so it always has
    // two digits.
    return juce::String (cs / 100) + "." + juce::String (cs % 100).paddedLeft ('0', 2);
}

juce::Colour rainbowColourAt (float time, int offset)
{
    const auto step = (int64_t) offset + (int64_t) (20.0f * time);
    // C++ `%` keeps the sign of a negative step, so it is shifted back into range: step −3 gives
    // (−3 + 7) % 7 = 4.
    const auto index = (int) (((step % 7) + 7) % 7);
    return juce::Colour (rainbowColours[(size_t) index]);
}

double hudShownScore (const HudFacts& f)
{
    switch (f.phase)
    {
        case 7: return f.tallyScore;
        // The result can fall below zero; scoreText then floors it at 0.
        case 5: return (double) f.score - f.chainBonus - f.posBonus - f.magnetBonus - f.timeBonus;
        case 3:
        case 4: return f.displayedScore;
        default: return (double) f.score;
    }
}

HudTexts hudTexts (const HudFacts& f)
{
    HudTexts t;
    // A lesson returns the default texts, whose visible flag is false, so nothing is drawn.
    if (f.lessonActive)
        return t;
    t.visible = true;
    t.valueColour = f.fever ? 0xFFF2F2F2 : 0xFF111111;
    if (f.replayMode)
    {
        t.leftLabel = "TIME";
        t.rightLabel = "BEST";
        // Replay shows only this stage's clock, while time attack adds the running total. llround
        // rounds half away from zero, so 12.345 s becomes 1235 cs, "12.35".
        t.leftValue = formatCentiseconds (std::llround ((double) f.timeAttackClock * 100.0));
        t.rightValue = f.stageBestTime > 0 ? formatCentiseconds (f.stageBestTime) : juce::String ("--.--");
    }
    else if (f.timeAttack)
    {
        t.leftLabel = "TIME";
        t.rightLabel = "BEST";
        t.leftValue = formatCentiseconds (std::llround (((double) f.timeAttackTotal + f.timeAttackClock) * 100.0));
        t.rightValue = f.bestTimeAttack > 0 ? formatCentiseconds (f.bestTimeAttack) : juce::String ("--.--");
    }
    else
    {
        const auto shown = hudShownScore (f);
        t.leftLabel = "1P SCORE";
        t.rightLabel = "HI-SCORE";
        t.leftValue = scoreText (shown);
        // Taking the larger value keeps the hi-score from ever reading below the score shown
        // beside it.
        t.rightValue = scoreText (std::max (shown, (double) f.hiScore));
    }
    return t;
}

void drawHudTexts (juce::Graphics& g, const HudTexts& t)
{
    if (! t.visible)
        return;
    constexpr uint32_t labelColour = 0xFFDD2222;
    drawBigText (g, t.leftLabel.toStdString(), 8, 448, 2, labelColour, 1, 0);
    drawBigText (g, t.rightLabel.toStdString(), 312, 448, 2, labelColour, 2, 0);
    drawBigText (g, t.leftValue.toStdString(), 8, 464, 2, t.valueColour, 1, 0);
    drawBigText (g, t.rightValue.toStdString(), 312, 464, 2, t.valueColour, 2, 0);
}

void drawCrispText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour,
                    float size, juce::Justification justification, juce::Typeface::Ptr typeface)
{
    // The text is rendered into a half-size buffer of at least 2 × 2 and later drawn back at full
    // size, so each rendered pixel covers a 2 × 2 block.
    const int w = std::max (2, area.getWidth() / 2), h = std::max (2, area.getHeight() / 2);
    juce::Image half (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics hg (half);
        // Only two font heights exist: sizes up to 15 render at 10, and anything larger at 20.
        const float height = size <= 15.0f ? 10.0f : 20.0f;
        juce::Font font = typeface != nullptr ? juce::Font (juce::FontOptions (typeface).withHeight (height))
                                              : juce::Font (juce::FontOptions (height));
        hg.setFont (font);
        hg.setColour (colour);
        hg.drawText (text, 0, 0, w, h, justification, true);
    }
    const auto solid = colour.withAlpha ((uint8_t) 255);
    {
        juce::Image::BitmapData data (half, juce::Image::BitmapData::readWrite);
        // Every pixel is either cleared or set to the colour at full opacity, with a cut at alpha
        // 110. This removes antialiased edges and also drops any transparency in the requested
        // colour.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data.setPixelColour (x, y, data.getPixelColour (x, y).getAlpha() < 110 ? juce::Colours::transparentBlack
                                                                                        : solid);
    }
    // Low-quality resampling keeps the doubled pixels as hard blocks instead of blurring them.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (half, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, w, h);
}

int kingScale (int size)
{
    // Example: size 40 gives 48 / 16 = 3; size 16 would give 1 and is raised to 2.
    return juce::jlimit (2, 12, (size + 8) / 16);
}

int kingBaseline (float y, int scale)
{
    // y is snapped to the nearest even pixel (101 becomes 102), and the drop below it grows 4 px
    // per scale step, capped at 36 from scale 9 up.
    return 2 * (int) std::floor (y / 2.0f + 0.5f) + 4 * std::min (scale, 9);
}

juce::Rectangle<int> kingSpriteBox (float x, float y, int scale, int w, int h)
{
    // The left edge sits 8 × scale left of the snapped x, which centres a 16-pixel-wide picture.
    const int left = 2 * (int) std::floor (x / 2.0f + 0.5f) - 8 * scale;
    const int top = kingBaseline (y, scale) - h * scale;
    return { left, top, w * scale, h * scale };
}

const juce::Image& kingFrameAt (const juce::Image& ground, const juce::Image& air, float clock)
{
    // The floor toggles 2.5 times a second, so each picture lasts 0.4 s.
    const auto step = (int64_t) std::floor (clock * 2.5f);
    return (step % 2) == 0 ? ground : air;
}

int shimmerBandIndex (int row, int column, int width, int height, float t)
{
    // At t = 0 every index is at least 7, so nothing shows. At t = 0.45 the largest index is (h −
    // 1) + (w − 1) + 7 − (w + h + 7) = −2, so the band has crossed the whole sprite.
    const int shift = -(int) ((float) (width + height + 7) * t / 0.45f);
    const int index = row + column + 7 + shift;
    return index >= 0 && index <= 6 ? index : -1;
}

void drawKingShimmerOver (juce::Graphics& g, const juce::Image& picture, float cx, float cy, int size, bool band,
                          float clock)
{
    if (! picture.isValid())
        return;
    const int scale = kingScale (size);
    const int w = picture.getWidth(), h = picture.getHeight();
    const auto box = kingSpriteBox (cx, cy, scale, w, h);
    // fmod keeps the sign of a negative clock; that negative t fails the `t >= 0` test and shows
    // no band.
    const float t = std::fmod (clock, 1.6f);
    if (band && t >= 0.0f && t < 0.45f)
    {
        const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
            {
                const int index = shimmerBandIndex (i, j, w, h, t);
                // Skipping transparent source pixels keeps the band inside the sprite's outline.
                if (index < 0 || data.getPixelColour (j, i).getAlpha() == 0)
                    continue;
                g.setColour (juce::Colour (rainbowColours[(size_t) index]).withAlpha ((uint8_t) 0xD9));
                g.fillRect (box.getX() + j * scale, box.getY() + i * scale, scale, scale);
            }
    }
    // Sparkle spots are fractions of the scaled box. Each sparkle's phase is 0.55 later than the
    // previous one, so they twinkle out of step.
    static constexpr float spots[4][2] { { 0.1f, 0.2f }, { 0.92f, 0.38f }, { 0.2f, 0.78f }, { 0.85f, 0.9f } };
    for (int k = 0; k < 4; ++k)
    {
        const float sx = (float) (w * scale) * spots[k][0] + (float) box.getX();
        const float sy = (float) (h * scale) * spots[k][1] + (float) box.getY();
        drawSparkle (g, 2 * (int) std::floor (sx / 2.0f + 0.5f), 2 * (int) std::floor (sy / 2.0f + 0.5f),
                     clock * 1.6f + 0.55f * (float) k);
    }
}
} // namespace vorna
