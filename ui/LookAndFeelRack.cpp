/*
 * A custom JUCE LookAndFeel for the rack-style editor. Buttons are dispatched on their component
 * ID: "steparrow", "iconbtn", "textlabel" and "eraseicon" draw an icon or caption inside
 * drawButtonBackground and skip drawButtonText, and any other ID gets a bevelled rack button with
 * its text drawn separately. Toggle buttons are either an LCD button ("lcdbutton") or a rocker
 * switch with a lamp. Most colours are read from ThemePalette at draw time, but applyThemeColours
 * copies a few into JUCE colour IDs, so those change only when it is called again.
 */
#include "ui/LookAndFeelRack.h"

#include "ui/ColourUtils.h"
#include "ui/ThemePalette.h"

namespace vorna
{
namespace
{
    using P = ThemePalette;

    // Alpha byte replaced by a x 255, truncated.
    juce::Colour atAlpha (juce::Colour c, float a)
    {
        // Unlike alphaTimes, this replaces the alpha instead of scaling it: a 0.6 gives 153.
        return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) (a * 255.0f)));
    }

    juce::Font boldFont (float height) { return juce::Font (juce::FontOptions (height, juce::Font::bold)); }
    juce::Font plainFont (float height) { return juce::Font (juce::FontOptions (height, juce::Font::plain)); }

    void fillHoverPress (juce::Graphics& g, float w, float h, bool highlighted, bool down)
    {
        // Pressed gives 0.5 whether or not the button is hovered, hover alone gives 0.3, and
        // otherwise nothing is filled.
        float a = 0.0f;
        if (highlighted)
            a = down ? 0.5f : 0.3f;
        else if (down)
            a = 0.5f;
        if (a > 0.0f)
        {
            g.setColour (atAlpha (P::edgeLine, a));
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
        }
    }

    void drawStepArrow (juce::Graphics& g, juce::Button& b, float w, float h, bool highlighted, bool down)
    {
        fillHoverPress (g, w, h, highlighted, down);
        const float cx = w / 2.0f, cy = h / 2.0f;
        juce::Path arrow;
        // Only the text "up" gives an upward triangle (base at cy + 3.5, apex at cy - 4.5); any
        // other text draws it pointing down.
        if (b.getButtonText() == "up")
            arrow.addTriangle (cx - 6.0f, cy + 3.5f, cx + 6.0f, cy + 3.5f, cx, cy - 4.5f);
        else
            arrow.addTriangle (cx - 6.0f, cy - 3.5f, cx + 6.0f, cy - 3.5f, cx, cy + 4.5f);
        // capBrightness darkens the LCD text colour when P::titleStripTop is light, and leaves it
        // as is on a dark strip.
        g.setColour (capBrightness (P::lcdText, P::titleStripTop));
        g.fillPath (arrow);
    }

    void drawUndoIcon (juce::Graphics& g, juce::Button& b, float w, float h, bool highlighted, bool down)
    {
        fillHoverPress (g, w, h, highlighted, down);
        const bool redo = b.getButtonText() == "redo";
        const float cx = w / 2.0f, cy = h / 2.0f, r = 6.5f;
        // Angles are in radians, clockwise from 12 o'clock as addCentredArc measures them; redo
        // mirrors the undo arc.
        const float start = redo ? -2.2f : 2.2f;
        const float end = redo ? 1.9f : -1.9f;

        juce::Path arc;
        arc.addCentredArc (cx, cy, r, r, 0.0f, start, end, true);
        g.setColour (P::iconInk);
        g.strokePath (arc, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // The arc's end point, in the same 12 o'clock convention, so the arrowhead sits where the
        // stroke stops.
        const juce::Point<float> tip (cx + r * std::sin (end), cy - r * std::cos (end));
        // s flips the arrowhead horizontally for redo.
        const float s = redo ? -1.0f : 1.0f;
        juce::Path head;
        head.addTriangle (tip.x, tip.y, tip.x + 4.5f * s, tip.y - 1.0f, tip.x + s, tip.y + 4.8f);
        g.fillPath (head);
    }

    void drawTextLabel (juce::Graphics& g, juce::Button& b, float w, float h, bool highlighted)
    {
        float a = 1.0f;
        // Toggling labels fall to 0.28 while off and non-toggling ones stay at 1; the 0.7 for no
        // hover then multiplies in, so an off label without hover gets 0.196.
        if (b.getClickingTogglesState())
            a = b.getToggleState() ? 1.0f : 0.28f;
        if (! highlighted)
            a *= 0.7f;
        g.setColour (atAlpha (P::faceInk, a));
        g.setFont (boldFont (13.0f));
        g.drawText (spacedCaption (b.getButtonText()), juce::Rectangle<float> (0.0f, 0.0f, w, h),
                    juce::Justification::centred, true);
    }

    void drawEraseIcon (juce::Graphics& g, float w, float h, bool highlighted, bool down)
    {
        // The alpha is 0.55 pressed, 1 hovered and 0.85 idle.
        const float a = down ? 0.55f : (highlighted ? 1.0f : 0.85f);
        // The eraser is drawn around the origin and then rotated -0.5 rad and moved to the button
        // centre.
        const auto frame = juce::AffineTransform::rotation (-0.5f).translated (w / 2.0f, h / 2.0f);

        juce::Path body;
        body.addRoundedRectangle (-9.0f, -5.5f, 18.0f, 11.0f, 1.6f);
        g.setColour (alphaTimes (P::faceInk, a));
        g.fillPath (body, frame);

        juce::Path band;
        band.startNewSubPath (2.0f, -5.5f);
        band.lineTo (2.0f, 5.5f);
        g.setColour (alphaTimes (P::faceMid, a));
        g.strokePath (band, juce::PathStrokeType (1.2f), frame);
    }

    void drawRackButton (juce::Graphics& g, float w, float h, bool highlighted, bool down)
    {
        // One pixel is kept back for the shadow offset; max guards against zero-sized buttons.
        const float bw = std::max (w - 1.0f, 0.0f), bh = std::max (h - 1.0f, 0.0f);
        g.setColour (juce::Colour (0x77000000));
        g.fillRoundedRectangle (1.0f, 2.0f, bw, bh, 3.0f);

        // A pressed button is flat faceDark, because its gradient then starts and ends on the same
        // colour.
        const auto state = down ? P::faceDark : (highlighted ? P::faceLight : P::faceMid);
        g.setGradientFill (juce::ColourGradient (state, 0.5f, 0.5f, P::faceDark, 0.5f, bh + 0.5f, false));
        g.fillRoundedRectangle (0.5f, 0.5f, bw, bh, 3.0f);

        g.setColour (atAlpha (P::faceInk, 0.6f));
        g.drawRoundedRectangle (0.5f, 0.5f, bw, bh, 3.0f, 1.0f);
    }

    void drawLcdToggle (juce::Graphics& g, juce::ToggleButton& b, float w, float h, bool highlighted)
    {
        // A tickColourId set on the button gives it its own LCD colour; otherwise it uses the
        // palette's lcdText.
        const auto base = b.isColourSpecified (juce::ToggleButton::tickColourId) ? b.findColour (juce::ToggleButton::tickColourId)
                                                                                : P::lcdText;
        const auto [dark, mid] = lcdButtonColours (base);
        // o is always 0 or 1 here, but it is used as a blend factor and an alpha multiplier so off
        // and on share one code path.
        const float o = b.getToggleState() ? 1.0f : 0.0f;
        const juce::Rectangle<float> r (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));

        g.setColour (P::lcdBackground);
        g.fillRoundedRectangle (r, 4.0f);

        if (highlighted)
        {
            g.setColour (atAlpha (base, o > 0.5f ? 0.1f : 0.07f));
            g.fillRoundedRectangle (r, 4.0f);
        }

        if (o > 0.01f)
        {
            g.setColour (atAlpha (base, 0.1f * o));
            g.fillRoundedRectangle (r, 4.0f);
            g.setColour (atAlpha (base, 0.25f * o));
            // The glow ring is drawn on the full bounds, 1 px outside the panel r.
            g.drawRoundedRectangle (0.0f, 0.0f, w, h, 5.0f, 2.0f);
        }

        const float e = P::lcdButtonEdge;
        // The edge blends from the dark shade when off to base when on, both scaled by
        // P::lcdButtonEdge.
        g.setColour (atAlpha (dark, e * 0.75f).interpolatedWith (atAlpha (base, e * 0.9f), o));
        g.drawRoundedRectangle (r, 4.0f, 1.4f);

        g.setColour (mid.interpolatedWith (base, o));
        g.setFont (boldFont (14.0f));
        g.drawText (b.getButtonText(), r, juce::Justification::centred, true);
    }

    void drawRocker (juce::Graphics& g, juce::ToggleButton& b, float w, float h)
    {
        const bool on = b.getToggleState();
        // The switch is centred in the height less 22 px, which leaves room for the lamp below; h
        // 100 gives a 78, k 66 (the cap), q 33, y0 6, ym 39 and a lamp spanning 84..94.
        const float a = h - 22.0f;
        const float k = std::min (66.0f, a), q = k / 2.0f;
        // x0 centres the 34 px wide rocker.
        const float y0 = a / 2.0f - q, x0 = w / 2.0f - 17.0f, ym = y0 + q;

        const juce::Rectangle<float> housing (x0 - 4.0f, y0 - 4.0f, 42.0f, k + 8.0f);
        g.setColour (P::rockerHousing);
        g.fillRoundedRectangle (housing, 7.0f);
        g.setColour (P::flatLook ? P::rockerRim : juce::Colours::white.withAlpha ((juce::uint8) 36));
        g.drawRoundedRectangle (housing, 7.0f, 1.0f);

        const auto raised = [] (float x, float yTop, float yBottom) {
            return juce::ColourGradient (P::rockerRaisedTop, x, yTop, P::rockerRaisedBottom, x, yBottom, false);
        };
        const auto sunk = [] (float x, float yTop, float yBottom) {
            return juce::ColourGradient (P::rockerSunkTop, x, yTop, P::rockerSunkBottom, x, yBottom, false);
        };
        const float xc = x0 + 17.0f;
        // When on, the upper "I" half is sunk and the lower raised, and the other way round when
        // off; each half reaches 3 px past the middle so that the divider line covers the seam.
        g.setGradientFill (on ? sunk (xc, y0, y0 + q) : raised (xc, y0, y0 + q));
        g.fillRoundedRectangle (x0, y0, 34.0f, q + 3.0f, 5.0f);
        g.setGradientFill (on ? raised (xc, ym, ym + q) : sunk (xc, ym, ym + q));
        g.fillRoundedRectangle (x0, ym - 3.0f, 34.0f, q + 3.0f, 5.0f);

        g.setColour (P::rockerRim);
        g.drawRoundedRectangle (x0, y0, 34.0f, k, 5.0f, 1.4f);
        g.drawLine (x0 + 1.0f, ym, x0 + 33.0f, ym, 1.2f);

        g.setColour (P::text.withAlpha ((juce::uint8) 230));
        g.setFont (boldFont (11.0f));
        g.drawText ("I", juce::Rectangle<int> ((int) x0, (int) y0, 34, (int) q), juce::Justification::centred, false);
        g.drawText ("O", juce::Rectangle<int> ((int) x0, (int) ym, 34, (int) q), juce::Justification::centred, false);

        const float lampY = y0 + k;
        // The halo is drawn only when on and not in the flat look.
        if (on && ! P::flatLook)
        {
            g.setColour (P::ledOn.withAlpha ((juce::uint8) 89));
            g.fillEllipse (x0 + 8.5f, lampY + 8.5f, 17.0f, 17.0f);
        }
        g.setColour (on ? P::ledOn : P::ledOff);
        g.fillEllipse (x0 + 12.0f, lampY + 12.0f, 10.0f, 10.0f);
        g.setColour (juce::Colours::white.withAlpha (on ? 0.5f : 0.08f));
        g.fillEllipse (x0 + 14.0f, lampY + 14.0f, 4.0f, 4.0f);
        g.setColour (juce::Colour (0x99000000));
        g.drawEllipse (x0 + 12.0f, lampY + 12.0f, 10.0f, 10.0f, 1.0f);
    }
} // namespace

juce::String spacedCaption (const juce::String& text)
{
    juce::String spaced;
    // One space goes between code points, so "AB" becomes "A B"; an empty string stays empty.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (spaced.isNotEmpty())
            spaced << ' ';
        spaced << juce::String::charToString (p.getAndAdvance());
    }
    return spaced;
}

float macroThumbVisibility (float p)
{
    // Full visibility up to p 0.35, fading linearly to 0 at p 0.9; p 0.625 gives 0.5.
    return 1.0f - juce::jlimit (0.0f, 1.0f, (p - 0.35f) / 0.55f);
}

LcdButtonColours lcdButtonColours (juce::Colour base)
{
    const float hue = base.getHue(), sat = base.getSaturation(), alpha = base.getFloatAlpha();
    // Near-grey bases keep their low saturation so the shades stay grey; coloured ones get fixed
    // saturation. Brightness is 0.30 for dark and 0.46 for mid, and alpha is kept.
    if (sat < 0.15f)
        return { juce::Colour::fromHSV (hue, sat, 0.30f, alpha), juce::Colour::fromHSV (hue, sat, 0.46f, alpha) };
    return { juce::Colour::fromHSV (hue, 0.55f, 0.30f, alpha), juce::Colour::fromHSV (hue, 0.5f, 0.46f, alpha) };
}

LookAndFeelRack::LookAndFeelRack()
{
    // Called here so a new instance already has the palette's colour IDs.
    applyThemeColours();
}

void LookAndFeelRack::applyThemeColours()
{
    setColour (juce::PopupMenu::backgroundColourId, P::popupBackground);
    setColour (juce::PopupMenu::textColourId, P::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, P::popupHighlight);
    setColour (juce::PopupMenu::highlightedTextColourId, P::lcdText);
    setColour (juce::ComboBox::textColourId, P::lcdText);
    setColour (juce::BubbleComponent::backgroundColourId, P::popupBackground);
    setColour (juce::Slider::textBoxTextColourId, P::lcdText);
}

void LookAndFeelRack::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted, bool down)
{
    const auto id = b.getComponentID();
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // Any ID not listed, including none, falls through to the standard rack button.
    if (id == "steparrow")
        drawStepArrow (g, b, w, h, highlighted, down);
    else if (id == "iconbtn")
        drawUndoIcon (g, b, w, h, highlighted, down);
    else if (id == "textlabel")
        drawTextLabel (g, b, w, h, highlighted);
    else if (id == "eraseicon")
        drawEraseIcon (g, w, h, highlighted, down);
    else
        drawRackButton (g, w, h, highlighted, down);
}

void LookAndFeelRack::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    const auto id = b.getComponentID();
    // These IDs draw their caption or icon in drawButtonBackground, so drawing the text here as
    // well would overlay it.
    if (id == "steparrow" || id == "iconbtn" || id == "textlabel" || id == "eraseicon")
        return;
    g.setColour (P::faceInk);
    g.setFont (boldFont (10.5f));
    g.drawText (b.getButtonText(), juce::Rectangle<int> (0, 0, b.getWidth(), b.getHeight()), juce::Justification::centred, true);
}

void LookAndFeelRack::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool highlighted, bool)
{
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    if (b.getComponentID() == "lcdbutton")
        drawLcdToggle (g, b, w, h, highlighted);
    else
        drawRocker (g, b, w, h);
}

juce::Font LookAndFeelRack::getPopupMenuFont()
{
    return plainFont (14.0f);
}

void LookAndFeelRack::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    const float w = (float) width, h = (float) height;
    g.setColour (P::lcdBackground);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    g.setColour (P::lcdBorder);
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 3.0f, 1.2f);
}

juce::Font LookAndFeelRack::getComboBoxFont (juce::ComboBox&)
{
    return boldFont (15.0f);
}

void LookAndFeelRack::drawLinearSlider (juce::Graphics& g, int xi, int yi, int widthi, int heighti, float sliderPos, float, float,
                                        juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float x = (float) xi, y = (float) yi, width = (float) widthi, height = (float) heighti;
    // yb is the track's centre line, 16 px above the bottom; the scale sits above it.
    const float yb = y + height - 16.0f;

    const auto scaleColour = P::faceInk.withAlpha ((juce::uint8) 230);
    g.setColour (scaleColour);
    g.setFont (plainFont (7.5f));
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven ticks labelled 0 to 100, inset 10 px at each end, matching the thumb's clamp
        // below.
        const float tx = (x + 10.0f) + (width - 20.0f) * (float) i / 10.0f;
        g.drawLine (tx, yb - 19.0f, tx, yb - 12.0f, 1.0f);
        g.drawText (juce::String (i * 10), juce::Rectangle<int> ((int) tx - 11, (int) (yb - 30.0f), 22, 10),
                    juce::Justification::centred, false);
    }

    const juce::Rectangle<float> track (x + 4.0f, yb - 3.5f, width - 8.0f, 8.0f);
    g.setColour (P::sliderTrack);
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colour (0x88000000));
    g.drawRoundedRectangle (track, 2.0f, 1.0f);

    const double range = slider.getMaximum() - slider.getMinimum();
    // A zero range counts as position 0; the thumb vanishes once k falls to 0.01, i.e. at p of
    // about 0.895 and above.
    const float p = range > 0.0 ? (float) ((slider.getValue() - slider.getMinimum()) / range) : 0.0f;
    const float k = macroThumbVisibility (p);
    if (k <= 0.01f)
        return;

    // The max keeps the upper bound at or above the lower for sliders narrower than 20 px.
    const float tx = juce::jlimit (x + 10.0f, std::max (x + 10.0f, x + width - 10.0f), sliderPos);
    const juce::Rectangle<float> thumb (tx - 10.0f, yb - 13.0f, 20.0f, 26.0f);

    // The shadow's 119/255 alpha fades along with the thumb.
    g.setColour (atAlpha (juce::Colours::black, k * 119.0f / 255.0f));
    g.fillRoundedRectangle (thumb.translated (1.0f, 2.0f), 3.0f);
    g.setGradientFill (juce::ColourGradient (alphaTimes (P::faceLight, k), tx, thumb.getY(),
                                             alphaTimes (P::faceDark, k), tx, thumb.getBottom(), false));
    g.fillRoundedRectangle (thumb, 3.0f);

    g.setColour (atAlpha (P::faceInk, 0.75f * k));
    g.drawRoundedRectangle (thumb, 3.0f, 1.0f);
    // Three grip lines on the thumb, 5 px apart.
    for (float gx : { tx - 5.0f, tx, tx + 5.0f })
        g.drawLine (gx, yb - 8.0f, gx, yb + 8.0f, 1.0f);
}

void LookAndFeelRack::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                        float startAngle, float endAngle, juce::Slider&)
{
    // The radius leaves 2 px on each side; the tick marks run from R - 1 to R + 2.5.
    const float R = (float) (std::min (width, height) - 4) / 2.0f;
    const float cx = (float) x + (float) width / 2.0f, cy = (float) y + (float) height / 2.0f;
    const float angle = startAngle + position * (endAngle - startAngle);

    g.setColour (P::textDim.withAlpha ((juce::uint8) 230));
    // Thirteen ticks over 12 intervals; i % 6 makes the start, middle and end ticks thicker.
    for (int i = 0; i <= 12; ++i)
    {
        const float t = startAngle + (endAngle - startAngle) * (float) i / 12.0f;
        const float s = std::sin (t), c = std::cos (t);
        // sin for x and minus cos for y measure the angle clockwise from 12 o'clock, the same
        // convention as the rotary angles passed in.
        g.drawLine (cx + (R - 1.0f) * s, cy - (R - 1.0f) * c, cx + (R + 2.5f) * s, cy - (R + 2.5f) * c,
                    (i % 6 == 0) ? 1.3f : 0.8f);
    }

    // The knob body is 4 px inside the tick ring.
    const float A = R - 4.0f, D = 2.0f * A;
    const juce::Rectangle<float> knob (cx - A, cy - A, D, D);

    g.setColour (juce::Colour (0xAA000000));
    g.fillEllipse (cx - A - 1.0f, cy - A + 1.5f, D + 2.0f, D + 2.0f);

    // A radial gradient centred up and to the left of centre, which lights the knob from the top
    // left.
    g.setGradientFill (juce::ColourGradient (P::knobBodyLight, cx - 0.4f * A, cy - A,
                                             P::knobBodyDark, cx, cy + A - 0.3f * A, true));
    g.fillEllipse (knob);
    g.setColour (P::knobOutline);
    g.drawEllipse (knob, 1.3f);

    if (! P::flatLook)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 41));
        g.drawEllipse (knob.reduced (1.8f), 1.0f);

        juce::Path sheen;
        sheen.addCentredArc (cx, cy, 0.72f * A, 0.72f * A, 0.0f, -2.4f, -0.8f, true);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
        g.strokePath (sheen, juce::PathStrokeType (0.16f * A));
    }

    juce::Path pointer;
    // The pointer is built pointing up from 4 px inside the rim toward the centre, 0.55 A long,
    // then rotated by angle and moved to the knob centre.
    pointer.addRoundedRectangle (-1.7f, 4.0f - A, 3.4f, 0.55f * A, 1.2f);
    g.setColour (P::knobPointer);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
}
} // namespace vorna
