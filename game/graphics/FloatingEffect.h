#pragma once

#include "game/graphics/GlyphFont.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace vorna
{
/** One short-lived decoration of the play screen: a star particle, a small score text, a red
    cross burst, a rising green bonus text, a banner or a glyph-font text. Play and scene code
    append them, the engine ages them and drops those whose age reaches their life. */
struct FloatingEffect
{
    enum Kind : int32_t
    {
        particle = 0,
        smallText = 1,
        crossBurst = 2,
        bonusText = 3,
        banner = 4,
        glyphText = 5
    };

    int32_t kind = particle;
    juce::String text;       // kinds 1, 3, 4, 5
    float x = 0.0f;
    float y = 0.0f;          // kind 4: banner y, 0 or less selects 168
    float vx = 0.0f;         // kind 0, px/s
    float vy = 0.0f;         // kind 0, px/s, negative is up
    float age = 0.0f;
    float life = 1.0f;
    float delay = 0.0f;      // kind 0: seconds before it shows
    float wobble = 0.0f;     // kind 0: phase of the opacity wobble
    int32_t variant = 0;     // kind 0: star sprite; kind 4: 1 cyan
    uint32_t colour = 0;     // kinds 1 and 5
};

/** What the painter needs besides the list: the three star pictures, the glyph font for kind 5
    and whether the fever runs (kind 5 turns light). */
struct FloatingEffectsContext
{
    const juce::Image* stars = nullptr;   // three: blue, orange, pink
    GlyphFontContext* font = nullptr;
    bool fever = false;
    bool clipLayout = false;              // the demonstration clips place kinds 1, 3, 4 on even pixels
};

/** Draws every effect in list order (later ones over earlier ones); changes none of them. */
void drawFloatingEffects (juce::Graphics& g, const std::vector<FloatingEffect>& effects,
                          const FloatingEffectsContext& context);

/** A particle's placement at its age: visible false before its delay has passed. */
struct ParticleLook
{
    bool visible = false;
    int size = 0;
    float opacity = 0.0f;
    float cx = 0.0f, cy = 0.0f;
};
ParticleLook particleLook (const FloatingEffect& effect);

/** Kind 5's text centre: snapped to even pixels and kept 4 px inside the screen. */
int glyphTextCentreX (float x, int textWidth);
} // namespace vorna
