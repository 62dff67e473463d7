/*
 * Pixel tests for LookAndFeelRack: each check renders one drawing call into a cleared ARGB image,
 * then compares a few chosen pixels with ThemePalette entries, so a moved shape or changed colour
 * shows up as a wrong pixel. The fixture switches to skin 0 and copies its colours into the
 * look-and-feel before each test, and goes back to skin 0 afterwards, because several tests switch
 * skins part way through. Each button style is chosen by component ID, for example "steparrow",
 * "iconbtn" or "lcdbutton". Pure helpers such as spacedCaption, lcdButtonColours and
 * macroThumbVisibility are checked directly by value.
 */
#include "ui/ColourUtils.h"
#include "ui/LookAndFeelRack.h"
#include "ui/ThemePalette.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vorna;
using P = ThemePalette;

namespace
{
// The image starts fully transparent, so any pixel with alpha 0 afterwards is one the drawing call
// never touched.
juce::Image paint (int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// Each channel is checked on its own against the same tolerance. Each failure prints both colours
// in display form, so the report shows which channel drifted.
void expectColour (juce::Colour actual, juce::Colour expected, int tolerance, const juce::String& what)
{
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << what << ": " << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << what << ": " << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << what << ": " << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << what << ": " << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
}

// The most opaque pixel: for a single-colour drawing its colour is the ink.
juce::Colour strongestPixel (const juce::Image& image)
{
    // Starting from transparent black means an empty image returns alpha 0. Only a strictly higher
    // alpha replaces the best, so among equally opaque pixels the first one in row order wins.
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

class LookAndFeelRackTest : public ::testing::Test
{
protected:
    // The look-and-feel is built before SetUp runs: copy the colours of the skin applied here.
    void SetUp() override
    {
        applyThemePalette (0);
        lf.applyThemeColours();
    }
    // Skins 15, 13, 5, 6 and 9 are switched to inside tests; restoring skin 0 here keeps the next
    // test from starting on a changed palette.
    void TearDown() override { applyThemePalette (0); }

    // Red is passed as the background colour, yet every expectation below compares against palette
    // entries. The faces therefore have to come from the palette, not from this argument.
    juce::Image background (juce::Button& b, bool highlighted, bool down)
    {
        return paint (b.getWidth(), b.getHeight(), [&] (juce::Graphics& g) { lf.drawButtonBackground (g, b, juce::Colours::red, highlighted, down); });
    }

    // The button is always drawn with the pressed state false; only highlighting varies.
    juce::Image toggle (juce::ToggleButton& b, bool highlighted = false)
    {
        return paint (b.getWidth(), b.getHeight(), [&] (juce::Graphics& g) { lf.drawToggleButton (g, b, highlighted, false); });
    }

    LookAndFeelRack lf;
};
} // namespace

//==============================================================================
TEST_F (LookAndFeelRackTest, DefaultButtonFaceFollowsItsState)
{
    juce::TextButton b;
    b.setSize (80, 30);
    // Face gradient from the state colour at y 0.5 to faceDark at y 29.5.
    const auto at = [] (juce::Colour state, int y) { return state.interpolatedWith (P::faceDark, (float) y / 29.0f); };
    // Hover uses faceLight, and a press uses faceDark whether or not the pointer is over the
    // button; otherwise the face is faceMid. Row 4 should be the state colour 4/29 (about 14%) of
    // the way to faceDark, and row 20 about 69%.
    struct Case { bool highlighted, down; juce::Colour state; const char* what; };
    for (const auto& c : { Case { false, false, P::faceMid, "normal" }, Case { true, false, P::faceLight, "hover" },
                           Case { true, true, P::faceDark, "down" }, Case { false, true, P::faceDark, "down, not over" } })
    {
        const auto image = background (b, c.highlighted, c.down);
        expectColour (image.getPixelAt (40, 4), at (c.state, 4), 4, c.what);
        expectColour (image.getPixelAt (40, 20), at (c.state, 20), 4, c.what);
    }
    // Outline in faceInk, shadow below.
    EXPECT_LT (background (b, false, false).getPixelAt (40, 29).getBrightness(), P::faceDark.getBrightness());

    // The caption is drawn on a separate image. The strongest pixel is made opaque before
    // comparing, because even the densest glyph pixel may be partly antialiased.
    b.setButtonText ("SAVE");
    const auto text = paint (80, 30, [&] (juce::Graphics& g) { lf.drawButtonText (g, b, false, false); });
    expectColour (strongestPixel (text).withAlpha ((juce::uint8) 255), P::faceInk, 6, "caption ink");
}

TEST_F (LookAndFeelRackTest, StyleIsChosenByComponentIdNotName)
{
    // The TextButton constructor string sets only the component name, so byName has no ID.
    // wrongCase has the right letters in a different case.
    juce::TextButton byName ("steparrow"), byId, wrongCase;
    byId.setComponentID ("steparrow");
    wrongCase.setComponentID ("StepArrow");
    for (auto* b : { &byName, &byId, &wrongCase })
        b->setSize (24, 24);

    // Pixel (2, 12) is near the left edge: the default face covers it fully, while a step arrow
    // leaves it empty.
    EXPECT_EQ (background (byName, false, false).getPixelAt (2, 12).getAlpha(), 255) << "name only: default face";
    EXPECT_EQ (background (wrongCase, false, false).getPixelAt (2, 12).getAlpha(), 255) << "IDs match exactly";
    EXPECT_EQ (background (byId, false, false).getPixelAt (2, 12).getAlpha(), 0) << "step arrow has no face";

    // drawButtonText leaves the drawn styles alone.
    for (const char* id : { "steparrow", "iconbtn", "textlabel", "eraseicon" })
    {
        // The caption is drawn with hover passed as true and four capitals filling a 60 x 24
        // button. Even so, the strongest pixel must stay fully transparent for each of these IDs,
        // because these styles draw their content in drawButtonBackground.
        juce::TextButton b ("x");
        b.setButtonText ("MMMM");
        b.setComponentID (id);
        b.setSize (60, 24);
        const auto text = paint (60, 24, [&] (juce::Graphics& g) { lf.drawButtonText (g, b, true, false); });
        EXPECT_EQ (strongestPixel (text).getAlpha(), 0) << id;
    }
}

TEST_F (LookAndFeelRackTest, StepArrowPointsByExactTextAndUsesCappedLcdColour)
{
    juce::TextButton b;
    b.setComponentID ("steparrow");
    b.setSize (24, 24);
    // Each point is covered by one arrow direction and not the other. Only the exact text "up"
    // points up; "UP", "down" and empty text all point down.
    const juce::Point<int> upOnly (16, 14), downOnly (16, 9);

    for (int skin : { 0, 15 })
    {
        applyThemePalette (skin);
        // The arrow ink is lcdText with its brightness capped against titleStripTop. On skin 15
        // the cap changes the colour, and the check above proves that the cap does something.
        const auto ink = capBrightness (P::lcdText, P::titleStripTop);
        if (skin == 15)
        {
            EXPECT_NE (ink, P::lcdText) << "a light title strip tones the arrow down";
        }

        b.setButtonText ("up");
        auto image = background (b, false, false);
        expectColour (image.getPixelAt (upOnly.x, upOnly.y), ink, 3, "up arrow");
        EXPECT_EQ (image.getPixelAt (downOnly.x, downOnly.y).getAlpha(), 0);

        for (const char* text : { "UP", "down", "" })
        {
            b.setButtonText (text);
            image = background (b, false, false);
            expectColour (image.getPixelAt (downOnly.x, downOnly.y), ink, 3, juce::String ("down arrow for ") + text);
            EXPECT_EQ (image.getPixelAt (upOnly.x, upOnly.y).getAlpha(), 0) << text;
        }
    }

    // Hover and press fill in edgeLine.
    struct Case { bool highlighted, down; int alpha; };
    // Alphas 76 and 127 are about 30% and 50% of full. A press gives the stronger fill whether or
    // not the pointer is over the button, and the idle state gives no fill at all.
    for (const auto& c : { Case { false, false, 0 }, Case { true, false, 76 }, Case { true, true, 127 }, Case { false, true, 127 } })
    {
        // Pixel (2, 12) lies off the arrow, so it sees only the hover or press fill.
        const auto px = background (b, c.highlighted, c.down).getPixelAt (2, 12);
        EXPECT_NEAR (px.getAlpha(), c.alpha, 2) << c.highlighted << c.down;
        if (c.alpha > 0)
            expectColour (px.withAlpha ((juce::uint8) 255), P::edgeLine, 4, "hover fill");
    }
}

TEST_F (LookAndFeelRackTest, IconButtonDrawsUndoUnlessTextIsRedo)
{
    juce::TextButton b;
    b.setComponentID ("iconbtn");
    b.setSize (26, 24);
    const auto draw = [&] (const char* text) {
        b.setButtonText (text);
        return background (b, false, false);
    };
    // Four renders are made: "undo", empty text and "Redo" with a capital letter must all give the
    // same undo icon, and only the exact text "redo" mirrors it.
    const auto undo = draw ("undo"), blank = draw (""), other = draw ("Redo"), redo = draw ("redo");

    // The arc passes over the top of the circle in iconInk.
    expectColour (undo.getPixelAt (12, 5).withAlpha ((juce::uint8) 255), P::iconInk, 3, "arc");
    // Alpha above 200 shows that (12, 5) lies on the arc's stroke, not on its antialiased fringe.
    EXPECT_GT (undo.getPixelAt (12, 5).getAlpha(), 200);

    int blankDiff = 0, mirrorDiff = 0, redoDiff = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 26; ++x)
        {
            // Both the blank and the capitalised render are summed against undo, so a single zero
            // covers both.
            blankDiff += std::abs (undo.getPixelAt (x, y).getAlpha() - blank.getPixelAt (x, y).getAlpha())
                         + std::abs (undo.getPixelAt (x, y).getAlpha() - other.getPixelAt (x, y).getAlpha());
            // The mirror pairs column x with 25 - x, which flips the 26-pixel width.
            mirrorDiff += std::abs (redo.getPixelAt (x, y).getAlpha() - undo.getPixelAt (25 - x, y).getAlpha());
            redoDiff += std::abs (redo.getPixelAt (x, y).getAlpha() - undo.getPixelAt (x, y).getAlpha());
        }
    EXPECT_EQ (blankDiff, 0) << "no text and any other text draw undo";
    EXPECT_GT (redoDiff, 2000) << "redo differs from undo";
    // The mirror comparison may keep up to an eighth of the plain difference for antialiasing. For
    // example, if redoDiff is 2400, mirrorDiff must stay under 300.
    EXPECT_LT (mirrorDiff, redoDiff / 8) << "redo is undo mirrored";
}

TEST_F (LookAndFeelRackTest, TextLabelIsASpacedCaptionWhoseOpacityShowsItsState)
{
    // Spaces go between characters, so single characters and empty text come back unchanged. A
    // multi-byte UTF-8 input gets its space between characters, not between bytes.
    EXPECT_EQ (spacedCaption ("SOLO"), "S O L O");
    EXPECT_EQ (spacedCaption ("A"), "A");
    EXPECT_EQ (spacedCaption (""), "");
    EXPECT_EQ (spacedCaption (juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac")), juce::String::fromUTF8 ("\xe6\x97\xa5 \xe6\x9c\xac"));

    juce::TextButton b ("SOLO");
    b.setButtonText ("SOLO");
    b.setComponentID ("textlabel");
    b.setSize (90, 24);
    // Alpha 255 is full, 178 is about 70%, 71 about 28% and 49 about 19%. A button that does not
    // toggle, or one that is on, shows full alpha under hover and 70% otherwise; a toggling button
    // that is off drops to 28% under hover and 19% without.
    struct Case { bool toggles, on, highlighted; int alpha; };
    const Case cases[] = {
        { false, false, true, 255 }, { false, false, false, 178 }, { true, true, true, 255 },
        { true, true, false, 178 },  { true, false, true, 71 },    { true, false, false, 49 },
    };
    for (const auto& c : cases)
    {
        b.setClickingTogglesState (c.toggles);
        b.setToggleState (c.on, juce::dontSendNotification);
        const auto image = background (b, c.highlighted, false);
        const auto ink = strongestPixel (image);
        EXPECT_NEAR (ink.getAlpha(), c.alpha, 3) << c.toggles << c.on << c.highlighted;
        expectColour (ink.withAlpha ((juce::uint8) 255), P::faceInk, 8, "caption");
        // Corner pixel (1, 1) stays clear, so the label draws only its caption.
        EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0) << "no face";
    }
}

TEST_F (LookAndFeelRackTest, EraseIconFadesWhenPressed)
{
    juce::TextButton b;
    b.setComponentID ("eraseicon");
    b.setSize (30, 24);
    struct Case { bool highlighted, down; int alpha; };
    // Alpha 216 is about 85% at rest, hover gives full alpha and a press gives about 55% (140).
    for (const auto& c : { Case { false, false, 216 }, Case { true, false, 255 }, Case { true, true, 140 } })
    {
        // Pixel (12, 12) lies on the eraser body.
        const auto px = background (b, c.highlighted, c.down).getPixelAt (12, 12);
        EXPECT_NEAR (px.getAlpha(), c.alpha, 2) << c.highlighted << c.down;
        expectColour (px.withAlpha ((juce::uint8) 255), P::faceInk, 4, "eraser body");
    }
}

//==============================================================================
TEST_F (LookAndFeelRackTest, LcdButtonColoursDerivedFromTheBase)
{
    struct Case { juce::uint32 base; float darkSat, midSat; };
    // The second base has alpha 0x80, which checks that the base's alpha is carried into both
    // derived colours.
    const Case cases[] = {
        { 0xFF6FDD6A, 0.55f, 0.5f },                                                    // saturated: fixed saturations
        { 0x80B4B8B4, juce::Colour (0xFFB4B8B4).getSaturation(), juce::Colour (0xFFB4B8B4).getSaturation() }, // grey stays grey
    };
    for (const auto& c : cases)
    {
        const juce::Colour base (c.base);
        // Both results have fixed brightness (0.30 dark, 0.46 mid) and keep the base's hue and
        // alpha. A saturated base gets saturations 0.55 and 0.5, while a grey base keeps its own
        // low saturation.
        const auto [dark, mid] = lcdButtonColours (base);
        EXPECT_NEAR (dark.getBrightness(), 0.30f, 0.01f);
        EXPECT_NEAR (mid.getBrightness(), 0.46f, 0.01f);
        EXPECT_NEAR (dark.getSaturation(), c.darkSat, 0.02f);
        EXPECT_NEAR (mid.getSaturation(), c.midSat, 0.02f);
        EXPECT_NEAR (dark.getHue(), base.getHue(), 0.02f);
        EXPECT_EQ (dark.getAlpha(), base.getAlpha());
        EXPECT_EQ (mid.getAlpha(), base.getAlpha());
    }
    // The mid colour of the grey base must stay under 0.15 saturation, so it does not turn into a
    // coloured tint.
    EXPECT_LT (lcdButtonColours (juce::Colour (0xFFB4B8B4)).mid.getSaturation(), 0.15f);
}

TEST_F (LookAndFeelRackTest, LcdButtonLightsInItsTickColourOrLcdText)
{
    juce::ToggleButton b ("AUTO");
    b.setComponentID ("lcdbutton");
    b.setSize (80, 28);
    // Pixel (4, 14) lies inside the well, away from the outline.
    const auto well = [&] { return toggle (b).getPixelAt (4, 14); };

    b.setToggleState (false, juce::dontSendNotification);
    expectColour (well(), P::lcdBackground, 2, "unlit well");

    // Lit: the base colour at alpha 0.1 over the well.
    b.setToggleState (true, juce::dontSendNotification);
    // 25/255 is the lit base alpha of about 0.1, blended over lcdBackground.
    expectColour (well(), P::lcdBackground.interpolatedWith (P::lcdText, 25.0f / 255.0f), 3, "lit in lcdText");

    // A tick colour replaces lcdText as the base. The expected blend switches to it with the same
    // 25/255 weight.
    b.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xFFFF7A59));
    expectColour (well(), P::lcdBackground.interpolatedWith (juce::Colour (0xFFFF7A59), 25.0f / 255.0f), 3, "lit in tick colour");

    // Lit outline outside the well at alpha 0.25 of the base.
    const auto rim = toggle (b).getPixelAt (40, 0);
    EXPECT_GT (rim.getAlpha(), 40);
    EXPECT_GT (rim.getRed(), rim.getBlue());
}

TEST_F (LookAndFeelRackTest, OtherTogglesAreRockersWithALamp)
{
    // 60 x 110: rocker 34 x 66 at (13, 11), lamp centre (30, 94).
    juce::ToggleButton b ("POWER");
    b.setSize (60, 110);

    for (int skin : { 0, 13 })
    {
        applyThemePalette (skin);
        const auto what = juce::String ("skin ") + juce::String (skin);

        b.setToggleState (false, juce::dontSendNotification);
        auto image = toggle (b);
        // Pixel (10, 44) is left of the rocker, which spans x 13 to 47, so it shows plain housing.
        expectColour (image.getPixelAt (10, 44), P::rockerHousing, 3, what + " housing");
        // Pixel row 13 has its centre 2.5 below the rocker top at y 11, and each half of the
        // 66-pixel rocker is 33 high. That gives a gradient fraction of 2.5/33.
        expectColour (image.getPixelAt (30, 13), P::rockerRaisedTop.interpolatedWith (P::rockerRaisedBottom, 2.5f / 33.0f), 4, what + " upper half raised");
        expectColour (image.getPixelAt (32, 96), P::ledOff, 4, what + " lamp off");
        // Pixel (36, 94) is 6 pixels right of the lamp centre: off the lamp, but where the glow
        // would fall.
        EXPECT_EQ (image.getPixelAt (36, 94).getAlpha(), 0) << what << " no glow while off";

        b.setToggleState (true, juce::dontSendNotification);
        image = toggle (b);
        expectColour (image.getPixelAt (30, 13), P::rockerSunkTop.interpolatedWith (P::rockerSunkBottom, 2.5f / 33.0f), 4, what + " upper half sunk");
        expectColour (image.getPixelAt (32, 96), P::ledOn, 4, what + " lamp on");

        // Glow and housing edge depend on the flat look.
        const auto glow = image.getPixelAt (36, 94);
        const auto edge = image.getPixelAt (30, 6);
        // Whether the glow and the white edge appear depends on the skin's flatLook flag, so each
        // skin is checked on the branch it takes. Pixel (30, 6) is above the rocker top, on the
        // housing edge.
        if (P::flatLook)
        {
            EXPECT_EQ (glow.getAlpha(), 0) << what;
            expectColour (edge.withAlpha ((juce::uint8) 255), P::rockerRim, 6, what + " edge in rockerRim");
        }
        else
        {
            // Alpha 89 is about 35% of full.
            EXPECT_NEAR (glow.getAlpha(), 89, 8) << what;
            expectColour (glow.withAlpha ((juce::uint8) 255), P::ledOn, 6, what + " glow");
            EXPECT_GT (edge.getRed(), 200) << what << " translucent white edge";
            EXPECT_LT (edge.getAlpha(), 40) << what;
        }
    }
}

TEST_F (LookAndFeelRackTest, ToggleNamedLcdbuttonIsStillARocker)
{
    applyThemePalette (5); // a skin whose rocker housing and LCD well differ clearly
    // named carries "lcdbutton" only as its component name, so only styled, with the ID, draws an
    // LCD well at (10, 44).
    juce::ToggleButton named ("lcdbutton"), styled ("AUTO");
    styled.setComponentID ("lcdbutton");
    for (auto* b : { &named, &styled })
        b->setSize (60, 110);
    expectColour (toggle (named).getPixelAt (10, 44), P::rockerHousing, 3, "named");
    expectColour (toggle (styled).getPixelAt (10, 44), P::lcdBackground, 3, "styled");
}

//==============================================================================
TEST_F (LookAndFeelRackTest, RotaryKnobPointerAndScale)
{
    juce::Slider slider;
    const float start = -2.5f, end = 2.5f;
    const auto knob = [&] (float pos) {
        return paint (80, 80, [&] (juce::Graphics& g) { lf.drawRotarySlider (g, 0, 0, 80, 80, pos, start, end, slider); });
    };
    // R = 38, knob radius 34, centre (40, 40); the pointer spans radius 11 to 30.
    const auto onRay = [] (float angle, float radius) {
        // Angle 0 points straight up and angles grow clockwise, because y grows downwards on
        // screen. Flooring picks the pixel that contains the point.
        return juce::Point<int> ((int) std::floor (40.0f + radius * std::sin (angle)), (int) std::floor (40.0f - radius * std::cos (angle)));
    };

    const auto atStart = knob (0.0f);
    // Radius 20 lies inside the pointer's span of 11 to 30. At position 0 the end-angle point must
    // differ from knobPointer by more than 60 in red plus green.
    const auto p = onRay (start, 20.0f), q = onRay (end, 20.0f);
    expectColour (atStart.getPixelAt (p.x, p.y), P::knobPointer, 6, "pointer at the start angle");
    EXPECT_GT (std::abs (atStart.getPixelAt (q.x, q.y).getRed() - P::knobPointer.getRed())
                   + std::abs (atStart.getPixelAt (q.x, q.y).getGreen() - P::knobPointer.getGreen()), 60);

    const auto atEnd = knob (1.0f);
    expectColour (atEnd.getPixelAt (q.x, q.y), P::knobPointer, 6, "pointer at the end angle");

    // Ticks 0, 6 and 12 are thicker than the others.
    std::array<int, 13> coverage {};
    for (int i = 0; i <= 12; ++i)
    {
        // The 13 ticks are spaced evenly from the start angle to the end angle. Each tick's
        // coverage is the alpha summed over a 3 x 3 block around radius 38.75.
        const auto c = onRay (start + (end - start) * (float) i / 12.0f, 38.75f);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                coverage[(size_t) i] += atStart.getPixelAt (c.x + dx, c.y + dy).getAlpha();
    }
    const int thinnestThick = std::min ({ coverage[0], coverage[6], coverage[12] });
    for (int i = 1; i < 12; ++i)
        if (i != 6)
        {
            EXPECT_GT (thinnestThick, coverage[(size_t) i]) << "tick " << i;
        }

    // Tick 6 sits at angle -2.5 + 5 x 6/12 = 0, straight up, and radius 38 puts it at y = 40 - 38
    // = 2.
    const auto tick = atStart.getPixelAt (40, 2);
    expectColour (tick.withAlpha ((juce::uint8) 255), P::textDim, 8, "tick colour");
}

TEST_F (LookAndFeelRackTest, MacroSliderThumbFadesOutOverTheTopOfTheRange)
{
    // The visibility is 1 up to 0.35, then falls linearly over 0.55 to reach 0 at 0.9. At 0.5 it
    // is 1 - 0.15/0.55, about 0.727.
    EXPECT_FLOAT_EQ (macroThumbVisibility (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (macroThumbVisibility (0.35f), 1.0f);
    EXPECT_NEAR (macroThumbVisibility (0.5f), 1.0f - 0.15f / 0.55f, 1e-6f);
    EXPECT_NEAR (macroThumbVisibility (0.9f), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ (macroThumbVisibility (1.0f), 0.0f);

    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    // 260 x 60: baseline 44, thumb box (tx - 10, 31, 20, 26).
    const auto draw = [&] (double value, float sliderPos) {
        slider.setValue (value, juce::dontSendNotification);
        return paint (260, 60, [&] (juce::Graphics& g) {
            lf.drawLinearSlider (g, 0, 0, 260, 60, sliderPos, 0.0f, 260.0f, juce::Slider::LinearHorizontal, slider);
        });
    };

    struct Case { double value; int alpha; };
    // sliderPos stays at 100 while the value changes, so the fade follows the slider's value, not
    // the drawn position.
    for (const auto& c : { Case { 0.2, 255 }, Case { 0.5, 209 }, Case { 0.9, 0 }, Case { 1.0, 0 } })
    {
        const auto image = draw (c.value, 100.0f);
        // With the thumb centre at x 100, the thumb box spans x 90 to 110 from y 31, so (97, 34)
        // lies inside the thumb body.
        const auto thumb = image.getPixelAt (97, 34);
        EXPECT_NEAR (thumb.getAlpha(), c.alpha, 5) << c.value;
        expectColour (image.getPixelAt (8, 44), P::sliderTrack, 3, "track stays");
        EXPECT_GT (image.getPixelAt (10, 28).getAlpha(), 80) << "scale tick stays";
    }
    const auto opaque = draw (0.2, 100.0f).getPixelAt (97, 34);
    // Row 34 has its centre 3.5 below the box top at 31, over a box height of 26. That gives
    // 3.5/26 along the faceLight-to-faceDark gradient.
    const auto top = P::faceLight.interpolatedWith (P::faceDark, 3.5f / 26.0f);
    expectColour (opaque, top, 6, "thumb body");

    // The thumb never leaves the track's ends.
    EXPECT_EQ (draw (0.0, -50.0f).getPixelAt (2, 33).getAlpha(), 255);
}

TEST_F (LookAndFeelRackTest, ComboBoxIsAnLcdWell)
{
    juce::ComboBox box;
    // The centre pixel must show the well colour and the top row the border colour. The combo box
    // font is 15 high and bold, and the popup menu font is 14 high and regular.
    const auto image = paint (120, 24, [&] (juce::Graphics& g) { lf.drawComboBox (g, 120, 24, false, 0, 0, 0, 0, box); });
    expectColour (image.getPixelAt (60, 12), P::lcdBackground, 2, "well");
    expectColour (image.getPixelAt (60, 0), P::lcdBorder, 6, "border");
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), 15.0f);
    EXPECT_TRUE (lf.getComboBoxFont (box).isBold());
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_FALSE (lf.getPopupMenuFont().isBold());
}

TEST_F (LookAndFeelRackTest, ThemeColoursAreCopiedOnRequest)
{
    // Function pointers read the palette at the moment of each comparison, so the same table
    // checks both skin 0 and skin 6.
    struct Case { int id; juce::Colour (*entry)(); };
    const Case cases[] = {
        { juce::PopupMenu::backgroundColourId, [] { return P::popupBackground; } },
        { juce::PopupMenu::textColourId, [] { return P::text; } },
        { juce::PopupMenu::highlightedBackgroundColourId, [] { return P::popupHighlight; } },
        { juce::PopupMenu::highlightedTextColourId, [] { return P::lcdText; } },
        { juce::ComboBox::textColourId, [] { return P::lcdText; } },
        { juce::BubbleComponent::backgroundColourId, [] { return P::popupBackground; } },
        { juce::Slider::textBoxTextColourId, [] { return P::lcdText; } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id), c.entry()) << std::hex << c.id;

    applyThemePalette (6);
    // The look-and-feel keeps its old copy until applyThemeColours runs. The check assumes that
    // skin 6's popupBackground differs from skin 0's.
    EXPECT_NE (lf.findColour (juce::PopupMenu::backgroundColourId), P::popupBackground) << "copies wait for the call";
    lf.applyThemeColours();
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id), c.entry()) << std::hex << c.id;
}

TEST_F (LookAndFeelRackTest, ComponentsPaintWithThePaletteOfTheMoment)
{
    juce::TextButton b;
    b.setLookAndFeel (&lf);
    b.setSize (80, 30);
    const auto face = [&] {
        juce::Image image (juce::Image::ARGB, 80, 30, true);
        juce::Graphics g (image);
        b.paintEntireComponent (g, false);
        return image.getPixelAt (40, 4);
    };
    // No applyThemeColours call comes between the two checks, yet the face follows skin 9. The
    // button face therefore reads the palette while painting, unlike the copied findColour
    // entries.
    expectColour (face(), P::faceMid.interpolatedWith (P::faceDark, 4.0f / 29.0f), 4, "skin 0");
    applyThemePalette (9);
    expectColour (face(), P::faceMid.interpolatedWith (P::faceDark, 4.0f / 29.0f), 4, "skin 9");
    // The button is detached, so it holds no pointer to the fixture's look-and-feel.
    b.setLookAndFeel (nullptr);
}
