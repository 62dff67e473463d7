// The phone-remote server over real sockets on 127.0.0.1.
#include "RemoteTestSupport.h"
#include "coffee/remote/RemoteHttp.h"
#include "coffee/remote/RemotePage.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/syscall.h>

using namespace vorna;
using namespace vorna::test;
namespace sockets = vorna::platform::sockets;

namespace
{
// Collects touches from the server's onTouch callback under a mutex, because the callback may run
// on a thread other than the test's.
class TouchLog
{
public:
    void attach (PuLeNRemote& server)
    {
        server.onTouch = [this] (const PuLeNRemote::Touch& t)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            touches.push_back (t);
        };
    }
    // Returns the touches gathered since the last call and empties the log, so each row counts
    // only its own touches.
    std::vector<PuLeNRemote::Touch> taken()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (touches, {});
    }

private:
    std::mutex mutex;
    std::vector<PuLeNRemote::Touch> touches;
};

// ARGB image in one colour; the default size of 320 by 480 matches the page the server serves when
// no frame size is set.
juce::Image filledImage (juce::Colour colour, int w = 320, int h = 480)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Decodes a served body back into an image so a test can check its size and pixels.
juce::Image decodePng (const std::string& bytes)
{
    return juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
}

std::string expectedHead (const char* status, const char* type, size_t length)
{
    return remotehttp::responseHead (status, type, length);
}

// Counts the entries of /proc/self/task, skipping "." and "..", which gives the number of threads
// in this process; this only works on Linux.
int threadCount()
{
    int n = 0;
    if (auto* dir = ::opendir ("/proc/self/task"))
    {
        while (auto* entry = ::readdir (dir))
            n += entry->d_name[0] != '.';
        ::closedir (dir);
    }
    return n;
}

/** Listening sockets the test holds on 127.0.0.1 to take ports away from the server. */
struct HeldPorts
{
    std::vector<int> fds;
    // Listens on the port and keeps the descriptor until the destructor closes it. A port that is
    // already taken gives false and holds nothing.
    bool hold (int port)
    {
        const int fd = sockets::listenTcp (port, true);
        if (fd >= 0)
            fds.push_back (fd);
        return fd >= 0;
    }
    ~HeldPorts()
    {
        for (int fd : fds)
            sockets::closeSocket (fd);
    }
};

// Binds the port and releases it at once, so the answer can already be stale when a server tries
// the port.
bool portFree (int port)
{
    const int fd = sockets::listenTcp (port, true);
    sockets::closeSocket (fd);
    return fd >= 0;
}

/** A block of twenty ports in a quiet range, every one of them free right now. */
int freePortBlock()
{
    // The start depends on the process id, so test processes running side by side tend to probe
    // different blocks. For example, pid 1234 gives 1234 % 200 = 34 and a start of 31680. Steps of
    // 997 spread the later tries up to 60000, and 0 means no block of twenty free ports was found.
    for (int base = 31000 + (static_cast<int> (::getpid()) % 200) * 20; base < 60000; base += 997)
    {
        bool allFree = true;
        for (int p = base; p < base + 20 && allFree; ++p)
            allFree = portFree (p);
        if (allFree)
            return base;
    }
    return 0;
}
} // namespace

// One keep-alive connection runs through the rows in order. A row marked closes must be answered
// and then end the connection with nothing after it, and the next rows go on a new client. So
// every refusal also checks that the server keeps accepting connections afterwards.
TEST (RemoteServer, EveryRouteAnswersWithItsExactHeadOnOneConnection)
{
    PuLeNRemote server (loopbackSettings());
    TouchLog log;
    log.attach (server);
    ASSERT_TRUE (server.start());

    auto client = std::make_unique<LoopbackClient> (server.port);
    ASSERT_TRUE (client->connected());

    struct Row
    {
        std::string request;
        const char* status;
        const char* type;
        std::string body;
        int touches;
        bool closes = false;       // answered, then the connection is closed
        std::string location = {}; // a redirect's target
    };
    // No frame size is set here, so the page served must be the one for 320 by 480.
    const auto page = remotePage (320, 480);
    const std::vector<Row> rows = {
        { get (server, "/"), "200 OK", "text/html; charset=utf-8", page, 0 },
        { get (server, "/index.html"), "200 OK", "text/html; charset=utf-8", page, 0 },
        { get (server, "/frame?1700000000000"), "200 OK", "image/png", "", 0 },
        { get (server, "/t?e=d&x=1.5&y=2"), "204 No Content", "text/plain", "", 1 },
        { get (server, "/t?e=m&x=3&y=4"), "204 No Content", "text/plain", "", 1 },
        { get (server, "/t?e=u&x=-2.5&y=500.5"), "204 No Content", "text/plain", "", 1 },
        { get (server, "/t?x=5.5&e=m&y=7"), "204 No Content", "text/plain", "", 1 },
        { get (server, "/t?e=d&x=&y="), "204 No Content", "text/plain", "", 1 },
        { get (server, "/t?e=d&x=1e30&y=-1e30"), "204 No Content", "text/plain", "", 1 },
        { get (server, "/t?e=x&x=1&y=1"), "400 Bad Request", "text/plain", "", 0, true },
        { get (server, "/t?x=1&y=1"), "400 Bad Request", "text/plain", "", 0, true },
        { get (server, "/t?e=d&x=nan&y=1"), "400 Bad Request", "text/plain", "", 0, true },
        { get (server, "/t?e=d&x=1&y=inf"), "400 Bad Request", "text/plain", "", 0, true },
        { get (server, "/t?e=d&x=1e999&y=1"), "400 Bad Request", "text/plain", "", 0, true },
        { get (server, "/t"), "404 Not Found", "text/plain", "", 0, true },
        { get (server, "/favicon.ico"), "404 Not Found", "text/plain", "", 0, true },
        { get (under (server, "")), "302 Found", "text/plain", "", 0, false, under (server, "/") },
        { "POST " + under (server, "/") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "400 Bad Request", "text/plain", "", 0, true },
        { "GET " + under (server, "/") + " HTTP/1.1\r\n\r\n", "200 OK", "text/html; charset=utf-8", page, 0 },
        { "GET " + under (server, "/") + " HTTP/1.1\r\nHost: localhost:1\r\n\r\n", "200 OK", "text/html; charset=utf-8", page, 0 },
        { "GET " + under (server, "/frame") + " HTTP/1.1\r\nHost: rebound.example:45789\r\n\r\n", "403 Forbidden", "text/plain", "", 0, true },
        { "GET " + under (server, "/t?e=d&x=1&y=1") + " HTTP/1.1\r\nHost: rebound.example\r\n\r\n", "403 Forbidden", "text/plain", "", 0, true },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.request);
        const auto response = client->request (row.request);
        ASSERT_TRUE (response); // also: the connection stayed open after every answer before
        // The expected head carries the body's length, plus Connection: close for refused rows and
        // a Location for the redirect, and it is compared byte for byte.
        EXPECT_EQ (response->head, remotehttp::responseHead (row.status, row.type, row.body.size(), row.closes, row.location));
        EXPECT_EQ (response->body, row.body);
        // taken() empties the log, so this counts only the touches this row caused.
        EXPECT_EQ ((int) log.taken().size(), row.touches);
        if (row.closes)
        {
            // Nothing may follow the refusal; a byte left pending would mean the server answered
            // something queued behind it.
            EXPECT_TRUE (client->closedByServer());
            EXPECT_TRUE (client->pending.empty());
            client = std::make_unique<LoopbackClient> (server.port);
        }
    }

    // Sends the six accepted touch rows again on the still open connection, then takes all the
    // touches they produced at once to check their values.
    const auto touches = [&]
    {
        // The touch rows again, checking what arrived.
        for (const char* t : { "/t?e=d&x=1.5&y=2", "/t?e=m&x=3&y=4", "/t?e=u&x=-2.5&y=500.5", "/t?x=5.5&e=m&y=7",
                               "/t?e=d&x=&y=", "/t?e=d&x=1e30&y=-1e30" })
            EXPECT_TRUE (client->request (get (server, t)));
        return log.taken();
    }();
    // e=d maps to 0, e=m to 1 and e=u to 2. Empty x and y read as 0, and 1e30 and -1e30 are
    // clamped to 1e6 and -1e6.
    const std::vector<std::tuple<int, float, float>> expected = {
        { 0, 1.5f, 2.0f }, { 1, 3.0f, 4.0f }, { 2, -2.5f, 500.5f }, { 1, 5.5f, 7.0f }, { 0, 0.0f, 0.0f }, { 0, 1.0e6f, -1.0e6f }
    };
    ASSERT_EQ (touches.size(), expected.size());
    for (size_t i = 0; i < touches.size(); ++i)
        EXPECT_EQ (std::make_tuple (touches[i].kind, touches[i].x, touches[i].y), expected[i]) << i;
}

// Every row uses a fresh connection and first waits for the previous one to be gone, so
// connectionCount, which counts only connections that were served, starts at 0. Refusals get an
// empty body and Connection: close. Served rows keep the connection open and count it as the
// phone's.
TEST (RemoteServer, OnlyRequestsWithTheSecretFromThePageItselfAreServed)
{
    PuLeNRemote server (loopbackSettings());
    TouchLog log;
    log.attach (server);
    ASSERT_TRUE (server.start());
    server.postFrame (filledImage (juce::Colours::red));
    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 1; }));

    const auto& secret = server.secret();
    ASSERT_GE (secret.size(), 11u);
    auto wrong = secret;
    // Changing only the last character gives a secret of the same length that differs in exactly
    // one place.
    wrong.back() = wrong.back() == 'A' ? 'B' : 'A';
    // own is the address the test really connects to. lan is the kind of Host a phone on the
    // network sends; it passes the Host check because it is an IPv4 literal.
    const auto own = "127.0.0.1:" + std::to_string (server.port);
    const auto lan = "192.168.1.23:" + std::to_string (server.port);

    // What a phone's browser, another site's page or a stranger on the network sends.
    auto request = [] (const std::string& target, const std::string& host, const std::string& more = {})
    { return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + more + "\r\n"; };
    const auto touch = "/" + secret + "/t?e=d&x=1&y=2";

    struct Row { const char* what; std::string request; const char* status; int touches; };
    const std::vector<Row> rows = {
        { "no secret, touch", request ("/t?e=d&x=1&y=2", lan), "404 Not Found", 0 },
        { "no secret, page", request ("/", lan), "404 Not Found", 0 },
        { "no secret, frame", request ("/frame?1", lan), "404 Not Found", 0 },
        { "wrong secret", request ("/" + wrong + "/t?e=d&x=1&y=2", lan), "404 Not Found", 0 },
        { "wrong secret, frame", request ("/" + wrong + "/frame", lan), "404 Not Found", 0 },
        { "secret cut short", request ("/" + secret.substr (0, secret.size() - 1) + "/t?e=d&x=1&y=2", lan), "404 Not Found", 0 },
        { "secret run on", request ("/" + secret + "x/t?e=d&x=1&y=2", lan), "404 Not Found", 0 },
        { "secret without its folder", request ("/" + secret + "t?e=d&x=1&y=2", lan), "404 Not Found", 0 },
        { "secret in the query", request ("/t?e=d&x=1&y=2&s=" + secret, lan), "404 Not Found", 0 },
        { "foreign Origin", request (touch, lan, "Origin: http://evil.example\r\n"), "403 Forbidden", 0 },
        { "foreign Origin, frame", request ("/" + secret + "/frame", lan, "Origin: http://evil.example\r\n"), "403 Forbidden", 0 },
        { "null Origin", request (touch, lan, "Origin: null\r\n"), "403 Forbidden", 0 },
        { "Origin on another port", request (touch, own, "Origin: http://127.0.0.1:1\r\n"), "403 Forbidden", 0 },
        { "Origin of another scheme", request (touch, own, "Origin: https://" + own + "\r\n"), "403 Forbidden", 0 },
        { "cross-site fetch", request (touch, lan, "Sec-Fetch-Site: cross-site\r\n"), "403 Forbidden", 0 },
        { "same-site fetch", request (touch, lan, "Sec-Fetch-Site: same-site\r\n"), "403 Forbidden", 0 },
        { "no secret and cross-site", request ("/t?e=d&x=1&y=2", lan, "Sec-Fetch-Site: cross-site\r\n"), "403 Forbidden", 0 },
        { "the page's own touch", request (touch, lan, "Origin: http://" + lan + "\r\nSec-Fetch-Site: same-origin\r\n"), "204 No Content", 1 },
        { "the page's own touch, no Origin", request (touch, own, "Sec-Fetch-Site: same-origin\r\n"), "204 No Content", 1 },
        { "the page's own frame", request ("/" + secret + "/frame?5", own, "Sec-Fetch-Site: same-origin\r\n"), "200 OK", 0 },
        { "the scanned address", request ("/" + secret + "/", lan, "Sec-Fetch-Site: none\r\n"), "200 OK", 0 },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_TRUE (waitUntil ([&] { return server.connectionCount.load() == 0; })); // the last row's is gone
        LoopbackClient client (server.port);
        const auto response = client.request (row.request);
        ASSERT_TRUE (response);
        EXPECT_EQ (response->status(), row.status);
        // Any 2xx status counts as served.
        const bool served = response->status().front() == '2';
        if (! served)
        {
            // Refused, with no body, and the connection is closed: it is no phone's.
            EXPECT_EQ (response->head, remotehttp::responseHead (row.status, "text/plain", 0, true));
            EXPECT_TRUE (client.closedByServer());
            EXPECT_TRUE (client.pending.empty());
        }
        else if (response->status() == "200 OK")
        {
            EXPECT_FALSE (response->body.empty());
        }
        // A served connection stays open and counts once. A refused one is closed and never
        // counted.
        EXPECT_EQ (server.connectionCount.load(), served ? 1 : 0);
        EXPECT_EQ ((int) log.taken().size(), row.touches);
    }
}

// The secret is empty before start. Each start draws eleven symbols from the URL-safe 64-symbol
// alphabet, and pageUrl places the secret as a folder between the port and a final slash. Four
// servers must give four different secrets.
TEST (RemoteServer, EveryStartDrawsItsOwnSecret)
{
    std::set<std::string> secrets;
    for (int i = 0; i < 4; ++i)
    {
        PuLeNRemote server (loopbackSettings());
        EXPECT_TRUE (server.secret().empty());
        ASSERT_TRUE (server.start());
        const auto& secret = server.secret();
        EXPECT_EQ (secret.size(), 11u);
        EXPECT_EQ (secret.find_first_not_of ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos) << secret;
        EXPECT_EQ (server.pageUrl ("10.0.0.7"), juce::String ("http://10.0.0.7:" + std::to_string (server.port) + "/" + secret + "/"));
        secrets.insert (secret);
    }
    EXPECT_EQ (secrets.size(), 4u);
}

// The frame route answers with the last PNG the encoder finished, at the size of the posted image.
// framesEncoded is polled because encoding runs off the posting thread.
TEST (RemoteServer, FrameAnswersTheLatestEncodedPng)
{
    PuLeNRemote server (loopbackSettings());
    ASSERT_TRUE (server.start());
    LoopbackClient client (server.port);

    server.postFrame (filledImage (juce::Colours::red));
    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 1; }));

    auto response = client.request (get (server, "/frame?1"));
    ASSERT_TRUE (response);
    EXPECT_EQ (response->head, expectedHead ("200 OK", "image/png", response->body.size()));
    auto image = decodePng (response->body);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 320);
    EXPECT_EQ (image.getHeight(), 480);
    EXPECT_EQ (image.getPixelAt (160, 240), juce::Colours::red);

    // Not scaled: the page's frames keep their own size.
    server.postFrame (filledImage (juce::Colours::blue, 195, 398));
    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 2; }));
    response = client.request (get (server, "/frame?2"));
    ASSERT_TRUE (response);
    image = decodePng (response->body);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 195, 398));
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::blue);

    // A null frame encodes to nothing and empties the answer again.
    server.postFrame (juce::Image());
    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 3; }));
    response = client.request (get (server, "/frame?3"));
    ASSERT_TRUE (response);
    // The answer is still 200 with image/png, but with a length of 0.
    EXPECT_EQ (response->head, expectedHead ("200 OK", "image/png", 0));
}

// The frame size is set before start, and the page is rewritten to it, just as remotePage does.
TEST (RemoteServer, PageIsFittedToTheFrameSize)
{
    PuLeNRemote server (loopbackSettings());
    server.frameWidth = 195;
    server.frameHeight = 398;
    ASSERT_TRUE (server.start());
    LoopbackClient client (server.port);
    const auto response = client.request (get (server, "/"));
    ASSERT_TRUE (response);
    EXPECT_EQ (response->body, remotePage (195, 398));
}

// Four requests go out in one write. The frame and the x=8 touch are answered in order, the
// refused third request gets its closing answer, and the e=u touch behind it is never read, so
// exactly one touch arrives.
TEST (RemoteServer, PipelinedRequestsAreAnsweredInOrder)
{
    PuLeNRemote server (loopbackSettings());
    TouchLog log;
    log.attach (server);
    ASSERT_TRUE (server.start());
    server.postFrame (filledImage (juce::Colours::green));
    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 1; }));
    // The encoded bytes the frame route serves; each pipelined frame body is compared with them.
    const auto png = server.latestPng();

    // A refused or malformed request ends the connection: what was sent behind it goes unanswered.
    struct Refused { std::string request; const char* status; };
    const std::vector<Refused> refused = {
        { get (server, "/nope"), "404 Not Found" },
        { get (server, "/t?e=x&x=1&y=1"), "400 Bad Request" },
        { "POST " + under (server, "/") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "400 Bad Request" },
    };
    for (const auto& row : refused)
    {
        SCOPED_TRACE (row.status);
        LoopbackClient client (server.port);
        ASSERT_TRUE (client.send (get (server, "/frame?1") + get (server, "/t?e=d&x=8&y=9") + row.request
                                  + get (server, "/t?e=u&x=1&y=1")));
        const auto first = client.read(), second = client.read(), third = client.read();
        ASSERT_TRUE (first && second && third);
        EXPECT_EQ (first->status(), "200 OK");
        EXPECT_EQ (first->body, std::string (png->begin(), png->end()));
        EXPECT_EQ (second->status(), "204 No Content");
        EXPECT_EQ (third->head, remotehttp::responseHead (row.status, "text/plain", 0, true));
        EXPECT_TRUE (client.closedByServer());
        EXPECT_TRUE (client.pending.empty());
        const auto touches = log.taken();
        ASSERT_EQ (touches.size(), 1u);
        EXPECT_EQ (touches[0].x, 8.0f);
    }

    // A flood of frame requests all get the one encoding.
    LoopbackClient client (server.port);
    // Sixty frame requests go in one write and must all be answered in order on the one
    // connection. No new frame is posted, so each body has the same size.
    std::string flood;
    for (int i = 0; i < 60; ++i)
        flood += get (server, "/frame?" + std::to_string (i));
    ASSERT_TRUE (client.send (flood));
    for (int i = 0; i < 60; ++i)
    {
        const auto r = client.read();
        ASSERT_TRUE (r) << i;
        EXPECT_EQ (r->body.size(), png->size());
    }
}

// The head is parsed only once its CRLF CRLF is complete. The 100 ms of silence after each partial
// send shows that nothing was answered early, and the final LF releases the touch.
TEST (RemoteServer, SplitRequestsAndRawBytesAreAnsweredOnceComplete)
{
    PuLeNRemote server (loopbackSettings());
    TouchLog log;
    log.attach (server);
    ASSERT_TRUE (server.start());
    LoopbackClient client (server.port);

    // Split in the middle of a UTF-8 sequence and of the blank line, with a NUL in the target.
    static const char rawFirst[] = "/t?e=d&x=3&y=4&q=\xE3\x81";
    static const char rawSecond[] = "\x82\0z HTTP/1.1\r\nHost: 127.0.0.1\r\n\r";
    ASSERT_TRUE (client.send ("GET " + under (server, std::string (rawFirst, sizeof (rawFirst) - 1))));
    EXPECT_FALSE (client.anythingArrivesWithin (100));
    ASSERT_TRUE (client.send (std::string (rawSecond, sizeof (rawSecond) - 1)));
    EXPECT_FALSE (client.anythingArrivesWithin (100));
    ASSERT_TRUE (client.send ("\n"));

    const auto response = client.read();
    ASSERT_TRUE (response);
    EXPECT_EQ (response->status(), "204 No Content");
    const auto touches = log.taken();
    ASSERT_EQ (touches.size(), 1u);
    EXPECT_EQ (touches[0].x, 3.0f);
    EXPECT_EQ (touches[0].y, 4.0f);
}

TEST (RemoteServer, FirstByteOutsidePrintableTextClosesWithoutAnswer)
{
    PuLeNRemote server (loopbackSettings());
    ASSERT_TRUE (server.start());
    // A control byte, NUL, a byte above 0x7F or a bare CR in first place closes the connection
    // without any answer, even though a valid request follows it.
    for (const char first : { '\x16', '\0', '\x80', '\r' })
    {
        LoopbackClient client (server.port);
        ASSERT_TRUE (client.send (std::string (1, first) + "GET / HTTP/1.1\r\n\r\n"));
        EXPECT_TRUE (client.closedByServer()) << int (first);
        EXPECT_TRUE (client.pending.empty()) << int (first);
    }
}

// The limit is 16384 bytes, not characters. A head of exactly 16384 bytes without its terminator
// is kept waiting, and one byte more closes the connection unanswered.
TEST (RemoteServer, RequestBufferLimitIsCountedInBytes)
{
    PuLeNRemote server (loopbackSettings());
    ASSERT_TRUE (server.start());

    // Fills with three-byte characters while they fit, then pads with 'a' to the exact byte count.
    // For 16384, "GET /" is 5 bytes, 5459 characters add 16377 for 16382 bytes, and two 'a's make
    // 16384.
    auto headOfBytes = [] (size_t bytes)
    {
        std::string head = "GET /";
        while (head.size() + 3 <= bytes)
            head += "\xE3\x81\x82"; // three bytes, one character
        head.append (bytes - head.size(), 'a');
        return head;
    };

    {
        // Exactly at the limit the connection waits for the rest of the head.
        LoopbackClient client (server.port);
        ASSERT_TRUE (client.send (headOfBytes (16384)));
        EXPECT_FALSE (client.anythingArrivesWithin (100));
        // The blank line completes the head. The target lies outside the secret folder, so the
        // answer is 404 rather than a refusal for the head's length.
        const auto response = client.request ("\r\n\r\n");
        ASSERT_TRUE (response);
        EXPECT_EQ (response->status(), "404 Not Found");
    }
    {
        LoopbackClient client (server.port);
        ASSERT_TRUE (client.send (headOfBytes (16385)));
        EXPECT_TRUE (client.closedByServer());
        EXPECT_TRUE (client.pending.empty());
    }
}

// firstDataTimeoutMs closes a connection that never sends anything, and idleTimeoutMs closes one
// that falls silent after a request. The lower bounds leave 10 ms of slack for timer and clock
// granularity.
TEST (RemoteServer, SilentConnectionsAreClosedAfterTheirTimeOuts)
{
    auto settings = loopbackSettings();
    settings.firstDataTimeoutMs = 150;
    settings.idleTimeoutMs = 300;
    PuLeNRemote server (settings);
    ASSERT_TRUE (server.start());

    using clock = std::chrono::steady_clock;
    auto msSince = [] (clock::time_point t) { return std::chrono::duration<double, std::milli> (clock::now() - t).count(); };

    {
        const auto start = clock::now();
        LoopbackClient client (server.port);
        EXPECT_TRUE (client.closedByServer());
        EXPECT_GE (msSince (start), 140.0);
        EXPECT_TRUE (client.pending.empty());
    }
    {
        LoopbackClient client (server.port);
        const auto sent = clock::now(); // the server's silence starts after it has read this
        ASSERT_TRUE (client.request (get (server, "/t?e=m")));
        EXPECT_TRUE (client.closedByServer());
        EXPECT_GE (msSince (sent), 290.0);
    }
    EXPECT_TRUE (waitUntil ([&] { return server.connectionCount.load() == 0; }));
}

// Pins the default settings, then waits out the real first-data time-out, so this test takes about
// five seconds.
TEST (RemoteServer, SilenceBeforeTheFirstRequestEndsAfterFiveSeconds)
{
    const PuLeNRemote::Settings defaults;
    EXPECT_EQ (defaults.firstDataTimeoutMs, 5000);
    EXPECT_EQ (defaults.idleTimeoutMs, 15000);
    EXPECT_EQ (defaults.maxRequestBytes, 16384u);
    EXPECT_EQ (defaults.writeWaitMs, 100);
    EXPECT_EQ (defaults.maxFailedWrites, 30);
    EXPECT_EQ (defaults.maxConnections, 8);

    auto settings = loopbackSettings();
    PuLeNRemote server (settings);
    ASSERT_TRUE (server.start());
    const auto start = std::chrono::steady_clock::now();
    LoopbackClient client (server.port);
    // Waits up to 60 seconds for the close, far beyond the five-second default.
    EXPECT_TRUE (client.closedByServer (60000));
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    EXPECT_GE (took.count(), 4990.0);
}

// Both clients are served under the secret, so both count. They are destroyed at the end of the
// block, and the count must return to 0 once the server notices.
TEST (RemoteServer, ConnectionCountFollowsConnections)
{
    PuLeNRemote server (loopbackSettings());
    ASSERT_TRUE (server.start());
    EXPECT_EQ (server.connectionCount.load(), 0);
    {
        LoopbackClient a (server.port), b (server.port);
        ASSERT_TRUE (a.request (get (server, "/frame")));
        ASSERT_TRUE (b.request (get (server, "/frame")));
        EXPECT_EQ (server.connectionCount.load(), 2);
    }
    EXPECT_TRUE (waitUntil ([&] { return server.connectionCount.load() == 0; }));
}

// A connection becomes the phone's on its first answered request under the secret. Silent, refused
// and redirected connections stay uncounted, and the refused ones are also closed.
TEST (RemoteServer, OnlyConnectionsServedUnderTheSecretCountAsThePhone)
{
    auto settings = loopbackSettings();
    // Ten minutes of silence keeps every connection open long enough that only a refusal or a full
    // server closes it.
    settings.firstDataTimeoutMs = settings.idleTimeoutMs = 10 * 60 * 1000; // nothing closes for silence here
    PuLeNRemote server (settings);
    ASSERT_TRUE (server.start());
    auto wrong = server.secret();
    wrong.back() = wrong.back() == 'A' ? 'B' : 'A';
    const auto withHeader = [] (const std::string& target, const std::string& header)
    { return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + header + "\r\n\r\n"; };

    // Strangers on the network: none of them is the phone, and the refused ones are closed.
    struct Row { const char* what; std::string request; const char* status; bool closes; };
    const std::vector<Row> strangers = {
        { "a connection that sends nothing", "", "", false },
        { "the root", get ("/"), "404 Not Found", true },
        { "a wrong secret", get ("/" + wrong + "/"), "404 Not Found", true },
        { "a wrong secret's frame", get ("/" + wrong + "/frame"), "404 Not Found", true },
        { "a cross-site page", withHeader (under (server, "/"), "Sec-Fetch-Site: cross-site"), "403 Forbidden", true },
        { "another site's touch", withHeader (under (server, "/t?e=d&x=1&y=1"), "Origin: http://evil.example"), "403 Forbidden", true },
        { "another method", "POST " + under (server, "/") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "400 Bad Request", true },
        { "the folder without its slash", get (under (server, "")), "302 Found", false },
    };
    // Connections that stay open are kept here, so a later count would show them if the server
    // counted them by mistake.
    std::vector<std::unique_ptr<LoopbackClient>> open;
    for (const auto& row : strangers)
    {
        SCOPED_TRACE (row.what);
        auto client = std::make_unique<LoopbackClient> (server.port);
        ASSERT_TRUE (client->connected());
        if (! row.request.empty())
        {
            const auto response = client->request (row.request);
            ASSERT_TRUE (response);
            EXPECT_EQ (response->status(), row.status);
        }
        if (row.closes)
            EXPECT_TRUE (client->closedByServer());
        else
            open.push_back (std::move (client));
        // Checked after every row, so no stranger adds to the count.
        EXPECT_EQ (server.connectionCount.load(), 0);
    }

    // The phone's first answered request under the secret counts its connection, whichever it is.
    LoopbackClient phone (server.port);
    const auto pageAnswer = phone.request (get (server, "/"));
    ASSERT_TRUE (pageAnswer);
    EXPECT_EQ (pageAnswer->status(), "200 OK");
    EXPECT_EQ (server.connectionCount.load(), 1);
    EXPECT_TRUE (phone.request (get (server, "/frame?1")));
    EXPECT_EQ (server.connectionCount.load(), 1);

    // The redirected connection follows to the folder: now it is the phone's too.
    const auto followed = open.back()->request (get (server, "/"));
    ASSERT_TRUE (followed);
    EXPECT_EQ (followed->status(), "200 OK");
    EXPECT_EQ (server.connectionCount.load(), 2);

    // A touch answered under the secret counts its connection just as the page does.
    LoopbackClient touching (server.port);
    const auto touchAnswer = touching.request (get (server, "/t?e=u&x=1&y=1"));
    ASSERT_TRUE (touchAnswer);
    EXPECT_EQ (touchAnswer->status(), "204 No Content");
    EXPECT_EQ (server.connectionCount.load(), 3);

    phone.close();
    touching.close();
    open.clear();
    EXPECT_TRUE (waitUntil ([&] { return server.connectionCount.load() == 0; }));
}

// With room for three, a new connection makes the server close a connection that was never served
// under the secret, rather than one of the phone's.
TEST (RemoteServer, FullServerClosesAStrangerBeforeThePhone)
{
    auto settings = loopbackSettings();
    settings.maxConnections = 3;
    settings.firstDataTimeoutMs = settings.idleTimeoutMs = 10 * 60 * 1000; // nothing closes for silence here
    PuLeNRemote server (settings);
    ASSERT_TRUE (server.start());

    // The phone's connection has the oldest data; two strangers came after it and stay silent.
    LoopbackClient phone (server.port);
    ASSERT_TRUE (phone.request (get (server, "/frame")));
    LoopbackClient firstStranger (server.port), secondStranger (server.port);
    // heldConnections counts every connection the server holds, served or not, while
    // connectionCount only counts the served ones.
    ASSERT_TRUE (waitUntil ([&] { return server.heldConnections() == 3; }));

    // The phone opens another connection: the older stranger makes room, not the phone.
    LoopbackClient reload (server.port);
    const auto page = reload.request (get (server, "/"));
    ASSERT_TRUE (page);
    EXPECT_EQ (page->status(), "200 OK");
    // The older of the two silent strangers is the one closed.
    EXPECT_TRUE (firstStranger.closedByServer());
    EXPECT_TRUE (phone.request (get (server, "/frame")));
    EXPECT_EQ (server.connectionCount.load(), 2);

    // Another stranger: the remaining one goes, the phone's two stay.
    LoopbackClient thirdStranger (server.port);
    // The newest stranger gets in, and the last old stranger makes room.
    EXPECT_TRUE (secondStranger.closedByServer());
    EXPECT_TRUE (phone.request (get (server, "/frame")));
    EXPECT_TRUE (reload.request (get (server, "/frame")));
    EXPECT_EQ (server.connectionCount.load(), 2);
}

// When every held connection has been served, the one whose last data is oldest is closed to make
// room. clients[0] asked first, so it goes, and the other two keep being answered.
TEST (RemoteServer, FullServerClosesTheOldestIdleConnectionToMakeRoom)
{
    auto settings = loopbackSettings();
    settings.maxConnections = 3;
    PuLeNRemote server (settings);
    ASSERT_TRUE (server.start());

    std::vector<std::unique_ptr<LoopbackClient>> clients;
    for (int i = 0; i < 3; ++i)
    {
        clients.push_back (std::make_unique<LoopbackClient> (server.port));
        ASSERT_TRUE (clients.back()->request (get (server, "/frame")));
    }

    // A reloading phone gets in; the connection whose data is oldest makes room.
    LoopbackClient newcomer (server.port);
    EXPECT_TRUE (newcomer.request (get (server, "/frame")));

    EXPECT_TRUE (clients[0]->closedByServer());
    for (size_t i = 1; i < clients.size(); ++i)
        EXPECT_TRUE (clients[i]->request (get (server, "/frame"))) << i;
    // The closed connection's thread ends a moment after its socket was shut.
    EXPECT_TRUE (waitUntil ([&] { return server.connectionCount.load() == 3; }));
}

// A hundred short connections in a row must not pile up. Once they are gone, the server may hold
// the new one plus at most one that has not been reaped yet.
TEST (RemoteServer, FinishedConnectionsAreReaped)
{
    PuLeNRemote server (loopbackSettings());
    ASSERT_TRUE (server.start());
    for (int i = 0; i < 100; ++i)
    {
        LoopbackClient client (server.port);
        ASSERT_TRUE (client.request (get (server, "/t?e=m&x=1&y=1"))) << i;
    }
    ASSERT_TRUE (waitUntil ([&] { return server.connectionCount.load() == 0; }));
    LoopbackClient last (server.port);
    ASSERT_TRUE (last.request (get (server, "/frame")));
    EXPECT_LE (server.heldConnections(), 2u);
}

TEST (RemoteServer, APeerThatVanishesMidAnswerDoesNotRaiseSigpipe)
{
    // Default SIGPIPE handling: a send without MSG_NOSIGNAL would end this process.
    ::signal (SIGPIPE, SIG_DFL);

    PuLeNRemote server (loopbackSettings());
    ASSERT_TRUE (server.start());
    // Random pixels make a PNG that does not compress much, so each answer is large and the twenty
    // of them are still being written when the reset arrives.
    juce::Image noise (juce::Image::ARGB, 320, 480, false);
    juce::Random random (7);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
            noise.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));
    server.postFrame (noise);
    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 1; }));

    for (int round = 0; round < 5; ++round)
    {
        LoopbackClient client (server.port);
        std::string flood;
        for (int i = 0; i < 20; ++i)
            flood += get (server, "/frame");
        ASSERT_TRUE (client.send (flood));
        const linger reset { 1, 0 }; // close with a reset, as a phone leaving the network does
        ::setsockopt (client.descriptor(), SOL_SOCKET, SO_LINGER, &reset, sizeof (reset));
    }

    // Every reset connection must end and leave the count at 0, and a new client must still be
    // served afterwards.
    EXPECT_TRUE (waitUntil ([&] { return server.connectionCount.load() == 0; }));
    LoopbackClient after (server.port);
    EXPECT_TRUE (after.request (get (server, "/t?e=u")));
}

// With writeWaitMs at 5 and maxFailedWrites at 3, an answer the peer never reads is given up after
// a few short waits. All 40 requests still reach beforeAnswerForTests, and another client is
// served afterwards.
TEST (RemoteServer, AnAnswerThePeerDoesNotTakeIsAbandonedAndReadingGoesOn)
{
    auto settings = loopbackSettings();
    settings.writeWaitMs = 5;
    settings.maxFailedWrites = 3;
    PuLeNRemote server (settings);
    std::atomic<int> answered { 0 };
    server.beforeAnswerForTests = [&] (std::string_view) { ++answered; };
    ASSERT_TRUE (server.start());

    juce::Image noise (juce::Image::ARGB, 320, 480, false);
    juce::Random random (3);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
            noise.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));
    server.postFrame (noise);
    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 1; }));

    // A peer that asks for far more than the socket buffers hold and never reads: each answer
    // gives up after its failed writes, and the connection goes on to the next request.
    LoopbackClient stuck (server.port);
    std::string flood;
    for (int i = 0; i < 40; ++i)
        flood += get (server, "/frame");
    ASSERT_TRUE (stuck.send (flood));
    EXPECT_TRUE (waitUntil ([&] { return answered.load() == 40; }));

    LoopbackClient other (server.port);
    EXPECT_TRUE (other.request (get (server, "/t?e=u")));
}

// Raises the soft descriptor limit and opens /dev/null until a descriptor above 1060 is taken, so
// the test's client socket lands above 1024, the size of a select() descriptor set. The limit is
// restored at the end.
TEST (RemoteServer, ServesDescriptorsAbove1024)
{
    rlimit limit {};
    ASSERT_EQ (::getrlimit (RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max < 1200)
        GTEST_SKIP() << "the descriptor limit is below 1200";
    const auto saved = limit;
    // Only the soft limit is raised, to at least 1200, which stays within the hard limit checked
    // above.
    limit.rlim_cur = std::max<rlim_t> (limit.rlim_cur, 1200);
    ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &limit), 0);

    std::vector<int> fillers;
    // Keeps opening until the last descriptor is past 1060, which puts the sockets opened next
    // above 1024.
    while (fillers.empty() || fillers.back() < 1060)
    {
        const int fd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE (fd, 0);
        fillers.push_back (fd);
    }

    {
        PuLeNRemote server (loopbackSettings());
        ASSERT_TRUE (server.start());
        LoopbackClient client (server.port);
        ASSERT_GT (client.descriptor(), 1024);
        const auto response = client.request (get (server, "/t?e=d&x=1&y=2"));
        ASSERT_TRUE (response);
        EXPECT_EQ (response->status(), "204 No Content");
    }

    for (int fd : fillers)
        ::close (fd);
    ::setrlimit (RLIMIT_NOFILE, &saved);
}

// The first encoding is held in the hook until release. The green, blue and yellow frames posted
// meanwhile collapse to the newest, so exactly two encodings run and the PNG served is yellow.
TEST (RemoteServer, OnlyTheNewestOfFramesPostedWhileEncodingIsEncoded)
{
    PuLeNRemote server (loopbackSettings());
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<juce::Colour> encoded;
    server.beforeEncodeForTests = [&] (const juce::Image& frame)
    {
        std::unique_lock<std::mutex> lock (mutex);
        encoded.push_back (frame.getPixelAt (0, 0));
        released.wait (lock, [&] { return release; }); // the first encoding stays busy until told
    };
    ASSERT_TRUE (server.start());

    server.postFrame (filledImage (juce::Colours::red));
    // Red must already be in the encoder before the other frames are posted; otherwise they could
    // replace red before it is ever taken.
    ASSERT_TRUE (waitUntil ([&] { const std::lock_guard<std::mutex> l (mutex); return encoded.size() == 1; }));
    server.postFrame (filledImage (juce::Colours::green));
    server.postFrame (filledImage (juce::Colours::blue));
    server.postFrame (filledImage (juce::Colours::yellow));
    {
        const std::lock_guard<std::mutex> lock (mutex);
        release = true;
    }
    released.notify_all();

    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 2; }));
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ASSERT_EQ (encoded.size(), 2u);
        EXPECT_EQ (encoded[1], juce::Colours::yellow);
    }
    const auto png = server.latestPng();
    const auto image = juce::ImageFileFormat::loadFrom (png->data(), png->size());
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::yellow);
}

// Reads the encoder thread's voluntary context switches from /proc before and after 300 ms with no
// new frame. A thread that waits until a frame is posted adds few or none.
TEST (RemoteServer, IdleEncoderSleepsUntilAFrameIsPosted)
{
    PuLeNRemote server (loopbackSettings());
    std::atomic<long> encoderThreadId { 0 };
    // Records the kernel thread id of the encoder, since std::thread ids do not name a /proc
    // entry.
    server.beforeEncodeForTests = [&] (const juce::Image&) { encoderThreadId = ::syscall (SYS_gettid); };
    ASSERT_TRUE (server.start());
    server.postFrame (filledImage (juce::Colours::red, 4, 4));
    ASSERT_TRUE (waitUntil ([&] { return server.framesEncoded() >= 1; }));

    // Gives -1 when the status file has no voluntary_ctxt_switches line, which the ASSERT below
    // turns into a failure.
    auto switches = [&]
    {
        juce::File status ("/proc/self/task/" + juce::String (encoderThreadId.load()) + "/status");
        for (auto& line : juce::StringArray::fromLines (status.loadFileAsString()))
            if (line.startsWith ("voluntary_ctxt_switches:"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        return juce::int64 (-1);
    };
    const auto before = switches();
    ASSERT_GE (before, 0);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    // A thread that checked every few milliseconds would have woken dozens of times by now.
    EXPECT_LE (switches() - before, 3);
}

// stop must return while one client keeps polling frames and another sits silent. It must close
// both connections and join every thread. A second stop does nothing, and start after stop returns
// false.
TEST (RemoteServer, StopReturnsPromptlyWithAPhonePollingAndJoinsEverything)
{
    // Silence time-outs far beyond the hang guard below: a stop that waited for one would fail
    // however fast or slow the machine is.
    auto settings = loopbackSettings();
    settings.firstDataTimeoutMs = settings.idleTimeoutMs = 600000;
    auto server = std::make_unique<PuLeNRemote> (settings);
    ASSERT_TRUE (server->start());
    const int port = server->port;
    const auto frameRequest = get (*server, "/frame");
    // Taken while the server runs, so the later comparison shows that stop ended the server's
    // threads.
    const int threadsServing = threadCount();

    std::atomic<bool> polling { true };
    std::atomic<int> answered { 0 };
    // Loops until stop closes its connection or polling is cleared, counting each answer.
    std::thread phone ([&]
    {
        LoopbackClient client (port);
        while (polling && client.request (frameRequest))
            ++answered;
    });
    LoopbackClient idle (port); // a second connection that waits silently
    // Both connections must be held before stop, and only the polling one has been served.
    ASSERT_TRUE (waitUntil ([&] { return answered.load() > 5 && server->heldConnections() == 2; }));
    EXPECT_EQ (server->connectionCount.load(), 1); // the silent one is no phone

    const auto start = std::chrono::steady_clock::now();
    server->stop();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT (took, std::chrono::milliseconds (60000)); // only a hang guard, far below the time-outs

    EXPECT_EQ (server->connectionCount.load(), 0);
    EXPECT_EQ (server->heldConnections(), 0u);
    EXPECT_TRUE (idle.closedByServer());
    polling = false;
    phone.join();
    // After stop nothing listens on the port any more.
    EXPECT_FALSE (LoopbackClient (port).connected());
    EXPECT_LT (threadCount(), threadsServing); // accept and encoder threads gone

    server->stop(); // again: nothing happens
    EXPECT_FALSE (server->start()); // a stopped server is not restarted
    server.reset();
}

// Ports are tried in order from firstPort to lastPort. With base and base+2 to base+19 held, the
// server takes base+1. With all twenty held, start fails, port stays 0 and no thread is started.
TEST (RemoteServer, PortsFallThroughToTheNextFreeOne)
{
    const int base = freePortBlock();
    ASSERT_NE (base, 0);

    auto settings = loopbackSettings();
    settings.firstPort = base;
    settings.lastPort = base + 19;
    {
        HeldPorts held;
        // Only base must really be held. The others may fail if some other program took them, and
        // the server still lands on base+1.
        ASSERT_TRUE (held.hold (base));
        for (int p = base + 2; p <= base + 19; ++p)
            held.hold (p);

        PuLeNRemote server (settings);
        ASSERT_TRUE (server.start());
        EXPECT_EQ (server.port, base + 1);
        EXPECT_TRUE (server.start()); // already running: true, nothing bound again
        EXPECT_EQ (server.port, base + 1);
        LoopbackClient client (server.port);
        EXPECT_TRUE (client.request (get (server, "/t?e=u")));
    }
    {
        HeldPorts held;
        for (int p = base; p <= base + 19; ++p)
            ASSERT_TRUE (held.hold (p)) << p;
        const int threadsBefore = threadCount();
        PuLeNRemote server (settings);
        EXPECT_FALSE (server.start());
        // A failed start leaves port at 0.
        EXPECT_EQ (server.port, 0);
        EXPECT_EQ (threadCount(), threadsBefore);
    } // destroying a server that never started does not block
}

// The product range is twenty ports from 45789 on every interface. Holding the first three forces
// the server to 45792 or later, whoever holds them, and the test is skipped when the whole range
// is taken.
TEST (RemoteServer, ProductPortRangeOnEveryInterface)
{
    const PuLeNRemote::Settings defaults;
    EXPECT_EQ (defaults.firstPort, 45789);
    EXPECT_EQ (defaults.lastPort, 45808);
    EXPECT_FALSE (defaults.loopbackOnly);

    // The test takes the first three ports where it can; another program may hold them too.
    HeldPorts held;
    for (int p = 45789; p <= 45791; ++p)
        held.hold (p);

    PuLeNRemote server;
    if (! server.start())
        GTEST_SKIP() << "every port of the product's range is taken on this machine";
    EXPECT_GE (server.port, 45792);
    EXPECT_LE (server.port, 45808);
    LoopbackClient client (server.port);
    const auto response = client.request (get (server, "/"));
    ASSERT_TRUE (response);
    EXPECT_EQ (response->status(), "200 OK");
}
