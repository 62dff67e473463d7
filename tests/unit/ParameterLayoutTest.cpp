/*
 * Holds the processor's host parameters to a table written out by hand: for each of 55 rows, in
 * host order, the id, name, kind, range, skew, default, label and choice list. Further tests build
 * ranges straight from the parameter specs to check the centre skews, the logarithmic air
 * frequency and its whole-hertz snapping. They also check snapping through the processor's own
 * parameters and the text shown for the output gain.
 */
#include "plugin/ParameterLayout.h"
#include "plugin/VORNAProcessor.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
juce::RangedAudioParameter& param (VORNAProcessor& p, const char* id)
{
    // Looks the id up in the processor's parameter tree; EXPECT_NE records a missing id with the
    // id in its message.
    auto* r = p.parameters.getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}
} // namespace

namespace
{
// The host-visible table as the product defines it, written out independently of the
// product's own table: b bool, f float, c choice, l log-frequency float, o output gain.
struct ExpectedRow
{
    const char* id;
    const char* name;
    // One of the letters b, f, c, l or o; each kind selects a different branch of checks in the
    // test.
    char kind;
    // Range bounds in real units; an interval of 0, as for gp_freq and gp_q, leaves values
    // continuous, so snapping returns them unchanged.
    float start, end, interval;
    double skew; // 0: not checked (bool, choice, log-frequency)
    // The default in real units; the test converts the host's normalised default back to real
    // units before comparing.
    float defaultValue;
    const char* label;
    // Choice names joined by '|', compared with the parameter's own choice list joined the same
    // way.
    const char* choices;
};

// Row order matters: row i is compared with the host's parameter i, so reordering either side
// fails the test.
const ExpectedRow expectedRows[] = {
    { "trim_on", "Trim On", 'b', 0, 1, 1, 0, 1, "", "" },
    { "trim_gain", "TRIM", 'f', -30, 30, 0.1f, 1, 0, "dB", "" },
    { "st_on", "Stereo On", 'b', 0, 1, 1, 0, 1, "", "" },
    { "st_width", "Width", 'f', -100, 100, 0.1f, 1, 0, "%", "" },
    { "st_focus", "Center", 'f', -100, 100, 0.1f, 1, 0, "%", "" },
    { "st_mode", "Stereo Mode", 'c', 0, 5, 1, 0, 0, "", "VOX|LESS VOX|LEAD1|LEAD2|STRINGS|MASTER" },
    { "eq_on", "Low Cut On", 'b', 0, 1, 1, 0, 1, "", "" },
    { "eq_freq", "Low Cut Freq", 'f', 20, 1000, 0.1f, 0.303695, 20, "Hz", "" },
    { "eq_q", "Low Cut Slope", 'f', 0.5f, 1.5f, 0.01f, 1, 1.2f, "", "" },
    { "eq_lc_on", "Low Cut Band On", 'b', 0, 1, 1, 0, 1, "", "" },
    { "eq_air_on", "Air Band On", 'b', 0, 1, 1, 0, 1, "", "" },
    { "eq_air_freq", "Air Freq", 'l', 20, 20000, 1, 0, 2000, "Hz", "" },
    { "eq_air_gain", "Air Gain", 'f', -15, 15, 0.1f, 1, 0, "dB", "" },
    { "eq_air_q", "Air Resonance", 'f', 0.4f, 2.5f, 0.01f, 1, 0.4f, "", "" },
    { "eq_air_slope", "Hi Cut Slope", 'f', 0, 1, 0.001f, 1, 0, "", "" },
    { "comp_on", "Compressor On", 'b', 0, 1, 1, 0, 1, "", "" },
    { "depth", "Depth", 'f', 0, 100, 0.1f, 1, 0, "%", "" },
    { "fz_auto", "Auto Fizzo", 'b', 0, 1, 1, 0, 0, "", "" },
    { "gp_on", "Ghost Dot On", 'b', 0, 1, 1, 0, 0, "", "" },
    { "gp_freq", "Ghost Dot Freq", 'f', 30, 18000, 0, 0.3, 1000, "Hz", "" },
    { "gp_gain", "Ghost Dot Gain", 'f', -12, 12, 0.1f, 1, 0, "dB", "" },
    { "gp_q", "Ghost Dot Q", 'f', 0.35f, 8, 0, 0.5, 1.2f, "", "" },
    { "gp_mute", "Ghost Dot Mute", 'b', 0, 1, 1, 0, 0, "", "" },
    { "gain_h", "H Gain", 'f', -15, 15, 0.1f, 1, 0, "dB", "" },
    { "gain_m", "M Gain", 'f', -15, 15, 0.1f, 1, 0, "dB", "" },
    { "gain_l", "L Gain", 'f', -15, 15, 0.1f, 1, 0, "dB", "" },
    { "thresh_l", "L Threshold", 'f', -48, 0, 0.1f, 1, -28, "dB", "" },
    { "thresh_m", "M Threshold", 'f', -48, 0, 0.1f, 1, -25, "dB", "" },
    { "thresh_h", "H Threshold", 'f', -48, 0, 0.1f, 1, -30, "dB", "" },
    { "lim_on", "Limiter On", 'b', 0, 1, 1, 0, 1, "", "" },
    { "lim_mode", "Limiter Mode", 'c', 0, 3, 1, 0, 0, "", "FINE|HARD|SOFT|VOCAL" },
    { "trim_mode", "Trim Detect Mode", 'c', 0, 2, 1, 0, 0, "", "SMART|STRICT|OFF" },
    { "eq_auto", "Auto EQ", 'b', 0, 1, 1, 0, 0, "", "" },
    { "declip_on", "De-Clip", 'b', 0, 1, 1, 0, 0, "", "" },
    { "denoise_on", "De-Noise", 'b', 0, 1, 1, 0, 0, "", "" },
    { "even", "RIDE", 'f', 0, 100, 0.1f, 1, 0, "", "" },
    { "even_auto", "AUTO RIDE", 'b', 0, 1, 1, 0, 0, "", "" },
    { "even_on", "Even On", 'b', 0, 1, 1, 0, 1, "", "" },
    { "even_pwr", "Even PWR", 'f', 0, 100, 0.1f, 1, 0, "", "" },
    { "ride_max", "Ride Max", 'f', 0, 100, 0.1f, 1, 100, "", "" },
    { "ride_mode", "RIDE MODE (THRU/TRIM/LOUD/VOX)", 'c', 0, 3, 1, 0, 0, "", "THRU|TRIM|LOUD|VOX" },
    { "ride_auto", "RIDE MODE AUTO", 'b', 0, 1, 1, 0, 0, "", "" },
    { "ride_peak", "Ride Peak", 'f', 0, 100, 0.1f, 1, 0, "", "" },
    { "breath_cut", "BREATH CUT", 'f', 0, 12, 0.1f, 1, 4, "", "" },
    { "breath_dip", "BREATH", 'f', 0, 12, 0.1f, 1, 0, "", "" },
    { "ride_flat", "FLAT", 'f', 0, 100, 1, 1, 0, "", "" },
    { "xover_lo", "Low Split", 'f', 30, 450, 0.1f, 0.351022, 88.3f, "Hz", "" },
    { "xover_hi", "High Split", 'f', 650, 16000, 1, 0.327585, 2500, "Hz", "" },
    { "lim_ceil", "OUT (Ceiling)", 'f', -60, 0, 0.1f, 1, -0.1f, "dB", "" },
    { "mute_l", "Mute L", 'b', 0, 1, 1, 0, 0, "", "" },
    { "mute_m", "Mute M", 'b', 0, 1, 1, 0, 0, "", "" },
    { "mute_h", "Mute H", 'b', 0, 1, 1, 0, 0, "", "" },
    { "lim_gain", "Limiter Gain", 'f', 0, 30, 0.1f, 1, 0, "dB", "" },
    { "lim_tp", "True Peak", 'b', 0, 1, 1, 0, 1, "", "" },
    { "out_gain", "Output", 'o', -60, 12, 0.1f, 1, -0.1f, "dB", "" },
};
// Ties the table's size to the fixed count of 55 that the test loops over.
static_assert (std::size (expectedRows) == 55);
} // namespace

TEST (ParameterLayout, TheHostSeesTheFiftyFiveRowsOfTheTable)
{
    VORNAProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 55);
    for (int i = 0; i < 55; ++i)
    {
        const auto& row = expectedRows[i];
        SCOPED_TRACE (row.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), juce::String (row.id));
        EXPECT_EQ (ranged->getName (100), juce::String (row.name));
        // Every row expects version hint 1.
        EXPECT_EQ (ranged->getVersionHint(), 1);
        // Only the output gain row, kind 'o', is expected to be hidden from automation.
        EXPECT_EQ (ranged->isAutomatable(), row.kind != 'o');

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        // Skew is compared only when the row gives one; bool, choice and log-frequency rows leave
        // it at 0.
        if (row.skew > 0.0)
        {
            EXPECT_NEAR (range.skew, row.skew, 1e-5);
        }
        // The tolerance is 1e-4 plus a millionth of the default, so a default of 2500 allows about
        // 0.0026.
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue,
                     1e-4 + std::abs (row.defaultValue) * 1e-6);

        // The default branch covers kinds f, l and o, which must all be float parameters with the
        // row's unit label.
        switch (row.kind)
        {
            case 'b':
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
                break;
            case 'c':
                if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
                    EXPECT_EQ (choice->choices.joinIntoString ("|"), juce::String (row.choices));
                else
                    ADD_FAILURE() << "not a choice";
                break;
            default:
                // ASSERT here ends the whole test at the first row that fails, not just this row.
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                EXPECT_EQ (ranged->getLabel(), juce::String (row.label));
                break;
        }
        // A fresh processor stands at the defaults.
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getValue()), row.defaultValue, 1e-4 + std::abs (row.defaultValue) * 1e-6);
    }
}

TEST (ParameterLayout, CentreSkewsPutTheMiddleAtTheCentre)
{
    struct Case { const char* id; float centre; double skew; };
    const Case cases[] = { { "eq_freq", 120.0f, 0.303695 }, { "xover_lo", 88.3f, 0.351022 }, { "xover_hi", 2500.0f, 0.327585 } };
    for (const auto& c : cases)
    {
        // makeRange builds the range straight from the spec, without a processor.
        const auto range = makeRange (*findParamSpec (c.id));
        EXPECT_NEAR (range.skew, c.skew, 1e-5) << c.id;
        // The skew must map the slider's midpoint to the centre frequency, 120 Hz for eq_freq even
        // though its default is 20 Hz.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.centre, c.centre * 1e-4) << c.id;
    }
}

TEST (ParameterLayout, AirFrequencyIsLogarithmicInWholeHertz)
{
    const auto range = makeRange (*findParamSpec ("eq_air_freq"));
    EXPECT_NEAR (range.convertFrom0to1 (0.0f), 20.0f, 1e-3);
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 20000.0f, 0.05);
    // The midpoint of a logarithmic 20 to 20000 range is their geometric mean, sqrt(20 x 20000) =
    // 632.456 Hz.
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.456f, 0.01);
    EXPECT_NEAR (range.convertTo0to1 (632.456f), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (5.0f), 0.0f); // below start counts as start
    EXPECT_EQ (range.interval, 1.0f);

    // Snapping rounds to whole hertz and clamps into 20..20000: 1000.5 gives 1001, 3 gives 20,
    // 25000 gives 20000.
    const std::pair<float, float> snaps[] = { { 1999.6f, 2000.0f }, { 19999.7f, 20000.0f }, { 20.4f, 20.0f },
                                              { 3.0f, 20.0f }, { 25000.0f, 20000.0f }, { 1000.5f, 1001.0f } };
    for (const auto& [in, out] : snaps)
        EXPECT_FLOAT_EQ (range.snapToLegalValue (in), out) << in;
}

TEST (ParameterLayout, SnappingCases)
{
    VORNAProcessor p;
    struct Case { const char* id; float in, out; };
    // -30.05 is both rounded to 0.1 and clamped to -30; ride_flat's interval of 1 rounds 41.4 down
    // and 41.6 up; gp_freq and gp_q, with interval 0, keep their input.
    const Case cases[] = {
        { "trim_gain", -30.05f, -30.0f }, { "trim_gain", 30.04f, 30.0f }, { "ride_flat", 41.4f, 41.0f },
        { "ride_flat", 41.6f, 42.0f },    { "gp_freq", 1234.567f, 1234.567f }, { "gp_q", 0.4321f, 0.4321f },
        { "depth", 33.33f, 33.3f },       { "xover_hi", 2500.4f, 2500.0f },
    };
    for (const auto& c : cases)
    {
        // These ranges come from the processor itself, unlike the spec-built ranges in the tests
        // above.
        const auto& range = param (p, c.id).getNormalisableRange();
        EXPECT_NEAR (range.snapToLegalValue (c.in), c.out, 1e-3) << c.id << " " << c.in;
    }
}

TEST (ParameterLayout, OutputGainText)
{
    VORNAProcessor p;
    auto& out = param (p, "out_gain");
    // Values at -59.5 and below show as "-inf"; above that the text has one decimal and a dB
    // suffix, so -59.4 shows its own value.
    const std::pair<float, const char*> cases[] = { { -60.0f, "-inf" }, { -59.5f, "-inf" }, { -59.4f, "-59.4 dB" },
                                                    { -0.1f, "-0.1 dB" }, { 12.0f, "12.0 dB" } };
    for (const auto& [v, text] : cases)
        EXPECT_EQ (out.getText (out.convertTo0to1 (v), 3), juce::String (text)) << v;
}
