// Scaling, layout by design rectangles and section folding.
#include "editor/SettingsFiles.h"
#include "editor/VORNAEditor.h"
#include "platform/Clock.h"
#include "ui/ThemePalette.h"

#include <cmath>

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace
{
// The property key in the parameter state tree that holds the open-section mask.
const juce::Identifier rackMaskId ("rackMask");
} // namespace

//==============================================================================
void VORNAEditor::setUiScale (float scale, bool persist, bool snapToPreset)
{
    // The clamped value only picks the preset index that may be saved; the applied scale comes
    // from resolveUiScale.
    const float clamped = juce::jlimit (vorna::minScaleFactor, vorna::maxScaleFactor, scale);
    const int index = vorna::scalePresetIndex (clamped);
    const float v = vorna::resolveUiScale (scale, snapToPreset);

    // Changes under 0.0001 are ignored, so repeated calls with the same scale do not reapply it.
    if (std::abs (v - uiScale) > 0.0001f)
    {
        uiScale = v;
        // Unless shellManaged, the host scale multiplies in: uiScale 1.25 with host scale 2 gives
        // 2.5.
        juce::AudioProcessorEditor::setScaleFactor (v * (shellManaged ? 1.0f : hostScale));
        updateConstrainerLimits();
    }

    // The scale stays in force even when the file cannot be written.
    if (persist)
    {
        // Snapping saves the preset index; a free scale saves the exact factor.
        if (snapToPreset)
            vorna::saveScaleIndex (index);
        else
            vorna::saveScaleFactor (v);
    }
}

void VORNAEditor::setScaleFactor (float newScale)
{
    // The host scale is kept in 0.25..8, then combined with the UI scale again.
    hostScale = juce::jlimit (0.25f, 8.0f, newScale);
    updateScaleTransform();
}

void VORNAEditor::updateScaleTransform()
{
    juce::AudioProcessorEditor::setScaleFactor (uiScale * (shellManaged ? 1.0f : hostScale));
    updateConstrainerLimits();
}

void VORNAEditor::updateConstrainerLimits()
{
    if (auto* c = getConstrainer())
    {
        // The allowed window width range follows the current UI scale.
        const auto limits = vorna::editorWidthLimits (uiScale);
        c->setMinimumWidth (limits.getStart());
        c->setMaximumWidth (limits.getEnd());
    }
}

//==============================================================================
juce::Rectangle<int> VORNAEditor::layoutRect (juce::StringRef name) const
{
    // The first layoutList entry with the name wins. Otherwise the built-in default rectangle is
    // used.
    for (const auto& e : layoutList)
        if (name == juce::StringRef (e.name))
            return e.rect;
    return vorna::defaultLayoutRect (name);
}

void VORNAEditor::writeRackMask()
{
    // Stored without an undo manager, so the change is not undoable.
    processor.parameters.state.setProperty (rackMaskId, folds.openMask(), nullptr);
}

int VORNAEditor::readRackMask() const
{
    const auto& state = processor.parameters.state;
    // Only the low six bits are kept, one per rack section. A state without the property reads as
    // 63, meaning all six are open.
    return state.hasProperty (rackMaskId) ? ((int) state.getProperty (rackMaskId) & 63) : 63;
}

void VORNAEditor::openAllSections()
{
    bool changed = false;
    for (auto& open : sectionOpen)
    {
        // Notes whether any section was closed. When none was, nothing is written or resized.
        changed = changed || ! open;
        open = true;
    }
    if (! changed)
        return;

    writeRackMask();
    // Fold amounts go to zero at once, without animation.
    foldAmount.fill (0.0f);
    setBounds (getX(), getY(), vorna::designWidth, editorHeight());
    repaint();
}

void VORNAEditor::deferIdleTransaction()
{
    // Holds idle transactions until 400 ms past the current counter.
    transactionHoldUntil = vorna::platform::deadlineAfter (vorna::platform::millisecondCounter(), 400);
}

void VORNAEditor::reloadFoldState()
{
    // After the mask is read, resized is called explicitly, because setBounds only calls it when
    // the size actually changes.
    folds.loadMask (readRackMask());
    setBounds (getX(), getY(), vorna::designWidth, editorHeight());
    resized();
    repaint();
}

bool VORNAEditor::stepFoldAnimation()
{
    // Returns false with no layout work when no animation step ran. Otherwise it lays out and
    // repaints for this frame.
    if (! folds.stepAnimation())
        return false;
    setBounds (getX(), getY(), vorna::designWidth, editorHeight());
    resized();
    repaint();
    return true;
}

void VORNAEditor::raiseScanLayer()
{
    if (autoScanLayer == nullptr)
        return;
    // The scan layer is raised first, then each of the three lamps that has a parent, so the lamps
    // sit above the layer.
    autoScanLayer->toFront (false);
    for (auto* lamp : { &limiterAutoLamp, &trimAutoLamp, &fizzoAutoLamp })
        if (lamp->getParentComponent() != nullptr)
            lamp->toFront (false);
}

juce::Rectangle<int> VORNAEditor::scanTargetRect (int target) const
{
    // Out-of-range targets give an empty rectangle.
    if (target < 0 || target >= vorna::numScanTargets)
        return {};
    const int s = vorna::scanTargetSections[(size_t) target];
    // Each target's rectangle follows its section's fold offset and fold amount.
    return vorna::scanTargetRect (sectionRect (s), foldOffset (s), foldAmount[(size_t) s]);
}

//==============================================================================
void VORNAEditor::resized()
{
    // The editor keeps designWidth in its own coordinates and changes size through the scale
    // instead. A width imposed from outside is reset at once, and the guard stops the nested
    // resized call from repeating this. A difference above 2 pixels becomes a new persisted scale:
    // uiScale 1.0 with a width of 1.5×designWidth gives 1.5. Differences of 2 pixels or less
    // change nothing.
    if (! resizeGuard && getWidth() != vorna::designWidth)
    {
        const int forcedWidth = getWidth();
        resizeGuard = true;
        setBounds (getX(), getY(), vorna::designWidth, editorHeight());
        resizeGuard = false;
        if (std::abs (forcedWidth - vorna::designWidth) > 2)
            setUiScale (uiScale * (float) forcedWidth / (float) vorna::designWidth, true, false);
        return;
    }

    // The grip sits in the last 16 pixels of the current height.
    scaleGrip.setBounds (964, editorHeight() - 16, 16, 16);
    scaleGrip.toFront (false);

    // jmax keeps the ratio finite even at zero height.
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio ((double) vorna::designWidth / juce::jmax (1, editorHeight()));

    // Children are placed at design coordinates first; shiftChildrenForFolds then moves them for
    // folded sections.
    placeChildren();

    // Overlays cover the whole editor and are raised after the children are placed.
    if (autoScanLayer != nullptr)
    {
        autoScanLayer->setBounds (getLocalBounds());
        raiseScanLayer();
    }
    if (flameOverlay != nullptr)
    {
        flameOverlay->setBounds (0, 0, vorna::designWidth, 224);
        flameOverlay->toFront (false);
    }
    if (shortcutSheet != nullptr)
    {
        shortcutSheet->setBounds (getLocalBounds());
        shortcutSheet->toFront (true);
    }
    // Only a coffee window that is not on the desktop follows the editor's bounds.
    if (coffeeWindow != nullptr && ! coffeeWindow->isOnDesktop())
    {
        coffeeWindow->setBounds (getLocalBounds());
        coffeeWindow->toFront (true);
    }

    shiftChildrenForFolds();

    // Power buttons of open sections still folding past the dead band are moved by offScreenShift,
    // on top of the fold shift.
    vorna::PowerButton* sectionPower[vorna::numRackSections] = { &trimPower, &evenPower, &eqPower, &compPower, &stereoPower, &limPower };
    for (int i = 0; i < vorna::numRackSections; ++i)
        if (sectionOpen[(size_t) i] && foldAmount[(size_t) i] > vorna::foldDeadBand)
            sectionPower[i]->setTopLeftPosition (sectionPower[i]->getX(), sectionPower[i]->getY() + vorna::offScreenShift);
}

void VORNAEditor::placeChildren()
{
    using R = juce::Rectangle<int>;
    const auto place = [] (juce::Component& c, R r) { c.setBounds (r); };

    // Coordinates are design-space pixels at width designWidth.
    place (presetBox, { 733, 19, 186, 26 });
    place (presetUpButton, { 923, 19, 22, 26 });
    place (presetDownButton, { 947, 19, 22, 26 });
    place (trimPower, { 28, 93, 58, 96 });
    place (stereoPower, { 28, 553, 58, 96 });
    place (eqPower, { 28, 238, 58, 96 });
    place (compPower, { 28, 102, 58, 96 });
    place (limPower, { 28, 710, 58, 96 });
    place (trimKnob, { 822, 97, 64, 64 });
    place (resetButton, { 840, 186, 34, 30 });
    place (stFocusKnob, { 768, 555, 64, 64 });
    place (stWidthKnob, { 876, 555, 64, 64 });
    place (fizzoAutoLamp, layoutRect ("fizzoAutoLamp"));
    place (scopeDisplay, { 132, 542, 220, 122 });
    place (scopeClearButton, { 836, 635, 34, 30 });

    // The eight stereo buttons share their places with the eight memory buttons.
    const R stereoRects[8] = { { 372, 541, 96, 32 }, { 478, 541, 96, 32 }, { 584, 541, 96, 32 },
                               { 372, 581, 96, 32 }, { 478, 581, 96, 32 },
                               layoutRect ("stSlotA"), layoutRect ("stSlotB"), layoutRect ("stSlotC") };
    // This array's order matches stereoRects, so use-case button 4 takes the sixth place, the
    // stSlotA rectangle.
    juce::Button* stereoButtons[8] = { &thruButton, &masterButton, &monoButton, &stereoUseCaseButtons[0], &stereoUseCaseButtons[1],
                                       &stereoUseCaseButtons[4], &stereoUseCaseButtons[2], &stereoUseCaseButtons[3] };
    for (int i = 0; i < 8; ++i)
    {
        place (*stereoButtons[i], stereoRects[i]);
        place (memButtons[i], stereoRects[i]);
    }

    // Every layout pass disarms the memory slot and ends any open rename before visibility is set.
    memoryArmSlot = -1;
    if (memoryRename.isOpen())
        endMemoryRename (true);
    // Only one button of each pair is visible, chosen by memoryRowShown.
    for (auto* b : stereoButtons)
        b->setVisible (! memoryRowShown);
    for (auto& b : memButtons)
        b.setVisible (memoryRowShown);
    updateMemoryButtons();
    repaint();

    // The tick colours follow the same order as stereoButtons.
    const juce::Colour ticks[8] = { juce::Colour (0xffb4b8b4), P::lcdText, P::lcdText, P::useCaseA, P::useCaseA,
                                    P::useCaseB, P::useCaseC, P::useCaseC };
    for (int i = 0; i < 8; ++i)
        stereoButtons[i]->setColour (juce::ToggleButton::tickColourId, ticks[i]);

    place (spectrumDisplay, { 134, 232, 571, 109 });
    place (eqFreqKnob, { 766, 241, 64, 64 });
    place (airGainKnob, { 873, 241, 64, 64 });
    place (lowCutButton, { 752, 216, 96, 22 });
    place (airButton, { 857, 216, 96, 22 });
    place (thresholdBars[0], { 162, 107, 134, 14 });
    place (thresholdBars[1], { 354, 107, 134, 14 });
    place (thresholdBars[2], { 546, 107, 134, 14 });
    place (bandStrip, { 133, 82, 576, 16 });
    place (gainLowKnob, { 199, 126, 60, 60 });
    place (gainMidKnob, { 391, 126, 60, 60 });
    place (gainHighKnob, { 583, 126, 60, 60 });
    place (depthSlider, { 744, 118, 220, 46 });
    place (limGainKnob, { 768, 711, 64, 64 });
    // The lamp is 26 pixels square, 11 pixels left of the knob and 18 above its bottom. For
    // limGainKnob at (768, 711, 64, 64) it lands at (757, 757).
    const auto lampBeside = [] (const juce::Component& knob) {
        return R (knob.getX() - 11, knob.getBottom() - 18, 26, 26);
    };
    place (limiterAutoLamp, lampBeside (limGainKnob));
    place (trimAutoLamp, lampBeside (trimKnob));
    place (limCeilKnob, { 876, 711, 64, 64 });
    place (undoButton, { 665, 20, 26, 24 });
    place (redoButton, { 695, 20, 26, 24 });
    place (trimLcd, { 798, 165, 110, 22 });
    place (stFocusLcd, { 752, 628, 94, 20 });
    place (stWidthLcd, { 860, 628, 94, 20 });
    place (eqFreqLcd, { 752, 311, 94, 22 });
    place (airGainLcd, { 860, 311, 94, 22 });
    place (depthLcd, { 800, 173, 110, 22 });
    place (gainLowLcd, { 181, 188, 96, 22 });
    place (gainMidLcd, { 373, 188, 96, 22 });
    place (gainHighLcd, { 565, 188, 96, 22 });
    place (limGainLcd, { 752, 784, 94, 22 });
    place (limCeilLcd, { 860, 784, 94, 22 });
}

void VORNAEditor::shiftChildrenForFolds()
{
    for (auto* child : getChildren())
    {
        // Call-out boxes, overlays, the shortcut sheet, the coffee window and children whose names
        // start with omk_ are skipped, so folding never moves them.
        if (child == nullptr || dynamic_cast<juce::CallOutBox*> (child) != nullptr || child == flameOverlay.get()
            || child == autoScanLayer.get() || child->getName().startsWith ("omk_") || child == shortcutSheet.get()
            || child == coffeeWindow.get())
            continue;

        const auto b = child->getBounds();
        // The section is chosen by the child's vertical centre: a child at y 93 with height 96 is
        // judged at 141. A negative result means outside any section.
        const int section = folds.sectionContaining (b.getY() + b.getHeight() / 2);
        if (section < 0)
            continue;
        // An open section moves up by its fold offset; a closed one moves by offScreenShift.
        const int shift = sectionOpen[(size_t) section] ? -foldOffset (section) : vorna::offScreenShift;
        if (shift != 0)
            child->setTopLeftPosition (b.getX(), b.getY() + shift);
    }
}
