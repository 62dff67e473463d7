// The editor's own face: title band, multiband panel, faceplates, flames and the hint bubble.
#include "editor/VORNAEditor.h"
#include "plugin/ParameterIds.h"
#include "platform/Clock.h"
#include "ui/ColourUtils.h"
#include "ui/LcdText.h"
#include "ui/ShortcutText.h"
#include "ui/ThemePalette.h"

#include <algorithm>
#include <cmath>

namespace
{
using P = vorna::ThemePalette;

// Font helper; bold unless another style is given.
juce::Font font (float height, int style = juce::Font::bold)
{
    return juce::Font (juce::FontOptions (height, style));
}

juce::Rectangle<float> toFloat (juce::Rectangle<int> r) { return r.toFloat(); }

// Power-button design y of each section, where its moving lamp starts.
constexpr float powerButtonDesignY[vorna::numRackSections] = { 93.0f, 25.0f, 238.0f, 102.0f, 553.0f, 710.0f };

// Caption of each section's folded strip, in section order.
constexpr const char* faceplateTitles[vorna::numRackSections] = { "TRIM", "KOL-RIDE", "KOL-EQ", "VORNA", "KOL-S2", "KOL-L2" };

// Design points of the sparkles; points below the title band move with their section's fold in
// paintStillFace.
constexpr juce::Point<int> glints[] = { { 330, 53 }, { 625, 12 }, { 560, 80 }, { 160, 79 }, { 705, 237 } };

// Design rectangle of the panel drawn inside section 3.
const juce::Rectangle<float> macroPanel { 732.0f, 68.0f, 243.0f, 152.0f };

// Design rectangles of the low, mid and high gain knobs, whose corners carry the flame dots.
const juce::Rectangle<int> flameKnobRects[3] = { { 199, 126, 60, 60 }, { 391, 126, 60, 60 }, { 583, 126, 60, 60 } };
// Below this level an activity dot draws nothing.
constexpr float flameDotMinLevel = 0.05f;

// Pulls each colour channel toward 255, keeping 0.7407407 of its distance: 100 is 155 away, 155 ×
// 0.7407407 is 114.8, truncated to 114, so the channel becomes 141. Alpha is kept.
juce::Colour lightened (juce::Colour c)
{
    const auto ch = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((float) (255 - v) * 0.7407407f)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// Scales each colour channel by 0.7407407 and truncates, e.g. 100 becomes 74; alpha is kept.
juce::Colour darkened (juce::Colour c)
{
    const auto ch = [] (juce::uint8 v) { return (juce::uint8) ((float) v * 0.7407407f); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

juce::String fizzoCaption() { return vorna::spacedCaption ("FIZZO"); }
// Drawn in bold italic beside the caption, so it is kept apart from fizzoCaption().
const juce::String fizzoBang (" !");

float textWidth (const juce::Font& f, const juce::String& text)
{
    return juce::GlyphArrangement::getStringWidth (f, text);
}
} // namespace

// Starts from the LCD text colour, first capped against the panel when lcdAccent is set; a scale
// below 1 darkens and cuts saturation by 15%, above 1 brightens with a cap of 1. Example:
// brightness 0.8 and saturation 0.6 with scale 0.5 give 0.4 and 0.51.
juce::Colour VORNAEditor::faceplateAccent() const
{
    const auto base = P::lcdAccent ? vorna::capBrightness (P::lcdText, P::panel) : P::lcdText;
    const float s = P::faceplateAccentScale;
    if (s < 1.0f)
    {
        const auto darker = base.withBrightness (juce::jmin (base.getBrightness() * s, 1.0f));
        return darker.withSaturation (juce::jmin (darker.getSaturation() * 0.85f, 1.0f));
    }
    if (s > 1.0f)
        return base.withBrightness (juce::jmin (base.getBrightness() * s, 1.0f));
    return base;
}

//==============================================================================
VORNAEditor::FaceInputs VORNAEditor::faceInputs() const
{
    // The cache key for the still face: paint rebuilds the cached image whenever a new snapshot
    // differs from the stored one.
    FaceInputs f;
    const auto entries = vorna::paletteEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        f.palette[i] = vorna::paletteValue (entries[i]);
    for (size_t i = 0; i < (size_t) vorna::numRackSections; ++i)
    {
        f.open[i] = sectionOpen[i];
        f.fold[i] = foldAmount[i];
        // A section counts as powered when its power parameter's raw value is above 0.5.
        f.powered[i] = rawValue (folds.table()[i].powerParameter) > 0.5f;
    }
    f.compOn = rawValue (vorna::ids::compOn) > 0.5f;
    return f;
}

void VORNAEditor::paint (juce::Graphics& g)
{
    // While a section folds the face changes every frame: draw it straight.
    const bool folding = std::any_of (foldAmount.begin(), foldAmount.end(), [] (float a) { return a > 0.0f && a < 1.0f; });
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The negated test also takes a NaN scale down the direct path.
    if (folding || ! (scale > 0.0f))
    {
        paintStillFace (g);
    }
    else
    {
        auto inputs = faceInputs();
        // Rebuilt when there is no image yet, or the pixel scale, bounds or face inputs changed
        // since the last build.
        if (faceLayer.image.isNull() || ! juce::exactlyEqual (faceLayer.scale, scale) || faceLayer.bounds != getLocalBounds()
            || ! (faceLayer.inputs == inputs))
        {
            // The image is sized in physical pixels, at least 1×1; e.g. a 1000 × 600 editor at
            // scale 1.25 gives 1250 × 750.
            faceLayer.image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                           juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)), true);
            juce::Graphics layer (faceLayer.image);
            // The scale transform lets paintStillFace draw in component coordinates onto the
            // larger image.
            layer.addTransform (juce::AffineTransform::scale (scale));
            paintStillFace (layer);
            // The key is stored only after drawing, and builds counts rebuilds.
            faceLayer.inputs = std::move (inputs);
            faceLayer.scale = scale;
            faceLayer.bounds = getLocalBounds();
            ++faceLayer.builds;
        }

        // Back at one image pixel per device pixel this is a plain copy, not a resampling.
        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.setOpacity (1.0f);
        // Maps the image back onto the component by the ratio of sizes.
        g.drawImageTransformed (faceLayer.image,
                                juce::AffineTransform::scale ((float) getWidth() / (float) faceLayer.image.getWidth(),
                                                              (float) getHeight() / (float) faceLayer.image.getHeight()));
    }

    // Faceplates, switch glow and click flash are drawn live over the face on every paint, outside
    // the cache.
    drawRackFaceplates (g);

    for (int i = 0; i < vorna::numRackSections; ++i)
        if (folds.hasHeight (i) && foldSwitchGlow[i] > 0.01f)
        {
            g.setColour (juce::Colours::white.withAlpha (foldSwitchGlow[i] * 0.07f));
            g.fillRect (folds.visibleSectionRect (i));
        }

    // The flash fades linearly over 420 ms from 0.3 alpha: at 210 ms it is 0.15.
    if (foldSwitchClicked >= 0 && foldSwitchClicked < vorna::numRackSections)
    {
        const auto elapsed = vorna::platform::millisecondCounter() - foldSwitchClickedAt;
        if (elapsed < 420)
        {
            g.setColour (juce::Colours::white.withAlpha ((1.0f - (float) elapsed / 420.0f) * 0.3f));
            g.fillRect (folds.visibleSectionRect (foldSwitchClicked));
        }
    }
}

void VORNAEditor::paintStillFace (juce::Graphics& g)
{
    g.fillAll (P::background);

    // The title band is 64 design units tall across the design width.
    const juce::Rectangle<float> title (0.0f, 0.0f, (float) vorna::designWidth, 64.0f);
    g.setGradientFill (juce::ColourGradient (P::titleStripTop, 0.0f, 0.0f, P::titleStripBottom, 0.0f, 64.0f, false));
    g.fillRect (title);
    vorna::drawScanlineGrain (g, title, false);

    // With the last argument true the logo's alpha is filled with the current colour, so it takes
    // the accent colour.
    if (titleLogoImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setColour (P::accent);
        const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                   .getTransformToFit (titleLogoImage.getBounds().toFloat(), toFloat (layoutRect ("titleLogo")));
        g.drawImageTransformed (titleLogoImage, placement, true);
    }

    const auto w = layoutRect ("titleWordmark");
    g.setColour (P::wordmark);
    g.setFont (font (9.0f));
    // Small caption at the wordmark's bottom-left, 2 units in.
    g.drawText ("v1.28.30", w.getX() + 2, w.getBottom() - 2, 90, 11, juce::Justification::centredLeft, true);
    g.setColour (P::accent);
    g.setFont (font (27.0f));
    g.drawText (vorna::spacedCaption ("VORNA") + " ", w, juce::Justification::centredLeft, false);

    g.setColour (P::background);
    // A two-unit background line at the foot of the title band.
    g.fillRect (0, 62, vorna::designWidth, 2);

    const bool compOn = rawValue (vorna::ids::compOn) > 0.5f;
    const auto section3 = sectionRect (3);

    // Section 3's panel is drawn only when it is open and laid out with height; the translation
    // shifts design coordinates up by its fold offset.
    if (sectionOpen[3] && section3.getHeight() > 0)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, (float) -foldOffset (3)));

        const auto panel = section3.toFloat().withTrimmedTop (1.5f).withTrimmedBottom (1.5f);
        g.setGradientFill (juce::ColourGradient (P::panel, 0.0f, panel.getY(), P::popupBackground, 0.0f, panel.getBottom(), false));
        g.fillRect (panel);
        vorna::drawScanlineGrain (g, panel, false);

        g.setColour (P::edgeLine.withAlpha (0.45f));
        g.drawLine (panel.getX(), panel.getY() + 1.0f, panel.getRight(), panel.getY() + 1.0f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // Vertical divider at design x 110.
        g.drawLine (110.0f, panel.getY() + 8.0f, 110.0f, panel.getBottom() - 8.0f, 1.0f);
        g.setColour (P::background);
        // A 3-unit background strip under the panel.
        g.fillRect (panel.getX(), panel.getBottom(), panel.getWidth(), 3.0f);

        // With compression off, a 726-unit band from the panel's left edge is dimmed.
        if (! compOn)
        {
            g.setColour (juce::Colours::black.withAlpha (0.38f));
            g.fillRect (panel.getX(), panel.getY(), 726.0f, panel.getHeight());
        }

        const auto& m = macroPanel;
        // The drop shadow is left out in the flat look.
        if (! P::flatLook)
        {
            g.setColour (juce::Colour (0x99000000));
            g.fillRoundedRectangle (m.getX() - 1.0f, m.getY() + 0.5f, m.getWidth() + 2.0f, m.getHeight() + 2.0f, 4.0f);
        }
        g.setGradientFill (juce::ColourGradient (P::faceLight, 0.0f, m.getY(), P::faceMid, 0.0f, m.getBottom(), false));
        g.fillRoundedRectangle (m, 4.0f);
        vorna::drawScanlineGrain (g, m.reduced (3.0f), true);
        g.setColour (P::faceDark);
        g.drawRoundedRectangle (m, 4.0f, 1.2f);
        if (! P::flatLook)
        {
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            g.drawLine (m.getX() + 4.0f, m.getY() + 1.2f, m.getRight() - 4.0f, m.getY() + 1.2f, 1.0f);
        }
        // A screw 11 units in from each corner of the macro panel.
        drawScrew (g, m.getX() + 11.0f, m.getY() + 11.0f);
        drawScrew (g, m.getRight() - 11.0f, m.getY() + 11.0f);
        drawScrew (g, m.getX() + 11.0f, m.getBottom() - 11.0f);
        drawScrew (g, m.getRight() - 11.0f, m.getBottom() - 11.0f);
    }

    struct PowerLabel
    {
        const char* name;
        int section;
    };
    // The single entry draws the POWER caption for section 3 in its layout rect, shifted by that
    // section's fold.
    for (const auto& label : { PowerLabel { "mbPowerLabel", 3 } })
    {
        if (! sectionOpen[(size_t) label.section])
            continue;
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, (float) -foldOffset (label.section)));
        g.setColour (P::textDim);
        g.setFont (font (10.0f));
        g.drawText (vorna::spacedCaption ("POWER"), layoutRect (label.name), juce::Justification::centred, false);
    }

    if (sectionOpen[3])
    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, (float) -foldOffset (3)));
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        // Dividers halfway between the gain knobs: (259 + 391) / 2 = 325 and (451 + 583) / 2 =
        // 517.
        g.fillRect (325, 113, 1, 95);
        g.fillRect (517, 113, 1, 95);

        const auto l = layoutRect ("fizzoLabel");
        // The caption ink drops to 45% alpha with compression off.
        g.setColour (P::faceInk.withMultipliedAlpha (compOn ? 1.0f : 0.45f));
        const auto f1 = font (13.0f);
        const auto f2 = font (13.0f, juce::Font::bold | juce::Font::italic);
        const auto part1 = fizzoCaption();
        const float w1 = textWidth (f1, part1), w2 = textWidth (f2, fizzoBang);
        // The two parts are centred as one: with l at x 400 width 120, w1 60 and w2 10, x0 is 425
        // and the bang starts at 485.
        const float x0 = (float) l.getX() + ((float) l.getWidth() - (w1 + w2)) * 0.5f;
        g.setFont (f1);
        g.drawText (part1, (int) x0, l.getY(), (int) w1 + 2, 15, juce::Justification::centredLeft, false);
        g.setFont (f2);
        g.drawText (fizzoBang, (int) (x0 + w1), l.getY(), (int) w2 + 2, 15, juce::Justification::centredLeft, false);
    }

    if (P::sparkles)
    {
        for (auto pt : glints)
        {
            // Points inside the title band, or in no section, are drawn unshifted; points in a
            // closed section are skipped.
            if (pt.y >= vorna::titleBandHeight)
            {
                const int i = folds.sectionContaining (pt.y);
                if (i >= 0)
                {
                    if (! sectionOpen[(size_t) i])
                        continue;
                    pt.y -= foldOffset (i);
                }
            }
            const float x = (float) pt.x, y = (float) pt.y;
            // Each glint is a faint 6-unit halo, a bright 2-unit core and a thin cross.
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 41));
            g.fillEllipse (x - 3.0f, y - 3.0f, 6.0f, 6.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 191));
            g.fillEllipse (x - 1.0f, y - 1.0f, 2.0f, 2.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
            g.drawLine (x - 3.4f, y, x + 3.4f, y, 0.7f);
            g.drawLine (x, y - 3.4f, x, y + 3.4f, 0.7f);
        }
    }
}

void VORNAEditor::drawScrew (juce::Graphics& g, float cx, float cy)
{
    // The theme can switch screws off, leaving nothing drawn.
    if (! P::screws)
        return;
    g.setGradientFill (juce::ColourGradient (P::screwLight, cx - 3.0f, cy - 3.0f, P::screwShade, cx + 3.0f, cy + 3.0f, false));
    g.fillEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
    g.setColour (P::screwEdge.withAlpha ((juce::uint8) 230));
    g.drawEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f, 0.8f);
    g.drawLine (cx - 3.0f, cy + 1.2f, cx + 3.0f, cy - 1.2f, 1.1f);
}

// Three passes: the folded strips, the lamps moving during a fold, then the bottom bar with
// switches and buttons.
void VORNAEditor::drawRackFaceplates (juce::Graphics& g)
{
    const auto accent = faceplateAccent();

    for (int i = 0; i < vorna::numRackSections; ++i)
    {
        const auto s = foldedStripRect (i);
        if (s.isEmpty())
            continue;
        g.setColour (P::popupBackground);
        g.fillRect (s);
        vorna::drawScanlineGrain (g, s.toFloat(), false);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
        // A dark 1-unit line along each strip's bottom edge.
        g.fillRect (0, s.getBottom() - 1, s.getRight(), 1);
        g.setColour (P::heading.withMultipliedAlpha (0.72f));
        g.setFont (font (13.0f));
        g.drawText (vorna::spacedCaption (faceplateTitles[i]), 134, s.getY(), 400, s.getHeight(), juce::Justification::centredLeft, false);
        // The sheen is laid over the whole strip after the title, a gradient or a flat tint in the
        // flat look.
        if (! P::flatLook)
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 13), 0.0f, (float) s.getY(),
                                                     juce::Colours::white.withAlpha ((juce::uint8) 3), 0.0f, (float) s.getBottom(), false));
        else
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 8));
        g.fillRect (s);
    }

    for (int i = 0; i < vorna::numRackSections; ++i)
    {
        // A lamp appears only for sections with height whose fold is past the dead band.
        if (! folds.hasHeight (i) || foldAmount[(size_t) i] <= vorna::foldDeadBand)
            continue;
        const float offset = (float) foldOffset (i);
        const float p = powerButtonDesignY[i] - offset + 87.0f;
        const float q = (float) sectionRect (i).getY() - offset + 17.0f;
        // The lamp slides from the power button toward the strip as the fold rises. Example:
        // section 1 with offset 0 gives p = 25 + 87 = 112; with its rect at y 300, q is 317; at
        // fold 0.5 the centre is 214.5 and the lamp's top 209.5.
        const float centre = (q - p) * foldAmount[(size_t) i] + p;
        const float t = centre - 5.0f;
        const bool on = rawValue (folds.table()[(size_t) i].powerParameter) > 0.5f;
        // x 52 with width 10 centres the lamp on column 57, where powerLedAt tests clicks.
        const juce::Rectangle<float> lamp (52.0f, t, 10.0f, 10.0f);
        if (on)
        {
            if (! P::flatLook)
            {
                g.setColour (P::ledOn.withAlpha ((juce::uint8) 89));
                g.fillEllipse (48.5f, t - 3.5f, 17.0f, 17.0f);
            }
            g.setColour (P::ledOn);
        }
        else
        {
            g.setColour (P::ledOff);
        }
        g.fillEllipse (lamp);
        g.setColour (juce::Colours::white.withAlpha (on ? 0.5f : 0.08f));
        g.fillEllipse (54.0f, t + 2.0f, 4.0f, 4.0f);
        g.setColour (juce::Colour (0x99000000));
        g.drawEllipse (lamp, 1.0f);
    }

    // Bar, switches and buttons exist only with at least two sections, as in bottomBarButtonAt.
    if (sectionCount() < 2)
        return;

    const int barFold = foldOffset (vorna::numRackSections);
    const auto bar = vorna::bottomBarRect (barFold).toFloat();
    const float y = bar.getY();
    g.setColour (darkened (P::background));
    g.fillRect (bar);
    // Alpha 0 in the flat look hides the bar's top edge line.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (P::flatLook ? 0 : 15)));
    g.fillRect (0.0f, y, (float) vorna::designWidth, 1.0f);

    for (int i = 0; i < vorna::numRackSections; ++i)
    {
        const auto r = foldSwitchRect (i).toFloat();
        if (r.isEmpty())
            continue;
        const bool hovered = foldSwitchHover == i;
        // Open sections show a filled switch, lightened when hovered; closed ones only an outline,
        // brighter when hovered.
        if (sectionOpen[(size_t) i])
        {
            g.setColour (hovered ? lightened (accent) : accent);
            g.fillRoundedRectangle (r, 3.0f);
        }
        else
        {
            if (hovered)
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 26));
                g.fillRoundedRectangle (r, 3.0f);
            }
            g.setColour (P::text.withAlpha ((juce::uint8) (hovered ? 255 : 217)));
            g.drawRoundedRectangle (r.reduced (0.7f), 3.0f, 1.2f);
        }
    }

    // The shortcut icon fades in with the bar's reveal, up to 0.9 alpha.
    if (bottomBarReveal > 0.01f)
    {
        const auto b1 = vorna::bottomBarButtonRect (vorna::shortcutSheetButton, barFold).toFloat();
        g.setColour ((bottomBarHover == 0 ? P::text : P::textDim).withAlpha (bottomBarReveal * 0.9f));
        g.drawRoundedRectangle (b1.getX() + 0.5f, b1.getY() + 0.5f, 23.0f, 13.0f, 3.0f, 1.2f);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 5; ++col)
                g.fillRect (b1.getX() + 3.5f + 3.6f * (float) col, b1.getY() + 3.0f + 3.2f * (float) row, 1.8f, 1.6f);
        g.fillRect (b1.getX() + 6.5f, b1.getY() + 10.0f, 11.0f, 1.6f);
    }

    const auto b2 = vorna::bottomBarButtonRect (vorna::coffeeBreakButton, barFold).toFloat();
    auto icon = (bottomBarHover == 1 ? P::text : P::textDim).withAlpha ((juce::uint8) 230);
    // While the coffee window exists the icon pulses with a 2400 ms period: at t mod 2400 = 600, p
    // is 1, giving glow alpha 0.30 and icon alpha 1.0.
    if (coffeeWindow != nullptr)
    {
        const auto t = vorna::platform::millisecondCounter();
        const float p = std::sin (juce::MathConstants<float>::twoPi * (float) (t % 2400) / 2400.0f) * 0.5f + 0.5f;
        const auto warm = juce::Colour (0xffffc46b);
        const auto c = b2.getCentre();
        g.setGradientFill (juce::ColourGradient (warm.withAlpha (p * 0.14f + 0.16f), c.x, c.y, warm.withAlpha (0.0f), c.x + 13.0f, c.y, true));
        g.fillEllipse (c.x - 13.0f, c.y - 13.0f, 26.0f, 26.0f);
        icon = warm.interpolatedWith (juce::Colours::white, 0.25f).withAlpha (p * 0.15f + 0.85f);
    }
    g.setColour (icon);
    juce::Path cup;
    cup.startNewSubPath (b2.getX() + 4.5f, b2.getY() + 2.2f);
    cup.lineTo (b2.getX() + 13.5f, b2.getY() + 2.2f);
    cup.lineTo (b2.getX() + 12.1f, b2.getY() + 8.6f);
    cup.lineTo (b2.getX() + 5.9f, b2.getY() + 8.6f);
    cup.closeSubPath();
    g.strokePath (cup, juce::PathStrokeType (1.2f));
    juce::Path handle;
    handle.addCentredArc (b2.getX() + 13.6f, b2.getY() + 4.9f, 2.4f, 2.4f, 0.0f, 0.35f, 2.75f, true);
    g.strokePath (handle, juce::PathStrokeType (1.05f));
    g.setColour (icon.withMultipliedAlpha (0.75f));
    g.drawLine (b2.getX() + 5.8f, b2.getY() + 4.1f, b2.getX() + 12.5f, b2.getY() + 4.1f, 0.9f);
    g.setColour (icon);
    g.drawLine (b2.getX() + 3.0f, b2.getY() + 11.4f, b2.getX() + 15.4f, b2.getY() + 11.4f, 1.2f);

    // The credits button is a 9-unit dot in the accent colour.
    const auto b3 = vorna::bottomBarButtonRect (vorna::creditsButton, barFold).toFloat();
    g.setColour ((bottomBarHover == 2 ? lightened (accent) : accent).withAlpha ((juce::uint8) 242));
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (b3.getCentre()));
}

//==============================================================================
VORNAEditor::FlameOverlay::Scene VORNAEditor::FlameOverlay::scene() const
{
    // Computes all overlay geometry as data so paint and repaintChanges work from the same scene.
    Scene s;
    auto& e = editor;
    if (e.rawValue (vorna::ids::compOn) > 0.5f)
    {
        float largest = 0.0f;
        bool largestHot = false;
        for (int b = 0; b < 3; ++b)
        {
            const float raw = e.flameLevel[b];
            // flameHot scales the dot's level by 0.75, while largest below tracks the unscaled
            // level.
            const float level = raw * (e.flameHot ? 0.75f : 1.0f);
            // A band is hot when its activity meter reads above 7.
            const bool hot = e.processor.meters.fizzActivity[(size_t) b].load() > 7.0f;
            if (raw > largest)
            {
                largest = raw;
                largestHot = hot;
            }
            const auto r = e.visibleRect (flameKnobRects[b]);
            // A dot sits 2 units in from the knob's right edge and 4 down from its top; it is
            // shown only from level 0.05, and enlarged to 1.25 when hot.
            if (! r.isEmpty())
                s.bands[b] = { level >= flameDotMinLevel, hot, { (float) (r.getRight() - 2), (float) (r.getY() + 4) }, level, hot ? 1.25f : 1.0f };
        }

        // The caption dot needs flameHot and a raw level above 0.05, and takes the largest band's
        // level and hot flag.
        if (e.flameHot && largest > 0.05f)
        {
            const auto l = e.visibleRect (e.layoutRect ("fizzoLabel"));
            if (! l.isEmpty())
            {
                const auto f = font (13.0f);
                const float tw = textWidth (f, fizzoCaption() + fizzoBang);
                // Placed 9 units right of the centred caption's end: l at x 400 width 120 and text
                // width 70 give 400 + 95 + 9 = 504.
                s.caption = { largest >= flameDotMinLevel, largestHot,
                              { ((float) l.getWidth() + tw) * 0.5f + (float) l.getX() + 9.0f, (float) l.getY() + 7.0f },
                              largest, largestHot ? 1.4f : 1.15f };
            }
        }
    }

    auto& slider = e.depthSlider;
    const double lo = slider.getMinimum(), hi = slider.getMaximum();
    // A slider with no range shows no fire.
    if (hi - lo > 0.0)
    {
        const float v = (float) ((slider.getValue() - lo) / (hi - lo));
        if (v >= 0.18f)
        {
            // Fade ramps over 0.18 to 0.35, size over 0.35 to 0.959, boost over 0.959 to 1.
            // Example: v = 0.5 gives k ≈ 0.246, size ≈ 14 + 6.40 + 0.16 ≈ 20.6, fade 1 and boost
            // 0; at v = 0.959 the size reaches 84.
            const float u = juce::jmin (v, 0.959f);
            const float k = juce::jlimit (0.0f, 1.0f, (u - 0.35f) / 0.609f);
            auto& fire = s.fire;
            fire.shown = true;
            fire.fade = juce::jlimit (0.0f, 1.0f, (u - 0.18f) / 0.17f);
            fire.size = 14.0f + 26.0f * k + 44.0f * k * k * k * k;
            fire.boost = juce::jlimit (0.0f, 1.0f, (v - 0.959f) / 0.041f);
            const auto sb = slider.getBounds().toFloat();
            const float proportion = (float) slider.valueToProportionOfLength (slider.getValue());
            // Follows the slider's value across its width, 10 units in from each end and capped at
            // 0.959, kept 0.3 × size from the overlay's right edge.
            fire.x = juce::jmin ((float) getWidth() - 0.3f * fire.size, sb.getX() + 10.0f + juce::jmin (proportion, 0.959f) * (sb.getWidth() - 20.0f));
            // The glyph's centre rises with its size above the slider's bottom.
            fire.y = sb.getBottom() - 12.1f - 0.34738094f * fire.size;
        }
    }
    return s;
}

void VORNAEditor::FlameOverlay::paint (juce::Graphics& g)
{
    auto& e = editor;
    const auto s = scene();
    for (const auto& dot : s.bands)
        if (dot.shown)
            e.drawActivityDot (g, dot.at, dot.level, dot.hot, dot.scale);
    if (s.caption.shown)
        e.drawActivityDot (g, s.caption.at, s.caption.level, s.caption.hot, s.caption.scale);

    if (const auto& fire = s.fire; fire.shown)
    {
        const float x = fire.x, y = fire.y, size = fire.size;
        const auto red = juce::Colour (0xffff2a10);
        // The red glow only appears past 0.959, growing from 0.78 to 1.10 times the size.
        if (fire.boost > 0.0f)
        {
            const float r = (0.78f + 0.32f * fire.boost) * size;
            g.setGradientFill (juce::ColourGradient (red.withAlpha (0.6f * fire.boost), x, y, red.withAlpha (0.0f), x + r, y, true));
            g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
        }
        const auto glyph = juce::String::fromUTF8 ("\xf0\x9f\x94\xa5");
        // The glyph is drawn in a box twice its font size, centred on the fire's point.
        const auto drawGlyph = [&] {
            g.setColour (juce::Colour (0xff000000));
            g.setFont (font (size, juce::Font::plain));
            g.drawText (glyph, juce::Rectangle<float> (x - size, y - size, 2.0f * size, 2.0f * size), juce::Justification::centred, false);
        };
        // A partial fade goes through a transparency layer so the whole glyph fades evenly.
        if (fire.fade < 1.0f)
        {
            g.beginTransparencyLayer (fire.fade);
            drawGlyph();
            g.endTransparencyLayer();
        }
        else
        {
            drawGlyph();
        }
    }

    e.drawAutoFizzoBadge (g);
}

// Repaints only overlay parts whose look or area changed since the last request, covering both the
// old and new areas so a moved or vanished part is cleaned up.
void VORNAEditor::FlameOverlay::repaintChanges()
{
    auto& e = editor;
    const auto s = scene();
    std::array<Part, numParts> now {};

    const auto dotPart = [] (const Scene::Dot& d) {
        if (! d.shown)
            return Part {};
        // The area covers the larger of the halo and the core plus a 2-unit margin, e.g. scale
        // 1.25 gives 8.75 + 2 = 10.75.
        const float r = juce::jmax (7.0f * d.scale, 3.2f) + 2.0f;
        return Part { { 1.0f, d.level, d.hot ? 1.0f : 0.0f, d.scale, d.at.x, d.at.y },
                      juce::Rectangle<float> (d.at.x - r, d.at.y - r, 2.0f * r, 2.0f * r).getSmallestIntegerContainer() };
    };
    for (int b = 0; b < 3; ++b)
        now[(size_t) b] = dotPart (s.bands[b]);
    now[3] = dotPart (s.caption);

    if (const auto& fire = s.fire; fire.shown)
    {
        // Radius is the larger of the glyph's half-box and the glow, plus 2.
        const float r = juce::jmax (fire.size, (0.78f + 0.32f * fire.boost) * fire.size) + 2.0f;
        now[4] = { { 1.0f, fire.x, fire.y, fire.size, fire.fade, fire.boost },
                   juce::Rectangle<float> (fire.x - r, fire.y - r, 2.0f * r, 2.0f * r).getSmallestIntegerContainer() };
    }

    // The lamp glow and the blinking badge, as drawAutoFizzoBadge draws them.
    if (e.rawValue (vorna::ids::compOn) > 0.5f && e.rawValue (vorna::ids::fzAuto) > 0.5f)
    {
        const auto c = e.fizzoAutoLamp.getBounds().toFloat().getCentre();
        // The drawn glow radius plus a 1-unit margin.
        const float r = e.fizzoAutoLamp.level * 26.0f + 7.0f + 1.0f;
        now[5] = { { 1.0f, e.fizzoAutoLamp.level, c.x, c.y },
                   juce::Rectangle<float> (c.x - r, c.y - r, 2.0f * r, 2.0f * r).getSmallestIntegerContainer() };

        const auto& slider = e.depthSlider;
        // Same blink phase as drawAutoFizzoBadge: counter 1200 gives 1200 / 550 = 2, even, so the
        // badge shows; at 1700 it gives 3 and is hidden.
        if (slider.getWidth() > 0 && slider.getHeight() > 0 && (vorna::platform::millisecondCounter() / 550) % 2 == 0)
        {
            const auto size = e.layoutRect ("stMonoBadge");
            const auto badge = juce::Rectangle<float> ((float) size.getWidth(), (float) size.getHeight())
                                   .withCentre (slider.getBounds().toFloat().getCentre())
                                   .expanded (3.0f)
                                   .getSmallestIntegerContainer();
            now[6] = { { 1.0f, (float) badge.getX(), (float) badge.getY(), (float) badge.getWidth(), (float) badge.getHeight() }, badge };
        }
    }

    for (size_t i = 0; i < (size_t) numParts; ++i)
    {
        auto& before = requested[i];
        // Unchanged parts are skipped; a part not shown this time keeps its default, empty area.
        if (now[i].look == before.look && now[i].area == before.area)
            continue;
        // Repaints the union when both areas exist, else whichever one is not empty.
        const auto area = before.area.isEmpty() ? now[i].area
                          : now[i].area.isEmpty() ? before.area
                                                  : before.area.getUnion (now[i].area);
        if (! area.isEmpty())
            repaint (area);
        // The new state becomes the baseline for the next comparison.
        before = now[i];
    }
}

void VORNAEditor::drawActivityDot (juce::Graphics& g, juce::Point<float> p, float level, bool hot, float scale)
{
    // Levels below 0.05 draw nothing, matching the shown test in scene().
    if (level < flameDotMinLevel)
        return;
    const auto tint = juce::Colour (hot ? 0xffff4030 : 0xffe8963c);
    g.setColour (tint.withAlpha (level * 0.3f));
    // The halo grows with scale while the core and highlight stay fixed in size; a hot dot gets a
    // brighter highlight.
    g.fillEllipse (p.x - 7.0f * scale, p.y - 7.0f * scale, 14.0f * scale, 14.0f * scale);
    g.setColour (tint.withAlpha (juce::jmin (level * 0.95f, 1.0f)));
    g.fillEllipse (p.x - 3.2f, p.y - 3.2f, 6.4f, 6.4f);
    g.setColour (juce::Colours::white.withAlpha (level * (hot ? 0.55f : 0.3f)));
    g.fillEllipse (p.x - 1.2f, p.y - 1.4f, 2.4f, 2.4f);
}

void VORNAEditor::drawAutoFizzoBadge (juce::Graphics& g)
{
    if (rawValue (vorna::ids::compOn) <= 0.5f || rawValue (vorna::ids::fzAuto) <= 0.5f)
        return;

    const auto c = fizzoAutoLamp.getBounds().toFloat().getCentre();
    // The glow grows with the lamp level, e.g. level 0.5 gives radius 20.
    const float r = fizzoAutoLamp.level * 26.0f + 7.0f;
    g.setGradientFill (juce::ColourGradient (P::monoBadgeGlow.withAlpha (fizzoAutoLamp.level * 0.55f + 0.1f), c.x, c.y,
                                             P::monoBadgeGlow.withAlpha (0.0f), c.x + r, c.y, true));
    g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);

    // The badge is skipped while the depth slider has no size, and blinks on even 550 ms
    // intervals.
    if (depthSlider.getWidth() <= 0 || depthSlider.getHeight() <= 0 || (vorna::platform::millisecondCounter() / 550) % 2 != 0)
        return;
    const auto size = layoutRect ("stMonoBadge");
    // The badge takes its size from the stMonoBadge layout rect but is centred on the depth
    // slider.
    const auto a = juce::Rectangle<float> ((float) size.getWidth(), (float) size.getHeight()).withCentre (depthSlider.getBounds().toFloat().getCentre());
    g.setColour (P::lcdBackground);
    g.fillRoundedRectangle (a, 4.0f);
    g.setColour (P::lcdText.withAlpha ((juce::uint8) 31));
    g.fillRoundedRectangle (a, 4.0f);
    g.setColour (P::lcdText.withAlpha ((juce::uint8) 76));
    g.drawRoundedRectangle (a.expanded (1.0f), 5.0f, 2.0f);
    g.setColour (P::lcdText.withAlpha ((juce::uint8) 242));
    g.drawRoundedRectangle (a, 4.0f, 1.4f);
    g.setColour (P::lcdText);
    g.setFont (font (12.0f));
    g.drawText ("AUTO", a, juce::Justification::centred, false);
}

//==============================================================================
void VORNAEditor::paintOverChildren (juce::Graphics& g)
{
    const auto t = hintRect;
    // Nothing is drawn without a shown hint id, hint text and a target rect with size.
    if (hintShownId < 0 || hintText.isEmpty() || t.getWidth() <= 0 || t.getHeight() <= 0)
        return;

    const auto text = vorna::shortcutTextForWindows (hintText);
    const auto f = font (11.0f);
    const int w = (int) textWidth (f, text) + 16;
    // Centred on the target and clamped 4 px inside the editor; jmax keeps the range valid when
    // the bubble is wider. Example: width 600, w 100 and target centre 580 give 530, clamped to
    // 496.
    const int x = juce::jlimit (4, juce::jmax (4, getWidth() - w - 4), t.getX() + t.getWidth() / 2 - w / 2);
    // Goes above when the target is at least 32 px down, leaving room for the 20 px bubble and its
    // 7 px gap; otherwise 7 px below the target.
    const bool above = t.getY() >= 32;
    const int y = above ? t.getY() - 27 : t.getBottom() + 7;
    const auto bubble = juce::Colour (0xf20d0d10);

    g.setColour (bubble);
    g.fillRoundedRectangle ((float) x, (float) y, (float) w, 20.0f, 4.0f);
    // The arrow points at the target's centre but stays 8 px inside the bubble's ends.
    const float a = (float) juce::jlimit (x + 8, juce::jmax (x + 8, x + w - 8), t.getX() + t.getWidth() / 2);
    juce::Path arrow;
    // Above the target the arrow hangs from the bubble's bottom; below it rises from the top.
    if (above)
        arrow.addTriangle (a - 4.0f, (float) y + 20.0f, a + 4.0f, (float) y + 20.0f, a, (float) y + 24.5f);
    else
        arrow.addTriangle (a - 4.0f, (float) y, a + 4.0f, (float) y, a, (float) y - 4.5f);
    g.fillPath (arrow);
    g.setColour (juce::Colour (0x66d8cba0));
    g.drawRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, (float) w - 1.0f, 19.0f, 4.0f, 1.0f);
    g.setColour (juce::Colour (0xffe9e6df));
    g.setFont (f);
    g.drawText (text, x, y, w, 20, juce::Justification::centred, false);
}
