#pragma once

#include "editor/VORNAEditor.h"

#include <memory>

/** What the host sees: owns one VORNAEditor and shows it at the user's interface scale. The
    shell's pixel size is always the editor's design size times that scale. */
class VORNAEditorShell : public juce::AudioProcessorEditor
{
public:
    explicit VORNAEditorShell (VORNAProcessor& processor);
    ~VORNAEditorShell() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void setScaleFactor (float newScale) override;

    /** Sizes the shell to the editor's scaled size; adopts the width it got when the host or
        the constrainer refuses that size. */
    void fitToEditor();

    VORNAEditor* getEditor() const noexcept { return editor.get(); }

private:
    std::unique_ptr<VORNAEditor> editor;
    bool resizingInternally = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VORNAEditorShell)
};
