// What the editor asks to repaint on each tick, and the face it keeps drawn between frames.
#include "EditorTestSupport.h"

#include "support/ParameterHelpers.h"
#include "support/RepaintRecorder.h"

using namespace vorna;
using vorna::test::EditorTest;

namespace
{
/** Records the areas that the ticks run by tick() ask to repaint. */
juce::RectangleList<int> repaintsDuring (VORNAEditor& editor, const std::function<void()>& tick)
{
    auto* recorder = new test::RepaintRecorder (editor);
    editor.setCachedComponentImage (recorder);
    recorder->clear(); // installing it repaints the editor
    tick();
    auto areas = recorder->areas;
    editor.setCachedComponentImage (nullptr);
    return areas;
}

void runTicks (VORNAEditor& editor, int n)
{
    for (int i = 0; i < n; ++i)
        editor.timerTick (true);
}

/** The editor's own layer as paint() draws it, through a graphics context scaled by s. */
juce::Image paintEditor (VORNAEditor& e, float s)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) e.getWidth() * s), juce::roundToInt ((float) e.getHeight() * s), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (s));
    e.paint (g);
    return image;
}

/** The same layer drawn straight, without the kept face. */
juce::Image paintEditorDirectly (VORNAEditor& e, float s)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) e.getWidth() * s), juce::roundToInt ((float) e.getHeight() * s), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (s));
    e.paintStillFace (g);
    e.drawRackFaceplates (g);
    return image;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

class EditorRepaintTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor = makeEditor();
        editor->setVisible (true);
        // Let the first tick's requests and the scan layer's settling pass.
        runTicks (*editor, 40);
    }

    void TearDown() override
    {
        editor.reset();
        EditorTest::TearDown();
    }

    test::ManualClock clock;
    std::unique_ptr<VORNAEditor> editor;
};
} // namespace

TEST_F (EditorRepaintTest, TicksWithNothingMovingRepaintNothing)
{
    const auto areas = repaintsDuring (*editor, [&] {
        for (int i = 0; i < 30; ++i)
        {
            clock.advance (33.0);
            editor->timerTick (true);
        }
    });
    EXPECT_TRUE (areas.isEmpty()) << areas.getBounds().toString();
}

TEST_F (EditorRepaintTest, AMovingMeterRepaintsOnlyItsBar)
{
    auto& bar = editor->thresholdBars[1];
    processor.meters.bandLevelDb[1].store (-3.0f);
    const auto areas = repaintsDuring (*editor, [&] { editor->timerTick (true); });
    ASSERT_FALSE (areas.isEmpty());
    EXPECT_EQ (areas.getBounds(), bar.getBounds());

    // A level change inside one segment shows nothing new.
    processor.meters.bandLevelDb[1].store (-3.01f);
    EXPECT_TRUE (repaintsDuring (*editor, [&] { editor->timerTick (true); }).isEmpty());
}

TEST_F (EditorRepaintTest, AHostParameterChangeRepaintsItsReadoutAndTheFaceWhenItShowsThere)
{
    // A new gain: its knob and its readout, nothing else.
    test::setReal (processor, "gain_m", 4.5f);
    auto areas = repaintsDuring (*editor, [&] { editor->timerTick (true); });
    EXPECT_TRUE (areas.getBounds().intersects (editor->gainMidLcd.getBounds()));
    EXPECT_FALSE (areas.getBounds().intersects (editor->thresholdBars[0].getBounds()));
    EXPECT_FALSE (areas.getBounds().intersects (editor->layoutRect ("titleLogo")));

    // The compressor's power shades the face: the whole editor.
    test::setReal (processor, "comp_on", 0.0f);
    areas = repaintsDuring (*editor, [&] { editor->timerTick (true); });
    EXPECT_TRUE (areas.containsRectangle (editor->getLocalBounds()));
}

TEST_F (EditorRepaintTest, WithAutoFizzoOnOnlyTheBlinkingBadgeRepaints)
{
    test::setReal (processor, "comp_on", 1.0f);
    test::setReal (processor, "fz_auto", 1.0f);
    // Stand at the start of a shown half of the badge's 1100 ms blink.
    clock.set (1100.0 * 10.0);
    runTicks (*editor, 40);

    EXPECT_TRUE (repaintsDuring (*editor, [&] { runTicks (*editor, 5); }).isEmpty()) << "same blink phase, nothing new";

    clock.advance (550.0);
    const auto areas = repaintsDuring (*editor, [&] { editor->timerTick (true); });
    ASSERT_FALSE (areas.isEmpty()) << "the badge went out";
    const auto badge = juce::Rectangle<int> (92, 24).withCentre (editor->depthSlider.getBounds().getCentre());
    EXPECT_TRUE (areas.getBounds().contains (badge));
    EXPECT_TRUE (badge.expanded (4).contains (areas.getBounds())) << areas.getBounds().toString();

    // Coming back, and a lamp glow that brightens, repaint the badge and the lamp's glow only.
    clock.advance (550.0);
    processor.meters.preLimiterPeakDb.store (-6.0f);
    const auto lamp = editor->fizzoAutoLamp.getBounds();
    const auto glowAndBadge = repaintsDuring (*editor, [&] { editor->timerTick (true); });
    EXPECT_TRUE (glowAndBadge.getBounds().contains (badge));
    EXPECT_TRUE (glowAndBadge.getBounds().contains (lamp));
    EXPECT_TRUE (badge.expanded (4).getUnion (lamp.expanded (36)).contains (glowAndBadge.getBounds())) << glowAndBadge.getBounds().toString();
}

TEST_F (EditorRepaintTest, TheKeptFaceMatchesTheFaceDrawnStraight)
{
    for (float s : { 1.0f, 0.5f, 2.0f, 1.5f })
        EXPECT_EQ (differingPixels (paintEditor (*editor, s), paintEditorDirectly (*editor, s)), 0) << "scale " << s;
}

TEST_F (EditorRepaintTest, TheKeptFaceIsDrawnOnceAndAgainForANewSkinScaleOrPowerState)
{
    const auto first = paintEditor (*editor, 1.0f);
    const int builds = editor->faceLayer.builds;
    EXPECT_EQ (differingPixels (paintEditor (*editor, 1.0f), first), 0);
    EXPECT_EQ (editor->faceLayer.builds, builds) << "same inputs: the kept face is reused";

    // A skin switch: the next paint shows the new skin, as a fresh editor would.
    applyThemePalette (5);
    const auto skinned = paintEditor (*editor, 1.0f);
    EXPECT_EQ (editor->faceLayer.builds, builds + 1);
    EXPECT_GT (differingPixels (skinned, first), 1000);
    EXPECT_EQ (differingPixels (skinned, paintEditorDirectly (*editor, 1.0f)), 0);
    {
        VORNAEditor fresh (processor);
        EXPECT_EQ (differingPixels (skinned, paintEditor (fresh, 1.0f)), 0);
    }

    // A scale change draws it again at the new pixel size.
    const auto big = paintEditor (*editor, 2.0f);
    EXPECT_EQ (editor->faceLayer.builds, builds + 2);
    EXPECT_EQ (editor->faceLayer.image.getWidth(), 2 * editor->getWidth());
    EXPECT_EQ (differingPixels (big, paintEditorDirectly (*editor, 2.0f)), 0);

    // The compressor's power switch shades part of the face.
    test::setReal (processor, "comp_on", 0.0f);
    const auto off = paintEditor (*editor, 2.0f);
    EXPECT_EQ (editor->faceLayer.builds, builds + 3);
    EXPECT_GT (differingPixels (off, big), 1000);
    EXPECT_EQ (differingPixels (off, paintEditorDirectly (*editor, 2.0f)), 0);
}
