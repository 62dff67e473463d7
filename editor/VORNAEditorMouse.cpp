// What is painted on the editor itself takes its clicks here: the bottom bar's buttons, the
// fold switches, the LEDs of folded strips, the title logo and the unit name plates.
#include "editor/SettingsFiles.h"
#include "editor/VORNAEditor.h"
#include "platform/Clock.h"

#include <cmath>

namespace
{
// Matches the lamp that drawRackFaceplates draws at x 52 with width 10, so the click target is the
// lamp's centre column, 52 + 10 / 2 = 57.
constexpr int ledCentreX = 57;
// Window for a second press on the same unit plate: two presses on one plate less than 4000 ms
// apart reset that unit, and a slower second press only arms the plate again.
constexpr juce::uint32 plateDoublePressMs = 4000;
} // namespace

//==============================================================================
int VORNAEditor::bottomBarButtonAt (juce::Point<int> p) const
{
    // With one section or none there is no bottom bar, so nothing is hit; drawRackFaceplates also
    // stops before the bar when sectionCount() is below 2.
    if (sectionCount() <= 1)
        return -1;

    for (int i = 0; i < vorna::numBottomBarButtons; ++i)
    {
        // The shortcut-sheet button only takes clicks once every section is open and the bar's
        // reveal is past one half; otherwise it is skipped and the point can fall through to later
        // buttons or to -1.
        if (i == vorna::shortcutSheetButton && ! (allSectionsOpen() && bottomBarReveal > 0.5f))
            continue;
        // foldOffset (numRackSections) is the bar's vertical shift, the same offset
        // drawRackFaceplates uses, so hit areas follow the painted buttons.
        if (vorna::bottomBarButtonRect (i, foldOffset (vorna::numRackSections)).contains (p))
            return i;
    }
    return -1;
}

// Returns an index into powerList, not a section index; -1 when the point is near no folded
// strip's lamp, or when that strip's power parameter has no powerList entry.
int VORNAEditor::powerLedAt (juce::Point<int> p, int maxDistance) const
{
    const auto& sections = folds.table();
    for (int j = 0; j < vorna::numRackSections; ++j)
    {
        const auto strip = foldedStripRect (j);
        if (strip.isEmpty())
            continue;

        // Centre of the strip's lamp, e.g. a strip at y 300 with height 20 gives (57, 310).
        const juce::Point<int> centre (ledCentreX, strip.getY() + strip.getHeight() / 2);
        // The distance is truncated to int before the test, so with maxDistance 12 a point 12.9 px
        // away still counts.
        if ((int) p.getDistanceFrom (centre) > maxDistance)
            continue;

        // Linear match by parameter id; a section with no matching entry falls through to the next
        // strip.
        for (size_t k = 0; k < powerList.size(); ++k)
            if (juce::String (powerList[k].parameterId) == sections[(size_t) j].powerParameter)
                return (int) k;
    }
    return -1;
}

// Copies the hint fields into a HintState so its methods can work on a value, and setHintState
// writes the result back; both must cover the same seven fields.
vorna::HintState VORNAEditor::hintState() const
{
    vorna::HintState s;
    s.hintHoverId = hintHoverId;
    s.hintShownId = hintShownId;
    s.hintRect = hintRect;
    s.hintText = hintText;
    s.hintWarm = hintWarm;
    s.hintHoverStart = hintHoverStart;
    s.hintLeaveAt = hintLeaveAt;
    return s;
}

void VORNAEditor::setHintState (const vorna::HintState& s)
{
    hintHoverId = s.hintHoverId;
    hintShownId = s.hintShownId;
    hintRect = s.hintRect;
    hintText = s.hintText;
    hintWarm = s.hintWarm;
    hintHoverStart = s.hintHoverStart;
    hintLeaveAt = s.hintLeaveAt;
}

//==============================================================================
void VORNAEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    const auto mods = e.mods;
    // Read once so the fold-switch flash and the plate double-press test use the same instant.
    const auto now = vorna::platform::millisecondCounter();

    // Bottom-bar buttons are checked first and take the click before fold switches, lamps, logo or
    // plates.
    switch (bottomBarButtonAt (pos))
    {
        case vorna::shortcutSheetButton:
            // Only opens a sheet when none exists, so repeated clicks do not stack sheets.
            if (shortcutSheet == nullptr)
                vorna::openShortcutSheet (*this, shortcutSheet, vorna::readLanguageIndex());
            return;
        case vorna::creditsButton:
            // Page 3 unanchored, which showCredit places on the credits button when the bar
            // exists.
            showCredit (3, false);
            return;
        case vorna::coffeeBreakButton:
            showCoffeeDialog();
            return;
        default:
            break;
    }

    if (sectionCount() >= 2)
    {
        for (int i = 0; i < vorna::numRackSections; ++i)
        {
            if (! foldSwitchRect (i).contains (pos))
                continue;

            // Recorded even when the click then changes nothing; paint uses these for a 420 ms
            // flash over the section.
            foldSwitchClicked = i;
            foldSwitchClickedAt = now;
            // Ctrl-click opens every section except the clicked one.
            if (mods.isCtrlDown())
            {
                for (int j = 0; j < vorna::numRackSections; ++j)
                    sectionOpen[(size_t) j] = (j != i);
            }
            else
            {
                // Without Ctrl, a switch whose section has no height ignores the click, leaving
                // the mask, layout and paint untouched.
                if (sectionRect (i).getHeight() <= 0)
                    return;
                // Alt-click opens only the clicked section; a plain click toggles just that one.
                if (mods.isAltDown())
                    for (int j = 0; j < vorna::numRackSections; ++j)
                        sectionOpen[(size_t) j] = (j == i);
                else
                    sectionOpen[(size_t) i] = ! sectionOpen[(size_t) i];
            }
            // The new open mask is stored, then resized() lays the sections out again before the
            // repaint.
            writeRackMask();
            resized();
            repaint();
            return;
        }
    }

    // 12 px is the same radius mouseMove uses for the hand cursor.
    if (const int led = powerLedAt (pos, 12); led >= 0)
    {
        powerClicked (led, mods);
        return;
    }

    // Logo and plates are tested in design coordinates, unlike the bar, switches and lamps above,
    // which use component coordinates.
    const auto d = designPointAt (pos);
    if (layoutRect ("titleLogo").expanded (3).contains (d))
    {
        // Alt-click on the logo closes any anchored credit callout and opens all sections.
        if (mods.isAltDown())
        {
            closeCredit();
            closeCredit();
            openAllSections();
        }
        else if (creditCallout == nullptr)
        {
            showCredit (0, true);
        }
        return;
    }

    const int u = unitPlateAt (d);
    // unitPlateAt gives 0 off every plate; such a click cancels any armed plate.
    if (u == 0)
    {
        platePressed = 0;
    }
    else if (u == platePressed && (juce::uint32) (now - platePressedAt) < plateDoublePressMs)
    {
        resetUnit (u);
        // Marks the reset plate and when it happened, and disarms it so a third press starts over.
        plateFlash = u;
        plateFlashAt = now;
        platePressed = 0;
    }
    else
    {
        platePressed = u;
        platePressedAt = now;
    }
    repaint();
}

void VORNAEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();

    // Only a change of hovered button repaints, and only the bar's area.
    const int bar = bottomBarButtonAt (pos);
    if (bar != bottomBarHover)
    {
        bottomBarHover = bar;
        repaint (bottomBarRect());
    }

    // The first switch under the pointer wins; none are tested with fewer than two sections, as in
    // mouseDown.
    int fold = -1;
    if (sectionCount() >= 2)
        for (int i = 0; i < vorna::numRackSections && fold < 0; ++i)
            if (foldSwitchRect (i).contains (pos))
                fold = i;
    if (fold != foldSwitchHover)
    {
        foldSwitchHover = fold;
        // Entering a switch sets its glow to full; paint lays white at glow × 0.07 alpha over that
        // section.
        if (fold >= 0)
            foldSwitchGlow[fold] = 1.0f;
        repaint();
    }

    // Hand cursor over anything mouseDown reacts to; the costlier lamp and design-space tests run
    // only when nothing cheaper matched.
    bool hand = fold >= 0 || bar >= 0;

    // Runs on every move, whatever the cursor outcome.
    updateHintHover (pos);

    if (! hand)
        hand = powerLedAt (pos, 12) >= 0;
    if (! hand)
    {
        const auto d = designPointAt (pos);
        // Same logo and plate tests as mouseDown, in design coordinates.
        hand = layoutRect ("titleLogo").expanded (3).contains (d) || unitPlateAt (d) != 0;
    }

    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void VORNAEditor::updateHintHover (juce::Point<int> pos)
{
    // Snapshot of every hint target's geometry, built fresh each move so folds and the bar's
    // reveal are current.
    vorna::HintLayout layout;
    layout.sectionCount = sectionCount();
    for (int i = 0; i < vorna::numRackSections; ++i)
        layout.foldSwitchRects[(size_t) i] = foldSwitchRect (i);
    layout.bottomBarReveal = bottomBarReveal;
    layout.bottomBarFoldOffset = foldOffset (vorna::numRackSections);
    layout.fizzoLampVisible = fizzoAutoLamp.isVisible();
    layout.fizzoLampBounds = fizzoAutoLamp.getBounds();
    layout.language = vorna::readLanguageIndex();
    auto hints = hintState();
    // The copy is written back and painted only when pointerMoved reports a change; otherwise it
    // is dropped and the editor's hint fields stay as they were.
    if (hints.pointerMoved (vorna::buildHintTargets (layout), pos))
    {
        setHintState (hints);
        repaint();
    }
}

void VORNAEditor::mouseExit (const juce::MouseEvent&)
{
    if (foldSwitchHover >= 0)
    {
        foldSwitchHover = -1;
        repaint();
    }

    auto hints = hintState();
    if (hints.pointerLeftEditor())
        repaint();
    // Written back whatever pointerLeftEditor returns; the result only decides the repaint.
    setHintState (hints);

    if (bottomBarHover >= 0)
    {
        bottomBarHover = -1;
        repaint (bottomBarRect());
    }
}

void VORNAEditor::mouseDrag (const juce::MouseEvent&) {}
void VORNAEditor::mouseUp (const juce::MouseEvent&) {}

void VORNAEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Handing the wheel to the base Component passes it on to the parent.
    juce::Component::mouseWheelMove (e, wheel);
}
