/*
 * Turns one timer tick's remote touches and connection state into page scripts and a frame-request
 * decision. It updates the kept PageTickState so the next tick sees what was already sent, and
 * qrStateForToggle picks the panel state for the phone toggle.
 */
#include "coffee/web/PageTick.h"

namespace vorna
{
PageTickPlan planPageTick (PageTickState& state, const std::vector<PuLeNRemote::Touch>& touches, bool connected,
                           juce::uint32 nowMs, const juce::String& remoteUrl)
{
    using webbridge::QrState;
    PageTickPlan plan;

    for (const auto& t : touches)
    {
        // A kind-0 touch while the panel is on first turns the panel off, so the off script is
        // queued ahead of that touch's own script.
        if (state.phoneOn && t.kind == 0)
        {
            state.phoneOn = false;
            plan.scripts.add (webbridge::qrScript (remoteUrl, QrState::off));
        }
        plan.scripts.add (webbridge::touchScript (t.kind, t.x, t.y));
    }

    if (connected != state.phoneConnected)
    {
        state.phoneConnected = connected;
        if (connected)
            state.phoneOn = false;
        plan.scripts.add (webbridge::qrScript (remoteUrl, connected ? QrState::connected : state.phoneOn ? QrState::wait : QrState::off));
    }

    // Unsigned subtraction gives the true gap across the wrap: last 4294967290 and now 10 give 16.
    const juce::uint32 sinceLast = nowMs - state.lastFrameRequestMs; // the counter wraps
    if (state.frameRequestPending && sinceLast > pageFrameAnswerLimitMs)
        state.frameRequestPending = false;
    if (connected && ! state.frameRequestPending && sinceLast > pageFrameSpacingMs)
    {
        state.lastFrameRequestMs = nowMs;
        state.frameRequestPending = true;
        plan.requestFrame = true;
    }
    return plan;
}

webbridge::QrState qrStateForToggle (bool panelWasOn, bool connected)
{
    using webbridge::QrState;
    return panelWasOn ? QrState::off : connected ? QrState::connected : QrState::wait;
}
} // namespace vorna
