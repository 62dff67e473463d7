/*
 * Drives the BandStrip crossover control with a mouse driver in strip coordinates while recording
 * parameter gestures. A press picks a drag mode by position: near the low or high divider, between
 * them, or with ctrl a spread around their centre. Pinch, right-click solo, alt right-click mute
 * and double-click reset act on the same parameters. Every change must fall inside a begin/end
 * gesture, and a value flag added to the parent shows the dragged frequencies.
 */
#include "InstrumentTestSupport.h"

#include "ui/BandStrip.h"
#include "ui/BandStripGeometry.h"
#include "ui/ThemePalette.h"

#include <cmath>

using namespace vorna;
using vorna::test::MouseDriver;
using E = vorna::test::GestureRecorder::Event;
using P = ThemePalette;

namespace
{
// The strip sits at editor x 200, so the default crossovers fall on strip x 125 and 317.
class BandStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ThemePalette colours are read statically, so each test starts on palette 0 and TearDown
        // puts it back.
        applyThemePalette (0);
        parent.setSize (980, 300);
        parent.addAndMakeVisible (strip);
        strip.setBounds (200, 40, 500, 22);
    }
    void TearDown() override { applyThemePalette (0); }

    // Maps a frequency to strip x; 200 is the strip's x in the parent.
    float x (float hz) const { return bandStripX (hz, 200.0f); }
    float shownLowX() const { return x (strip.shownLowHz()); }
    float shownHighX() const { return x (strip.shownHighHz()); }
    std::array<bool, 3> mutes()
    {
        // A mute parameter above 0.5 counts as on.
        return { test::realValue (processor, "mute_l") > 0.5f, test::realValue (processor, "mute_m") > 0.5f,
                 test::realValue (processor, "mute_h") > 0.5f };
    }

    VORNAProcessor processor;
    juce::Component parent;
    // Members are built in declaration order, so the processor exists before the strip, the
    // recorder and the driver use it.
    BandStrip strip { processor };
    test::GestureRecorder recorder { processor };
    MouseDriver mouse { strip };
};
} // namespace

TEST_F (BandStripTest, DefaultDividersLineUpWithTheBarGaps)
{
    // 200 + 125 and 200 + 317 are the default crossovers, 88.3 Hz and 2500 Hz.
    EXPECT_NEAR (strip.getX() + shownLowX(), 325.0f, 0.01f);
    EXPECT_NEAR (strip.getX() + shownHighX(), 517.0f, 0.01f);
    const auto image = test::paintComponent (strip);
    // Row 11 is the middle of the 22 px strip; pixels either side of each divider show the panel
    // colour of the gap, while a band pixel does not.
    for (int px : { 124, 125, 316, 317 })
        EXPECT_TRUE (test::nearColour (image.getPixelAt (px, 11), P::panel, 2)) << px;
    EXPECT_FALSE (test::nearColour (image.getPixelAt (100, 11), P::panel, 2));
}

TEST_F (BandStripTest, DraggingOneCrossoverStopsAtItsLimitAndFlashes)
{
    mouse.down (130.0f, 11.0f); // within 14 px of the low divider
    EXPECT_EQ (strip.getDragMode(), 1);
    // Dragging 300 px right asks for more than the low crossover's 450 Hz limit, so it stops there
    // and flashes at 0.9 alpha.
    mouse.drag (430.0f, 11.0f);
    EXPECT_NEAR (test::realValue (processor, "xover_lo"), 450.0f, 0.05f);
    EXPECT_FLOAT_EQ (strip.getFlashAlpha(), 0.9f);
    EXPECT_NEAR (strip.getFlashX(), x (450.0f), 1.0e-3f);
    EXPECT_FLOAT_EQ (test::realValue (processor, "xover_hi"), 2500.0f);
    auto* flag = strip.getValueFlag();
    ASSERT_NE (flag, nullptr);
    EXPECT_TRUE (flag->isVisible());
    EXPECT_EQ (flag->text, juce::String ("450 Hz"));
    // The flag lives in the parent so that it can stand outside the strip.
    EXPECT_EQ (flag->getParentComponent(), &parent);

    mouse.drag (-200.0f, 11.0f);
    EXPECT_NEAR (test::realValue (processor, "xover_lo"), 30.0f, 0.05f);
    // At 30 Hz the low crossover meets its lower limit.
    EXPECT_FALSE (flag->isVisible()); // more than 24 px left of the strip
    mouse.up (-200.0f, 11.0f);
    EXPECT_EQ (strip.getDragMode(), 0);

    // The flash fades as the strip repaints.
    test::paintComponent (strip);
    // Each paint multiplies the flash alpha by 0.85.
    EXPECT_NEAR (strip.getFlashAlpha(), 0.9f * 0.85f, 1.0e-5f);

    // A press right of the high divider drags the high crossover.
    mouse.down (480.0f, 11.0f);
    EXPECT_EQ (strip.getDragMode(), 2);
    // The drag is relative: 50 px left of the press moves the divider from 317 to 267, not to the
    // pointer at 430.
    mouse.drag (430.0f, 11.0f);
    EXPECT_NEAR (shownHighX(), x (2500.0f) - 50.0f, 0.1f);
    EXPECT_EQ (flag->text, crossoverText (strip.shownHighHz()));
    mouse.up (430.0f, 11.0f);

    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
    // A whole drag makes exactly one begin for the high crossover.
    EXPECT_EQ (recorder.count (E::begin, test::parameterIndex (processor, "xover_hi")), 1);
}

TEST_F (BandStripTest, DraggingBetweenMovesBothWithinTheTighterRange)
{
    // 200 lies between 125 and 317, which picks the mode that moves both dividers.
    mouse.down (200.0f, 11.0f);
    EXPECT_EQ (strip.getDragMode(), 3);
    mouse.drag (250.0f, 11.0f);
    EXPECT_NEAR (shownLowX(), 175.0f, 0.05f);
    EXPECT_NEAR (shownHighX(), 367.0f, 0.05f);
    EXPECT_EQ (strip.getValueFlag()->text, crossoverRangeText (strip.shownLowHz(), strip.shownHighHz()));

    mouse.drag (500.0f, 11.0f);
    // Both move by the smaller room left before either reaches its limit, 450 or 16000 Hz; the
    // flash marks the high divider.
    const float shift = std::min (x (450.0f) - 125.0f, x (16000.0f) - 317.0f);
    EXPECT_NEAR (shownLowX(), 125.0f + shift, 0.05f);
    EXPECT_NEAR (shownHighX(), 317.0f + shift, 0.05f);
    EXPECT_NEAR (strip.getFlashX(), 317.0f + shift, 1.0e-3f);
    mouse.up (500.0f, 11.0f);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
    // One end per crossover.
    EXPECT_EQ (recorder.count (E::end), 2);
}

TEST_F (BandStripTest, CtrlDragSpreadsAndPinchNarrows)
{
    // 221 is the centre of 125 and 317, each 96 px away.
    mouse.down (221.0f, 11.0f, MouseDriver::left | MouseDriver::ctrl);
    EXPECT_EQ (strip.getDragMode(), 4);
    mouse.drag (221.0f, 71.0f, MouseDriver::left | MouseDriver::ctrl); // 60 px down doubles
    EXPECT_NEAR (shownLowX(), x (30.0f), 0.05f);   // 29 wanted, clamped to its range
    // The high side doubles to 221 + 192; the low side would land at 29 px but stops at 30 Hz.
    EXPECT_NEAR (shownHighX(), 221.0f + 192.0f, 0.05f);
    EXPECT_NEAR (strip.getFlashX(), x (30.0f), 1.0e-3f);
    mouse.drag (221.0f, -49.0f, MouseDriver::left | MouseDriver::ctrl); // 60 px up halves
    // 60 px above the press halves the original 192 px spread to 96.
    EXPECT_NEAR (shownHighX() - shownLowX(), 96.0f, 0.1f);
    mouse.up (221.0f, -49.0f);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));

    // A pinch step halves the distance around the same centre, in one gesture per crossover.
    mouse.doubleClick (10.0f, 11.0f);
    recorder.clear();
    mouse.magnify (221.0f, 11.0f, 0.5f);
    // A 0.5 magnification keeps the 221 centre: 221 minus and plus 48.
    EXPECT_NEAR (shownLowX(), 173.0f, 0.05f);
    EXPECT_NEAR (shownHighX(), 269.0f, 0.05f);
    EXPECT_EQ (recorder.count (E::begin), 2);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
    ASSERT_NE (strip.getValueFlag(), nullptr);
    EXPECT_EQ (strip.getValueFlag()->text, crossoverRangeText (strip.shownLowHz(), strip.shownHighHz()));
    // The flag is 7 px per character plus 12 wide, at least 58.
    EXPECT_EQ (strip.getValueFlag()->getWidth(), std::max (58, 7 * strip.getValueFlag()->text.length() + 12));
}

TEST_F (BandStripTest, RightClicksSoloAndMute)
{
    // A plain right-click on the mid band solos it by muting the other two, one gesture per mute
    // parameter; a second click clears all mutes.
    mouse.click (200.0f, 11.0f, MouseDriver::right);
    EXPECT_EQ (mutes(), (std::array<bool, 3> { true, false, true }));
    EXPECT_EQ (recorder.count (E::begin), 3);
    EXPECT_EQ (strip.getDragMode(), 0);
    mouse.click (200.0f, 11.0f, MouseDriver::right);
    EXPECT_EQ (mutes(), (std::array<bool, 3> { false, false, false }));

    // Alt right-click toggles only the clicked band: 450 lies in the high band, 20 in the low one.
    mouse.click (450.0f, 11.0f, MouseDriver::right | MouseDriver::alt);
    EXPECT_EQ (mutes(), (std::array<bool, 3> { false, false, true }));
    mouse.click (20.0f, 11.0f, MouseDriver::right | MouseDriver::alt);
    EXPECT_EQ (mutes(), (std::array<bool, 3> { true, false, true }));
    mouse.click (450.0f, 11.0f, MouseDriver::right | MouseDriver::alt);
    EXPECT_EQ (mutes(), (std::array<bool, 3> { true, false, false }));
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
    // Mute clicks leave the low crossover at its 88.3 Hz default.
    EXPECT_EQ (test::realValue (processor, "xover_lo"), 88.3f);
}

TEST_F (BandStripTest, DoubleClickRestoresTheDefaults)
{
    test::setReal (processor, "xover_lo", 200.0f);
    test::setReal (processor, "xover_hi", 5000.0f);
    recorder.clear();
    mouse.doubleClick (10.0f, 11.0f);
    EXPECT_NEAR (test::realValue (processor, "xover_lo"), 88.3f, 0.01f);
    EXPECT_NEAR (test::realValue (processor, "xover_hi"), 2500.0f, 0.01f);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
}

TEST_F (BandStripTest, AutoFizzoCrossoversAreShownAndDraggedFrom)
{
    // With fz_auto on, the strip shows the processor's auto crossovers instead of the parameters.
    processor.autoXoverLo = 150.0f;
    processor.autoXoverHi = 3000.0f;
    test::setReal (processor, "fz_auto", 1.0f);
    EXPECT_FLOAT_EQ (strip.shownLowHz(), 150.0f);
    EXPECT_FLOAT_EQ (strip.shownHighHz(), 3000.0f);
    mouse.down (x (150.0f), 11.0f);
    mouse.drag (x (150.0f) + 10.0f, 11.0f);
    // Dragging from the shown auto position writes xover_lo to where the pointer is, 10 px right
    // of 150 Hz.
    EXPECT_NEAR (x (test::realValue (processor, "xover_lo")), x (150.0f) + 10.0f, 0.05f);
    mouse.up (x (150.0f) + 10.0f, 11.0f);
}

TEST_F (BandStripTest, DimsWhileTheCompressorIsOff)
{
    applyThemePalette (2); // a skin with a full band tint
    // Expected band alpha at full brightness: the tint times 0.16 of 255.
    const int a = (int) std::round (P::bandTint * 0.16f * 255.0f);
    ASSERT_GT (a, 20);
    auto image = test::paintComponent (strip);
    EXPECT_NEAR (image.getPixelAt (30, 11).getAlpha(), a, 1);
    test::setReal (processor, "comp_on", 0.0f);
    image = test::paintComponent (strip);
    // Turning comp_on off scales it by 0.45.
    EXPECT_NEAR (image.getPixelAt (30, 11).getAlpha(), std::round (a * 0.45f), 1);

    // A muted band is a quarter of that.
    test::setReal (processor, "comp_on", 1.0f);
    test::setReal (processor, "mute_l", 1.0f);
    image = test::paintComponent (strip);
    // A muted band with the compressor on gets 0.25 of it.
    EXPECT_NEAR (image.getPixelAt (30, 11).getAlpha(), std::round (a * 0.25f), 1);
}

TEST_F (BandStripTest, FlagStaysInsideTheParent)
{
    // The strip now starts at the parent's left edge, 300 px wide.
    strip.setBounds (0, 40, 300, 22);
    const float xl = bandStripX (88.3f, 0.0f);
    mouse.down (xl, 11.0f);
    mouse.drag (xl - 300.0f, 11.0f);
    mouse.drag (2.0f, 11.0f);
    ASSERT_NE (strip.getValueFlag(), nullptr);
    // The flag is held at x 0 rather than leaving the parent; y 18 is above the strip's top at 40.
    EXPECT_EQ (strip.getValueFlag()->getX(), 0);
    EXPECT_EQ (strip.getValueFlag()->getY(), 18);
    mouse.up (2.0f, 11.0f);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
}
