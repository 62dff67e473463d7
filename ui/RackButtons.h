#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorna
{
/** A section's power switch, drawn as the "I"/"O" rocker. A click never flips it by itself;
    the owner's handler runs one message later with the click's modifiers, so it never runs
    inside the button's own mouse handling, and not at all once the button is gone. */
class PowerButton : public juce::ToggleButton
{
public:
    PowerButton();
    ~PowerButton() override;

    std::function<void (juce::ModifierKeys)> onClickWithMods;

protected:
    using juce::ToggleButton::clicked;
    void clicked (const juce::ModifierKeys& modifiers) override;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (PowerButton)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerButton)
};

/** The round lamp of an automatic assistant. The owner sets the fields and repaints; a
    click reaches the owner through the button's onClick. */
class AutoLamp : public juce::Button
{
public:
    AutoLamp();
    ~AutoLamp() override;

    bool lit = false;
    float level = 0.0f;
    /** Used while their alpha is not zero; otherwise the palette's lamp colours stand in. */
    juce::Colour highlightColour, baseColour;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoLamp)
};

/** Body and shine colours of a lamp in a given state. */
struct LampColours
{
    juce::Colour body, shine;
};
LampColours lampColours (bool lit, float level, juce::Colour highlight, juce::Colour base);
} // namespace vorna
