#pragma once

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>

namespace vorna
{
enum class ParamKind
{
    boolean,
    floating,
    choice,
    logFrequency, // 20 Hz..20 kHz on a logarithmic map, whole-hertz steps
    outputGain    // not automatable, "-inf" at the floor
};

/** One row of the host-visible parameter table. For floats, centre > 0 sets the skew so
    that the middle of the control sits at that value; otherwise skew is used as given. */
struct ParamSpec
{
    const char* id;
    const char* name;
    ParamKind kind;
    float start, end, interval, skew, centre;
    float defaultValue;
    const char* label;
    const char* choices; // '|' separated, for choice parameters
};

inline constexpr int numParameters = 55;

/** The 55 parameters in the order the host sees them. */
const std::array<ParamSpec, numParameters>& parameterTable();

/** Looks a row up by ID; nullptr when there is none. */
const ParamSpec* findParamSpec (juce::StringRef id);

/** The range a float row builds (for tests and for code that maps values by hand). */
juce::NormalisableRange<float> makeRange (const ParamSpec& spec);

/** The text of "out_gain": "-inf" at or below -59.5, else one decimal place and " dB". */
juce::String outputGainText (float value);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace vorna
