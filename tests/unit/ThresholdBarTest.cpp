/*
 * Drives a ThresholdBar placed at (20, 50) with size 200×14 inside a 400×120 parent, using
 * synthetic mouse events. It checks the parameter value the bar writes, the floating value flag
 * shown while dragging, the double-click reset, the painted segments and marker, and what happens
 * with very narrow widths and unknown ids. Each test gets a fresh processor with a GestureRecorder
 * attached. Tests can therefore assert both the final real value and that every parameter change
 * happened between a gesture begin and end.
 */
#include "InstrumentTestSupport.h"

#include "ui/ThemePalette.h"
#include "ui/ThresholdBar.h"
#include "ui/ThresholdGeometry.h"

#include <cmath>

using namespace vorna;
using vorna::test::MouseDriver;
using P = ThemePalette;

namespace
{
class ThresholdBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Palette 0 is applied before anything paints, so the colour checks compare against a
        // known theme.
        applyThemePalette (0);
        parent.setSize (400, 120);
        parent.addAndMakeVisible (bar);
        // Bar x 20 and y 50 fix where the flag lands in parent coordinates in the drag test.
        bar.setBounds (20, 50, 200, 14);
    }

    VORNAProcessor processor;
    juce::Component parent;
    // Declared after processor, so the bar is built against a processor that already exists; band
    // index 0 pairs with the thresh_l id.
    ThresholdBar bar { processor, "thresh_l", 0 };
    test::GestureRecorder recorder { processor };
};
} // namespace

TEST_F (ThresholdBarTest, ClicksMapAlongTheScale)
{
    MouseDriver mouse (bar);
    struct Case { float x; float db; };
    // The expected values fit a 2 px inset at each end over a 196 px span: x 100 gives (100 − 2) /
    // 196 = 0.5 → −28 dB and x 51 gives 0.25 → −38 dB, while x 0 and x 199 fall outside and clamp
    // to −48 and 0 dB.
    for (const auto& c : { Case { 199.0f, 0.0f }, Case { 0.0f, -48.0f }, Case { 100.0f, -28.0f }, Case { 51.0f, -38.0f } })
    {
        mouse.click (c.x, 7.0f);
        EXPECT_NEAR (test::realValue (processor, "thresh_l"), c.db, 0.051f) << c.x;
    }
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
    // Each click is its own gesture, so four clicks must open four gestures.
    EXPECT_EQ (recorder.count (test::GestureRecorder::Event::begin), 4);
}

TEST_F (ThresholdBarTest, FlagFollowsTheDragAndStaysInsideTheParent)
{
    MouseDriver mouse (bar);
    mouse.down (100.0f, 7.0f);
    auto* flag = bar.getValueFlag();
    ASSERT_NE (flag, nullptr);
    EXPECT_EQ (flag->getParentComponent(), &parent);
    EXPECT_EQ (flag->getName(), juce::String ("valueflag"));
    bool clicks = true, childClicks = true;
    flag->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    EXPECT_TRUE (flag->isAlwaysOnTop());
    EXPECT_TRUE (flag->isVisible());
    EXPECT_EQ (flag->text, juce::String ("-28.0 dB"));
    // The 58 px flag is centred on parent x 20 + 100 = 120 and sits 22 px above the bar's top edge
    // at 50.
    EXPECT_EQ (flag->getBounds(), juce::Rectangle<int> (120 - 29, 28, 58, 16));

    // Near the left end of the parent the flag is pushed inside it.
    mouse.drag (-15.0f, 7.0f);
    EXPECT_TRUE (flag->isVisible());
    // Bar x −15 is parent x 5, so a centred flag would start at −24; it is pushed to the parent's
    // left edge instead.
    EXPECT_EQ (flag->getX(), 0);
    EXPECT_EQ (flag->text, juce::String ("-48.0 dB"));

    // More than 24 px beyond an end hides the flag but the value keeps following (clamped).
    mouse.drag (230.0f, 7.0f);
    EXPECT_FALSE (flag->isVisible());
    EXPECT_FLOAT_EQ (test::realValue (processor, "thresh_l"), 0.0f);
    mouse.drag (150.0f, 45.0f); // more than 26 px below
    EXPECT_FALSE (flag->isVisible());
    // (150 − 2) / 196 is the same inset mapping the clicks use, so distance below the bar hides
    // the flag without changing how x maps to a value.
    EXPECT_NEAR (test::realValue (processor, "thresh_l"), thresholdBarDb (148.0f / 196.0f, -28.0f), 0.051f);
    mouse.drag (150.0f, 30.0f);
    EXPECT_TRUE (flag->isVisible());

    mouse.up (150.0f, 30.0f);
    EXPECT_FALSE (flag->isVisible());
    EXPECT_EQ (bar.getValueFlag(), flag); // kept for the next drag
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));

    // A bar at the parent's right edge keeps its flag inside.
    bar.setBounds (390, 50, 10, 14);
    // The bar now spans parent x 390 to 400, so a centred flag would overrun 400 and is shifted
    // left to end exactly there.
    mouse.click (9.0f, 7.0f);
    EXPECT_EQ (flag->getRight(), 400);
}

TEST_F (ThresholdBarTest, DoubleClickRestoresTheBandDefault)
{
    for (int band = 0; band < 3; ++band)
    {
        static const char* ids[] = { "thresh_l", "thresh_m", "thresh_h" };
        static const float defaults[] = { -28.0f, -25.0f, -30.0f };
        // These bars are never added to the parent; clicking and double-clicking must still work
        // without one.
        ThresholdBar b (processor, ids[band], band);
        b.setSize (200, 14);
        MouseDriver mouse (b);
        mouse.click (190.0f, 7.0f);
        EXPECT_GT (test::realValue (processor, ids[band]), -5.0f);
        // Clearing here limits the gesture check to the changes made by the double-click alone.
        recorder.clear();
        mouse.doubleClick (190.0f, 7.0f);
        EXPECT_NEAR (test::realValue (processor, ids[band]), defaults[band], 1.0e-4f);
        EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
    }
}

TEST_F (ThresholdBarTest, SegmentsShowLevelAndThreshold)
{
    test::setReal (processor, "thresh_l", -28.0f); // the middle of the bar
    bar.levelDb = -10.0f;
    const int n = thresholdSegmentCount (200.0f);
    ASSERT_EQ (n, 28);
    // Segment centres lie at 2 + 7i + 2 px, a 7 px pitch after a 2 px inset; y 7 is the vertical
    // middle of the 14 px bar.
    const auto centreOf = [] (int i) { return juce::Point<int> (2 + 7 * i + 2, 7); };
    // A segment's dB is taken at the middle of its slot, at fraction (i + 0.5) / 28.
    const auto levelOf = [&] (int i) { return thresholdBarDb (((float) i + 0.5f) / (float) n, -28.0f); };

    auto image = test::paintComponent (bar);
    for (int i : { 0, 5, 13, 14, 20, 27 })
    {
        // A segment is lit while the −10 dB level is above its dB, and counts as over once it
        // reaches the −28 dB threshold; segment 27 sits at fraction 0.98, so it is over.
        const bool lit = -10.0f > levelOf (i), over = -28.0f <= levelOf (i);
        EXPECT_TRUE (test::nearColour (image.getPixelAt (centreOf (i).x, centreOf (i).y), thresholdSegmentColour (lit, over), 3))
            << i << " " << image.getPixelAt (centreOf (i).x, centreOf (i).y).toDisplayString (true);
    }
    const int markerX = (int) std::round (thresholdBarX (-28.0f, -28.0f, 200.0f));
    EXPECT_TRUE (test::nearColour (image.getPixelAt (markerX, 7), P::thresholdMarker, 40));

    // Compressor off or band muted: everything unlit, marker dimmed.
    bar.active = false;
    image = test::paintComponent (bar);
    for (int i : { 0, 5, 20 })
        EXPECT_TRUE (test::nearColour (image.getPixelAt (centreOf (i).x, centreOf (i).y), thresholdSegmentColour (false, -28.0f <= levelOf (i)), 3)) << i;
    EXPECT_TRUE (test::nearColour (image.getPixelAt (markerX, 7), P::textDim, 40));
}

TEST_F (ThresholdBarTest, NarrowBarsGiveFiniteValues)
{
    MouseDriver mouse (bar);
    // Widths down to 0 leave no span after the end insets; each click must still store a finite
    // value, no recorded change may be NaN, and painting must run.
    for (int w : { 4, 3, 1, 0 })
    {
        bar.setSize (w, 14);
        for (float x : { 1.0f, 2.0f, 3.0f })
        {
            mouse.click (x, 7.0f);
            EXPECT_TRUE (std::isfinite (processor.parameters.getParameter ("thresh_l")->getValue())) << w << " " << x;
        }
        for (const auto& e : recorder.events())
            EXPECT_FALSE (std::isnan (e.value)) << w;
        test::paintComponent (bar);
    }
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
}

TEST_F (ThresholdBarTest, UnknownParameterDoesNothing)
{
    ThresholdBar b (processor, "thresh_x", 1);
    b.setSize (200, 14);
    parent.addAndMakeVisible (b);
    MouseDriver mouse (b);
    mouse.down (100.0f, 7.0f);
    mouse.drag (120.0f, 7.0f);
    mouse.up (120.0f, 7.0f);
    mouse.doubleClick (120.0f, 7.0f);
    // An id the processor doesn't know produces no gesture events and no flag, and painting still
    // runs.
    EXPECT_TRUE (recorder.events().empty());
    EXPECT_EQ (b.getValueFlag(), nullptr);
    test::paintComponent (b);
}
