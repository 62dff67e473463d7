#pragma once

#include "ui/ThreshFlag.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VORNAProcessor;

namespace vorna
{
/** One band's threshold control: an LED-segment bar showing the band's level and its threshold
    marker; a press or drag sets the threshold, a double click restores the default. */
class ThresholdBar : public juce::Component
{
public:
    /** bandIndex 0 low, 1 mid, 2 high (clamped); it picks the level drawn at the bar's middle. */
    ThresholdBar (VORNAProcessor& processor, const juce::String& parameterId, int bandIndex);
    ~ThresholdBar() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The band's level in dB and whether the band is live; written by the editor timer. */
    float levelDb = -60.0f;
    bool active = true;

    /** Repaints when what the bar shows (lit segments, threshold, live state) changed since it
        was last asked for; the editor's tick calls it instead of repainting every frame. */
    void repaintIfChanged();

    /** The value flag once a drag has created it, else null. */
    ThreshFlag* getValueFlag() const noexcept { return valueFlag.get(); }
    int getBandIndex() const noexcept { return bandIndex; }

private:
    float thresholdDb() const;

    VORNAProcessor* processor = nullptr;
    juce::RangedAudioParameter* parameter = nullptr;
    int bandIndex = 0;
    std::unique_ptr<ThreshFlag> valueFlag;

    struct Shown
    {
        bool active = false;
        float thresholdDb = 0.0f;
        int litSegments = -1;
        bool operator== (const Shown&) const = default;
    };
    Shown requested;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThresholdBar)
};
} // namespace vorna
