/*
 * Tests the processor's message-thread update, handleAsyncUpdate, by setting the atomic words the
 * audio thread would leave and then checking parameters, undo steps, latency and host gestures.
 * FakeMouseButtons is made before the processor so the update sees a released mouse unless a test
 * presses it. Each GestureRecorder is made after the arming, so the arming's own parameter writes
 * stay out of its log. Some tests call the update directly; others let the processor's watcher and
 * the message queue deliver it through pumpMessages.
 */
#include "unit/ProcessorTestSupport.h"
#include "plugin/VORNAProcessor.h"
#include "support/ParameterHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vorna;
using vorna::test::real;
using vorna::test::setReal;
using vorna::test::GestureRecorder;

namespace
{
using vorna::test::indexOf;

// Leaves the state a settled AUTO FIZZO run would: fz_auto on, each automatic value filled and
// both settle flags raised. Depth is held as a fraction; 0.55 is expected to land on the depth
// parameter as 55.
void armAutoFizzoResult (VORNAProcessor& p)
{
    setReal (p, "fz_auto", 1.0f);
    p.autoDepth = 0.55f;
    p.autoGainL = 1.5f;
    p.autoGainM = -2.0f;
    p.autoGainH = 3.0f;
    p.autoXoverLo = 120.0f;
    p.autoXoverHi = 3000.0f;
    p.autoSettleNotify = true;
    p.autoSettleFired = true;
}

// Counts only change notifications flagged latencyChanged; each adds 1 through the bool.
struct LatencyCounter : juce::AudioProcessorListener
{
    int changes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override { changes += d.latencyChanged; }
};
} // namespace

TEST (AsyncUpdate, AutoFizzoResultWaitsForTheMouseAndLandsAsGestures)
{
    test::FakeMouseButtons mouse;
    VORNAProcessor p;
    armAutoFizzoResult (p);
    GestureRecorder gestures (p);

    // With a button held, the update writes nothing. It keeps the settled flag up and starts
    // settleRetry instead.
    mouse.setDown (true);
    p.handleAsyncUpdate();
    EXPECT_NEAR (real (p, "depth"), 0.0f, 1e-4);
    EXPECT_TRUE (p.autoSettleFired.load());
    EXPECT_TRUE (p.settleRetry.isTimerRunning());
    EXPECT_EQ (gestures.events().size(), 0u);

    mouse.setDown (false);
    // The 250 ms retry fires and the update runs.
    ASSERT_TRUE (test::pumpMessagesUntil ([&] { return ! p.autoSettleFired.load(); }));

    EXPECT_FALSE (p.autoSettleFired.load());
    EXPECT_FALSE (p.autoSettleNotify.load());
    EXPECT_NEAR (real (p, "depth"), 55.0f, 1e-3);
    EXPECT_NEAR (real (p, "gain_l"), 1.5f, 1e-3);
    EXPECT_NEAR (real (p, "gain_m"), -2.0f, 1e-3);
    EXPECT_NEAR (real (p, "gain_h"), 3.0f, 1e-3);
    EXPECT_NEAR (real (p, "xover_lo"), 120.0f, 0.05);
    EXPECT_NEAR (real (p, "xover_hi"), 3000.0f, 0.5);
    EXPECT_EQ (real (p, "fz_auto"), 0.0f);

    EXPECT_TRUE (gestures.balanced());
    for (const char* id : { "depth", "gain_l", "gain_m", "gain_h", "xover_lo", "xover_hi", "fz_auto" })
        EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf (p, id)), 1) << id;
    // fz_auto is written last.
    const auto& log = gestures.events();
    EXPECT_EQ (log.back().kind, GestureRecorder::Event::end);
    EXPECT_EQ (log.back().index, indexOf (p, "fz_auto"));
}

TEST (AsyncUpdate, UnchangedValuesMakeNoGesture)
{
    test::FakeMouseButtons mouse;
    VORNAProcessor p;
    armAutoFizzoResult (p);
    // depth and gain_l already hold the automatic values, so only the remaining parameters, such
    // as gain_m, should get a gesture.
    setReal (p, "depth", 55.0f);
    setReal (p, "gain_l", 1.5f);
    GestureRecorder gestures (p);

    p.handleAsyncUpdate();
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf (p, "depth")), 0);
    EXPECT_EQ (gestures.count (GestureRecorder::Event::change, indexOf (p, "depth")), 0);
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf (p, "gain_l")), 0);
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf (p, "gain_m")), 1);
    EXPECT_TRUE (gestures.balanced());

    // setParameterValue itself: a value within the tolerance writes nothing.
    EXPECT_FALSE (setParameterValue (p.parameters, "gain_m", -2.0f));
    // An unknown id writes nothing and reports false.
    EXPECT_FALSE (setParameterValue (p.parameters, "no_such_id", 1.0f));
    EXPECT_TRUE (setParameterValue (p.parameters, "gain_m", -1.0f));
}

TEST (AsyncUpdate, SwitchedOffAssistantsDropTheirResults)
{
    test::FakeMouseButtons mouse;
    VORNAProcessor p;
    armAutoFizzoResult (p);
    // fz_auto off drops the FIZZO result, and limAuto off drops the gain result; neither touches a
    // parameter.
    setReal (p, "fz_auto", 0.0f);
    p.autoGainFired = true;
    p.autoGainDb = 9.0f;
    p.limAuto = false;
    GestureRecorder gestures (p);

    mouse.setDown (true); // dropping does not wait for the mouse
    p.handleAsyncUpdate();
    EXPECT_FALSE (p.autoSettleFired.load());
    EXPECT_FALSE (p.autoGainFired.load());
    EXPECT_FALSE (p.settleRetry.isTimerRunning());
    EXPECT_TRUE (gestures.events().empty());
    EXPECT_NEAR (real (p, "depth"), 0.0f, 1e-4);
    EXPECT_NEAR (real (p, "lim_gain"), 0.0f, 1e-4);
}

TEST (AsyncUpdate, AutoGainOpensItsOwnUndoStepOnlyWhenAlone)
{
    test::FakeMouseButtons mouse;
    struct Case { bool eqAuto, fzAutoArmed, ownStep; };
    // AUTO GAIN gets its own undo step only when eq_auto is off and no FIZZO result arrives in the
    // same update; in the other two cases the newest undo description is something else.
    const Case cases[] = { { false, false, true }, { true, false, false }, { false, true, false } };

    for (const auto& c : cases)
    {
        VORNAProcessor p;
        setReal (p, "eq_auto", c.eqAuto ? 1.0f : 0.0f);
        setReal (p, "fz_auto", c.fzAutoArmed ? 1.0f : 0.0f);
        p.autoSettleNotify = c.fzAutoArmed;
        p.limAuto = true;
        p.parameters.state.setProperty ("limAuto", true, nullptr);
        p.autoGainDone = true;
        p.autoGainResultDb = 6.5f;
        p.autoGainDb = 2.0f;
        p.autoGainFired = true;
        (void) p.parameters.copyState();
        p.undoManager.beginNewTransaction ("before");

        p.handleAsyncUpdate();

        EXPECT_NEAR (real (p, "lim_gain"), 6.5f, 1e-3);
        EXPECT_FALSE (p.limAuto.load());
        EXPECT_FALSE ((bool) p.parameters.state.getProperty ("limAuto"));
        EXPECT_FALSE (p.autoGainFired.load());
        (void) p.parameters.copyState();
        EXPECT_EQ (p.undoManager.getUndoDescription() == "AUTO GAIN", c.ownStep) << c.eqAuto << c.fzAutoArmed;
    }
}

TEST (AsyncUpdate, AutoGainUsesTheRunningValueUntilDone)
{
    test::FakeMouseButtons mouse;
    VORNAProcessor p;
    p.limAuto = true;
    // While autoGainDone is false, the running value (4) is written instead of the result (12).
    p.autoGainDone = false;
    p.autoGainDb = 4.0f;
    p.autoGainResultDb = 12.0f;
    p.autoGainFired = true;
    p.handleAsyncUpdate();
    EXPECT_NEAR (real (p, "lim_gain"), 4.0f, 1e-3);
}

TEST (AsyncUpdate, SeveralLatencyFlagsReachTheHostOnce)
{
    VORNAProcessor p;
    p.prepareToPlay (44100.0, 256);
    // 52 samples is the starting latency at these settings; the host should hear only the change
    // to 110.
    ASSERT_EQ (p.getLatencySamples(), 52);
    LatencyCounter counter;
    p.addListener (&counter);

    p.latencyShown = 110;
    // Three flags and three posts before any delivery fold into one update, so the host hears a
    // single change.
    for (int i = 0; i < 3; ++i)
    {
        p.latencyChangePending = true;
        p.triggerAsyncUpdate();
    }
    test::pumpMessages (50);
    EXPECT_EQ (p.getLatencySamples(), 110);
    EXPECT_EQ (counter.changes, 1);

    p.latencyChangePending = true;
    p.handleAsyncUpdate(); // same value: nothing more to tell
    EXPECT_EQ (counter.changes, 1);
    p.removeListener (&counter);
}

TEST (AsyncUpdate, NonFiniteAutomaticValuesWriteNothing)
{
    // An automatic value gone wrong leaves its parameter as it was; the others still land.
    test::FakeMouseButtons mouse;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    struct Word
    {
        const char* id;
        // A pointer to member lets one loop corrupt each automatic word in turn.
        std::atomic<float> VORNAProcessor::*word;
    };
    const Word words[] = { { "depth", &VORNAProcessor::autoDepth },     { "gain_l", &VORNAProcessor::autoGainL },
                           { "gain_m", &VORNAProcessor::autoGainM },    { "gain_h", &VORNAProcessor::autoGainH },
                           { "xover_lo", &VORNAProcessor::autoXoverLo }, { "xover_hi", &VORNAProcessor::autoXoverHi },
                           { "lim_gain", &VORNAProcessor::autoGainDb } };

    for (const auto& w : words)
    {
        for (const float value : bad)
        {
            SCOPED_TRACE (juce::String (w.id) + " = " + juce::String (value));
            VORNAProcessor p;
            armAutoFizzoResult (p);
            p.limAuto = true;
            p.autoGainDb = 4.0f;
            p.autoGainFired = true;
            const float before = real (p, w.id);
            (p.*(w.word)) = value;
            GestureRecorder gestures (p);

            p.handleAsyncUpdate();

            // Every parameter must stay finite and inside the normalised 0 to 1 range.
            for (auto* param : p.getParameters())
                EXPECT_TRUE (std::isfinite (param->getValue()) && param->getValue() >= 0.0f && param->getValue() <= 1.0f)
                    << param->getName (64);
            EXPECT_EQ (real (p, w.id), before);
            EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf (p, w.id)), 0);
            EXPECT_TRUE (gestures.balanced());
            EXPECT_EQ (real (p, "fz_auto"), 0.0f) << "the rest of the result still lands";
            // gain_m is skipped in the round where it is the corrupted word.
            if (std::string (w.id) != "gain_m")
            {
                EXPECT_NEAR (real (p, "gain_m"), -2.0f, 1e-3);
            }
        }
    }
}

TEST (AsyncUpdate, TheRequestWordBecomesTheUpdateWithNoEditor)
{
    // Nothing but the word, as the audio thread leaves it: the processor's own watcher brings
    // the update to the message thread.
    test::FakeMouseButtons mouse;
    VORNAProcessor p;
    armAutoFizzoResult (p);
    // Nothing calls the update here; only the watcher can turn the word into the update.
    p.updateRequest = true;

    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (real (p, "fz_auto") > 0.5f && juce::Time::getMillisecondCounter() < end)
        test::pumpMessages (5);

    EXPECT_EQ (real (p, "fz_auto"), 0.0f);
    EXPECT_NEAR (real (p, "depth"), 55.0f, 1e-3);
    EXPECT_FALSE (p.updateRequest.load());
}

TEST (AsyncUpdate, AProcessorDeletedAsItsRequestIsRaisedIsNeverCalledAfterwards)
{
    // Deleted before its watcher saw the word, while it posts, and with the update waiting in
    // the queue; the messages left behind are delivered afterwards and must find nothing.
    test::FakeMouseButtons mouse;
    int pendingAtDeletion = 0;
    for (int round = 0; round < 40; ++round)
    {
        auto p = std::make_unique<VORNAProcessor>();
        armAutoFizzoResult (*p);
        p->updateRequest = true;
        // Every fourth round waits until the update is queued. The others sleep 0, 9 or 18 ms, so
        // deletion falls before, during or after the watcher's post.
        if (round % 4 == 3)
        {
            // The watcher has posted: the update waits in the queue.
            for (int waited = 0; waited < 60000 && ! p->isUpdatePending(); ++waited)
                juce::Thread::sleep (1);
        }
        else
        {
            juce::Thread::sleep ((round % 4) * 9);
        }
        pendingAtDeletion += p->isUpdatePending();
        p.reset();
        // Delivers the messages the deleted processor left behind; they must reach nothing.
        test::pumpMessages (2);
    }
    // Confirms the queued-at-deletion case really happened at least once in the 40 rounds.
    EXPECT_GT (pendingAtDeletion, 0) << "some deletions found the update already posted";
}

TEST (AsyncUpdate, ParameterChangesReachTheTreeAndTheUndoHistory)
{
    // The tree's own copy timer is off; a changed parameter is copied by the processor's update.
    VORNAProcessor p;
    ASSERT_FALSE (p.undoManager.canUndo());
    setReal (p, "depth", 40.0f);

    // Reads the value that depth holds in the state tree, which the processor's update is expected
    // to copy there.
    const auto stored = [&p] { return (double) p.parameters.state.getChildWithProperty ("id", "depth").getProperty ("value"); };
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (std::abs (stored() - 40.0) > 1e-3 && juce::Time::getMillisecondCounter() < end)
        test::pumpMessages (5);

    EXPECT_NEAR (stored(), 40.0, 1e-3);
    EXPECT_TRUE (p.undoManager.canUndo());
    EXPECT_FALSE (p.treeFlushRequest.load());
}
