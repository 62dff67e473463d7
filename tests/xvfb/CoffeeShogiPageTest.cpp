// The coffee-break page in the real web view (WebKitGTK in its own process) on a virtual display.
#include "coffee/web/CoffeeDiagnostics.h"
#include "coffee/web/CoffeeShogi.h"
#include "coffee/web/WebBridge.h"
#include "support/TestSupport.h"
#include "support/WebViewSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
/** A page host on the desktop, built the way the window builds it, with counting hooks. */
struct ShownPage
{
    std::unique_ptr<CoffeeShogi> host;
    int closes = 0, readies = 0, restarts = 0, phones = 0, qrCloses = 0;

    explicit ShownPage (float zoom = 1.0f)
    {
        {
            test::ScopedWebViewChildFromThisBinary child;
            host = std::make_unique<CoffeeShogi> (zoom);
        }
        host->onClose = [this] { ++closes; };
        host->onReady = [this] { ++readies; };
        host->onRestart = [this] { ++restarts; };
        host->onPhone = [this] { ++phones; };
        host->onPhoneQrClosed = [this] { ++qrCloses; };
        host->setSize (195, 398);
        host->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        host->setVisible (true);
    }

    ~ShownPage()
    {
        if (host != nullptr)
            host->removeFromDesktop();
    }

    juce::String evaluate (const juce::String& script) { return test::evaluateInPage (*host, script); }

    void emit (const juce::String& name) { host->runScriptWithoutResult ("window.__JUCE__.backend.emitEvent('" + name + "',{})"); }
};

class CoffeeShogiPage : public test::WebPageTest
{
protected:
    CoffeeShogiPage() : WebPageTest ("page") {}
};
} // namespace

TEST_F (CoffeeShogiPage, PageFromTheArchiveBecomesReadyAndLogsIt)
{
    ShownPage page;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 15000)) << "the page never became ready";
    const auto readyMs = juce::Time::getMillisecondCounterHiRes() - start;
    std::cout << "[ page ready after " << readyMs << " ms ]" << std::endl;
    EXPECT_EQ (page.readies, 1);
    EXPECT_TRUE (page.host->getStartUrl().endsWith ("&cbezoom=1.0000&cbefit=1&auto"));

    EXPECT_EQ (page.evaluate (webbridge::probeScript()), "shogi/play");
    const auto frame = page.evaluate (webbridge::frameScript());
    const auto doubled = webbridge::frameImageFromDataUrl (frame);
    ASSERT_TRUE (doubled.isValid()) << frame.substring (0, 80);
    EXPECT_EQ (doubled.getWidth(), 390);
    // The background user script made the page black behind the canvas.
    EXPECT_EQ (page.evaluate ("getComputedStyle(document.body).backgroundColor"), "rgb(0, 0, 0)");

    // The log: a fresh start, the page served from the archive, then the ready line.
    juce::StringArray lines;
    lines.addLines (webLogFile().loadFileAsString());
    ASSERT_GE (lines.size(), 3) << webLogFile().getFullPathName();
    EXPECT_TRUE (lines[0].startsWith ("start "));
    EXPECT_TRUE (lines.joinIntoString ("\n").contains (" edition.html ("));
    // The page's own messages arrive through the log hook.
    EXPECT_TRUE (test::pumpUntil ([&] { return webLogFile().loadFileAsString().contains ("\nboot\t"); }, 5000))
        << webLogFile().loadFileAsString();
    const auto text = webLogFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("ready\t")) << text;
    EXPECT_TRUE (text.contains ("ms cbeReady") || text.contains ("ms shogi/")) << text;
}

TEST_F (CoffeeShogiPage, CloseEventsRunTheHookOnceEachAndCaseMatters)
{
    ShownPage page;
    ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 15000));

    page.emit ("coffeeclose");
    page.emit ("CBECLOSE");
    page.evaluate ("1"); // the events above have been delivered once this answers
    test::pumpMessages (100);
    EXPECT_EQ (page.closes, 0);

    page.host->runScriptWithoutResult (debugCloseScript());
    EXPECT_TRUE (test::pumpUntil ([&] { return page.closes == 1; }, 5000));
    // The page's own close button, pressed by a phone touch.
    page.host->runScriptWithoutResult (webbridge::touchScript (0, 179.0f, 13.0f));
    EXPECT_TRUE (test::pumpUntil ([&] { return page.closes == 2; }, 5000));
    page.emit ("cbePhone");
    page.emit ("cbePhoneQrClosed");
    EXPECT_TRUE (test::pumpUntil ([&] { return page.phones == 1 && page.qrCloses == 1; }, 5000));
    test::pumpMessages (200);
    EXPECT_EQ (page.closes, 2);
}

TEST_F (CoffeeShogiPage, RestartTwiceReloadsOnceAndTheReloadedPageIsReadyAgain)
{
    ShownPage page;
    ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 15000));
    EXPECT_EQ (page.evaluate ("window.__marker=1;String(window.__marker)"), "1");

    page.host->runScriptWithoutResult ("window.__JUCE__.backend.emitEvent('cbeRestart',{});"
                                       "window.__JUCE__.backend.emitEvent('cbeRestart',{});");
    ASSERT_TRUE (test::pumpUntil ([&] { return page.restarts >= 1; }, 5000));
    EXPECT_FALSE (page.host->isRestarting());
    ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 15000));
    test::pumpMessages (500);
    EXPECT_EQ (page.restarts, 1);
    EXPECT_EQ (page.readies, 2);
    // A fresh document: what the old one held is gone.
    EXPECT_EQ (page.evaluate ("String(window.__marker)"), "undefined");
}
