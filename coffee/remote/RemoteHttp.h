#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorna::remotehttp
{
/** The head every answer of the phone remote carries, byte for byte: five lines, and a
    Location line after the status for a redirect. closing says "Connection: close" for an
    answer after which the server closes the connection. */
std::string responseHead (std::string_view status, std::string_view contentType, uint64_t contentLength,
                          bool closing = false, std::string_view location = {});

/** The value of the first "&"-separated item of query that begins with key + "=" (the text
    after its first "="), as received; empty when no item matches. */
std::string_view queryValue (std::string_view query, std::string_view key);

/** A touch coordinate from its query text: the leading decimal number, 0 when there is none.
    Nothing when the number is not finite ("nan", "inf", "1e999"); finite numbers are held
    to +-coordinateLimit so that converting them to int later is always defined. */
inline constexpr float coordinateLimit = 1.0e6f;
std::optional<float> readCoordinate (std::string_view text);

/** Whether the Host header(s) of a request head may be served: a missing or empty Host, an
    IP literal or "localhost" pass; any other DNS name is refused, so a page elsewhere that
    rebinds its own name to this machine cannot drive it or read its frames. */
bool hostAllowed (std::string_view head);

/** Whether the browser says nothing against the request coming from the touch page itself:
    every Origin header names the server's own origin ("http://" + the request's Host; "null"
    never does), and no Sec-Fetch-Site header says "cross-site" or "same-site". A request that
    says neither passes: an old browser's <img> sends no Origin, and the secret in the path
    stops it instead. */
bool sameOriginAllowed (std::string_view head);

/** What one request head asks for. */
struct Request
{
    enum class Kind { page, frame, touch, folderWithoutSlash, badRequest, forbidden, notFound };
    Kind kind = Kind::notFound;
    int touchKind = 0; // 0 down, 1 move, 2 up (touch only)
    float x = 0.0f, y = 0.0f;
};

/** Classifies one request head (the text before its blank line). Every route lies under
    "/" + secret + "/" (the touch page, "frame", "t?..."); "/" + secret alone (an address typed
    without its last slash) is folderWithoutSlash; any other target is not found. */
Request parseRequest (std::string_view head, std::string_view secret);

/** Whether the answer is a 2xx under the secret: only such a request shows that its
    connection comes from the phone that was shown the address. */
constexpr bool answersThePhone (Request::Kind kind) noexcept
{
    return kind == Request::Kind::page || kind == Request::Kind::frame || kind == Request::Kind::touch;
}

/** Whether the connection closes after the answer: a request without the secret or from
    another site is no phone's, and the place it holds may be needed for the phone; a malformed
    one is no page's, and answering more behind it would let one connection hold its place. */
constexpr bool closesAfterAnswer (Request::Kind kind) noexcept
{
    return kind == Request::Kind::badRequest || kind == Request::Kind::forbidden || kind == Request::Kind::notFound;
}

/** Received bytes of one connection not yet answered, kept as raw bytes: a NUL or a UTF-8
    sequence split between reads neither truncates nor alters them. */
class RequestBuffer
{
public:
    void append (const char* data, size_t size) { bytes.append (data, size); }

    /** Takes the next complete head (without its blank line) off the front. */
    std::optional<std::string> takeHead();

    size_t size() const noexcept { return bytes.size(); }

private:
    std::string bytes;
    size_t searchedUpTo = 0; // no "\r\n\r\n" starts before this
};
} // namespace vorna::remotehttp
