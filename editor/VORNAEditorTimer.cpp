// The editor's 33 ms tick: the only bridge from the processor to the window. It polls the
// processor, ages every hover and animation state, feeds the instruments and repaints what
// changed (a whole-editor repaint every tick kept an idle editor busy).
#include "editor/VORNAEditor.h"
#include "platform/Clock.h"
#include "platform/MouseButtons.h"
#include "plugin/MeterWords.h"
#include "plugin/ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr juce::uint32 meterWatchdogMs = 300;
constexpr juce::uint32 creditHoverOpenMs = 119;
constexpr juce::uint32 creditLeaveCloseMs = 299;
constexpr juce::uint32 foldClickFlashMs = 450;
constexpr juce::uint32 plateFlashMs = 950;
constexpr float foldGlowFall = 0.09f;
constexpr float bottomBarStep = 0.1f;

constexpr float dimmedAlpha = 0.45f;
constexpr float subSwitchOffFactor = 0.35f;
constexpr float spectrumMinAlpha = 0.6f;

constexpr float depthDeadBand = 0.15f;
constexpr float gainDeadBand = 0.03f;

bool passed (juce::uint32 now, juce::uint32 stamp, juce::uint32 ms) noexcept
{
    return (juce::uint32) (now - stamp) > ms;
}

float towards (float v, float target, float share) noexcept
{
    return v + (target - v) * share;
}

void setAlphaOf (std::initializer_list<juce::Component*> components, float alpha)
{
    for (auto* c : components)
        c->setAlpha (alpha);
}
} // namespace

//==============================================================================
void VORNAEditor::timerCallback()
{
    timerTick (isShowing());
}

void VORNAEditor::timerTick (bool showing)
{
    using namespace vorna;
    namespace ids = vorna::ids;
    const auto on = [this] (const char* id) { return rawValue (id) > 0.5f; };

    // Coffee-break button: repainted while the window is open and once after it closed.
    if (coffeeWindow != nullptr || coffeeWindowWasOpen)
        repaint (cornerButtonRect().expanded (14));
    coffeeWindowWasOpen = coffeeWindow != nullptr;

    // A state was loaded: the folds follow its "rackMask" at once.
    if (processor.stateGeneration.load() != seenStateGeneration)
    {
        seenStateGeneration = processor.stateGeneration.load();
        reloadFoldState();
    }

    // Meter watchdog: with no new block for a while the meters fall to rest.
    {
        const int counter = processor.meterCounter.load();
        const auto now = platform::millisecondCounter();
        if (counter == lastMeterCounter)
        {
            if (meterCounterChangedAt != 0 && passed (now, meterCounterChangedAt, meterWatchdogMs))
                dropMetersToRest (processor.meters);
        }
        else
        {
            lastMeterCounter = counter;
            meterCounterChangedAt = now;
        }
    }

    {
        const bool autoAir = on (ids::eqAuto) && processor.analysis.autoAirReady.load();
        const float airGain = autoAir ? processor.analysis.autoAirDb.load() : rawValue (ids::eqAirGain);
        airButton.setHiCutMode (airGain < -0.05f, false);
    }

    // The bound controls follow their parameters here, hidden or not, and before the AUTO
    // FIZZO! mirror below puts its display values over the knobs.
    refreshBoundControls();

    // A hidden window keeps only its folds, meters, AIR caption and bound controls current.
    if (! showing)
        return;

    stepCreditHover();

    // Auto-scan layer: only the multiband section can be lit.
    if (autoScanLayer != nullptr)
        autoScanLayer->timerStep (processor.meters.signalActive.load(),
                                  { false, false, on (ids::compOn) && on (ids::fzAuto), false, false });

    stepFoldAnimation();

    // Fold switch click flash.
    if (foldSwitchClicked >= 0)
    {
        if (passed (platform::millisecondCounter(), foldSwitchClickedAt, foldClickFlashMs))
            foldSwitchClicked = -1;
        repaint();
    }

    {
        auto hints = hintState();
        const bool due = hints.timerTick();
        setHintState (hints);
        if (due)
            repaint();
    }

    // Fold switch glow falls; the pointer raises it on entry.
    {
        bool changed = false;
        for (int k = 0; k < numRackSections; ++k)
        {
            const float target = foldSwitchHover == k ? 1.0f : 0.0f;
            if (foldSwitchGlow[k] > target)
            {
                foldSwitchGlow[k] = std::max (target, foldSwitchGlow[k] - foldGlowFall);
                changed = true;
            }
        }
        if (changed)
            repaint();
    }

    // Bottom bar.
    {
        const float target = allSectionsOpen() ? 1.0f : 0.0f;
        if (std::abs (bottomBarReveal - target) > 0.001f)
        {
            bottomBarReveal = juce::jlimit (0.0f, 1.0f, bottomBarReveal + (target > bottomBarReveal ? bottomBarStep : -bottomBarStep));
            repaint (bottomBarRect());
        }
    }

    updateStereoButtons();

    // Plate flash.
    if (plateFlash != 0)
    {
        if (passed (platform::millisecondCounter(), plateFlashAt, plateFlashMs))
            plateFlash = 0;
        repaint();
    }

    spectrumDisplay.syncPresetNote();
    const int a = processor.analysisFifo1.read (spectrumDisplay.analysisScratch.data(), (int) spectrumDisplay.analysisScratch.size());
    spectrumDisplay.pushSamples (spectrumDisplay.curveA, a);
    const int b = processor.analysisFifo2.read (spectrumDisplay.analysisScratch.data(), (int) spectrumDisplay.analysisScratch.size());
    spectrumDisplay.pushSamples (spectrumDisplay.curveB, b);
    spectrumDisplay.repaint();

    stepScope();

    // Threshold bars and band strip.
    {
        constexpr const char* mutes[3] = { ids::muteL, ids::muteM, ids::muteH };
        const bool compOn = on (ids::compOn);
        for (size_t band = 0; band < 3; ++band)
        {
            thresholdBars[band].active = compOn && ! on (mutes[band]);
            thresholdBars[band].levelDb = processor.meters.bandLevelDb[band].load();
            thresholdBars[band].repaintIfChanged();
        }
        bandStrip.repaintIfChanged();
    }

    stepFlames();

    stepAutoFizzoLamp();

    dimUnits();

    for (auto& entry : powerList)
        entry.button->setToggleState (on (entry.parameterId), juce::dontSendNotification);

    syncPresetBox();

    // Idle undo transaction: a fresh undo step once the user has let go, except while an
    // AUTO FIZZO start still owns its own step.
    if (platform::deadlineReached (platform::millisecondCounter(), transactionHoldUntil))
        transactionHoldUntil = 0;
    if (transactionHoldUntil == 0 && ! platform::isAnyMouseButtonDown()
        && ! on (ids::eqAuto) && ! (on (ids::fzAuto) && processor.autoSettleNotify.load()))
        processor.undoManager.beginNewTransaction();

    // Undo and redo buttons.
    undoButton.setAlpha (processor.undoManager.canUndo() ? 1.0f : 0.35f);
    redoButton.setAlpha (processor.undoManager.canRedo() ? 1.0f : 0.35f);

    repaintChanges();
}

void VORNAEditor::refreshBoundControls()
{
    // A change of the stereo mode runs the attachment's change callback (the stereo buttons).
    if (stModeAttachment != nullptr)
        stModeAttachment->refresh();
    for (auto* switchAttachment : { lowCutAttachment.get(), airAttachment.get() })
        if (switchAttachment != nullptr)
            switchAttachment->refresh();
    for (auto& knobAttachment : knobAttachments)
        if (knobAttachment != nullptr)
            knobAttachment->refresh();
}

/** The tick's last step: the face when its inputs moved, each readout whose text or lighting
    changed, and the overlay's parts that changed. The controls repaint themselves when their
    values, toggles or transparency change. */
void VORNAEditor::repaintChanges()
{
    if (auto face = faceInputs(); ! (face == requestedFace))
    {
        requestedFace = std::move (face);
        repaint();
    }

    for (auto* lcd : { &trimLcd, &brAmountLcd, &stFocusLcd, &stWidthLcd, &eqFreqLcd, &airGainLcd, &depthLcd,
                       &gainLowLcd, &gainMidLcd, &gainHighLcd, &limGainLcd, &limCeilLcd })
        if (lcd->isVisible())
            lcd->repaintIfChanged();

    if (flameOverlay != nullptr)
        flameOverlay->repaintChanges();
}

//==============================================================================
/** The credits page opens after a dwell on the logo and closes once the pointer has been
    away from logo, corridor and page for a while. */
void VORNAEditor::stepCreditHover()
{
    using namespace vorna;

    const auto now = platform::millisecondCounter();
    if (platform::deadlineReached (now, creditKeepOpenUntil))
        creditKeepOpenUntil = 0;
    const bool otherSurface = coffeeWindow != nullptr || shortcutSheet != nullptr
                              || juce::Component::getCurrentlyModalComponent() != nullptr;
    const auto logo = layoutRect ("titleLogo").expanded (3);
    const bool onLogo = pointerInside && logo.contains (pointerPos);

    if (creditCallout == nullptr)
    {
        if (onLogo && creditAutoOpenArmed && ! otherSurface)
        {
            if (creditHoverStart == 0)
                creditHoverStart = now;
            else if (passed (now, creditHoverStart, creditHoverOpenMs))
                showCredit (0, true);
        }
        else
        {
            creditHoverStart = 0;
            if (! onLogo)
                creditAutoOpenArmed = true;
        }
    }
    else if (! creditCallout->isVisible())
    {
        closeCredit();
        creditAutoOpenArmed = ! onLogo;
    }
    else
    {
        const auto page = creditCallout->getParentComponent() == this
                              ? creditCallout->getBounds()
                              : getLocalArea (nullptr, creditCallout->getScreenBounds());
        const bool inCorridor = pointerPos.x >= logo.getX() && pointerPos.x < logo.getRight()
                                && pointerPos.y >= logo.getBottom() - 2 && pointerPos.y < page.getY() + 14;
        const bool stays = pointerInside && (onLogo || page.contains (pointerPos) || inCorridor);

        if (stays)
        {
            creditLeaveStart = 0;
        }
        else if (creditKeepOpenUntil == 0)
        {
            if (creditLeaveStart == 0)
                creditLeaveStart = now;
            else if (passed (now, creditLeaveStart, creditLeaveCloseMs))
            {
                closeCredit();
                creditAutoOpenArmed = true;
            }
        }
        else
        {
            creditLeaveStart = 0;
        }
    }
}

/** The scope's sparks and smoothed bins, unless the display is held; repainted either way. */
void VORNAEditor::stepScope()
{
    using namespace vorna;

    if (! scopeDisplay.hold)
    {
        auto& scope = scopeDisplay;
        const auto now = platform::millisecondCounter();
        scope.sparkClock = now;
        scope.sparks.erase (std::remove_if (scope.sparks.begin(), scope.sparks.end(),
                                            [now] (const ScopeDisplay::Spark& s) { return passed (now, s.birth, ScopeDisplay::sparkLifeMs); }),
                            scope.sparks.end());

        for (int i = 0; i < numScopeBins; ++i)
        {
            const float level = (juce::jlimit (-80.0f, 0.0f, scope.decayBinsDb[(size_t) i]) + 80.0f) / 80.0f;
            if (level < 0.03f)
                continue;

            int count = scope.random.nextFloat() < 1.35f * level ? 1 : 0;
            if (level > 0.55f && scope.random.nextFloat() < level - 0.55f)
                ++count;

            for (int n = 0; n < count && (int) scope.sparks.size() < ScopeDisplay::maxSparks; ++n)
            {
                const float u3 = scope.random.nextFloat();
                const float u4 = scope.random.nextFloat();
                const float u5 = scope.random.nextFloat();
                const float u6 = scope.random.nextFloat();
                scope.sparks.push_back ({ ((float) i / 90.0f * 2.0f - 1.0f) * 1.5707964f + (u3 - 0.5f) * 2.0f * 0.02094395f,
                                          (std::pow (u4, 0.55f) * 0.9f + 0.1f) * level,
                                          std::pow (u5, 1.8f) * 0.62f + 0.3f,
                                          u6 + 1.1f,
                                          now });
            }
        }

        for (size_t i = 0; i < (size_t) numScopeBins; ++i)
        {
            const float hold = processor.meters.scopeHoldDb[i].load();
            scope.heldBinsDb[i] = hold > scope.heldBinsDb[i] ? hold : towards (scope.heldBinsDb[i], hold, 0.45f);
            const float live = processor.meters.scopeDb[i].load();
            scope.decayBinsDb[i] = live > scope.decayBinsDb[i] ? live : towards (scope.decayBinsDb[i], live, 0.92f);
        }

        scope.widthGlow = towards (scope.widthGlow, processor.meters.antiphaseAmount.load(), 0.3f);
        const float mid = processor.meters.midLevelDb.load();
        scope.levelDb = mid > scope.levelDb ? mid : towards (scope.levelDb, mid, 0.35f);
    }
    scopeDisplay.repaint();
}

/** Flame levels of the three bands: raised by new activity words, then decaying. */
void VORNAEditor::stepFlames()
{
    using namespace vorna;

    int hotBands = 0;
    for (size_t band = 0; band < 3; ++band)
    {
        const float v = processor.meters.fizzActivity[band].load();
        if (! juce::exactlyEqual (v, flameSeen[band]))
        {
            flameSeen[band] = v;
            if (v > 7.0f)
                flameLevel[band] = 1.0f;
            else if (v > 0.75f)
                flameLevel[band] = std::max (0.75f, flameLevel[band]);
        }
        flameLevel[band] *= v > 7.0f ? 0.78f : 0.9f;
        hotBands += v > 0.75f ? 1 : 0;
    }
    flameHot = hotBands >= 2;
}

/** The AUTO FIZZO lamp's glow, and the knobs showing the automatic values while it runs
    (display only: the parameters keep theirs). */
void VORNAEditor::stepAutoFizzoLamp()
{
    using namespace vorna;
    namespace ids = vorna::ids;
    const auto on = [this] (const char* id) { return rawValue (id) > 0.5f; };

    const bool active = on (ids::compOn) && on (ids::fzAuto);
    bool changed = active != fizzoAutoLamp.lit;
    fizzoAutoLamp.lit = active;

    const float x = processor.meters.preLimiterPeakDb.load();
    autoFizzoLevelAvg = towards (autoFizzoLevelAvg, x, 0.05f);
    float glowTarget = 0.0f;
    if (active && x >= -55.0f)
    {
        const float g = (x - autoFizzoLevelAvg + 2.0f) * 0.125f;
        glowTarget = g < 0.0f ? 0.0f : std::min (g, 1.0f);
    }
    autoFizzoGlow = towards (autoFizzoGlow, glowTarget, glowTarget > autoFizzoGlow ? 0.7f : 0.22f);

    if (std::abs (autoFizzoGlow - fizzoAutoLamp.level) > 0.02f)
    {
        fizzoAutoLamp.level = autoFizzoGlow;
        changed = true;
    }

    if (changed)
    {
        fizzoAutoLamp.repaint();
        if (! active)
        {
            depthSlider.setValue (rawValue (ids::depth), juce::dontSendNotification);
            gainLowKnob.setValue (rawValue (ids::gainL), juce::dontSendNotification);
            gainMidKnob.setValue (rawValue (ids::gainM), juce::dontSendNotification);
            gainHighKnob.setValue (rawValue (ids::gainH), juce::dontSendNotification);
            return;
        }
    }

    if (active)
    {
        const float depth = processor.autoDepth.load() * 100.0f;
        if (std::abs (depthSlider.getValue() - depth) > depthDeadBand)
        {
            depthSlider.setValue (depth, juce::dontSendNotification);
            depthLcd.repaint();
        }

        const struct
        {
            juce::Slider& knob;
            vorna::ValueLCD& lcd;
            float value;
        } gains[] = { { gainLowKnob, gainLowLcd, processor.autoGainL.load() },
                      { gainMidKnob, gainMidLcd, processor.autoGainM.load() },
                      { gainHighKnob, gainHighLcd, processor.autoGainH.load() } };
        for (const auto& g : gains)
        {
            if (std::abs (g.knob.getValue() - g.value) > gainDeadBand)
            {
                g.knob.setValue (g.value, juce::dontSendNotification);
                g.lcd.repaint();
            }
        }
        bandStrip.repaintIfChanged();
    }
}

/** Each unit's controls dim while its power switch is off. */
void VORNAEditor::dimUnits()
{
    using namespace vorna;
    namespace ids = vorna::ids;
    const auto on = [this] (const char* id) { return rawValue (id) > 0.5f; };

    const auto unitAlpha = [&] (const char* id) { return on (id) ? 1.0f : dimmedAlpha; };

    const float trim = unitAlpha (ids::trimOn);
    setAlphaOf ({ &trimKnob, &trimLcd }, trim);

    const float stereo = unitAlpha (ids::stOn);
    setAlphaOf ({ &stFocusKnob, &stWidthKnob, &stereoUseCaseButtons[0], &stereoUseCaseButtons[1], &stereoUseCaseButtons[2],
                  &stereoUseCaseButtons[3], &stereoUseCaseButtons[4], &monoButton, &masterButton, &thruButton,
                  &stFocusLcd, &stWidthLcd },
                stereo);

    const float eq = unitAlpha (ids::eqOn);
    setAlphaOf ({ &lowCutButton, &airButton }, eq);
    setAlphaOf ({ &eqFreqKnob, &eqFreqLcd }, eq * (on (ids::eqLcOn) ? 1.0f : subSwitchOffFactor));
    setAlphaOf ({ &airGainKnob, &airGainLcd }, eq * (on (ids::eqAirOn) ? 1.0f : subSwitchOffFactor));
    spectrumDisplay.setAlpha (std::max (eq, spectrumMinAlpha));

    setAlphaOf ({ &depthSlider, &resetButton, &fizzoAutoLamp, &gainHighKnob, &gainMidKnob, &gainLowKnob, &depthLcd,
                  &gainLowLcd, &gainMidLcd, &gainHighLcd },
                unitAlpha (ids::compOn));

    setAlphaOf ({ &limGainKnob, &limGainLcd }, unitAlpha (ids::limOn));
}
