// The phone's touch page in a real browser (headless Chromium) against the loopback server.
#include "RemoteTestSupport.h"
#include "support/PageDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <mutex>
#include "support/TestHelpers.h"

using namespace vorna;
using namespace vorna::test;

namespace
{
/** What the server saw of the page: touches in order and how many frame requests overlapped. */
struct PageObserver
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PuLeNRemote::Touch> touches;
    int framesInFlight = 0, mostFramesInFlight = 0, frameRequests = 0, fromAnotherSite = 0;
    std::vector<std::string> outsideTheFolder; // what was asked for outside the secret folder
    bool firstMoveSeen = false, released = false;
    const PuLeNRemote* observed = nullptr;

    void attach (PuLeNRemote& server)
    {
        observed = &server;
        server.onTouch = [this] (const PuLeNRemote::Touch& t)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            touches.push_back (t);
        };
        server.beforeAnswerForTests = [this] (std::string_view head) { observe (head); };
    }

    void observe (std::string_view head)
    {
        std::unique_lock<std::mutex> lock (mutex);
        // The page's own requests are relative to its address, so they carry the secret folder.
        const auto folder = "GET /" + observed->secret();
        const auto route = head.substr (0, folder.size()) == folder ? head.substr (folder.size()) : std::string_view();
        if (head.find ("\r\nSec-Fetch-Site: same-site") != std::string_view::npos)
            ++fromAnotherSite;
        else if (route.empty() && head.substr (0, 17) != "GET /test-release")
            outsideTheFolder.emplace_back (head.substr (0, head.find ("\r\n")));
        if (route.substr (0, 6) == "/frame")
        {
            // Holding each frame answer a little makes overlapping requests visible.
            ++frameRequests;
            mostFramesInFlight = std::max (mostFramesInFlight, ++framesInFlight);
            changed.wait_for (lock, std::chrono::milliseconds (15), [] { return false; });
            --framesInFlight;
        }
        else if (route.substr (0, 6) == "/t?e=m" && ! firstMoveSeen)
        {
            // The first move is held until the driver has sent all its moves and the up, so
            // the page has to coalesce the moves behind it.
            firstMoveSeen = true;
            changed.wait_for (lock, std::chrono::milliseconds (generousMs * 3), [this] { return released; });
        }
        else if (head.substr (0, 17) == "GET /test-release")
        {
            released = true;
            changed.notify_all();
        }
    }
};
} // namespace

TEST (RemotePageBrowser, PageShowsFramesOneAtATimeAndSendsTouches)
{
    const auto chromium = findChromium();
    if (chromium == juce::File())
        GTEST_SKIP() << "Chromium is not installed";

    PuLeNRemote server (loopbackSettings());
    server.frameWidth = 195;
    server.frameHeight = 398;
    PageObserver observer;
    observer.attach (server);
    ASSERT_TRUE (server.start());

    juce::Image frame (juce::Image::RGB, 195, 398, true);
    frame.clear (frame.getBounds(), juce::Colours::red);
    server.postFrame (frame);
    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 1; }));

    // Another site on this host: a second server whose page the browser visits last.
    PuLeNRemote elsewhere (loopbackSettings());
    ASSERT_TRUE (elsewhere.start());

    const auto folder = makeTempFolder ("browser");
    const auto run = runPageDriver ("remote_page_driver.py", chromium,
                                    { server.pageUrl ("127.0.0.1"), elsewhere.pageUrl ("127.0.0.1"),
                                      folder.getChildFile ("profile").getFullPathName() },
                                    folder.getChildFile ("result.json"), generousMs);
    ASSERT_TRUE (run.ok()) << run.output << "\n" << run.resultText;
    const auto& result = run.result;

    EXPECT_EQ (result["title"].toString(), "PuLeN");
    EXPECT_EQ ((int) result["canvas"][0], 390);
    EXPECT_EQ ((int) result["canvas"][1], 796);

    const std::lock_guard<std::mutex> lock (observer.mutex);
    EXPECT_GE (observer.frameRequests, 3);
    // Not even an icon: a refused request would close the phone's connection.
    EXPECT_TRUE (observer.outsideTheFolder.empty()) << observer.outsideTheFolder.front();
    EXPECT_EQ (observer.mostFramesInFlight, 1);

    // Down at the centre, the held move, one coalesced move to the last position, up there;
    // then down again and the up at (0, 0) that hiding the page sends.
    const auto& t = observer.touches;
    ASSERT_EQ (t.size(), 6u) << "touches received: " << t.size();
    const std::vector<int> kinds { t[0].kind, t[1].kind, t[2].kind, t[3].kind, t[4].kind, t[5].kind };
    EXPECT_EQ (kinds, (std::vector<int> { 0, 1, 1, 2, 0, 2 }));
    EXPECT_FLOAT_EQ (t[0].x, 97.5f);
    EXPECT_FLOAT_EQ (t[0].y, 199.0f);

    const double left = result["rect"][0], top = result["rect"][1], width = result["rect"][2], height = result["rect"][3];
    const double lastX = result["last_move"][0], lastY = result["last_move"][1];
    const auto pageX = static_cast<float> ((lastX - left) / width * 195.0), pageY = static_cast<float> ((lastY - top) / height * 398.0);
    EXPECT_NEAR (t[2].x, pageX, 0.051f); // one decimal on the wire
    EXPECT_NEAR (t[2].y, pageY, 0.051f);
    EXPECT_NEAR (t[3].x, pageX, 0.051f);
    EXPECT_NEAR (t[3].y, pageY, 0.051f);
    EXPECT_FLOAT_EQ (t[4].x, 97.5f);
    EXPECT_EQ (t[5].x, 0.0f);
    EXPECT_EQ (t[5].y, 0.0f);

    // The other site's image and fetches reached the server, marked as such, and were refused:
    // none of them added a touch.
    EXPECT_EQ (observer.fromAnotherSite, 3);
    EXPECT_EQ (juce::JSON::toString (result["foreign"], true), "[\"img refused\", \"cors refused\", \"no-cors opaque\"]");
}
