#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorna
{
/** The editor's one look-and-feel. Buttons pick their drawing style by component ID
    ("steparrow", "iconbtn", "textlabel", "eraseicon", "lcdbutton"); every colour comes from
    the theme palette at paint time. */
class LookAndFeelRack : public juce::LookAndFeel_V4
{
public:
    LookAndFeelRack();

    /** Copies the palette colours that JUCE widgets read from the colour table; call again
        after every skin change. */
    void applyThemeColours();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
};

/** The caption with one space between consecutive characters ("SOLO" -> "S O L O"). */
juce::String spacedCaption (const juce::String& text);

/** Opacity of the macro slider's thumb for a position p (0..1) in its range: full up to 0.35,
    gone from 0.9. */
float macroThumbVisibility (float p);

/** Colours of an "lcdbutton" toggle derived from its base colour. */
struct LcdButtonColours
{
    juce::Colour dark, mid;
};
LcdButtonColours lcdButtonColours (juce::Colour base);
} // namespace vorna
