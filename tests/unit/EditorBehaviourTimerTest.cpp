// The editor's timer tick on the test clock.
#include "EditorTestSupport.h"

#include "platform/Clock.h"
#include "plugin/ParameterIds.h"
#include "support/ParameterHelpers.h"

#include <cmath>

using namespace vorna;
using vorna::test::EditorTest;
using vorna::test::FakeMouseButtons;
using vorna::test::ManualClock;

TEST_F (EditorTest, MetersDropToRestOnlyAfter300MsWithoutANewCount)
{
    // The test clock starts at 5000 ms, so after the 5000 ms advance below, the first counter
    // change is seen at 10000 ms.
    ManualClock clock (5000.0);
    auto editor = makeEditor();
    auto& m = processor.meters;
    // Writes a non-rest value into each kind of meter that the drop resets: both peaks, one fizz
    // slot and one scope bin, so each can be checked against its own rest value.
    const auto loud = [&] {
        m.preLimiterPeakDb = -6.0f;
        m.outputPeakDb = -3.0f;
        m.fizzActivity[1] = 4.0f;
        m.scopeDb[45] = -10.0f;
    };

    // Never seen to change: nothing is dropped however long it stands.
    loud();
    editor->timerCallback();
    clock.advance (5000.0);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (m.preLimiterPeakDb.load(), -6.0f);

    // Moving the counter off its starting value is what starts the 300 ms wait; the loud values
    // alone never started it.
    processor.meterCounter = 1;
    editor->timerCallback(); // sees the change at 10000 ms
    clock.advance (300.0);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (m.preLimiterPeakDb.load(), -6.0f) << "300 ms is not more than 300 ms";

    // At 10301 ms more than 300 ms have passed since the change, so every meter falls to rest: -60
    // dB for peaks, 0 for fizz activity, -120 dB for scope bins.
    clock.advance (1.0);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (m.preLimiterPeakDb.load(), -60.0f);
    EXPECT_FLOAT_EQ (m.outputPeakDb.load(), -60.0f);
    EXPECT_FLOAT_EQ (m.fizzActivity[1].load(), 0.0f);
    EXPECT_FLOAT_EQ (m.scopeDb[45].load(), -120.0f);

    // The drop repeats while the counter stands, and a new count restarts the wait.
    loud();
    // The counter still stands at 1, so the values written a moment ago are dropped on the next
    // tick 33 ms later.
    clock.advance (33.0);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (m.preLimiterPeakDb.load(), -60.0f);

    loud();
    // Counter 2 is seen at 10334 ms, and 200 ms later is under 300 ms from that change, so the
    // loud values stand.
    processor.meterCounter = 2;
    editor->timerCallback();
    clock.advance (200.0);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (m.preLimiterPeakDb.load(), -6.0f);
}

TEST_F (EditorTest, HiddenTickStillReloadsFoldsAndAirCaptionButNothingElse)
{
    // makeEditor leaves the editor off screen, so timerCallback takes its hidden path here.
    auto editor = makeEditor();
    ASSERT_FALSE (editor->isShowing());
    // A negative air gain puts the air button in its HI CUT state, and even a hidden tick reloads
    // it.
    test::setReal (processor, ids::eqAirGain, -3.0f);
    processor.meters.fizzActivity[0] = 9.0f;
    editor->timerCallback();
    EXPECT_TRUE (editor->airButton.isHiCut());
    EXPECT_FLOAT_EQ (editor->flameLevel[0], 0.0f) << "flames age only while showing";

    // Back at 0 dB, the last AIR value, the next hidden tick turns the caption back to AIR.
    test::setReal (processor, ids::eqAirGain, 0.0f);
    editor->timerCallback();
    EXPECT_FALSE (editor->airButton.isHiCut());
}

TEST_F (EditorTest, FlameLevelsRiseOnNewActivityAndDecay)
{
    auto editor = makeEditor();
    auto& fizz = processor.meters.fizzActivity;

    fizz[0] = 8.0f;  // burst: full flame, fast decay
    fizz[1] = 2.0f;  // moderate: at least 0.75, slow decay
    fizz[2] = 0.5f;  // below the flame threshold
    // The burst lifts slot 0 to 1, and the same tick decays it by 0.78 to give 0.78. Slot 1 is
    // lifted to 0.75 and decays by 0.9 to 0.675.
    editor->timerTick (true);
    EXPECT_NEAR (editor->flameLevel[0], 0.78f, 1e-5);
    EXPECT_NEAR (editor->flameLevel[1], 0.675f, 1e-5);
    EXPECT_FLOAT_EQ (editor->flameLevel[2], 0.0f);
    EXPECT_TRUE (editor->flameHot);

    // Unchanged words are not seen again: only the decay runs.
    editor->timerTick (true);
    // 0.78 x 0.78 = 0.6084 and 0.675 x 0.9 = 0.6075, which is now below the moderate floor of
    // 0.75.
    EXPECT_NEAR (editor->flameLevel[0], 0.78f * 0.78f, 1e-5);
    EXPECT_NEAR (editor->flameLevel[1], 0.675f * 0.9f, 1e-5);

    // A new moderate value lifts a level that fell below 0.75 back to it.
    fizz[1] = 2.5f;
    fizz[0] = 0.0f;
    // Slot 1 goes from 0.6075 back up to 0.75 and then decays to 0.675. Slot 0's new 0 lifts
    // nothing; with flameHot cleared it decays by 0.9, not 0.78, giving about 0.5476.
    editor->timerTick (true);
    EXPECT_NEAR (editor->flameLevel[1], 0.75f * 0.9f, 1e-5);
    EXPECT_NEAR (editor->flameLevel[0], 0.78f * 0.78f * 0.9f, 1e-5);
    EXPECT_FALSE (editor->flameHot);
}

TEST_F (EditorTest, KnobsMirrorAutomaticValuesOutsideTheirDeadBandsAndReturnWhenAutoStops)
{
    auto editor = makeEditor();
    test::setReal (processor, ids::compOn, 1.0f);
    test::setReal (processor, ids::depth, 20.0f);
    test::setReal (processor, ids::gainL, -1.0f);
    test::setReal (processor, ids::fzAuto, 1.0f);
    // autoDepth is a fraction, so 0.5 shows as 50 on the depth slider; the auto gains show in dB
    // as they stand.
    processor.autoDepth = 0.5f;
    processor.autoGainL = 1.0f;
    processor.autoGainM = 2.0f;
    processor.autoGainH = -2.0f;
    editor->timerTick (true);
    EXPECT_TRUE (editor->fizzoAutoLamp.lit);
    EXPECT_NEAR (editor->depthSlider.getValue(), 50.0, 1e-3);
    EXPECT_NEAR (editor->gainLowKnob.getValue(), 1.0, 1e-3);
    EXPECT_NEAR (editor->gainMidKnob.getValue(), 2.0, 1e-3);
    EXPECT_NEAR (editor->gainHighKnob.getValue(), -2.0, 1e-3);

    struct Row
    {
        float autoDepth, autoGainL;
        double depthShown, gainShown;
    };
    // 0.501 shows as 50.1, only 0.1 from the shown 50, and 1.02 dB is 0.02 from 1.0, so neither
    // knob moves. 0.503 (50.3) and 1.5 dB lie outside and are taken.
    for (const auto row : { Row { 0.501f, 1.02f, 50.0, 1.0 }, // within 0.15 % and 0.03 dB
                            Row { 0.503f, 1.5f, 50.3, 1.5 } })
    {
        SCOPED_TRACE (row.autoDepth);
        processor.autoDepth = row.autoDepth;
        processor.autoGainL = row.autoGainL;
        editor->timerTick (true);
        EXPECT_NEAR (editor->depthSlider.getValue(), row.depthShown, 1e-3);
        EXPECT_NEAR (editor->gainLowKnob.getValue(), row.gainShown, 1e-3);
    }
    // Mirroring never writes the parameters.
    EXPECT_NEAR (test::real (processor, ids::depth), 20.0f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::gainL), -1.0f, 1e-3);

    // With auto off, each knob goes back to its parameter; gain_m was never set here and shows 0.
    test::setReal (processor, ids::fzAuto, 0.0f);
    editor->timerTick (true);
    EXPECT_FALSE (editor->fizzoAutoLamp.lit);
    EXPECT_NEAR (editor->depthSlider.getValue(), 20.0, 1e-3);
    EXPECT_NEAR (editor->gainLowKnob.getValue(), -1.0, 1e-3);
    EXPECT_NEAR (editor->gainMidKnob.getValue(), 0.0, 1e-3);
}

TEST_F (EditorTest, UnitsDimWithTheirPowerSwitches)
{
    auto editor = makeEditor();
    // Component alpha is kept in 255 steps, so expected values are rounded the same way before
    // comparing; for example 0.45 x 255 = 114.75 becomes 115/255.
    const auto alphaOf = [] (float a) { return (float) juce::roundToInt (a * 255.0f) / 255.0f; };

    struct Row
    {
        float eqOn, lcOn, airOn, compOn, limOn;
        float eqFreq, airGain, lowCut, spectrum, depth, limGain;
    };
    for (const auto row : {
             // Dims multiply. With EQ off (0.45) and low cut off (0.35), the frequency knob and
             // LCD get 0.45 x 0.35. An off air stage dims its gain knob to 0.35, an off compressor
             // dims the depth slider and AUTO lamp to 0.45, an off limiter dims its gain knob to
             // 0.45, and the spectrum only drops to 0.6.
             Row { 1, 1, 1, 1, 1, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
             Row { 0, 0, 1, 0, 0, 0.45f * 0.35f, 0.45f, 0.45f, 0.6f, 0.45f, 0.45f },
             Row { 1, 0, 0, 1, 1, 0.35f, 0.35f, 1.0f, 1.0f, 1.0f, 1.0f },
         })
    {
        SCOPED_TRACE (juce::String (row.eqOn) + juce::String (row.lcOn) + juce::String (row.airOn));
        test::setReal (processor, ids::eqOn, row.eqOn);
        test::setReal (processor, ids::eqLcOn, row.lcOn);
        test::setReal (processor, ids::eqAirOn, row.airOn);
        test::setReal (processor, ids::compOn, row.compOn);
        test::setReal (processor, ids::limOn, row.limOn);
        editor->timerTick (true);
        EXPECT_FLOAT_EQ (editor->eqFreqKnob.getAlpha(), alphaOf (row.eqFreq));
        EXPECT_FLOAT_EQ (editor->eqFreqLcd.getAlpha(), alphaOf (row.eqFreq));
        EXPECT_FLOAT_EQ (editor->airGainKnob.getAlpha(), alphaOf (row.airGain));
        EXPECT_FLOAT_EQ (editor->lowCutButton.getAlpha(), alphaOf (row.lowCut));
        EXPECT_FLOAT_EQ (editor->spectrumDisplay.getAlpha(), alphaOf (row.spectrum));
        EXPECT_FLOAT_EQ (editor->depthSlider.getAlpha(), alphaOf (row.depth));
        EXPECT_FLOAT_EQ (editor->fizzoAutoLamp.getAlpha(), alphaOf (row.depth));
        EXPECT_FLOAT_EQ (editor->limGainKnob.getAlpha(), alphaOf (row.limGain));
        EXPECT_FLOAT_EQ (editor->limCeilKnob.getAlpha(), 1.0f);
        EXPECT_EQ (editor->compPower.getToggleState(), row.compOn > 0.5f);
    }
    // 0.45 x 0.35 is stored as transparency 215 of 255.
    test::setReal (processor, ids::eqOn, 0.0f);
    test::setReal (processor, ids::eqLcOn, 0.0f);
    editor->timerTick (true);
    // 0.1575 x 255 = 40.16, which rounds to 40.
    EXPECT_FLOAT_EQ (editor->eqFreqKnob.getAlpha(), 40.0f / 255.0f);
}

TEST_F (EditorTest, PresetNameSelectsItsBoxItemOrShowsAsText)
{
    auto editor = makeEditor();
    auto& box = editor->presetBox;
    // Items 1 to 9 are the programs; a program's item id is its number + 1, which leaves 0 free
    // for no selection.
    for (int id = 1; id <= 9; ++id)
        ASSERT_GE (box.indexOfItemId (id), 0) << "program item " << id;

    // The tick reads the presetName property of the state tree, and a name matching an item
    // selects that item by id.
    processor.parameters.state.setProperty ("presetName", "Gentle", nullptr);
    editor->timerTick (true);
    EXPECT_EQ (box.getSelectedId(), 2);

    // An unknown name selects nothing (id 0) and is shown as the box text instead.
    processor.parameters.state.setProperty ("presetName", "Something Else", nullptr);
    editor->timerTick (true);
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getText(), "Something Else");
}

TEST_F (EditorTest, IdleUndoTransactionOpensOnlyWhenTheUserHasLetGo)
{
    ManualClock clock (20000.0);
    FakeMouseButtons buttons;
    auto editor = makeEditor();
    auto& undo = processor.undoManager;

    struct Row
    {
        const char* name;
        bool mouseDown, held, eqAuto, fzAuto, settleNotify;
        bool opens;
    };
    for (const auto row : {
             Row { "idle", false, false, false, false, false, true },
             Row { "mouse held", true, false, false, false, false, false },
             Row { "held after a preset load", false, true, false, false, false, false },
             Row { "eq auto", false, false, true, false, false, false },
             Row { "auto fizzo settling", false, false, false, true, true, false },
             Row { "auto fizzo settled", false, false, false, true, false, true },
             Row { "notify without auto fizzo", false, false, false, false, true, true },
         })
    {
        SCOPED_TRACE (row.name);
        buttons.setDown (row.mouseDown);
        // Clears any hold left by the previous row, so only this row's held flag counts.
        editor->transactionHoldUntil = 0;
        if (row.held)
            editor->deferIdleTransaction();
        test::setReal (processor, ids::eqAuto, row.eqAuto ? 1.0f : 0.0f);
        test::setReal (processor, ids::fzAuto, row.fzAuto ? 1.0f : 0.0f);
        processor.autoSettleNotify = row.settleNotify;
        // A named probe transaction is started, so an unnamed one begun by the tick shows up as an
        // empty current name.
        undo.clearUndoHistory();
        undo.beginNewTransaction ("probe");

        editor->timerTick (true);
        // Per the rows, the tick opens a transaction only when no mouse button is down, no hold is
        // pending, EQ auto is off, and auto fizzo is not both on and still notifying a settle.
        EXPECT_EQ (undo.getCurrentTransactionName().isEmpty(), row.opens);
    }

    // The hold after a preset load runs out.
    buttons.setDown (false);
    test::setReal (processor, ids::eqAuto, 0.0f);
    test::setReal (processor, ids::fzAuto, 0.0f);
    // The hold lasts 400 ms, as the wrap test shows, so advancing exactly 400 ms reaches its
    // deadline and the tick opens the transaction.
    editor->deferIdleTransaction();
    undo.beginNewTransaction ("probe");
    clock.advance (400.0);
    editor->timerTick (true);
    EXPECT_TRUE (undo.getCurrentTransactionName().isEmpty());
}

TEST_F (EditorTest, FoldSwitchGlowFallsToZeroInTwelveTicks)
{
    auto editor = makeEditor();
    editor->foldSwitchGlow[2] = 1.0f;
    // No switch is hovered (-1), so slot 2's glow only falls: it is still above 0 after 11 ticks
    // and exactly 0 after the 12th.
    editor->foldSwitchHover = -1;
    for (int i = 0; i < 11; ++i)
        editor->timerTick (true);
    EXPECT_GT (editor->foldSwitchGlow[2], 0.0f);
    editor->timerTick (true);
    EXPECT_FLOAT_EQ (editor->foldSwitchGlow[2], 0.0f);
}

TEST_F (EditorTest, FlashesEndAfterTheirTimes)
{
    ManualClock clock (3000.0);
    auto editor = makeEditor();
    editor->foldSwitchClicked = 2;
    editor->foldSwitchClickedAt = 3000;
    editor->plateFlash = 3;
    editor->plateFlashAt = 3000;

    // 450 ms after the click the fold switch flash still stands, and one more millisecond ends it,
    // so it lasts until more than 450 ms have passed.
    clock.set (3450.0);
    editor->timerTick (true);
    EXPECT_EQ (editor->foldSwitchClicked, 2);
    clock.set (3451.0);
    editor->timerTick (true);
    EXPECT_EQ (editor->foldSwitchClicked, -1);
    // The plate flash outlasts it; 951 ms after its start it has fallen back to 0.
    EXPECT_EQ (editor->plateFlash, 3);
    clock.set (3951.0);
    editor->timerTick (true);
    EXPECT_EQ (editor->plateFlash, 0);
}

TEST_F (EditorTest, HintShowsAfterItsDwell)
{
    ManualClock clock (8000.0);
    auto editor = makeEditor();
    editor->hintHoverId = 14;
    editor->hintHoverStart = 8000;
    // 299 ms of hover is one short of the 300 ms dwell, so no hint shows yet (-1).
    clock.set (8299.0);
    editor->timerTick (true);
    EXPECT_EQ (editor->hintShownId, -1);
    clock.set (8300.0);
    editor->timerTick (true);
    // At exactly 300 ms the hovered id is shown, and the hint is marked warm.
    EXPECT_EQ (editor->hintShownId, 14);
    EXPECT_TRUE (editor->hintWarm);
}

TEST_F (EditorTest, ScopeBinsSmoothTowardsTheProcessorAndSparksAgeOut)
{
    ManualClock clock (4000.0);
    auto editor = makeEditor();
    auto& scope = editor->scopeDisplay;
    auto& m = processor.meters;
    // Editor-side and processor-side bins all start at the -120 dB floor, so only bin 10 differs.
    scope.decayBinsDb.fill (-120.0f);
    scope.heldBinsDb.fill (-120.0f);
    for (size_t i = 0; i < (size_t) numScopeBins; ++i)
    {
        m.scopeDb[i] = -120.0f;
        m.scopeHoldDb[i] = -120.0f;
    }

    // Higher values are taken at once, lower ones approached.
    m.scopeDb[10] = -20.0f;
    m.scopeHoldDb[10] = -30.0f;
    // Full antiphase gives a width glow of 0.3, and the rising mid level of -10 dB is taken at
    // once.
    m.antiphaseAmount = 1.0f;
    m.midLevelDb = -10.0f;
    editor->timerTick (true);
    EXPECT_TRUE (scope.sparks.empty()) << "sparks come from the bins as they were before this tick";
    EXPECT_FLOAT_EQ (scope.decayBinsDb[10], -20.0f);
    EXPECT_FLOAT_EQ (scope.heldBinsDb[10], -30.0f);
    EXPECT_FLOAT_EQ (scope.widthGlow, 0.3f);
    EXPECT_FLOAT_EQ (scope.levelDb, -10.0f);

    // Falling values move only part of the way to the new value: 92 % for the decay bin (-20 - 100
    // x 0.92 = -112 dB), 45 % for the held bin (-70.5 dB) and 35 % for the level (-45 dB).
    m.scopeDb[10] = -120.0f;
    m.scopeHoldDb[10] = -120.0f;
    m.midLevelDb = -110.0f;
    editor->timerTick (true);
    EXPECT_NEAR (scope.decayBinsDb[10], -20.0f - 100.0f * 0.92f, 1e-3);
    EXPECT_NEAR (scope.heldBinsDb[10], -30.0f - 90.0f * 0.45f, 1e-3);
    EXPECT_NEAR (scope.levelDb, -10.0f - 100.0f * 0.35f, 1e-3);
    // sparkClock records this tick's counter; the clock has not moved, so it is still 4000.
    EXPECT_EQ (scope.sparkClock, 4000u);

    // Loud bins make sparks, never more than the cap, and each lives 650 ms.
    for (auto& b : scope.decayBinsDb)
        b = 0.0f;
    scope.sparks.clear();
    for (int i = 0; i < 40; ++i)
    {
        for (auto& b : scope.decayBinsDb)
            b = 0.0f;
        editor->timerTick (true);
    }
    EXPECT_EQ ((int) scope.sparks.size(), ScopeDisplay::maxSparks);
    for (const auto& s : scope.sparks)
    {
        EXPECT_GE (s.angle, -1.5707964f - 0.021f);
        EXPECT_LE (s.angle, 1.5707964f + 0.021f);
        EXPECT_LE (s.reach, 1.0f);
        EXPECT_GE (s.size, 1.1f);
    }
    // Every spark was made at 4000 ms, so 651 ms passes each one's 650 ms life. The quiet bins
    // keep new sparks from being made.
    clock.advance (651.0);
    scope.decayBinsDb.fill (-120.0f);
    editor->timerTick (true);
    EXPECT_TRUE (scope.sparks.empty());

    // A held scope keeps everything as it was.
    scope.hold = true;
    m.scopeDb[20] = -5.0f;
    editor->timerTick (true);
    EXPECT_FLOAT_EQ (scope.decayBinsDb[20], -120.0f);
}

TEST_F (EditorTest, DeadlinesHoldAcrossTheCounterWrap)
{
    // The counter is 32 bits of milliseconds and wraps after about 49.7 days: deadlines set
    // just before the wrap land just after it and must still be waited for.
    const double wrap = 4294967296.0;
    ManualClock clock (wrap - 200.0);
    FakeMouseButtons buttons;
    auto editor = makeEditor();
    auto& undo = processor.undoManager;

    // The hold ends 400 ms after wrap - 200, which on the 32-bit counter wraps to 200.
    editor->deferIdleTransaction();
    EXPECT_LT (editor->transactionHoldUntil, 1000u) << "the hold ends after the wrap";
    // Each of these instants lies before the deadline 200 ms past the wrap, so the probe stays the
    // current transaction.
    for (const double at : { wrap - 200.0, wrap - 1.0, wrap + 199.0 })
    {
        clock.set (at);
        undo.beginNewTransaction ("probe");
        editor->timerTick (true);
        EXPECT_EQ (undo.getCurrentTransactionName(), "probe") << "still held at " << at;
    }
    clock.set (wrap + 200.0);
    undo.beginNewTransaction ("probe");
    editor->timerTick (true);
    EXPECT_TRUE (undo.getCurrentTransactionName().isEmpty());
    EXPECT_EQ (editor->transactionHoldUntil, 0u) << "a reached deadline is cleared";

    // With no hold, half the counter's range later still counts as free.
    clock.set (wrap * 0.75);
    // transactionHoldUntil was cleared to 0, and 0 is never a pending deadline however far the
    // counter moves.
    undo.beginNewTransaction ("probe");
    editor->timerTick (true);
    EXPECT_TRUE (undo.getCurrentTransactionName().isEmpty());

    // The credits page's keep-open time, across the wrap in the same way.
    clock.set (wrap - 100.0);
    // With the pointer marked outside, only the keep-open deadline holds the callout; it is set
    // 1500 ms after wrap - 100, which is 1400 ms past the wrap.
    editor->showCredit (0, true);
    ASSERT_NE (editor->creditCallout, nullptr);
    editor->pointerInside = false;
    editor->creditKeepOpenUntil = vorna::platform::deadlineAfter (vorna::platform::millisecondCounter(), 1500);
    // Ten ticks of 140 ms reach wrap + 1300, still before the deadline at wrap + 1400.
    for (int i = 0; i < 10; ++i)
    {
        clock.advance (140.0);
        editor->timerTick (true);
    }
    EXPECT_NE (editor->creditCallout, nullptr) << "kept open until the deadline after the wrap";
    // These two ticks at wrap + 1500 and wrap + 1800 lie past the deadline, and after them the
    // callout is gone.
    clock.advance (200.0);
    editor->timerTick (true);
    clock.advance (300.0);
    editor->timerTick (true);
    EXPECT_EQ (editor->creditCallout, nullptr);
}

TEST (MillisecondDeadlines, CompareTheWrappedDifference)
{
    using vorna::platform::deadlineAfter;
    using vorna::platform::deadlineReached;
    EXPECT_TRUE (deadlineReached (5, 0)) << "0 is no deadline";
    // 0 means no deadline, even when the current counter has its top bit set.
    EXPECT_TRUE (deadlineReached (0x90000000u, 0));
    // 0xFFFFFF00 + 0x100 wraps to 0, which would read as no deadline, so the result is moved to 1.
    EXPECT_EQ (deadlineAfter (0xFFFFFF00u, 0x100u), 1u) << "a deadline never lands on 0";
    EXPECT_EQ (deadlineAfter (0xFFFFFF00u, 0x200u), 0x100u);
    // From 0xFFFFFF00 to 0x100 is 0x200 across the wrap, so the deadline still lies ahead.
    EXPECT_FALSE (deadlineReached (0xFFFFFF00u, 0x100u));
    EXPECT_TRUE (deadlineReached (0x100u, 0x100u));
    EXPECT_TRUE (deadlineReached (0x101u, 0x100u));
    // 0x0FF is one before 0x100, and 1000 is 400 before 1400: neither deadline is reached.
    EXPECT_FALSE (deadlineReached (0x0FFu, 0x100u));
    EXPECT_FALSE (deadlineReached (1000u, 1400u));
}
