/*
 * Draws a full-size overlay that dims the editor and shows a card of keyboard shortcuts, fading in
 * on creation and out on close through one timer. openShortcutSheet creates the overlay in a
 * unique_ptr slot that the caller owns, covers the editor with it and gives it focus. When the
 * fade-out ends, onClose posts the slot's reset to a later message, so the overlay is not deleted
 * inside its own timer callback. paint and resized both take their layout from shortcutCard, so
 * the button and the card stay aligned.
 */
#include "editor/ShortcutOverlay.h"

#include "editor/ShortcutSheet.h"
#include "ui/ColourUtils.h"
#include "ui/ThemePalette.h"

#include <algorithm>

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace vorna
{
namespace
{
    juce::Font sheetFont (float height, bool bold)
    {
        return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
    }
} // namespace

ShortcutOverlay::ShortcutOverlay (int languageIndex)
    : language (std::clamp (languageIndex, 0, 4))
{
    setWantsKeyboardFocus (true);
    // Starts invisible; each tick raises the alpha by fadeStep until it reaches 1.
    setAlpha (0.0f);
    startTimer (tickMs);

    closeButton.setButtonText (shortcutCloseLabel (language));
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.setColour (juce::TextButton::textColourOffId, ThemePalette::pageTabText);
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);
}

ShortcutOverlay::~ShortcutOverlay()
{
    // Stopped so that no tick reaches a half-destroyed overlay.
    stopTimer();
}

void ShortcutOverlay::close()
{
    // A second close is ignored; restarting the timer also resumes a fade-in that was still
    // running, now heading down.
    if (closing)
        return;
    closing = true;
    startTimer (tickMs);
}

void ShortcutOverlay::timerCallback()
{
    fade = std::clamp (fade + (closing ? -fadeStep : fadeStep), 0.0f, 1.0f);
    setAlpha (fade);

    // The fade-in stops at full opacity; the fade-out stops at zero and calls onClose once, since
    // the timer is never started again.
    if (! closing && fade >= 1.0f)
    {
        stopTimer();
    }
    else if (closing && fade <= 0.0f)
    {
        stopTimer();
        if (onClose)
            onClose();
    }
}

bool ShortcutOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a plain Escape closes; Escape with Shift, Ctrl or Alt does nothing.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
        close();
    // Every key is consumed, so none reaches the editor while the overlay has focus.
    return true;
}

void ShortcutOverlay::resized()
{
    closeButton.setBounds (shortcutCard (getWidth(), getHeight()).closeButton);
}

void ShortcutOverlay::paint (juce::Graphics& g)
{
    const auto card = shortcutCard (getWidth(), getHeight());

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 158));

    // The card is a fixed 800 pixels wide, at the position and height that shortcutCard gives.
    const auto cardArea = juce::Rectangle<int> (card.x, card.top, 800, card.height).toFloat();
    g.setColour (P::popupBackground);
    g.fillRoundedRectangle (cardArea, 10.0f);
    g.setColour (P::faceInk.withAlpha ((juce::uint8) 153));
    g.drawRoundedRectangle (cardArea, 10.0f, 1.2f);

    g.setColour (P::heading);
    g.setFont (sheetFont (13.0f, true));
    g.drawText ("HOW TO VORNA", juce::Rectangle<int> (card.x, card.top + 14, 800, 18), juce::Justification::centred, false);

    const auto origins = shortcutRowOrigins (card);
    const auto chipText = capBrightness (P::lcdText, P::lcdBackground);

    // Every text keeps its box and font; a long one is squeezed horizontally to fit.
    const auto drawFitted = [&g] (const ShortcutTextStyle& style, const juce::String& text, juce::Point<int> origin)
    {
        g.setFont (shortcutFittedFont (style, text));
        g.drawText (text, style.box + origin, juce::Justification::centredLeft, true);
    };

    for (size_t i = 0; i < shortcutRows.size(); ++i)
    {
        const auto& row = shortcutRows[i];
        const auto origin = origins[i];
        const auto keys = shortcutKeyText (row, language);

        // Heading rows get only dimmed text, with no key chip and no action.
        if (row.heading)
        {
            g.setColour (P::textDim.withAlpha ((juce::uint8) 217));
            drawFitted (shortcutHeadingStyle, keys, origin);
            continue;
        }

        g.setColour (P::lcdBackground);
        g.fillRoundedRectangle ((shortcutKeyChip + origin).toFloat(), 3.0f);
        g.setColour (chipText);
        drawFitted (shortcutKeyStyle, keys, origin);

        g.setColour (P::text);
        drawFitted (shortcutActionStyle, shortcutActionText (row, language), origin);
    }
}

void openShortcutSheet (juce::Component& editor, std::unique_ptr<ShortcutOverlay>& sheet, int languageIndex)
{
    // Only one sheet at a time; a call while one is open does nothing.
    if (sheet != nullptr)
        return;

    sheet = std::make_unique<ShortcutOverlay> (languageIndex);
    sheet->onClose = [safeEditor = juce::Component::SafePointer<juce::Component> (&editor), slot = &sheet]
    {
        // Deferred so the reset does not delete the overlay from inside its own timerCallback.
        juce::MessageManager::callAsync ([safeEditor, slot]
        {
            // The slot lives inside the editor, so it is only touched while the editor exists.
            if (auto* e = safeEditor.getComponent())
            {
                slot->reset();
                e->repaint();
            }
        });
    };

    editor.addAndMakeVisible (*sheet);
    // The overlay covers the whole editor, so its dimming and its key handling apply everywhere.
    sheet->setBounds (0, 0, editor.getWidth(), editor.getHeight());
    sheet->toFront (true);
    // Focus is taken so that Escape reaches keyPressed at once.
    sheet->grabKeyboardFocus();
}
} // namespace vorna
