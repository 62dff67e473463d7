#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>

namespace vorna::test
{
/** Delivers posted messages (async calls, timers) for about the given time. */
void pumpMessages (int milliseconds = 20);

/** Delivers posted messages until the condition holds; returns the condition. The limit only
    ends a wait that would otherwise hang: nothing the code does is timed against it. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int limitMs = 60000);

/** A one-shot JUCE timer started at construction. JUCE calls due timers in the order of their
    deadlines: when the mark fires, every timer started before it with a shorter or equal delay
    has fired, and none started after it with a longer delay has. So a test waits for a mark, or
    looks at the code's state from the mark's own call, instead of timing a span of wall-clock
    time that a busy machine can stretch. */
class TimerMark
{
public:
    /** onFire runs in the mark's timer call, unless the mark has gone by then. */
    explicit TimerMark (int delayMs, std::function<void()> onFire = {});
    ~TimerMark();

    bool fired() const { return state->fired; }
    /** Pumps messages until the mark has fired; false if it did not within the limit. */
    bool pumpUntilFired (int limitMs = 60000) const;

private:
    struct State
    {
        bool fired = false;
        std::function<void()> onFire;
    };
    // Shared with the timer's call, which may come after a failed test stopped waiting.
    std::shared_ptr<State> state = std::make_shared<State>();

    JUCE_DECLARE_NON_COPYABLE (TimerMark)
};

/** Brings a desktop window to the front and waits until the X server has given it the input
    focus and the focus-in event has been handled, so a late focus-in cannot move the keyboard
    focus back to the window itself after a test has focused one of its children. Returns
    false if the window did not get the focus within the limit. */
bool focusDesktopWindow (juce::Component& window, int limitMs = 3000);

/** The fresh HOME folder this test case runs in (each case gets its own, even when cases share a process). */
juce::File testHome();

/** A fresh empty folder below the test HOME. */
juce::File makeTempFolder (const juce::String& prefix = "t");

/** A fresh folder below the test HOME that the game's files go to while the object lives;
    the override is cleared and the folder removed when it ends. */
class ScopedGameSettingsFolder
{
public:
    explicit ScopedGameSettingsFolder (const juce::String& prefix);
    ~ScopedGameSettingsFolder();

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedGameSettingsFolder)
};

/** A clock the test steps by hand; installed while the object lives. */
class ManualClock
{
public:
    explicit ManualClock (double startMs = 1000.0);
    ~ManualClock();
    void advance (double ms);
    void set (double ms);
    double now() const;
};

/** A mouse-button check the test controls; installed while the object lives. */
class FakeMouseButtons
{
public:
    FakeMouseButtons();
    ~FakeMouseButtons();
    void setDown (bool down);
};

/** Records every gesture and value change a processor's parameters report and checks
    that every begin has its end. */
class GestureRecorder : private juce::AudioProcessorListener
{
public:
    explicit GestureRecorder (juce::AudioProcessor& p);
    ~GestureRecorder() override;

    struct Event
    {
        enum Kind { begin, change, end } kind;
        int index;
        float value;
    };

    const std::vector<Event>& events() const { return log; }
    void clear() { log.clear(); }
    /** True when every parameter's begins and ends pair up in order. */
    bool balanced() const;
    int count (Event::Kind kind, int index = -1) const;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    juce::AudioProcessor& processor;
    std::vector<Event> log;
};
} // namespace vorna::test
