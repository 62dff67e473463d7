/*
 * Unit tests for the pure helpers behind the phone remote: the exact response head, query and
 * coordinate parsing, the Host and Origin checks, mapping a request head to a route under the
 * secret folder, spelling and comparing the secret, the byte buffer that cuts request heads out of
 * a stream, and the touch page template with its rewriting to a frame size. Each test runs a table
 * of inputs through one function, so a new edge case is one more row. The parseRequest table
 * expects that function to apply the Host and same-origin checks before it matches the secret,
 * while other tables test those checks on their own.
 */
#include "coffee/remote/RemoteHttp.h"
#include "coffee/remote/RemotePage.h"
#include "coffee/remote/RemoteSecret.h"

#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::remotehttp;

// Heads are compared whole, so the header order and the CRLF line ends are part of the contract.
// Location comes first when it is given, then Content-Type, Content-Length, Cache-Control and
// Connection. The fourth argument turns keep-alive into close, and the fifth adds the Location
// line.
TEST (RemoteHttp, ResponseHeadIsFiveLinesByteForByte)
{
    EXPECT_EQ (responseHead ("204 No Content", "text/plain", 0),
               "HTTP/1.1 204 No Content\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
               "Cache-Control: no-store\r\nConnection: keep-alive\r\n\r\n");
    // 123456789012 does not fit in 32 bits, so this row fails if the length is narrowed anywhere
    // on its way into the text.
    EXPECT_EQ (responseHead ("200 OK", "image/png", 123456789012ull),
               "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 123456789012\r\n"
               "Cache-Control: no-store\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_EQ (responseHead ("404 Not Found", "text/plain", 0, true),
               "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
               "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
    EXPECT_EQ (responseHead ("302 Found", "text/plain", 0, false, "/Kq3_x-9ZaB0/"),
               "HTTP/1.1 302 Found\r\nLocation: /Kq3_x-9ZaB0/\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
               "Cache-Control: no-store\r\nConnection: keep-alive\r\n\r\n");
}

// Items are split on '&', and an item's name must equal the key exactly. The value is everything
// after the first '=', with no decoding. A missing item, a bare name and an empty query all give
// an empty string, so a caller cannot tell an absent item from an empty one.
TEST (RemoteHttp, QueryValueTakesTheFirstMatchingItemAsReceived)
{
    struct Case { const char* query; const char* key; const char* value; };
    const Case cases[] = {
        { "e=d&x=1.5&y=2", "e", "d" },
        { "x=5.5&e=m&y=7", "y", "7" },
        { "e=d&x=&y=", "x", "" },
        { "ex=1&e=u", "e", "u" },     // "ex" is another key
        { "e=a=b", "e", "a=b" },      // text after the first "="
        { "e=d&e=u", "e", "d" },      // the first item wins
        { "x=%31", "x", "%31" },      // no percent-decoding
        { "e", "e", "" },
        { "", "e", "" },
    };
    for (auto& c : cases)
        EXPECT_EQ (queryValue (c.query, c.key), c.value) << c.query << " / " << c.key;
}

// readCoordinate reads a leading decimal number and ignores whatever follows it. Text with no
// number, including a leading '+', gives 0, and so does an underflow such as 1e-999. Finite values
// beyond ±1e6 are clamped to ±1e6. NaN, the infinities and values that overflow a float, such as
// 1e999, give nullopt, and the parseRequest table shows that nullopt becomes a bad request.
TEST (RemoteHttp, CoordinatesReadLeadingNumbersAndRefuseNonFiniteOnes)
{
    struct Case { const char* text; std::optional<float> value; };
    const Case cases[] = {
        { "12.5", 12.5f }, { "-3.0", -3.0f }, { "7", 7.0f }, { "", 0.0f }, { "abc", 0.0f },
        { "+4", 0.0f }, { "5.5px", 5.5f }, { "1e-999", 0.0f }, { "1e30", 1.0e6f }, { "-1e30", -1.0e6f },
        { "nan", std::nullopt }, { "NaN", std::nullopt }, { "inf", std::nullopt }, { "-Infinity", std::nullopt },
        { "1e999", std::nullopt }, { "-1e999", std::nullopt },
    };
    for (auto& c : cases)
        EXPECT_EQ (readCoordinate (c.text), c.value) << c.text;
}

// Only the Host value is judged. IPv4 literals and bracketed IPv6 literals pass, each with an
// optional all-digit port, and so does localhost in any letter case. Any other name, a dotted-quad
// prefix of a longer name, a hex form, an unclosed bracket or junk after the port is refused. An
// empty value passes, just as a missing header does.
TEST (RemoteHttp, HostHeaderPassesOnlyLiteralsAndLocalhost)
{
    struct Case { const char* host; bool allowed; };
    const Case cases[] = {
        { "127.0.0.1:45789", true }, { "192.168.1.10:45790", true }, { "10.0.0.2", true },
        { "[::1]:45789", true }, { "[fe80::1]", true }, { "localhost:45789", true }, { "LocalHost", true },
        { "", true },
        { "example.com", false }, { "evil.example:45789", false }, { "localhost.evil.example", false },
        { "127.0.0.1.nip.io", false }, { "0x7f000001", false }, { "[::1", false }, { "127.0.0.1:80x", false },
    };
    for (auto& c : cases)
    {
        // The Host line sits between other headers, so the check has to find it by name rather
        // than by its position.
        const auto head = std::string ("GET / HTTP/1.1\r\nUser-Agent: t\r\nHost: ") + c.host + "\r\nAccept: */*";
        EXPECT_EQ (hostAllowed (head), c.allowed) << c.host;
    }
    // A head with no headers at all passes.
    EXPECT_TRUE (hostAllowed ("GET / HTTP/1.1"));
    // The header name matches in any letter case, and tabs and spaces around the value are trimmed
    // before the value is judged.
    EXPECT_TRUE (hostAllowed ("GET / HTTP/1.1\r\nhOsT:\t127.0.0.1 "));
    // A second Host header is refused even though the first would pass, so a request cannot carry
    // one good value and one bad one.
    EXPECT_FALSE (hostAllowed ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example"));
}

// The table fixes the route rules. Anything but an exact upper-case GET is a bad request, and a
// failing Host or Origin check is forbidden. Otherwise the target must begin with '/' plus the
// secret plus '/'. Inside that folder, '/' and anything starting with '/index' give the page, and
// '/frame' gives the frame, matched case-sensitively. '/t' with a query gives a touch, and every
// other route is not found. The version part may be missing.
TEST (RemoteHttp, RequestsMapToRoutesUnderTheSecret)
{
    using K = Request::Kind;
    const std::string secret = "Kq3_x-9ZaB0";
    struct Case { std::string head; K kind; int touch; float x, y; };
    // Builds a request line for a route inside the secret folder. The third argument replaces the
    // version, so a row can drop it or append header lines after it.
    auto at = [&secret] (const char* method, const char* route, const char* rest = " HTTP/1.1")
    { return std::string (method) + " /" + secret + route + rest; };
    // touchKind is 0 for e=d, 1 for e=m and 2 for e=u. Any other e, a missing e, or a coordinate
    // that reads as nullopt makes a bad request. '/t' with no query at all is not found.
    const Case cases[] = {
        { at ("GET", "/"), K::page, 0, 0, 0 },
        { at ("GET", "/index.html"), K::page, 0, 0, 0 },
        { at ("GET", "/indexfoo"), K::page, 0, 0, 0 },
        { at ("GET", "/", ""), K::page, 0, 0, 0 },
        { at ("GET", "/frame?1712345"), K::frame, 0, 0, 0 },
        { at ("GET", "/t?e=d&x=1.5&y=2"), K::touch, 0, 1.5f, 2.0f },
        { at ("GET", "/t?e=m&x=3&y=4"), K::touch, 1, 3.0f, 4.0f },
        { at ("GET", "/t?e=u"), K::touch, 2, 0.0f, 0.0f },
        { at ("GET", "/t?x=5.5&e=m&y=7"), K::touch, 1, 5.5f, 7.0f },
        { at ("GET", "/t?e=x&x=1&y=1"), K::badRequest, 0, 0, 0 },
        { at ("GET", "/t?x=1&y=1"), K::badRequest, 0, 0, 0 },
        { at ("GET", "/t?e=d&x=nan&y=1"), K::badRequest, 0, 0, 0 },
        { at ("GET", "/t?e=d&x=1&y=1e999"), K::badRequest, 0, 0, 0 },
        { at ("GET", "/t"), K::notFound, 0, 0, 0 },
        { at ("GET", "/favicon.ico"), K::notFound, 0, 0, 0 },
        { at ("GET", "/Frame"), K::notFound, 0, 0, 0 },
        { at ("get", "/"), K::badRequest, 0, 0, 0 },
        { at ("POST", "/"), K::badRequest, 0, 0, 0 },
        { at ("GET", "/", "\r\nHost: attacker.example"), K::forbidden, 0, 0, 0 },
        { at ("GET", "/t?e=d", "\r\nOrigin: null"), K::forbidden, 0, 0, 0 },
        { "", K::badRequest, 0, 0, 0 },
        // Without the secret nothing is found, whatever the route.
        { "GET / HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /frame HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /t?e=d&x=1&y=1 HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /Kq3_x-9ZaB1/t?e=d HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /kq3_x-9ZaB0/t?e=d HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /Kq3_x-9ZaB/t?e=d HTTP/1.1", K::notFound, 0, 0, 0 },
        // The folder typed without its last slash is sent on to the folder; nothing else is.
        { "GET /Kq3_x-9ZaB0 HTTP/1.1", K::folderWithoutSlash, 0, 0, 0 },
        { "GET /Kq3_x-9ZaB0", K::folderWithoutSlash, 0, 0, 0 },
        { "GET /Kq3_x-9ZaB0 HTTP/1.1\r\nOrigin: null", K::forbidden, 0, 0, 0 },
        { "GET /Kq3_x-9ZaB1 HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /Kq3_x-9ZaB HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /Kq3_x-9ZaB0x HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /Kq3_x-9ZaB0?x=1 HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /x/Kq3_x-9ZaB0 HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET //Kq3_x-9ZaB0 HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET //Kq3_x-9ZaB0/ HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET Kq3_x-9ZaB0/ HTTP/1.1", K::notFound, 0, 0, 0 },
        { "GET /x/Kq3_x-9ZaB0/ HTTP/1.1", K::notFound, 0, 0, 0 },
    };
    for (auto& c : cases)
    {
        const auto r = parseRequest (c.head, secret);
        EXPECT_EQ (r.kind, c.kind) << c.head;
        // Only touch rows set expected coordinates, so only those rows compare the touch kind and
        // the position.
        if (c.kind == K::touch)
        {
            EXPECT_EQ (r.touchKind, c.touch) << c.head;
            EXPECT_EQ (r.x, c.x) << c.head;
            EXPECT_EQ (r.y, c.y) << c.head;
        }
    }

    // No secret drawn: nothing at all is found.
    EXPECT_EQ (parseRequest ("GET // HTTP/1.1", {}).kind, K::notFound);
    // With an empty secret the folder prefix would be just "/" plus "/", so these rows check that
    // an empty secret matches no target instead of matching every one.
    EXPECT_EQ (parseRequest ("GET / HTTP/1.1", {}).kind, K::notFound);
    EXPECT_EQ (parseRequest ("GET /frame HTTP/1.1", {}).kind, K::notFound);
}

TEST (RemoteHttp, OnlyTheServersOwnOriginPasses)
{
    struct Case { const char* headers; bool allowed; };
    const Case cases[] = {
        { "Host: 192.168.1.23:45789", true },
        { "Host: 192.168.1.23:45789\r\nOrigin: http://192.168.1.23:45789", true },
        { "Origin: HTTP://192.168.1.23:45789\r\nHost: 192.168.1.23:45789", true },
        { "Host: 192.168.1.23:45789\r\nSec-Fetch-Site: same-origin", true },
        { "Host: 192.168.1.23:45789\r\nSec-Fetch-Site: none", true },
        { "Host: [::1]:45789\r\nOrigin: http://[::1]:45789", true },
        { "Host: 192.168.1.23:45789\r\nOrigin: http://evil.example", false },
        { "Host: 192.168.1.23:45789\r\nOrigin: null", false },
        { "Host: 192.168.1.23:45789\r\nOrigin:", false },
        { "Host: 192.168.1.23:45789\r\nOrigin: http://192.168.1.23:45790", false },
        { "Host: 192.168.1.23:45789\r\nOrigin: http://192.168.1.23", false },
        { "Host: 192.168.1.23:45789\r\nOrigin: https://192.168.1.23:45789", false },
        { "Host: 192.168.1.23:45789\r\nOrigin: http://192.168.1.23:45789/", false },
        { "Host: 192.168.1.23:45789\r\nOrigin: http://192.168.1.23:457890", false },
        { "Origin: http://192.168.1.23:45789", false }, // no Host to be the own origin
        { "Host: 192.168.1.23:45789\r\nOrigin: http://192.168.1.23:45789\r\norigin: http://evil.example", false },
        { "Host: 192.168.1.23:45789\r\nSec-Fetch-Site: cross-site", false },
        { "Host: 192.168.1.23:45789\r\nsec-fetch-site:  Same-Site ", false },
        { "Host: 192.168.1.23:45789\r\nOrigin: http://192.168.1.23:45789\r\nSec-Fetch-Site: cross-site", false },
    };
    for (auto& c : cases)
        EXPECT_EQ (sameOriginAllowed (std::string ("GET /s/ HTTP/1.1\r\n") + c.headers), c.allowed) << c.headers;
    // A head with no headers at all passes this check.
    EXPECT_TRUE (sameOriginAllowed ("GET /s/ HTTP/1.1"));
}

// fromBytes spells each byte as one symbol of a 64-symbol alphabet, taken from the byte's low six
// bits. matches requires the same length and the same characters, letter case included, and it
// refuses an empty given string even when the secret is empty too.
TEST (RemoteSecret, SpeltFromSixBitsOfEachByteAndComparedWhole)
{
    std::array<uint8_t, remotesecret::length> bytes {};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t> (i * 64 + i * 7); // the high bits never matter
    EXPECT_EQ (remotesecret::fromBytes (bytes), "AHOVcjqx4_G");
    bytes.fill (255);
    // 255 has all six low bits set, so every position gets the same symbol.
    EXPECT_EQ (remotesecret::fromBytes (bytes), "___________");
    // Eleven symbols of six bits each give 66 bits, which meets the 64 this line demands.
    EXPECT_GE (remotesecret::length * 6, 64u);

    struct Case { const char* given; const char* secret; bool match; };
    const Case cases[] = {
        { "AHOVcjqx4_G", "AHOVcjqx4_G", true }, { "AHOVcjqx4_H", "AHOVcjqx4_G", false },
        { "BHOVcjqx4_G", "AHOVcjqx4_G", false }, { "ahovcjqx4_g", "AHOVcjqx4_G", false },
        { "AHOVcjqx4_", "AHOVcjqx4_G", false }, { "AHOVcjqx4_GG", "AHOVcjqx4_G", false },
        { "", "AHOVcjqx4_G", false }, { "", "", false },
    };
    for (auto& c : cases)
        EXPECT_EQ (remotesecret::matches (c.given, c.secret), c.match) << c.given << " / " << c.secret;

    // Two draws that differ only smoke-test the random source; this says nothing about its
    // quality.
    const auto a = remotesecret::generate(), b = remotesecret::generate();
    EXPECT_EQ (a.size(), remotesecret::length);
    EXPECT_NE (a, b);
}

// RequestBuffer keeps raw bytes from appends split anywhere. takeHead returns a head only once a
// CRLF CRLF follows it, returns it without that terminator, and leaves the bytes behind it
// buffered. NUL bytes and bytes that are not valid UTF-8 pass through untouched.
TEST (RemoteHttp, BufferSplitsPipelinedAndJoinsSplitRequestsAsRawBytes)
{
    RequestBuffer buffer;
    // Taking sizeof minus one keeps the embedded NUL and drops only the array's terminator, which
    // a plain C string would stop at.
    static const char raw1[] = "GET /a\0b\xE3";
    static const char raw2[] = "\x81\x82 HTTP/1.1\r\n\r\nGET /c HTTP/1.1\r";
    static const char rawHead[] = "GET /a\0b\xE3\x81\x82 HTTP/1.1";
    const std::string part1 (raw1, sizeof (raw1) - 1), part2 (raw2, sizeof (raw2) - 1);
    buffer.append (part1.data(), part1.size());
    // There is no blank line yet, so nothing is taken.
    EXPECT_FALSE (buffer.takeHead());
    buffer.append (part2.data(), part2.size());

    const auto first = buffer.takeHead();
    ASSERT_TRUE (first);
    EXPECT_EQ (*first, std::string (rawHead, sizeof (rawHead) - 1));
    EXPECT_FALSE (buffer.takeHead());
    // Once the first head and its terminator are removed, "GET /c HTTP/1.1\r" remains: 15
    // characters plus the CR make 16 bytes.
    EXPECT_EQ (buffer.size(), 16u); // counted in bytes

    // The terminator now arrives in three pieces: the CR already buffered, then LF CR, then LF.
    // The head comes out only when the last LF arrives.
    buffer.append ("\n\r", 2);
    EXPECT_FALSE (buffer.takeHead());
    buffer.append ("\nrest", 5);
    const auto second = buffer.takeHead();
    ASSERT_TRUE (second);
    EXPECT_EQ (*second, "GET /c HTTP/1.1");
    // The four bytes of "rest" stay buffered for the next head.
    EXPECT_EQ (buffer.size(), 4u);
}

// The template is the page for a 320 by 480 frame. It draws on a canvas of 640 by 960, and that
// size appears in the canvas attributes, the fit to the window, the style and drawImage, while
// touch positions are scaled back to 320 by 480.
TEST (RemotePage, TemplateCarriesTheFiveRewrittenTexts)
{
    const std::string page (remotePageTemplate());
    for (const char* text : { "width=\"640\" height=\"960\"", "innerWidth/640,innerHeight/960",
                              "(640*s)+'px';c.style.height=(960*s)", "g.drawImage(im,0,0,640,960)",
                              "r.width*320,y:(t.clientY-r.top)/r.height*480", "<title>PuLeN</title>",
                              "width=device-width,initial-scale=1,maximum-scale=1,user-scalable=no,viewport-fit=cover",
                              "apple-mobile-web-app-capable", "black-translucent" })
        EXPECT_NE (page.find (text), std::string::npos) << text;

    // Rewriting to the template's own size must change nothing.
    EXPECT_EQ (remotePage (320, 480), page);
}

// For a frame of 195 by 398, the doubled 390 by 796 must replace every 640 and 960, and the touch
// scale must become 195 and 398. The second loop checks that no trace of the old numbers is left
// anywhere in the page.
TEST (RemotePage, RewritesToTheFrameSize)
{
    const auto page = remotePage (195, 398);
    for (const char* text : { "width=\"390\" height=\"796\"", "innerWidth/390,innerHeight/796",
                              "(390*s)+'px';c.style.height=(796*s)", "g.drawImage(im,0,0,390,796)",
                              "r.width*195,y:(t.clientY-r.top)/r.height*398" })
        EXPECT_NE (page.find (text), std::string::npos) << text;
    for (const char* number : { "640", "960", "*320", "*480" })
        EXPECT_EQ (page.find (number), std::string::npos) << number;
}
