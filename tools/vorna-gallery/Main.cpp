// Paints the rack's look into PNG files for review: one file per gallery page and skin.
//   vorna-gallery <output folder> [page name ...]
// Rack pages are listed in galleryPages below (one file per rack skin); game pages register
// themselves from their own files (GalleryPages.h) and write one file each.
#include "GalleryPages.h"
#include "editor/CreditContent.h"
#include "editor/SettingsFiles.h"
#include "editor/ShortcutOverlay.h"
#include "platform/Clock.h"
#include "plugin/VORNAProcessor.h"
#include "ui/BandStrip.h"
#include "ui/ColourUtils.h"
#include "ui/LookAndFeelRack.h"
#include "ui/ScopeDisplay.h"
#include "ui/SpectrumDisplay.h"
#include "ui/ThemePalette.h"
#include "ui/ThresholdBar.h"
#include "ui/ValueLCD.h"
#include "editor/VORNAEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>

using namespace vorna;
using P = ThemePalette;

namespace
{
// Every text on the rack sheets uses this plain or bold font of height h.
juce::Font font (float h, bool bold = false)
{
    return juce::Font (juce::FontOptions (h, bold ? juce::Font::bold : juce::Font::plain));
}

// Captions are 10-point and left-aligned in r; text too long for r is shortened with an ellipsis.
void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r, juce::Colour c = P::textDim)
{
    g.setColour (c);
    g.setFont (font (10.0f));
    g.drawText (text, r, juce::Justification::centredLeft, true);
}

// Paints a component (and its children) at a position of the sheet.
void paintAt (juce::Graphics& g, juce::Component& c, int x, int y)
{
    // The saved state restores the origin and clip afterwards, so the next paint is neither
    // shifted nor clipped. The clip keeps the component inside its own bounds on the sheet.
    juce::Graphics::ScopedSaveState s (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (c.getLocalBounds());
    c.paintEntireComponent (g, false);
}

// Paints a button's look directly, so hover and press states can be shown without a mouse.
template <typename Draw>
void paintState (juce::Graphics& g, juce::Component& c, int x, int y, Draw&& draw)
{
    // Same framing as paintAt, but it runs the given lambda instead of the component's paint. That
    // lets look-and-feel methods be called with chosen hover and down flags.
    juce::Graphics::ScopedSaveState s (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (c.getLocalBounds());
    draw (g);
}

//==============================================================================
// Every palette entry as a labelled swatch, over the three main surfaces.
void paintSwatches (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Four columns of 20-pixel rows, each cell trimmed by 6 and 3 pixels to leave gaps. Entry 5,
    // for example, lands in column 1, row 1.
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

        // Colour entries show the colour's display string with alpha, flag entries show yes or no,
        // and any other entry must carry a number, which is printed with two decimals.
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
    // Each pair is drawn as bold text on its own background bar, labelled "name  R.RR:1" with the
    // measured ratio. The last two rows show the colour readableColour returns for minimum ratios
    // of 4.5 and 3.0.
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
        // Bars are 18 pixels tall, 20 apart, so the 16 pairs fill 320 of the 330 pixels given in
        // paintLookSheet.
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
    // Three states per button: s == 1 passes highlighted (hover) and s == 2 passes down, to both
    // drawButtonBackground and drawButtonText.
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
    // The label is painted toggled on at +260 and toggled off at +340, neither with hover nor
    // press.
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
    // Six toggles, 76 pixels apart: default tick colour, then grey, then the tinted one, each
    // drawn off and then on. A tick colour stays set until a later variant replaces it.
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
        // The off rocker sits at +12 and the on rocker 64 pixels to its right.
        paintState (g, rocker, x0 + 12 + (on ? 64 : 0), y0 + 84, [&] (juce::Graphics& gg) { lf.drawToggleButton (gg, rocker, false, false); });
    }

    // Knobs at three positions.
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lf);
    knob.setSize (64, 64);
    for (int i = 0; i < 3; ++i)
    {
        // i / 2.0 gives 0, 0.5 and 1 of the range, so the knobs sit at the minimum, the middle and
        // the maximum.
        knob.setValue (knob.getMinimum() + (knob.getMaximum() - knob.getMinimum()) * i / 2.0, juce::dontSendNotification);
        paintAt (g, knob, x0 + 150 + i * 70, y0 + 90);
    }

    // The macro slider at 20 % and 60 % (thumb fading).
    juce::Slider macro (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    macro.setLookAndFeel (&lf);
    // With a 0..1 range the values 0.2 and 0.6 are exactly 20 % and 60 %. The two sliders are
    // stacked 62 pixels apart.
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
    // A gradient from titleStripTop at the strip's top to titleStripBottom at its bottom, with the
    // accent wordmark and subtitle drawn over it.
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
        // drawComboBox paints only the box, so the program name is drawn here in the
        // look-and-feel's combo text colour and font to match.
        lf.drawComboBox (gg, 180, 24, false, 0, 0, 0, 0, combo);
        gg.setColour (lf.findColour (juce::ComboBox::textColourId));
        gg.setFont (lf.getComboBoxFont (combo));
        gg.drawText ("Init Program", juce::Rectangle<int> (6, 0, 170, 24), juce::Justification::centredLeft, true);
    });

    juce::TextButton arrow;
    arrow.setComponentID ("steparrow");
    arrow.setSize (24, 24);
    int x = area.getX() + 390;
    // Four arrows 28 apart starting at +390: up normal, up hover, down normal, down hover. The
    // undo and redo icons continue from the same x, 30 apart.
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
    // Pieces are cut from the left of area in order, with a 10-pixel gap after each, so the order
    // of the code sets the layout. On the 980-pixel area the cuts use 170 + 10 + 110 + 10 + 24 +
    // 10 + 170 + 10 + 190 + 10 = 714 pixels, leaving 266 for the band strip and lamps.
    auto popup = area.removeFromLeft (170);
    g.setColour (P::popupBackground);
    g.fillRect (popup);
    g.setFont (font (14.0f));
    const char* items[] = { "Factory", "User preset", "Save..." };
    for (int i = 0; i < 3; ++i)
    {
        auto r = juce::Rectangle<int> (popup.getX(), popup.getY() + 6 + i * 22, popup.getWidth(), 22);
        // The middle item is highlighted and written in lcdText, the pair that paintTextSamples
        // measures.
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
    // A second readout 40 pixels lower shows unlit digits in lcdDim on the same background.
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
    // Twelve segments 8 pixels apart. The first five use the over colours; segments 2..8 are lit.
    // Segments from 5 on shift 4 pixels down: segment 4 ends at +42 and segment 5 starts at +48,
    // leaving a gap where the marker sits at +44.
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
        // The analyser line is a sine wobble that slopes downward by 0.12 per pixel. The curve
        // stays flat until x 110, then falls 0.6 per pixel.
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
        // JUCE measures angles clockwise from twelve o'clock, so -pi/2..pi/2 draws the upper half
        // circle. Radii are 30, 60 and 90, and the outermost ring is stroked as the rim.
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
    // With the 266 pixels left over, each band is 88 wide. Fills use the band colour at alpha
    // bandTint * 0.16.
    const int bw = strip.getWidth() / 3;
    for (int i = 0; i < 3; ++i)
    {
        auto b = juce::Rectangle<int> (strip.getX() + i * bw, strip.getY(), bw, strip.getHeight()).reduced (2);
        g.setColour (fills[i].withAlpha (P::bandTint * 0.16f));
        g.fillRect (b);
        g.setColour (edges[i]);
        g.drawRect (b);
        // Text colour channels are scaled by 1 / (1 + bandTextDarken); a darken of 1, for example,
        // halves each channel.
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
        // The second lamp is lit and the first off. Each uses a radial gradient from a highlight
        // near the top-left to the base colour at the bottom.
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
    // The palette is applied first so every colour read from P below belongs to this skin.
    applyThemePalette (skin);
    LookAndFeelRack lf;

    juce::Image image (juce::Image::ARGB, 1000, 1010, true);
    juce::Graphics g (image);
    g.fillAll (P::background);

    g.setColour (P::text);
    g.setFont (font (16.0f, true));
    // skin indexes skinNames, so it must be below numSkins.
    g.drawText (juce::String (skin) + "  " + skinNames[(size_t) skin], 10, 6, 600, 22, juce::Justification::centredLeft, false);

    paintTitleStrip (g, { 0, 32, 1000, 40 }, lf);

    g.setColour (P::panel);
    g.fillRect (0, 80, 1000, 930);
    // Styles take 640 x 210 and text samples sit to their right. Surfaces start at y 420, and
    // swatches from 545 get 460 pixels, which is 23 rows of 20, or up to 92 entries in four
    // columns.
    paintStyles (g, { 10, 88, 640, 210 }, lf);
    paintTextSamples (g, { 660, 88, 330, 330 });
    paintSurfaces (g, { 10, 420, 980, 120 });
    paintSwatches (g, { 10, 545, 980, 460 });
    return image;
}

//==============================================================================
// The whole editor at three interface scales, with a hint bubble in one language.
juce::Image paintEditorSheet (int skin, int language)
{
    // The hint of the AUTO FIZZO lamp in the five editor languages.
    static const char* const lampHints[5] = {
        "AUTO FIZZO! \xe2\x80\x94 \xe9\x9f\xb3\xe3\x82\x92\xe8\x81\xb4\xe3\x81\x84\xe3\x81\xa6\xe8\x87\xaa\xe5\x8b\x95\xe3\x81\xa7\xe6\xb1\xba\xe3\x82\x81\xe3\x82\x8b(\xe5\xae\x9f\xe9\xa8\x93)",
        "AUTO FIZZO! \xe2\x80\x94 Listens and sets itself (experimental)",
        "AUTO FIZZO! \xe2\x80\x94 \xec\x86\x8c\xeb\xa6\xac\xeb\xa5\xbc \xeb\x93\xa3\xea\xb3\xa0 \xec\x8a\xa4\xec\x8a\xa4\xeb\xa1\x9c \xec\xa0\x95\xed\x95\xa9\xeb\x8b\x88\xeb\x8b\xa4(\xec\x8b\xa4\xed\x97\x98)",
        "AUTO FIZZO! \xe2\x80\x94 \xe8\x81\x86\xe5\x90\xac\xe5\xa3\xb0\xe9\x9f\xb3\xe8\x87\xaa\xe5\x8a\xa8\xe5\x86\xb3\xe5\xae\x9a(\xe5\xae\x9e\xe9\xaa\x8c)",
        "AUTO FIZZO! \xe2\x80\x94 Escucha y se ajusta solo (experimental)",
    };

    applyThemePalette (skin);
    VORNAProcessor processor;
    VORNAEditor editor (processor);
    // The hint fields are set directly so the bubble appears over the lamp's bounds without any
    // hover.
    editor.hintShownId = 0;
    editor.hintRect = editor.fizzoAutoLamp.getBounds();
    // language indexes lampHints in the editor page order 0 ja, 1 en, 2 ko, 3 zh, 4 es. The game
    // text pages use 2 zh and 3 ko.
    editor.hintText = juce::String::fromUTF8 (lampHints[language]);
    editor.flameLevel[1] = 0.9f;
    editor.depthSlider.setValue (62.0, juce::dontSendNotification);

    const float scales[] = { 0.5f, 1.0f, 2.0f };
    const int w = editor.getWidth(), h = editor.getHeight();
    // Height 3.5 h + 60 fits the three scaled copies. With h = 400, the 0.5 copy spans 10..210,
    // the 1.0 copy 230..630 and the 2.0 copy 650..1450, leaving a 10-pixel bottom margin in the
    // 1460-pixel image.
    juce::Image image (juce::Image::ARGB, w * 2 + 20, (int) ((float) h * 3.5f) + 60, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::darkgrey);
    int y = 10;
    for (float s : scales)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (10, y);
        // The scale is added after setOrigin, so the origin stays in sheet pixels while the clip
        // and paint are in scaled editor coordinates.
        g.addTransform (juce::AffineTransform::scale (s));
        g.reduceClipRegion (editor.getLocalBounds());
        editor.paintEntireComponent (g, false);
        y += (int) ((float) h * s) + 20;
    }
    return image;
}

// Fixing the language as a template argument makes each page a function of skin only, the form the
// GalleryPage table stores.
template <int language>
juce::Image paintEditorPage (int skin)
{
    return paintEditorSheet (skin, language);
}

//==============================================================================
// The shortcut sheet over a tall editor, in one language.
template <int language>
juce::Image paintShortcutSheet (int skin)
{
    applyThemePalette (skin);
    juce::Image image (juce::Image::ARGB, 980, 760, true);
    juce::Graphics g (image);
    g.fillAll (P::panel);
    LookAndFeelRack lf;
    ShortcutOverlay sheet (language);
    sheet.setLookAndFeel (&lf);
    sheet.setSize (image.getWidth(), image.getHeight());
    // The overlay fills the whole image and is painted with ignoreAlphaLevel set to true.
    sheet.paintEntireComponent (g, true);
    sheet.setLookAndFeel (nullptr);
    return image;
}

// The credits page: its five pages across, one row per language.
juce::Image paintCreditPages (int skin)
{
    applyThemePalette (skin);
    // A 5 x 5 grid of 320 x 230 cells inside a 1610 x 1160 image. Each 300 x 196 page sits 18
    // pixels below its caption, with a border one pixel outside it.
    const int cellW = 320, cellH = 230, pageW = 300, pageH = 196;
    juce::Image image (juce::Image::ARGB, cellW * 5 + 10, cellH * 5 + 10, true);
    juce::Graphics g (image);
    g.fillAll (P::background);
    const char* const pageNames[] = { "main", "thanks", "language", "skin", "size" };
    for (int language = 0; language < 5; ++language)
        for (int p = 0; p < 5; ++p)
        {
            const int x = 10 + p * cellW, y = 10 + language * cellH;
            caption (g, juce::String (languageCodes[(size_t) language]) + " / " + pageNames[p], { x, y, pageW, 14 });
            // A fresh CreditContent per cell. Page 0 is left as constructed; any other page is
            // selected with showPage.
            CreditContent page (0, language);
            if (p != 0)
                page.showPage (p);
            paintAt (g, page, x, y + 18);
            g.setColour (P::edgeLine);
            g.drawRect (x - 1, y + 17, pageW + 2, pageH + 2);
        }
    return image;
}


//==============================================================================
// The rack instruments at their editor sizes, in a few states each, drawn at twice the size.
void setParam (VORNAProcessor& p, const char* id, float value)
{
    // value is in the parameter's own units and is converted to 0..1, the range
    // setValueNotifyingHost takes. id must name an existing parameter.
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

juce::MouseEvent syntheticMouse (juce::Component& c, juce::Point<float> at, juce::Point<float> down, int mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    // Passes pressure 1, one click, and mouseWasDragged true. at is the current position and down
    // is where the press began, so a drag event can send two different points.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (mods), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, 1, true);
}

void feedAnalyser (SpectrumDisplay& d, SpectrumDisplay::AnalyserCurve& curve, float tilt, unsigned seed)
{
    // Seeded so the noise is the same on every run. Three blocks of fftSize samples are written
    // into analysisScratch, each followed by pushSamples. Time continues across blocks at 48 kHz,
    // so the 110 Hz and 1750 Hz sines stay continuous, and tilt sets the noise amplitude.
    juce::Random random ((juce::int64) seed);
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < SpectrumDisplay::fftSize; ++i)
        {
            const float t = (float) (frame * SpectrumDisplay::fftSize + i) / 48000.0f;
            d.analysisScratch[(size_t) i] = 0.5f * std::sin (juce::MathConstants<float>::twoPi * 110.0f * t)
                                          + 0.2f * std::sin (juce::MathConstants<float>::twoPi * 1750.0f * t)
                                          + tilt * (random.nextFloat() - 0.5f);
        }
        d.pushSamples (curve, SpectrumDisplay::fftSize);
    }
}

void fillScope (ScopeDisplay& s, float spread, unsigned seed)
{
    juce::Random random ((juce::int64) seed);
    for (int i = 0; i < numScopeBins; ++i)
    {
        // The held bins form a parabola centred on bin 45, at -6 dB less 30 d² plus up to 3 dB of
        // jitter. With spread 18, bin 63 gives d = 1, about -36 dB. The decay bins sit 6 dB lower.
        const float d = (float) (i - 45) / spread;
        s.heldBinsDb[(size_t) i] = -6.0f - 30.0f * d * d + random.nextFloat() * 3.0f;
        s.decayBinsDb[(size_t) i] = s.heldBinsDb[(size_t) i] - 6.0f;
    }
    const auto now = platform::millisecondCounter();
    s.sparkClock = now;
    for (int i = 0; i < 260; ++i)
    {
        // d falls within plus or minus spread / 90, and the first field is d times pi/2. The last
        // field is a stamp staggered up to 599 ms before now.
        const float d = (random.nextFloat() - 0.5f) * spread / 45.0f;
        s.sparks.push_back ({ d * 1.5707964f, 0.25f + 0.7f * random.nextFloat(), 0.3f + 0.6f * random.nextFloat(),
                              1.1f + random.nextFloat(), now - (juce::uint32) random.nextInt (600) });
    }
    s.levelDb = -14.0f;
}

juce::Image paintInstrumentSheet (int skin)
{
    applyThemePalette (skin);
    LookAndFeelRack lf;
    // The theme colours are applied after the palette so the look-and-feel picks up this skin.
    lf.applyThemeColours();

    // live keeps its defaults. In off, the five unit switches are set to 0, so displays built on
    // it show the switched-off state.
    VORNAProcessor live, off;
    for (auto* id : { "trim_on", "comp_on", "lim_on", "st_on", "eq_on" })
        setParam (off, id, 0.0f);

    juce::Component rack;
    rack.setSize (760, 700);
    rack.setLookAndFeel (&lf);
    std::vector<std::unique_ptr<juce::Component>> owned;
    // Stores the component in owned, which keeps it alive until owned.clear(). It adds the
    // component to rack, sets its bounds, and returns the typed pointer so callers can adjust
    // fields.
    const auto add = [&] (auto* c, juce::Rectangle<int> r) {
        owned.emplace_back (c);
        rack.addAndMakeVisible (*c);
        c->setBounds (r);
        return c;
    };

    // Value LCDs: the mute floor, a signed value, the low cut at its floor, always lit, dimmed, typing.
    setParam (live, "gain_l", -15.0f);
    setParam (live, "st_width", 80.5f);
    setParam (live, "eq_freq", 20.0f);
    setParam (live, "trim_gain", -3.5f);
    setParam (off, "trim_gain", -3.5f);
    setParam (live, "depth", 42.0f);
    int x = 10;
    // Seven LCDs, 74 pixels apart from x 10. Each tuple gives the processor, parameter, unit
    // suffix, signed flag, and the power parameter or null.
    for (auto [proc, id, unit, isSigned, power] : { std::tuple { &live, "gain_l", " dB", false, "comp_on" },
                                                    std::tuple { &live, "st_width", " %", true, "st_on" },
                                                    std::tuple { &live, "eq_freq", " Hz", false, "eq_on" },
                                                    std::tuple { &live, "lim_ceil", " dB", false, (const char*) nullptr },
                                                    std::tuple { &off, "trim_gain", " dB", false, "trim_on" },
                                                    std::tuple { &off, "lim_ceil", " dB", false, (const char*) nullptr },
                                                    std::tuple { &live, "depth", " %", false, "comp_on" } })
    {
        add (new ValueLCD (*proc, id, unit, isSigned, power), { x, 26, 64, 20 });
        x += 74;
    }
    // The last LCD added, the depth readout, receives a synthetic double click so it is drawn in
    // typing mode.
    auto* typing = dynamic_cast<ValueLCD*> (owned.back().get());
    typing->mouseDoubleClick (syntheticMouse (*typing, { 30, 10 }, { 30, 10 }));

    // The multiband unit as the editor places it, live and with the compressor off and a solo.
    add (new BandStrip (live), { 133, 82, 576, 16 });
    const char* thresholds[] = { "thresh_l", "thresh_m", "thresh_h" };
    const float levels[] = { -12.0f, -35.0f, -3.0f };
    for (int b = 0; b < 3; ++b)
    {
        auto* bar = add (new ThresholdBar (live, thresholds[b], b), { 162 + 192 * b, 107, 134, 14 });
        bar->levelDb = levels[b];
    }
    // The three bars were the last components added, so size() - 3 is the first of them. It is
    // pressed at x 40 and dragged to 52.
    auto* firstBar = dynamic_cast<ThresholdBar*> (owned[owned.size() - 3].get());
    firstBar->mouseDown (syntheticMouse (*firstBar, { 40, 7 }, { 40, 7 }));
    firstBar->mouseDrag (syntheticMouse (*firstBar, { 52, 7 }, { 40, 7 }));

    setParam (off, "mute_l", 1.0f);
    setParam (off, "mute_h", 1.0f);
    auto* dimStrip = add (new BandStrip (off), { 133, 150, 576, 16 });
    // The strip is pressed at x 384 and dragged back to x 100.
    dimStrip->mouseDown (syntheticMouse (*dimStrip, { 384, 8 }, { 384, 8 }));
    dimStrip->mouseDrag (syntheticMouse (*dimStrip, { 100, 8 }, { 384, 8 }));
    for (int b = 0; b < 3; ++b)
    {
        auto* bar = add (new ThresholdBar (off, thresholds[b], b), { 162 + 192 * b, 175, 134, 14 });
        bar->levelDb = levels[b];
        // Only the middle bar is marked active.
        bar->active = b == 1;
    }

    // Spectrum: a low cut and an air boost; then a high cut with both points selected, unit off.
    setParam (live, "eq_freq", 120.0f);
    setParam (live, "eq_air_gain", 4.0f);
    setParam (live, "eq_air_freq", 6000.0f);
    auto* spectrum = add (new SpectrumDisplay (live), { 134, 210, 571, 109 });
    feedAnalyser (*spectrum, spectrum->curveA, 0.05f, 1);
    feedAnalyser (*spectrum, spectrum->curveB, 0.3f, 2);

    setParam (off, "eq_freq", 300.0f);
    setParam (off, "eq_q", 1.5f);
    setParam (off, "eq_air_gain", -8.0f);
    setParam (off, "eq_air_freq", 900.0f);
    setParam (off, "eq_air_slope", 0.6f);
    auto* cut = add (new SpectrumDisplay (off), { 134, 330, 571, 109 });
    feedAnalyser (*cut, cut->curveB, 0.1f, 3);
    {
        juce::Image scratch (juce::Image::ARGB, 571, 109, true);
        juce::Graphics sg (scratch);
        cut->paint (sg); // places the points for the clicks below
        // Shift with the left button, so the second click adds to the selection instead of
        // replacing it.
        const auto mods = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier;
        for (auto p : { cut->getLowCutPoint(), cut->getAirPoint() })
        {
            cut->mouseDown (syntheticMouse (*cut, p, p, mods));
            cut->mouseUp (syntheticMouse (*cut, p, p, mods));
        }
    }

    // Scope: live with a guide growing; held and glowing with a full guide; narrow with "CLEAR".
    const auto now = platform::millisecondCounter();
    setParam (live, "st_width", 46.0f);
    setParam (live, "st_focus", -70.0f);
    auto* scope = add (new ScopeDisplay (live), { 20, 455, 220, 122 });
    fillScope (*scope, 18.0f, 4);
    scope->showGuide (1);
    // Guide start times are set back from now by 420 ms here and 1000 ms below, so the guides are
    // drawn that far into their animation.
    scope->guideStart = now - 420;

    auto* held = add (new ScopeDisplay (off), { 270, 455, 220, 122 });
    setParam (off, "st_width", 100.0f);
    setParam (off, "st_focus", 100.0f);
    fillScope (*held, 60.0f, 5);
    held->widthGlow = 0.8f;
    held->hold = true;
    held->showGuide (4);
    held->guideStart = now - 1000;

    // A third processor, with the width at -100, for the mono scope.
    VORNAProcessor mono;
    setParam (mono, "st_width", -100.0f);
    auto* cleared = add (new ScopeDisplay (mono), { 520, 455, 220, 122 });
    fillScope (*cleared, 4.0f, 6);
    cleared->widthGlow = 1.0f;
    cleared->flashClearCaption();
    // The clear caption is stamped 1600 ms old.
    cleared->clearStamp = now - 1600;
    cleared->showGuide (5);
    cleared->guideStart = now - 1000;

    auto* tiny = add (new ScopeDisplay (live), { 20, 600, 60, 40 });
    fillScope (*tiny, 18.0f, 7);
    auto* tinySpectrum = add (new SpectrumDisplay (live), { 100, 600, 60, 30 });
    juce::ignoreUnused (tiny, tinySpectrum);

    juce::Image image (juce::Image::ARGB, 760 * 2, 700 * 2, true);
    juce::Graphics g (image);
    // Scaling by 2 before any drawing lets everything below use rack units while filling the 1520
    // x 1400 image.
    g.addTransform (juce::AffineTransform::scale (2.0f));
    g.fillAll (P::panel);
    drawScanlineGrain (g, { 0.0f, 0.0f, 760.0f, 20.0f }, true);
    g.setColour (P::text);
    g.setFont (font (12.0f, true));
    g.drawText (juce::String (skin) + "  " + skinNames[(size_t) skin], 10, 4, 400, 16, juce::Justification::centredLeft, false);
    rack.paintEntireComponent (g, false);
    caption (g, "held, wide, full guide", { 270, 580, 200, 14 });
    caption (g, "mono, CLEAR fading", { 520, 580, 200, 14 });
    caption (g, "tiny", { 20, 645, 100, 14 });

    // The text editors, the components and the rack drop their look-and-feel before lf leaves
    // scope; JUCE asserts if a LookAndFeel is deleted while still in use.
    for (auto& c : owned)
        if (auto* lcd = dynamic_cast<ValueLCD*> (c.get()); lcd != nullptr && lcd->getTextEditor() != nullptr)
            lcd->getTextEditor()->setLookAndFeel (nullptr);
    owned.clear();
    rack.setLookAndFeel (nullptr);
    return image;
}

// Each rack page is painted once per skin and written as name-skinNN.png.
struct GalleryPage
{
    const char* name;
    std::function<juce::Image (int skin)> paint;
};

const GalleryPage galleryPages[] = {
    { "look", paintLookSheet },
    { "instruments", paintInstrumentSheet },
    { "editor-ja", paintEditorPage<0> },
    { "editor-en", paintEditorPage<1> },
    { "editor-ko", paintEditorPage<2> },
    { "editor-zh", paintEditorPage<3> },
    { "editor-es", paintEditorPage<4> },
    { "shortcuts-ja", paintShortcutSheet<0> },
    { "shortcuts-en", paintShortcutSheet<1> },
    { "shortcuts-ko", paintShortcutSheet<2> },
    { "shortcuts-zh", paintShortcutSheet<3> },
    { "shortcuts-es", paintShortcutSheet<4> },
    { "credits", paintCreditPages },
};

} // namespace

std::vector<GalleryGamePage>& galleryGamePages()
{
    // A function-local static is built on first use. Registrations made from other files' static
    // initialisers can therefore add to it whatever order those files initialise in.
    static std::vector<GalleryGamePage> pages;
    return pages;
}

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    // A JUCE FileOutputStream opened on an existing file writes at its end, so the old file is
    // deleted first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    // Returns false if the stream did not open or the PNG encoding failed.
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    // The exit code is 2 for a usage error and 1 for a folder or write failure.
    if (argc < 2)
    {
        std::cerr << "usage: vorna-gallery <output folder> [page ...]\n";
        return 2;
    }

    // Fonts, images, components and the Desktop mouse source used above all need JUCE's GUI setup,
    // which lasts until main returns.
    juce::ScopedJuceInitialiser_GUI juceInit;
    // A relative folder is resolved against the working directory; an absolute one is used as
    // given.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // createDirectory also succeeds when the folder already exists.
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
        // Names after the folder select pages from both tables; with none given, every page is
        // written.
        if (! wanted.isEmpty() && ! wanted.contains (page.name))
            continue;
        for (int skin = 0; skin < numSkins; ++skin)
        {
            // Skin numbers are padded to two digits, so look at skin 3 becomes look-skin03.png.
            const auto file = folder.getChildFile (juce::String (page.name) + "-skin" + juce::String (skin).paddedLeft ('0', 2) + ".png");
            // The first file that cannot be written ends the run with 1.
            if (! writePng (page.paint (skin), file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            ++written;
        }
    }
    // Game pages have no skin loop; each one is written once as name.png.
    for (const auto& page : galleryGamePages())
    {
        if (! wanted.isEmpty() && ! wanted.contains (page.name))
            continue;
        const auto file = folder.getChildFile (juce::String (page.name) + ".png");
        if (! writePng (page.paint(), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        ++written;
    }
    std::cout << written << " images in " << folder.getFullPathName() << "\n";
    // Exits 0 only when at least one image was written, so names that match no page end in
    // failure.
    return written > 0 ? 0 : 1;
}
