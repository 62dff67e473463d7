#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorna
{
/** Writes a real value the way every writer in the system does: snapped to the range,
    converted to 0..1 and passed to the host. No gesture. */
inline void setRealValue (juce::RangedAudioParameter& p, float realValue)
{
    const auto& range = p.getNormalisableRange();
    p.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (realValue)));
}

/** The same write wrapped in one host gesture. */
inline void setRealValueWithGesture (juce::RangedAudioParameter& p, float realValue)
{
    p.beginChangeGesture();
    setRealValue (p, realValue);
    p.endChangeGesture();
}

/** A bool or choice parameter counts as on above 0.5. */
inline bool isOn (const std::atomic<float>* raw) noexcept
{
    return raw != nullptr && raw->load() > 0.5f;
}
} // namespace vorna
