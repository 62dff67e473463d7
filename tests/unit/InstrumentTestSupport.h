#pragma once

#include "plugin/VORNAProcessor.h"
#include "support/ParameterHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace vorna::test
{
/** Drives a component with synthetic mouse events that carry their modifiers, in the order JUCE
    delivers them (a double click arrives after the second release). */
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& c) : target (c) {}

    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    static constexpr auto right = juce::ModifierKeys::rightButtonModifier;
    static constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
    static constexpr auto shift = juce::ModifierKeys::shiftModifier;
    static constexpr auto alt = juce::ModifierKeys::altModifier;

    void down (float x, float y, int mods = left, int clicks = 1)
    {
        downPos = { x, y };
        dragged = false;
        target.mouseDown (event ({ x, y }, mods, clicks));
    }
    void drag (float x, float y, int mods = left)
    {
        dragged = true;
        target.mouseDrag (event ({ x, y }, mods, 1));
    }
    void up (float x, float y, int mods = left)
    {
        target.mouseUp (event ({ x, y }, mods, 1));
    }
    void click (float x, float y, int mods = left)
    {
        down (x, y, mods);
        up (x, y, mods);
    }
    /** Down, up, down, up, then the double click, as JUCE sends them. */
    void doubleClick (float x, float y, int mods = left)
    {
        click (x, y, mods);
        down (x, y, mods, 2);
        up (x, y, mods);
        target.mouseDoubleClick (event ({ x, y }, mods, 2));
    }
    void magnify (float x, float y, float scale)
    {
        target.mouseMagnify (event ({ x, y }, 0, 1), scale);
    }

    juce::MouseEvent event (juce::Point<float> p, int mods, int clicks) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (mods), 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &target, &target, now, downPos, now, clicks, dragged);
    }

private:
    juce::Component& target;
    juce::Point<float> downPos;
    bool dragged = false;
};

/** Paints a component (without its children) into a fresh transparent image. */
inline juce::Image paintComponent (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paint (g);
    return image;
}

inline int parameterIndex (VORNAProcessor& p, const char* id)
{
    auto* param = p.parameters.getParameter (id);
    return param != nullptr ? param->getParameterIndex() : -1;
}

inline float realValue (VORNAProcessor& p, const char* id) { return real (p, id); }

/** Every value change of the recorder happened while a gesture on that parameter was open, and
    every begin has its end. */
inline ::testing::AssertionResult everyChangeInsideGesture (const GestureRecorder& recorder)
{
    if (! recorder.balanced())
        return ::testing::AssertionFailure() << "gestures are not balanced";
    std::map<int, bool> open;
    for (const auto& e : recorder.events())
    {
        if (e.kind == GestureRecorder::Event::begin)
            open[e.index] = true;
        else if (e.kind == GestureRecorder::Event::end)
            open[e.index] = false;
        else if (! open[e.index])
            return ::testing::AssertionFailure() << "parameter " << e.index << " changed outside a gesture";
    }
    return ::testing::AssertionSuccess();
}

inline bool nearColour (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace vorna::test
