/*
 * Draws the stereo scope on each repaint from the public members the editor writes, plus the
 * st_width and st_focus values read from the processor, and turns clicks into hold and clear
 * actions. A single click toggles hold; a double click ends hold, calls onClear and starts the
 * CLEAR caption. showGuide records an index and start time, and paint itself ends the guide after
 * scopeGuideMs by resetting guideIndex. Layers are painted from background to caption, so the
 * needle, guide and labels sit on top of the rings, dots and sparks.
 */
#include "ui/ScopeDisplay.h"

#include "platform/Clock.h"
#include "plugin/VORNAProcessor.h"
#include "ui/ColourUtils.h"
#include "ui/ScopeGeometry.h"
#include "ui/ThemePalette.h"

#include <cmath>

namespace vorna
{
namespace
{
    using P = ThemePalette;

    float radians (float degrees) { return juce::degreesToRadians (degrees); }

    void line (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float thickness)
    {
        g.drawLine ({ a, b }, thickness);
    }

    // JUCE arc angles are clockwise from straight up, so -90 to 90 degrees traces the upper half
    // of the circle.
    juce::Path halfCircle (juce::Point<float> o, float radius, float fromDeg, float toDeg)
    {
        juce::Path p;
        p.addCentredArc (o.x, o.y, radius, radius, 0.0f, radians (fromDeg), radians (toDeg), true);
        return p;
    }

    // Index 1 is a closed two-lobed curve: its distance is (|sin 2a| x 0.36 + 0.15) x radius, 0.15
    // at the base line and straight up and 0.51 at plus and minus 45 degrees. Every other index is
    // an ellipse whose bottom edge rests on the centre point.
    juce::Path guideShape (int index, juce::Point<float> o, float radius)
    {
        juce::Path shape;
        if (index == 1)
        {
            for (int j = 0; j <= 64; ++j)
            {
                const float a = radians ((float) j * 180.0f / 64.0f - 90.0f);
                const auto pt = scopePolar (o, a, (std::abs (std::sin (2.0f * a)) * 0.36f + 0.15f) * radius);
                if (j == 0)
                    shape.startNewSubPath (pt);
                else
                    shape.lineTo (pt);
            }
            shape.closeSubPath();
            return shape;
        }
        const auto e = scopeGuideEllipse (index);
        const float wd = e.width * radius, ht = e.height * radius;
        shape.addEllipse (o.x - wd / 2.0f, o.y - ht, wd, ht);
        return shape;
    }
} // namespace

ScopeDisplay::ScopeDisplay (VORNAProcessor& p) : processor (p)
{
    // -84 dB is below the -80 dB floor of scopeLevelRadius, so every bin starts at the centre and
    // is skipped by the 3 px test in paint.
    heldBinsDb.fill (-84.0f);
    decayBinsDb.fill (-84.0f);
    // Adding up to maxSparks sparks then needs no reallocation.
    sparks.reserve ((size_t) maxSparks);
}

ScopeDisplay::~ScopeDisplay() = default;

void ScopeDisplay::showGuide (int index)
{
    guideIndex = index;
    guideStart = platform::millisecondCounter();
    repaint();
}

void ScopeDisplay::flashClearCaption()
{
    // Zero means no caption, so a counter reading of 0 is stored as 1 to keep the flash.
    clearStamp = juce::jmax ((juce::uint32) 1, platform::millisecondCounter());
    repaint();
}

void ScopeDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Only the first click of a sequence toggles; on a double click, mouseDoubleClick then forces
    // hold off.
    if (e.getNumberOfClicks() != 1)
        return;
    hold = ! hold;
    repaint();
}

void ScopeDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    // Ending hold lets the cleared display update again.
    hold = false;
    if (onClear)
        onClear();
    flashClearCaption();
}

void ScopeDisplay::paint (juce::Graphics& g)
{
    // At small sizes the rings, captions and guide labels reach past the edges; nothing is
    // drawn outside the display, whoever paints it.
    g.reduceClipRegion (getLocalBounds());
    const float w = (float) getWidth(), h = (float) getHeight();
    // Glow strength; a held display is drawn with no warning tint (t = 0).
    const float t = hold ? 0.0f : widthGlow;
    const auto now = platform::millisecondCounter();

    g.setColour (P::scopeBackground);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (juce::Colour (0xFF000000));
    // The 0.5 px inset keeps the outline inside the bounds; jmax stops negative sizes on tiny
    // components.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 4.0f, 1.2f);

    const auto o = scopeCentre (w, h);
    const float radius = scopeRadius (w, h);
    const auto at = [&] (float degrees, float distance) { return scopePolar (o, radians (degrees), distance); };

    // Rings, rim, base line and axes.
    g.setColour (P::scopeRing);
    // With a 100 px radius the -20, -40 and -60 dB rings lie at 75, 50 and 25 px.
    for (float db : { -20.0f, -40.0f, -60.0f })
        g.strokePath (halfCircle (o, scopeLevelRadius (db, radius), -90.0f, 90.0f), juce::PathStrokeType (0.8f));
    g.setColour (P::scopeRim);
    g.strokePath (halfCircle (o, radius, -90.0f, 90.0f), juce::PathStrokeType (1.0f));
    g.setColour (juce::Colour (0x33FFFFFF));
    line (g, { o.x - radius, o.y }, { o.x + radius, o.y }, 0.8f);
    g.setColour (P::scopeAxis);
    for (float a : { -45.0f, 0.0f, 45.0f })
        line (g, o, at (a, radius), 0.8f);

    // Warning wedges for very wide material.
    for (float s : { -1.0f, 1.0f })
    {
        juce::Path wedge;
        wedge.startNewSubPath (o);
        wedge.lineTo (at (s * 60.0f, radius));
        wedge.addCentredArc (o.x, o.y, radius, radius, 0.0f, radians (s * 60.0f), radians (s * 90.0f), false);
        wedge.closeSubPath();
        g.setColour (alphaTimes (P::scopeGlow, 2.5f * t + 1.0f, AlphaRounding::nearest));
        g.fillPath (wedge);
        g.setColour (alphaTimes (P::scopeGlowEdge, 2.0f * t + 1.0f, AlphaRounding::nearest));
        line (g, o, at (s * 60.0f, radius), 0.8f);
    }

    // Width and focus settings.
    {
        const auto* widthRaw = processor.raw ("st_width");
        const auto* focusRaw = processor.raw ("st_focus");
        // A parameter not found reads as 0.
        const float width = widthRaw != nullptr ? widthRaw->load() : 0.0f;
        const float focus = focusRaw != nullptr ? focusRaw->load() : 0.0f;
        // Width 0 opens the marker to plus and minus 45 degrees, +100 to 90, -34 to 22.5.
        const float m = scopeOpeningDegrees (width);
        const auto colour = scopeMarkerColour (scopeMarkerFor (focus, width));
        g.setColour (colour.withAlpha (0.55f));
        line (g, o, at (-m, radius), 1.4f);
        line (g, o, at (m, radius), 1.4f);
        // The arc is skipped while the opening is at most 1 degree, so at width -68 and below only
        // the collapsed lines remain.
        if (m > 1.0f)
        {
            g.setColour (colour.withAlpha (0.35f));
            g.strokePath (halfCircle (o, 0.92f * radius, -m, m), juce::PathStrokeType (1.4f));
        }
        // Positive focus gives the full radius; focus -50 gives half, and -100 gives zero, which
        // draws no needle.
        const float needle = radius * juce::jlimit (0.0f, 1.0f, (juce::jmin (focus, 0.0f) + 100.0f) / 100.0f);
        if (needle > 0.0f)
        {
            g.setColour (colour.withAlpha (0.55f));
            line (g, o, { o.x, o.y - needle }, 1.4f);
        }
    }

    // Held angle bins.
    {
        const auto colour = scopeTint (P::scopeCurve, t);
        // Bin i is drawn at i x 2 - 90 degrees, so bin 45 points straight up; the first and last
        // bins are not drawn.
        for (int i = 1; i < numScopeBins - 1; ++i)
        {
            const float d = scopeLevelRadius (heldBinsDb[(size_t) i], radius);
            if (d < 3.0f)
                continue;
            const float a = ((float) i / 90.0f * 2.0f - 1.0f) * 90.0f;
            g.setColour (colour.withAlpha (0.3f));
            g.fillRect (juce::Rectangle<float> (1.4f, 1.4f).withCentre (at (a, d)));
            // Even bins get a second, fainter dot pushed outward by that bin's fixed jitter of 1.6
            // to 5.6 px.
            if (i % 2 == 0)
            {
                g.setColour (colour.withAlpha (0.16f));
                g.fillRect (juce::Rectangle<float> (1.2f, 1.2f).withCentre (at (a, d + scopeDotJitter (i))));
            }
        }
    }

    // Sparks.
    {
        const auto colour = scopeTint (P::scopeFill.interpolatedWith (juce::Colours::white, 0.35f), t);
        for (const auto& s : sparks)
        {
            // Life falls from 1 at birth to 0 after sparkLifeMs of sparkClock; expired sparks stay
            // in the vector and are only skipped here. At half life the alpha is 0.25 x
            // brightness.
            const float life = 1.0f - (float) (sparkClock - s.birth) / (float) sparkLifeMs;
            if (life <= 0.0f)
                continue;
            g.setColour (colour.withAlpha (juce::jlimit (0.0f, 1.0f, life * life * s.brightness)));
            g.fillRect (juce::Rectangle<float> (s.size, s.size).withCentre (scopePolar (o, s.angle, radius * s.reach)));
        }
    }

    // Level needle.
    {
        // With a 100 px radius the needle appears only above -78.4 dB.
        const float d = scopeLevelRadius (levelDb, radius);
        if (d > 2.0f)
        {
            juce::Path leaf;
            leaf.startNewSubPath (o);
            // The translucent leaf runs out to plus and minus 8 degrees at 72 % of the needle
            // length, curving through a control point 6 % beyond its tip.
            leaf.lineTo (at (-8.0f, 0.72f * d));
            leaf.quadraticTo ({ o.x, o.y - 1.06f * d }, at (8.0f, 0.72f * d));
            leaf.closeSubPath();
            g.setColour (juce::Colour (0x335FB0E8));
            g.fillPath (leaf);
            g.setColour (juce::Colour (0xD95FB0E8));
            line (g, o, { o.x, o.y - d }, 1.8f);
            g.fillEllipse (juce::Rectangle<float> (4.2f, 4.2f).withCentre ({ o.x, o.y - d }));
        }
    }

    // Use-case guide.
    if (guideIndex >= 0)
    {
        // Unsigned subtraction keeps elapsed correct across a counter wrap.
        const auto elapsed = now - guideStart;
        if (elapsed >= scopeGuideMs)
        {
            // The guide ends only when a paint happens after 2100 ms, so it depends on the
            // component being repainted.
            guideIndex = -1;
        }
        else
        {
            const auto shape = guideShape (guideIndex, o, radius);
            const auto colour = scopeGuideColour (guideIndex);
            const float fade = scopeGuideFade (elapsed), growth = scopeGuideGrowth (elapsed);
            const float length = shape.getLength();
            g.setColour (colour.withAlpha (0.95f * fade));
            // During the first 700 ms the outline is drawn partly: with a 300 px outline at 350
            // ms, growth is 0.5, so one 150 px dash shows and the 300 px gap hides the rest.
            if (growth < 1.0f)
            {
                // A dash as long as the grown part followed by a gap of the whole outline.
                if (length > 0.01f && growth * length > 0.01f)
                {
                    const float dashes[] = { growth * length, length };
                    juce::Path grown;
                    juce::PathStrokeType (1.4f).createDashedStroke (grown, shape, dashes, 2);
                    g.fillPath (grown);
                }
            }
            else
            {
                // Once fully grown, the outline gets a faint fill, both fading together after 1600
                // ms.
                g.strokePath (shape, juce::PathStrokeType (1.4f));
                g.setColour (colour.withAlpha (0.14f * fade));
                g.fillPath (shape);
            }
        }
    }

    // Labels.
    g.setFont (juce::Font (juce::FontOptions (9.0f, juce::Font::bold)));
    g.setColour (P::scopeLabel);
    g.drawText ("L", juce::Rectangle<int> (4, 3, 20, 12), juce::Justification::centredLeft, false);
    g.drawText ("R", juce::Rectangle<int> ((int) w - 24, 3, 20, 12), juce::Justification::centredRight, false);
    g.setFont (juce::Font (juce::FontOptions (7.5f, juce::Font::bold)));
    g.setColour (P::scopeLabelHot);
    g.drawText ("+", juce::Rectangle<int> ((int) o.x - 6, (int) o.y - 1, 12, 10), juce::Justification::centred, false);

    // HOLD / CLEAR caption.
    const auto captionArea = juce::Rectangle<int> ((int) w - 46, (int) h - 15, 40, 12);
    g.setFont (juce::Font (juce::FontOptions (9.0f, juce::Font::bold)));
    // The caption lasts 2000 ms at full alpha until 1400 ms, then fades; CLEAR takes the place of
    // HOLD while it shows.
    const float clearAlpha = clearStamp != 0 ? scopeClearCaptionAlpha (now - clearStamp) : 0.0f;
    if (clearStamp != 0 && now - clearStamp < 2000)
    {
        g.setColour (P::scopeFill.withAlpha (clearAlpha));
        g.drawText ("CLEAR", captionArea, juce::Justification::centredRight, false);
    }
    else if (hold)
    {
        g.setColour (P::scopeHold);
        g.drawText ("HOLD", captionArea, juce::Justification::centredRight, false);
    }
}
} // namespace vorna
