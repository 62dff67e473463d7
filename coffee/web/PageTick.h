#pragma once

#include "coffee/remote/PuLeNRemote.h"
#include "coffee/web/WebBridge.h"

#include <vector>

namespace vorna
{
/** What the coffee-break window keeps about the page between its timer ticks. */
struct PageTickState
{
    bool phoneOn = false;
    bool phoneConnected = false;
    bool frameRequestPending = false;
    juce::uint32 lastFrameRequestMs = 0;
};

/** One tick's work for the page, in the order it is sent: the "off" panel script for a first
    touch-down while the panel waits, each touch, the panel script for a connection change; then
    whether to ask the page for a frame. */
struct PageTickPlan
{
    juce::StringArray scripts;
    bool requestFrame = false;
};

/** A frame is asked for only when more than this has passed since the last request. */
inline constexpr juce::uint32 pageFrameSpacingMs = 44;
/** A frame request whose answer has not come after this long is given up, so frames resume. */
inline constexpr juce::uint32 pageFrameAnswerLimitMs = 2000;

/** Plans one tick and updates the state (a planned frame request is marked pending at nowMs). */
PageTickPlan planPageTick (PageTickState& state, const std::vector<PuLeNRemote::Touch>& touches, bool connected,
                           juce::uint32 nowMs, const juce::String& remoteUrl);

/** The panel state the phone toggle sends, given whether the panel was up before the toggle. */
webbridge::QrState qrStateForToggle (bool panelWasOn, bool connected);
} // namespace vorna
