// The coffee-break page from the embedded archive in a real browser (headless Chromium), driven
// with the plug-in's own scripts.
#include "coffee/web/CoffeeDiagnostics.h"
#include "coffee/web/WebBridge.h"
#include "coffee/web/WebResources.h"
#include "support/PageDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include "support/TestHelpers.h"

using namespace vorna;
using namespace vorna::webbridge;

namespace
{
/** Down and up at one point of the page (page units). */
juce::var tap (float x, float y)
{
    return juce::Array<juce::var> { touchScript (0, x, y), touchScript (2, x, y) };
}

// Where the page draws what the test presses: the board's squares are 20 units from (7.5, 66).
juce::Point<float> squareCentre (int column, int row) { return { 7.5f + (column + 0.5f) * 20.0f, 66.0f + (row + 0.5f) * 20.0f }; }
} // namespace

TEST (CoffeePageBrowser, PageKeepsItsSideOfTheBridge)
{
    const auto chromium = test::findChromium();
    if (chromium == juce::File())
        GTEST_SKIP() << "Chromium is not installed";

    const auto folder = test::makeTempFolder ("page");
    const auto archive = folder.getChildFile ("page.zip");
    ASSERT_TRUE (archive.replaceWithData (embeddedWebArchiveCopy().getData(), embeddedWebArchiveSize()));

    // As long as a phone address gets: the widest LAN address, the last port, a secret folder.
    const juce::String url = "http://192.168.100.200:45808/Kq3_x-9ZaB0/";
    const auto pawn = squareCentre (2, 6), ahead = squareCentre (2, 5);
    auto* scripts = new juce::DynamicObject();
    scripts->setProperty ("startPath", startUrl ({}, 1.0f, "close"));
    scripts->setProperty ("startPathNoAuto", startUrl ({}, 1.0f, "title"));
    scripts->setProperty ("probe", probeScript());
    scripts->setProperty ("frame", frameScript());
    scripts->setProperty ("qrWait", qrToggleScript (url, QrState::wait));
    scripts->setProperty ("qrConnected", qrScript (url, QrState::connected));
    scripts->setProperty ("qrOff", qrScript (url, QrState::off));
    scripts->setProperty ("qrBadWait", qrScript ("javascript:alert(1)", QrState::wait));
    scripts->setProperty ("pageHide", pageHideScript());
    scripts->setProperty ("enter", debugEnterKeyScript());
    juce::Array<juce::var> pawnTouches;
    pawnTouches.addArray (*tap (pawn.x, pawn.y).getArray());
    pawnTouches.addArray (*tap (ahead.x, ahead.y).getArray());
    scripts->setProperty ("pawnTouches", pawnTouches);
    scripts->setProperty ("pawnFrom", 6 * 9 + 2);
    scripts->setProperty ("pawnTo", 5 * 9 + 2);
    scripts->setProperty ("qrCloseTouch", tap (168.0f, 96.0f));
    scripts->setProperty ("phoneButton", tap (154.0f, 13.0f));
    scripts->setProperty ("closeButton", tap (179.0f, 13.0f));
    scripts->setProperty ("titleButton", tap (143.0f, 326.0f));
    scripts->setProperty ("noButton", tap (135.0f, 227.0f));
    const auto scriptsFile = folder.getChildFile ("scripts.json");
    ASSERT_TRUE (scriptsFile.replaceWithText (juce::JSON::toString (juce::var (scripts))));

    const auto run = test::runPageDriver ("coffee_page_driver.py", chromium,
                                          { archive.getFullPathName(), scriptsFile.getFullPathName(),
                                            folder.getChildFile ("profile").getFullPathName() },
                                          folder.getChildFile ("result.json"), 60000);
    ASSERT_TRUE (run.ok()) << run.output << "\n" << run.resultText.substring (0, 3000);
    const auto& r = run.result;

    EXPECT_FALSE ((bool) r["qrBeforePageThrew"]);

    // Ready: the probe leaves the question by itself ("auto") and the first event says so.
    EXPECT_EQ (r["probeReady"].toString(), "shogi/play");
    EXPECT_TRUE (probeSaysReady (r["probeReady"].toString()));
    const auto first = r["firstEvent"];
    EXPECT_EQ (first[0].toString(), "cbeReady");
    EXPECT_EQ (first[1]["show"].toString(), "shogi");
    EXPECT_EQ (first[1]["phase"].toString(), "play");
    EXPECT_TRUE (first[1]["ms"].isDouble() || first[1]["ms"].isInt() || first[1]["ms"].isInt64());
    EXPECT_EQ (r["zoomCss"].toString(), "398px"); // fitted to its own height

    // The pawn moved one square ahead and the computer answered.
    EXPECT_EQ (r["pawnBefore"][0]["t"].toString(), "P");
    EXPECT_TRUE (r["pawnBefore"][1].isVoid() || r["pawnBefore"][1].isUndefined() || r["pawnBefore"][1].toString().isEmpty());
    EXPECT_TRUE (r["pawnAfter"][0].isVoid() || r["pawnAfter"][0].toString().isEmpty()) << juce::JSON::toString (r["pawnAfter"]);
    EXPECT_EQ (r["pawnAfter"][1]["t"].toString(), "P");
    EXPECT_EQ ((int) r["pawnAfter"][1]["s"], 0);
    EXPECT_TRUE (probeSaysReady (r["probeAfterMoves"].toString()));

    // The frame is a 195 x 398 PNG that the plug-in accepts and doubles.
    EXPECT_EQ ((int) r["frameSize"][0], 195);
    EXPECT_EQ ((int) r["frameSize"][1], 398);
    const auto doubled = frameImageFromDataUrl (r["frame"].toString());
    ASSERT_TRUE (doubled.isValid());
    EXPECT_EQ (doubled.getWidth(), 390);
    EXPECT_EQ (doubled.getHeight(), 796);

    // Phone panel: a readable QR code of the address, closed by its own button, then the mark.
    EXPECT_TRUE ((bool) r["phoneWait"]["panel"]);
    EXPECT_TRUE ((bool) r["phoneWait"]["qr"]);
    if (juce::File ("/usr/bin/zbarimg").existsAsFile())
    {
        EXPECT_EQ (r["qrDecoded"].toString(), url);
    }
    // The address under the code is whole, at the panel's own text size.
    juce::String shown;
    const auto* lines = r["phoneWait"]["lines"].getArray();
    EXPECT_NE (lines, nullptr);
    for (const auto& line : lines != nullptr ? *lines : juce::Array<juce::var>())
    {
        shown << line["text"].toString();
        EXPECT_EQ ((double) line["size"], 9.0) << line["text"].toString();
    }
    EXPECT_EQ (shown, url);
    EXPECT_FALSE ((bool) r["phoneAfterClose"]["panel"]);
    EXPECT_FALSE ((bool) r["phoneConnected"]["panel"]);
    EXPECT_TRUE ((bool) r["phoneConnected"]["mark"]);
    EXPECT_FALSE ((bool) r["phoneOff"]["mark"]);
    EXPECT_FALSE ((bool) r["phoneBadUrl"]["panel"]);

    juce::StringArray names;
    for (const auto& e : *r["events"].getArray())
        names.add (e[0].toString());
    EXPECT_EQ (names.joinIntoString (","), "cbeReady,cbePhoneQrClosed,cbePhone,cbeClose,cbeRestart");
    const auto close = (*r["events"].getArray())[3][1];
    EXPECT_EQ (close["show"].toString(), "shogi");
    EXPECT_EQ (close["from"].toString(), "play");

    EXPECT_EQ ((int) r["savedAfterHide"], 1);
    EXPECT_GE ((int) r["movesAfterReload"], 2);

    EXPECT_EQ (r["probeNoAuto"].toString(), "shogi/ask");
    EXPECT_FALSE (probeSaysReady (r["probeNoAuto"].toString()));
    EXPECT_TRUE (probeSaysReady (r["probeAfterEnter"].toString()));
    const auto afterNo = r["eventsAfterNo"];
    ASSERT_EQ (afterNo.size(), 1) << juce::JSON::toString (afterNo);
    EXPECT_EQ (afterNo[0][0].toString(), "coffeeClose");
    EXPECT_EQ (afterNo[0][1]["type"].toString(), "close");
}
