/*
 * Tests the editor's custom buttons and controls by calling their mouse and paint handlers
 * directly. Power-button clicks are posted and reach the handler only after messages are pumped.
 * Memory-button clicks run at once, and a right press goes only to its own callback. Further tests
 * cover lamp colours, the scale grip's drag, snap and stored value, the preset box's press filter,
 * and the AIR/HI CUT caption cross-fade timed by a manual clock. The theme-dependent tests switch
 * the palette and return it to skin 0 at the end.
 */
#include "EditorTestSupport.h"

#include "ui/ColourUtils.h"
#include "ui/RackButtons.h"

using namespace vorna;
using vorna::test::EditorTest;
using vorna::test::leftButton;
using vorna::test::mouseEvent;

namespace
{
void click (juce::Button& b, juce::ModifierKeys mods)
{
    // (4, 4) lies inside every button these tests size, so the press lands on the button.
    test::pressAndRelease (b, mouseEvent (b, { 4.0f, 4.0f }, mods));
}
} // namespace

TEST (PowerButtonClicks, HandlerRunsOneMessageLaterWithTheModifiers)
{
    PowerButton button;
    button.setBounds (0, 0, 40, 40);
    button.setVisible (true); // hidden buttons ignore presses
    std::vector<int> seen;
    button.onClickWithMods = [&seen] (juce::ModifierKeys m) { seen.push_back (m.getRawFlags()); };

    click (button, leftButton (juce::ModifierKeys::altModifier));
    // The handler must not run during the press itself; it is queued as a message.
    EXPECT_TRUE (seen.empty()) << "never inside the button's own mouse handling";
    EXPECT_FALSE (button.getToggleState());
    test::pumpMessages (30);
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_TRUE (juce::ModifierKeys (seen[0]).isAltDown());
    EXPECT_FALSE (button.getToggleState()) << "the owner decides the state";

    click (button, leftButton (juce::ModifierKeys::ctrlModifier));
    // The handler is cleared after the click but before the queued message runs, so that message
    // must find no handler and do nothing.
    button.onClickWithMods = nullptr; // handler gone before the message arrives
    test::pumpMessages (30);
    EXPECT_EQ (seen.size(), 1u);
}

TEST (PowerButtonClicks, PostedClickDoesNothingOnceTheButtonIsGone)
{
    int calls = 0;
    auto button = std::make_unique<PowerButton>();
    button->setBounds (0, 0, 40, 40);
    button->setVisible (true);
    button->onClickWithMods = [&calls] (juce::ModifierKeys) { ++calls; };
    click (*button, leftButton());
    // Destroying the button before the pump must make the posted click a no-op.
    button.reset();
    test::pumpMessages (30);
    EXPECT_EQ (calls, 0);
}

TEST (MemButtonPresses, RightPressGoesToItsCallbackOnly)
{
    VORNAEditor::MemButton button;
    button.setBounds (0, 0, 60, 30);
    button.setVisible (true);
    const auto right = mouseEvent (button, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));

    juce::Component& asComponent = button;
    // With no onRightClick set, a right press is ignored completely and the button does not go
    // down.
    asComponent.mouseDown (right); // no callback: nothing at all
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);

    int rights = 0, clicks = 0, doubles = 0;
    button.onRightClick = [&rights] (const juce::MouseEvent&) { ++rights; };
    button.onClickWithMods = [&clicks] (juce::ModifierKeys) { ++clicks; };
    button.onDoubleClick = [&doubles] (const juce::MouseEvent&) { ++doubles; };
    asComponent.mouseDown (right);
    EXPECT_EQ (rights, 1);
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal) << "the button does not go down";
    asComponent.mouseUp (right);
    // The right release must not count as a click either.
    EXPECT_EQ (clicks, 0);

    click (button, leftButton (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (clicks, 1) << "memory clicks are not deferred";
    EXPECT_FALSE (button.getToggleState());
    button.mouseDoubleClick (mouseEvent (button, { 5.0f, 5.0f }, leftButton(), 2));
    EXPECT_EQ (doubles, 1);
}

TEST (AutoLampColours, PaletteStandsInForTransparentColours)
{
    applyThemePalette (0);
    const auto lit = lampColours (true, 1.0f, {}, {});
    EXPECT_EQ (lit.body, ThemePalette::lampBase.interpolatedWith (ThemePalette::lampOn, 1.0f));
    const auto own = lampColours (true, 0.0f, juce::Colours::red, juce::Colours::blue);
    // A given colour replaces the palette: the body blends the second colour 0.55 toward lampOn,
    // and the shine blends the first colour 0.22 toward white.
    EXPECT_EQ (own.body, juce::Colours::blue.interpolatedWith (ThemePalette::lampOn, 0.55f));
    EXPECT_EQ (own.shine, juce::Colours::red.interpolatedWith (juce::Colours::white, 0.22f));
    const auto off = lampColours (false, 1.0f, {}, {});
    EXPECT_EQ (off.body, ThemePalette::lampOffBase.interpolatedWith (ThemePalette::lampBase, 0.1f));

    AutoLamp lamp;
    lamp.setSize (26, 26);
    EXPECT_EQ (lamp.getName(), "auto");
    EXPECT_FALSE (lamp.getClickingTogglesState());
    juce::Image image (juce::Image::ARGB, 26, 26, true);
    juce::Graphics g (image);
    lamp.paintButton (g, false, false);
    EXPECT_GT (image.getPixelAt (13, 13).getAlpha(), 200) << "the glass fills the centre";
    // The centre is nearly opaque while the corner pixel stays transparent, so the painted glass
    // lies inside the bounds.
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
}

//==============================================================================
TEST_F (EditorTest, ScaleGripDragsSnapsStoresAndResets)
{
    auto editor = makeEditor();
    auto& grip = editor->scaleGrip;

    grip.mouseDown (mouseEvent (grip, { 8.0f, 8.0f }, leftButton()));
    grip.mouseDrag (mouseEvent (grip, { 8.0f + 490.0f, 8.0f + 50.0f }, leftButton()));
    // The design width is 980: a 490-pixel drag is half of it, adding 0.5 to scale 1.0.
    EXPECT_FLOAT_EQ (editor->uiScale, 1.5f) << "half a design width adds 0.5; vertical travel is ignored";
    EXPECT_FALSE (settingsFile ("scale.txt").exists()) << "a drag does not store";

    grip.mouseDown (mouseEvent (grip, { 8.0f, 8.0f }, leftButton()));
    // -55/1.5 local units at scale 1.5 is -55 screen pixels, giving 1.5 - 55/980 ≈ 1.444. With Alt
    // held, that snaps to 1.5.
    grip.mouseDrag (mouseEvent (grip, { 8.0f - 55.0f / 1.5f, 8.0f }, leftButton (juce::ModifierKeys::altModifier)));
    EXPECT_FLOAT_EQ (editor->uiScale, 1.5f) << "1.44 snaps to the 1.5 preset with Alt";

    grip.mouseUp (mouseEvent (grip, { 8.0f, 8.0f }, leftButton (juce::ModifierKeys::altModifier)));
    // After an Alt-snapped drag, the release stores "3" rather than the scale value.
    EXPECT_EQ (settingsFile ("scale.txt").loadFileAsString(), "3");

    // At scale 1.5 a local step of 100 units is 150 pixels on screen.
    grip.mouseDown (mouseEvent (grip, { 8.0f, 8.0f }, leftButton()));
    grip.mouseDrag (mouseEvent (grip, { 8.0f - 100.0f, 8.0f }, leftButton()));
    grip.mouseUp (mouseEvent (grip, { 8.0f - 100.0f, 8.0f }, leftButton()));
    EXPECT_NEAR (editor->uiScale, 1.5f - 150.0f / 980.0f, 1e-4f);
    // 1.5 - 150/980 = 1.3469, stored rounded to three decimals.
    EXPECT_EQ (settingsFile ("scale.txt").loadFileAsString(), "1.347");

    // A double-click resets the scale to 1.0 and stores it at once.
    grip.mouseDoubleClick (mouseEvent (grip, { 8.0f, 8.0f }, leftButton(), 2));
    EXPECT_FLOAT_EQ (editor->uiScale, 1.0f);
    EXPECT_EQ (settingsFile ("scale.txt").loadFileAsString(), "1.000");
}

TEST_F (EditorTest, ScaleGripDragUsesTheHostScale)
{
    auto editor = makeEditor();
    editor->hostScale = 2.0f; // stored only: the editor's transform stays 1
    auto& grip = editor->scaleGrip;
    grip.mouseDown (mouseEvent (grip, { 0.0f, 0.0f }, leftButton()));
    grip.mouseDrag (mouseEvent (grip, { 980.0f, 0.0f }, leftButton()));
    // The drag is divided by the host scale: 980 / 2 = 490 design pixels, which adds 0.5.
    EXPECT_FLOAT_EQ (editor->uiScale, 1.5f) << "980 pixels at host scale 2 are half a design width";
}

TEST_F (EditorTest, RescanComboBoxPressFilterAndOwnMenu)
{
    auto editor = makeEditor();
    auto& box = editor->presetBox;
    int presses = 0;
    // Returning true consumes the press, so the popup never opens.
    box.onPress = [&presses] (const juce::MouseEvent&) { ++presses; return true; };
    box.mouseDown (mouseEvent (box, { 5.0f, 5.0f }, leftButton()));
    EXPECT_EQ (presses, 1);
    EXPECT_FALSE (box.isPopupActive());

    int rescans = 0;
    box.onBeforePopup = [&rescans] { ++rescans; };
    box.showPopup(); // keyboard or accessibility request with onPress set: nothing opens
    EXPECT_EQ (rescans, 0);
    // false means there was no open menu to dismiss.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    box.onPress = nullptr;
}

//==============================================================================
TEST (AirBandButtonCaptions, LetterSpacedCaptionsAndAlphas)
{
    VORNAEditor::AirBandButton air;
    EXPECT_EQ (air.getName(), "AIR");
    EXPECT_EQ (air.airCaption, "A I R");
    EXPECT_EQ (air.hiCutCaption, "H I   C U T");
    EXPECT_EQ (air.hiCutCaption.length(), 11);

    // A button that does not toggle always draws its caption at full alpha.
    EXPECT_FLOAT_EQ (air.captionAlpha (false), 1.0f);
    air.setClickingTogglesState (true);
    EXPECT_FLOAT_EQ (air.captionAlpha (false), 0.28f);
    // The true argument multiplies the alpha by 0.7: 0.28 × 0.7 = 0.196, and for a toggled-on
    // button 1 × 0.7 = 0.7.
    EXPECT_FLOAT_EQ (air.captionAlpha (true), 0.196f);
    air.setToggleState (true, juce::dontSendNotification);
    EXPECT_FLOAT_EQ (air.captionAlpha (false), 1.0f);
    EXPECT_FLOAT_EQ (air.captionAlpha (true), 0.7f);
}

TEST (AirBandButtonCaptions, CrossFadeRunsOnTheClock)
{
    // The clock starts at 5000 ms and moves only when advance is called, so the fade's progress is
    // exact.
    test::ManualClock clock (5000.0);
    VORNAEditor::AirBandButton air;

    air.setHiCutMode (true, true);
    ASSERT_TRUE (air.isAnimating());
    auto s = air.displayedState();
    EXPECT_FLOAT_EQ (s.hiCutOffset, 8.0f) << "the hi-cut caption enters from the right";
    EXPECT_FLOAT_EQ (s.airOffset, 0.0f);
    EXPECT_FLOAT_EQ (s.airAlpha, 1.0f);

    // The fade lasts 180 ms, so 90 ms is progress 0.5, eased to 1 - 0.5³ = 0.875. The hi-cut
    // offset is then 8 × 0.125 = 1, the AIR offset is -6 × 0.875 = -5.25, and the AIR alpha is
    // 0.125.
    clock.advance (90.0); // halfway: eased 1 - 0.5^3
    s = air.displayedState();
    EXPECT_NEAR (s.hiCutOffset, 8.0f * 0.125f, 1e-4f);
    EXPECT_NEAR (s.airOffset, -6.0f * 0.875f, 1e-4f);
    EXPECT_NEAR (s.airAlpha, 0.125f, 1e-4f);
    EXPECT_NEAR (s.mix, 0.875f, 1e-4f);

    air.onDisplayRefresh();
    EXPECT_TRUE (air.isAnimating());
    clock.advance (90.0);
    air.onDisplayRefresh();
    EXPECT_FALSE (air.isAnimating()) << "ends on the first refresh after 180 ms";
    s = air.displayedState();
    EXPECT_FLOAT_EQ (s.hiCutAlpha, 1.0f);
    EXPECT_FLOAT_EQ (s.airOffset, -6.0f);

    // Setting the same mode without animation ends a running fade at once.
    air.setHiCutMode (false, true);
    clock.advance (30.0);
    EXPECT_TRUE (air.isAnimating());
    // Going back to AIR, the AIR caption comes from the positive side.
    EXPECT_GT (air.displayedState().airOffset, 0.0f);
    // Setting the mode again without animation ends the running fade and shows the final state.
    air.setHiCutMode (false, false);
    EXPECT_FALSE (air.isAnimating());
    EXPECT_FALSE (air.isHiCut());
    EXPECT_FLOAT_EQ (air.displayedState().airAlpha, 1.0f);

    air.setHiCutMode (true, false);
    EXPECT_FALSE (air.isAnimating());
    EXPECT_FLOAT_EQ (air.displayedState().hiCutAlpha, 1.0f);
}

TEST (AirBandButtonCaptions, WarningColourStaysReadableOnEverySkin)
{
    VORNAEditor::AirBandButton air;
    air.setSize (96, 22);
    air.setHiCutMode (true, false);
    juce::Image image (juce::Image::ARGB, 96, 22, true);
    for (int skin = 0; skin < numSkins; ++skin)
    {
        applyThemePalette (skin);
        juce::Graphics g (image);
        air.paintButton (g, false, false);
        // On each skin, the hi-cut colour either has 3:1 contrast against both face colours or
        // falls back to black or white.
        EXPECT_TRUE (meetsContrast (air.getHiCutColour(), ThemePalette::faceLight, ThemePalette::faceMid, 3.0f)
                     || air.getHiCutColour() == juce::Colours::black || air.getHiCutColour() == juce::Colours::white)
            << skin;
        EXPECT_EQ (air.getHiCutColour(), readableColour (juce::Colour (0xffff7a59), ThemePalette::faceLight, ThemePalette::faceMid, 3.0f));
    }
    // Puts back skin 0 so later tests see the default palette.
    applyThemePalette (0);
}
