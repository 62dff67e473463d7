// The scripts the plug-in runs in the coffee-break page, the start address and the frame check.
#include "coffee/web/WebBridge.h"

#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::webbridge;

// Each script is compared as an exact string. Each wraps its call in try/catch, tests that
// CBE.showPhoneQr exists before calling it, and the toggle form also tests window.CBE. The address
// goes inside double quotes with double quotes and backslashes escaped, while single quotes pass
// through as they are.
TEST (WebBridge, ScriptsByteForByte)
{
    EXPECT_EQ (qrScript ("http://192.168.1.20:45789/", QrState::wait),
               "try{CBE.showPhoneQr&&CBE.showPhoneQr(\"http://192.168.1.20:45789/\",'wait');}catch(e){}");
    EXPECT_EQ (qrScript ("http://10.0.0.2:45790/", QrState::connected),
               "try{CBE.showPhoneQr&&CBE.showPhoneQr(\"http://10.0.0.2:45790/\",'connected');}catch(e){}");
    EXPECT_EQ (qrToggleScript ("http://10.0.0.2:45790/", QrState::off),
               "try{window.CBE&&CBE.showPhoneQr&&CBE.showPhoneQr(\"http://10.0.0.2:45790/\",'off');}catch(e){}");
    // Quotes and backslashes in the address cannot break out of the string.
    EXPECT_EQ (qrScript ("a\"b\\c'", QrState::off), "try{CBE.showPhoneQr&&CBE.showPhoneQr(\"a\\\"b\\\\c'\",'off');}catch(e){}");

    // frameScript and probeScript are expressions that return a string, and they yield an empty
    // string when the page object is absent or throws.
    EXPECT_EQ (frameScript(), "(function(){try{return window.CBE&&CBE.frame?CBE.frame():'';}catch(e){return '';}})()");
    EXPECT_EQ (probeScript(),
               "(function(){var C=window.CoffeeBreak,s=C&&C.st;return s?String(s.show)+'/'+String(s.phase):'';})()");
    EXPECT_EQ (pageHideScript(),
               "try{window.dispatchEvent(new Event('pagehide'));Object.defineProperty(document,'visibilityState',{configurable:true,"
               "get:function(){return 'hidden';}});document.dispatchEvent(new Event('visibilitychange'));}catch(e){}");
    EXPECT_EQ (reloadScript(), "try{location.reload();}catch(e){}");
    EXPECT_EQ (backgroundUserScript(),
               "(function(){var r=document.documentElement;if(r){r.style.setProperty('background','#000','important');}var "
               "st=document.createElement('style');st.textContent='html,body{background:#000 !important}';(document.head||r)."
               "appendChild(st);})();");
}

// The coordinates are divided by 195 and 398 and printed with four decimals, without clamping: 10
// becomes 0.0513, 100 becomes 0.2513, -19.5 becomes -0.1000 and 597 becomes 1.5000.
TEST (WebBridge, TouchNumbersByTable)
{
    struct Row
    {
        int kind;
        float x, y;
        const char* text;
    };
    const Row rows[] = {
        { 0, 195.0f, 398.0f, "try{CBE.touch&&CBE.touch(0,1.0000,1.0000);}catch(e){}" },
        { 1, 97.5f, 199.0f, "try{CBE.touch&&CBE.touch(1,0.5000,0.5000);}catch(e){}" },
        { 2, 0.0f, 0.0f, "try{CBE.touch&&CBE.touch(2,0.0000,0.0000);}catch(e){}" },
        { 0, 10.0f, 100.0f, "try{CBE.touch&&CBE.touch(0,0.0513,0.2513);}catch(e){}" },
        { 1, -19.5f, 597.0f, "try{CBE.touch&&CBE.touch(1,-0.1000,1.5000);}catch(e){}" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (touchScript (row.kind, row.x, row.y), juce::String (row.text));
}

TEST (WebBridge, ProbeReadinessByTable)
{
    // Ready means "shogi/" followed by a non-empty phase that is not boot, gen, settle or ask. The
    // match is case-sensitive, so "shogi/Boot" counts as ready and "Shogi/play" does not.
    const std::pair<const char*, bool> rows[] = {
        { "shogi/play", true },   { "shogi/think", true }, { "shogi/over", true },  { "shogi/x/y", true },
        { "shogi/boot", false },  { "shogi/gen", false },  { "shogi/settle", false }, { "shogi/ask", false },
        { "shogi/", false },      { "", false },           { "chess/play", false },  { "Shogi/play", false },
        { "shogi", false },       { "shogi/Boot", true },
    };
    for (const auto& [text, ready] : rows)
        EXPECT_EQ (probeSaysReady (text), ready) << text;
}

TEST (WebBridge, ZoomTextAndStartAddressByTable)
{
    // The zoom is clamped to the range 0.5 to 4.0 and printed with four decimals, and NaN falls to
    // 0.5.
    const std::pair<float, const char*> zooms[] = {
        { 0.2f, "0.5000" }, { 0.5f, "0.5000" }, { 1.0f, "1.0000" }, { 1.23456f, "1.2346" },
        { 4.0f, "4.0000" }, { 7.0f, "4.0000" }, { std::numeric_limits<float>::quiet_NaN(), "0.5000" },
    };
    for (const auto& [zoom, text] : zooms)
        EXPECT_EQ (zoomText (zoom), juce::String (text)) << zoom;

    const juce::String base = "juce://juce.backend/coffee-break-v0.1-20260929/edition.html?qa&floating-demo&sound&show=shogi&cbedirect&cbemute";
    const std::pair<const char*, const char*> debug[] = {
        { "", "" }, { "title", "" }, { "start", "" }, { "close", "&auto" }, { "1", "&auto" },
        { "phone", "&auto" }, { "pulen", "&auto" }, { "restart", "&auto" }, { "Title", "&auto" },
    };
    // The start address always carries cbezoom and cbefit=1. "&auto" is added for every debug
    // value except empty, "title" and "start", and the check is case-sensitive, so "Title" still
    // gets it.
    for (const auto& [value, suffix] : debug)
        EXPECT_EQ (startUrl ("juce://juce.backend/", 1.0f, value), base + "&cbezoom=1.0000&cbefit=1" + suffix) << value;
}

namespace
{
// Wraps an image as a base64 PNG data URL, the form that frameImageFromDataUrl accepts.
juce::String dataUrlOf (const juce::Image& image)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    return "data:image/png;base64," + juce::Base64::toBase64 (png.getData(), png.getDataSize());
}
} // namespace

TEST (WebBridge, FramesAreCheckedThenDoubled)
{
    // A pageWidth × pageHeight frame comes back as 390×796, so each source pixel becomes a 2×2
    // block: pixel (194, 397) fills x 388 to 389 and y 794 to 795.
    juce::Image page (juce::Image::RGB, pageWidth, pageHeight, true);
    page.setPixelAt (0, 0, juce::Colours::red);
    page.setPixelAt (194, 397, juce::Colours::blue);
    const auto doubled = frameImageFromDataUrl (dataUrlOf (page));
    ASSERT_TRUE (doubled.isValid());
    EXPECT_EQ (doubled.getWidth(), 390);
    EXPECT_EQ (doubled.getHeight(), 796);
    for (auto [x, y] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })
        EXPECT_EQ (doubled.getPixelAt (x, y).getARGB(), juce::Colours::red.getARGB());
    for (auto [x, y] : { std::pair { 388, 794 }, { 389, 795 } })
        EXPECT_EQ (doubled.getPixelAt (x, y).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ (doubled.getPixelAt (2, 2).getARGB(), juce::Colours::black.getARGB());

    const auto good = dataUrlOf (page);
    // Each of these is rejected: an empty string, no comma, no data: prefix, a non-image type, bad
    // base64, base64 that is not a PNG, a truncated PNG, and a PNG one pixel wider than
    // maxFrameWidth or taller than maxFrameHeight.
    const juce::String bad[] = {
        "", "data:image/png;base64", "image/png;base64," + good.fromFirstOccurrenceOf (",", false, false),
        "data:text/plain;base64,aGVsbG8=", "data:image/png;base64,!!!!", "data:image/png;base64,aGVsbG8=",
        good.dropLastCharacters (40),
        dataUrlOf (juce::Image (juce::Image::RGB, maxFrameWidth + 1, 10, true)),
        dataUrlOf (juce::Image (juce::Image::RGB, 10, maxFrameHeight + 1, true)),
    };
    for (const auto& text : bad)
        EXPECT_FALSE (frameImageFromDataUrl (text).isValid()) << text.substring (0, 60);

    // A JPEG is not a page frame, whatever its size.
    juce::MemoryOutputStream jpeg;
    // The page image is encoded as JPEG under an image/jpeg data URL, and it must be rejected even
    // though its size is within the limits.
    juce::JPEGImageFormat().writeImageToStream (page, jpeg);
    EXPECT_FALSE (frameImageFromDataUrl ("data:image/jpeg;base64," + juce::Base64::toBase64 (jpeg.getData(), jpeg.getDataSize())).isValid());
}

