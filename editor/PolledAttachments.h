#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorna
{
/** Binds a control to a parameter without listening to the parameter.

    A host automates parameters from its audio thread, and a parameter listener runs on the
    thread that changed the value; one that posts a message there (as JUCE's attachments do)
    locks, allocates and wakes the message loop inside the audio callback. This attachment
    registers nothing on the parameter: its owner calls refresh() on the message thread (the
    editor's timer), which reads the parameter's value and hands it to the change callback
    when it differs from the value last handed over.

    The control side is the one of juce::ParameterAttachment: values written through it are
    denormalised, a gesture opens a new transaction on the undo manager (when there is one),
    and a value written by the control is handed back to the callback at once. While the
    control holds a gesture open, refresh() leaves it alone; the next refresh after the
    gesture ends catches up. Message thread only. */
class PolledParameterAttachment
{
public:
    PolledParameterAttachment (juce::RangedAudioParameter& parameter,
                               std::function<void (float newDenormalisedValue)> parameterChangedCallback,
                               juce::UndoManager* undoManager = nullptr);

    /** Hands the parameter's current value to the callback. */
    void sendInitialUpdate();

    /** Begins a gesture, sets the value and ends the gesture, unless the parameter already
        holds the value. */
    void setValueAsCompleteGesture (float newDenormalisedValue);
    void beginGesture();
    /** Sets the value inside an open gesture, unless the parameter already holds it. */
    void setValueAsPartOfGesture (float newDenormalisedValue);
    void endGesture();

    /** Reads the parameter; when its value moved since the callback last saw it, and no
        gesture of this attachment is open, hands the new value to the callback. Returns true
        when it called the callback. */
    bool refresh();

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

private:
    template <typename Write>
    void writeIfChanged (float newDenormalisedValue, Write&& write);
    void handOver (float normalisedValue);

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* const undoManager;
    std::function<void (float)> changeCallback;
    float seenValue = 0.0f;
    bool gestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE (PolledParameterAttachment)
};

/** A slider bound to a parameter through a PolledParameterAttachment, set up as JUCE's
    slider attachment sets it up: the parameter's range (skew, interval, snapping), its text
    conversions, its default as the double-click value; drags, wheel moves and double clicks
    are gestures (the slider brackets them with drag start and end). */
class PolledSliderAttachment : private juce::Slider::Listener
{
public:
    PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider, juce::UndoManager* undoManager = nullptr);
    /** The parameter with this ID in the tree, with the tree's undo manager. */
    PolledSliderAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, juce::Slider& slider);
    ~PolledSliderAttachment() override;

    void sendInitialUpdate() { attachment.sendInitialUpdate(); }
    bool refresh() { return attachment.refresh(); }

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { attachment.endGesture(); }

    juce::Slider& slider;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (PolledSliderAttachment)
};

/** A toggle button bound to a parameter through a PolledParameterAttachment: on at 0.5 and
    above; a click writes 1 or 0 as one complete gesture. */
class PolledButtonAttachment : private juce::Button::Listener
{
public:
    PolledButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& button, juce::UndoManager* undoManager = nullptr);
    /** The parameter with this ID in the tree, with the tree's undo manager. */
    PolledButtonAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, juce::Button& button);
    ~PolledButtonAttachment() override;

    void sendInitialUpdate() { attachment.sendInitialUpdate(); }
    bool refresh() { return attachment.refresh(); }

private:
    void setValue (float newValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (PolledButtonAttachment)
};
} // namespace vorna
