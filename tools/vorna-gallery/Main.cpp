// Paints the rack's look into PNG files for review: one file per gallery page and skin.
//   vorna-gallery <output folder> [page name ...]
// Pages are listed in galleryPages below; add a page for every new painter.
#include "ui/ColourUtils.h"
#include "ui/LookAndFeelRack.h"
#include "ui/ThemePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>

using namespace vorna;
using P = ThemePalette;

namespace
{
juce::Font font (float h, bool bold = false)
{
    return juce::Font (juce::FontOptions (h, bold ? juce::Font::bold : juce::Font::plain));
}

void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r, juce::Colour c = P::textDim)
{
    g.setColour (c);
    g.setFont (font (10.0f));
    g.drawText (text, r, juce::Justification::centredLeft, true);
}

// Paints a component (and its children) at a position of the sheet.
void paintAt (juce::Graphics& g, juce::Component& c, int x, int y)
{
    juce::Graphics::ScopedSaveState s (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (c.getLocalBounds());
    c.paintEntireComponent (g, false);
}

// Paints a button's look directly, so hover and press states can be shown without a mouse.
template <typename Draw>
void paintState (juce::Graphics& g, juce::Component& c, int x, int y, Draw&& draw)
{
    juce::Graphics::ScopedSaveState s (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (c.getLocalBounds());
    draw (g);
}

//==============================================================================
// Every palette entry as a labelled swatch, over the three main surfaces.
void paintSwatches (juce::Graphics& g, juce::Rectangle<int> area)
{
    const int cols = 4, cellW = area.getWidth() / cols, cellH = 20;
    int i = 0;
    for (const auto& e : paletteEntries())
    {
        const int col = i % cols, row = i / cols;
        auto cell = juce::Rectangle<int> (area.getX() + col * cellW, area.getY() + row * cellH, cellW - 6, cellH - 3);
        ++i;

        auto chip = cell.removeFromLeft (44);
        g.setColour (juce::Colours::white);
        g.fillRect (chip.removeFromLeft (22));
        g.setColour (juce::Colours::black);
        g.fillRect (chip);
        chip = chip.withX (cell.getX() - 44).withWidth (44);
        if (e.colour != nullptr)
        {
            g.setColour (*e.colour);
            g.fillRect (chip);
        }
        g.setColour (P::edgeLine);
        g.drawRect (chip);

        juce::String label (e.role);
        if (e.colour != nullptr)
            label << " " << e.colour->toDisplayString (true);
        else if (e.flag != nullptr)
            label << " = " << (*e.flag ? "yes" : "no");
        else
            label << " = " << juce::String (*e.number, 2);
        g.setColour (P::text);
        g.setFont (font (10.0f));
        g.drawText (label, cell.withTrimmedLeft (5), juce::Justification::centredLeft, true);
    }
}

// Text pairs the editor draws, with their contrast ratios.
void paintTextSamples (juce::Graphics& g, juce::Rectangle<int> area)
{
    struct Pair { const char* name; juce::Colour fg, bg; };
    const Pair pairs[] = {
        { "text / popupBackground", P::text, P::popupBackground },
        { "text / panel", P::text, P::panel },
        { "textDim / panel", P::textDim, P::panel },
        { "heading / popupBackground", P::heading, P::popupBackground },
        { "pageTabText / popupBackground", P::pageTabText, P::popupBackground },
        { "lcdText / lcdBackground", P::lcdText, P::lcdBackground },
        { "lcdText / popupHighlight", P::lcdText, P::popupHighlight },
        { "faceInk / faceMid", P::faceInk, P::faceMid },
        { "faceInk / faceLight", P::faceInk, P::faceLight },
        { "iconInk / titleStripTop", P::iconInk, P::titleStripTop },
        { "wordmark / titleStripBottom", P::wordmark, P::titleStripBottom },
        { "scopeLabel / scopeBackground", P::scopeLabel, P::scopeBackground },
        { "scopeFill / scopeBackground", P::scopeFill, P::scopeBackground },
        { "text / rockerRaisedTop", P::text, P::rockerRaisedTop },
        { "credits title (readable 4.5)", readableColour (P::flatLook ? P::titleStripTop : P::accent, P::popupBackground, P::popupBackground, 4.5f), P::popupBackground },
        { "air band (readable 3.0)", readableColour (juce::Colour (0xFFFF7A59), P::faceLight, P::faceMid, 3.0f), P::faceMid },
    };
    int y = area.getY();
    for (const auto& p : pairs)
    {
        auto r = juce::Rectangle<int> (area.getX(), y, area.getWidth(), 18);
        g.setColour (p.bg);
        g.fillRect (r);
        g.setColour (p.fg);
        g.setFont (font (11.0f, true));
        g.drawText (juce::String (p.name) + "  " + juce::String (contrastRatio (p.fg, p.bg), 2) + ":1", r.reduced (6, 0),
                    juce::Justification::centredLeft, true);
        y += 20;
    }
}

// The look-and-feel's styles in their states.
void paintStyles (juce::Graphics& g, juce::Rectangle<int> area, LookAndFeelRack& lf)
{
    const int x0 = area.getX(), y0 = area.getY();

    // Unit panel behind the controls, as the faceplates draw it.
    g.setGradientFill (juce::ColourGradient (P::faceLight, 0.0f, (float) y0, P::faceMid, 0.0f, (float) area.getBottom(), false));
    g.fillRoundedRectangle (area.toFloat(), 6.0f);
    g.setColour (P::faceDark);
    g.drawRoundedRectangle (area.toFloat(), 6.0f, 1.0f);

    const char* const states[] = { "normal", "hover", "down" };

    // Default rack buttons.
    juce::TextButton plain ("SAVE");
    plain.setLookAndFeel (&lf);
    plain.setSize (70, 24);
    for (int s = 0; s < 3; ++s)
        paintState (g, plain, x0 + 12 + s * 80, y0 + 12, [&] (juce::Graphics& gg) {
            lf.drawButtonBackground (gg, plain, {}, s == 1, s == 2);
            lf.drawButtonText (gg, plain, s == 1, s == 2);
        });

    // Text labels, eraser.
    juce::TextButton label ("SOLO");
    label.setComponentID ("textlabel");
    label.setClickingTogglesState (true);
    label.setSize (80, 22);
    label.setToggleState (true, juce::dontSendNotification);
    paintState (g, label, x0 + 260, y0 + 12, [&] (juce::Graphics& gg) { lf.drawButtonBackground (gg, label, {}, true, false); });
    label.setToggleState (false, juce::dontSendNotification);
    paintState (g, label, x0 + 340, y0 + 12, [&] (juce::Graphics& gg) { lf.drawButtonBackground (gg, label, {}, false, false); });

    juce::TextButton eraser;
    eraser.setComponentID ("eraseicon");
    eraser.setSize (30, 24);
    for (int s = 0; s < 3; ++s)
        paintState (g, eraser, x0 + 430 + s * 34, y0 + 12, [&] (juce::Graphics& gg) { lf.drawButtonBackground (gg, eraser, {}, s == 1, s == 2); });

    // LCD toggles: palette colour off/on, a grey tick colour, a tinted one.
    juce::ToggleButton lcd ("AUTO");
    lcd.setComponentID ("lcdbutton");
    lcd.setSize (70, 26);
    int lx = x0 + 12;
    for (int variant = 0; variant < 3; ++variant)
    {
        if (variant == 1)
            lcd.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xFFB4B8B4));
        if (variant == 2)
            lcd.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xFFFF7A59));
        for (bool on : { false, true })
        {
            lcd.setToggleState (on, juce::dontSendNotification);
            paintState (g, lcd, lx, y0 + 48, [&] (juce::Graphics& gg) { lf.drawToggleButton (gg, lcd, false, false); });
            lx += 76;
        }
    }

    // Rocker switches off and on.
    juce::ToggleButton rocker;
    rocker.setSize (60, 110);
    for (bool on : { false, true })
    {
        rocker.setToggleState (on, juce::dontSendNotification);
        paintState (g, rocker, x0 + 12 + (on ? 64 : 0), y0 + 84, [&] (juce::Graphics& gg) { lf.drawToggleButton (gg, rocker, false, false); });
    }

    // Knobs at three positions.
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lf);
    knob.setSize (64, 64);
    for (int i = 0; i < 3; ++i)
    {
        knob.setValue (knob.getMinimum() + (knob.getMaximum() - knob.getMinimum()) * i / 2.0, juce::dontSendNotification);
        paintAt (g, knob, x0 + 150 + i * 70, y0 + 90);
    }

    // The macro slider at 20 % and 60 % (thumb fading).
    juce::Slider macro (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    macro.setLookAndFeel (&lf);
    macro.setRange (0.0, 1.0);
    macro.setSize (260, 60);
    for (int i = 0; i < 2; ++i)
    {
        macro.setValue (i == 0 ? 0.2 : 0.6, juce::dontSendNotification);
        paintAt (g, macro, x0 + 370, y0 + 84 + i * 62);
    }
    caption (g, "faceInk on the unit panel", { x0 + 150, y0 + 160, 200, 14 }, P::faceInk);
    juce::ignoreUnused (states);
}

// The title strip: step arrows, undo and redo, wordmark, combo box.
void paintTitleStrip (juce::Graphics& g, juce::Rectangle<int> area, LookAndFeelRack& lf)
{
    g.setGradientFill (juce::ColourGradient (P::titleStripTop, 0.0f, (float) area.getY(), P::titleStripBottom, 0.0f, (float) area.getBottom(), false));
    g.fillRect (area);
    g.setColour (P::accent);
    g.setFont (font (20.0f, true));
    g.drawText ("VORNA", area.withWidth (110).translated (10, 0), juce::Justification::centredLeft, false);
    g.setColour (P::wordmark);
    g.setFont (font (10.0f, true));
    g.drawText ("QUIRSO  1U", area.withWidth (100).translated (100, 0), juce::Justification::centredLeft, false);

    juce::ComboBox combo;
    combo.setLookAndFeel (&lf);
    combo.setSize (180, 24);
    paintState (g, combo, area.getX() + 200, area.getCentreY() - 12, [&] (juce::Graphics& gg) {
        lf.drawComboBox (gg, 180, 24, false, 0, 0, 0, 0, combo);
        gg.setColour (lf.findColour (juce::ComboBox::textColourId));
        gg.setFont (lf.getComboBoxFont (combo));
        gg.drawText ("Init Program", juce::Rectangle<int> (6, 0, 170, 24), juce::Justification::centredLeft, true);
    });

    juce::TextButton arrow;
    arrow.setComponentID ("steparrow");
    arrow.setSize (24, 24);
    int x = area.getX() + 390;
    for (const char* text : { "up", "down" })
        for (int s = 0; s < 2; ++s)
        {
            arrow.setButtonText (text);
            paintState (g, arrow, x, area.getCentreY() - 12, [&] (juce::Graphics& gg) { lf.drawButtonBackground (gg, arrow, {}, s == 1, false); });
            x += 28;
        }

    juce::TextButton icon;
    icon.setComponentID ("iconbtn");
    icon.setSize (26, 24);
    for (const char* text : { "undo", "redo" })
        for (int s = 0; s < 2; ++s)
        {
            icon.setButtonText (text);
            paintState (g, icon, x, area.getCentreY() - 12, [&] (juce::Graphics& gg) { lf.drawButtonBackground (gg, icon, {}, s == 1, false); });
            x += 30;
        }
}

// A popup menu look and small instrument backgrounds the palette drives.
void paintSurfaces (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto popup = area.removeFromLeft (170);
    g.setColour (P::popupBackground);
    g.fillRect (popup);
    g.setFont (font (14.0f));
    const char* items[] = { "Factory", "User preset", "Save..." };
    for (int i = 0; i < 3; ++i)
    {
        auto r = juce::Rectangle<int> (popup.getX(), popup.getY() + 6 + i * 22, popup.getWidth(), 22);
        if (i == 1)
        {
            g.setColour (P::popupHighlight);
            g.fillRect (r);
        }
        g.setColour (i == 1 ? P::lcdText : P::text);
        g.drawText (items[i], r.reduced (8, 0), juce::Justification::centredLeft, false);
    }
    g.setColour (P::pageTabText);
    g.drawText ("PAGE TAB", popup.removeFromBottom (22).reduced (8, 0), juce::Justification::centredLeft, false);

    area.removeFromLeft (10);
    // LCD readout.
    auto lcd = area.removeFromLeft (110).withHeight (34);
    g.setColour (P::lcdBackground);
    g.fillRoundedRectangle (lcd.toFloat(), 3.0f);
    g.setColour (P::lcdBorder);
    g.drawRoundedRectangle (lcd.toFloat(), 3.0f, 1.0f);
    g.setFont (juce::Font (juce::FontOptions (juce::Font::getDefaultMonospacedFontName(), 18.0f, juce::Font::bold)));
    g.setColour (P::lcdText);
    g.drawText ("-12.5dB", lcd, juce::Justification::centred, false);
    auto lcdOff = lcd.translated (0, 40);
    g.setColour (P::lcdBackground);
    g.fillRoundedRectangle (lcdOff.toFloat(), 3.0f);
    g.setColour (P::lcdDim);
    g.drawText ("88.8dB", lcdOff, juce::Justification::centred, false);

    area.removeFromLeft (10);
    // Threshold bar segments: unlit under, lit under, marker, lit over, unlit over.
    auto bar = area.removeFromLeft (24).withHeight (110);
    g.setColour (P::thresholdBackground);
    g.fillRect (bar);
    for (int i = 0; i < 12; ++i)
    {
        const bool over = i < 5;
        const bool lit = i >= 2 && i < 9;
        g.setColour (over ? (lit ? P::thresholdLitOver : P::thresholdUnlitOver) : (lit ? P::thresholdLitUnder : P::thresholdUnlitUnder));
        g.fillRect (bar.getX() + 4, bar.getY() + 4 + i * 8 + (i >= 5 ? 4 : 0), 16, 6);
    }
    g.setColour (P::thresholdMarker);
    g.fillRect (bar.getX(), bar.getY() + 44, 24, 2);

    area.removeFromLeft (10);
    // Spectrum inset with grid and curves.
    auto spec = area.removeFromLeft (170).withHeight (110);
    g.setColour (P::inset);
    g.fillRect (spec);
    g.setColour (P::spectrumGrid);
    for (int i = 1; i < 6; ++i)
        g.drawVerticalLine (spec.getX() + i * 28, (float) spec.getY(), (float) spec.getBottom());
    juce::Path a, c;
    for (int i = 0; i <= 170; i += 2)
    {
        const float fx = (float) (spec.getX() + i);
        const float ya = (float) spec.getCentreY() + 20.0f * std::sin ((float) i * 0.07f) + (float) i * 0.12f;
        const float yc = (float) spec.getCentreY() - 10.0f + (i > 110 ? (float) (i - 110) * 0.6f : 0.0f);
        if (i == 0) { a.startNewSubPath (fx, ya); c.startNewSubPath (fx, yc); }
        else { a.lineTo (fx, ya); c.lineTo (fx, yc); }
    }
    g.setColour (P::spectrumAnalyser);
    g.strokePath (a, juce::PathStrokeType (1.2f));
    g.setColour (P::spectrumCurve);
    g.strokePath (c, juce::PathStrokeType (1.5f));
    g.setColour (P::spectrumPoint);
    g.fillEllipse ((float) spec.getX() + 20.0f, (float) spec.getCentreY() - 14.0f, 8.0f, 8.0f);
    g.setColour (P::spectrumPeakPoint);
    g.fillEllipse ((float) spec.getX() + 130.0f, (float) spec.getCentreY() - 2.0f, 8.0f, 8.0f);

    area.removeFromLeft (10);
    // Scope: half circle, rings, axis, labels, captions.
    auto scope = area.removeFromLeft (190).withHeight (110);
    g.setColour (P::scopeBackground);
    g.fillRect (scope);
    const float sx = (float) scope.getCentreX(), sy = (float) scope.getBottom() - 8.0f;
    for (int ri = 1; ri <= 3; ++ri)
    {
        juce::Path ring;
        const float r = 30.0f * (float) ri;
        ring.addCentredArc (sx, sy, r, r, 0.0f, -1.5708f, 1.5708f, true);
        g.setColour (ri == 3 ? P::scopeRim : P::scopeRing);
        g.strokePath (ring, juce::PathStrokeType (ri == 3 ? 1.5f : 1.0f));
    }
    g.setColour (P::scopeAxis);
    g.drawLine (sx, sy, sx, sy - 90.0f);
    g.drawLine (sx, sy, sx - 64.0f, sy - 64.0f);
    g.drawLine (sx, sy, sx + 64.0f, sy - 64.0f);
    g.setColour (P::scopeGlowEdge);
    g.drawLine (sx, sy, sx - 88.0f, sy - 18.0f, 2.0f);
    g.setColour (P::scopeCurve);
    for (int i = 0; i < 7; ++i)
        g.fillEllipse (sx - 30.0f + (float) i * 10.0f, sy - 50.0f - (float) (i % 3) * 6.0f, 3.0f, 3.0f);
    g.setColour (P::scopeFill);
    g.fillEllipse (sx - 2.0f, sy - 70.0f, 4.0f, 4.0f);
    g.setFont (font (10.0f, true));
    g.drawText ("CLEAR", scope.withHeight (14).translated (4, 2), juce::Justification::centredLeft, false);
    g.setColour (P::scopeHold);
    g.drawText ("HOLD", scope.withHeight (14).translated (-4, 2), juce::Justification::centredRight, false);
    g.setColour (P::scopeLabel);
    g.drawText ("L", juce::Rectangle<int> ((int) sx - 80, (int) sy - 70, 12, 12), juce::Justification::centred, false);
    g.drawText ("R", juce::Rectangle<int> ((int) sx + 68, (int) sy - 70, 12, 12), juce::Justification::centred, false);
    g.setColour (P::scopeLabelHot);
    g.drawText ("+", juce::Rectangle<int> ((int) sx - 6, (int) sy - 14, 12, 12), juce::Justification::centred, false);
    g.setColour (P::scopeGuide);
    g.fillRect ((int) sx + 20, (int) sy - 40, 4, 4);
    g.setColour (P::useCaseA);
    g.fillRect ((int) sx + 30, (int) sy - 40, 4, 4);

    area.removeFromLeft (10);
    // Band strip with tint and captions, lamp and use cases.
    auto strip = area.removeFromTop (40);
    g.setColour (P::panel);
    g.fillRect (strip);
    const juce::Colour fills[] = { P::bandLow, P::bandMid, P::bandHigh };
    const juce::Colour edges[] = { P::bandLowEdge, P::bandMidEdge, P::bandHighEdge };
    const char* names[] = { "LOW", "MID", "HIGH" };
    const int bw = strip.getWidth() / 3;
    for (int i = 0; i < 3; ++i)
    {
        auto b = juce::Rectangle<int> (strip.getX() + i * bw, strip.getY(), bw, strip.getHeight()).reduced (2);
        g.setColour (fills[i].withAlpha (P::bandTint * 0.16f));
        g.fillRect (b);
        g.setColour (edges[i]);
        g.drawRect (b);
        const float k = 1.0f / (1.0f + P::bandTextDarken);
        g.setColour (juce::Colour ((juce::uint8) (fills[i].getRed() * k), (juce::uint8) (fills[i].getGreen() * k), (juce::uint8) (fills[i].getBlue() * k)));
        g.setFont (font (11.0f, true));
        g.drawText (names[i], b, juce::Justification::centred, false);
    }
    area.removeFromTop (8);
    auto lamps = area.removeFromTop (40);
    for (int i = 0; i < 2; ++i)
    {
        auto bez = juce::Rectangle<float> ((float) lamps.getX() + (float) i * 44.0f, (float) lamps.getY(), 34.0f, 34.0f);
        g.setGradientFill (juce::ColourGradient (P::lampBezelTop, 0.0f, bez.getY(), P::lampBezelBottom, 0.0f, bez.getBottom(), false));
        g.fillEllipse (bez);
        auto lamp = bez.reduced (5.0f);
        g.setGradientFill (juce::ColourGradient (i == 1 ? P::lampHighlight : P::lampOffHighlight, lamp.getX() + 8.0f, lamp.getY() + 7.0f,
                                                 i == 1 ? P::lampBase : P::lampOffBase, lamp.getCentreX(), lamp.getBottom(), true));
        g.fillEllipse (lamp);
        g.setColour (P::faceInk);
        g.drawEllipse (lamp, 1.0f);
    }
    auto glow = juce::Rectangle<float> ((float) lamps.getX() + 96.0f, (float) lamps.getY() + 4.0f, 26.0f, 26.0f);
    g.setColour (P::monoBadgeGlow.withAlpha (0.5f));
    g.fillEllipse (glow);
    g.setColour (P::lampOn);
    g.fillEllipse (glow.reduced (7.0f));
    const juce::Colour cases[] = { P::useCaseA, P::useCaseB, P::useCaseC };
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (cases[i]);
        g.fillRoundedRectangle ((float) lamps.getX() + 130.0f + (float) i * 20.0f, (float) lamps.getY() + 8.0f, 16.0f, 16.0f, 3.0f);
    }
    // Screws.
    if (P::screws)
        for (int i = 0; i < 2; ++i)
        {
            auto sc = juce::Rectangle<float> ((float) lamps.getX() + 200.0f + (float) i * 24.0f, (float) lamps.getY() + 8.0f, 14.0f, 14.0f);
            g.setGradientFill (juce::ColourGradient (P::screwLight, sc.getX() + 3.0f, sc.getY() + 3.0f, P::screwShade, sc.getRight(), sc.getBottom(), true));
            g.fillEllipse (sc);
            g.setColour (P::screwEdge);
            g.drawEllipse (sc, 1.0f);
            g.drawLine (sc.getX() + 3.0f, sc.getCentreY(), sc.getRight() - 3.0f, sc.getCentreY(), 1.2f);
        }
}

juce::Image paintLookSheet (int skin)
{
    applyThemePalette (skin);
    LookAndFeelRack lf;

    juce::Image image (juce::Image::ARGB, 1000, 1010, true);
    juce::Graphics g (image);
    g.fillAll (P::background);

    g.setColour (P::text);
    g.setFont (font (16.0f, true));
    g.drawText (juce::String (skin) + "  " + skinNames[(size_t) skin], 10, 6, 600, 22, juce::Justification::centredLeft, false);

    paintTitleStrip (g, { 0, 32, 1000, 40 }, lf);

    g.setColour (P::panel);
    g.fillRect (0, 80, 1000, 930);
    paintStyles (g, { 10, 88, 640, 210 }, lf);
    paintTextSamples (g, { 660, 88, 330, 330 });
    paintSurfaces (g, { 10, 420, 980, 120 });
    paintSwatches (g, { 10, 545, 980, 460 });
    return image;
}

struct GalleryPage
{
    const char* name;
    std::function<juce::Image (int skin)> paint;
};

const GalleryPage galleryPages[] = {
    { "look", paintLookSheet },
};

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: vorna-gallery <output folder> [page ...]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::StringArray wanted;
    for (int i = 2; i < argc; ++i)
        wanted.add (argv[i]);

    int written = 0;
    for (const auto& page : galleryPages)
    {
        if (! wanted.isEmpty() && ! wanted.contains (page.name))
            continue;
        for (int skin = 0; skin < numSkins; ++skin)
        {
            const auto file = folder.getChildFile (juce::String (page.name) + "-skin" + juce::String (skin).paddedLeft ('0', 2) + ".png");
            if (! writePng (page.paint (skin), file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            ++written;
        }
    }
    std::cout << written << " images in " << folder.getFullPathName() << "\n";
    return written > 0 ? 0 : 1;
}
