/*
 * Unit tests that pin the pure geometry, timing and text helpers behind the threshold bar, value
 * flag, band strip, spectrum and scope displays. Each test feeds fixed numbers into a free
 * function and checks exact results, clamping at the edges, or round trips between a mapping and
 * its inverse, such as level to x and back, or frequency to x and back. Tests that compare colours
 * call applyThemePalette (0) first, so the helper's result and the expected ThemePalette value are
 * read from the same theme.
 */
#include "ui/BandStripGeometry.h"
#include "ui/ScopeGeometry.h"
#include "ui/SpectrumGeometry.h"
#include "ui/ThemePalette.h"
#include "ui/ThresholdGeometry.h"
#include "ui/ThreshFlag.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;
using P = ThemePalette;

//==============================================================================
TEST (ThresholdGeometry, ScaleHasThePivotInTheMiddle)
{
    // Band -1 gets the same pivot as band 0, and band 7 the same as band 2, so out-of-range and
    // high band indices still yield a pivot.
    struct Case { int band; float pivot; };
    for (const auto& c : { Case { -1, -28.0f }, Case { 0, -28.0f }, Case { 1, -25.0f }, Case { 2, -30.0f }, Case { 7, -30.0f } })
    {
        const float pivot = thresholdPivotDb (c.band);
        EXPECT_FLOAT_EQ (pivot, c.pivot) << c.band;
        // The scale has two linear halves: positions 0 to 0.5 span -48 dB to the pivot, and 0.5 to
        // 1 span the pivot to 0 dB.
        EXPECT_FLOAT_EQ (thresholdBarDb (0.0f, pivot), -48.0f);
        EXPECT_FLOAT_EQ (thresholdBarDb (0.5f, pivot), pivot);
        EXPECT_FLOAT_EQ (thresholdBarDb (1.0f, pivot), 0.0f);
        // With pivot -28, position 0.25 gives -48 + 0.5 * 20 = -38 dB, and position 0.75 below
        // gives -14 dB.
        EXPECT_FLOAT_EQ (thresholdBarDb (0.25f, pivot), -48.0f + 0.5f * (pivot + 48.0f));
        EXPECT_FLOAT_EQ (thresholdBarDb (0.75f, pivot), pivot / 2.0f);
        // The level-to-x mapping is the inverse of the position scale.
        for (float p : { 0.0f, 0.1f, 0.5f, 0.8f, 1.0f })
            EXPECT_NEAR (thresholdBarX (thresholdBarDb (p, pivot), pivot, 200.0f), 2.0f + 196.0f * p, 1.0e-3f);
    }
    // On a 200 px bar, x = 2 + 196 * position, leaving 2 px insets. Levels beyond the scale clamp
    // to those insets, so -70 dB lands at 2 and +6 dB at 198.
    EXPECT_FLOAT_EQ (thresholdBarX (-70.0f, -28.0f, 200.0f), 2.0f);
    EXPECT_FLOAT_EQ (thresholdBarX (6.0f, -28.0f, 200.0f), 198.0f);
}

TEST (ThresholdGeometry, SegmentsAndPositionsOnNarrowBars)
{
    struct Case { float width; int segments; };
    // 200 px gives 28 segments, 11 px gives one, and 10 px or less gives none; a zero width never
    // yields a negative count.
    for (const auto& c : { Case { 200.0f, 28 }, Case { 11.0f, 1 }, Case { 10.0f, 0 }, Case { 4.0f, 0 }, Case { 2.0f, 0 }, Case { 0.0f, 0 } })
        EXPECT_EQ (thresholdSegmentCount (c.width), c.segments) << c.width;

    EXPECT_FLOAT_EQ (thresholdBarPosition (2, 200.0f), 0.0f);
    EXPECT_FLOAT_EQ (thresholdBarPosition (198, 200.0f), 1.0f);
    // The inverse of the x mapping: (100 - 2) / 196 = 0.5.
    EXPECT_FLOAT_EQ (thresholdBarPosition (100, 200.0f), 0.5f);
    // A bar no wider than its insets still maps the pointer to a number.
    for (float width : { 4.0f, 3.0f, 0.0f })
        for (int x : { -5, 0, 2, 3, 50 })
        {
            // With widths of 4 px or less the insets leave no span to divide by, yet every pointer
            // x must come back finite and clamped to [0, 1].
            const float p = thresholdBarPosition (x, width);
            EXPECT_TRUE (std::isfinite (p) && p >= 0.0f && p <= 1.0f) << width << " " << x;
            EXPECT_TRUE (std::isfinite (thresholdBarX (-20.0f, -28.0f, width)));
        }
}

TEST (ThresholdGeometry, SegmentColourTable)
{
    applyThemePalette (0);
    // The first flag picks the Lit or Unlit colour and the second picks Over or Under, as the
    // palette member names show.
    EXPECT_EQ (thresholdSegmentColour (true, true), P::thresholdLitOver);
    EXPECT_EQ (thresholdSegmentColour (true, false), P::thresholdLitUnder);
    EXPECT_EQ (thresholdSegmentColour (false, true), P::thresholdUnlitOver);
    EXPECT_EQ (thresholdSegmentColour (false, false), P::thresholdUnlitUnder);
}

TEST (ValueFlagGeometry, StaysInsideTheParent)
{
    struct Case { int px, py, parentW, flagW; juce::Rectangle<int> expected; };
    // The flag is 16 px tall and sits 22 px above the pointer, centred on it: 100 - 58 / 2 = 71.
    // It clamps to x = 0 on the left, to 400 - 58 = 342 on the right, and to y = 0 at the top.
    // When the parent is narrower than the flag, x pins to 0 and the width stays 58. With an odd
    // width of 103, x is 200 - 51 = 149.
    for (const auto& c : { Case { 100, 50, 400, 58, { 71, 28, 58, 16 } }, Case { 10, 50, 400, 58, { 0, 28, 58, 16 } },
                           Case { 395, 10, 400, 58, { 342, 0, 58, 16 } }, Case { 20, 30, 40, 58, { 0, 8, 58, 16 } },
                           Case { 200, 40, 400, 103, { 149, 18, 103, 16 } } })
        EXPECT_EQ (valueFlagBounds (c.px, c.py, c.parentW, c.flagW), c.expected) << c.px << "," << c.py;
}

//==============================================================================
TEST (BandStripGeometry, DefaultCrossoversSitInTheGapsBetweenTheBars)
{
    for (float stripX : { 0.0f, 260.0f })
    {
        // The same frequency lands at absolute x 325 for either strip origin, so the result is
        // local to a strip starting at stripX.
        EXPECT_NEAR (bandStripX (88.3f, stripX), 325.0f - stripX, 1.0e-3f);
        EXPECT_NEAR (bandStripX (2500.0f, stripX), 517.0f - stripX, 1.0e-3f);
        for (float hz : { 30.0f, 450.0f, 1000.0f, 16000.0f })
            EXPECT_NEAR (bandStripHz (bandStripX (hz, stripX), stripX), hz, hz * 1.0e-5f);
    }
}

TEST (BandStripGeometry, FrequencyTexts)
{
    struct Case { float hz; const char* text; };
    // Below 1000 Hz the value is rounded to whole hertz, so 450.5 gives 451, and 999.6 gives "1000
    // Hz" because the unit is chosen from the unrounded value. From 1000 up it shows kHz with at
    // most one decimal, and a trailing .0 is dropped.
    for (const auto& c : { Case { 88.3f, "88 Hz" }, Case { 30.0f, "30 Hz" }, Case { 450.5f, "451 Hz" }, Case { 999.6f, "1000 Hz" },
                           Case { 1000.0f, "1 kHz" }, Case { 2500.0f, "2.5 kHz" }, Case { 2000.0f, "2 kHz" },
                           Case { 16000.0f, "16 kHz" }, Case { 1240.0f, "1.2 kHz" } })
        EXPECT_EQ (crossoverText (c.hz), juce::String (c.text)) << c.hz;
    // A range joins the two texts with " - ".
    EXPECT_EQ (crossoverRangeText (88.3f, 2500.0f), juce::String ("88 Hz - 2.5 kHz"));
}

TEST (BandStripGeometry, BandsSoloAndCaptions)
{
    // Arguments are x, low crossover and high crossover. Left of the low one is band 0, from low
    // to high inclusive is band 1, and right of high is band 2.
    EXPECT_EQ (bandStripBandAt (10.0f, 50.0f, 150.0f), 0);
    EXPECT_EQ (bandStripBandAt (50.0f, 50.0f, 150.0f), 1);
    EXPECT_EQ (bandStripBandAt (150.0f, 50.0f, 150.0f), 1);
    EXPECT_EQ (bandStripBandAt (151.0f, 50.0f, 150.0f), 2);

    using M = std::array<bool, 3>;
    struct Case { int band; M before, after; };
    // Soloing a band unmutes it and mutes the others. If it is already the only unmuted band,
    // every mute is cleared. When all three are muted, soloing band 2 leaves only band 2 open.
    for (const auto& c : { Case { 1, { false, false, false }, { true, false, true } },
                           Case { 1, { true, false, true }, { false, false, false } },
                           Case { 0, { true, false, true }, { false, true, true } },
                           Case { 2, { false, true, true }, { true, true, false } },
                           Case { 2, { true, true, true }, { true, true, false } } })
        EXPECT_EQ (soloMutes (c.band, c.before), c.after) << c.band;

    // A soloed band shows "M  SOLO" and a muted band shows "MUTE". An open, unsoloed band shows
    // "L" for band 0 and "H" for band 2.
    EXPECT_EQ (bandStripCaption (1, { true, false, true }), juce::String ("M  SOLO"));
    EXPECT_EQ (bandStripCaption (0, { true, false, true }), juce::String ("MUTE"));
    EXPECT_EQ (bandStripCaption (2, { false, false, true }), juce::String ("MUTE"));
    EXPECT_EQ (bandStripCaption (0, { false, false, true }), juce::String ("L"));
    EXPECT_EQ (bandStripCaption (2, { false, false, false }), juce::String ("H"));
}

TEST (BandStripGeometry, MovesRespectTheLimitsAndFlash)
{
    const auto l = crossoverLimits (0.0f);
    const float xl = bandStripX (88.3f, 0.0f), xh = bandStripX (2500.0f, 0.0f);

    // The first argument picks the crossover, 1 for low and 2 for high. A 1000 px push stops at
    // lowMax and flashes at the clamped x.
    auto m = moveOneCrossover (1, xl, xh, 1000.0f, l);
    EXPECT_FLOAT_EQ (m.lowX, l.lowMax);
    EXPECT_FLOAT_EQ (m.highX, xh);
    EXPECT_TRUE (m.flash);
    EXPECT_FLOAT_EQ (m.flashX, l.lowMax);

    // A 5 px move stays within range, so it applies in full and does not flash.
    m = moveOneCrossover (2, xl, xh, 5.0f, l);
    EXPECT_FLOAT_EQ (m.highX, xh + 5.0f);
    EXPECT_FALSE (m.flash);

    // Pressing 2 px or less past a limit does not flash.
    m = moveOneCrossover (1, l.lowMax - 1.0f, xh, 3.0f, l);
    EXPECT_FALSE (m.flash);

    // Both together: the tighter range bounds the shift; a shift cut short to the right flashes the high one.
    m = moveBothCrossovers (xl, xh, 1000.0f, l);
    // The shift is bounded by the smaller headroom. Here the high crossover runs out first, so it
    // flashes.
    const float s = std::min (l.lowMax - xl, l.highMax - xh);
    EXPECT_FLOAT_EQ (m.lowX, xl + s);
    EXPECT_FLOAT_EQ (m.highX, xh + s);
    EXPECT_TRUE (m.flash);
    EXPECT_FLOAT_EQ (m.flashX, m.highX);
    // Moving left keeps the two shifts equal, and the flash moves to the low crossover.
    m = moveBothCrossovers (xl, xh, -1000.0f, l);
    EXPECT_FLOAT_EQ (m.lowX - xl, m.highX - xh);
    EXPECT_FLOAT_EQ (m.flashX, m.lowX);

    // Spread: k = 2 doubles the distance where the limits allow, each clamped on its own.
    m = spreadCrossovers (xl, xh, 2.0f, l);
    // Spreading scales the distance about the midpoint. Each end clamps alone, so the midpoint may
    // drift once a limit is hit.
    const float centre = (xl + xh) / 2.0f;
    EXPECT_FLOAT_EQ (m.lowX, std::max (l.lowMin, centre - (xh - xl)));
    EXPECT_FLOAT_EQ (m.highX, std::min (l.highMax, centre + (xh - xl)));
    // Halving keeps the midpoint, and since no limit is reached there is no flash.
    m = spreadCrossovers (xl, xh, 0.5f, l);
    EXPECT_NEAR (m.highX - m.lowX, (xh - xl) / 2.0f, 1.0e-3f);
    EXPECT_NEAR ((m.highX + m.lowX) / 2.0f, centre, 1.0e-3f);
    EXPECT_FALSE (m.flash);
}

//==============================================================================
TEST (SpectrumGeometry, AxesAndPlotArea)
{
    const auto plot = spectrumPlotArea (400.0f, 160.0f);
    // The insets are 32 px left, 9 px top, 18 px right and 17 px bottom.
    EXPECT_EQ (plot, juce::Rectangle<float> (32.0f, 9.0f, 350.0f, 134.0f));
    EXPECT_FLOAT_EQ (spectrumX (20.0f, plot), 32.0f);
    EXPECT_FLOAT_EQ (spectrumX (20000.0f, plot), 382.0f);
    // The frequency axis is logarithmic from 20 Hz to 20 kHz, so 632.456 Hz, about the geometric
    // mean of the ends, lands halfway across.
    EXPECT_NEAR (spectrumX (632.456f, plot), 32.0f + 175.0f, 1.0e-2f);
    // Frequencies below 20 Hz clamp to the left edge; the inverse clamps x left of the plot to 20
    // Hz.
    EXPECT_FLOAT_EQ (spectrumX (5.0f, plot), 32.0f);
    EXPECT_NEAR (spectrumHz (spectrumX (1000.0f, plot), plot), 1000.0f, 0.05f);
    EXPECT_FLOAT_EQ (spectrumHz (-100.0f, plot), 20.0f);
    // The level axis runs from +12 dB at the top to -12 dB at the bottom, so 0 dB sits at 9 + 134
    // / 2 = 76.
    EXPECT_FLOAT_EQ (spectrumY (12.0f, plot), 9.0f);
    EXPECT_FLOAT_EQ (spectrumY (-12.0f, plot), 143.0f);
    EXPECT_FLOAT_EQ (spectrumY (0.0f, plot), 76.0f);

    // Smaller than the insets: an empty plot that still maps to numbers.
    const auto tiny = spectrumPlotArea (10.0f, 6.0f);
    // The width and height clamp to zero rather than going negative.
    EXPECT_EQ (tiny.getWidth(), 0.0f);
    EXPECT_EQ (tiny.getHeight(), 0.0f);
    EXPECT_TRUE (std::isfinite (spectrumHz (40.0f, tiny)));
    EXPECT_TRUE (std::isfinite (spectrumX (1000.0f, tiny)));
}

TEST (SpectrumGeometry, AnalyserBandBins)
{
    for (int band = 0; band <= 7; ++band)
    {
        // At 48 kHz the first eight bands all collapse onto bin 1, and band 8 is the first to span
        // two bins.
        const auto b = analyserBandBins (band, 48000.0);
        EXPECT_EQ (b.first, 1) << band;
        EXPECT_EQ (b.last, 1) << band;
    }
    EXPECT_EQ (analyserBandBins (8, 48000.0).first, 1);
    EXPECT_EQ (analyserBandBins (8, 48000.0).last, 2);
    EXPECT_EQ (analyserBandBins (71, 48000.0).last, 853);
    // The last bin is capped at 1024, so at 16 kHz band 71 shrinks to the single bin 1024.
    EXPECT_EQ (analyserBandBins (71, 32000.0).last, 1024);
    EXPECT_EQ (analyserBandBins (71, 16000.0).first, 1024);
    EXPECT_EQ (analyserBandBins (71, 16000.0).last, 1024);
    // A zero or negative sample rate gives the same bins as 48 kHz.
    EXPECT_EQ (analyserBandBins (40, 0.0).first, analyserBandBins (40, 48000.0).first);
    EXPECT_EQ (analyserBandBins (40, -1.0).last, analyserBandBins (40, 48000.0).last);
}

TEST (SpectrumGeometry, LevelsLabelsAndHitTest)
{
    // 512 is the 0 dB reference and halving it gives -6.02 dB. Zero floors at -84 dB, and larger
    // inputs clamp to 0 dB.
    EXPECT_NEAR (analyserLevelDb (512.0f), 0.0f, 1.0e-4f);
    EXPECT_NEAR (analyserLevelDb (256.0f), -6.02f, 0.01f);
    EXPECT_FLOAT_EQ (analyserLevelDb (0.0f), -84.0f);
    EXPECT_FLOAT_EQ (analyserLevelDb (1.0e6f), 0.0f);

    // The response is -3.01 dB at the cutoff with a third argument of 0.7 and near 0 dB far above
    // it. A larger third argument cuts more below the cutoff.
    EXPECT_NEAR (lowCutResponseDb (100.0, 100.0, 0.7), -3.01, 0.01);
    EXPECT_NEAR (lowCutResponseDb (10000.0, 100.0, 0.7), 0.0, 1.0e-3);
    EXPECT_LT (lowCutResponseDb (50.0, 100.0, 1.0), lowCutResponseDb (50.0, 100.0, 0.0));

    // Positive dB labels carry a plus sign, and whole thousands of hertz are shortened with "k".
    EXPECT_EQ (spectrumDbLabel (12), juce::String ("+12"));
    EXPECT_EQ (spectrumDbLabel (0), juce::String ("0"));
    EXPECT_EQ (spectrumDbLabel (-6), juce::String ("-6"));
    EXPECT_EQ (spectrumFrequencyLabel (500), juce::String ("500"));
    EXPECT_EQ (spectrumFrequencyLabel (1000), juce::String ("1k"));
    EXPECT_EQ (spectrumFrequencyLabel (20000), juce::String ("20k"));

    const juce::Point<float> lc (100.0f, 50.0f), air (120.0f, 50.0f);
    // The result is 0 for no hit, 1 for the lc point and 2 for the air point. The hit radius lies
    // between 15.5 px, a hit, and 16 px, a miss.
    EXPECT_EQ (spectrumHitTest ({ 110.0f, 50.0f }, lc, air), 2); // a tie goes to the air point
    EXPECT_EQ (spectrumHitTest ({ 105.0f, 50.0f }, lc, air), 1);
    EXPECT_EQ (spectrumHitTest ({ 100.0f, 66.0f }, lc, air), 0);  // 16 px is outside
    EXPECT_EQ (spectrumHitTest ({ 120.0f, 65.5f }, lc, air), 2);
}

//==============================================================================
TEST (ScopeGeometry, OpeningAngleAndMarkerColour)
{
    struct Opening { float width, degrees; };
    // The angle is 45 degrees at width 0 and rises linearly to 90 at 100. It falls to 0 at -68,
    // with -34 giving 22.5, and clamps below that.
    for (const auto& c : { Opening { 0.0f, 45.0f }, Opening { 100.0f, 90.0f }, Opening { 50.0f, 67.5f }, Opening { -34.0f, 22.5f },
                           Opening { -68.0f, 0.0f }, Opening { -100.0f, 0.0f } })
        EXPECT_FLOAT_EQ (scopeOpeningDegrees (c.width), c.degrees) << c.width;

    applyThemePalette (0);
    struct Marker { float focus, width; ScopeMarker marker; juce::Colour colour; };
    // Neighbouring pairs pin the cut-offs: focus 68 is row0 but 67.9 is guide, and width 80.54
    // with focus 0.04 is lcd but 80.6 is guide.
    for (const auto& c : { Marker { 0.0f, 0.0f, ScopeMarker::lcd, P::lcdText }, Marker { 0.0f, -100.0f, ScopeMarker::lcd, P::lcdText },
                           Marker { 0.04f, 80.54f, ScopeMarker::lcd, P::lcdText }, Marker { 68.0f, 0.0f, ScopeMarker::row0, P::useCaseA },
                           Marker { -70.0f, 46.0f, ScopeMarker::row1, P::useCaseA }, Marker { 0.0f, 46.0f, ScopeMarker::row2, P::useCaseC },
                           Marker { 0.0f, 72.0f, ScopeMarker::row3, P::useCaseC }, Marker { 100.0f, 100.0f, ScopeMarker::row4, P::useCaseB },
                           Marker { 0.0f, 80.6f, ScopeMarker::guide, P::scopeGuide }, Marker { 10.0f, 10.0f, ScopeMarker::guide, P::scopeGuide },
                           Marker { 67.9f, 0.0f, ScopeMarker::guide, P::scopeGuide } })
    {
        EXPECT_EQ (scopeMarkerFor (c.focus, c.width), c.marker) << c.focus << " " << c.width;
        // Each marker maps to one palette colour: row0 and row1 to useCaseA, row2 and row3 to
        // useCaseC, row4 to useCaseB.
        EXPECT_EQ (scopeMarkerColour (scopeMarkerFor (c.focus, c.width)), c.colour) << c.focus << " " << c.width;
    }
}

TEST (ScopeGeometry, GuideAndCaptionTiming)
{
    struct Case { std::uint32_t ms; float growth, fade, clear; };
    for (const auto& c : { Case { 0, 0.0f, 1.0f, 1.0f }, Case { 350, 0.5f, 1.0f, 1.0f }, Case { 700, 1.0f, 1.0f, 1.0f },
                           Case { 1400, 1.0f, 1.0f, 1.0f }, Case { 1600, 1.0f, 1.0f, 2.0f / 3.0f }, Case { 1700, 1.0f, 0.8f, 0.5f },
                           Case { 1850, 1.0f, 0.5f, 0.25f }, Case { 2000, 1.0f, 0.2f, 0.0f }, Case { 2100, 1.0f, 0.0f, 0.0f } })
    {
        // Growth rises linearly over the first 700 ms. Fade holds 1 until 1600 ms and falls
        // linearly to 0 at 2100 ms, for example 0.8 at 1700. The clear caption falls linearly from
        // 1400 to 2000 ms, giving 2/3 at 1600.
        EXPECT_NEAR (scopeGuideGrowth (c.ms), c.growth, 1.0e-5f) << c.ms;
        EXPECT_NEAR (scopeGuideFade (c.ms), c.fade, 1.0e-5f) << c.ms;
        EXPECT_NEAR (scopeClearCaptionAlpha (c.ms), c.clear, 1.0e-5f) << c.ms;
    }
    // The guide lasts exactly until the fade reaches zero.
    EXPECT_EQ (scopeGuideMs, 2100u);

    applyThemePalette (0);
    EXPECT_EQ (scopeGuideColour (1), P::useCaseA);
    EXPECT_EQ (scopeGuideColour (3), P::useCaseC);
    EXPECT_EQ (scopeGuideColour (4), P::useCaseB);
    EXPECT_EQ (scopeGuideColour (5), P::lcdText);
    EXPECT_FLOAT_EQ (scopeGuideEllipse (5).width, 0.04f);
    EXPECT_FLOAT_EQ (scopeGuideEllipse (7).height, 0.62f);
}

TEST (ScopeGeometry, RadiusDotsAndTint)
{
    // Too small a component gives a radius of 0, never a negative one.
    EXPECT_FLOAT_EQ (scopeRadius (300.0f, 140.0f), 115.0f);
    EXPECT_FLOAT_EQ (scopeRadius (100.0f, 140.0f), 44.0f);
    EXPECT_FLOAT_EQ (scopeRadius (4.0f, 10.0f), 0.0f);
    // -20 dB gives three quarters of the full radius. Very low levels clamp to 0 and levels above
    // 0 dB clamp to the full radius.
    EXPECT_FLOAT_EQ (scopeLevelRadius (-20.0f, 100.0f), 75.0f);
    EXPECT_FLOAT_EQ (scopeLevelRadius (-120.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ (scopeLevelRadius (6.0f, 100.0f), 100.0f);

    // Angle 0 points straight up, so y decreases, and -halfPi points left.
    const auto top = scopePolar ({ 50.0f, 100.0f }, 0.0f, 10.0f);
    EXPECT_NEAR (top.x, 50.0f, 1.0e-4f);
    EXPECT_NEAR (top.y, 90.0f, 1.0e-4f);
    const auto leftEdge = scopePolar ({ 50.0f, 100.0f }, -juce::MathConstants<float>::halfPi, 10.0f);
    EXPECT_NEAR (leftEdge.x, 40.0f, 1.0e-4f);

    // Each of the 91 indices gets a repeatable jitter in [1.6, 5.6], and different indices may
    // differ.
    for (int i = 0; i < 91; ++i)
    {
        EXPECT_GE (scopeDotJitter (i), 1.6f);
        EXPECT_LE (scopeDotJitter (i), 5.6f);
        EXPECT_EQ (scopeDotJitter (i), scopeDotJitter (i));
    }
    EXPECT_NE (scopeDotJitter (2), scopeDotJitter (4));

    const juce::Colour c (0x80204060);
    // A very small amount returns the colour unchanged. A full amount mixes 85% toward 0xFFFF4030
    // but keeps the original alpha of 0x80.
    EXPECT_EQ (scopeTint (c, 0.01f), c);
    const auto full = scopeTint (c, 1.0f);
    EXPECT_EQ (full.getAlpha(), 0x80);
    EXPECT_EQ (full, c.interpolatedWith (juce::Colour (0xFFFF4030), 0.85f).withAlpha ((juce::uint8) 0x80));
}
