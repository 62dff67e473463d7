/*
 * Formats and shows one parameter's value in LCD style, and edits it by vertical drag or typed
 * entry. The editor's tick calls repaintIfChanged, which repaints only when the display text or
 * lighting differs from what was last requested. A drag moves the normalised value by a fixed step
 * per pixel and opens a host gesture only once the pointer has travelled far enough. A double
 * click opens a child TextEditor: Return or focus loss commits through a gesture, while Escape
 * discards. Either path detaches the editor and frees it later. While the editor exists, the text
 * is blank and drags are ignored.
 */
#include "ui/ValueLCD.h"

#include "plugin/VORNAProcessor.h"
#include "plugin/ParameterAccess.h"
#include "ui/ThemePalette.h"

#include <cmath>

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace vorna
{
namespace
{
    // The band gains' lowest step means "muted", so it reads as minus infinity.
    constexpr float gainMuteFloorDb = -14.95f;
    // The low cut at its floor is off, so it reads 0 Hz.
    constexpr float lowCutFloorHz = 20.05f;
    // A drag must move 3 px from its start before it changes anything, so plain clicks leave the
    // value alone.
    constexpr int dragThresholdPx = 3;
    // This is the normalised change per pixel: 200 px sweeps the full range, or 2000 px with Ctrl.
    constexpr float dragStep = 0.005f, fineDragStep = 0.0005f;
} // namespace

juce::String lcdValueText (const juce::String& parameterId, float value, const juce::String& suffix, bool signedDisplay)
{
    // An eq_freq of 20.0 Hz reads 0.0 plus the suffix.
    if (parameterId == "eq_freq" && value <= lowCutFloorHz)
        value = 0.0f;
    // A gain_ value of -15.0 dB, or any infinite value, prints as minus infinity with the suffix.
    if ((parameterId.startsWith ("gain_") && value <= gainMuteFloorDb) || std::isinf (value))
        return juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")) + suffix;
    return ((signedDisplay && value >= 0.0f) ? "+" : "") + juce::String (value, 1) + suffix;
}

ValueLCD::ValueLCD (VORNAProcessor& p, const juce::String& id, const juce::String& unit, bool isSigned, const char* powerId)
    : processor (p),
      parameterId (id),
      parameter (p.parameters.getParameter (id)),
      suffix (unit),
      signedDisplay (isSigned),
      powerParameterId (powerId)
{
}

ValueLCD::~ValueLCD()
{
    if (textEditor != nullptr)
    {
        // Destroying a focused editor reports a focus loss; it must not commit into a dying LCD.
        textEditor->onReturnKey = nullptr;
        textEditor->onEscapeKey = nullptr;
        textEditor->onFocusLost = nullptr;
        textEditor.reset();
    }
}

bool ValueLCD::isLit() const
{
    if (powerParameterId == nullptr)
        return true;
    // The LCD is lit only when the power parameter exists and its raw value is above 0.5.
    const auto* power = processor.raw (powerParameterId);
    return power != nullptr && power->load() > 0.5f;
}

float ValueLCD::shownValue() const
{
    float v = realValueOf (*parameter);
    if (valueProvider)
    {
        const float provided = valueProvider();
        if (! std::isnan (provided))
            v = provided;
    }
    return v;
}

juce::String ValueLCD::getDisplayText() const
{
    // The text is blank while typing, so the LCD text does not show under the editor.
    if (parameter == nullptr || textEditor != nullptr)
        return {};
    return lcdValueText (parameterId, shownValue(), suffix, signedDisplay);
}

void ValueLCD::paint (juce::Graphics& g)
{
    if (parameter == nullptr)
        return;
    drawLcdText (g, getLocalBounds().toFloat(), getDisplayText(), isLit(), 0.6f);
}

void ValueLCD::repaintIfChanged()
{
    auto text = getDisplayText();
    const bool lit = isLit();
    // requestedOnce makes the first call repaint even when text and lighting match the defaults.
    if (requestedOnce && lit == requestedLit && text == requestedText)
        return;
    requestedOnce = true;
    requestedLit = lit;
    requestedText = std::move (text);
    repaint();
}

void ValueLCD::resized()
{
    if (textEditor != nullptr)
        textEditor->setBounds (2, 2, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 4));
}

void ValueLCD::mouseDown (const juce::MouseEvent& e)
{
    if (parameter == nullptr || textEditor != nullptr)
        return;
    dragging = false;
    lastDragY = e.position.y;
    // dragValue accumulates in the normalised range, so each step builds on the last rather than
    // on a re-read parameter.
    dragValue = parameter->getValue();
}

void ValueLCD::mouseDrag (const juce::MouseEvent& e)
{
    if (parameter == nullptr || textEditor != nullptr)
        return;
    if (! dragging)
    {
        if (std::abs (e.getDistanceFromDragStartY()) < dragThresholdPx)
            return;
        dragging = true;
        parameter->beginChangeGesture();
    }
    const float step = e.mods.isCtrlDown() ? fineDragStep : dragStep;
    // Upward motion raises the value: 20 px up adds 0.1, or 0.01 with Ctrl, clamped to 0..1.
    dragValue = juce::jlimit (0.0f, 1.0f, dragValue + (lastDragY - e.position.y) * step);
    lastDragY = e.position.y;
    parameter->setValueNotifyingHost (dragValue);
}

void ValueLCD::mouseUp (const juce::MouseEvent&)
{
    // The gesture is closed only if the threshold was crossed and a gesture was opened.
    if (dragging && parameter != nullptr)
        parameter->endChangeGesture();
    dragging = false;
}

void ValueLCD::mouseDoubleClick (const juce::MouseEvent&)
{
    if (parameter == nullptr || textEditor != nullptr)
        return;

    textEditor = std::make_unique<juce::TextEditor>();
    auto& ed = *textEditor;
    ed.setFont (juce::Font (juce::FontOptions (juce::Font::getDefaultMonospacedFontName(),
                                               juce::jmax (1.0f, 0.58f * (float) getHeight()), juce::Font::bold)));
    ed.setJustification (juce::Justification::centred);
    ed.setColour (juce::TextEditor::backgroundColourId, P::lcdBackground);
    ed.setColour (juce::TextEditor::textColourId, P::lcdText);
    ed.setColour (juce::TextEditor::outlineColourId, P::lcdText.withAlpha ((juce::uint8) 128));
    ed.setColour (juce::TextEditor::focusedOutlineColourId, P::lcdText);
    ed.setColour (juce::TextEditor::highlightColourId, P::lcdDim);
    ed.setColour (juce::CaretComponent::caretColourId, P::lcdText);
    // Accepts up to 10 characters of digits, point and signs.
    ed.setInputRestrictions (10, "0123456789.+-");
    // Starts from the current real value at one decimal.
    ed.setText (juce::String (realValueOf (*parameter), decimals), false);
    ed.onReturnKey = [this] { commitTextEdit(); };
    ed.onFocusLost = [this] { commitTextEdit(); };
    ed.onEscapeKey = [this] { closeTextEditor(); };
    addAndMakeVisible (ed);
    // Places the editor inside the LCD's 2-px inset.
    resized();
    ed.moveCaretToEnd();
    ed.grabKeyboardFocus();
    repaint();
}

void ValueLCD::commitTextEdit()
{
    if (textEditor == nullptr || parameter == nullptr)
        return;
    setRealValueWithGesture (*parameter, (float) textEditor->getText().getDoubleValue());
    closeTextEditor();
}

void ValueLCD::closeTextEditor()
{
    if (textEditor == nullptr)
        return;
    // This may run inside one of the editor's own callbacks, so it is deleted later.
    std::shared_ptr<juce::TextEditor> closing (textEditor.release());
    closing->onReturnKey = nullptr;
    closing->onEscapeKey = nullptr;
    closing->onFocusLost = nullptr;
    removeChildComponent (closing.get());
    juce::MessageManager::callAsync ([closing] {});
    repaint();
}
} // namespace vorna
