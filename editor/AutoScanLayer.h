#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace vorna
{
inline constexpr int numScanTargets = 5;

/** The rack section each scan target stands for: TRIM, EQ, multiband, STEREO, LIMITER. */
inline constexpr std::array<int, numScanTargets> scanTargetSections { 0, 2, 3, 4, 5 };

/** The visible part of a section: its design rectangle moved up by the fold offset and
    shortened by the folded share of everything below its 34-unit strip. Empty for a
    section without height. */
juce::Rectangle<int> scanTargetRect (juce::Rectangle<int> sectionRect, int foldOffset, float foldAmount);

/** Where the scan line of a target stands at a moment: F is the line's y, G the length of
    the trail above it. */
struct ScanSweep
{
    float lineY = 0.0f, trail = 0.0f;
};
ScanSweep scanSweep (juce::Rectangle<int> target, bool idle, double nowMs);

/** The transparent full-editor layer that pulses over the rack section an assistant is
    working on and sweeps a scan line down it. It ignores the mouse; the editor timer moves
    its pulses and level, and a vertical-blank attachment repaints the moving sweep. */
class AutoScanLayer : public juce::Component
{
public:
    static constexpr double busyPeriodMs = 1100.0;
    static constexpr double idlePeriodMs = 2600.0;

    AutoScanLayer();
    ~AutoScanLayer() override;

    void paint (juce::Graphics&) override;

    /** Repaints the sweep bands where they are now and where they were at the last refresh. */
    void repaintUnitSweep();

    /** One editor timer tick: `lit` says which targets an assistant is working on. */
    void timerStep (bool signalActive, const std::array<bool, numScanTargets>& lit);

    /** The editor's scanTargetRect for a target 0..4, in this layer's coordinates. */
    std::function<juce::Rectangle<int> (int target)> targetRect;

    std::array<float, numScanTargets> pulse {};
    float level = 0.0f;
    bool idle = false;
    juce::Rectangle<int> lastArea, lastSweepArea;

private:
    juce::Rectangle<int> rectFor (int target) const;

    juce::VBlankAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoScanLayer)
};
} // namespace vorna
