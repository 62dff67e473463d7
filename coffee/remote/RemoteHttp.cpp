/*
 * Builds the byte-exact answer heads of the phone remote and classifies request heads.
 * parseRequest checks the method first, then the Host and Origin headers, then whether the target
 * lies under the secret folder, and finally routes by the path below it. Touch queries are split
 * by queryValue and turned into clamped numbers by readCoordinate. RequestBuffer gathers raw
 * received bytes and hands out one complete head at a time, remembering how far it has already
 * searched. Apart from that search position, every function here is stateless.
 */
#include "coffee/remote/RemoteHttp.h"
#include "coffee/remote/RemoteSecret.h"

#include <arpa/inet.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace vorna::remotehttp
{
// Example: ("204 No Content", "text/plain", 0) gives "HTTP/1.1 204 No Content\r\nContent-Type:
// text/plain\r\nContent-Length: 0\r\nCache-Control: no-store\r\nConnection: keep-alive\r\n\r\n".
std::string responseHead (std::string_view status, std::string_view contentType, uint64_t contentLength,
                          bool closing, std::string_view location)
{
    std::string head;
    // Only a capacity hint: a longer status or content type just makes the string grow.
    head.reserve (128 + location.size());
    head += "HTTP/1.1 ";
    head += status;
    // The Location line goes right after the status line, and only when a target is given.
    if (! location.empty())
    {
        head += "\r\nLocation: ";
        head += location;
    }
    head += "\r\nContent-Type: ";
    head += contentType;
    head += "\r\nContent-Length: ";
    head += std::to_string (contentLength);
    head += "\r\nCache-Control: no-store\r\nConnection: ";
    head += closing ? "close" : "keep-alive";
    head += "\r\n\r\n";
    return head;
}

std::string_view queryValue (std::string_view query, std::string_view key)
{
    while (true)
    {
        // Each pass looks at the item before the next '&'. Example: for query "e=d&x=12.5&y=3" and
        // key "x", "e=d" fails, its prefix is dropped, and "x=12.5" yields "12.5".
        const auto amp = query.find ('&');
        const auto item = query.substr (0, amp);
        // The '=' check keeps key "x" from matching "xx=5". An item "x=" gives an empty value, and
        // "x" without '=' is skipped.
        if (item.size() > key.size() && item.substr (0, key.size()) == key && item[key.size()] == '=')
            return item.substr (key.size() + 1);
        if (amp == std::string_view::npos)
            return {};
        query.remove_prefix (amp + 1);
    }
}

// from_chars takes the longest leading decimal number and ignores the rest, so "12.5abc" reads as
// 12.5. It accepts "nan" and "inf", which are refused below.
std::optional<float> readCoordinate (std::string_view text)
{
    double value = 0.0;
    const auto* begin = text.data();
    const auto result = std::from_chars (begin, begin + text.size(), value);

    // This covers empty text and text with no leading number. from_chars also accepts no leading
    // '+' or space, so "+5" reads as 0 as well.
    if (result.ec == std::errc::invalid_argument)
        return 0.0f; // no number at all reads as the frame's edge

    // On this error from_chars leaves value untouched, so the matched text is read again to learn
    // which way it overflowed.
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large overflows to infinity and is refused; too small is just zero. The matched
        // text is plain decimal, so the C locale's reader tells the two apart.
        static const locale_t cLocale = ::newlocale (LC_ALL_MASK, "C", static_cast<locale_t> (nullptr));
        // The matched span is copied so that strtod_l gets a NUL-terminated string that ends where
        // from_chars stopped. Example: "1e999" gives HUGE_VAL and is refused, while "1e-999" gives
        // zero or a tiny number and is kept. If the C locale could not be made, both directions
        // are treated as too large.
        const std::string matched (begin, result.ptr);
        value = cLocale != static_cast<locale_t> (nullptr) ? ::strtod_l (matched.c_str(), nullptr, cLocale) : HUGE_VAL;
    }

    if (! std::isfinite (value))
        return std::nullopt;

    // Example: 2.5e6 becomes 1e6, -3e7 becomes -1e6, and 12.5 is kept as it is.
    const double limit = coordinateLimit;
    return static_cast<float> (value < -limit ? -limit : (value > limit ? limit : value));
}

namespace
{
    // Folds only ASCII A-Z; every other byte must match exactly.
    bool equalsIgnoringCase (std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
        {
            auto lower = [] (char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c; };
            if (lower (a[i]) != lower (b[i]))
                return false;
        }
        return true;
    }

    // Trims only spaces and tabs.
    std::string_view trimmed (std::string_view s)
    {
        while (! s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix (1);
        while (! s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix (1);
        return s;
    }

    // rest is the text after the host name. It must be empty, or ':' followed only by digits.
    // ":8080" passes, ":80a" fails, and a bare ":" passes because no digits are checked.
    bool portTextValid (std::string_view rest)
    {
        if (rest.empty())
            return true;
        if (rest.front() != ':')
            return false;
        rest.remove_prefix (1);
        for (char c : rest)
            if (c < '0' || c > '9')
                return false;
        return true;
    }

    bool hostValueAllowed (std::string_view value)
    {
        if (value.empty())
            return true;

        if (value.front() == '[')
        {
            const auto close = value.find (']');
            if (close == std::string_view::npos)
                return false;
            // "[]" gives an empty literal, which inet_pton refuses.
            const std::string literal (value.substr (1, close - 1));
            in6_addr parsed {};
            return ::inet_pton (AF_INET6, literal.c_str(), &parsed) == 1 && portTextValid (value.substr (close + 1));
        }

        // Without a colon, name is the whole value and no port is checked.
        const auto colon = value.find (':');
        const auto name = value.substr (0, colon);
        if (colon != std::string_view::npos && ! portTextValid (value.substr (colon)))
            return false;

        if (equalsIgnoringCase (name, "localhost"))
            return true;

        const std::string literal (name);
        in_addr parsed {};
        // inet_pton for AF_INET accepts only the four-part dotted decimal form, so shortened or
        // hex forms count as names and are refused.
        return ::inet_pton (AF_INET, literal.c_str(), &parsed) == 1;
    }

    /** Calls fn (name, value) for every header line of the head, both trimmed. */
    template <typename Fn>
    void forEachHeader (std::string_view head, Fn&& fn)
    {
        // The first line is the request line. Each pass drops through the next CRLF before reading
        // a line, so the request line is never treated as a header.
        auto lineEnd = head.find ("\r\n");
        while (lineEnd != std::string_view::npos)
        {
            // The head carries no trailing blank line, so the last header ends without a CRLF.
            // substr with npos still yields it, and then the loop stops.
            head.remove_prefix (lineEnd + 2);
            lineEnd = head.find ("\r\n");
            const auto line = head.substr (0, lineEnd);
            const auto colon = line.find (':');
            // Lines without a colon are skipped.
            if (colon != std::string_view::npos)
                fn (trimmed (line.substr (0, colon)), trimmed (line.substr (colon + 1)));
        }
    }
} // namespace

// Every Host header is checked, not only the first; a single failing one refuses the request. A
// head with no Host passes.
bool hostAllowed (std::string_view head)
{
    bool allowed = true;
    forEachHeader (head, [&allowed] (std::string_view name, std::string_view value)
                   {
                       if (equalsIgnoringCase (name, "host") && ! hostValueAllowed (value))
                           allowed = false;
                   });
    return allowed;
}

namespace
{
    /** The target below the secret's folder ("/<secret>/frame" gives "/frame"); nothing when
        its first segment is not the secret. */
    std::optional<std::string_view> belowSecret (std::string_view target, std::string_view secret)
    {
        // Example: with secret "abc", "/abc/frame" gives "/frame" and "/abc/" gives "/", while
        // "/abc" and "/xyz/frame" give nothing.
        if (target.empty() || target.front() != '/')
            return std::nullopt;
        target.remove_prefix (1);
        const auto slash = target.find ('/');
        if (slash == std::string_view::npos || ! remotesecret::matches (target.substr (0, slash), secret))
            return std::nullopt;
        return target.substr (slash);
    }

    /** Whether the target is exactly "/" + secret, the folder without its last slash. */
    bool isFolderWithoutSlash (std::string_view target, std::string_view secret)
    {
        // Example: with secret "abc", "/abc" is true and "/abc/" is false. This catches the form
        // that belowSecret refuses for lacking a slash.
        return target.size() > 1 && target.front() == '/' && target.find ('/', 1) == std::string_view::npos
               && remotesecret::matches (target.substr (1), secret);
    }
} // namespace

bool sameOriginAllowed (std::string_view head)
{
    // Only the first Host header is kept as the origin to compare against.
    std::optional<std::string_view> host;
    forEachHeader (head, [&host] (std::string_view name, std::string_view value)
                   {
                       if (! host && equalsIgnoringCase (name, "host"))
                           host = value;
                   });

    bool allowed = true;
    forEachHeader (head, [&] (std::string_view name, std::string_view value)
                   {
                       if (equalsIgnoringCase (name, "origin"))
                       {
                           constexpr std::string_view scheme = "http://";
                           // Plain HTTP only: the server never answers on another scheme.
                           allowed = allowed && host && ! host->empty() && value.size() == scheme.size() + host->size()
                                     && equalsIgnoringCase (value.substr (0, scheme.size()), scheme)
                                     && equalsIgnoringCase (value.substr (scheme.size()), *host);
                       }
                       else if (equalsIgnoringCase (name, "sec-fetch-site"))
                       {
                           // Values such as "same-origin" and "none" pass.
                           allowed = allowed && ! equalsIgnoringCase (value, "cross-site") && ! equalsIgnoringCase (value, "same-site");
                       }
                   });
    return allowed;
}

Request parseRequest (std::string_view head, std::string_view secret)
{
    Request request;
    // Without any CRLF, the whole head counts as the request line.
    const auto requestLine = head.substr (0, head.find ("\r\n"));

    // The method check is case-sensitive, so "get" or HEAD gets 400. It runs before the header
    // checks, so a non-GET request from another site still gets 400 rather than 403.
    if (requestLine.substr (0, 4) != "GET ")
    {
        request.kind = Request::Kind::badRequest;
        return request;
    }
    if (! hostAllowed (head) || ! sameOriginAllowed (head))
    {
        request.kind = Request::Kind::forbidden;
        return request;
    }

    // The target is the text between the first and second space; "GET /x" without a version still
    // yields "/x".
    auto fullTarget = requestLine.substr (requestLine.find (' ') + 1);
    fullTarget = fullTarget.substr (0, fullTarget.find (' '));
    // This is tested before belowSecret, which would report this form as not found.
    if (isFolderWithoutSlash (fullTarget, secret))
    {
        request.kind = Request::Kind::folderWithoutSlash;
        return request;
    }
    const auto below = belowSecret (fullTarget, secret);
    if (! below)
    {
        request.kind = Request::Kind::notFound; // says nothing about what lies below the secret
        return request;
    }
    const auto target = *below;

    auto startsWith = [&target] (std::string_view prefix) { return target.substr (0, prefix.size()) == prefix; };

    // These are prefix tests: "/index.html" is the page, and the page's "frame?<time>" requests
    // match "/frame".
    if (target == "/" || startsWith ("/index"))
    {
        request.kind = Request::Kind::page;
    }
    else if (startsWith ("/frame"))
    {
        request.kind = Request::Kind::frame;
    }
    else if (startsWith ("/t?"))
    {
        // Example: "/t?e=m&x=12.5&y=40.0" gives touchKind 1, x 12.5 and y 40.
        const auto query = target.substr (target.find ('?') + 1);
        const auto e = queryValue (query, "e");
        request.touchKind = e == "d" ? 0 : (e == "m" ? 1 : (e == "u" ? 2 : -1));
        const auto x = readCoordinate (queryValue (query, "x"));
        const auto y = readCoordinate (queryValue (query, "y"));

        // A missing x or y reads as 0, so only an unknown event letter or a non-finite coordinate
        // makes the request bad.
        if (request.touchKind < 0 || ! x || ! y)
        {
            request.kind = Request::Kind::badRequest;
            return request;
        }
        request.kind = Request::Kind::touch;
        request.x = *x;
        request.y = *y;
    }
    else
    {
        request.kind = Request::Kind::notFound;
    }
    return request;
}

// searchedUpTo skips text already known to hold no blank line. Example: "GET / HTTP/1.1\r\n\r" (17
// bytes) has none, so the next search starts at 14, where "\r\n\r" could still be completed by the
// next read.
std::optional<std::string> RequestBuffer::takeHead()
{
    const auto end = bytes.find ("\r\n\r\n", searchedUpTo);
    if (end == std::string::npos)
    {
        // The next search starts where a blank line could still begin.
        searchedUpTo = bytes.size() >= 3 ? bytes.size() - 3 : 0;
        return std::nullopt;
    }
    std::string head = bytes.substr (0, end);
    // The head and its four-byte blank line are removed; any bytes after them begin the next
    // request.
    bytes.erase (0, end + 4);
    // The remaining bytes are searched again from their start.
    searchedUpTo = 0;
    return head;
}
} // namespace vorna::remotehttp
