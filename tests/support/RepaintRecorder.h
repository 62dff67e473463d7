#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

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

/** Sits in a component's cached-image slot and stands in for its window: it keeps what was
    painted in an image and, at each flush, paints again only the areas asked for since the last
    flush, cleared first and painted over what was there, as a peer does for a component that
    is not opaque. Comparing that image with a full paint finds anything left stale. */
class WindowImage : public juce::CachedComponentImage
{
public:
    explicit WindowImage (juce::Component& c) : owner (c) {}
    void paint (juce::Graphics& g) override { g.drawImageAt (image, 0, 0); }
    bool invalidateAll() override
    {
        pending.add (owner.getLocalBounds());
        ++wholeRequests;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        pending.add (area);
        return false;
    }
    void releaseResources() override {}

    void flush()
    {
        if (image.getBounds() != owner.getLocalBounds())
        {
            image = juce::Image (juce::Image::ARGB, std::max (1, owner.getWidth()), std::max (1, owner.getHeight()), true);
            pending.add (owner.getLocalBounds());
        }
        auto areas = pending;   // what the paint asks for itself belongs to the next flush
        pending.clear();
        areas.clipTo (image.getBounds());
        lastPainted = areas;
        if (areas.isEmpty())
            return;
        for (const auto& r : areas)
            image.clear (r);
        juce::Graphics g (image);
        g.reduceClipRegion (areas);
        owner.paintEntireComponent (g, true);
    }

    /** The component painted whole into a new image. */
    juce::Image fullPaint() const
    {
        juce::Image full (juce::Image::ARGB, std::max (1, owner.getWidth()), std::max (1, owner.getHeight()), true);
        juce::Graphics g (full);
        owner.paintEntireComponent (g, true);
        return full;
    }

    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> pending;
    juce::RectangleList<int> lastPainted;   // what the last flush painted
    int wholeRequests = 0;                  // repaints of the whole component asked for
};

/** Pixels that differ between two images of one size, and the box around them. */
struct ImageDifference
{
    int count = 0;
    juce::Rectangle<int> box;
};

inline ImageDifference imageDifference (const juce::Image& a, const juce::Image& b)
{
    ImageDifference d;
    if (a.getBounds() != b.getBounds())
    {
        d.count = -1;
        return d;
    }
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y).getARGB() != db.getPixelColour (x, y).getARGB())
            {
                ++d.count;
                d.box = d.box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : d.box.getUnion ({ x, y, 1, 1 });
            }
    return d;
}
} // namespace vorna::test
