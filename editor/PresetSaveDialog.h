#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorna
{
/** The texts of the save dialog and its message boxes. */
namespace presetSaveText
{
    juce::String title();          // "プリセットを保存"
    juce::String message();        // "名前を付けて保存します (User バンクに入ります)"
    juce::String fieldLabel();     // "プリセット名"
    juce::String saveButton();     // "保存"
    juce::String cancelButton();   // "キャンセル"
    juce::String replaceTitle();   // "同じ名前のプリセットがあります"
    juce::String replaceMessage (const juce::String& typedName);
    juce::String replaceButton();  // "置き換える"
    juce::String failureTitle();   // "保存できませんでした"
} // namespace presetSaveText

/** The asynchronous save dialog of the preset box: asks for a name, asks before replacing a
    file of that name, saves, and reports a failure. Nothing here runs a modal loop; every
    callback reaches the editor through a weak pointer and does nothing once it is gone. */
class PresetSaveDialog
{
public:
    /** What the dialog asks of the editor; called only while the editor exists. */
    struct Hooks
    {
        /** Selects, without notification, the entry the box returns to (presetRestoreId). */
        std::function<void()> restoreSelection;
        /** A preset was written under the typed name (VORNAEditor::selectPresetByName). */
        std::function<void (const juce::String& typedName)> saved;
    };

    /** Opens the dialog over the editor and returns at once. */
    static void show (juce::Component& editor, juce::AudioProcessorValueTreeState& tree, Hooks hooks);

    /** Result 1 of the dialog is Save; anything else leaves it. */
    static constexpr int saveResult = 1;

    /** What happens when the dialog closes with a result and the typed text. */
    static void dialogFinished (juce::Component::SafePointer<juce::Component> editor, juce::AudioProcessorValueTreeState& tree,
                                const Hooks& hooks, int result, const juce::String& typedName);

    /** What happens when the replace question closes: 1 replaces the file. */
    static void replaceFinished (juce::Component::SafePointer<juce::Component> editor, juce::AudioProcessorValueTreeState& tree,
                                 const Hooks& hooks, int result, const juce::String& typedName);

    /** Saves and reports: the hook on success, the failure box otherwise. Returns whether it saved. */
    static bool saveAndReport (juce::AudioProcessorValueTreeState& tree, const Hooks& hooks, const juce::String& typedName);
};
} // namespace vorna
