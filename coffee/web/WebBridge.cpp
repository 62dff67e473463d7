/*
 * Builds the JavaScript texts the plug-in sends into the page and reads the page's answers back.
 * The builders only assemble strings: a URL is quoted as JSON, and touch positions become
 * fractions of the page's design size. The fixed scripts are built once, into function-local
 * statics. On the way back, probeSaysReady reads the probe's "show/phase" answer.
 * frameImageFromDataUrl turns the frame script's data URL into an image, and the bytes pass
 * checkPlainPng before the image decoder sees them.
 */
#include "coffee/web/WebBridge.h"

#include "coffee/web/PngCheck.h"

namespace vorna::webbridge
{
const char* qrStateName (QrState state) noexcept
{
    switch (state)
    {
        case QrState::wait: return "wait";
        case QrState::connected: return "connected";
        // off, and any value outside the enum, fall through to "off".
        case QrState::off: break;
    }
    return "off";
}

namespace
{
// The text is quoted and escaped as a one-line JSON string, so quotes or backslashes in a URL
// cannot end the script's string literal.
juce::String jsonString (const juce::String& text) { return juce::JSON::toString (juce::var (text), true); }

juce::String fraction (float value, int span)
{
    // For example, 97.5 over 195 gives "0.5000". Values outside the span are passed on as they
    // are, not clamped.
    return juce::String (static_cast<double> (value) / span, 4);
}
} // namespace

juce::String qrScript (const juce::String& url, QrState state)
{
    return "try{CBE.showPhoneQr&&CBE.showPhoneQr(" + jsonString (url) + ",'" + qrStateName (state) + "');}catch(e){}";
}

juce::String qrToggleScript (const juce::String& url, QrState state)
{
    // Unlike qrScript, this checks window.CBE before CBE.showPhoneQr, so the call is skipped
    // rather than thrown and caught when the page has no CBE.
    return "try{window.CBE&&CBE.showPhoneQr&&CBE.showPhoneQr(" + jsonString (url) + ",'" + qrStateName (state) + "');}catch(e){}";
}

juce::String touchScript (int kind, float x, float y)
{
    return "try{CBE.touch&&CBE.touch(" + juce::String (kind) + "," + fraction (x, pageWidth) + "," + fraction (y, pageHeight)
           + ");}catch(e){}";
}

const juce::String& frameScript()
{
    static const juce::String s = "(function(){try{return window.CBE&&CBE.frame?CBE.frame():'';}catch(e){return '';}})()";
    return s;
}

const juce::String& probeScript()
{
    // Answers "show/phase" from window.CoffeeBreak.st, or an empty string while the page has not
    // set that up.
    static const juce::String s =
        "(function(){var C=window.CoffeeBreak,s=C&&C.st;return s?String(s.show)+'/'+String(s.phase):'';})()";
    return s;
}

const juce::String& pageHideScript()
{
    // Fires pagehide, then makes document.visibilityState read "hidden" before firing
    // visibilitychange, so listeners that look at the state see it hidden.
    static const juce::String s =
        "try{window.dispatchEvent(new Event('pagehide'));Object.defineProperty(document,'visibilityState',"
        "{configurable:true,get:function(){return 'hidden';}});document.dispatchEvent(new Event('visibilitychange'));}catch(e){}";
    return s;
}

const juce::String& reloadScript()
{
    static const juce::String s = "try{location.reload();}catch(e){}";
    return s;
}

const juce::String& backgroundUserScript()
{
    static const juce::String s =
        "(function(){var r=document.documentElement;if(r){r.style.setProperty('background','#000','important');}"
        "var st=document.createElement('style');st.textContent='html,body{background:#000 !important}';"
        "(document.head||r).appendChild(st);})();";
    return s;
}

bool probeSaysReady (const juce::String& probeText)
{
    // For example, "shogi/play" and "shogi/a/b" are ready, while "shogi/gen" and "shogi/" are not.
    // Any show other than shogi is never ready.
    if (! probeText.startsWith ("shogi/"))
        return false;
    const auto tail = probeText.fromFirstOccurrenceOf ("/", false, false);
    return tail.isNotEmpty() && tail != "gen" && tail != "settle" && tail != "ask" && tail != "boot";
}

juce::String zoomText (float pageZoom)
{
    // A NaN zoom reads as the smallest.
    const float z = pageZoom >= 0.5f ? std::min (pageZoom, 4.0f) : 0.5f;
    // For example, 6 gives "4.0000" and 0.2 gives "0.5000".
    return juce::String (static_cast<double> (z), 4);
}

juce::String startUrl (const juce::String& providerRoot, float pageZoom, const juce::String& debugValue)
{
    // For example, "1" adds "&auto", while "start" or an unset value does not.
    const bool autoAccept = debugValue.isNotEmpty() && debugValue != "title" && debugValue != "start";
    return providerRoot + "coffee-break-v0.1-20260929/edition.html?qa&floating-demo&sound&show=shogi&cbedirect&cbemute"
           + "&cbezoom=" + zoomText (pageZoom) + "&cbefit=1" + (autoAccept ? "&auto" : "");
}

juce::Image frameImageFromDataUrl (const juce::String& text)
{
    if (! text.startsWith ("data:image") || ! text.containsChar (','))
        return {};
    // Base64 of the largest accepted PNG stays far below this; anything longer is not a frame.
    const auto payload = text.fromFirstOccurrenceOf (",", false, false);
    if (payload.length() > 16 * 1024 * 1024)
        return {};

    juce::MemoryOutputStream bytes;
    if (! juce::Base64::convertFromBase64 (bytes, payload))
        return {};

    // The PNG's own size and integrity are checked before decoding, so the decoder only gets files
    // that pass.
    const auto size = checkPlainPng (bytes.getData(), bytes.getDataSize(), maxFrameWidth, maxFrameHeight);
    if (! size.has_value())
        return {};

    const auto decoded = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getDataSize());
    // A decoded size that differs from the size the check read means the decoder saw something
    // else, so the frame is dropped.
    if (! decoded.isValid() || decoded.getWidth() != size->x || decoded.getHeight() != size->y)
        return {};

    // Each page dot becomes an exact 2 x 2 block (a scaled drawing would soften the edges).
    juce::Image doubled (juce::Image::ARGB, decoded.getWidth() * 2, decoded.getHeight() * 2, true);
    const juce::Image::BitmapData from (decoded, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (doubled, juce::Image::BitmapData::writeOnly);
    // For example, a 195 x 398 frame becomes 390 x 796. The image starts cleared, and the loops
    // write every one of its pixels.
    for (int y = 0; y < decoded.getHeight(); ++y)
        for (int x = 0; x < decoded.getWidth(); ++x)
        {
            const auto colour = from.getPixelColour (x, y);
            to.setPixelColour (2 * x, 2 * y, colour);
            to.setPixelColour (2 * x + 1, 2 * y, colour);
            to.setPixelColour (2 * x, 2 * y + 1, colour);
            to.setPixelColour (2 * x + 1, 2 * y + 1, colour);
        }
    return doubled;
}
} // namespace vorna::webbridge
