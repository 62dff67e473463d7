/*
 * Checks how the editor is built and wired. The editor that createEditor returns sits inside its
 * shell, with the stored skin and the 980 x 224 size. Building it writes no parameter and opens no
 * gesture. Each knob, button, LCD and overlay has a set style, parent, visibility and parameter
 * binding, and the starting states and stored scale come from the parameters and settings. The
 * focus helper is checked on a small hand-built tree, and the coffee diagnostics switch is read
 * from an environment variable. An editor destroyed while a click, an open text field and a
 * delayed opener are still pending must leave no effect behind. Each binding is checked by setting
 * the parameter and running one timerTick.
 */
#include "EditorTestSupport.h"

#include "coffee/CoffeeWindow.h"
#include "coffee/web/WebViewProbe.h"
#include "editor/VORNAEditorShell.h"
#include "support/ParameterHelpers.h"

#include <cmath>
#include <cstdlib>

using namespace vorna;
using vorna::test::EditorTest;

namespace
{
// On screen: visible, with the editor as parent, and inside the editor's area.
bool onScreen (const VORNAEditor& editor, const juce::Component& c)
{
    // Being a visible child is not enough: a control laid outside the editor's bounds counts as
    // off screen.
    return c.isVisible() && c.getParentComponent() == &editor && c.getBounds().intersects (editor.getLocalBounds());
}

// NaN marks a knob with no double-click return value; expectKnob tells it apart with std::isnan.
constexpr float none = std::numeric_limits<float>::quiet_NaN();

// Checks the shared knob styling, the double-click value when one is given, and the binding: the
// parameter is set 30 % into its range, and one tick must carry the value to the slider.
void expectKnob (VORNAProcessor& p, VORNAEditor& editor, juce::Slider& s, const char* id, float doubleClick,
                 juce::Slider::SliderStyle style)
{
    SCOPED_TRACE (id);
    EXPECT_EQ (s.getSliderStyle(), style);
    EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (s.getWantsKeyboardFocus());
    EXPECT_DOUBLE_EQ (s.getVelocitySensitivity(), 0.22);
    EXPECT_TRUE (s.getVelocityModeIsSwappable());
    EXPECT_FALSE (s.getVelocityBasedMode());

    if (std::isnan (doubleClick))
        EXPECT_FALSE (s.isDoubleClickReturnEnabled());
    else
    {
        EXPECT_TRUE (s.isDoubleClickReturnEnabled());
        EXPECT_FLOAT_EQ ((float) s.getDoubleClickReturnValue(), doubleClick);
    }

    // Bound: the slider follows its parameter by the next tick.
    auto* param = p.parameters.getParameter (id);
    const auto& range = param->getNormalisableRange();
    // Snapping keeps the target on the parameter's legal steps, so the slider can match it within
    // 1e-3.
    const float target = range.snapToLegalValue (range.start + (range.end - range.start) * 0.3f);
    test::setReal (p, id, target);
    editor.timerTick (true);
    EXPECT_NEAR (s.getValue(), target, 1e-3);
}
} // namespace

TEST_F (EditorTest, CreateEditorAppliesTheStoredSkinAndReturnsTheShell)
{
    // Stores skin 3 as a setting and records its background, then resets to skin 0, so a later
    // match can only come from createEditor reading the stored setting.
    writeSetting ("theme.txt", "3");
    applyThemePalette (3);
    const auto skin3 = ThemePalette::background;
    applyThemePalette (0);
    ASSERT_NE (skin3, ThemePalette::background);

    // Runs once with no rackMask in the state and once with rackMask 0. The non-empty test on the
    // string decides whether the property is written. Both runs must give the 980 x 224 editor in
    // a shell of the same size.
    for (const char* mask : { "", "0" })
    {
        if (*mask != 0)
            processor.parameters.state.setProperty ("rackMask", juce::String (mask).getIntValue(), nullptr);
        std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
        auto* shell = dynamic_cast<VORNAEditorShell*> (created.get());
        ASSERT_NE (shell, nullptr);
        EXPECT_EQ (ThemePalette::background, skin3);
        ASSERT_NE (shell->getEditor(), nullptr);
        EXPECT_EQ (shell->getEditor()->getBounds(), juce::Rectangle<int> (0, 0, 980, 224)) << mask;
        EXPECT_EQ (shell->getBounds().getWidth(), 980);
        EXPECT_EQ (shell->getHeight(), 224);
        EXPECT_TRUE (shell->getEditor()->shellManaged);
    }
}

TEST_F (EditorTest, ConstructionWritesNoParameterAndOpensNoGesture)
{
    // From here on the recorder collects any gesture begun on the processor's parameters.
    test::GestureRecorder recorder (processor);
    processor.parameters.state.setProperty ("rackMask", 0, nullptr);
    // The whole state is compared as XML, so any parameter or property written by construction or
    // by the 50 pumped messages would show.
    const auto before = processor.parameters.copyState().toXmlString();
    auto editor = makeEditor();
    test::pumpMessages (50);
    EXPECT_TRUE (recorder.events().empty());
    // The editor is destroyed before the comparison, so writes made while it is torn down are
    // caught too.
    editor.reset();
    EXPECT_EQ (processor.parameters.copyState().toXmlString(), before);
}

TEST_F (EditorTest, KnobsAreStyledBoundAndKeepTheirDoubleClickValues)
{
    auto editor = makeEditor();
    auto& e = *editor;
    const auto rotary = juce::Slider::RotaryHorizontalVerticalDrag;
    // shown says whether the knob lies on screen at the default rack; in this table only the depth
    // slider and the three gain knobs do.
    struct Knob { juce::Slider* s; const char* id; float dc; juce::Slider::SliderStyle style; bool shown; };
    const Knob knobs[] = {
        { &e.trimKnob, "trim_gain", none, rotary, false },     { &e.stFocusKnob, "st_focus", 100.0f, rotary, false },
        { &e.stWidthKnob, "st_width", 0.0f, rotary, false },   { &e.eqFreqKnob, "eq_freq", 20.0f, rotary, false },
        { &e.airGainKnob, "eq_air_gain", 0.0f, rotary, false }, { &e.depthSlider, "depth", 0.0f, juce::Slider::LinearHorizontal, true },
        { &e.gainHighKnob, "gain_h", 0.0f, rotary, true },     { &e.gainMidKnob, "gain_m", 0.0f, rotary, true },
        { &e.gainLowKnob, "gain_l", 0.0f, rotary, true },      { &e.limGainKnob, "lim_gain", 0.0f, rotary, false },
        { &e.limCeilKnob, "lim_ceil", -0.1f, rotary, false },
    };
    for (const auto& k : knobs)
    {
        expectKnob (processor, e, *k.s, k.id, k.dc, k.style);
        EXPECT_EQ (k.s->getParentComponent(), &e) << k.id;
        EXPECT_EQ (onScreen (e, *k.s), k.shown) << k.id;
    }
}

TEST_F (EditorTest, ChildTableMatchesTheRack)
{
    auto editor = makeEditor();
    auto& e = *editor;

    // id nullptr: the instrument's own business.
    struct Row { juce::Component* c; const char* id; bool parented; bool shown; };
    // An id of "" requires an empty component ID, while nullptr skips the check. shown uses
    // onScreen, so a parented control can still be hidden by being invisible or lying outside the
    // editor's area.
    const Row rows[] = {
        { &e.spectrumDisplay, nullptr, true, false }, { &e.scopeDisplay, nullptr, true, false },
        { &e.thresholdBars[0], nullptr, true, true }, { &e.thresholdBars[1], nullptr, true, true }, { &e.thresholdBars[2], nullptr, true, true },
        { &e.bandStrip, nullptr, true, true }, { &e.scopeClearButton, "eraseicon", true, false },
        { &e.fizzoAutoLamp, "", true, true }, { &e.compPower, "", true, true },
        { &e.trimPower, "", true, false }, { &e.stereoPower, "", true, false }, { &e.eqPower, "", true, false },
        { &e.limPower, "", true, false }, { &e.evenPower, "", false, false },
        { &e.limiterAutoLamp, "", false, false }, { &e.trimAutoLamp, "", false, false },
        { &e.stereoUseCaseButtons[0], "lcdbutton", true, false }, { &e.stereoUseCaseButtons[4], "lcdbutton", true, false },
        { &e.memButtons[0], "lcdbutton", true, false }, { &e.memButtons[7], "lcdbutton", true, false },
        { &e.monoButton, "lcdbutton", true, false }, { &e.masterButton, "lcdbutton", true, false },
        { &e.thruButton, "lcdbutton", true, false }, { &e.lowCutButton, "textlabel", true, false },
        { &e.airButton, "textlabel", true, false }, { &e.resetButton, "eraseicon", true, false },
        { &e.undoButton, "iconbtn", true, true }, { &e.redoButton, "iconbtn", true, true },
        { &e.presetUpButton, "steparrow", true, true }, { &e.presetDownButton, "steparrow", true, true },
        { &e.presetBox, "", true, true }, { &e.scaleGrip, "", true, true },
        { e.autoScanLayer.get(), "autoscan", true, true }, { e.flameOverlay.get(), "flameoverlay", true, true },
        { &e.brAmountLcd, nullptr, false, false }, { &e.depthLcd, nullptr, true, true }, { &e.gainLowLcd, nullptr, true, true },
        { &e.gainMidLcd, nullptr, true, true }, { &e.gainHighLcd, nullptr, true, true }, { &e.trimLcd, nullptr, true, false },
        { &e.stFocusLcd, nullptr, true, false }, { &e.eqFreqLcd, nullptr, true, false }, { &e.limCeilLcd, nullptr, true, false },
    };
    for (const auto& r : rows)
    {
        // Rows share types and often IDs, so the name, ID and address together pick out a failing
        // row.
        SCOPED_TRACE (r.c->getName() + " " + r.c->getComponentID() + " " + juce::String::toHexString ((juce::pointer_sized_int) r.c));
        if (r.id != nullptr)
        {
            EXPECT_EQ (r.c->getComponentID(), juce::String (r.id));
        }
        EXPECT_EQ (r.c->getParentComponent() == &e, r.parented);
        EXPECT_EQ (onScreen (e, *r.c), r.shown);
        // Focus is checked only on buttons that the editor parents.
        if (auto* b = dynamic_cast<juce::Button*> (r.c); b != nullptr && r.parented)
        {
            EXPECT_FALSE (b->getWantsKeyboardFocus());
        }
    }

    // Captions, names and tick colours.
    const char* captions[] = { "VOX", "LESS VOX", "LEAD1", "LEAD2", "STRINGS" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (e.stereoUseCaseButtons[i].getButtonText(), captions[i]);
    EXPECT_EQ (e.monoButton.getButtonText(), "MONO");
    EXPECT_EQ (e.thruButton.getButtonText(), "THRU");
    // THRU has its own grey tick colour, while the memory buttons take theirs from the palette.
    EXPECT_EQ (e.thruButton.findColour (juce::ToggleButton::tickColourId), juce::Colour (0xffb4b8b4));
    EXPECT_EQ (e.memButtons[3].findColour (juce::ToggleButton::tickColourId), ThemePalette::useCaseC);
    EXPECT_EQ (e.undoButton.getButtonText(), "undo");
    EXPECT_EQ (e.redoButton.getButtonText(), "redo");
    EXPECT_EQ (e.presetUpButton.getName(), "up");
    EXPECT_EQ (e.presetDownButton.getName(), "down");
    EXPECT_EQ (e.bandStrip.getName(), "bandStrip");
    EXPECT_EQ (e.fizzoAutoLamp.getName(), "auto");
    EXPECT_EQ (e.airButton.getButtonText(), "AIR");
    EXPECT_TRUE (e.lowCutButton.getClickingTogglesState());
    EXPECT_TRUE (e.airButton.getClickingTogglesState());
    EXPECT_FALSE (e.compPower.getClickingTogglesState());
    // Both overlays let clicks through to the controls beneath, for themselves and for their
    // children.
    for (auto* overlay : { static_cast<juce::Component*> (e.flameOverlay.get()), static_cast<juce::Component*> (e.autoScanLayer.get()) })
    {
        bool self = true, children = true;
        overlay->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }

    // The overlays lie above the rack, the AUTO FIZZO lamp above the scan layer.
    const auto& kids = e.getChildren();
    // A later child is drawn above an earlier one, so a higher index means higher in the stack.
    EXPECT_GT (kids.indexOf (e.autoScanLayer.get()), kids.indexOf (&e.depthSlider));
    EXPECT_GT (kids.indexOf (&e.fizzoAutoLamp), kids.indexOf (e.autoScanLayer.get()));

    // Switches and LCDs bound to their parameters; the switches follow by the next tick.
    test::setReal (processor, "eq_lc_on", 0.0f);
    e.timerTick (true);
    EXPECT_FALSE (e.lowCutButton.getToggleState());
    test::setReal (processor, "eq_lc_on", 1.0f);
    e.timerTick (true);
    EXPECT_TRUE (e.lowCutButton.getToggleState());
    test::setReal (processor, "eq_air_on", 0.0f);
    e.timerTick (true);
    EXPECT_FALSE (e.airButton.getToggleState());
    // Each LCD must be bound to the parameter with its id; brAmountLcd must have none.
    struct Lcd { ValueLCD* lcd; const char* id; };
    for (const auto& l : { Lcd { &e.depthLcd, "depth" }, Lcd { &e.gainLowLcd, "gain_l" }, Lcd { &e.limCeilLcd, "lim_ceil" },
                           Lcd { &e.stWidthLcd, "st_width" }, Lcd { &e.airGainLcd, "eq_air_gain" } })
    {
        ASSERT_NE (l.lcd->getParameter(), nullptr) << l.id;
        EXPECT_EQ (l.lcd->getParameter()->paramID, l.id);
    }
    EXPECT_EQ (e.brAmountLcd.getParameter(), nullptr);
    EXPECT_EQ (e.stModeParameter, processor.parameters.getParameter ("st_mode"));
    // powerList holds exactly one entry, the compressor switch bound to comp_on.
    ASSERT_EQ (e.powerList.size(), 1u);
    EXPECT_EQ (e.powerList[0].button, &e.compPower);
    EXPECT_STREQ (e.powerList[0].parameterId, "comp_on");
}

TEST_F (EditorTest, StartingStatesComeFromTheParameters)
{
    struct Case { float compOn, airGain; int program; bool toggled; bool hiCut; };
    // "eq_air_gain" moves in steps of 0.1 dB: 0 is the last AIR value, -0.1 the first HI CUT one.
    for (const auto& c : { Case { 1.0f, 0.0f, 0, true, false }, Case { 0.0f, -0.1f, 3, false, true },
                           Case { 1.0f, 2.0f, 8, true, false } })
    {
        // Program, comp_on and eq_air_gain are set before the editor is built, so the checked
        // states must come from construction rather than a later tick.
        processor.setCurrentProgram (c.program);
        test::setReal (processor, "comp_on", c.compOn);
        test::setReal (processor, "eq_air_gain", c.airGain);
        auto editor = makeEditor();
        EXPECT_EQ (editor->compPower.getToggleState(), c.toggled);
        EXPECT_EQ (editor->airButton.isHiCut(), c.hiCut) << c.airGain;
        EXPECT_FALSE (editor->airButton.isAnimating());
        EXPECT_EQ (editor->presetBox.getSelectedId(), c.program + 1);
        EXPECT_EQ (editor->shownProgram, c.program);
        // The editor records the processor's state generation that it was built from.
        EXPECT_EQ (editor->seenStateGeneration, processor.stateGeneration.load());
    }
}

TEST_F (EditorTest, StoredScaleSetsTransformAndWidthLimits)
{
    // Scale setting 4 gives a ui scale of 2, applied as the transform. The width limits are 245
    // and 1225, that is 0.25 and 1.25 of 980, and the 980:224 ratio is kept.
    writeSetting ("scale.txt", "4");
    auto editor = makeEditor();
    EXPECT_FLOAT_EQ (editor->uiScale, 2.0f);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.0f));
    ASSERT_NE (editor->getConstrainer(), nullptr);
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 245);
    EXPECT_EQ (editor->getConstrainer()->getMaximumWidth(), 1225);
    EXPECT_DOUBLE_EQ (editor->getConstrainer()->getFixedAspectRatio(), 980.0 / 224.0);
    EXPECT_TRUE (editor->isResizable());
}

TEST (StopControlsTakingFocus, ReachesNestedControlsOnly)
{
    juce::Component root, inner;
    juce::Slider slider;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Label label;
    root.addChildComponent (inner);
    inner.addChildComponent (slider);
    root.addChildComponent (button);
    inner.addChildComponent (box);
    inner.addChildComponent (label);
    for (juce::Component* c : { &root, &inner, &static_cast<juce::Component&> (slider), &static_cast<juce::Component&> (button),
                                &static_cast<juce::Component&> (box), &static_cast<juce::Component&> (label) })
        c->setWantsKeyboardFocus (true);

    // Sliders, buttons and combo boxes lose focus wherever they sit, even nested under inner; the
    // label and the plain components keep theirs.
    stopControlsTakingFocus (root);
    EXPECT_FALSE (slider.getWantsKeyboardFocus());
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    EXPECT_FALSE (box.getWantsKeyboardFocus());
    EXPECT_TRUE (label.getWantsKeyboardFocus());
    EXPECT_TRUE (inner.getWantsKeyboardFocus());
    EXPECT_TRUE (root.getWantsKeyboardFocus());
}

//==============================================================================
namespace
{
// Counts calls, so tests can tell whether and when the web view check was asked.
int webViewChecks = 0;
bool webViewPresent()
{
    ++webViewChecks;
    // Reports the web view as present on every call.
    return true;
}
} // namespace

TEST_F (EditorTest, CoffeeDiagnosticsSwitchReadsTheVariable)
{
    ::unsetenv ("VORNA_SHOGI_DEBUG");
    EXPECT_FALSE (isShogiDebug());
    ::setenv ("VORNA_SHOGI_DEBUG", "", 1);
    EXPECT_FALSE (isShogiDebug());
    ::setenv ("VORNA_SHOGI_DEBUG", "pulen", 1);
    EXPECT_TRUE (isShogiDebug());
    ::unsetenv ("VORNA_SHOGI_DEBUG");
    EXPECT_EQ (isWebViewAvailable(), webKitCanLoad()) << "without a replacement the libraries are probed";

    // Replaces the library probe with webViewPresent so its calls can be counted; the nullptr call
    // below restores the probe.
    setWebViewCheck (webViewPresent);
    webViewChecks = 0;
    EXPECT_TRUE (isWebViewAvailable());
    EXPECT_EQ (webViewChecks, 1);
    {
        auto editor = makeEditor();
        EXPECT_EQ (webViewChecks, 1) << "without the switch the web view is not even asked";
    }
    setWebViewCheck (nullptr);
}

TEST_F (EditorTest, DestroyedDuringTheDiagnosticsDelayWithWorkPending)
{
    ::setenv ("VORNA_SHOGI_DEBUG", "1", 1);
    setWebViewCheck (webViewPresent);
    webViewChecks = 0;
    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();
    const int topLevelBefore = juce::TopLevelWindow::getNumTopLevelWindows();
    // Records depth before the test, so a late commit from the open text field would show as a
    // change.
    const auto depthBefore = processor.parameters.getParameter ("depth")->getValue();
    bool clicked = false;
    {
        auto editor = makeEditor();
        EXPECT_EQ (webViewChecks, 0) << "the switch asks only once its delay has passed";

        // A posted power click and an open text field go down with the editor.
        editor->compPower.onClickWithMods = [&clicked] (juce::ModifierKeys) { clicked = true; };
        const auto e = test::mouseEvent (editor->compPower, { 10.0f, 10.0f }, test::leftButton());
        test::pressAndRelease (editor->compPower, e);
        // A double-click opens the depth LCD's text field; setting "37" without notifying leaves
        // the edit open and uncommitted when the editor goes.
        editor->depthLcd.mouseDoubleClick (test::mouseEvent (editor->depthLcd, { 5.0f, 5.0f }, test::leftButton(), 2));
        ASSERT_NE (editor->depthLcd.getTextEditor(), nullptr);
        editor->depthLcd.getTextEditor()->setText ("37", false);
        editor.reset();
        test::pumpMessages (50);
        EXPECT_FALSE (clicked);
    }
    // Past the 1.5 s delay, which the editor started before this mark: the delayed opener finds no editor.
    ASSERT_TRUE (test::TimerMark (1600).pumpUntilFired());
    ::unsetenv ("VORNA_SHOGI_DEBUG");
    setWebViewCheck (nullptr);

    // Nothing of the editor acted after it went: no click, no value from the open field, no
    // coffee-break window.
    EXPECT_FALSE (clicked);
    // Compared exactly, since any commit of 37 would change the value.
    EXPECT_EQ (processor.parameters.getParameter ("depth")->getValue(), depthBefore);
    // The desktop and top-level window counts are unchanged, so the delayed opener made no window.
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), topLevelBefore);
}
