#pragma once

#include "plugin/MeterWords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class VORNAProcessor;

namespace vorna
{
/** The stereo field scope: a half-disc whose angle is the stereo position and whose radius is
    the level, with held angle dots, short-lived sparks, a level needle, the width and focus
    settings, a warning glow for very wide material, a use-case guide and a HOLD / CLEAR caption.
    The editor timer writes the public data members every tick (unless held) and repaints it. */
class ScopeDisplay : public juce::Component
{
public:
    static constexpr int maxSparks = 2000;
    static constexpr juce::uint32 sparkLifeMs = 650;

    struct Spark
    {
        float angle;      // radians, 0 straight up, negative to the left
        float reach;      // fraction of the scope radius
        float brightness; // alpha factor
        float size;       // side of the square, px
        juce::uint32 birth;
    };

    explicit ScopeDisplay (VORNAProcessor& processor);
    ~ScopeDisplay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Starts the ~2 s guide shape of a stereo use case (its st_mode index, 5 for mono). */
    void showGuide (int guideIndex);
    /** Shows the "CLEAR" caption for 2 s. */
    void flashClearCaption();

    /** Called by a double click; the editor raises the stereo reset request there. */
    std::function<void()> onClear;

    std::array<float, numScopeBins> heldBinsDb;
    std::array<float, numScopeBins> decayBinsDb;
    int guideIndex = -1;
    juce::uint32 guideStart = 0;
    bool hold = false;
    std::vector<Spark> sparks;
    juce::uint32 sparkClock = 0;
    juce::Random random;
    float widthGlow = 0.0f;
    float levelDb = -120.0f;
    juce::uint32 clearStamp = 0;

private:
    VORNAProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeDisplay)
};
} // namespace vorna
