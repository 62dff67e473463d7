#pragma once

#include "game/engine/FloatingEffect.h"
#include "game/graphics/GlyphFont.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vorna
{
/** The kinds of FloatingEffect::kind the painter knows. */
namespace effectKind
{
    inline constexpr int32_t particle = 0, smallText = 1, crossBurst = 2, bonusText = 3, banner = 4, glyphText = 5;
}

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
