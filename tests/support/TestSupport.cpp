/*
 * Implements the shared test helpers: message pumping over JUCE's system queue, a timer mark whose
 * state can outlive it, scoped overrides for the game settings folder, the clock and the
 * mouse-button check, and a listener that logs a processor's parameter gestures.
 * pumpMessagesUntil, TimerMark and focusDesktopWindow all build on pumpMessages, and the folder
 * helpers build on testHome. The fake clock and mouse keep their values in file-scope atomics that
 * the platform layer reads through plain function pointers. Two objects of one kind alive at once
 * therefore share one value, and the first one destroyed removes the source for both.
 */
#include "support/TestSupport.h"

#include "game/records/DeferredRecords.h"
#include "platform/Clock.h"
#include "platform/MouseButtons.h"
#include "plugin/Folders.h"

#include <map>

namespace juce::detail
{
// Declared here by hand. When called with true, the draining loop in pumpMessages takes false to
// mean nothing is left to deliver.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vorna::test
{
void pumpMessages (int milliseconds)
{
    // The do-while runs at least once, so pumpMessages (0) still drains the queue a single time.
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    do
    {
        // Drains everything pending before sleeping, including messages that the handlers post
        // while they run.
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
        {
        }
        // The short sleep lets timer and worker threads post new messages instead of spinning on
        // an empty queue.
        juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounterHiRes() < end);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;
    while (! condition())
    {
        // Once past the limit the condition is checked one last time, so a condition made true by
        // the final pump still counts as true.
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return condition();
        pumpMessages (5);
    }
    return true;
}

TimerMark::TimerMark (int delayMs, std::function<void()> onFire)
{
    // The timer's lambda holds its own copy of the shared_ptr, so its call touches only this
    // state, even after the mark is gone.
    state->onFire = std::move (onFire);
    juce::Timer::callAfterDelay (delayMs, [s = state] {
        s->fired = true;
        if (s->onFire)
            s->onFire();
    });
}

TimerMark::~TimerMark()
{
    // A late timer call then only sets fired on the orphaned state; nothing the test captured runs
    // after the mark has been destroyed.
    state->onFire = nullptr;
}

bool TimerMark::pumpUntilFired (int limitMs) const
{
    return pumpMessagesUntil ([this] { return fired(); }, limitMs);
}

ScopedGameSettingsFolder::ScopedGameSettingsFolder (const juce::String& prefix)
    : folder (makeTempFolder (prefix))
{
    gameSettingsFolderOverride() = folder;
}

ScopedGameSettingsFolder::~ScopedGameSettingsFolder()
{
    // The deferred writer reads the folder's name: it ends before the name changes.
    DeferredRecords::stopWriter (0);
    // The override is cleared before the folder is deleted, so nothing resolves to a folder that
    // is being removed.
    gameSettingsFolderOverride() = juce::File();
    folder.deleteRecursively();
}

bool focusDesktopWindow (juce::Component& window, int limitMs)
{
    window.toFront (true);
    window.grabKeyboardFocus();   // asks the X server for the focus: there is no window manager to give it
    // Counts pumping time in 20 ms steps, so a busy machine can stretch the real wait beyond
    // limitMs.
    for (int waited = 0; waited < limitMs; waited += 20)
    {
        auto* peer = window.getPeer();
        if (peer != nullptr && peer->isFocused())
        {
            // The focus-in event is queued by now; let it be handled, then settle on the window.
            pumpMessages (50);
            // Grabbed again after the focus-in has been handled, because that event can move the
            // keyboard focus back to the window itself.
            window.grabKeyboardFocus();
            pumpMessages (20);
            return window.hasKeyboardFocus (true);
        }
        pumpMessages (20);
    }
    return false;
}

juce::File testHome()
{
    // Read at each call, so within a case it names the fresh HOME the harness set for that case.
    return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
}

juce::File makeTempFolder (const juce::String& prefix)
{
    // Picks a name not yet taken under HOME/tmp; createDirectory also makes the tmp folder when it
    // is missing.
    auto f = testHome().getChildFile ("tmp").getNonexistentChildFile (prefix, "", false);
    f.createDirectory();
    return f;
}

namespace
{
    std::atomic<double> manualNow { 0.0 };
    double manualSource() noexcept { return manualNow.load(); }

    std::atomic<bool> fakeDown { false };
    bool fakeSource() noexcept { return fakeDown.load(); }
} // namespace

ManualClock::ManualClock (double startMs)
{
    // The time is stored before the source is installed, so the first read already returns
    // startMs.
    manualNow = startMs;
    platform::setNowSource (&manualSource);
}
ManualClock::~ManualClock() { platform::setNowSource (nullptr); }
void ManualClock::advance (double ms) { manualNow = manualNow.load() + ms; }
void ManualClock::set (double ms) { manualNow = ms; }
double ManualClock::now() const { return manualNow.load(); }

FakeMouseButtons::FakeMouseButtons()
{
    // Starts released, so a value left behind by an earlier object does not carry over.
    fakeDown = false;
    platform::setMouseButtonSource (&fakeSource);
}
FakeMouseButtons::~FakeMouseButtons() { platform::setMouseButtonSource (nullptr); }
void FakeMouseButtons::setDown (bool down) { fakeDown = down; }

// The processor must outlive the recorder, because the destructor unregisters from it.
GestureRecorder::GestureRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
GestureRecorder::~GestureRecorder() { processor.removeListener (this); }

void GestureRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    log.push_back ({ Event::change, index, value });
}
void GestureRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    log.push_back ({ Event::begin, index, 0.0f });
}
void GestureRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    log.push_back ({ Event::end, index, 0.0f });
}

bool GestureRecorder::balanced() const
{
    // open counts unmatched begins per index. Begin, begin on one index fails at the second begin;
    // an end with no begin takes the count to -1 and fails; begin, change, end leaves 0 and
    // passes.
    std::map<int, int> open;
    for (const auto& e : log)
    {
        if (e.kind == Event::begin && open[e.index]++ != 0)
            return false;
        if (e.kind == Event::end && --open[e.index] != 0)
            return false;
    }
    // A begin still open at the end of the log also fails. An empty log passes.
    for (const auto& [index, depth] : open)
        if (depth != 0)
            return false;
    return true;
}

int GestureRecorder::count (Event::Kind kind, int index) const
{
    // Any negative index counts the kind across all parameters.
    int n = 0;
    for (const auto& e : log)
        if (e.kind == kind && (index < 0 || e.index == index))
            ++n;
    return n;
}
} // namespace vorna::test
