/*
 * Keeps the eight stereo memory slots and their text file. parseStereoMemoryText and
 * formatStereoMemoryText turn the bank into lines of focus, width, mode and name and back, and
 * load and save wrap them around the settings file. The slot helpers store, clear, recall and
 * describe one slot against the current parameter values. StereoMemoryRename edits a used slot's
 * name in a field laid over its button; the field's handlers only post its close, and a committed
 * name is saved with the whole bank.
 */
#include "editor/StereoMemories.h"

#include "editor/SettingsFiles.h"
#include "ui/ThemePalette.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace vorna
{
namespace
{
    // Empty fields count, so "a,,b" has three.
    juce::StringArray splitFields (const juce::String& line)
    {
        // Splits at every comma without trimming; a line with no comma, even an empty one, gives a
        // single field.
        juce::StringArray fields;
        int start = 0;
        for (;;)
        {
            const int comma = line.indexOfChar (start, ',');
            if (comma < 0)
            {
                fields.add (line.substring (start));
                return fields;
            }
            fields.add (line.substring (start, comma));
            start = comma + 1;
        }
    }

    // A line end at the very end of the text does not start another line.
    juce::StringArray splitLines (const juce::String& text)
    {
        juce::StringArray lines;
        int start = 0;
        // Empty text gives no lines; "x\r\ny\r\n" gives "x" and "y", since the trailing line end
        // ends the loop and each CR before an LF is dropped.
        while (start < text.length())
        {
            int end = text.indexOfChar (start, '\n');
            if (end < 0)
                end = text.length();
            auto line = text.substring (start, end);
            if (line.endsWithChar ('\r'))
                line = line.dropLastCharacters (1);
            lines.add (line);
            start = end + 1;
        }
        return lines;
    }

    std::optional<float> parseFiniteFloat (const juce::String& field)
    {
        // Empty when either helper rejects the field, which the caller treats like a missing
        // field.
        return finiteFloat (parseDecimalNumber (field));
    }

    juce::String twoDecimals (float value)
    {
        char buffer[64];
        // std::to_chars ignores the locale, so the decimal point is a dot: 0.5 becomes "0.50" and
        // -70 becomes "-70.00", and 64 chars hold even the largest finite float in fixed form.
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), (double) value, std::chars_format::fixed, 2);
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }

    bool validSlot (int slot) { return slot >= 0 && slot < numStereoMemories; }
} // namespace

juce::String defaultMemoryName (int slot)
{
    return "M" + juce::String (slot + 1);
}

void parseStereoMemoryText (const juce::String& text, StereoMemoryBank& memories)
{
    const auto lines = splitLines (text);
    const int count = std::min (lines.size(), numStereoMemories);

    for (int i = 0; i < count; ++i)
    {
        auto& slot = memories[(size_t) i];
        const auto fields = splitFields (lines[i]);

        // A saved empty slot is the single field "-", which fails the three-field test and so
        // reloads as an empty slot.
        const auto focus = fields.size() >= 3 ? parseFiniteFloat (fields[0]) : std::nullopt;
        const auto width = fields.size() >= 3 ? parseFiniteFloat (fields[1]) : std::nullopt;
        const auto mode = fields.size() >= 3 ? parseDecimalInteger (fields[2]) : std::nullopt;

        // A value that is not a finite number would reach the parameters as NaN or Inf.
        if (! focus || ! width || ! mode)
        {
            slot = StereoMemory();
            continue;
        }

        slot.used = true;
        slot.focus = *focus;
        slot.width = *width;
        // The mode is only narrowed to int range here, not to 0..5; a stored 7 stays 7 until
        // recallModeOf clamps it to 5.
        slot.mode = (int) std::clamp<long long> (*mode, INT_MIN, INT_MAX);
        // A fifth field is ignored; names hold no commas because formatting and renaming turn them
        // into spaces.
        slot.name = fields.size() >= 4 ? fields[3].trim() : juce::String();
        if (slot.name.isEmpty())
            slot.name = defaultMemoryName (i);
    }
}

juce::String formatStereoMemoryText (const StereoMemoryBank& memories)
{
    juce::String text;
    for (const auto& m : memories)
    {
        // Two decimals turn 80.456 into 80.46 on reload; that rounding is at most 0.005, well
        // inside stereoMatchTolerance, so a reloaded slot still lights its button.
        if (m.used)
            text << twoDecimals (m.focus) << "," << twoDecimals (m.width) << "," << m.mode << ","
                 << m.name.replaceCharacter (',', ' ');
        else
            text << "-";
        // Every line, the last included, ends in CRLF, which splitLines drops again on reading.
        text << "\r\n";
    }
    return text;
}

void loadStereoMemory (StereoMemoryBank& memories)
{
    if (const auto text = readSettingsFileText (stereoMemoryFileName))
        parseStereoMemoryText (*text, memories);
}

void saveStereoMemory (const StereoMemoryBank& memories)
{
    writeSettingsText (stereoMemoryFileName, formatStereoMemoryText (memories));
}

void storeStereoMemory (StereoMemoryBank& memories, int slot, float focus, float width, float modeValue)
{
    // Slots outside 0..7 are ignored; a named slot keeps its name, and the file is not written
    // here.
    if (! validSlot (slot))
        return;
    auto& m = memories[(size_t) slot];
    m.used = true;
    m.focus = focus;
    m.width = width;
    m.mode = roundedStereoMode (modeValue);
    if (m.name.isEmpty())
        m.name = defaultMemoryName (slot);
}

void clearStereoMemory (StereoMemoryBank& memories, int slot)
{
    if (validSlot (slot))
        memories[(size_t) slot] = StereoMemory();
}

juce::String cleanMemoryName (const juce::String& typed, int slot)
{
    const auto name = typed.replaceCharacter (',', ' ').trim();
    return name.isEmpty() ? defaultMemoryName (slot) : name;
}

int recallModeOf (const StereoMemory& memory)
{
    return std::clamp (memory.mode, 0, 5);
}

bool recallStereoMemory (const StereoMemory& memory, StereoParameters& parameters)
{
    if (! memory.used)
        return false;
    applyStereoSetting (parameters, recallModeOf (memory), memory.focus, memory.width);
    return true;
}

juce::String memoryButtonCaption (const StereoMemory& memory)
{
    return memory.used ? memory.name : juce::String ("+");
}

bool memoryButtonLit (const StereoMemory& memory, float focus, float width, float modeValue)
{
    return memory.used
           && std::abs (memory.focus - focus) < stereoMatchTolerance
           && std::abs (memory.width - width) < stereoMatchTolerance
           && memory.mode == roundedStereoMode (modeValue);
}

//==============================================================================
StereoMemoryRename::StereoMemoryRename (juce::Component& e, StereoMemoryBank& m)
    : editor (e), memories (m)
{
}

StereoMemoryRename::~StereoMemoryRename() = default;

void StereoMemoryRename::begin (int slot, juce::Rectangle<int> buttonBounds)
{
    // A field already open, even for another slot, is committed and closed first; an empty or
    // out-of-range slot then opens nothing.
    end (true);
    if (! validSlot (slot) || ! memories[(size_t) slot].used)
        return;

    memoryNameSlot = slot;
    memoryNameEditor = std::make_unique<juce::TextEditor>();
    auto& field = *memoryNameEditor;
    field.setFont (juce::Font (juce::FontOptions (12.0f, juce::Font::bold)));
    field.setJustification (juce::Justification::centred);
    field.setInputRestrictions (maxMemoryNameLength);
    field.setColour (juce::TextEditor::backgroundColourId, P::lcdBackground);
    field.setColour (juce::TextEditor::textColourId, P::lcdText);
    field.setColour (juce::TextEditor::highlightColourId, P::lcdText.withAlpha ((juce::uint8) 89));
    field.setColour (juce::TextEditor::outlineColourId, P::lcdText);
    field.setColour (juce::TextEditor::focusedOutlineColourId, P::lcdText);
    field.setText (memories[(size_t) slot].name, false);
    field.moveCaretToEnd();

    // Return and focus loss commit while Escape drops the text; each goes through whenStillOpen so
    // the field is never destroyed inside its own callback.
    field.onReturnKey = [this] { whenStillOpen ([this] { end (true); }); };
    field.onFocusLost = [this] { whenStillOpen ([this] { end (true); }); };
    field.onEscapeKey = [this] { whenStillOpen ([this] { cancel(); }); };

    field.setBounds (buttonBounds);
    // The field is a child of the editor but owned by memoryNameEditor, so resetting that pointer
    // removes it from the editor.
    editor.addAndMakeVisible (field);
    field.toFront (false);
    field.grabKeyboardFocus();
}

void StereoMemoryRename::whenStillOpen (std::function<void()> action)
{
    // The handlers run inside the field; closing it there would delete the caller.
    juce::MessageManager::callAsync ([field = juce::Component::SafePointer<juce::Component> (memoryNameEditor.get()),
                                      action = std::move (action)]
    {
        if (field != nullptr)
            action();
    });
}

void StereoMemoryRename::end (bool commit)
{
    if (memoryNameEditor == nullptr)
        return;

    // The slot must still be used when the name is committed; the whole bank is then saved with
    // the new name.
    if (commit && validSlot (memoryNameSlot) && memories[(size_t) memoryNameSlot].used)
    {
        memories[(size_t) memoryNameSlot].name = cleanMemoryName (memoryNameEditor->getText(), memoryNameSlot);
        saveStereoMemory (memories);
    }
    closeField();
}

void StereoMemoryRename::cancel()
{
    if (memoryNameEditor != nullptr)
        closeField();
}

void StereoMemoryRename::closeField()
{
    // Both end and cancel reach here, so onButtonsChanged runs after every close whether or not a
    // name was stored.
    memoryNameSlot = -1;
    memoryNameEditor.reset();
    if (onButtonsChanged)
        onButtonsChanged();
}
} // namespace vorna
