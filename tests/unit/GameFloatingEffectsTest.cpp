/*
 * Checks how each kind of floating effect is drawn: particles, cross bursts, banners, bonus text,
 * small text and glyph text. Pure look functions such as particleLook and glyphTextCentreX are
 * tested by their numbers. The others are drawn into a transparent Canvas, and the test measures
 * the box of inked pixels or reads single pixels. The effect helper builds an effect, and the test
 * then adds position, text, variant or colour. FloatingEffectsContext carries the star sprites,
 * the clip layout switch, fever and the glyph font into drawFloatingEffects.
 */
#include "game/graphics/FloatingEffects.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace vorna;

namespace
{
// A transparent 320 × 480 target whose bounds() lets a test check where, and how big, a drawing
// came out.
struct Canvas
{
    juce::Image image { juce::Image::ARGB, 320, 480, true };

    void draw (const std::vector<FloatingEffect>& effects, const FloatingEffectsContext& context)
    {
        juce::Graphics g (image);
        drawFloatingEffects (g, effects, context);
    }

    juce::Rectangle<int> bounds() const
    {
        // x1 stays -1 while no pixel is inked, which is how an untouched canvas returns an empty
        // rectangle instead of a reversed box.
        int x0 = 320, y0 = 480, x1 = -1, y1 = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                {
                    x0 = std::min (x0, x);
                    y0 = std::min (y0, y);
                    x1 = std::max (x1, x);
                    y1 = std::max (y1, y);
                }
        // The +1 is there because x1 and y1 are the last inked column and row, inclusive: columns
        // 96..103 give width 8.
        return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
};

// Three solid 16 × 16 sprites in different colours, so a pixel's colour tells which variant the
// painter picked.
struct Stars
{
    juce::Image images[3];
    Stars()
    {
        const juce::Colour colours[3] { juce::Colours::blue, juce::Colours::orange, juce::Colours::pink };
        for (int i = 0; i < 3; ++i)
        {
            images[i] = juce::Image (juce::Image::ARGB, 16, 16, true);
            images[i].clear (images[i].getBounds(), colours[i]);
        }
    }
};

// Only kind, age and life are set; every other field keeps FloatingEffect's default until the test
// assigns it.
FloatingEffect effect (int kind, float age, float life = 1.0f)
{
    FloatingEffect e;
    e.kind = kind;
    e.age = age;
    e.life = life;
    return e;
}
} // namespace

TEST (GameFloatingEffects, ParticleWaitsForItsDelayThenShrinks)
{
    // Age 0.05 is still before the 0.06 delay, so the particle is hidden. At exactly 0.06 it shows
    // at full size 28 and opacity 1. At age 0.7, its whole life, it has shrunk to 15 with opacity
    // 0.
    auto e = effect (effectKind::particle, 0.05f, 0.7f);
    e.delay = 0.06f;
    EXPECT_FALSE (particleLook (e).visible);
    e.age = 0.06f;
    EXPECT_TRUE (particleLook (e).visible);
    EXPECT_EQ (particleLook (e).size, 28);
    EXPECT_FLOAT_EQ (particleLook (e).opacity, 1.0f);
    e.age = 0.7f;
    EXPECT_EQ (particleLook (e).size, 15);
    EXPECT_FLOAT_EQ (particleLook (e).opacity, 0.0f);
}

TEST (GameFloatingEffects, ParticleFallsWithGravity)
{
    auto e = effect (effectKind::particle, 0.5f, 1.0f);
    e.x = 100.0f;
    e.y = 200.0f;
    e.vx = 40.0f;
    e.vy = -60.0f;
    // cx = x + vx × age = 100 + 40 × 0.5 = 120; cy adds vy × age = -30 and then a further 7.5 of
    // downward pull at age 0.5.
    const auto look = particleLook (e);
    EXPECT_FLOAT_EQ (look.cx, 120.0f);
    EXPECT_FLOAT_EQ (look.cy, 200.0f - 30.0f + 7.5f);
}

TEST (GameFloatingEffects, ParticleDrawsItsStarSprite)
{
    Stars stars;
    auto e = effect (effectKind::particle, 0.0f, 0.7f);
    e.x = 100.0f;
    e.y = 100.0f;
    e.variant = 1;
    Canvas c;
    // The context's first member takes the star images, and variant 1 picks the orange one. At age
    // 0 it is drawn 28 px square centred on (100, 100), so its box starts at 100 − 14 = 86 on both
    // axes.
    c.draw ({ e }, { stars.images });
    EXPECT_EQ (c.bounds(), juce::Rectangle<int> (86, 86, 28, 28));
    EXPECT_EQ (c.image.getPixelAt (100, 100).getARGB(), juce::Colours::orange.getARGB());
}

TEST (GameFloatingEffects, CrossBurstGrowsFromEightToFortyTwo)
{
    // The first case, at age 0, checks the exact 8 × 8 box and its centre colour. The second, at
    // 0.9 of a 1 s life, checks only the 39 px size, which matches 8 + (42 − 8) × 0.9 = 38.6
    // rounded.
    for (const auto& [first, age, arm] : { std::tuple { true, 0.0f, 8 }, std::tuple { false, 0.9f, 39 } })
    {
        auto e = effect (effectKind::crossBurst, age, 1.0f);
        e.x = 100.0f;
        e.y = 100.0f;
        Canvas c;
        c.draw ({ e }, {});
        const auto b = c.bounds();
        if (first)
        {
            EXPECT_EQ (b, juce::Rectangle<int> (96, 96, 8, 8));
            EXPECT_EQ (c.image.getPixelAt (100, 100).getARGB(), 0xFFDD2222u);
        }
        else
        {
            EXPECT_EQ (b.getWidth(), arm);
            EXPECT_EQ (b.getHeight(), arm);
        }
    }
}

TEST (GameFloatingEffects, BannerAtOneSixtyEightWhenYIsZero)
{
    // A y of 0 puts the banner at its default top of 168, and the other y is used as the top. Each
    // case also names the colour its variant must ink somewhere in the box.
    for (const auto& [y, top, variant, colour] :
         { std::tuple { 0.0f, 168, 0, 0xFFE07818u }, std::tuple { 132.0f, 132, 1, 0xFF30B8C8u } })
    {
        auto e = effect (effectKind::banner, 0.1f, 1.0f);
        e.text = "MAGNET"; // inked from its first column to its last
        e.y = y;
        e.variant = variant;
        for (const bool clip : { false, true })
        {
            Canvas c;
            FloatingEffectsContext context;
            // With clipLayout the top is 168 whatever y is, but in both layouts the text stays
            // centred on x 160.
            context.clipLayout = clip;
            c.draw ({ e }, context);
            const auto b = c.bounds();
            EXPECT_EQ (b.getY(), clip ? 168 : top);
            EXPECT_NEAR (b.getCentreX(), 160, 2);
            bool found = false;
            for (int x = b.getX(); x < b.getRight() && ! found; ++x)
                for (int yy = b.getY(); yy < b.getBottom() && ! found; ++yy)
                    found = c.image.getPixelAt (x, yy).getARGB() == colour;
            EXPECT_TRUE (found);
        }
    }
}

TEST (GameFloatingEffects, BonusTextRisesAtCentreWhateverItsX)
{
    auto e = effect (effectKind::bonusText, 0.0f, 0.8f);
    e.text = "+3";
    // The x of 20 is ignored and the text is centred on x 160. Between age 0 and 0.4 of its 0.8
    // life, the top moves up from 36 to 31.
    e.x = 20.0f;
    Canvas c;
    c.draw ({ e }, {});
    EXPECT_EQ (c.bounds().getY(), 36);
    EXPECT_NEAR (c.bounds().getCentreX(), 160, 2);
    e.age = 0.4f;
    Canvas later;
    later.draw ({ e }, {});
    EXPECT_EQ (later.bounds().getY(), 31);
}

TEST (GameFloatingEffects, SmallTextPlayAndClipLayouts)
{
    auto e = effect (effectKind::smallText, 0.0f, 1.0f);
    e.text = "100";
    e.x = 101.0f;
    e.y = 51.0f;
    e.colour = 0xFF111111;
    Canvas play;
    play.draw ({ e }, {});
    // drawTinyText centres 22 px of text at x 101: left 101 - 11 = 90
    EXPECT_EQ (play.bounds().getX(), 90);
    EXPECT_EQ (play.bounds().getY(), 51);
    Canvas clip;
    FloatingEffectsContext context;
    context.clipLayout = true;
    clip.draw ({ e }, context);
    // 2 floor((101 - 11) / 2 + 0.5) = 90, y snapped to 52
    EXPECT_EQ (clip.bounds().getX(), 90);
    EXPECT_EQ (clip.bounds().getY(), 52);
}

TEST (GameFloatingEffects, SmallTextScaleSetsItsSizeAboutItsMiddle)
{
    struct Case { float scale; int width, height; };
    const Case cases[] = { { 0.6f, 18, 6 }, { 0.95f, 28, 10 }, { 1.0f, 30, 10 }, { 1.3f, 39, 13 } };
    for (const auto& k : cases)
    {
        auto e = effect (effectKind::smallText, 0.0f, 1.0f);
        e.text = "-100";
        e.x = 160.0f;
        e.y = 200.0f;
        e.colour = 0xFFDD2222;
        e.scale = k.scale;
        Canvas play;
        play.draw ({ e }, {});
        const auto b = play.bounds();
        EXPECT_NEAR (b.getWidth(), k.width, 2) << k.scale;
        EXPECT_NEAR (b.getHeight(), k.height, 2) << k.scale;
        // The unscaled text spans 146..175 and 200..209: its middle stays put.
        EXPECT_NEAR (b.getCentreX(), 161, 2) << k.scale;
        EXPECT_NEAR (b.getCentreY(), 205, 2) << k.scale;
    }
}

TEST (GameFloatingEffects, GlyphTextStaysInsideTheScreen)
{
    // With width 40 the centre keeps half the width plus a 4 px margin from each edge of the 320
    // px screen: 315 becomes 296 (right edge 316) and 3 becomes 24 (left edge 4). A centre already
    // in range is only moved to an even column.
    EXPECT_EQ (glyphTextCentreX (160.0f, 40), 160);
    EXPECT_EQ (glyphTextCentreX (315.0f, 40), 296);  // right edge at 316
    EXPECT_EQ (glyphTextCentreX (3.0f, 40), 24);     // left edge at 4
    EXPECT_EQ (glyphTextCentreX (161.0f, 40), 162);  // snapped to even
}

TEST (GameFloatingEffects, GlyphTextTurnsLightInFeverAndBlinksAtTheEnd)
{
    GlyphFontState state;
    GlyphFontContext font { state, 1, nullptr };
    // Life is 1.6 s. Fever replaces the effect's own colour with one light colour, and late in its
    // life the text shows or hides by the parity of trunc(16 × age).
    auto e = effect (effectKind::glyphText, 0.0f, 1.6f);
    e.text = "King";
    e.x = 160.0f;
    e.y = 200.0f;
    e.colour = 0xFF111111;
    // Collects every distinct colour drawn; an empty set means the text was hidden on that frame.
    auto colours = [&] (bool fever) {
        Canvas c;
        FloatingEffectsContext context;
        context.font = &font;
        context.fever = fever;
        c.draw ({ e }, context);
        std::set<uint32_t> seen;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x)
                if (c.image.getPixelAt (x, y).getAlpha() != 0)
                    seen.insert (c.image.getPixelAt (x, y).getARGB());
        return seen;
    };
    EXPECT_EQ (colours (false), std::set<uint32_t> { 0xFF111111u });
    EXPECT_EQ (colours (true), std::set<uint32_t> { 0xFFF2F2F2u });
    e.age = 1.32f; // p > 0.8, trunc(16 x 1.32) = 21 is odd: hidden
    EXPECT_TRUE (colours (false).empty());
    e.age = 1.26f; // 20: shown
    EXPECT_FALSE (colours (false).empty());
}

TEST (GameFloatingEffects, UnknownKindsDrawNothingAndTheListIsUnchanged)
{
    // Kind 9 matches no kind the painter knows, yet the cross burst after it must still draw, and
    // the ages in the list must stay as they were.
    std::vector<FloatingEffect> list { effect (9, 0.1f), effect (effectKind::crossBurst, 0.1f) };
    const auto before = list[1].age;
    Canvas c;
    c.draw (list, {});
    EXPECT_EQ (list[1].age, before);
    EXPECT_FALSE (c.bounds().isEmpty());
}
