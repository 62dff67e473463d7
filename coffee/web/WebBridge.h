#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace vorna
{
/** The scripts the plug-in runs in the coffee-break page and the texts it reads back. Each
    script guards itself, so a page without the bridge functions ignores it. */
namespace webbridge
{
/** The phone panel's states as the page knows them. */
enum class QrState { wait, connected, off };
const char* qrStateName (QrState state) noexcept;

/** The panel update from the window's timer; url is written as a JSON string. */
juce::String qrScript (const juce::String& url, QrState state);
/** The same from the phone toggle, which also tolerates a page without window.CBE. */
juce::String qrToggleScript (const juce::String& url, QrState state);
/** One phone touch; x and y in page units (0..195, 0..398), sent as fractions with four decimals. */
juce::String touchScript (int kind, float x, float y);
const juce::String& frameScript();
const juce::String& probeScript();
const juce::String& pageHideScript();
const juce::String& reloadScript();
/** Injected into every page load: a black background before the page paints. */
const juce::String& backgroundUserScript();

/** Whether a probe answer ("show/phase") says the page is ready. */
bool probeSaysReady (const juce::String& probeText);

/** The zoom as the start address writes it: clamped to [0.5, 4], four decimals. */
juce::String zoomText (float pageZoom);

/** The start address below the resource-provider root; debugValue is VORNA_SHOGI_DEBUG. */
juce::String startUrl (const juce::String& providerRoot, float pageZoom, const juce::String& debugValue);

/** The page's design size, which phone touches and frames are measured in. */
constexpr int pageWidth = 195;
constexpr int pageHeight = 398;

/** The largest page frame accepted (a page could hand over any size). */
constexpr int maxFrameWidth = 4 * pageWidth;
constexpr int maxFrameHeight = 4 * pageHeight;

/** The phone's picture from the frame script's answer: a PNG data URL, checked (size and
    integrity) before it is decoded, then doubled so each page dot becomes a 2 x 2 block. Invalid
    when anything is off. */
juce::Image frameImageFromDataUrl (const juce::String& text);
} // namespace webbridge
} // namespace vorna
