#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorna::test
{
/** Sits in a component's cached-image slot, where every repaint of the component or of a child
    arrives as an area in the component's coordinates, and keeps the areas instead of passing them
    on: what a window's peer would gather between two paints, seen without a window. */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& c) : owner (c) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        whole = true;
        areas.add (owner.getLocalBounds());
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;
    }
    void releaseResources() override {}

    void clear()
    {
        whole = false;
        areas.clear();
    }

    juce::Component& owner;
    bool whole = false;               // the whole component was asked for
    juce::RectangleList<int> areas;
};
} // namespace vorna::test
