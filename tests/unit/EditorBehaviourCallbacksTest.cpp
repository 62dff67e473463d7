// Value providers, AUTO FIZZO start and hand-over, power switches and the mouse rules of the
// editor's own surface.
#include "unit/ProcessorTestSupport.h"
#include "EditorTestSupport.h"

#include "plugin/ParameterIds.h"
#include "support/ParameterHelpers.h"

#include <cmath>
#include <limits>

using namespace vorna;
using vorna::test::EditorTest;
using vorna::test::GestureRecorder;

namespace
{
using vorna::test::indexOf;

/** The parameters a recorder saw gestures for, in the order their gestures began; fails
    when a change happens outside its own begin and end. */
std::vector<int> gestureOrder (const GestureRecorder& rec)
{
    // `open` holds the index of the gesture in progress, or -1 when none is. A begin while one is
    // already open fails the overlap check. A change must carry the open index. Any other event
    // kind closes the gesture. For example, begin 3, change 3, end, begin 5 yields {3, 5}.
    std::vector<int> order;
    int open = -1;
    for (const auto& e : rec.events())
    {
        if (e.kind == GestureRecorder::Event::begin)
        {
            EXPECT_EQ (open, -1) << "gestures overlap";
            open = e.index;
            order.push_back (e.index);
        }
        else if (e.kind == GestureRecorder::Event::change)
            EXPECT_EQ (e.index, open) << "change outside its gesture";
        else
            open = -1;
    }
    return order;
}

/** Calls a function at the moment a parameter changes. */
struct ChangeProbe : juce::AudioProcessorParameter::Listener
{
    // The probe registers itself on construction and unregisters on destruction, so it listens
    // only while it is in scope. The callback runs from inside the parameter's change
    // notification, so it sees the processor state at the exact moment the value moves.
    ChangeProbe (juce::AudioProcessorParameter& p, std::function<void()> f) : param (p), onChange (std::move (f)) { param.addListener (this); }
    ~ChangeProbe() override { param.removeListener (this); }
    void parameterValueChanged (int, float) override { onChange(); }
    // Gesture begin and end are ignored; only value changes reach the callback.
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& param;
    std::function<void()> onChange;
};
} // namespace

//==============================================================================
TEST_F (EditorTest, DepthAndGainLcdsFollowTheAutomaticValuesOnlyWhileAutoFizzoRuns)
{
    auto editor = makeEditor();
    // The automatic values are seeded straight into the processor. Depth 0.42 must show as 42 on
    // the LCD, so depth is scaled by 100, while the three gains pass through unchanged.
    processor.autoDepth = 0.42f;
    processor.autoGainL = 1.5f;
    processor.autoGainM = -2.0f;
    processor.autoGainH = 3.25f;
    auto* fzRaw = processor.parameters.getRawParameterValue (ids::fzAuto);

    struct Row
    {
        float fzAuto;
        bool automatic;
    };
    // The rows straddle one half: 0.5 still counts as off and 0.51 as on. The raw atomic is
    // written directly, and the providers are read with no timer tick in between, so they must
    // consult the switch at call time.
    for (const auto row : { Row { 0.0f, false }, Row { 0.5f, false }, Row { 0.51f, true }, Row { 1.0f, true } })
    {
        SCOPED_TRACE (row.fzAuto);
        fzRaw->store (row.fzAuto);
        if (row.automatic)
        {
            EXPECT_FLOAT_EQ (editor->depthLcdValue(), 42.0f);
            EXPECT_FLOAT_EQ (editor->depthLcd.valueProvider(), 42.0f);
            EXPECT_FLOAT_EQ (editor->gainLowLcd.valueProvider(), 1.5f);
            EXPECT_FLOAT_EQ (editor->gainMidLcd.valueProvider(), -2.0f);
            EXPECT_FLOAT_EQ (editor->gainHighLcd.valueProvider(), 3.25f);
        }
        else
        {
            // While the switch is off, every provider returns NaN instead of the automatic number.
            EXPECT_TRUE (std::isnan (editor->depthLcd.valueProvider()));
            EXPECT_TRUE (std::isnan (editor->gainLowLcd.valueProvider()));
            EXPECT_TRUE (std::isnan (editor->gainMidLcd.valueProvider()));
            EXPECT_TRUE (std::isnan (editor->gainHighLcd.valueProvider()));
        }
    }
}

TEST_F (EditorTest, CeilingLcdShowsTheAutomaticCeilingMinusInfinityOrTheParameter)
{
    auto editor = makeEditor();
    // The automatic ceiling is -3.5. With outAuto set, every row expects -3.5 whatever the knob
    // says. Without it, the knob at -60 reads as minus infinity, and already at -59.9 the
    // parameter's own value is shown.
    processor.outCeiling = -3.5f;

    struct Row
    {
        bool outAuto;
        float knob;
        float expected; // NaN: the parameter's own value
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float minusInf = -std::numeric_limits<float>::infinity();
    for (const auto row : { Row { true, -60.0f, -3.5f }, Row { true, -1.0f, -3.5f }, Row { false, -60.0f, minusInf },
                            Row { false, -59.9f, nan }, Row { false, -0.1f, nan } })
    {
        SCOPED_TRACE (juce::String (row.knob) + (row.outAuto ? " auto" : ""));
        processor.outAuto = row.outAuto;
        test::setReal (processor, ids::limCeil, row.knob);
        // The tick moves the parameter into the knob. The assert guards that the knob really holds
        // the row's value before its LCD provider is read.
        editor->timerTick (true);
        ASSERT_NEAR (editor->limCeilKnob.getValue(), row.knob, 1e-3);
        const float v = editor->limCeilLcd.valueProvider();
        // NaN never compares equal to itself, so the parameter-value rows are checked with isnan
        // instead of EXPECT_EQ.
        if (std::isnan (row.expected))
            EXPECT_TRUE (std::isnan (v));
        else
            EXPECT_EQ (v, row.expected);
    }
}

//==============================================================================
TEST_F (EditorTest, AutoFizzoLampStartsOneTransactionResetsTheClassifierAndSwitchesOnLast)
{
    auto editor = makeEditor();
    // Manual parameters and stale automatic state (class 2, settled, deviation 3) are seeded
    // first, so that the click's seeding and resetting can be seen. The undo history is cleared so
    // the transaction name read afterwards can only come from the click.
    test::setReal (processor, ids::depth, 62.0f);
    test::setReal (processor, ids::gainL, 1.5f);
    test::setReal (processor, ids::gainM, -0.5f);
    test::setReal (processor, ids::gainH, 2.0f);
    test::setReal (processor, ids::xoverLo, 120.0f);
    test::setReal (processor, ids::xoverHi, 3000.0f);
    processor.sourceClass = 2;
    processor.autoSettled = true;
    processor.autoDeviation = 3.0f;
    processor.undoManager.clearUndoHistory();

    // What the audio thread would see at the moment the switch flips.
    bool seededBeforeSwitch = false;
    // Fires when fzAuto moves. It records whether the reset request, class -1, the settle
    // notification, the unsettled flag and the automatic depth and crossover were all already in
    // place. Depth 62 must seed as 0.62. Together this proves the switch is written last.
    ChangeProbe probe (*processor.parameters.getParameter (ids::fzAuto), [&] {
        seededBeforeSwitch = processor.classifierResetRequest.load() && processor.sourceClass.load() == -1
                             && processor.autoSettleNotify.load() && ! processor.autoSettled.load()
                             && std::abs (processor.autoDepth.load() - 0.62f) < 1e-4f && juce::exactlyEqual (processor.autoXoverHi.load(), 3000.0f);
    });

    GestureRecorder rec (processor);
    ASSERT_TRUE (editor->fizzoAutoLamp.onClick != nullptr);
    editor->fizzoAutoLamp.onClick();

    EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), "AUTO FIZZO");
    EXPECT_TRUE (seededBeforeSwitch);
    // Only fzAuto gets a gesture; the seeds go into processor atomics, not into parameters.
    EXPECT_EQ (gestureOrder (rec), std::vector<int> { indexOf (processor, ids::fzAuto) });
    EXPECT_TRUE (rec.balanced());
    // Cap 1, deviation 100 and settle time 0 are the restarted values. The gains and low crossover
    // are copied from the parameters set above.
    EXPECT_FLOAT_EQ (processor.autoDepthCap.load(), 1.0f);
    EXPECT_FLOAT_EQ (processor.autoDeviation.load(), 100.0f);
    EXPECT_EQ (processor.autoSettleSeconds.load(), 0.0);
    EXPECT_FLOAT_EQ (processor.autoGainL.load(), 1.5f);
    EXPECT_FLOAT_EQ (processor.autoGainM.load(), -0.5f);
    EXPECT_FLOAT_EQ (processor.autoGainH.load(), 2.0f);
    EXPECT_FLOAT_EQ (processor.autoXoverLo.load(), 120.0f);
    EXPECT_GT (editor->rawValue (ids::fzAuto), 0.5f);
}

// An id that names no parameter must produce neither a gesture nor a value change.
TEST_F (EditorTest, UnknownParameterIdsAreSkippedQuietly)
{
    auto editor = makeEditor();
    GestureRecorder rec (processor);
    editor->setBoolParameter ("no_such_parameter", true);
    editor->setParameterWithGesture ("no_such_parameter", 1.0f);
    EXPECT_TRUE (rec.events().empty());
}

/** Both ways of grabbing AUTO FIZZO while it runs hand its values over to the parameters. */
class HandOverTest : public EditorTest,
                     public ::testing::WithParamInterface<bool>
{
};

TEST_P (HandOverTest, AutomaticValuesBecomeTheParametersInOrderThenAutoGoesOff)
{
    // True clicks the lamp, false starts a drag on the depth slider; both paths must give the same
    // hand-over.
    const bool fromLamp = GetParam();
    auto editor = makeEditor();
    // AUTO FIZZO runs with known automatic values. Opening a "before" transaction lets the end of
    // the test show that the hand-over starts no undo step of its own.
    test::setReal (processor, ids::fzAuto, 1.0f);
    processor.autoDepth = 0.375f;
    processor.autoGainL = 1.2f;
    processor.autoGainM = -3.4f;
    processor.autoGainH = 0.7f;
    processor.autoXoverLo = 150.0f;
    processor.autoXoverHi = 4000.0f;
    processor.undoManager.clearUndoHistory();
    processor.undoManager.beginNewTransaction ("before");

    GestureRecorder rec (processor);
    if (fromLamp)
        editor->fizzoAutoLamp.onClick();
    else
        editor->depthSlider.onDragStart();

    // Depth, the three gains and both crossovers are each written in their own gesture, and fzAuto
    // comes last. The parameters therefore already hold the automatic values when the automatic
    // mode turns off.
    EXPECT_EQ (gestureOrder (rec),
               (std::vector<int> { indexOf (processor, ids::depth), indexOf (processor, ids::gainL), indexOf (processor, ids::gainM),
                                   indexOf (processor, ids::gainH), indexOf (processor, ids::xoverLo), indexOf (processor, ids::xoverHi),
                                   indexOf (processor, ids::fzAuto) }));
    EXPECT_TRUE (rec.balanced());
    // autoDepth 0.375 lands as depth 37.5 (times 100). The crossover checks allow 0.5 Hz and 1 Hz
    // of slack instead of 1e-3.
    EXPECT_NEAR (test::real (processor, ids::depth), 37.5f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::gainL), 1.2f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::gainM), -3.4f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::gainH), 0.7f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::xoverLo), 150.0f, 0.5f);
    EXPECT_NEAR (test::real (processor, ids::xoverHi), 4000.0f, 1.0f);
    EXPECT_LT (editor->rawValue (ids::fzAuto), 0.5f);
    // A hand-over opens no "AUTO FIZZO" step and raises no classifier reset.
    EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), "before");
    EXPECT_FALSE (processor.classifierResetRequest.load());
}

INSTANTIATE_TEST_SUITE_P (LampOrSlider, HandOverTest, ::testing::Values (true, false));

// With the automatic mode off, a drag start on the macro records no events at all.
TEST_F (EditorTest, GrabbingTheMacroWhileAutoFizzoIsOffChangesNothing)
{
    auto editor = makeEditor();
    GestureRecorder rec (processor);
    editor->depthSlider.onDragStart();
    EXPECT_TRUE (rec.events().empty());
}

// The reset writes all twelve parameters in this order, each in its own gesture. threshL -10
// returns to -28, xoverLo settles within 0.05 of 88.3, and muteM goes from on to off.
TEST_F (EditorTest, MultibandResetWritesTwelveGesturesInOrder)
{
    auto editor = makeEditor();
    test::setReal (processor, ids::threshL, -10.0f);
    test::setReal (processor, ids::muteM, 1.0f);
    GestureRecorder rec (processor);
    editor->resetButton.onClick();

    std::vector<int> expected;
    for (const char* id : { ids::depth, ids::gainL, ids::gainM, ids::gainH, ids::threshL, ids::threshM, ids::threshH, ids::xoverLo,
                            ids::xoverHi, ids::muteL, ids::muteM, ids::muteH })
        expected.push_back (indexOf (processor, id));
    EXPECT_EQ (gestureOrder (rec), expected);
    EXPECT_NEAR (test::real (processor, ids::threshL), -28.0f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::xoverLo), 88.3f, 0.05f);
    EXPECT_LT (editor->rawValue (ids::muteM), 0.5f);
}

//==============================================================================
TEST_F (EditorTest, SetBoolParameterWritesOneGestureOnlyOnAChange)
{
    // limOn is already on, so asking for on writes nothing. Asking for off writes exactly one
    // balanced gesture.
    auto editor = makeEditor();
    test::setReal (processor, ids::limOn, 1.0f);
    GestureRecorder rec (processor);
    editor->setBoolParameter (ids::limOn, true);
    EXPECT_TRUE (rec.events().empty());
    editor->setBoolParameter (ids::limOn, false);
    EXPECT_EQ (rec.count (GestureRecorder::Event::begin), 1);
    EXPECT_TRUE (rec.balanced());
    EXPECT_LT (editor->rawValue (ids::limOn), 0.5f);
}

namespace
{
// One power-click case: `name` labels the trace, `mods` holds modifier bits, and `before`/`after`
// hold each list entry's on state.
struct PowerRow
{
    const char* name;
    int mods;
    std::vector<bool> before;
    std::vector<bool> after;
};
} // namespace

TEST_F (EditorTest, PowerClickTogglesSolosOrMutesByModifier)
{
    // The tables imply these rules. A plain click toggles only the clicked entry. Alt turns the
    // clicked entry on and every other one off. Ctrl turns the clicked entry off and every other
    // one on. With both keys held, Alt's rule applies.
    const int alt = juce::ModifierKeys::altModifier, ctrl = juce::ModifierKeys::ctrlModifier;

    // One entry ("comp_on" alone, this edition's list): the clicked index is 0.
    const std::vector<PowerRow> single { { "plain on", 0, { true }, { false } },   { "plain off", 0, { false }, { true } },
                                         { "alt on", alt, { true }, { true } },    { "alt off", alt, { false }, { true } },
                                         { "ctrl on", ctrl, { true }, { false } }, { "ctrl off", ctrl, { false }, { false } },
                                         { "alt wins", alt | ctrl, { false }, { true } } };
    // Three entries, the middle one clicked.
    const std::vector<PowerRow> triple {
        { "plain", 0, { true, true, false }, { true, false, false } },
        { "alt", alt, { false, false, true }, { false, true, false } },
        { "ctrl", ctrl, { false, true, false }, { true, false, true } },
        { "alt wins", alt | ctrl, { true, true, true }, { false, true, false } },
    };

    // Each row gets a fresh editor. The three-entry rows swap in a trim, comp, lim list before the
    // states are seeded.
    for (const auto* table : { &single, &triple })
    {
        for (const auto& row : *table)
        {
            SCOPED_TRACE (juce::String (row.name) + " of " + juce::String ((int) row.before.size()));
            auto editor = makeEditor();
            if (row.before.size() == 3)
                editor->powerList = { { &editor->trimPower, ids::trimOn }, { &editor->compPower, ids::compOn },
                                      { &editor->limPower, ids::limOn } };
            ASSERT_EQ (editor->powerList.size(), row.before.size());
            for (size_t i = 0; i < row.before.size(); ++i)
                test::setReal (processor, editor->powerList[i].parameterId, row.before[i] ? 1.0f : 0.0f);

            GestureRecorder rec (processor);
            // size / 2 picks index 0 of one entry and index 1 of three.
            editor->powerClicked ((int) row.before.size() / 2, juce::ModifierKeys (row.mods));
            for (size_t i = 0; i < row.after.size(); ++i)
                EXPECT_EQ (editor->rawValue (editor->powerList[i].parameterId) > 0.5f, row.after[i]) << "entry " << i;
            EXPECT_TRUE (rec.balanced());
        }
    }
}

// With the one-entry list, both -1 and 1 are out of range and must leave no events.
TEST_F (EditorTest, PowerClickIgnoresIndicesOutsideTheListAndReentrantCalls)
{
    auto editor = makeEditor();
    test::setReal (processor, ids::compOn, 1.0f);
    GestureRecorder rec (processor);
    editor->powerClicked (-1, {});
    editor->powerClicked (1, {});
    EXPECT_TRUE (rec.events().empty());

    // A listener that clicks again while the first click is still writing.
    int nested = 0;
    // If the nested call went through, it would write compOn again and re-enter the probe. A count
    // of exactly 1 therefore shows the inner call is dropped. compOn ends off, and the busy flag
    // is cleared afterwards.
    ChangeProbe probe (*processor.parameters.getParameter (ids::compOn), [&] {
        ++nested;
        editor->powerClicked (0, {});
    });
    editor->powerClicked (0, {});
    EXPECT_EQ (nested, 1);
    EXPECT_LT (editor->rawValue (ids::compOn), 0.5f);
    EXPECT_FALSE (editor->powerClickBusy);

    // The power button's own click reaches it with its modifiers.
    editor->compPower.onClickWithMods (juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_GT (editor->rawValue (ids::compOn), 0.5f);
}

//==============================================================================
class FoldedRackTest : public EditorTest
{
protected:
    // The two-section table is installed before any test body builds its editor.
    void SetUp() override
    {
        EditorTest::SetUp();
        setRackSectionTable (&test::twoSectionTable());
    }
};

TEST_F (FoldedRackTest, PressNearTheLedOfAFoldedStripClicksItsPower)
{
    auto editor = makeEditor();
    // Section 3 is closed, and the fold animation is stepped until it reports no more motion, so
    // the strip rectangle is final.
    editor->sectionOpen[3] = false;
    while (editor->stepFoldAnimation()) {}
    const auto strip = editor->foldedStripRect (3);
    ASSERT_FALSE (strip.isEmpty());
    // The LED sits at x 57, halfway down the folded strip.
    const juce::Point<int> led (57, strip.getY() + strip.getHeight() / 2);

    struct Row
    {
        int dx, dy;
        bool hits; // distance truncated to an integer is at most 12
    };
    // A press hits when the distance, truncated, is at most 12. For (9, 9) that is 12.73,
    // truncated to 12, a hit. For (9, 10) it is 13.45, truncated to 13, a miss.
    for (const auto row : { Row { 0, 0, true }, Row { 12, 0, true }, Row { 9, 9, true } /* 12.73 */, Row { 0, -12, true },
                            Row { 13, 0, false }, Row { 9, 10, false } /* 13.45 */ })
    {
        SCOPED_TRACE (juce::String (row.dx) + "," + juce::String (row.dy));
        // compOn is switched back on before every row, so a hit shows up as it turning off.
        test::setReal (processor, ids::compOn, 1.0f);
        const auto p = (led + juce::Point<int> (row.dx, row.dy)).toFloat();
        editor->mouseDown (test::mouseEvent (*editor, p, test::leftButton()));
        EXPECT_EQ (editor->rawValue (ids::compOn) < 0.5f, row.hits);
    }

    // Alt on the LED solos the unit, as on its button.
    test::setReal (processor, ids::compOn, 0.0f);
    editor->mouseDown (test::mouseEvent (*editor, led.toFloat(), test::leftButton (juce::ModifierKeys::altModifier)));
    EXPECT_GT (editor->rawValue (ids::compOn), 0.5f);
}

TEST_F (FoldedRackTest, FoldSwitchPressesFollowTheirModifiers)
{
    auto editor = makeEditor();
    ASSERT_GE (editor->sectionCount(), 2);
    // The press point for fold switch i is the centre of its rectangle.
    const auto centreOf = [&] (int i) { return editor->foldSwitchRect (i).getCentre().toFloat(); };
    ASSERT_FALSE (editor->foldSwitchRect (3).isEmpty());

    const auto openFlags = [&] {
        std::vector<bool> v;
        for (bool b : editor->sectionOpen)
            v.push_back (b);
        return v;
    };

    // A plain press toggles section 3 closed and records which switch was pressed.
    editor->mouseDown (test::mouseEvent (*editor, centreOf (3), test::leftButton()));
    EXPECT_FALSE (editor->sectionOpen[3]);
    EXPECT_EQ (editor->foldSwitchClicked, 3);

    // Alt leaves only section 4 open.
    editor->mouseDown (test::mouseEvent (*editor, centreOf (4), test::leftButton (juce::ModifierKeys::altModifier)));
    EXPECT_EQ (openFlags(), (std::vector<bool> { false, false, false, false, true, false }));

    // Ctrl gives the inverse: every section open except 4.
    editor->mouseDown (test::mouseEvent (*editor, centreOf (4), test::leftButton (juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (openFlags(), (std::vector<bool> { true, true, true, true, false, true }));

    // A switch whose section has no height ignores plain and Alt presses.
    if (! editor->foldSwitchRect (0).isEmpty())
    {
        const auto before = openFlags();
        editor->mouseDown (test::mouseEvent (*editor, centreOf (0), test::leftButton()));
        EXPECT_EQ (openFlags(), before);
    }
}

TEST_F (EditorTest, UnitResetsWriteTheirRestingValuesAndRaiseTheirRequests)
{
    auto editor = makeEditor();
    // Every value is moved off its resting point first, so that each reset has something to undo.
    test::setReal (processor, ids::trimGain, 6.0f);
    test::setReal (processor, ids::eqQ, 3.0f);
    test::setReal (processor, ids::eqLcOn, 0.0f);
    test::setReal (processor, ids::gpFreq, processor.parameters.getParameter (ids::gpFreq)->getNormalisableRange().end);
    test::setReal (processor, ids::stWidth, 50.0f);
    test::setReal (processor, ids::limCeil, -6.0f);
    test::setReal (processor, ids::gainM, 4.0f);

    GestureRecorder rec (processor);
    // Units 0 to 6 are reset in turn, all under one recorder.
    for (int unit = 0; unit <= 6; ++unit)
        editor->resetUnit (unit);

    EXPECT_TRUE (rec.balanced());
    // The expected resting values are: trim gain 0 with a trim reset request, EQ Q 1.2 with low
    // cut on, gpFreq back to its default, mid gain 0, width 0 with a stereo reset request, and
    // ceiling -0.1 with limTp on.
    EXPECT_NEAR (test::real (processor, ids::trimGain), 0.0f, 1e-3);
    EXPECT_TRUE (processor.trimResetRequest.load());
    EXPECT_NEAR (test::real (processor, ids::eqQ), 1.2f, 1e-3);
    EXPECT_GT (editor->rawValue (ids::eqLcOn), 0.5f);
    auto* gpFreq = processor.parameters.getParameter (ids::gpFreq);
    EXPECT_FLOAT_EQ (gpFreq->getValue(), gpFreq->getDefaultValue());
    EXPECT_NEAR (test::real (processor, ids::gainM), 0.0f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::stWidth), 0.0f, 1e-3);
    EXPECT_TRUE (processor.stereoResetRequest.load());
    EXPECT_NEAR (test::real (processor, ids::limCeil), -0.1f, 1e-3);
    EXPECT_GT (editor->rawValue (ids::limTp), 0.5f);
}

// NaN and infinite automatic values must be skipped. Those parameters keep their previous values,
// and only the finite gainM and xoverLo are written before fzAuto turns off.
TEST_F (EditorTest, AHandOverWritesOnlyFiniteAutomaticValues)
{
    auto editor = makeEditor();
    test::setReal (processor, ids::gainL, 2.0f);
    test::setReal (processor, ids::gainH, -1.0f);
    test::setReal (processor, ids::xoverHi, 3000.0f);
    test::setReal (processor, ids::fzAuto, 1.0f);
    const auto depthBefore = test::real (processor, ids::depth);
    processor.autoDepth = std::numeric_limits<float>::quiet_NaN();
    processor.autoGainL = std::numeric_limits<float>::infinity();
    processor.autoGainM = -1.5f;
    processor.autoGainH = -std::numeric_limits<float>::infinity();
    processor.autoXoverLo = 140.0f;
    processor.autoXoverHi = std::numeric_limits<float>::quiet_NaN();

    GestureRecorder rec (processor);
    editor->depthSlider.onDragStart();

    EXPECT_EQ (gestureOrder (rec), (std::vector<int> { indexOf (processor, ids::gainM), indexOf (processor, ids::xoverLo),
                                                        indexOf (processor, ids::fzAuto) }));
    EXPECT_TRUE (rec.balanced());
    // Every recorded value, and afterwards every parameter in the processor, must be finite.
    for (const auto& e : rec.events())
        EXPECT_TRUE (std::isfinite (e.value));
    EXPECT_EQ (test::real (processor, ids::depth), depthBefore);
    EXPECT_NEAR (test::real (processor, ids::gainL), 2.0f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::gainM), -1.5f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::gainH), -1.0f, 1e-3);
    EXPECT_NEAR (test::real (processor, ids::xoverLo), 140.0f, 0.5f);
    EXPECT_NEAR (test::real (processor, ids::xoverHi), 3000.0f, 1.0f);
    EXPECT_LT (editor->rawValue (ids::fzAuto), 0.5f);
    for (auto* p : processor.getParameters())
        EXPECT_TRUE (std::isfinite (p->getValue())) << p->getName (40);
}
