#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace vorna
{
/** A parameter's real value: its 0..1 value converted through its range and snapped. */
inline float realValueOf (const juce::RangedAudioParameter& p)
{
    const auto& range = p.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p.getValue())));
}

/** The 0..1 value a real value stands for: snapped to the range, then converted. */
inline float normalisedForReal (const juce::RangedAudioParameter& p, float realValue)
{
    const auto& range = p.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (realValue));
}

/** Writes a real value the way every writer in the system does: snapped to the range,
    converted to 0..1 and passed to the host. No gesture. A value that is not finite (an
    automatic value gone wrong, a typed "nan") writes nothing and gives false. */
inline bool setRealValue (juce::RangedAudioParameter& p, float realValue)
{
    if (! std::isfinite (realValue))
        return false;
    p.setValueNotifyingHost (normalisedForReal (p, realValue));
    return true;
}

/** The same write wrapped in one host gesture; nothing at all for a value that is not finite. */
inline bool setRealValueWithGesture (juce::RangedAudioParameter& p, float realValue)
{
    if (! std::isfinite (realValue))
        return false;
    p.beginChangeGesture();
    setRealValue (p, realValue);
    p.endChangeGesture();
    return true;
}

/** A bool or choice parameter counts as on above 0.5. */
inline bool isOn (const std::atomic<float>* raw) noexcept
{
    return raw != nullptr && raw->load() > 0.5f;
}
} // namespace vorna
