#pragma once

#include "ui/ThreshFlag.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class VORNAProcessor;

namespace vorna
{
/** The crossover strip above the three-band compressor. Drags move one crossover, both together
    or (Ctrl, pinch) their spread; right clicks solo or (Alt) mute a band; a double click restores
    the default crossovers. Its frequency scale depends on its x in the parent, so the default
    crossovers line up with the gaps between the threshold bars. */
class BandStrip : public juce::Component
{
public:
    explicit BandStrip (VORNAProcessor& processor);
    ~BandStrip() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void paint (juce::Graphics&) override;

    /** The crossovers shown: the automatic ones while AUTO FIZZO runs, else the parameters'. */
    float shownLowHz() const;
    float shownHighHz() const;

    /** Repaints when what the strip shows (crossovers, mutes, lighting, the click flash) changed
        since it was last asked for; the editor's tick calls it instead of repainting every frame. */
    void repaintIfChanged();

    ThreshFlag* getValueFlag() const noexcept { return valueFlag.get(); }
    float getFlashAlpha() const noexcept { return flashAlpha; }
    float getFlashX() const noexcept { return flashX; }
    int getDragMode() const noexcept { return dragMode; }

private:
    float xOf (float hz) const;
    float hzOf (float x) const;
    void writeHz (juce::RangedAudioParameter* p, float hz);
    void flashAt (float x);
    void showValueFlag (const juce::MouseEvent&, const juce::String& text);
    void hideValueFlag();
    bool isMuted (int band) const;

    VORNAProcessor* processor = nullptr;
    juce::RangedAudioParameter* xoverLo = nullptr;
    juce::RangedAudioParameter* xoverHi = nullptr;
    juce::RangedAudioParameter* muteL = nullptr;
    juce::RangedAudioParameter* muteM = nullptr;
    juce::RangedAudioParameter* muteH = nullptr;
    std::atomic<float>* compOn = nullptr;
    std::atomic<float>* fzAuto = nullptr;
    int dragMode = 0;
    float startLoHz = 0.0f, startHiHz = 0.0f;
    int downX = 0, downY = 0;
    float flashAlpha = 0.0f;
    float flashX = 0.0f;
    std::unique_ptr<ThreshFlag> valueFlag;

    struct Shown
    {
        bool lit = false;
        float lowHz = -1.0f, highHz = -1.0f;
        bool muted[3] {};
        float flash = -1.0f;
        bool operator== (const Shown&) const = default;
    };
    Shown requested;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandStrip)
};
} // namespace vorna
