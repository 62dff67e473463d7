#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorna
{
/** The small floating LCD that shows a value above the pointer while a threshold or a crossover
    is dragged. It is named "valueflag", ignores the mouse and stays on top of its siblings; only
    its owner creates and places it. */
class ThreshFlag : public juce::Component
{
public:
    ThreshFlag();
    ~ThreshFlag() override;

    void paint (juce::Graphics&) override;

    juce::String text;
};

/** Where a flag of the given width goes for a pointer at (px, py) in the parent's coordinates:
    centred over the pointer, 22 px above it, kept inside the parent's width and below its top. */
juce::Rectangle<int> valueFlagBounds (int px, int py, int parentWidth, int flagWidth, int flagHeight = 16);
} // namespace vorna
