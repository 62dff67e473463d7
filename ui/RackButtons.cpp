/*
 * Implements the power switch's deferred click and the assistant lamp's drawing. PowerButton never
 * toggles itself on a click; it copies the click's modifier flags and posts the owner's
 * onClickWithMods to the message loop behind a weak reference. AutoLamp paints a bezel, a lamp
 * body and a glint, taking the body and shine colours from lampColours, which falls back to
 * palette colours whenever a supplied colour has zero alpha.
 */
#include "ui/RackButtons.h"

#include "ui/ThemePalette.h"

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace vorna
{
PowerButton::PowerButton()
{
    // The state only changes if the owner sets it from its handler.
    setClickingTogglesState (false);
}

PowerButton::~PowerButton()
{
    // Drops whatever the handler captured; a call already posted is stopped separately, because
    // the weak reference reads null once the button is destroyed.
    onClickWithMods = nullptr;
}

void PowerButton::clicked (const juce::ModifierKeys& modifiers)
{
    if (! onClickWithMods)
        return;

    // Only the plain flag bits go into the posted call, so it does not hold on to the event's
    // ModifierKeys reference.
    const int rawFlags = modifiers.getRawFlags();
    juce::MessageManager::callAsync ([weak = juce::WeakReference<PowerButton> (this), rawFlags]
    {
        // Both checks happen when the message runs: the button may be gone or its handler cleared
        // since the click.
        if (auto* button = weak.get(); button != nullptr && button->onClickWithMods)
            button->onClickWithMods (juce::ModifierKeys (rawFlags));
    });
}

//==============================================================================
AutoLamp::AutoLamp() : juce::Button ("auto")
{
    setClickingTogglesState (false);
}

AutoLamp::~AutoLamp() = default;

// Lit, the mix factor g runs from 0.55 at level 0 to 1 at level 1; at level 0.5, g = 0.775, so the
// body goes 77.5 % towards lampOn and the shine 31 % towards white. Unlit, the off colours are
// tinted only 10 % by the supplied ones.
LampColours lampColours (bool lit, float level, juce::Colour highlight, juce::Colour base)
{
    const auto h = highlight.getAlpha() != 0 ? highlight : P::lampHighlight;
    const auto b = base.getAlpha() != 0 ? base : P::lampBase;
    if (lit)
    {
        const float g = 0.55f + 0.45f * level;
        return { b.interpolatedWith (P::lampOn, g), h.interpolatedWith (juce::Colours::white, 0.4f * g) };
    }
    return { P::lampOffBase.interpolatedWith (b, 0.1f), P::lampOffHighlight.interpolatedWith (h, 0.1f) };
}

void AutoLamp::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // One pixel is kept clear on each side, clamped so a zero-sized button gives radius 0; a 40 x
    // 30 button gives bw 38, bh 28 and r = 14 x 0.55 = 7.7.
    const float bw = (float) juce::jmax (getWidth() - 2, 0);
    const float bh = (float) juce::jmax (getHeight() - 2, 0);
    const float cx = bw / 2.0f + 1.0f, cy = bh / 2.0f + 1.0f;
    const float r = juce::jmin (bw, bh) / 2.0f * 0.55f;
    const auto circle = [] (float x, float y, float radius) {
        return juce::Rectangle<float> (x - radius, y - radius, radius * 2.0f, radius * 2.0f);
    };

    g.setGradientFill (juce::ColourGradient (P::lampBezelTop, cx, cy - r, P::lampBezelBottom, cx, cy + r, false));
    g.fillEllipse (circle (cx, cy, r));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 217));
    g.drawEllipse (circle (cx, cy, r), 1.0f);
    g.setColour (P::faceInk.withAlpha ((juce::uint8) 191));
    g.drawEllipse (circle (cx, cy, r + 1.6f), 1.1f);

    const auto colours = lampColours (lit, level, highlightColour, baseColour);
    // The lamp body is 62 % of the bezel radius, drawn over it after the bezel's two outlines.
    const float q = 0.62f * r;
    g.setGradientFill (juce::ColourGradient (colours.shine, cx - 0.35f * q, cy - 0.45f * q,
                                             colours.body, cx + 0.7f * q, cy + 0.9f * q, true));
    g.fillEllipse (circle (cx, cy, q));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.drawEllipse (circle (cx, cy, q), 0.8f);

    // Glint opacity is 0.75 when lit, 0.4 when hovered, otherwise 0.3.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.75f : (highlighted ? 0.4f : 0.3f)));
    g.fillEllipse (cx - 0.55f * q, cy - 0.65f * q, 0.7f * q, 0.45f * q);
}
} // namespace vorna
