// The editor's own small controls: pointer tracker, memory button, preset box, scale grip,
// and air band button.
#include "editor/VORNAEditor.h"
#include "platform/Clock.h"
#include "ui/ColourUtils.h"
#include "ui/ThemePalette.h"

#include <cmath>

using P = vorna::ThemePalette;

//==============================================================================
void VORNAEditor::PtrTracker::store (const juce::MouseEvent& e, bool inside)
{
    // The position is converted to editor coordinates, whichever child received the event.
    editor.pointerPos = e.getEventRelativeTo (&editor).getPosition();
    editor.pointerInside = inside;
}

void VORNAEditor::PtrTracker::mouseMove (const juce::MouseEvent& e)
{
    store (e, true);
    forwardToHints (e);
}

void VORNAEditor::PtrTracker::mouseEnter (const juce::MouseEvent& e)
{
    store (e, true);
    forwardToHints (e);
}

// Drags update the stored position but are not forwarded to the hints.
void VORNAEditor::PtrTracker::mouseDrag (const juce::MouseEvent& e) { store (e, true); }

void VORNAEditor::PtrTracker::mouseExit (const juce::MouseEvent& e)
{
    store (e, false);
    forwardToHints (e);
}

void VORNAEditor::PtrTracker::forwardToHints (const juce::MouseEvent& e)
{
    // The editor's own moves reach its mouseMove; the lamp's do not.
    if (e.eventComponent == &editor.fizzoAutoLamp)
        editor.updateHintHover (e.getEventRelativeTo (&editor).getPosition());
}

//==============================================================================
VORNAEditor::MemButton::MemButton()
{
    // The toggle state is left for the owner to set; a click only fires onClickWithMods.
    setClickingTogglesState (false);
}

VORNAEditor::MemButton::~MemButton()
{
    // The callbacks, and anything they capture, are released at the start of destruction.
    onDoubleClick = nullptr;
    onRightClick = nullptr;
    onClickWithMods = nullptr;
}

void VORNAEditor::MemButton::clicked (const juce::ModifierKeys& mods)
{
    if (onClickWithMods)
        onClickWithMods (mods);
}

void VORNAEditor::MemButton::mouseDown (const juce::MouseEvent& e)
{
    // A right press goes only to onRightClick and never reaches the toggle button, so it cannot
    // start a normal click.
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick (e);
        return;
    }
    juce::ToggleButton::mouseDown (e);
}

void VORNAEditor::MemButton::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (onDoubleClick)
        onDoubleClick (e);
}

//==============================================================================
VORNAEditor::RescanComboBox::~RescanComboBox()
{
    onItemChosen = nullptr;
    onPress = nullptr;
    onBeforePopup = nullptr;
}

void VORNAEditor::RescanComboBox::mouseDown (const juce::MouseEvent& e)
{
    // If onPress returns true it consumes the press; false lets the combo box handle it as usual.
    if (onPress && onPress (e))
        return;
    juce::ComboBox::mouseDown (e);
}

void VORNAEditor::RescanComboBox::showPopup()
{
    if (onPress)
    {
        // A box whose presses are taken by its owner never opens its own menu.
        if (isPopupActive())
            hidePopup();
        return;
    }

    // Runs before the root menu is copied, so any items it changes appear in this menu.
    if (onBeforePopup)
        onBeforePopup();

    // Without onItemChosen, the stock popup is used.
    if (! onItemChosen)
    {
        juce::ComboBox::showPopup();
        return;
    }

    // A copy of the root menu is shown so that ticks can be set here. Only the selected ID is
    // ticked, submenus included, and items with ID 0 are left as they are.
    auto menu = *getRootMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    const int selected = getSelectedId();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();
        if (item.itemID != 0)
            item.isTicked = item.itemID == selected;
    }

    // The menu is one column, at least as wide as the box. Items are at least 18 pixels tall, or
    // the box height if larger; a 26-pixel box gives 26.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (juce::jmax (18, getHeight()));

    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<RescanComboBox> (this)] (int id) {
        // The box may already be gone by the time the menu closes.
        if (safe == nullptr)
            return;
        safe->hidePopup();
        safe->repaint();
        // ID 0 means the menu closed with no choice. Changing the selection is left to
        // onItemChosen.
        if (id != 0 && safe->onItemChosen)
            safe->onItemChosen (id);
    });
}

//==============================================================================
VORNAEditor::ScaleGrip::ScaleGrip()
{
    setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    setRepaintsOnMouseActivity (true);
}

// Draws three diagonal strokes in the bottom-right corner, brighter while hovered or dragged. For
// a 16-pixel grip, a is 15 and the strokes run from (11,15)-(15,11) out to (3,15)-(15,3).
void VORNAEditor::ScaleGrip::paint (juce::Graphics& g)
{
    g.setColour (P::accent.withAlpha (isMouseOverOrDragging() ? 0.9f : 0.45f));
    const float a = (float) getWidth() - 1.0f;
    for (int i = 1; i <= 3; ++i)
        g.drawLine (a - 4.0f * (float) i, a, a, a - 4.0f * (float) i, 1.2f);
}

void VORNAEditor::ScaleGrip::mouseDown (const juce::MouseEvent& e)
{
    if (editor == nullptr)
        return;
    // The scale and press point are recorded in screen coordinates, so the drag delta is not
    // affected by the editor resizing under the pointer.
    startScale = editor->uiScale;
    pressPos = e.getScreenPosition();
}

void VORNAEditor::ScaleGrip::mouseDrag (const juce::MouseEvent& e)
{
    if (editor == nullptr)
        return;
    const auto p = e.getScreenPosition();
    const float design = (float) vorna::designWidth;
    // The horizontal screen delta, divided by the host scale, is added to the design width at the
    // starting scale. Starting at 1.0 with host scale 2, a 100-pixel drag gives 1 +
    // 50/designWidth. Nothing is persisted while dragging, and Alt snaps to a preset.
    editor->setUiScale (((float) (p.x - pressPos.x) / editor->hostScale + startScale * design) / design, false, e.mods.isAltDown());
}

void VORNAEditor::ScaleGrip::mouseUp (const juce::MouseEvent& e)
{
    // Releasing the mouse persists the scale the drag reached.
    if (editor != nullptr)
        editor->setUiScale (editor->uiScale, true, e.mods.isAltDown());
}

void VORNAEditor::ScaleGrip::mouseDoubleClick (const juce::MouseEvent&)
{
    // A double-click returns to scale 1.0 and persists it without snapping.
    if (editor != nullptr)
        editor->setUiScale (1.0f, true, false);
}

//==============================================================================
VORNAEditor::AirBandButton::CaptionState VORNAEditor::AirBandButton::restingState (bool cut) noexcept
{
    // The fields are air alpha, hi-cut alpha, air offset, hi-cut offset and colour mix. The hidden
    // caption rests 6 pixels to the left, and the mix is 1 only in hi-cut mode.
    return cut ? CaptionState { 0.0f, 1.0f, -6.0f, 0.0f, 1.0f } : CaptionState { 1.0f, 0.0f, 0.0f, -6.0f, 0.0f };
}

VORNAEditor::AirBandButton::CaptionState VORNAEditor::AirBandButton::blend (const CaptionState& f, const CaptionState& t, float e) noexcept
{
    // Every field is interpolated linearly by e.
    const auto mix = [e] (float a, float b) { return a + (b - a) * e; };
    return { mix (f.airAlpha, t.airAlpha), mix (f.hiCutAlpha, t.hiCutAlpha), mix (f.airOffset, t.airOffset),
             mix (f.hiCutOffset, t.hiCutOffset), mix (f.mix, t.mix) };
}

float VORNAEditor::AirBandButton::easedProgress (double startMs, double nowMs) noexcept
{
    // Progress is clamped to 0..1 over fadeMs and eased out cubically, so halfway in time gives
    // 0.875.
    const float p = (float) juce::jlimit (0.0, 1.0, (nowMs - startMs) / fadeMs);
    return 1.0f - std::pow (1.0f - p, 3.0f);
}

VORNAEditor::AirBandButton::AirBandButton()
    : juce::TextButton ("AIR"),
      airCaption (vorna::spacedCaption ("AIR")),
      hiCutCaption (vorna::spacedCaption ("HI CUT")),
      captionFont (juce::FontOptions (13.0f, juce::Font::bold))
{
    // onDisplayRefresh runs once per display refresh while the button is attached.
    vblank = std::make_unique<juce::VBlankAttachment> (this, [this] { onDisplayRefresh(); });
}

VORNAEditor::AirBandButton::~AirBandButton()
{
    // Detaches the refresh callback at the start of destruction.
    vblank.reset();
}

VORNAEditor::AirBandButton::CaptionState VORNAEditor::AirBandButton::displayedState() const noexcept
{
    // While animating, the shown state is the eased blend from fromState to toState; otherwise it
    // is the resting target.
    return animating ? blend (fromState, toState, easedProgress (animStart, vorna::platform::nowMilliseconds())) : toState;
}

void VORNAEditor::AirBandButton::setHiCutMode (bool cut, bool animate)
{
    if (cut == hiCut)
    {
        // A non-animated call in the current mode cuts a running fade short.
        if (animating && ! animate)
        {
            animating = false;
            repaint();
        }
        return;
    }

    // Starting from the state on screen lets a reversal mid-fade continue from where it is.
    auto shown = displayedState();
    hiCut = cut;
    toState = restingState (cut);

    if (animate)
    {
        // An incoming caption that is fully invisible starts 8 pixels to the right and slides in
        // to its resting offset. A caption that is partly shown keeps its current offset.
        if (cut && shown.hiCutAlpha <= 0.001f)
            shown.hiCutOffset = 8.0f;
        else if (! cut && shown.airAlpha <= 0.001f)
            shown.airOffset = 8.0f;
        fromState = shown;
        animStart = vorna::platform::nowMilliseconds();
        animating = true;
    }
    else
    {
        animating = false;
    }
    repaint();
}

void VORNAEditor::AirBandButton::onDisplayRefresh()
{
    if (! animating)
        return;
    repaint();
    // The repaint comes first, so a frame is drawn as the fade ends; after that the resting
    // captions are painted.
    if (vorna::platform::nowMilliseconds() - animStart >= fadeMs)
        animating = false;
}

void VORNAEditor::AirBandButton::updateHiCutColour()
{
    // The readable colour is recomputed only when the palette's face colours change.
    if (P::faceLight == cachedFaceLight && P::faceMid == cachedFaceMid)
        return;
    cachedFaceLight = P::faceLight;
    cachedFaceMid = P::faceMid;
    hiCutColour = vorna::readableColour (juce::Colour (0xffff7a59), cachedFaceLight, cachedFaceMid, 3.0f);
}

float VORNAEditor::AirBandButton::captionAlpha (bool highlighted) const noexcept
{
    // A toggling button that is off draws its caption at 0.28. Highlighting multiplies by 0.7,
    // giving 0.196 when off and hovered.
    const float a = getClickingTogglesState() && ! getToggleState() ? 0.28f : 1.0f;
    return highlighted ? a * 0.7f : a;
}

void VORNAEditor::AirBandButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    updateHiCutColour();
    const float a = captionAlpha (highlighted);
    g.setFont (captionFont);
    const auto bounds = getLocalBounds().toFloat();

    // Checks the elapsed time as well as the flag, because the flag is only cleared at the next
    // refresh.
    const bool fading = animating && vorna::platform::nowMilliseconds() - animStart < fadeMs;
    if (fading)
    {
        const auto s = displayedState();
        // During the fade both captions are drawn, each with its own alpha and offset, in a colour
        // mixed between ink and the hi-cut colour.
        const auto colour = P::faceInk.interpolatedWith (hiCutColour, s.mix);
        g.setColour (colour.withAlpha (a * s.airAlpha));
        g.drawText (airCaption, bounds.translated (s.airOffset, 0.0f), juce::Justification::centred, false);
        g.setColour (colour.withAlpha (a * s.hiCutAlpha));
        g.drawText (hiCutCaption, bounds.translated (s.hiCutOffset, 0.0f), juce::Justification::centred, false);
        return;
    }

    g.setColour ((hiCut ? hiCutColour : P::faceInk).withAlpha (a));
    g.drawText (hiCut ? hiCutCaption : airCaption, bounds, juce::Justification::centred, false);
}
