#pragma once

#include "ui/LcdText.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VORNAProcessor;

namespace vorna
{
/** The text a value LCD shows for a value: one decimal and the unit, "-∞" for the band-gain mute
    floor and for infinite values, "0.0 Hz" for the low cut at its floor, and a "+" before values
    of 0 or more when signed. */
juce::String lcdValueText (const juce::String& parameterId, float value, const juce::String& suffix, bool signedDisplay);

/** A numeric readout bound to one parameter: shows its value in the LCD look, drags it
    vertically (Ctrl for fine steps) and takes a typed value after a double click. */
class ValueLCD : public juce::Component
{
public:
    /** powerParameterId names the unit's power switch (the LCD dims while it is off); null
        keeps the LCD always lit. An unknown parameter ID leaves the LCD blank and inert. */
    ValueLCD (VORNAProcessor& processor, const juce::String& parameterId, const juce::String& suffix,
              bool signedDisplay, const char* powerParameterId);
    ~ValueLCD() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** When set, its result is shown instead of the parameter's value; NaN falls back to the
        parameter. */
    std::function<float()> valueProvider;

    /** The text the next paint draws (empty while typing or without a parameter). */
    juce::String getDisplayText() const;
    /** Whether the unit's power switch lights the LCD. */
    bool isLit() const;
    /** Repaints when the text or the lighting it shows changed since it was last asked for;
        the editor's tick calls it instead of repainting every frame. */
    void repaintIfChanged();
    /** The inline editor while typed entry is open, else null. */
    juce::TextEditor* getTextEditor() const noexcept { return textEditor.get(); }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

private:
    void commitTextEdit();
    void closeTextEditor();
    float shownValue() const;

    VORNAProcessor& processor;
    juce::String parameterId;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::String suffix;
    int decimals = 1;
    bool signedDisplay = false;
    const char* powerParameterId = nullptr;
    bool dragging = false;
    float lastDragY = 0.0f;
    float dragValue = 0.0f;
    std::unique_ptr<juce::TextEditor> textEditor;
    juce::String requestedText;
    bool requestedLit = false, requestedOnce = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueLCD)
};
} // namespace vorna
