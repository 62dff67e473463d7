/*
 * Runs the preset box's save dialog as a chain of asynchronous callbacks. show opens a
 * self-deleting alert window with a name field; its modal callback passes the result and typed
 * text to dialogFinished. dialogFinished then restores the box, asks through replaceFinished
 * before overwriting an existing file, or saves at once through saveAndReport. Each step gets the
 * editor as a SafePointer and stops without touching the hooks once the editor has been deleted.
 */
#include "editor/PresetSaveDialog.h"

#include "editor/PresetFiles.h"

namespace vorna
{
namespace presetSaveText
{
    // fromUTF8 decodes the literal's bytes as UTF-8, so the non-ASCII text does not depend on how
    // a plain char pointer would be read.
    juce::String title() { return juce::String::fromUTF8 ("プリセットを保存"); }
    juce::String message() { return juce::String::fromUTF8 ("名前を付けて保存します (User バンクに入ります)"); }
    juce::String fieldLabel() { return juce::String::fromUTF8 ("プリセット名"); }
    juce::String saveButton() { return juce::String::fromUTF8 ("保存"); }
    juce::String cancelButton() { return juce::String::fromUTF8 ("キャンセル"); }
    juce::String replaceTitle() { return juce::String::fromUTF8 ("同じ名前のプリセットがあります"); }
    juce::String replaceMessage (const juce::String& typedName)
    {
        // The name is trimmed only for display inside the quotation marks; the file lookup and the
        // save receive the untrimmed text.
        return juce::String::fromUTF8 ("“") + typedName.trim() + juce::String::fromUTF8 ("” は既にあります。置き換えますか?");
    }
    juce::String replaceButton() { return juce::String::fromUTF8 ("置き換える"); }
    juce::String failureTitle() { return juce::String::fromUTF8 ("保存できませんでした"); }
} // namespace presetSaveText

namespace
{
    // addTextEditor and getTextEditor find the field by this same key.
    const char* const nameFieldId = "name";

    // Returns at once; the box appears later, and the error text is whatever savePreset reported.
    void showFailure (const juce::String& errorMessage)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, presetSaveText::failureTitle(),
                                                errorMessage);
    }

    // Either hook may be left empty, so each is tested before the call.
    void restore (const PresetSaveDialog::Hooks& hooks)
    {
        if (hooks.restoreSelection)
            hooks.restoreSelection();
    }
} // namespace

void PresetSaveDialog::show (juce::Component& editor, juce::AudioProcessorValueTreeState& tree, Hooks hooks)
{
    // Raw new is used because the last argument to enterModalState hands ownership to the modal
    // system, which deletes the window after its callback.
    auto* window = new juce::AlertWindow (presetSaveText::title(), presetSaveText::message(),
                                          juce::MessageBoxIconType::NoIcon, &editor);
    window->addTextEditor (nameFieldId, {}, presetSaveText::fieldLabel());
    window->addButton (presetSaveText::saveButton(), saveResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (presetSaveText::cancelButton(), 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // Focus is taken on a later message, once the window is shown and modal; the SafePointer skips
    // it if the window has already gone.
    juce::Component::SafePointer<juce::TextEditor> field (window->getTextEditor (nameFieldId));
    juce::MessageManager::callAsync ([field] {
        if (field != nullptr)
            field->grabKeyboardFocus();
    });

    juce::Component::SafePointer<juce::Component> safeEditor (&editor);
    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    auto* treePtr = &tree;

    // The window deletes itself once this callback has run.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create ([safeEditor, safeWindow, treePtr, hooks] (int result) {
                                 // Stays empty when the window no longer exists, and
                                 // dialogFinished still runs with that empty name.
                                 juce::String typed;
                                 if (safeWindow != nullptr)
                                     if (auto* nameField = safeWindow->getTextEditor (nameFieldId))
                                         typed = nameField->getText();
                                 dialogFinished (safeEditor, *treePtr, hooks, result, typed);
                             }),
                             true);
}

void PresetSaveDialog::dialogFinished (juce::Component::SafePointer<juce::Component> editor,
                                       juce::AudioProcessorValueTreeState& tree, const Hooks& hooks, int result,
                                       const juce::String& typedName)
{
    // With the editor gone, nothing runs, not even the restore hook, because the hooks act on the
    // editor.
    if (editor == nullptr)
        return;

    // Cancel returns 0, and Escape is bound to it, so both land here and put the box back.
    if (result != saveResult)
    {
        restore (hooks);
        return;
    }

    // When the file already exists, this function returns after posting the question, and the save
    // goes on in replaceFinished.
    if (presetFileForName (typedName).existsAsFile())
    {
        auto options = juce::MessageBoxOptions()
                           .withIconType (juce::MessageBoxIconType::WarningIcon)
                           .withTitle (presetSaveText::replaceTitle())
                           .withMessage (presetSaveText::replaceMessage (typedName))
                           .withButton (presetSaveText::replaceButton())
                           .withButton (presetSaveText::cancelButton())
                           .withAssociatedComponent (editor.getComponent());
        auto* treePtr = &tree;
        // hooks and typedName are captured by value because the answer arrives after this call has
        // returned.
        juce::AlertWindow::showAsync (options, [editor, treePtr, hooks, typedName] (int answer) {
            replaceFinished (editor, *treePtr, hooks, answer, typedName);
        });
        return;
    }

    // On success the selection is left to the saved hook; only a failed save restores it.
    if (! saveAndReport (tree, hooks, typedName))
        restore (hooks);
}

void PresetSaveDialog::replaceFinished (juce::Component::SafePointer<juce::Component> editor,
                                        juce::AudioProcessorValueTreeState& tree, const Hooks& hooks, int result,
                                        const juce::String& typedName)
{
    if (editor == nullptr)
        return;

    // Result 1 comes from the first button added, Replace; Cancel or any other answer restores the
    // box.
    if (result == 1)
        saveAndReport (tree, hooks, typedName);
    else
        restore (hooks);
}

bool PresetSaveDialog::saveAndReport (juce::AudioProcessorValueTreeState& tree, const Hooks& hooks,
                                      const juce::String& typedName)
{
    juce::String error;
    // savePreset fills error only when it fails.
    if (! savePreset (tree, typedName, error))
    {
        showFailure (error);
        return false;
    }
    if (hooks.saved)
        hooks.saved (typedName);
    return true;
}
} // namespace vorna
