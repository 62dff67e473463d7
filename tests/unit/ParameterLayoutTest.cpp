#include "plugin/ParameterLayout.h"
#include "plugin/VORNAProcessor.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
juce::RangedAudioParameter& param (VORNAProcessor& p, const char* id)
{
    auto* r = p.parameters.getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}
} // namespace

TEST (ParameterLayout, FiftyFiveParametersInTableOrderWithDefaults)
{
    VORNAProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 55);
    for (int i = 0; i < 55; ++i)
    {
        const auto& spec = parameterTable()[(size_t) i];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), juce::String (spec.id)) << i;
        EXPECT_EQ (ranged->getName (100), juce::String (spec.name)) << i;
        EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getValue()), spec.defaultValue, 1e-4 + std::abs (spec.defaultValue) * 1e-6) << spec.id;
        EXPECT_EQ (ranged->isAutomatable(), juce::String (spec.id) != "out_gain") << spec.id;
    }
}

TEST (ParameterLayout, CentreSkewsPutTheMiddleAtTheCentre)
{
    struct Case { const char* id; float centre; double skew; };
    const Case cases[] = { { "eq_freq", 120.0f, 0.303695 }, { "xover_lo", 88.3f, 0.351022 }, { "xover_hi", 2500.0f, 0.327585 } };
    for (const auto& c : cases)
    {
        const auto range = makeRange (*findParamSpec (c.id));
        EXPECT_NEAR (range.skew, c.skew, 1e-5) << c.id;
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.centre, c.centre * 1e-4) << c.id;
    }
}

TEST (ParameterLayout, AirFrequencyIsLogarithmicInWholeHertz)
{
    const auto range = makeRange (*findParamSpec ("eq_air_freq"));
    EXPECT_NEAR (range.convertFrom0to1 (0.0f), 20.0f, 1e-3);
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 20000.0f, 0.05);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.456f, 0.01);
    EXPECT_NEAR (range.convertTo0to1 (632.456f), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (5.0f), 0.0f); // below start counts as start
    EXPECT_EQ (range.interval, 1.0f);

    const std::pair<float, float> snaps[] = { { 1999.6f, 2000.0f }, { 19999.7f, 20000.0f }, { 20.4f, 20.0f },
                                              { 3.0f, 20.0f }, { 25000.0f, 20000.0f }, { 1000.5f, 1001.0f } };
    for (const auto& [in, out] : snaps)
        EXPECT_FLOAT_EQ (range.snapToLegalValue (in), out) << in;
}

TEST (ParameterLayout, SnappingCases)
{
    VORNAProcessor p;
    struct Case { const char* id; float in, out; };
    const Case cases[] = {
        { "trim_gain", -30.05f, -30.0f }, { "trim_gain", 30.04f, 30.0f }, { "ride_flat", 41.4f, 41.0f },
        { "ride_flat", 41.6f, 42.0f },    { "gp_freq", 1234.567f, 1234.567f }, { "gp_q", 0.4321f, 0.4321f },
        { "depth", 33.33f, 33.3f },       { "xover_hi", 2500.4f, 2500.0f },
    };
    for (const auto& c : cases)
    {
        const auto& range = param (p, c.id).getNormalisableRange();
        EXPECT_NEAR (range.snapToLegalValue (c.in), c.out, 1e-3) << c.id << " " << c.in;
    }
}

TEST (ParameterLayout, OutputGainText)
{
    VORNAProcessor p;
    auto& out = param (p, "out_gain");
    const std::pair<float, const char*> cases[] = { { -60.0f, "-inf" }, { -59.5f, "-inf" }, { -59.4f, "-59.4 dB" },
                                                    { -0.1f, "-0.1 dB" }, { 12.0f, "12.0 dB" } };
    for (const auto& [v, text] : cases)
        EXPECT_EQ (out.getText (out.convertTo0to1 (v), 3), juce::String (text)) << v;
}
