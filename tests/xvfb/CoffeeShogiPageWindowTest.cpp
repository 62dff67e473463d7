// The coffee-break window showing the page in the real web view: the page host inside the
// window, its close chain through the page's hide step, the phone toggle with frames and
// touches between a phone on loopback and the page, and the "phone" diagnostics switch.
#include "coffee/CoffeeWindow.h"
#include "coffee/web/CoffeeDiagnostics.h"
#include "coffee/web/CoffeeShogi.h"
#include "coffee/web/WebBridge.h"
#include "support/TestSupport.h"
#include "support/WebViewSupport.h"
#include "unit/RemoteTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace vorna;

namespace
{
class CoffeeShogiPageWindow : public test::WebPageTest
{
protected:
    CoffeeShogiPageWindow() : WebPageTest ("pagewindow") {}

    void TearDown() override
    {
        test::pumpMessages (50);
        WebPageTest::TearDown();
    }

    /** The window as the editor opens it when the page is chosen, with a counting close hook. */
    std::unique_ptr<CoffeeWindow> openWindow()
    {
        std::unique_ptr<CoffeeWindow> window;
        {
            test::ScopedWebViewChildFromThisBinary child;
            window = std::make_unique<CoffeeWindow> (juce::Rectangle<int> (100, 100, 980, 600), true);
        }
        window->onClose = [this] { ++closes; };
        return window;
    }

    static CoffeeShogi* pageOf (CoffeeWindow& window) { return dynamic_cast<CoffeeShogi*> (window.pageHost.get()); }

    static juce::String evaluate (CoffeeShogi& page, const juce::String& script) { return test::evaluateInPage (page, script); }

    int closes = 0;
};
} // namespace

TEST_F (CoffeeShogiPageWindow, ThePageIsShownAndEveryClosePathRunsTheHookOnce)
{
    // The page's own close event, then the title-bar button while the first close is under way.
    for (const bool fromPage : { true, false })
    {
        closes = 0;
        auto window = openWindow();
        ASSERT_EQ (window->console, nullptr) << "a page host exists: no fallback to the game";
        auto* page = pageOf (*window);
        ASSERT_NE (page, nullptr);
        auto* bare = window->getBareWindow();
        ASSERT_NE (bare, nullptr);
        EXPECT_EQ (bare->getContentComponent(), page);
        EXPECT_EQ (bare->getConstrainer(), &bare->pageConstrainer);
        EXPECT_TRUE (bare->isAlwaysOnTop());
        EXPECT_EQ (window->getTimerInterval(), 33);
        EXPECT_GE (page->getHeight(), 300);
        ASSERT_TRUE (test::pumpUntil ([&] { return page->isReady(); }, 15000)) << "the page never became ready";

        if (fromPage)
            page->runScriptWithoutResult (debugCloseScript());
        else
            bare->closeButtonPressed();
        ASSERT_TRUE (test::pumpUntil ([&] { return closes == 1; }, 5000)) << (fromPage ? "page" : "title bar");
        bare->closeButtonPressed();
        page->runScriptWithoutResult (debugCloseScript());
        test::pumpMessages (600); // past the page's hide step
        EXPECT_EQ (closes, 1) << (fromPage ? "page" : "title bar");
    }
}

// A phone on loopback (this test is the phone): the toggle starts the window's server and shows
// the panel, which strangers leave up and the phone's page load turns into the connected mark;
// the phone gets the page's frames doubled, and its taps move a piece on the page.
TEST_F (CoffeeShogiPageWindow, ThePhoneGetsThePagesFramesAndItsTapsReachThePage)
{
    auto window = openWindow();
    auto* page = pageOf (*window);
    ASSERT_NE (page, nullptr);
    ASSERT_TRUE (test::pumpUntil ([&] { return page->isReady(); }, 15000));

    window->togglePhone();
    ASSERT_NE (window->remote, nullptr) << "no free port for the phone remote";
    EXPECT_TRUE (window->phoneOn);
    EXPECT_TRUE (window->remoteUrl.startsWith ("http://"));
    EXPECT_TRUE (window->remoteUrl.endsWith (":" + juce::String (window->remote->port) + "/" + juce::String (window->remote->secret()) + "/"))
        << window->remoteUrl;
    EXPECT_TRUE (test::pumpUntil ([&] { return evaluate (*page, "JSON.stringify(CoffeeBreak.qa.phone().panel)") == "true"; }, 5000));

    // Strangers on the network (a silent connection, "/", a wrong secret) leave the panel up.
    auto wrong = window->remote->secret();
    wrong.back() = wrong.back() == 'A' ? 'B' : 'A';
    test::LoopbackClient silent (window->remote->port);
    for (const auto& target : { std::string ("/"), "/" + wrong + "/" })
    {
        test::LoopbackClient stranger (window->remote->port);
        const auto answer = stranger.request (test::get (target));
        ASSERT_TRUE (answer.has_value()) << target;
        EXPECT_EQ (answer->status(), "404 Not Found") << target;
        window->timerCallback(); // the window's tick, now that the stranger has been answered
        EXPECT_FALSE (window->phoneConnected) << target;
        EXPECT_TRUE (window->phoneOn) << target;
        EXPECT_EQ (evaluate (*page, "JSON.stringify(CoffeeBreak.qa.phone().panel)"), "true") << target;
    }

    // The phone loads its page: the panel turns into the connected mark.
    test::LoopbackClient phone (window->remote->port);
    ASSERT_TRUE (phone.connected());
    const auto pageAnswer = phone.request (test::get (*window->remote, "/"));
    ASSERT_TRUE (pageAnswer.has_value());
    EXPECT_EQ (pageAnswer->status(), "200 OK");
    EXPECT_TRUE (test::pumpUntil ([&] { return evaluate (*page, "JSON.stringify(CoffeeBreak.qa.phone().mark)") == "true"; }, 5000));
    EXPECT_TRUE (window->phoneConnected);
    EXPECT_FALSE (window->phoneOn);

    juce::Image frame;
    ASSERT_TRUE (test::pumpUntil ([&]
                                  {
                                      const auto r = phone.request (test::get (*window->remote, "/frame"));
                                      if (r && r->status() == "200 OK")
                                          frame = juce::ImageFileFormat::loadFrom (r->body.data(), r->body.size());
                                      return frame.isValid();
                                  },
                                  15000));
    EXPECT_EQ (frame.getWidth(), 2 * webbridge::pageWidth);
    EXPECT_EQ (frame.getHeight(), 2 * webbridge::pageHeight);

    // The pawn in front of the left silver moves one square ahead: two taps in page units
    // (the board's squares are 20 units from (7.5, 66)).
    const auto movesNow = [&] { return evaluate (*page, "String(JSON.parse(CoffeeBreak.qa.position()).moves)").getIntValue(); };
    const int before = movesNow();
    for (const char* path : { "/t?e=d&x=57.5&y=196", "/t?e=u&x=57.5&y=196", "/t?e=d&x=57.5&y=176", "/t?e=u&x=57.5&y=176" })
    {
        const auto answer = phone.request (test::get (*window->remote, path));
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (answer->status(), "204 No Content");
        test::pumpMessages (60); // one window tick per touch pair at most
    }
    EXPECT_TRUE (test::pumpUntil ([&] { return movesNow() > before; }, 10000));
}

TEST_F (CoffeeShogiPageWindow, DiagnosticsValuePhoneTogglesThePhoneAfterFourSeconds)
{
    setenv ("VORNA_SHOGI_DEBUG", "phone", 1);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto window = openWindow();
    ASSERT_NE (pageOf (*window), nullptr);
    // Captured from here on: the page's own process was started by now and keeps its output.
    test::StdoutCapture out (test::makeTempFolder ("phone-stdout").getChildFile ("stdout.txt"));
    test::pumpUntil ([] { return false; }, 3000);
    EXPECT_EQ (window->remote, nullptr) << "nothing before the delay";
    ASSERT_TRUE (test::pumpUntil ([&] { return window->remote != nullptr; }, 15000));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 4000.0);
    EXPECT_TRUE (window->phoneOn);

    // The address can be followed without a camera: one line on the standard output.
    window->togglePhone();
    const auto printed = juce::StringArray::fromLines (out.text());
    EXPECT_EQ (printed.indexOf ("VORNA: phone remote at " + window->remoteUrl), 0) << printed.joinIntoString ("|");
    int announcements = 0;
    for (const auto& line : printed)
        announcements += line.startsWith ("VORNA: phone remote at ");
    EXPECT_EQ (announcements, 1);
}
