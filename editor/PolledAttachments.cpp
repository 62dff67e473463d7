// Controls that follow their parameters by polling from the message thread.
#include "editor/PolledAttachments.h"

namespace vorna
{
namespace
{
// Resolves an ID through the tree; the attachments keep the returned reference for their lifetime.
juce::RangedAudioParameter& treeParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* parameter = tree.getParameter (id);
    jassert (parameter != nullptr); // every bound ID is in the parameter layout
    return *parameter;
}

/** The parameter's range in the slider's double type, with the parameter's own mapping,
    snapping, interval and skew. */
juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
{
    auto range = parameter.getNormalisableRange();

    // Each lambda owns a copy of this one, which owns its own copy of range; setting start and end
    // first makes the parameter's own conversions run on whatever bounds the slider's range passes
    // in.
    auto withBounds = [range] (double start, double end) mutable -> juce::NormalisableRange<float>& {
        range.start = (float) start;
        range.end = (float) end;
        return range;
    };
    auto from0to1 = [withBounds] (double start, double end, double normalised) mutable {
        return (double) withBounds (start, end).convertFrom0to1 ((float) normalised);
    };
    auto to0to1 = [withBounds] (double start, double end, double mapped) mutable {
        return (double) withBounds (start, end).convertTo0to1 ((float) mapped);
    };
    auto snap = [withBounds] (double start, double end, double mapped) mutable {
        return (double) withBounds (start, end).snapToLegalValue ((float) mapped);
    };

    // The function constructor takes no interval or skew, so those are copied across afterwards.
    juce::NormalisableRange<double> result { (double) range.start, (double) range.end, std::move (from0to1),
                                             std::move (to0to1), std::move (snap) };
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

//==============================================================================
PolledParameterAttachment::PolledParameterAttachment (juce::RangedAudioParameter& p, std::function<void (float)> callback,
                                                      juce::UndoManager* um)
    : parameter (p), undoManager (um), changeCallback (std::move (callback)), seenValue (p.getValue())
{
}

void PolledParameterAttachment::sendInitialUpdate()
{
    // seenValue already holds the value from construction, so refresh() stays quiet until it
    // moves; this call is what gives the control its first value.
    handOver (parameter.getValue());
}

template <typename Write>
void PolledParameterAttachment::writeIfChanged (float newDenormalisedValue, Write&& write)
{
    // Compared in normalised form; a value the parameter already holds starts no gesture and does
    // not notify the host.
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);
    if (juce::approximatelyEqual (parameter.getValue(), newValue))
        return;

    // The value is then read back instead of reusing newValue, so a snapped or clamped result
    // reaches the control and seenValue keeps refresh() from repeating it.
    write (newValue);
    // The control learns the value the parameter took at once, as a listener would.
    handOver (parameter.getValue());
}

void PolledParameterAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    writeIfChanged (newDenormalisedValue, [this] (float f) {
        beginGesture();
        parameter.setValueNotifyingHost (f);
        endGesture();
    });
}

void PolledParameterAttachment::beginGesture()
{
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    // The flag keeps refresh() from overwriting the control until endGesture clears it.
    gestureOpen = true;
    parameter.beginChangeGesture();
}

void PolledParameterAttachment::setValueAsPartOfGesture (float newDenormalisedValue)
{
    writeIfChanged (newDenormalisedValue, [this] (float f) { parameter.setValueNotifyingHost (f); });
}

void PolledParameterAttachment::endGesture()
{
    gestureOpen = false;
    parameter.endChangeGesture();
}

bool PolledParameterAttachment::refresh()
{
    if (gestureOpen)
        return false;

    const auto value = parameter.getValue();
    // Exact comparison with the last handed-over normalised value, so any change reaches the
    // control.
    if (juce::exactlyEqual (value, seenValue))
        return false;

    handOver (value);
    return true;
}

void PolledParameterAttachment::handOver (float normalisedValue)
{
    seenValue = normalisedValue;
    // The callback gets the denormalised value; without a callback only seenValue moves.
    if (changeCallback)
        changeCallback (parameter.convertFrom0to1 (normalisedValue));
}

//==============================================================================
PolledSliderAttachment::PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& s, juce::UndoManager* um)
    : slider (s), attachment (parameter, [this] (float f) { setValue (f); }, um)
{
    // Text is parsed by the parameter into a normalised value, then taken to the slider's
    // denormalised scale; textFromValueFunction runs the reverse.
    slider.valueFromTextFunction = [&parameter] (const juce::String& text) {
        return (double) parameter.convertFrom0to1 (parameter.getValueForText (text));
    };
    slider.textFromValueFunction = [&parameter] (double value) {
        return parameter.getText (parameter.convertTo0to1 ((float) value), 0);
    };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    // The range is set before the first value arrives, so the initial setValue lands on the
    // parameter's scale.
    slider.setNormalisableRange (sliderRangeOf (parameter));

    sendInitialUpdate();
    slider.valueChanged();
    // The listener is added only after the initial value and the valueChanged hook, so setting up
    // the slider writes nothing back.
    slider.addListener (this);
}

PolledSliderAttachment::PolledSliderAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Slider& s)
    : PolledSliderAttachment (treeParameter (tree, id), s, tree.undoManager)
{
}

PolledSliderAttachment::~PolledSliderAttachment()
{
    slider.removeListener (this);
}

void PolledSliderAttachment::setValue (float newValue)
{
    // setValue notifies listeners synchronously; the guard keeps that echo from being written back
    // as an edit.
    const juce::ScopedValueSetter<bool> guard (ignoreCallbacks, true);
    slider.setValue (newValue, juce::sendNotificationSync);
}

void PolledSliderAttachment::sliderValueChanged (juce::Slider*)
{
    // Written inside the gesture that the drag start and end callbacks open and close.
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

//==============================================================================
PolledButtonAttachment::PolledButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& b, juce::UndoManager* um)
    : button (b), attachment (parameter, [this] (float f) { setValue (f); }, um)
{
    sendInitialUpdate();
    button.addListener (this);
}

PolledButtonAttachment::PolledButtonAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id, juce::Button& b)
    : PolledButtonAttachment (treeParameter (tree, id), b, tree.undoManager)
{
}

PolledButtonAttachment::~PolledButtonAttachment()
{
    button.removeListener (this);
}

void PolledButtonAttachment::setValue (float newValue)
{
    const juce::ScopedValueSetter<bool> guard (ignoreCallbacks, true);
    // Any normalised value from 0.5 up shows as on; the guard stops the synchronous notification
    // from writing back.
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void PolledButtonAttachment::buttonClicked (juce::Button*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
} // namespace vorna
