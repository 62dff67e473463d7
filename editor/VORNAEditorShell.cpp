/*
 * Hosts one VORNAEditor and keeps the shell's size equal to the scaled editor size from
 * scaledEditorSize. Resizes chosen by the host arrive in resized(), which turns the new width into
 * a UI scale. Size changes of the editor arrive in childBoundsChanged. Both paths end in
 * fitToEditor. The resizingInternally flag marks the shell's own setBounds calls so that resized()
 * ignores them.
 */
#include "editor/VORNAEditorShell.h"

#include "ui/ThemePalette.h"

#include <cmath>

namespace
{
// Pixels of rounding slack before a size counts as a different size.
constexpr int sizeTolerance = 2;
} // namespace

VORNAEditorShell::VORNAEditorShell (VORNAProcessor& p) : juce::AudioProcessorEditor (p)
{
    editor = std::make_unique<VORNAEditor> (p);
    setOpaque (true);
    editor->shellManaged = true;
    editor->updateScaleTransform();
    addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    setResizable (true, false);
    fitToEditor();
}

VORNAEditorShell::~VORNAEditorShell()
{
    // The editor is destroyed here, before the base editor's destructor runs.
    editor.reset();
}

void VORNAEditorShell::paint (juce::Graphics& g)
{
    g.fillAll (vorna::ThemePalette::background);
}

void VORNAEditorShell::fitToEditor()
{
    if (editor == nullptr)
        return;

    const int editorHeight = editor->getHeight();
    if (auto* c = getConstrainer())
    {
        // The ratio is the design width over the editor's height. jmax keeps a zero height from
        // dividing by zero.
        c->setFixedAspectRatio ((double) vorna::designWidth / juce::jmax (editorHeight, 1));
        c->setSizeLimits (490, 1, 2450, 1048576);
    }

    const auto size = vorna::scaledEditorSize (editorHeight, editor->uiScale);
    if (getWidth() == size.x && getHeight() == size.y)
        return;

    {
        const juce::ScopedValueSetter<bool> internal (resizingInternally, true);
        setBounds (getX(), getY(), size.x, size.y);
    }
    // If the host or constrainer gave a width more than 2 px off, the editor adopts that width as
    // its scale.
    if (std::abs (getWidth() - size.x) > sizeTolerance)
        editor->setUiScale ((float) getWidth() / (float) vorna::designWidth, true, false);
}

void VORNAEditorShell::resized()
{
    if (resizingInternally || editor == nullptr)
        return;

    const auto size = vorna::scaledEditorSize (editor->getHeight(), editor->uiScale);
    // A size within tolerance is snapped back to the exact size instead of changing the scale.
    if (std::abs (getWidth() - size.x) <= sizeTolerance && std::abs (getHeight() - size.y) <= sizeTolerance)
    {
        const juce::ScopedValueSetter<bool> internal (resizingInternally, true);
        setBounds (getX(), getY(), size.x, size.y);
        return;
    }

    // The host chose a new size: its width decides the scale, the height follows.
    editor->setUiScale ((float) getWidth() / (float) vorna::designWidth, true, false);
    fitToEditor();
}

void VORNAEditorShell::childBoundsChanged (juce::Component* child)
{
    if (child != nullptr && child == editor.get())
        fitToEditor();
}

void VORNAEditorShell::setScaleFactor (float newScale)
{
    // The value stored in the editor is clamped to 0.25–8, while the base class receives the
    // unclamped value.
    if (editor != nullptr)
        editor->hostScale = juce::jlimit (0.25f, 8.0f, newScale);
    juce::AudioProcessorEditor::setScaleFactor (newScale);
}
