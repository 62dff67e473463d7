/*
 * Tests SpectrumDisplay in two parts. The first feeds analyser curves through its scratch buffer
 * and reads them back per band. The second covers mouse and key handling of the low-cut and air
 * points, driven by MouseDriver while GestureRecorder logs parameter begin, change and end events.
 * Point positions are read after painting and compared in pixels through spectrumX. Most
 * interaction tests assert that every parameter write falls inside a gesture, and randomised
 * sessions at the end repeat that check, plus value ranges, over thousands of presses, drags,
 * releases and Escape keys.
 */
#include "InstrumentTestSupport.h"

#include "ui/SpectrumDisplay.h"
#include "ui/SpectrumGeometry.h"
#include "ui/ThemePalette.h"

#include <cmath>
#include <random>

using namespace vorna;
using vorna::test::MouseDriver;
using E = vorna::test::GestureRecorder::Event;
using P = ThemePalette;

namespace
{
// 400 x 160 gives the plot (32, 9, 350, 134): the middle line at y 76, half the plot 67 px.
class SpectrumDisplayTest : public ::testing::Test
{
protected:
    // A fixed palette and a paint after sizing make every test start from the same rendered state.
    void SetUp() override
    {
        applyThemePalette (0);
        display.setSize (400, 160);
        repaintNow();
    }

    void repaintNow() { test::paintComponent (display); }
    // Maps a frequency to its pixel x in the current plot area, so frequency checks are made in
    // pixels.
    float x (float hz) const { return spectrumX (hz, display.getPlotArea()); }
    float real (const char* id) { return test::realValue (processor, id); }
    void set (const char* id, float v) { test::setReal (processor, id, v); }
    juce::Point<float> lc() const { return display.getLowCutPoint(); }
    juce::Point<float> air() const { return display.getAirPoint(); }
    int index (const char* id) { return test::parameterIndex (processor, id); }

    // Fills the first count scratch entries from sample(i), then hands them to the given curve.
    void feed (SpectrumDisplay::AnalyserCurve& curve, const std::function<float (int)>& sample, int count)
    {
        for (int i = 0; i < count; ++i)
            display.analysisScratch[(size_t) i] = sample (i);
        display.pushSamples (curve, count);
    }

    // Members initialise in declaration order, so the processor exists before the display that
    // takes it, and the display before the driver.
    VORNAProcessor processor;
    SpectrumDisplay display { processor };
    MouseDriver mouse { display };
};
} // namespace

//==============================================================================
TEST_F (SpectrumDisplayTest, FullScaleSineReadsZeroAndFallsByFrames)
{
    const double sr = 48000.0;
    // Each returned generator keeps its own counter n and ignores its argument, so successive
    // feeds continue the sine without a phase jump.
    const auto sine = [] (double hz) {
        return [hz, n = 0] (int) mutable { return (float) std::sin (juce::MathConstants<double>::twoPi * hz * (n++) / 48000.0); };
    };
    for (int band : { 9, 20, 40, 55, 70 })
    {
        // The transform bin nearest the band's centre.
        const double centre = 20.0 * std::pow (1000.0, (band + 0.5) / 72.0);
        // Snapping to the nearest 48000 / 2048 = 23.44 Hz bin makes band 9 test 46.875 Hz, which
        // is bin 2.
        const double hz = std::round (centre * 2048.0 / sr) * sr / 2048.0;
        SpectrumDisplay::AnalyserCurve curve;
        feed (curve, sine (hz), 2048);
        EXPECT_NEAR (curve.bands[(size_t) band], 0.0f, 1.0f) << "band " << band << " at " << hz << " Hz";
        // A band twelve below (or, for low bands, twenty above) must read more than 20 dB down.
        EXPECT_LT (curve.bands[(size_t) (band > 30 ? band - 12 : band + 20)], -20.0f) << band;

        // Silence: an exact 2.2 dB fall per analysed frame down to the floor.
        const float start = curve.bands[(size_t) band];
        // 45 frames of 2.2 dB are 99 dB, more than the 84 dB from 0 to the floor, so the clamp at
        // -84 is reached.
        for (int frame = 1; frame <= 45; ++frame)
        {
            feed (curve, [] (int) { return 0.0f; }, 2048);
            EXPECT_NEAR (curve.bands[(size_t) band], std::max (-84.0f, start - 2.2f * (float) frame), 1.0e-3f) << frame;
        }
        EXPECT_FLOAT_EQ (curve.bands[(size_t) band], -84.0f);
    }

    // Where a band spans a couple of bins, a sine at its geometric centre reads the peak bin of a
    // Hann window without interpolation: between 0 and the window's 1.42 dB scalloping loss.
    for (int band = 30; band < 72; ++band)
    {
        SpectrumDisplay::AnalyserCurve curve;
        feed (curve, sine (20.0 * std::pow (1000.0, (band + 0.5) / 72.0)), 2048);
        EXPECT_GE (curve.bands[(size_t) band], -1.45f) << band;
        EXPECT_LE (curve.bands[(size_t) band], 0.0f) << band;
    }
}

// The curve starts at the -84 dB floor in every band.
TEST_F (SpectrumDisplayTest, FramesCompleteOnlyAfter2048Samples)
{
    auto& curve = display.curveA;
    for (auto b : curve.bands)
        EXPECT_EQ (b, -84.0f);
    const auto loud = [] (int i) { return (float) std::sin (0.3 * i); };
    feed (curve, loud, 1500);
    EXPECT_EQ (curve.fill, 1500);
    EXPECT_EQ (*std::max_element (curve.bands.begin(), curve.bands.end()), -84.0f);
    // 1500 + 600 = 2100 samples complete one 2048-sample frame and carry 52 over. curveB is never
    // fed and stays at the floor.
    feed (curve, loud, 600);
    EXPECT_EQ (curve.fill, 52);
    EXPECT_GT (*std::max_element (curve.bands.begin(), curve.bands.end()), -10.0f);
    EXPECT_EQ (*std::max_element (display.curveB.bands.begin(), display.curveB.bands.end()), -84.0f);

    // Counts beyond the scratch buffer are limited to it.
    display.pushSamples (curve, 100000);
    EXPECT_EQ (curve.fill, 52);
    // A negative count changes nothing either.
    display.pushSamples (curve, -5);
    EXPECT_EQ (curve.fill, 52);
}

//==============================================================================
TEST_F (SpectrumDisplayTest, LowCutDragStopsShortOfTheAirPointAndBumpsOnce)
{
    // The clock starts at 5000 ms so bump times can be checked exactly.
    test::ManualClock clock (5000.0);
    set ("eq_freq", 100.0f);
    set ("eq_air_freq", 600.0f);
    repaintNow();
    test::GestureRecorder recorder (processor);
    const auto start = lc();
    // The low-cut point must stay 12 px left of the air point.
    const float limit = air().x - 12.0f;

    mouse.down (start.x, start.y);
    EXPECT_EQ (display.getDragMode(), 1);
    EXPECT_EQ (display.getBumpStart(), 0u);
    // Dragging far past the limit pins the frequency there and stamps the bump with the clock.
    mouse.drag (300.0f, start.y);
    EXPECT_NEAR (x (real ("eq_freq")), limit, 0.05f);
    EXPECT_EQ (display.getBumpStart(), 5000u);

    clock.advance (30.0);
    mouse.drag (320.0f, start.y);
    EXPECT_EQ (display.getBumpStart(), 5000u); // still in contact: no second bump
    mouse.drag (150.0f, start.y);
    clock.advance (30.0);
    mouse.drag (310.0f, start.y);
    // Leaving contact at 150 px and returning 60 ms after the first bump records a new one: 5000 +
    // 30 + 30.
    EXPECT_EQ (display.getBumpStart(), 5060u); // came up against it again
    mouse.up (310.0f, start.y);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));

    // With the air band off there is no guard, and the range still holds.
    set ("eq_air_on", 0.0f);
    recorder.clear();
    repaintNow();
    mouse.down (lc().x, lc().y);
    mouse.drag (399.0f, lc().y);
    // Without the guard the drag clamps to the parameter's own 20 Hz and 1000 Hz ends.
    EXPECT_FLOAT_EQ (real ("eq_freq"), 1000.0f);
    mouse.drag (-50.0f, lc().y);
    EXPECT_FLOAT_EQ (real ("eq_freq"), 20.0f);
    mouse.up (-50.0f, lc().y);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
}

TEST_F (SpectrumDisplayTest, LowCutPressJumpsToThePointerAndSwitchesTheBandOn)
{
    set ("eq_freq", 100.0f);
    set ("eq_lc_on", 0.0f);
    repaintNow();
    int grabs = 0;
    display.onPointGrab = [&] { ++grabs; };
    // The point jumps to the pointer's whole-pixel x.
    const float target = (float) juce::roundToInt (lc().x + 10.0f);
    mouse.down (lc().x + 10.0f, lc().y);
    // The press calls onPointGrab once and switches the low-cut band on.
    EXPECT_EQ (grabs, 1);
    EXPECT_GT (real ("eq_lc_on"), 0.5f);
    EXPECT_NEAR (x (real ("eq_freq")), target, 0.05f);

    // Ctrl edits the slope only: 0.006 of the range per pixel upwards.
    const float q0 = processor.parameters.getParameter ("eq_q")->getValue();
    // 10 px up with Ctrl should add 0.06 to the normalised slope. The 30 px sideways move must not
    // change the frequency.
    mouse.drag (lc().x + 40.0f, lc().y - 10.0f, MouseDriver::left | MouseDriver::ctrl);
    EXPECT_NEAR (processor.parameters.getParameter ("eq_q")->getValue(), q0 + 0.06f, 0.006f);
    EXPECT_NEAR (x (real ("eq_freq")), target, 0.05f);
    mouse.up (lc().x + 40.0f, lc().y - 10.0f);
}

TEST_F (SpectrumDisplayTest, AirDragSetsGainAndFrequencyAndTurnsIntoAHighCut)
{
    repaintNow();
    test::GestureRecorder recorder (processor);
    const auto start = air();
    // At default gain the air point sits on the middle line.
    EXPECT_NEAR (start.y, 76.0f, 1.0e-3f);
    auto image = test::paintComponent (display);
    EXPECT_TRUE (test::nearColour (image.getPixelAt ((int) start.x, (int) start.y), P::spectrumPeakPoint, 8));

    mouse.down (start.x, start.y);
    EXPECT_EQ (display.getDragMode(), 2);
    mouse.drag (start.x, start.y - 67.0f); // half the plot: +15 dB
    EXPECT_NEAR (real ("eq_air_gain"), 15.0f, 1.0e-4f);
    // Above half the plot the gain holds at 15 dB, while x still moves the frequency.
    mouse.drag (start.x + 30.0f, start.y - 200.0f);
    EXPECT_NEAR (real ("eq_air_gain"), 15.0f, 1.0e-4f);
    EXPECT_NEAR (x (real ("eq_air_freq")), start.x + 30.0f, 0.1f);
    mouse.drag (start.x, start.y + 27.0f);
    // 27 px below the middle is 27 * 15 / 67, about 6.04 dB, hence the 0.05 tolerance.
    EXPECT_NEAR (real ("eq_air_gain"), -6.0f, 0.05f);
    mouse.up (start.x, start.y + 27.0f);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));

    image = test::paintComponent (display);
    // With negative gain the point is painted in this colour instead of the peak-point colour.
    EXPECT_TRUE (test::nearColour (image.getPixelAt ((int) air().x, (int) air().y), juce::Colour (0xFFFF7A59), 8))
        << image.getPixelAt ((int) air().x, (int) air().y).toDisplayString (true);
    EXPECT_GT (air().y, 76.0f); // it sits on the response curve, below the middle line

    // Ctrl in the high-cut mode edits only the slope, by 0.006 per pixel.
    recorder.clear();
    const float gain = real ("eq_air_gain"), hz = real ("eq_air_freq");
    const auto p = air();
    mouse.down (p.x, p.y, MouseDriver::left | MouseDriver::ctrl);
    mouse.drag (p.x + 25.0f, p.y - 10.0f, MouseDriver::left | MouseDriver::ctrl);
    mouse.up (p.x + 25.0f, p.y - 10.0f);
    // Ctrl with 10 px up sets the slope to 0.06. The 25 px sideways move leaves gain and frequency
    // as they were, and every change belongs to the slope.
    EXPECT_NEAR (real ("eq_air_slope"), 0.06f, 1.0e-3f);
    EXPECT_EQ (real ("eq_air_gain"), gain);
    EXPECT_EQ (real ("eq_air_freq"), hz);
    EXPECT_EQ (recorder.count (E::change), recorder.count (E::change, index ("eq_air_slope")));
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
}

TEST_F (SpectrumDisplayTest, AirDragStopsShortOfTheLowCutPoint)
{
    set ("eq_freq", 200.0f);
    repaintNow();
    const auto start = air();
    mouse.down (start.x, start.y);
    mouse.drag (0.0f, start.y);
    repaintNow();
    // The air point stops 12 px right of the low-cut point, mirroring the low-cut guard, and
    // records a bump.
    EXPECT_NEAR (x (real ("eq_air_freq")), lc().x + 12.0f, 0.15f);
    EXPECT_NE (display.getBumpStart(), 0u);
    mouse.up (0.0f, start.y);
}

TEST_F (SpectrumDisplayTest, GroupDragMovesBothPointsByOneShift)
{
    set ("eq_freq", 100.0f);
    set ("eq_air_freq", 5000.0f);
    repaintNow();
    test::GestureRecorder recorder (processor);
    const auto lc0 = lc(), air0 = air();
    const float q = real ("eq_q");

    // Shift-clicks select both points without writing any parameter.
    mouse.click (lc0.x, lc0.y, MouseDriver::left | MouseDriver::shift);
    mouse.click (air0.x, air0.y, MouseDriver::left | MouseDriver::shift);
    EXPECT_TRUE (display.isLowCutSelected() && display.isAirSelected());
    EXPECT_TRUE (recorder.events().empty());

    mouse.down (lc0.x, lc0.y);
    EXPECT_EQ (display.getDragMode(), 4);
    mouse.drag (lc0.x + 20.0f, lc0.y - 10.0f);
    repaintNow();
    EXPECT_NEAR (lc().x - lc0.x, 20.0f, 0.1f);
    EXPECT_NEAR (air().x - air0.x, 20.0f, 0.1f);
    // The 10 px upward move raises the air gain by 10 / 67 of 15 dB, about 2.24 dB, and leaves the
    // low-cut slope as it was.
    EXPECT_NEAR (real ("eq_air_gain"), 10.0f / 67.0f * 15.0f, 0.051f);
    EXPECT_EQ (real ("eq_q"), q);

    // The tighter of the two ranges bounds the shift: the air point reaches 20 kHz first.
    mouse.drag (lc0.x + 500.0f, lc0.y);
    const float shift = x (20000.0f) - air0.x;
    EXPECT_NEAR (real ("eq_air_freq"), 20000.0f, 1.0f);
    EXPECT_NEAR (x (real ("eq_freq")), lc0.x + shift, 0.05f);
    // Back at the starting height, the gain returns to 0 dB.
    EXPECT_NEAR (real ("eq_air_gain"), 0.0f, 1.0e-4f);
    mouse.up (lc0.x + 500.0f, lc0.y);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
    // One group drag opens five gestures.
    EXPECT_EQ (recorder.count (E::begin), 5);

    // A group armed by a Shift press begins only once the pointer moves.
    repaintNow();
    recorder.clear();
    mouse.click (lc().x, lc().y, MouseDriver::left | MouseDriver::shift); // deselect
    mouse.down (lc().x, lc().y, MouseDriver::left | MouseDriver::shift);  // select again: both selected
    EXPECT_EQ (display.getDragMode(), 4);
    // A 0.4 px move does not yet start the group; the 10 px move then opens all five gestures.
    mouse.drag (lc().x, lc().y + 0.4f);
    EXPECT_EQ (recorder.count (E::begin), 0);
    mouse.drag (lc().x - 10.0f, lc().y);
    EXPECT_EQ (recorder.count (E::begin), 5);
    mouse.up (lc().x - 10.0f, lc().y);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
}

TEST_F (SpectrumDisplayTest, SelectionClicksAndEscape)
{
    set ("eq_freq", 100.0f);
    repaintNow();
    // Escape with nothing selected is not consumed.
    EXPECT_FALSE (display.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

    mouse.click (lc().x, lc().y, MouseDriver::left | MouseDriver::shift);
    EXPECT_TRUE (display.isLowCutSelected());
    EXPECT_TRUE (display.getWantsKeyboardFocus());
    // Only plain Escape is consumed. Shift+Escape and other keys return false and keep the
    // selection.
    EXPECT_FALSE (display.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (display.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (display.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (display.isLowCutSelected());
    EXPECT_FALSE (display.getWantsKeyboardFocus());

    // A plain click on the other point or on empty space clears the selection.
    mouse.click (lc().x, lc().y, MouseDriver::left | MouseDriver::shift);
    mouse.click (air().x, air().y);
    EXPECT_FALSE (display.isLowCutSelected());
    mouse.click (air().x, air().y, MouseDriver::left | MouseDriver::shift);
    mouse.click (200.0f, 20.0f);
    EXPECT_FALSE (display.isAirSelected());
}

TEST_F (SpectrumDisplayTest, RightClickTogglesABandWithoutAGesture)
{
    set ("eq_freq", 100.0f);
    repaintNow();
    test::GestureRecorder recorder (processor);
    mouse.click (lc().x, lc().y, MouseDriver::right);
    EXPECT_LT (real ("eq_lc_on"), 0.5f);
    // Right clicks write the band switch directly, with no begin event and no drag mode.
    EXPECT_EQ (display.getDragMode(), 0);
    mouse.click (air().x, air().y, MouseDriver::right);
    EXPECT_LT (real ("eq_air_on"), 0.5f);
    mouse.click (air().x, air().y, MouseDriver::right);
    EXPECT_GT (real ("eq_air_on"), 0.5f);
    EXPECT_EQ (recorder.count (E::begin), 0);
    EXPECT_EQ (recorder.count (E::change), 3);
    mouse.click (200.0f, 20.0f, MouseDriver::right);
    // A right click away from both points writes nothing, so the count stays at three.
    EXPECT_EQ (recorder.count (E::change), 3);
}

TEST_F (SpectrumDisplayTest, DoubleClickResetsOnlyTheAirBand)
{
    set ("eq_freq", 100.0f);
    set ("eq_air_freq", 6000.0f);
    set ("eq_air_gain", -4.0f);
    set ("eq_air_slope", 0.7f);
    repaintNow();
    // A press alone moves the point to the pointer's pixel; the double click adds nothing.
    const auto p = lc();
    // The click moves the low-cut frequency to the pointer's pixel. The double click that follows
    // must change neither it nor the air band.
    mouse.click (p.x, p.y);
    const float lowCut = real ("eq_freq");
    mouse.doubleClick (p.x, p.y);
    EXPECT_EQ (real ("eq_freq"), lowCut);
    EXPECT_FLOAT_EQ (real ("eq_air_gain"), -4.0f);

    mouse.doubleClick (air().x, air().y, MouseDriver::left | MouseDriver::shift);
    // A Shift double click on the air point leaves its gain alone.
    EXPECT_FLOAT_EQ (real ("eq_air_gain"), -4.0f);

    repaintNow();
    mouse.doubleClick (air().x, air().y);
    EXPECT_FLOAT_EQ (real ("eq_air_gain"), 0.0f);
    EXPECT_FLOAT_EQ (real ("eq_air_slope"), 0.0f);
    // A plain double click restores gain 0, slope 0 and a frequency of about 2 kHz.
    EXPECT_NEAR (real ("eq_air_freq"), 2000.0f, 0.5f);
}

TEST_F (SpectrumDisplayTest, PresetNoteDropsTheSelection)
{
    set ("eq_freq", 100.0f);
    repaintNow();
    mouse.click (lc().x, lc().y, MouseDriver::left | MouseDriver::shift);
    ASSERT_TRUE (display.isLowCutSelected());

    processor.presetNote = "Warm, Bright";
    processor.presetNoteOwner = processor.parameters.state.getProperty (presetNameId()).toString();
    processor.presetNoteShown = true;
    // Showing a preset note makes the display drop its selection.
    display.syncPresetNote();
    EXPECT_FALSE (display.isLowCutSelected());

    processor.setPresetNameProperty ("Mine");
    // After the rename, presetChanged clears the note, records the new name as owner and hides it.
    display.presetChanged();
    EXPECT_TRUE (processor.presetNote.isEmpty());
    EXPECT_EQ (processor.presetNoteOwner, juce::String ("Mine"));
    EXPECT_FALSE (processor.presetNoteShown.load());
}

TEST_F (SpectrumDisplayTest, TinyDisplayStaysFinite)
{
    test::GestureRecorder recorder (processor);
    // Sizes down to 0 x 0 must still give finite point positions and finite parameter writes.
    for (auto size : { juce::Point<int> (20, 10), juce::Point<int> (0, 0), juce::Point<int> (51, 27) })
    {
        display.setSize (size.x, size.y);
        repaintNow();
        EXPECT_TRUE (std::isfinite (lc().x) && std::isfinite (lc().y) && std::isfinite (air().x) && std::isfinite (air().y));
        mouse.down (air().x, air().y);
        mouse.drag (air().x + 3.0f, air().y - 7.0f);
        mouse.up (air().x + 3.0f, air().y - 7.0f);
        mouse.down (lc().x, lc().y);
        mouse.drag (lc().x + 5.0f, lc().y);
        mouse.up (lc().x + 5.0f, lc().y);
    }
    for (const auto& e : recorder.events())
        EXPECT_TRUE (std::isfinite (e.value));
    EXPECT_TRUE (recorder.balanced());
}

//==============================================================================
namespace
{
// Runs one seeded session of 3000 steps. While released, it presses near the air point, near the
// low-cut point or anywhere, with random buttons and modifiers. While pressed, it releases with a
// 15 % chance or drags. Each step can also send Escape with a 5 % chance.
void runRandomSession (bool withDoubleClicks, unsigned seed)
{
    applyThemePalette (0);
    VORNAProcessor processor;
    SpectrumDisplay display (processor);
    display.setSize (400, 160);
    test::GestureRecorder recorder (processor);
    MouseDriver mouse (display);
    std::mt19937 rng (seed);
    const auto uniform = [&] (float a, float b) { return std::uniform_real_distribution<float> (a, b) (rng); };
    const auto chance = [&] (float p) { return uniform (0.0f, 1.0f) < p; };
    const char* dragIds[] = { "eq_freq", "eq_q", "eq_air_freq", "eq_air_gain", "eq_air_slope" };

    bool pressed = false;
    juce::Point<float> pointer;
    for (int step = 0; step < 3000; ++step)
    {
        // Repainting every seventh step keeps the point positions used for presses in step with
        // the parameters.
        if (step % 7 == 0)
            test::paintComponent (display);

        if (! pressed)
        {
            const float pick = uniform (0.0f, 1.0f);
            pointer = pick < 0.4f ? display.getAirPoint() : pick < 0.8f ? display.getLowCutPoint() : juce::Point<float> (uniform (0, 400), uniform (0, 160));
            pointer += { uniform (-8.0f, 8.0f), uniform (-8.0f, 8.0f) };
            int mods = chance (0.2f) ? MouseDriver::right : MouseDriver::left;
            if (chance (0.3f)) mods |= MouseDriver::shift;
            if (chance (0.25f)) mods |= MouseDriver::ctrl;
            if (withDoubleClicks && chance (0.1f))
            {
                mouse.doubleClick (pointer.x, pointer.y, mods);
                // A double click is a whole press and release, so the step ends here and skips the
                // Escape chance below.
                continue;
            }
            mouse.down (pointer.x, pointer.y, mods);
            pressed = true;
        }
        else if (chance (0.15f))
        {
            mouse.up (pointer.x, pointer.y);
            pressed = false;
            // After each release no gesture may remain open.
            ASSERT_TRUE (recorder.balanced()) << "open gesture after release at step " << step;
        }
        else
        {
            pointer += { uniform (-60.0f, 60.0f), uniform (-40.0f, 40.0f) };
            mouse.drag (pointer.x, pointer.y, MouseDriver::left | (chance (0.2f) ? MouseDriver::ctrl : 0));
        }

        if (chance (0.05f))
            display.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }
    if (pressed)
        mouse.up (pointer.x, pointer.y);

    EXPECT_TRUE (recorder.balanced());
    for (const auto& e : recorder.events())
    {
        if (e.kind == E::change)
        {
            // Change events carry normalised values, so each must be finite and within 0..1.
            ASSERT_TRUE (std::isfinite (e.value) && e.value >= 0.0f && e.value <= 1.0f) << e.index << " " << e.value;
        }
    }
    for (auto* id : dragIds)
    {
        auto* p = processor.parameters.getParameter (id);
        const auto& range = p->getNormalisableRange();
        const float v = p->convertFrom0to1 (p->getValue());
        EXPECT_TRUE (v >= range.start && v <= range.end) << id << " " << v;
    }
    // The low-cut frequency must end inside 20..1000 Hz after any session.
    EXPECT_GE (test::realValue (processor, "eq_freq"), 20.0f);
    EXPECT_LE (test::realValue (processor, "eq_freq"), 1000.0f);
    // More than 50 gesture begins shows the session really dragged points.
    EXPECT_GT (recorder.count (E::begin), 50);

    // The per-parameter gesture check runs only for sessions without double clicks.
    if (! withDoubleClicks)
    {
        // Every write of the dragged values sits in a gesture (only the band switches may not).
        std::map<int, bool> open;
        for (const auto& e : recorder.events())
        {
            if (e.kind != E::change)
                open[e.index] = e.kind == E::begin;
            else
            {
                for (auto* id : dragIds)
                {
                    if (e.index == test::parameterIndex (processor, id))
                    {
                        // std::map defaults a missing entry to false, so a change before any begin
                        // fails.
                        ASSERT_TRUE (open[e.index]) << id;
                    }
                }
            }
        }
    }
}
} // namespace

TEST (SpectrumDisplayRandom, GesturesStayBalancedAndValuesInRange)
{
    // Fixed seeds make each session repeatable.
    for (unsigned seed : { 1u, 2u, 3u })
        runRandomSession (false, seed);
}

TEST (SpectrumDisplayRandom, WithDoubleClicks)
{
    for (unsigned seed : { 11u, 12u })
        runRandomSession (true, seed);
}
