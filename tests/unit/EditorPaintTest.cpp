/*
 * Paints an editor from the EditorTest fixture into off-screen images and checks chosen pixels.
 * The checks cover the shading when the compressor is off, the logo, the flame overlay's dots, the
 * macro glow and the blinking AUTO badge, the hint bubble, and the bottom bar and folded strip of
 * the two-section table. Parameters are set through the processor and time through a ManualClock,
 * so each paint sees a fixed state.
 */
#include "EditorTestSupport.h"

#include "support/ParameterHelpers.h"

using namespace vorna;
using vorna::test::EditorTest;

namespace
{
// Paints only the editor's own layer, not its children, into a transparent image of the editor's
// current size.
juce::Image paintFace (VORNAEditor& e)
{
    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    juce::Graphics g (image);
    e.paint (g);
    return image;
}

// The overlay is painted at the 980 by 224 face size whatever the editor's current size is.
juce::Image paintFlames (VORNAEditor& e)
{
    juce::Image image (juce::Image::ARGB, 980, 224, true);
    juce::Graphics g (image);
    e.flameOverlay->paint (g);
    return image;
}

// Samples every second pixel in both directions, a quarter of the image; 0 means nothing was drawn
// at any sampled pixel.
int alphaSum (const juce::Image& image)
{
    int sum = 0;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            sum += image.getPixelAt (x, y).getAlpha();
    return sum;
}
} // namespace

// Turning comp_on off shades the left of the multiband panel: each colour channel drops to 0.62 of
// its value, within 2, so a red of 100 becomes about 62.
TEST_F (EditorTest, CompressorOffShadesTheLeftOfTheMultibandPanel)
{
    auto editor = makeEditor();
    test::setReal (processor, "comp_on", 1.0f);
    const auto on = paintFace (*editor);
    test::setReal (processor, "comp_on", 0.0f);
    const auto off = paintFace (*editor);

    for (auto pt : { juce::Point<int> (300, 215), juce::Point<int> (120, 80), juce::Point<int> (700, 200) })
    {
        const auto a = on.getPixelAt (pt.x, pt.y), b = off.getPixelAt (pt.x, pt.y);
        EXPECT_NEAR (b.getRed(), a.getRed() * 0.62f, 2.0f) << pt.toString();
        EXPECT_NEAR (b.getGreen(), a.getGreen() * 0.62f, 2.0f) << pt.toString();
        EXPECT_NEAR (b.getBlue(), a.getBlue() * 0.62f, 2.0f) << pt.toString();
    }
    // The macro panel and the strip before it stay as they are; so does the title band.
    for (auto pt : { juce::Point<int> (729, 150), juce::Point<int> (850, 205), juce::Point<int> (500, 30) })
        EXPECT_EQ (on.getPixelAt (pt.x, pt.y), off.getPixelAt (pt.x, pt.y)) << pt.toString();
}

// The logo mask is 118 by 108, twice the 59 by 54 titleLogo rectangle at (30, 5), and x 59 is that
// rectangle's centre column.
TEST_F (EditorTest, TitleBandShowsTheLogoMaskInTheAccentColour)
{
    auto editor = makeEditor();
    ASSERT_TRUE (editor->titleLogoImage.isValid());
    EXPECT_EQ (editor->titleLogoImage.getWidth(), 118);
    EXPECT_EQ (editor->titleLogoImage.getHeight(), 108);
    const auto face = paintFace (*editor);
    // The ring of the logo passes through the top of its rectangle's centre column.
    const auto logo = face.getPixelAt (59, 8);
    EXPECT_NEAR (logo.getRed(), ThemePalette::accent.getRed(), 40);
    EXPECT_NEAR (logo.getGreen(), ThemePalette::accent.getGreen(), 40);
    EXPECT_EQ (face.getPixelAt (500, 63), ThemePalette::background) << "the line under the title strip";
}

// Depth 0 keeps the macro fire out of the overlay, so only band flames can add alpha.
TEST_F (EditorTest, FlameDotsFollowTheBandsOnlyWhileTheCompressorRuns)
{
    auto editor = makeEditor();
    test::setReal (processor, "comp_on", 1.0f);
    test::setReal (processor, "depth", 0.0f);

    EXPECT_EQ (alphaSum (paintFlames (*editor)), 0) << "no flames, no fire";

    // A full flame level on band 0 gives a bright warm dot while the mid band stays unlit. Storing
    // 8 in that band's fizzActivity then shifts the dot towards red.
    editor->flameLevel[0] = 1.0f;
    auto image = paintFlames (*editor);
    auto core = image.getPixelAt (255, 132); // top-right corner of the low gain knob
    EXPECT_GT (core.getAlpha(), 200);
    EXPECT_GT (core.getRed(), core.getGreen());
    EXPECT_GT (core.getGreen(), core.getBlue());
    EXPECT_GT (core.getGreen(), 110) << "a warm, not a hot, dot";
    EXPECT_EQ (image.getPixelAt (449, 130).getAlpha(), 0) << "the mid band stays dark";

    processor.meters.fizzActivity[0].store (8.0f);
    core = paintFlames (*editor).getPixelAt (255, 132);
    EXPECT_LT (core.getGreen(), 100) << "a hot band burns red";

    editor->flameLevel[0] = 0.04f;
    EXPECT_EQ (alphaSum (paintFlames (*editor)), 0) << "levels below 0.05 draw nothing";

    editor->flameLevel[0] = 1.0f;
    test::setReal (processor, "comp_on", 0.0f);
    EXPECT_EQ (alphaSum (paintFlames (*editor)), 0);
    processor.meters.fizzActivity[0].store (0.0f);
}

TEST_F (EditorTest, MacroFireGlowsNearTheTop)
{
    auto editor = makeEditor();
    test::setReal (processor, "comp_on", 0.0f);

    // With comp_on off, the macro fire is the only flame source left.
    editor->depthSlider.setValue (10.0, juce::dontSendNotification);
    EXPECT_EQ (alphaSum (paintFlames (*editor)), 0) << "no fire below 18 %";

    editor->depthSlider.setValue (100.0, juce::dontSendNotification);
    const auto image = paintFlames (*editor);
    // The glow centre sits near (945.8, 122.7) with a radius of 92 units.
    const auto glow = image.getPixelAt (880, 122);
    EXPECT_GT (glow.getAlpha(), 0);
    EXPECT_GT (glow.getRed(), glow.getGreen() + 100);
    EXPECT_EQ (image.getPixelAt (800, 215).getAlpha(), 0) << "outside the glow's radius";

    editor->depthSlider.setValue (80.0, juce::dontSendNotification);
    EXPECT_EQ (paintFlames (*editor).getPixelAt (880, 122).getAlpha(), 0) << "no glow before 95.9 %";
}

TEST_F (EditorTest, AutoBadgeBlinksWhileAutoFizzoRuns)
{
    // The clock starts 10 ms into 550 ms slot 40, an even slot, so the badge shows; each 550 ms
    // advance flips the slot's parity.
    test::ManualClock clock (550.0 * 40 + 10.0);
    auto editor = makeEditor();
    test::setReal (processor, "depth", 0.0f);
    test::setReal (processor, "comp_on", 1.0f);
    test::setReal (processor, "fz_auto", 1.0f);

    // The badge is 92 by 24 units, centred on the depth slider's centre at (854, 141), so x 814
    // lies inside its left half.
    const auto badgePixel = [&] { return paintFlames (*editor).getPixelAt (854 - 40, 141); };
    EXPECT_GT (badgePixel().getAlpha(), 250) << "shown in an even 550 ms slot";
    clock.advance (550.0);
    EXPECT_EQ (badgePixel().getAlpha(), 0) << "hidden in an odd one";
    clock.advance (550.0);
    EXPECT_GT (badgePixel().getAlpha(), 250);

    test::setReal (processor, "comp_on", 0.0f);
    EXPECT_EQ (badgePixel().getAlpha(), 0) << "never while the compressor is off";
    test::setReal (processor, "fz_auto", 0.0f);
}

TEST_F (EditorTest, HintBubbleSitsAboveOrBelowItsTarget)
{
    auto editor = makeEditor();
    // Paints only what is drawn over the children, onto white, so any dark pixel comes from the
    // bubble.
    const auto paintHint = [&] {
        juce::Image image (juce::Image::ARGB, 980, 224, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        editor->paintOverChildren (g);
        return image;
    };
    EXPECT_EQ (paintHint().getPixelAt (815, 80), juce::Colours::white) << "no bubble without a shown hint";

    editor->hintShownId = 1;
    editor->hintText = "AUTO";
    editor->hintRect = { 804, 91, 22, 22 };
    auto image = paintHint();
    EXPECT_LT (image.getPixelAt (815, 74).getRed(), 40) << "above the target: bubble from y 64";
    EXPECT_EQ (image.getPixelAt (815, 100), juce::Colours::white);

    editor->hintRect = { 30, 5, 59, 20 };
    image = paintHint();
    EXPECT_LT (image.getPixelAt (59, 42).getRed(), 40) << "a target above y 32 gets its bubble below";
    EXPECT_LT (image.getPixelAt (59, 30).getRed(), 40) << "with the arrow pointing up";
    EXPECT_EQ (image.getPixelAt (59, 60), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (2, 42), juce::Colours::white) << "kept 4 units inside the editor";
}

TEST_F (EditorTest, BottomBarAndFoldedStripsNeedTwoSections)
{
    setRackSectionTable (&test::twoSectionTable());
    auto editor = makeEditor();
    auto face = paintFace (*editor);
    const auto bar = face.getPixelAt (500, 236);
    const auto bg = ThemePalette::background;
    // The bottom bar is the background scaled by 0.7407407 in each channel, within 1.
    EXPECT_NEAR (bar.getRed(), (int) (bg.getRed() * 0.7407407f), 1);
    EXPECT_NEAR (bar.getBlue(), (int) (bg.getBlue() * 0.7407407f), 1);
    // An open section's fold switch is filled with the faceplate accent.
    const auto sw = face.getPixelAt (48, 232);
    const auto accent = editor->faceplateAccent();
    EXPECT_NEAR (sw.getRed(), accent.getRed(), 2);
    EXPECT_NEAR (sw.getGreen(), accent.getGreen(), 2);

    // Folding by hand sets both the target and the amount. setSize applies the new height because
    // nothing animates here.
    editor->sectionOpen[4] = false;
    editor->foldAmount[4] = 1.0f;
    editor->setSize (980, editor->editorHeight());
    face = paintFace (*editor);
    // The folded STEREO strip: popup background under a faint white sheen, with its lamp.
    const auto strip = face.getPixelAt (700, 160);
    EXPECT_NEAR (strip.getRed(), ThemePalette::popupBackground.getRed(), 12);
    const auto lamp = face.getPixelAt (59, 164); // inside the lamp at (57, 161), beside its shine
    // The lamp is compared with the LED colour for the current st_on value, so the check holds
    // either way.
    const auto led = processor.parameters.getRawParameterValue ("st_on")->load() > 0.5f ? ThemePalette::ledOn : ThemePalette::ledOff;
    EXPECT_NEAR (lamp.getRed(), led.getRed(), 40);
    EXPECT_NEAR (lamp.getGreen(), led.getGreen(), 40);
}
