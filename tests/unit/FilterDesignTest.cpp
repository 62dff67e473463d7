/*
 * Checks the filter design functions and the HiCut, AirBand and LowCut filters through their
 * responses, exact coefficient sets and impulse outputs. The helpers turn a frequency in Hz into
 * the angle 2π·hz/fs, read a section's complex response there, multiply responses along a cascade,
 * and compare the five coefficients of two sections bit for bit. The HiCutFilter tests call the
 * setters, then update(), before they read coefficients or a response. The air band's
 * state-variable sections are checked by running them beside the biquad cascade that is designed
 * with the same settings.
 */
#include "plugin/DspMath.h"
#include "plugin/AirBandFilter.h"
#include "plugin/BiquadSection.h"
#include "plugin/HiCutFilter.h"
#include "plugin/LowCutFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::toDb;

// The frequency becomes a normalised angle before the response is read: 12000 Hz at 48000 Hz gives
// π/2, and fs/2 gives π, which is Nyquist.
double gainAt (const BiquadSection& s, double hz, double fs) { return std::abs (s.response (2.0 * pi * hz / fs)); }


// Multiplies the complex responses of every section and takes the magnitude only at the end, so
// the linear gains multiply and their dB values add.
template <size_t N>
double cascadeGain (const std::array<BiquadSection, N>& sections, double hz, double fs)
{
    // Starting at one means an empty cascade would have unity gain.
    std::complex<double> h (1.0);
    for (const auto& s : sections)
        h *= s.response (2.0 * pi * hz / fs);
    return std::abs (h);
}

// Compares only the five coefficients, exactly and without a tolerance, so two design paths must
// give identical numbers; the running state of the sections is not compared.
bool sameCoefficients (const BiquadSection& a, const BiquadSection& b)
{
    const std::equal_to<double> eq;
    return eq (a.b0, b.b0) && eq (a.b1, b.b1) && eq (a.b2, b.b2) && eq (a.a1, b.a1) && eq (a.a2, b.a2);
}
} // namespace

TEST (FilterDesign, AnalyticGainsAtDcCornerAndNyquist)
{
    enum Kind { lowPass, highPass, peak, shelf };
    struct Case
    {
        Kind kind;
        double f, fs, q, gainDb;
        double dc, corner, nyquist; // linear
    };
    // 10^(6/40) is the square root of the +6 dB linear gain 10^(6/20), about 1.4125. A shelf is
    // expected to reach it at its corner and its square, the full gain, at Nyquist.
    const double a6 = std::pow (10.0, 6.0 / 40.0);
    const double aCut = std::pow (10.0, -9.0 / 40.0);
    // For low and high pass the corner gain is the Q itself, so Butterworth Q gives 0.7071 (−3
    // dB). A peak reaches its full gain at its centre: −20 dB gives 0.1, and +2 dB gives
    // 10^(2/20).
    const Case cases[] = {
        { lowPass, 1000.0, 48000.0, butterworthQ, 0.0, 1.0, butterworthQ, 0.0 },
        { lowPass, 88.3, 44100.0, 2.0, 0.0, 1.0, 2.0, 0.0 },
        { highPass, 2500.0, 48000.0, butterworthQ, 0.0, 0.0, butterworthQ, 1.0 },
        { highPass, 40.0, 96000.0, 0.5412, 0.0, 0.0, 0.5412, 1.0 },
        { peak, 2000.0, 48000.0, 0.7, -20.0, 1.0, 0.1, 1.0 },
        { peak, 2600.0, 44100.0, 0.9, 2.0, 1.0, std::pow (10.0, 2.0 / 20.0), 1.0 },
        { shelf, 8000.0, 48000.0, 0.7, 6.0, 1.0, a6, a6 * a6 },
        { shelf, 12000.0, 96000.0, 0.7, -9.0, 1.0, aCut, aCut * aCut },
    };

    for (const auto& c : cases)
    {
        BiquadSection s;
        switch (c.kind)
        {
            case lowPass: designLowPass (s, c.f, c.fs, c.q); break;
            case highPass: designHighPass (s, c.f, c.fs, c.q); break;
            case peak: designPeak (s, c.f, c.fs, c.q, c.gainDb); break;
            case shelf: designHighShelf (s, c.f, c.fs, c.q, c.gainDb); break;
        }
        // The kind is printed as its enum number, 0 to 3, in failure messages.
        SCOPED_TRACE (testing::Message() << "kind " << c.kind << " f " << c.f << " fs " << c.fs);
        // Each case is read at DC (ω = 0), at its own corner and at fs/2 (ω = π), to 1e-9.
        EXPECT_NEAR (gainAt (s, 0.0, c.fs), c.dc, 1e-9);
        EXPECT_NEAR (gainAt (s, c.f, c.fs), c.corner, 1e-9);
        EXPECT_NEAR (gainAt (s, c.fs / 2.0, c.fs), c.nyquist, 1e-9);
    }
}

// A default-constructed section must pass every sample through unchanged, compared exactly.
TEST (FilterDesign, NewSectionIsIdentity)
{
    BiquadSection s;
    for (double x : { 0.5, -1.0, 0.25, 3.0 })
        EXPECT_EQ (s.process (x), x);
}

// A peak at Q 0.1 and one at Q 0.2 must match bit for bit, and so must a shelf at Q 0.05 and one
// at Q 0.2. So any Q below 0.2 gives the same coefficients as 0.2.
TEST (FilterDesign, PeakAndShelfFloorTheirQ)
{
    BiquadSection low, floored;
    designPeak (low, 1000.0, 48000.0, 0.1, 6.0);
    designPeak (floored, 1000.0, 48000.0, 0.2, 6.0);
    EXPECT_TRUE (sameCoefficients (low, floored));

    designHighShelf (low, 5000.0, 48000.0, 0.05, 6.0);
    designHighShelf (floored, 5000.0, 48000.0, 0.2, 6.0);
    EXPECT_TRUE (sameCoefficients (low, floored));
}

// An order-N cascade fills only N/2 sections, for example sections 0 and 1 for order 4. Their
// product must have unity gain at DC and exactly floorDb at Nyquist. Sections 2 and 3 must then
// still equal a default section.
TEST (FilterDesign, ShelfCascadeHasUnityDcAndItsFloorAtNyquist)
{
    for (int order : { 4, 8 })
        for (double floorDb : { -0.01, -12.0, -96.0 })
        {
            std::array<BiquadSection, 4> sections;
            designShelfCascade (sections.data(), order, 5000.0, floorDb, 48000.0);
            std::complex<double> dc (1.0), nyq (1.0);
            for (int i = 0; i < order / 2; ++i)
            {
                dc *= sections[(size_t) i].response (0.0);
                nyq *= sections[(size_t) i].response (pi);
            }
            EXPECT_NEAR (std::abs (dc), 1.0, 1e-9) << order << " " << floorDb;
            EXPECT_NEAR (toDb (std::abs (nyq)), floorDb, 1e-6) << order << " " << floorDb;
            for (int i = order / 2; i < 4; ++i)
                EXPECT_TRUE (sameCoefficients (sections[(size_t) i], BiquadSection {})) << "wrote past order/2";
        }
}

// At −14.95 dB and below the gain is exactly 0. At −14.94 dB it is 10^(−14.94/20) ≈ 0.17906, so
// the mute cut-off lies between those two values.
TEST (FilterDesign, DecibelsToGainWithMute)
{
    const struct
    {
        float db, gain;
    } cases[] = { { -15.0f, 0.0f }, { -14.95f, 0.0f }, { -14.94f, 0.17906f }, { 0.0f, 1.0f },
                  { -6.0f, 0.501187f }, { 15.0f, 5.623413f } };
    for (const auto& c : cases)
        EXPECT_NEAR (decibelsToGainWithMute (c.db), c.gain, 1e-5) << c.db;
    EXPECT_EQ (decibelsToGainWithMute (-14.95f), 0.0f);
    EXPECT_EQ (decibelsToGainWithMute (0.0f), 1.0f);
}

// Feeds NaN, +inf and −inf into a section that already holds state. Afterwards the stored values
// x1, y1 and y2 must be finite, and the output must match exactly a copy that was taken right
// after the design.
TEST (FilterDesign, NonFiniteInputNeverStaysInASection)
{
    BiquadSection s, fresh;
    designLowPass (s, 1000.0, 48000.0, butterworthQ);
    fresh = s;
    for (double x : { 0.3, -0.2, 0.9 })
        s.process (x);

    // ref is copied again on each pass, so every bad value is checked on its own against the same
    // clean starting state.
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
    {
        s.process (bad);
        s.process (bad);
        EXPECT_TRUE (std::isfinite (s.x1) && std::isfinite (s.y1) && std::isfinite (s.y2));
        // After the bad value the section runs like a cleared one.
        BiquadSection ref = fresh;
        for (double x : { 0.5, -0.25, 0.125, 0.0 })
            EXPECT_EQ (s.process (x), ref.process (x));
    }
}

//==============================================================================
TEST (HiCutFilter, BlendWeightsAndSteepFloorFollowTheSlope)
{
    // The weights move linearly. From slope 0 to 1/3 the weight passes from w0 to w1, from 1/3 to
    // 2/3 it passes from w1 to w2, and above 2/3 it all stays on w2. For example 1/6 gives 0.5,
    // 0.5, 0.
    const struct
    {
        double slope, w0, w1, w2;
    } cases[] = { { 0.0, 1, 0, 0 }, { 1.0 / 6.0, 0.5, 0.5, 0 }, { 1.0 / 3.0, 0, 1, 0 },
                  { 0.5, 0, 0.5, 0.5 }, { 2.0 / 3.0, 0, 0, 1 }, { 1.0, 0, 0, 1 } };
    for (const auto& c : cases)
    {
        const auto w = shelfBlendWeights (c.slope);
        EXPECT_NEAR (w.w0, c.w0, 1e-12) << c.slope;
        EXPECT_NEAR (w.w1, c.w1, 1e-12) << c.slope;
        EXPECT_NEAR (w.w2, c.w2, 1e-12) << c.slope;
    }

    // gain, slope -> order-8 floor
    EXPECT_NEAR (steepShelfFloorDb (-12.0, 2.0 / 3.0), -12.0, 1e-12);
    // At −12 dB the floor drops linearly from −12 dB at slope 2/3 to −96 dB at slope 1.
    EXPECT_NEAR (steepShelfFloorDb (-12.0, 1.0), -96.0, 1e-12);
    // 5/6 is halfway between 2/3 and 1, so the floor is halfway between −12 and −96, which is −54.
    EXPECT_NEAR (steepShelfFloorDb (-12.0, 5.0 / 6.0), -54.0, 1e-9);
    // The full extra drop is −96 − (−1.5) = −94.5. The halfway slope gives one factor of 0.5, and
    // the 1.5 dB cut gives another, 1.5/3 = 0.5.
    EXPECT_NEAR (steepShelfFloorDb (-1.5, 5.0 / 6.0), -1.5 + 0.5 * 0.5 * -94.5, 1e-9); // shallow cuts sink only part way
    // A 0 dB gain counts as −0.01 dB, and the extra drop of −95.99 is scaled by 0.01/3, in line
    // with the |gain|/3 factor seen above.
    EXPECT_NEAR (steepShelfFloorDb (0.0, 1.0), -0.01 + (0.01 / 3.0) * -95.99, 1e-9);
}

// At 0 dB with full slope the shown response is flat at every tested frequency. The order-4
// cascade is still designed with a −0.01 dB floor at Nyquist instead of 0.
TEST (HiCutFilter, ZeroGainIsFlatAndCascadesUseMinusOneHundredthDb)
{
    HiCutFilter f;
    f.setFrequency (3000.0);
    f.setGainDb (0.0);
    f.setSlope (1.0);
    f.update();
    for (double hz : { 1.0, 100.0, 3000.0, 10000.0, 23999.0 })
        EXPECT_NEAR (f.responseDb (hz), 0.0, 1e-9) << hz;
    EXPECT_NEAR (toDb (cascadeGain (f.getOrder4(), 24000.0, 48000.0)), -0.01, 1e-6);
}

// At −12 dB and slope 1 all the weight is on the order-8 cascade. Its sections must equal an
// order-8 design with a −96 dB floor at 8000·10^(−0.6/16) ≈ 0.917·8000 ≈ 7336 Hz.
TEST (HiCutFilter, MinusTwelveAtFullSlopeIsTheSteepCascadeDownToMinus96)
{
    HiCutFilter f;
    f.setFrequency (8000.0);
    f.setGainDb (-12.0);
    f.setSlope (1.0);
    f.update();
    EXPECT_EQ (f.getWeights().w2, 1.0);

    std::array<BiquadSection, 4> expected;
    designShelfCascade (expected.data(), 8, 8000.0 * std::pow (10.0, -0.6 / 16.0), -96.0, 48000.0);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE (sameCoefficients (f.getOrder8()[i], expected[i]));
    EXPECT_NEAR (std::pow (10.0, -0.6 / 16.0), 0.917, 0.0005);

    EXPECT_NEAR (f.responseDb (24000.0), -96.0, 1e-6);
    EXPECT_NEAR (f.responseDb (20.0), 0.0, 1e-3);

    // The blended response is what the curve shows.
    f.setSlope (0.5);
    f.update();
    const double w = 2.0 * pi * 6000.0 / 48000.0;
    std::complex<double> h4 (1.0), h8 (1.0);
    for (const auto& s : f.getOrder4())
        h4 *= s.response (w);
    for (const auto& s : f.getOrder8())
        h8 *= s.response (w);
    EXPECT_NEAR (f.responseDb (6000.0), 10.0 * std::log10 (std::norm (0.5 * h4 + 0.5 * h8)), 1e-9);
}

// A −0.0005 dB cut, or a slope of 0.0004, must show exactly the single high shelf at Q 0.7. The
// comparison assumes 48 kHz, because setSampleRate is never called here.
TEST (HiCutFilter, TinyCutsOrSlopesShowThePlainShelf)
{
    for (auto [gain, slope] : { std::pair { -0.0005, 1.0 }, std::pair { -12.0, 0.0004 } })
    {
        HiCutFilter f;
        f.setFrequency (5000.0);
        f.setGainDb (gain);
        f.setSlope (slope);
        f.update();
        BiquadSection shelf;
        designHighShelf (shelf, 5000.0, 48000.0, 0.7, gain);
        for (double hz : { 100.0, 5000.0, 20000.0 })
            EXPECT_NEAR (f.responseDb (hz), 20.0 * std::log10 (gainAt (shelf, hz, 48000.0)), 1e-9) << gain << " " << slope;
    }
}

// Frequencies above 0.49·fs are clamped, so 30000 Hz and 90000 Hz at 48 kHz both give the design
// at 23520 Hz. The shelf, both order-4 sections and all four order-8 sections must match.
TEST (HiCutFilter, FrequenciesAboveFortyNinePercentOfTheRateAreClamped)
{
    auto make = [] (double hz)
    {
        HiCutFilter f;
        f.setSampleRate (48000.0);
        f.setFrequency (hz);
        f.setGainDb (-12.0);
        f.setSlope (0.8);
        f.update();
        return f;
    };
    const auto above = make (30000.0);
    const auto far = make (90000.0);
    EXPECT_TRUE (sameCoefficients (above.getShelf(), far.getShelf()));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE (sameCoefficients (above.getOrder4()[i], far.getOrder4()[i]));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE (sameCoefficients (above.getOrder8()[i], far.getOrder8()[i]));

    BiquadSection atLimit;
    designHighShelf (atLimit, 0.49 * 48000.0, 48000.0, 0.7, -12.0);
    EXPECT_TRUE (sameCoefficients (above.getShelf(), atLimit));
}

//==============================================================================
namespace
{
/** Trapezoidal state-variable section, to check the air band's coefficients by their response. */
struct SvfRunner
{
    // ic1 and ic2 hold the two integrator states. Each tick updates them by the trapezoidal rule
    // (2·v − ic) after it has worked out the band output v1 and the low output v2.
    double ic1 = 0.0, ic2 = 0.0;
    double tick (const SvfSection& c, double x)
    {
        const double v3 = x - ic2;
        const double v1 = c.a1 * ic1 + c.a2 * v3;
        const double v2 = ic2 + c.a2 * ic1 + c.a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        // The mix weights m0, m1 and m2 apply to the input, the band output and the low output.
        return c.m0 * x + c.m1 * v1 + c.m2 * v2;
    }
};
} // namespace

// Runs a unit impulse for 400 samples through the order/2 state-variable sections and the order/2
// biquads. Each sample must agree within 1e-9, so both cascades must have the same response.
TEST (AirBandFilter, StateVariableCascadeMatchesTheBiquadCascade)
{
    for (int order : { 4, 8 })
    {
        std::array<SvfSection, 4> svf;
        std::array<BiquadSection, 4> bq;
        designSvfShelfCascade (svf.data(), order, 6000.0, -18.0, 48000.0);
        designShelfCascade (bq.data(), order, 6000.0, -18.0, 48000.0);

        // There is one runner per section, and it keeps its state across samples, the same way
        // each biquad keeps its own.
        std::array<SvfRunner, 4> runners;
        for (int n = 0; n < 400; ++n)
        {
            // Both chains get 1 at sample 0 and 0 after that.
            double a = n == 0 ? 1.0 : 0.0, b = a;
            for (int i = 0; i < order / 2; ++i)
            {
                a = runners[(size_t) i].tick (svf[(size_t) i], a);
                b = bq[(size_t) i].process (b);
            }
            ASSERT_NEAR (a, b, 1e-9) << order << " sample " << n;
        }
    }
}

TEST (AirBandFilter, ShelfDesignAndCutAmount)
{
    // At 0 dB the mix is input only (m0 = 1), so the section passes its input through unchanged.
    const auto flat = designSvfHighShelf (12000.0, 0.0, 48000.0);
    EXPECT_DOUBLE_EQ (flat.m0, 1.0);
    EXPECT_DOUBLE_EQ (flat.m1, 0.0);
    EXPECT_DOUBLE_EQ (flat.m2, 0.0);

    // Gain at Nyquist of the shelf equals its gain in dB; f above 0.49 fs is clamped.
    const auto boost = designSvfHighShelf (30000.0, 6.0, 48000.0);
    const auto clamped = designSvfHighShelf (0.49 * 48000.0, 6.0, 48000.0);
    EXPECT_EQ (boost.a1, clamped.a1);
    EXPECT_NEAR (boost.m0, std::pow (10.0, 6.0 / 20.0), 1e-12);

    // The cut amount is 0 for gains of −0.001 dB and above, and 1 for gains of −0.05 dB and below.
    // The midpoint −0.0255 dB gives 0.5, which fits a linear ramp between those two values.
    const struct
    {
        double gain, cut;
    } cases[] = { { 3.0, 0.0 }, { 0.0, 0.0 }, { -0.001, 0.0 }, { -0.0255, 0.5 }, { -0.05, 1.0 }, { -12.0, 1.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (airBandCutAmount (c.gain), c.cut, 1e-9) << c.gain;
}

// After prepare the glide coefficient is 1 − exp(−1600/44100) ≈ 0.0356. The first setTargets takes
// effect at once but leaves the filter unsettled. A second one made before it settles is held as
// pending until jumpToTarget. reset applies the latest targets and marks the filter settled.
TEST (AirBandFilter, TargetsSettledPendingAndReset)
{
    AirBandFilter air;
    air.prepare (44100.0);
    EXPECT_NEAR (air.getGlideCoefficient(), 1.0 - std::exp (-1600.0 / 44100.0), 1e-15);
    EXPECT_TRUE (air.isSettled());

    air.setTargets (8000.0, -6.0, 0.5);
    EXPECT_EQ (air.getFrequency(), 8000.0);
    EXPECT_FALSE (air.isPending());
    EXPECT_FALSE (air.isSettled());
    // Slope 0.5 gives w2 = 0.5, as in the blend table, and −6 dB is deep enough for a cut amount
    // of 1.
    EXPECT_EQ (air.getCoefficients().weights.w2, 0.5);
    EXPECT_EQ (air.getCoefficients().cutAmount, 1.0);

    air.setTargets (4000.0, 3.0, 0.0);
    EXPECT_EQ (air.getFrequency(), 8000.0);
    EXPECT_TRUE (air.isPending());

    air.jumpToTarget();
    EXPECT_EQ (air.getFrequency(), 4000.0);
    EXPECT_EQ (air.getGainDb(), 3.0);
    EXPECT_FALSE (air.isPending());
    EXPECT_FALSE (air.isSettled());
    EXPECT_EQ (air.getCoefficients().cutAmount, 0.0);

    air.setTargets (5000.0, -1.0, 1.0);
    air.reset();
    EXPECT_EQ (air.getFrequency(), 5000.0);
    EXPECT_TRUE (air.isSettled());
    EXPECT_FALSE (air.isPending());
    EXPECT_EQ (air.getCoefficients().weights.w2, 1.0);
}

// prepare designs at 40 Hz with slope 0.5. Each section alone is −3 dB (0.7071) at 40 Hz and has
// unity gain at Nyquist. design clamps the slope into [0, 1], and at slope 0 the fourth section is
// still designed at the new 120 Hz corner.
TEST (LowCutFilter, PreparedAtTheStoredFrequencyAndSlope)
{
    LowCutFilter lc;
    lc.prepare (44100.0);
    EXPECT_EQ (lc.getFrequency(), 40.0);
    EXPECT_EQ (lc.getSlope(), 0.5);
    for (const auto& s : lc.getSections())
    {
        EXPECT_NEAR (gainAt (s, 40.0, 44100.0), 0.70710678, 1e-7);
        EXPECT_NEAR (gainAt (s, 22050.0, 44100.0), 1.0, 1e-9);
    }

    lc.design (120.0, 1.7);
    EXPECT_EQ (lc.getSlope(), 1.0);
    lc.design (120.0, -0.3);
    EXPECT_EQ (lc.getSlope(), 0.0);
    EXPECT_NEAR (gainAt (lc.getSections()[3], 120.0, 44100.0), 0.70710678, 1e-7);
}
