/*
 * Builds the plug-in's parameters from one static table of specs. Each row gives the ID, display
 * name, kind, range, step, skew, centre, default, unit label and choice list.
 * createParameterLayout turns each row into a JUCE bool, choice or float parameter, and makeRange
 * turns a row into a NormalisableRange, with a custom logarithmic map for logFrequency rows.
 * findParamSpec and parameterTable let other code read the same rows.
 */
#include "plugin/ParameterLayout.h"

#include <cmath>

namespace vorna
{
namespace
{
    using K = ParamKind;

    // id, name, kind, start, end, interval, skew, centre, default, label, choices
    const std::array<ParamSpec, numParameters> table { {
        { "trim_on", "Trim On", K::boolean, 0, 1, 1, 1, 0, 1, "", "" },
        { "trim_gain", "TRIM", K::floating, -30, 30, 0.1f, 1, 0, 0, "dB", "" },
        { "st_on", "Stereo On", K::boolean, 0, 1, 1, 1, 0, 1, "", "" },
        { "st_width", "Width", K::floating, -100, 100, 0.1f, 1, 0, 0, "%", "" },
        { "st_focus", "Center", K::floating, -100, 100, 0.1f, 1, 0, 0, "%", "" },
        { "st_mode", "Stereo Mode", K::choice, 0, 5, 1, 1, 0, 0, "", "VOX|LESS VOX|LEAD1|LEAD2|STRINGS|MASTER" },
        { "eq_on", "Low Cut On", K::boolean, 0, 1, 1, 1, 0, 1, "", "" },
        { "eq_freq", "Low Cut Freq", K::floating, 20, 1000, 0.1f, 1, 120, 20, "Hz", "" },
        { "eq_q", "Low Cut Slope", K::floating, 0.5f, 1.5f, 0.01f, 1, 0, 1.2f, "", "" },
        { "eq_lc_on", "Low Cut Band On", K::boolean, 0, 1, 1, 1, 0, 1, "", "" },
        { "eq_air_on", "Air Band On", K::boolean, 0, 1, 1, 1, 0, 1, "", "" },
        { "eq_air_freq", "Air Freq", K::logFrequency, 20, 20000, 1, 1, 0, 2000, "Hz", "" },
        { "eq_air_gain", "Air Gain", K::floating, -15, 15, 0.1f, 1, 0, 0, "dB", "" },
        { "eq_air_q", "Air Resonance", K::floating, 0.4f, 2.5f, 0.01f, 1, 0, 0.4f, "", "" },
        { "eq_air_slope", "Hi Cut Slope", K::floating, 0, 1, 0.001f, 1, 0, 0, "", "" },
        { "comp_on", "Compressor On", K::boolean, 0, 1, 1, 1, 0, 1, "", "" },
        { "depth", "Depth", K::floating, 0, 100, 0.1f, 1, 0, 0, "%", "" },
        { "fz_auto", "Auto Fizzo", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "gp_on", "Ghost Dot On", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "gp_freq", "Ghost Dot Freq", K::floating, 30, 18000, 0, 0.3f, 0, 1000, "Hz", "" },
        { "gp_gain", "Ghost Dot Gain", K::floating, -12, 12, 0.1f, 1, 0, 0, "dB", "" },
        { "gp_q", "Ghost Dot Q", K::floating, 0.35f, 8, 0, 0.5f, 0, 1.2f, "", "" },
        { "gp_mute", "Ghost Dot Mute", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "gain_h", "H Gain", K::floating, -15, 15, 0.1f, 1, 0, 0, "dB", "" },
        { "gain_m", "M Gain", K::floating, -15, 15, 0.1f, 1, 0, 0, "dB", "" },
        { "gain_l", "L Gain", K::floating, -15, 15, 0.1f, 1, 0, 0, "dB", "" },
        { "thresh_l", "L Threshold", K::floating, -48, 0, 0.1f, 1, 0, -28, "dB", "" },
        { "thresh_m", "M Threshold", K::floating, -48, 0, 0.1f, 1, 0, -25, "dB", "" },
        { "thresh_h", "H Threshold", K::floating, -48, 0, 0.1f, 1, 0, -30, "dB", "" },
        { "lim_on", "Limiter On", K::boolean, 0, 1, 1, 1, 0, 1, "", "" },
        { "lim_mode", "Limiter Mode", K::choice, 0, 3, 1, 1, 0, 0, "", "FINE|HARD|SOFT|VOCAL" },
        { "trim_mode", "Trim Detect Mode", K::choice, 0, 2, 1, 1, 0, 0, "", "SMART|STRICT|OFF" },
        { "eq_auto", "Auto EQ", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "declip_on", "De-Clip", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "denoise_on", "De-Noise", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "even", "RIDE", K::floating, 0, 100, 0.1f, 1, 0, 0, "", "" },
        { "even_auto", "AUTO RIDE", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "even_on", "Even On", K::boolean, 0, 1, 1, 1, 0, 1, "", "" },
        { "even_pwr", "Even PWR", K::floating, 0, 100, 0.1f, 1, 0, 0, "", "" },
        { "ride_max", "Ride Max", K::floating, 0, 100, 0.1f, 1, 0, 100, "", "" },
        { "ride_mode", "RIDE MODE (THRU/TRIM/LOUD/VOX)", K::choice, 0, 3, 1, 1, 0, 0, "", "THRU|TRIM|LOUD|VOX" },
        { "ride_auto", "RIDE MODE AUTO", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "ride_peak", "Ride Peak", K::floating, 0, 100, 0.1f, 1, 0, 0, "", "" },
        { "breath_cut", "BREATH CUT", K::floating, 0, 12, 0.1f, 1, 0, 4, "", "" },
        { "breath_dip", "BREATH", K::floating, 0, 12, 0.1f, 1, 0, 0, "", "" },
        { "ride_flat", "FLAT", K::floating, 0, 100, 1, 1, 0, 0, "", "" },
        { "xover_lo", "Low Split", K::floating, 30, 450, 0.1f, 1, 88.3f, 88.3f, "Hz", "" },
        { "xover_hi", "High Split", K::floating, 650, 16000, 1, 1, 2500, 2500, "Hz", "" },
        { "lim_ceil", "OUT (Ceiling)", K::floating, -60, 0, 0.1f, 1, 0, -0.1f, "dB", "" },
        { "mute_l", "Mute L", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "mute_m", "Mute M", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "mute_h", "Mute H", K::boolean, 0, 1, 1, 1, 0, 0, "", "" },
        { "lim_gain", "Limiter Gain", K::floating, 0, 30, 0.1f, 1, 0, 0, "dB", "" },
        { "lim_tp", "True Peak", K::boolean, 0, 1, 1, 1, 0, 1, "", "" },
        { "out_gain", "Output", K::outputGain, -60, 12, 0.1f, 1, 0, -0.1f, "dB", "" },
    } };

    // A logarithmic range from start to end; the maps take logarithms, so start must be above
    // zero.
    juce::NormalisableRange<float> logFrequencyRange (float start, float end)
    {
        // A normalised p maps to start·(end/start)^p, so for 20..20000 Hz, p = 0.5 gives about 632
        // Hz. The inverse treats values below start as start, which gives 0.
        juce::NormalisableRange<float> range (
            start, end,
            [] (float s, float e, float p) { return (float) ((double) s * std::exp (std::log ((double) e / (double) s) * (double) p)); },
            [] (float s, float e, float v) { return (float) (std::log ((double) std::max (v, s) / (double) s) / std::log ((double) e / (double) s)); },
            [] (float s, float e, float v) {
                // Snaps to whole steps counted from start, then clamps into the range: 2000.4 Hz
                // becomes 20 + floor(1980.9) = 2000.
                const float snapped = s + std::floor (v - s + 0.5f);
                return snapped < s ? s : (snapped > e ? e : snapped);
            });
        // The snap lambda does not read this field; it is set so the range's interval agrees with
        // the 1 Hz snap.
        range.interval = 1.0f;
        return range;
    }
} // namespace

// Returns the static table itself, whose rows live for the whole program.
const std::array<ParamSpec, numParameters>& parameterTable()
{
    return table;
}

// A linear search with exact string comparison; the pointer refers to static storage, and an
// unknown ID gives nullptr.
const ParamSpec* findParamSpec (juce::StringRef id)
{
    for (const auto& spec : table)
        if (id == juce::StringRef (spec.id))
            return &spec;
    return nullptr;
}

juce::NormalisableRange<float> makeRange (const ParamSpec& spec)
{
    // Only the Air Freq row uses this kind.
    if (spec.kind == ParamKind::logFrequency)
        return logFrequencyRange (spec.start, spec.end);

    // An interval of 0, as for the Ghost Dot frequency and Q, leaves the value continuous.
    juce::NormalisableRange<float> range (spec.start, spec.end, spec.interval, spec.skew);
    // A positive centre replaces the row's skew so the midpoint of the normalised range lands on
    // it. For Low Cut Freq, 20..1000 with centre 120, skew = ln 0.5 / ln(100/980) ≈ 0.30.
    if (spec.centre > 0.0f)
        range.setSkewForCentre (spec.centre);
    return range;
}

juce::String outputGainText (float value)
{
    // This affects the text only: values from -60 up to -59.5 dB display as -inf, and others show
    // one decimal, such as -12.3 dB.
    if (value <= -59.5f)
        return "-inf";
    return juce::String (value, 1) + " dB";
}

// Parameters are added in table order, one per row, each with version hint 1.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& spec : table)
    {
        const juce::ParameterID pid { spec.id, 1 };
        switch (spec.kind)
        {
            case ParamKind::boolean:
                // Booleans use none of the numeric columns except the default, which turns on
                // above 0.5.
                layout.add (std::make_unique<juce::AudioParameterBool> (pid, spec.name, spec.defaultValue > 0.5f));
                break;

            case ParamKind::choice:
                // The choice list is split on '|' and its count sets the range. The default column
                // is read as an index, so Stereo Mode starts on VOX.
                layout.add (std::make_unique<juce::AudioParameterChoice> (
                    pid, spec.name, juce::StringArray::fromTokens (spec.choices, "|", ""), (int) spec.defaultValue));
                break;

            case ParamKind::floating:
            // logFrequency rows differ from floating rows only in what makeRange builds.
            case ParamKind::logFrequency:
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    pid, spec.name, makeRange (spec), spec.defaultValue,
                    juce::AudioParameterFloatAttributes().withLabel (spec.label)));
                break;

            case ParamKind::outputGain:
                // Not automatable, and its text comes from outputGainText; its range still comes
                // from makeRange.
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    pid, spec.name, makeRange (spec), spec.defaultValue,
                    juce::AudioParameterFloatAttributes()
                        .withLabel (spec.label)
                        .withAutomatable (false)
                        .withStringFromValueFunction ([] (float v, int) { return outputGainText (v); })));
                break;
        }
    }
    return layout;
}
} // namespace vorna
