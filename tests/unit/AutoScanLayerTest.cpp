/*
 * Checks the scan overlay's geometry helpers, which map a section rectangle to the area the scan
 * covers and place the sweep line at a given time. It also checks what AutoScanLayer paints under
 * a fixed manual clock, and how its timer step drives the pulse and level values and the last
 * painted area.
 */
#include "editor/AutoScanLayer.h"
#include "support/TestSupport.h"
#include "ui/ThemePalette.h"

#include <gtest/gtest.h>

using namespace vorna;

TEST (ScanTargetRect, FoldShortensTheSectionDownToItsStrip)
{
    struct Case { juce::Rectangle<int> section; int offset; float fold; juce::Rectangle<int> expected; };
    // An offset raises the top (100 - 30 = 70), and a fold of 1 shrinks the section to a 34-pixel
    // strip. A fold of 0.5 removes round(0.5 * 166) = 83 of 200 pixels, leaving 117; for a
    // 35-pixel section, round(0.5) = 1 pixel goes, leaving 34.
    const Case cases[] = {
        { { 0, 100, 980, 200 }, 30, 0.0f, { 0, 70, 980, 200 } },
        { { 0, 100, 980, 200 }, 30, 1.0f, { 0, 70, 980, 34 } },
        { { 0, 100, 980, 200 }, 0, 0.5f, { 0, 100, 980, 117 } },
        { { 0, 10, 980, 35 }, 0, 0.5f, { 0, 10, 980, 34 } },     // 0.5 rounds away from zero
        { { 0, 10, 980, 0 }, 0, 0.0f, {} },
        { { 20, 10, 400, 90 }, 0, 0.0f, { 0, 10, 980, 90 } },    // always the rack's full width
    };
    for (const auto& c : cases)
        EXPECT_EQ (scanTargetRect (c.section, c.offset, c.fold), c.expected) << c.section.toString() << " " << c.fold;
    // scanTargetSections lists the scannable sections, and section 1 is not among them.
    EXPECT_EQ (scanTargetSections, (std::array<int, 5> { 0, 2, 3, 4, 5 }));
}

TEST (ScanSweep, LineMovesDownOncePerPeriod)
{
    const juce::Rectangle<int> r (0, 20, 980, 100);
    EXPECT_FLOAT_EQ (scanSweep (r, false, 0.0).lineY, 20.0f);
    // The line crosses the 100-pixel rectangle once every 1100 ms: 550 ms is half-way down (y 70),
    // and 7 periods plus 275 ms is a quarter of the way (y 45).
    EXPECT_FLOAT_EQ (scanSweep (r, false, 550.0).lineY, 70.0f);
    EXPECT_FLOAT_EQ (scanSweep (r, false, 1100.0 * 7 + 275.0).lineY, 45.0f);
    EXPECT_FLOAT_EQ (scanSweep (r, true, 1300.0).lineY, 70.0f);
    EXPECT_FLOAT_EQ (scanSweep (r, false, 0.0).trail, 45.0f);
    // The trail is 45 pixels for a 100-pixel section and 56 for a 200-pixel one.
    EXPECT_FLOAT_EQ (scanSweep ({ 0, 0, 980, 200 }, false, 0.0).trail, 56.0f);
}

namespace
{
class ScanLayerPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Theme 0 is applied first because the scan line's colour is compared with
        // ThemePalette::lcdText.
        applyThemePalette (0);
        layer.setSize (200, 140);
        // Only section 2 has a target rectangle; every other section returns an empty one and is
        // not painted.
        layer.targetRect = [] (int t) { return t == 2 ? juce::Rectangle<int> (0, 20, 200, 100) : juce::Rectangle<int>(); };
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, 200, 140, true);
        juce::Graphics g (image);
        layer.paint (g);
        return image;
    }

    test::ManualClock clock { 1100.0 * 3 + 555.5 };   // scan line at y 70.5: it fills row 70
    AutoScanLayer layer;
};
} // namespace

TEST_F (ScanLayerPaint, FullPulseDrawsFillEdgesAndScanLine)
{
    layer.pulse[2] = 1.0f;
    layer.level = 1.0f;
    const auto image = paint();

    // Fill alpha 0.075 * 255 is about 19. The top edge, 0.55 drawn over the fill, comes to about
    // 0.584 * 255, which is 149.
    EXPECT_NEAR (image.getPixelAt (100, 100).getAlpha(), 19, 1) << "section fill at 0.075";
    EXPECT_GE (image.getPixelAt (100, 70).getAlpha(), 242) << "scan line at 0.95 over the fill";
    const auto line = image.getPixelAt (100, 70);
    EXPECT_NEAR (line.getRed(), ThemePalette::lcdText.getRed(), 3);
    EXPECT_NEAR (line.getGreen(), ThemePalette::lcdText.getGreen(), 3);
    EXPECT_NEAR (line.getBlue(), ThemePalette::lcdText.getBlue(), 3);
    EXPECT_NEAR (image.getPixelAt (100, 20).getAlpha(), 149, 4) << "top edge line at 0.55 over the fill";
    EXPECT_GT (image.getPixelAt (100, 60).getAlpha(), image.getPixelAt (100, 30).getAlpha()) << "trail brightens towards the line";
    EXPECT_EQ (image.getPixelAt (100, 130).getAlpha(), 0) << "nothing outside the section";
}

TEST_F (ScanLayerPaint, IntensityFollowsPulseTimesLevelAndZeroPulseDrawsNothing)
{
    layer.pulse[2] = 1.0f;
    layer.level = 0.5f;
    // Halving the level halves the fill: 0.0375 * 255 is about 10.
    EXPECT_NEAR (paint().getPixelAt (100, 100).getAlpha(), 10, 1);

    layer.pulse[2] = 0.0f;
    layer.level = 1.0f;
    const auto image = paint();
    for (int y = 0; y < 140; y += 5)
        ASSERT_EQ (image.getPixelAt (100, y).getAlpha(), 0);
}

TEST (AutoScanLayer, IgnoresTheMouseAndCarriesItsStyleId)
{
    AutoScanLayer layer;
    bool self = true, children = true;
    layer.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (layer.getComponentID(), "autoscan");
}

TEST (AutoScanLayer, TimerStepMovesPulsesAndLevel)
{
    AutoScanLayer layer;
    layer.setSize (980, 300);
    layer.targetRect = [] (int t) { return t == 2 ? juce::Rectangle<int> (0, 20, 980, 100) : juce::Rectangle<int>(); };
    const std::array<bool, 5> multiband { false, false, true, false, false };

    // A scanning step raises section 2's pulse to 0.35 and the level to 0.2. The area to repaint
    // is the target grown by 2 pixels on each side.
    layer.timerStep (true, multiband);
    EXPECT_FLOAT_EQ (layer.pulse[2], 0.35f);
    EXPECT_FLOAT_EQ (layer.level, 0.2f);
    EXPECT_FALSE (layer.idle);
    EXPECT_EQ (layer.lastArea, juce::Rectangle<int> (-2, 18, 984, 104));

    for (int i = 0; i < 60; ++i)
        layer.timerStep (false, multiband);
    // After 60 idle steps the level settles near 0.45 and the pulse nears 1.
    EXPECT_NEAR (layer.level, 0.45f, 1e-3f);
    EXPECT_TRUE (layer.idle);
    EXPECT_GT (layer.pulse[2], 0.996f);

    // With no section flagged, the pulse decays by about 0.18 per step and reaches zero within 30
    // steps; the repaint area then empties.
    layer.timerStep (false, {});
    EXPECT_NEAR (layer.pulse[2], 0.82f, 0.01f);
    int steps = 1;
    while (layer.pulse[2] > 0.0f && steps < 100)
    {
        layer.timerStep (false, {});
        ++steps;
    }
    EXPECT_EQ (layer.pulse[2], 0.0f) << "a fading pulse snaps to zero below 0.01";
    EXPECT_LT (steps, 30);
    EXPECT_TRUE (layer.lastArea.isEmpty());
}
