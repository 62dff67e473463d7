// Construction and destruction of the rack editor.
#include "editor/VORNAEditor.h"

#include "coffee/web/WebViewFolders.h"
#include "coffee/web/WebViewProbe.h"
#include "editor/SettingsFiles.h"
#include "plugin/ParameterAccess.h"
#include "plugin/ParameterIds.h"
#include "resources/TitleLogo.h"
#include "ui/ThemePalette.h"

#include <cmath>
#include <iostream>
#include <limits>

namespace
{
// Passed to startTimer below, so the editor's timer fires about 30 times a second (1000 / 33 ≈
// 30.3).
constexpr int timerIntervalMs = 33;
// The first wait before the debug opening asks whether the web view check has answered; after that
// it asks every coffeeDebugRecheckMs.
constexpr int coffeeDebugDelayMs = 1500;

// The parameter each knob is bound to, in attachment order.
constexpr const char* knobParameters[11] = { "trim_gain", "st_focus", "st_width", "eq_freq", "eq_air_gain", "depth",
                                             "gain_h", "gain_m", "gain_l", "lim_gain", "lim_ceil" };

// Custom double-click values by knob (NaN: none).
constexpr float noValue = std::numeric_limits<float>::quiet_NaN();
// Indexed like knobParameters and knobs(): NaN turns the double-click return off for that knob, so
// trim (entry 0) has none, while the limiter ceiling (entry 10) returns to -0.1.
constexpr float knobDoubleClickValues[11] = { noValue, 100.0f, 0.0f, 20.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.1f };

// Caption i of the five use-case buttons applies use case useCaseIndices[i], so "LEAD1" (i = 2)
// applies 6; THRU, MASTER and MONO apply 0, 1 and 2 themselves further down.
constexpr const char* useCaseCaptions[5] = { "VOX", "LESS VOX", "LEAD1", "LEAD2", "STRINGS" };
constexpr int useCaseIndices[5] = { 3, 4, 6, 7, 5 };

// The diagnostics switch opens the window only over a web view; a check still running when the
// delay ends is asked again a little later instead of being waited for.
constexpr int coffeeDebugRecheckMs = 250;
// Each call schedules one timer callback rather than recursing on the stack. A check with no
// answer yet schedules another try 250 ms later, with no limit on retries. A true answer opens the
// window; a false one only prints the reason to standard error.
void openCoffeeWindowForDebugWhenChecked (juce::Component::SafePointer<VORNAEditor> editor, int delayMs)
{
    juce::Timer::callAfterDelay (delayMs, [editor] {
        // The SafePointer turns null once the editor is deleted, so a callback that fires after
        // the editor has closed does nothing.
        if (editor == nullptr)
            return;
        const auto available = vorna::webViewCheckAnswer();
        if (! available.has_value())
            openCoffeeWindowForDebugWhenChecked (editor, coffeeDebugRecheckMs);
        else if (*available)
            editor->openCoffeeWindowForDebug();
        else
        {
            // Said where the one who switched the diagnostics on looks: the host's output.
            const auto folderProblem = vorna::checkPrivateWebViewHelperFolder().problem;
            // The reasons are tried in order: a helper-folder problem wins, then a failure to pass
            // the check, and only when both are empty the generic WebKitGTK message.
            const auto passingFailure = vorna::webKitCheckPassingFailure();
            const auto why = folderProblem.isNotEmpty()    ? folderProblem
                             : passingFailure.isNotEmpty() ? "the web view check could not run its helper for now (" + passingFailure + ")"
                                                           : juce::String ("WebKitGTK cannot be loaded");
            std::cerr << "VORNA: no web view can be used: " << why << std::endl;
        }
    });
}
} // namespace

// Each LCD gets its parameter ID, a unit suffix, a flag and the ID of its unit's on-switch
// parameter; the limiter ceiling LCD is given nullptr there.
VORNAEditor::VORNAEditor (VORNAProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      spectrumDisplay (p),
      scopeDisplay (p),
      thresholdBars { { p, "thresh_l", 0 }, { p, "thresh_m", 1 }, { p, "thresh_h", 2 } },
      bandStrip (p),
      folds (vorna::activeRackSections()),
      trimLcd (p, "trim_gain", " dB", false, "trim_on"),
      brAmountLcd (p, "br_amount", " %", false, "br_on"),
      stFocusLcd (p, "st_focus", " %", true, "st_on"),
      stWidthLcd (p, "st_width", " %", true, "st_on"),
      eqFreqLcd (p, "eq_freq", " Hz", false, "eq_on"),
      airGainLcd (p, "eq_air_gain", " dB", true, "eq_on"),
      depthLcd (p, "depth", " %", false, "comp_on"),
      gainLowLcd (p, "gain_l", " dB", false, "comp_on"),
      gainMidLcd (p, "gain_m", " dB", false, "comp_on"),
      gainHighLcd (p, "gain_h", " dB", false, "comp_on"),
      limGainLcd (p, "lim_gain", " dB", false, "lim_on"),
      limCeilLcd (p, "lim_ceil", " dB", false, nullptr)
{
    // Set before any child is added, so every control draws with the rack look; the destructor
    // clears it again before the member is destroyed.
    setLookAndFeel (&rackLookAndFeel);
    titleLogoImage = juce::ImageCache::getFromMemory (vorna::resources::titleLogoPng, vorna::resources::titleLogoPngSize);

    for (auto* knob : { &trimKnob, &stFocusKnob, &stWidthKnob, &eqFreqKnob, &airGainKnob, &gainHighKnob,
                        &gainMidKnob, &gainLowKnob, &limGainKnob, &limCeilKnob })
        styleRotaryKnob (*knob);

    // The depth control is the one linear slider; it gets the same no-text-box, no-popup setup by
    // hand that styleRotaryKnob gives the ten rotaries.
    depthSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    depthSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    depthSlider.setPopupDisplayEnabled (false, false, this, 2000);
    addAndMakeVisible (depthSlider);

    // Only the compressor switch is listed here. Its initial toggle state comes from the raw value
    // with a 0.5 threshold, and each callback captures its list index so powerClicked can find the
    // entry.
    powerList.push_back ({ &compPower, vorna::ids::compOn });
    for (size_t i = 0; i < powerList.size(); ++i)
    {
        auto& entry = powerList[i];
        addAndMakeVisible (entry.button);
        // dontSendNotification keeps the initial sync from behaving like a user click.
        entry.button->setToggleState (rawValue (entry.parameterId) > 0.5f, juce::dontSendNotification);
        entry.button->onClickWithMods = [this, i] (juce::ModifierKeys mods) { powerClicked ((int) i, mods); };
    }

    undoButton.setComponentID ("iconbtn");
    redoButton.setComponentID ("iconbtn");
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    presetUpButton.setComponentID ("steparrow");
    presetDownButton.setComponentID ("steparrow");
    addAndMakeVisible (presetUpButton);
    addAndMakeVisible (presetDownButton);
    // Up steps to the previous preset (-1) and down to the next (+1).
    presetUpButton.onClick = [this] { stepPreset (-1); };
    presetDownButton.onClick = [this] { stepPreset (1); };
    undoButton.setButtonText ("undo");
    redoButton.setButtonText ("redo");
    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.onClick = [this] { processor.undoManager.redo(); };

    // Kept for the mode attachment below, which dereferences it.
    stModeParameter = processor.parameters.getParameter (vorna::ids::stMode);
    for (int i = 0; i < 5; ++i)
    {
        auto& b = stereoUseCaseButtons[i];
        b.setComponentID ("lcdbutton");
        b.setButtonText (useCaseCaptions[i]);
        b.onClick = [this, i] { applyStereoUseCase (useCaseIndices[i]); };
        addAndMakeVisible (b);
    }

    // The callback ignores the value and redraws all stereo buttons. sendInitialUpdate makes them
    // show the current mode right away instead of waiting for the first change.
    stModeAttachment = std::make_unique<vorna::PolledParameterAttachment> (*stModeParameter, [this] (float) { updateStereoButtons(); }, nullptr);
    stModeAttachment->sendInitialUpdate();

    // The cast gives the initializer list one element type, since airButton is an AirBandButton.
    for (auto* b : { &lowCutButton, static_cast<juce::TextButton*> (&airButton) })
    {
        b->setComponentID ("textlabel");
        b->setClickingTogglesState (true);
        addAndMakeVisible (b);
    }
    lowCutButton.setButtonText ("LOW CUT");
    airButton.setButtonText ("AIR");
    lowCutAttachment = std::make_unique<vorna::PolledButtonAttachment> (processor.parameters, vorna::ids::eqLcOn, lowCutButton);
    airAttachment = std::make_unique<vorna::PolledButtonAttachment> (processor.parameters, vorna::ids::eqAirOn, airButton);
    // An air gain already below -0.05 dB starts the switch in HI CUT mode with no fade: -3 dB
    // shows HI CUT, 0 dB shows AIR.
    if (rawValue (vorna::ids::eqAirGain) < -0.05f)
        airButton.setHiCutMode (true, false);

    // All eleven controls, the depth slider included, switch to velocity dragging (sensitivity
    // 0.22) while Ctrl is held.
    for (auto* knob : knobs())
        knob->setVelocityModeParameters (0.22, 1, 0.0, true, juce::ModifierKeys::ctrlModifier);

    resetButton.setComponentID ("eraseicon");
    resetButton.onClick = [this] { resetMultibandSection(); };
    // Added hidden; it is shown elsewhere.
    addChildComponent (resetButton);

    addAndMakeVisible (spectrumDisplay);
    addAndMakeVisible (scopeDisplay);

    scopeClearButton.setComponentID ("eraseicon");
    scopeClearButton.setVisible (false);
    // The button and the scope's own clear both raise the processor's atomic reset request; only
    // the button also flashes the scope's caption.
    scopeClearButton.onClick = [this] {
        processor.stereoResetRequest.store (true);
        scopeDisplay.flashClearCaption();
    };
    scopeDisplay.onClear = [this] { processor.stereoResetRequest.store (true); };
    addChildComponent (scopeClearButton);

    monoButton.setComponentID ("lcdbutton");
    monoButton.setButtonText ("MONO");
    addAndMakeVisible (monoButton);
    monoButton.onClick = [this] { applyStereoUseCase (2); };

    // Loaded before the memory buttons are set up, because their double-click handler consults the
    // slots' used flags.
    loadStereoMemory();

    // The eight memory buttons start hidden. A right press arms a clear, and a double click
    // renames only a slot that holds a memory.
    for (int k = 0; k < 8; ++k)
    {
        auto& b = memButtons[k];
        b.setWantsKeyboardFocus (false);
        b.setComponentID ("lcdbutton");
        b.setColour (juce::ToggleButton::tickColourId, vorna::ThemePalette::useCaseC);
        addChildComponent (b);
        b.onClickWithMods = [this, k] (juce::ModifierKeys mods) { handleStereoMemory (k, mods); };
        b.onRightClick = [this, k] (const juce::MouseEvent&) { armMemoryClear (k); };
        b.onDoubleClick = [this, k] (const juce::MouseEvent&) {
            if (stereoMemories[(size_t) k].used)
                beginMemoryRename (k);
        };
    }

    thruButton.setComponentID ("lcdbutton");
    thruButton.setButtonText ("THRU");
    thruButton.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffb4b8b4));
    addAndMakeVisible (thruButton);
    thruButton.onClick = [this] { applyStereoUseCase (0); };
    masterButton.setComponentID ("lcdbutton");
    masterButton.setButtonText ("MASTER");
    addAndMakeVisible (masterButton);
    masterButton.onClick = [this] { applyStereoUseCase (1); };

    for (auto& bar : thresholdBars)
        addAndMakeVisible (bar);
    bandStrip.setName ("bandStrip");
    addAndMakeVisible (bandStrip);

    for (auto* lcd : { &trimLcd, &stFocusLcd, &stWidthLcd, &eqFreqLcd, &airGainLcd, &depthLcd, &gainLowLcd,
                       &gainMidLcd, &gainHighLcd, &limGainLcd, &limCeilLcd })
        addAndMakeVisible (lcd);

    // Rebuilding the menu changes the box's text, so the pre-popup rescan saves the shown text and
    // puts it back.
    rebuildPresetMenu();
    presetBox.onBeforePopup = [this] {
        const auto text = presetBox.getText();
        rebuildPresetMenu();
        presetBox.setText (text, juce::dontSendNotification);
    };
    presetBox.onItemChosen = [this] (int id) { presetChosen (id); };
    // ComboBox item IDs must be non-zero, so program 0 is shown as ID 1. onChange is assigned only
    // after this, and the call itself sends no notification, so setup never triggers presetChosen.
    presetBox.setSelectedId (processor.getCurrentProgram() + 1, juce::dontSendNotification);
    shownProgram = processor.getCurrentProgram();
    presetBox.onChange = [this] { presetChosen (presetBox.getSelectedId()); };
    addAndMakeVisible (presetBox);

    // Attachments 0 to 9 are made here; the limiter ceiling's (10) follows after the LCD value
    // providers.
    auto sliders = knobs();
    for (size_t k = 0; k < 10; ++k)
        knobAttachments[k] = std::make_unique<vorna::PolledSliderAttachment> (processor.parameters, knobParameters[k], *sliders[k]);

    fizzoAutoLamp.onClick = [this] { startAutoFizzo(); };
    addAndMakeVisible (fizzoAutoLamp);
    // Dragging depth while fzAuto is on (raw value above 0.5) hands the band gains from automatic
    // to manual first.
    depthSlider.onDragStart = [this] {
        if (rawValue (vorna::ids::fzAuto) > 0.5f)
            handAutoToManual();
    };
    // When trimMode rounds to 0 at the start of a trim drag, the mode is set to 2 in its real
    // units.
    trimKnob.onDragStart = [this] {
        if (auto* mode = processor.parameters.getParameter (vorna::ids::trimMode);
            mode != nullptr && std::lround (rawValue (vorna::ids::trimMode)) == 0)
            vorna::setRealValue (*mode, 2.0f);
    };
    // These LCDs show what the providers compute instead of their parameter's value.
    depthLcd.valueProvider = [this] { return depthLcdValue(); };
    gainLowLcd.valueProvider = [this] { return autoGainLcdValue (0); };
    gainMidLcd.valueProvider = [this] { return autoGainLcdValue (1); };
    gainHighLcd.valueProvider = [this] { return autoGainLcdValue (2); };
    knobAttachments[10] = std::make_unique<vorna::PolledSliderAttachment> (processor.parameters, knobParameters[10], limCeilKnob);
    limCeilLcd.valueProvider = [this] { return limCeilLcdValue(); };

    // The slider attachments reset every double-click value to the parameter default, so the
    // rack's own values go in only now.
    for (size_t k = 0; k < sliders.size(); ++k)
    {
        // This must run after every slider attachment exists, because creating an attachment
        // resets the double-click value to the parameter default.
        if (std::isnan (knobDoubleClickValues[k]))
            sliders[k]->setDoubleClickReturnValue (false, 0.0);
        else
            sliders[k]->setDoubleClickReturnValue (true, knobDoubleClickValues[k]);
    }

    // Hides each component of the listed units. The ones not yet children (for example trimPower,
    // stereoPower, eqPower and limPower) are added hidden; the parent check keeps existing
    // children from being added twice.
    for (auto* c : std::initializer_list<juce::Component*> {
             &trimPower, &trimKnob, &trimLcd,
             &stereoPower, &stFocusKnob, &stWidthKnob, &stFocusLcd, &stWidthLcd, &stereoUseCaseButtons[0],
             &stereoUseCaseButtons[1], &stereoUseCaseButtons[2], &stereoUseCaseButtons[3], &stereoUseCaseButtons[4],
             &monoButton, &masterButton, &scopeDisplay, &scopeClearButton,
             &eqPower, &eqFreqKnob, &airGainKnob, &lowCutButton, &airButton, &eqFreqLcd, &airGainLcd, &spectrumDisplay,
             &limPower, &limGainKnob, &limCeilKnob, &limGainLcd, &limCeilLcd })
    {
        if (c->getParentComponent() == nullptr)
            addChildComponent (c);
        c->setVisible (false);
    }

    for (const auto& e : vorna::defaultLayoutRects())
        layoutList.push_back ({ e.name, e.rect });

    // The fold mask must be loaded before setSize, because editorHeight comes from the fold state.
    // The state generation is noted so later changes can be told from this one.
    folds.loadMask (readRackMask());
    seenStateGeneration = processor.stateGeneration.load();

    setSize (vorna::designWidth, editorHeight());

    uiScale = vorna::readScaleFactor();
    // The base class setter is called directly, bypassing this class's override. With hostScale
    // still 1 and shellManaged false, a stored scale of 1.25 gives exactly 1.25.
    juce::AudioProcessorEditor::setScaleFactor (uiScale * (shellManaged ? 1.0f : hostScale));
    updateConstrainerLimits();

    setResizable (true, false);
    if (auto* c = getConstrainer())
    {
        const int h = editorHeight();
        // The ratio is designWidth over the folded height; a zero height passes 0, which leaves
        // the constrainer with no fixed ratio. The limits are then recomputed for the new ratio.
        c->setFixedAspectRatio (h > 0 ? (double) vorna::designWidth / h : 0.0);
        updateConstrainerLimits();
    }

    scaleGrip.setEditor (this);
    addAndMakeVisible (scaleGrip);

    // Runs after all controls exist so that the whole tree is covered; the scan layer and flame
    // overlay added later are not buttons, sliders or combo boxes.
    stopControlsTakingFocus (*this);
    addMouseListener (&ptrTracker, true);
    startTimer (timerIntervalMs);
    setOpaque (true);

    // The scan layer covers the whole editor and lets clicks through. It asks scanTargetRect for
    // the area of each target it pulses over.
    autoScanLayer = std::make_unique<AutoScanLayer>();
    autoScanLayer->targetRect = [this] (int target) { return scanTargetRect (target); };
    autoScanLayer->setInterceptsMouseClicks (false, false);
    autoScanLayer->setComponentID ("autoscan");
    addAndMakeVisible (*autoScanLayer);
    autoScanLayer->setBounds (getLocalBounds());
    raiseScanLayer();

    // The overlay takes only the top 224 design units, full width, and lets clicks through.
    flameOverlay = std::make_unique<FlameOverlay> (*this);
    flameOverlay->setInterceptsMouseClicks (false, false);
    flameOverlay->setComponentID ("flameoverlay");
    addAndMakeVisible (*flameOverlay);
    flameOverlay->setBounds (0, 0, vorna::designWidth, 224);

    // Only the diagnostics switch opens the coffee-break window in this edition, so only then
    // does the check (a child process) run; it answers off the message thread before the
    // delayed opening asks. A chooser would start it itself on its first question.
    if (vorna::isShogiDebug())
    {
        // The check starts now, so an answer is usually ready when the delayed opening first asks.
        vorna::startWebViewCheck();
        openCoffeeWindowForDebugWhenChecked (this, coffeeDebugDelayMs);
    }
}

// The credit popup is closed and the pointer tracker detached before any member the tracker refers
// to is destroyed.
VORNAEditor::~VORNAEditor()
{
    closeCredit();
    removeMouseListener (&ptrTracker);
    // A menu still open (the preset box's, a slider's) would otherwise outlive the look-and-feel
    // it draws with.
    juce::PopupMenu::dismissAllActiveMenus();
    setLookAndFeel (nullptr);

    // Attachments are reset first, while the sliders, buttons and mode parameter they are bound to
    // still exist; the knobs are released from 10 down to 0.
    stModeAttachment.reset();
    for (int k = 10; k >= 0; --k)
        knobAttachments[k].reset();
    layoutList.clear();
    autoScanLayer.reset();
    flameOverlay.reset();
    airAttachment.reset();
    lowCutAttachment.reset();
    // The remaining members go in reverse declaration order: the LCDs, the coffee-break window
    // and the sheet before the controls, the look-and-feel last.
}

// Each rotary is drag-operated in both directions, has no text box or value popup, and is made
// visible here.
void VORNAEditor::styleRotaryKnob (juce::Slider& s)
{
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s.setPopupDisplayEnabled (false, false, this, 2000);
    addAndMakeVisible (s);
}

// The order must match knobParameters and knobDoubleClickValues, because entry k is paired with
// both by index.
std::array<juce::Slider*, 11> VORNAEditor::knobs() noexcept
{
    return { &trimKnob, &stFocusKnob, &stWidthKnob, &eqFreqKnob, &airGainKnob, &depthSlider,
             &gainHighKnob, &gainMidKnob, &gainLowKnob, &limGainKnob, &limCeilKnob };
}

// An unknown ID gives a null pointer from the value tree, which reads as 0.
float VORNAEditor::rawValue (const char* id) const noexcept
{
    const auto* raw = processor.parameters.getRawParameterValue (id);
    return raw != nullptr ? raw->load() : 0.0f;
}

// The walk is depth-first from root. Components that are not buttons, combo boxes or sliders keep
// their own focus setting.
void stopControlsTakingFocus (juce::Component& root)
{
    if (dynamic_cast<juce::Button*> (&root) != nullptr || dynamic_cast<juce::ComboBox*> (&root) != nullptr
        || dynamic_cast<juce::Slider*> (&root) != nullptr)
        root.setWantsKeyboardFocus (false);

    for (auto* child : root.getChildren())
        stopControlsTakingFocus (*child);
}

// One particular value of the environment variable opens the window with false; any other value
// opens it with true.
void VORNAEditor::openCoffeeWindowForDebug()
{
    const auto value = juce::SystemStats::getEnvironmentVariable ("VORNA_SHOGI_DEBUG", {});
    openCoffeeWindow (value != "pulen");
}
