// One timer tick of the coffee-break window's page: what goes to the page, in which order.
#include "coffee/web/PageTick.h"

#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::webbridge;

namespace
{
const juce::String url = "http://192.168.1.20:45789/";
PuLeNRemote::Touch touch (int kind, float x, float y) { return { kind, x, y }; }
} // namespace

// The panel is waiting (phoneOn) and the phone is already connected. The first kind-0 touch puts
// the off script ahead of all the touches and clears phoneOn, and the touches keep their order. No
// connected script follows because the connection did not change, and a frame is asked for because
// this is the first request while connected.
TEST (PageTick, FirstDownWhileThePanelWaitsHidesItThenTouchesInOrder)
{
    PageTickState s;
    s.phoneOn = true;
    s.phoneConnected = true;
    const auto plan = planPageTick (s, { touch (0, 97.5f, 199.0f), touch (1, 195.0f, 0.0f), touch (0, 0.0f, 398.0f) }, true, 1000, url);
    EXPECT_EQ (plan.scripts, (juce::StringArray { qrScript (url, QrState::off), touchScript (0, 97.5f, 199.0f),
                                                  touchScript (1, 195.0f, 0.0f), touchScript (0, 0.0f, 398.0f) }));
    EXPECT_FALSE (s.phoneOn);
    EXPECT_TRUE (plan.requestFrame);
}

TEST (PageTick, ConnectionChangesTellThePanelByTable)
{
    struct Row
    {
        bool phoneOn, wasConnected, connected;
        const char* script; // nullptr: no panel script
        bool phoneOnAfter;
    };
    // A rising edge sends connected and clears phoneOn whatever it was. A falling edge sends off,
    // or wait when phoneOn is set, and then keeps phoneOn. An unchanged connection sends no panel
    // script.
    const Row rows[] = {
        { true, false, true, "connected", false },  // a phone connects while the panel waits
        { false, false, true, "connected", false },
        { false, true, false, "off", false },       // it leaves: off, not back to waiting
        { true, true, false, "wait", true },        // the panel was put up again meanwhile
        { true, false, false, nullptr, true },
        { false, true, true, nullptr, false },
    };
    for (const auto& row : rows)
    {
        PageTickState s;
        s.phoneOn = row.phoneOn;
        s.phoneConnected = row.wasConnected;
        const auto plan = planPageTick (s, {}, row.connected, 5000, url);
        if (row.script == nullptr)
            EXPECT_TRUE (plan.scripts.isEmpty());
        else
            EXPECT_EQ (plan.scripts, juce::StringArray (qrScript (url, row.script == juce::String ("connected") ? QrState::connected
                                                                     : row.script == juce::String ("wait")    ? QrState::wait
                                                                                                               : QrState::off)));
        // In every row phoneConnected takes on the new connection state.
        EXPECT_EQ (s.phoneConnected, row.connected);
        EXPECT_EQ (s.phoneOn, row.phoneOnAfter);
    }
}

TEST (PageTick, TouchesComeBeforeTheConnectionScriptAndTheFrame)
{
    PageTickState s;
    s.phoneOn = true;
    // phoneConnected starts false, so the connection script for this rising edge comes after the
    // touches, which themselves follow the off script raised by the first kind-0 touch.
    const auto plan = planPageTick (s, { touch (0, 10.0f, 10.0f), touch (2, 10.0f, 10.0f) }, true, 900, url);
    EXPECT_EQ (plan.scripts, (juce::StringArray { qrScript (url, QrState::off), touchScript (0, 10.0f, 10.0f),
                                                  touchScript (2, 10.0f, 10.0f), qrScript (url, QrState::connected) }));
    EXPECT_TRUE (plan.requestFrame);
}

TEST (PageTick, FrameRequestsAreSpacedSingleAndGivenUpAfterTwoSeconds)
{
    PageTickState s;
    // While disconnected, no frame is asked for even with none asked before.
    EXPECT_FALSE (planPageTick (s, {}, false, 100, url).requestFrame);
    EXPECT_TRUE (planPageTick (s, {}, true, 1000, url).requestFrame);
    // The request at 1000 is still unanswered, so none goes out at 1033.
    EXPECT_FALSE (planPageTick (s, {}, true, 1033, url).requestFrame); // one in flight
    s.frameRequestPending = false;                                      // the answer arrives
    // Once the answer is in, the next request needs more than 44 ms since the last one: 1044 -
    // 1000 = 44 is refused, 1045 is allowed.
    EXPECT_FALSE (planPageTick (s, {}, true, 1044, url).requestFrame);  // 44 ms: too soon
    EXPECT_TRUE (planPageTick (s, {}, true, 1045, url).requestFrame);   // more than 44 ms
    // The request from 1045 counts as lost only after more than 2000 ms: 3045 is exactly 2000 and
    // waits, while 3046 is 2001 and asks again.
    EXPECT_FALSE (planPageTick (s, {}, true, 3045, url).requestFrame);  // unanswered for 2000 ms: still waiting
    EXPECT_TRUE (planPageTick (s, {}, true, 3046, url).requestFrame);   // given up, asked again
    EXPECT_EQ (s.lastFrameRequestMs, 3046u);

    // Across the millisecond counter's wrap.
    PageTickState w;
    w.lastFrameRequestMs = 0xffffffe0u;
    // Unsigned subtraction wraps 0x10 - 0xffffffe0 to 0x30, which is 48 ms and more than 44, so
    // the request goes out.
    EXPECT_TRUE (planPageTick (w, {}, true, 0x10u, url).requestFrame);
}

TEST (PageTick, ToggleStates)
{
    // A true first argument gives off whatever the second is; otherwise the second picks connected
    // when true and wait when false.
    EXPECT_EQ (qrStateForToggle (true, true), QrState::off);
    EXPECT_EQ (qrStateForToggle (true, false), QrState::off);
    EXPECT_EQ (qrStateForToggle (false, true), QrState::connected);
    EXPECT_EQ (qrStateForToggle (false, false), QrState::wait);
}
