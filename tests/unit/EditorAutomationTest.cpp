// The editor's bound controls under host automation from a real audio thread, and the user
// paths through the same controls.
#include "EditorTestSupport.h"
#include "InstrumentTestSupport.h"
#include "ProcessorTestSupport.h"

#include "plugin/ParameterIds.h"
#include "support/ParameterHelpers.h"
#include "support/RealtimeChecks.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

using namespace vorna;
using vorna::test::EditorTest;
using vorna::test::GestureRecorder;

namespace
{
// Every parameter the editor binds a control to.
constexpr const char* boundIds[] = { "trim_gain", "st_focus", "st_width", "eq_freq", "eq_air_gain", "depth", "gain_h",
                                     "gain_m", "gain_l", "lim_gain", "lim_ceil", "eq_lc_on", "eq_air_on", "st_mode" };

using Delivery = std::vector<std::pair<juce::RangedAudioParameter*, float>>;

/** One normalised value for every bound parameter: the share of the range, except for the
    stereo trio, which takes real values (mode, focus, width). */
Delivery deliveryOf (VORNAProcessor& p, float share, float mode, float focus, float width)
{
    Delivery d;
    for (const char* id : boundIds)
    {
        auto* param = p.parameters.getParameter (id);
        const juce::String name (id);
        const float real = name == "st_mode" ? mode : name == "st_focus" ? focus : name == "st_width" ? width : std::nanf ("");
        d.emplace_back (param, std::isnan (real) ? share : param->convertTo0to1 (real));
    }
    return d;
}

/** Hands the values to their parameters as the VST3 wrapper hands over host automation:
    set the value, then tell the parameter's listeners. */
void deliver (const Delivery& d)
{
    for (const auto& [param, value] : d)
    {
        param->setValue (value);
        param->sendValueChangedMessageToListeners (value);
    }
}

struct Counts
{
    std::size_t allocations = 0, locks = 0, writes = 0;
};

/** Delivers on a thread of its own with the real-time checks armed there. */
Counts deliverOnAnotherThread (const Delivery& d)
{
    Counts counts;
    std::thread audio ([&] {
        test::RealtimeScope scope;
        deliver (d);
        counts = { scope.allocations(), scope.locks(), scope.writes() };
    });
    audio.join();
    return counts;
}

/** The value a bound control shows, in the parameter's own unit (1 or 0 for a switch). */
double shownValue (VORNAEditor& e, const juce::String& id)
{
    if (id == "eq_lc_on")
        return e.lowCutButton.getToggleState() ? 1.0 : 0.0;
    if (id == "eq_air_on")
        return e.airButton.getToggleState() ? 1.0 : 0.0;
    const auto knobs = e.knobs();
    for (size_t k = 0; k < knobs.size(); ++k)
        if (id == boundIds[k])
            return knobs[k]->getValue();
    return std::nan ("");
}

bool controlsShowTheirParameters (VORNAEditor& e, VORNAProcessor& p)
{
    for (const char* id : boundIds)
        if (juce::String (id) != "st_mode" && std::abs (shownValue (e, id) - test::real (p, id)) > 1e-3)
            return false;
    return true;
}

void expectControlsShowTheirParameters (VORNAEditor& e, VORNAProcessor& p)
{
    for (const char* id : boundIds)
    {
        if (juce::String (id) != "st_mode")
        {
            EXPECT_NEAR (shownValue (e, id), test::real (p, id), 1e-3) << id;
        }
    }
}
} // namespace

TEST_F (EditorTest, HostAutomationFromTheAudioThreadPostsNothingAndTheNextTickShowsIt)
{
    // Without an editor: the first round warms JUCE's listener lists up, the second is the
    // baseline of what delivering automation costs by itself (the parameters' listener locks).
    deliverOnAnotherThread (deliveryOf (processor, 0.25f, 1.0f, 10.0f, 10.0f));
    const auto baseline = deliverOnAnotherThread (deliveryOf (processor, 0.75f, 4.0f, 100.0f, 100.0f)); // STRINGS
    EXPECT_EQ (baseline.allocations, 0u);
    EXPECT_EQ (baseline.writes, 0u);

    auto editor = makeEditor();
    ASSERT_TRUE (editor->isTimerRunning());
    ASSERT_TRUE (editor->stereoUseCaseButtons[4].getToggleState()) << "STRINGS lit from the start";

    const auto automated = deliverOnAnotherThread (deliveryOf (processor, 0.4f, 2.0f, 0.0f, 46.0f)); // LEAD1
    EXPECT_EQ (automated.allocations, 0u);
    EXPECT_EQ (automated.writes, 0u) << "a posted message wakes the message loop with a write";
    EXPECT_EQ (automated.locks, baseline.locks) << "the open editor adds no lock to the audio thread";

    editor->timerCallback();
    expectControlsShowTheirParameters (*editor, processor);
    EXPECT_NEAR (shownValue (*editor, "depth"), test::real (processor, "depth"), 1e-3);
    EXPECT_FALSE (editor->lowCutButton.getToggleState());
    EXPECT_TRUE (editor->stereoUseCaseButtons[2].getToggleState()) << "LEAD1";
    EXPECT_FALSE (editor->stereoUseCaseButtons[4].getToggleState()) << "STRINGS";
}

TEST_F (EditorTest, AudioThreadRunsBlocksUnderAutomationWhileTheEditorTicks)
{
    auto editor = makeEditor();
    processor.prepareToPlay (48000.0, 512);

    constexpr int blocks = 300;
    std::vector<Delivery> rounds;
    for (int b = 0; b < blocks; ++b)
    {
        const float share = 0.05f + 0.9f * (float) ((b * 37) % 100) / 100.0f;
        rounds.push_back (deliveryOf (processor, share, (float) (b % 6), (float) (b % 200) - 100.0f, 46.0f));
    }
    auto material = test::makeDemoLoop (512 * 8, 48000.0, 0.5f);

    std::atomic<bool> done { false };
    Counts delivery, processing;
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        deliver (rounds.back()); // JUCE's listener lists allocate on their first call
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, material, c, (b % 8) * 512, 512);
            {
                test::RealtimeScope scope;
                deliver (rounds[(size_t) b]);
                delivery.allocations += scope.allocations();
                delivery.writes += scope.writes();
            }
            {
                test::RealtimeScope scope;
                processor.processBlock (buffer, midi);
                processing.allocations += scope.allocations();
                processing.writes += scope.writes();
                processing.locks += scope.locks();
            }
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        done = true;
    });

    // The message thread runs its loop meanwhile: the editor's own 33 ms timer ticks.
    const auto started = juce::Time::getMillisecondCounter();
    while (! done && juce::Time::getMillisecondCounter() - started < 60000)
        test::pumpMessages (5);
    audio.join();
    ASSERT_TRUE (done.load());

    EXPECT_EQ (delivery.allocations, 0u);
    EXPECT_EQ (delivery.writes, 0u);
    EXPECT_EQ (processing.allocations, 0u);
    EXPECT_EQ (processing.writes, 0u);
    EXPECT_EQ (processing.locks, 0u);

    // The editor's own timer brings the controls up to date, not a call by hand.
    EXPECT_TRUE (test::pumpMessagesUntil ([&] { return controlsShowTheirParameters (*editor, processor); }));
    expectControlsShowTheirParameters (*editor, processor);
}

TEST_F (EditorTest, UserPathsThroughTheBoundControls)
{
    auto editor = makeEditor();
    auto& e = *editor;

    struct Row
    {
        const char* name;
        const char* id;
        std::function<void()> act;
        float expected; // the value the parameter ends on, NaN for any value but the start
        int gestures = 1;
    };
    const float moved = std::nanf ("");
    test::setReal (processor, ids::gainH, 5.0f); // away from its double-click value
    e.timerTick (true);
    const Row rows[] = {
        { "drag", ids::depth, [&] {
              test::MouseDriver mouse (e.depthSlider);
              const float w = (float) e.depthSlider.getWidth(), y = (float) e.depthSlider.getHeight() / 2.0f;
              mouse.down (0.2f * w, y);
              mouse.drag (0.5f * w, y);
              // A tick while the hand holds the slider leaves it where the hand put it.
              const auto held = e.depthSlider.getValue();
              e.timerTick (true);
              EXPECT_EQ (e.depthSlider.getValue(), held);
              mouse.drag (0.7f * w, y);
              mouse.up (0.7f * w, y);
          }, moved },
        { "wheel", ids::gainM, [&] {
              juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
              e.gainMidKnob.mouseWheelMove (test::mouseEvent (e.gainMidKnob, { 5.0f, 5.0f }, {}), wheel);
          }, moved },
        { "double click to the default", ids::gainH, [&] { test::MouseDriver (e.gainHighKnob).doubleClick (5.0f, 5.0f); },
          0.0f, 3 }, // each of the two presses is a gesture of its own, as is the double click
        { "typed value", ids::depth, [&] {
              test::MouseDriver (e.depthLcd).doubleClick (5.0f, 5.0f);
              auto* typing = e.depthLcd.getTextEditor();
              ASSERT_NE (typing, nullptr);
              typing->selectAll();
              typing->insertTextAtCaret ("42");
              typing->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
              test::pumpMessages (20);
          }, 42.0f },
        { "low cut switch", ids::eqLcOn, [&] {
              e.lowCutButton.triggerClick();
              test::pumpMessages (20);
          }, moved },
        { "stereo mode button", ids::stMode, [&] { e.stereoUseCaseButtons[2].onClick(); }, 2.0f }, // LEAD1
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const float before = test::real (processor, row.id);
        const int index = processor.parameters.getParameter (row.id)->getParameterIndex();
        GestureRecorder gestures (processor);
        row.act();
        if (std::isnan (row.expected))
            EXPECT_NE (test::real (processor, row.id), before);
        else
            EXPECT_NEAR (test::real (processor, row.id), row.expected, 1e-3);
        EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, index), row.gestures);
        EXPECT_EQ (gestures.count (GestureRecorder::Event::end, index), row.gestures);
        EXPECT_TRUE (gestures.balanced());
        EXPECT_TRUE (test::everyChangeInsideGesture (gestures));

        e.timerTick (true);
        if (juce::String (row.id) != ids::stMode)
        {
            EXPECT_NEAR (shownValue (e, row.id), test::real (processor, row.id), 1e-3);
        }
    }
    EXPECT_TRUE (e.stereoUseCaseButtons[2].getToggleState()) << "LEAD1 lit by its press";
}

TEST_F (EditorTest, UndoProgramChangeAndStateLoadMoveTheControlsByTheNextRefresh)
{
    auto editor = makeEditor();
    auto& e = *editor;

    // Undo: a double click writes the default in a step of its own; undoing it moves the knob back.
    test::setReal (processor, ids::gainL, 4.0f);
    test::pumpMessages (60);
    (void) processor.parameters.copyState(); // the tree takes the value, whether the update came yet or not
    e.timerTick (true);
    processor.undoManager.beginNewTransaction();
    test::MouseDriver (e.gainLowKnob).doubleClick (5.0f, 5.0f);
    test::pumpMessages (60);
    (void) processor.parameters.copyState();
    ASSERT_NEAR (test::real (processor, ids::gainL), 0.0f, 1e-3);
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (test::real (processor, ids::gainL), 4.0f, 1e-3);
    e.timerTick (true);
    EXPECT_NEAR (e.gainLowKnob.getValue(), 4.0, 1e-3);

    // A program change and a state load.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    for (int program = 1; program < processor.getNumPrograms(); ++program)
    {
        processor.setCurrentProgram (program);
        e.timerCallback();
        SCOPED_TRACE (program);
        expectControlsShowTheirParameters (e, processor);
    }
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    e.timerCallback();
    expectControlsShowTheirParameters (e, processor);
    EXPECT_NEAR (e.gainLowKnob.getValue(), 4.0, 1e-3);
}

TEST_F (EditorTest, AutomationDuringADragLeavesTheSliderToTheHandAndShowsOnceItLetsGo)
{
    auto editor = makeEditor();
    auto& e = *editor;
    auto* depth = processor.parameters.getParameter (ids::depth);

    test::MouseDriver mouse (e.depthSlider);
    const float w = (float) e.depthSlider.getWidth(), y = (float) e.depthSlider.getHeight() / 2.0f;
    mouse.down (0.2f * w, y);
    mouse.drag (0.5f * w, y);
    const auto held = e.depthSlider.getValue();

    // The host moves the parameter while the hand holds the slider, from a thread of its own.
    const float hostValue = depth->getValue() < 0.5f ? 0.9f : 0.1f;
    deliverOnAnotherThread ({ { depth, hostValue } });
    ASSERT_NEAR (depth->getValue(), hostValue, 1e-6f);
    e.timerTick (true);
    EXPECT_EQ (e.depthSlider.getValue(), held) << "the tick moved the slider under the hand";

    // Let go where it stands: the hand writes nothing more, and the next tick shows the host's value.
    mouse.up (0.5f * w, y);
    ASSERT_NEAR (depth->getValue(), hostValue, 1e-6f);
    e.timerTick (true);
    EXPECT_NEAR (e.depthSlider.getValue(), depth->convertFrom0to1 (hostValue), 1e-3);
}
