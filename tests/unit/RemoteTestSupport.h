#pragma once

// A loopback HTTP client and helpers for the phone-remote tests. Everything here talks to
// 127.0.0.1 only, and every wait is bounded generously so a loaded machine only slows it.
#include "coffee/remote/PuLeNRemote.h"
#include "platform/Sockets.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vorna::test
{
inline constexpr int generousMs = 20000;

/** Polls a condition until it holds or the bound runs out. */
inline bool waitUntil (const std::function<bool()>& condition, int boundMs = generousMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (boundMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}

/** A server on a free port of 127.0.0.1, with the product's limits unless told otherwise. */
inline PuLeNRemote::Settings loopbackSettings()
{
    PuLeNRemote::Settings s;
    s.firstPort = 0; // the system picks a free port, so parallel test processes never collide
    s.lastPort = 0;
    s.loopbackOnly = true;
    return s;
}

struct Response
{
    std::string head; // up to and including the blank line
    std::string body;
    std::string status() const { return head.substr (9, head.find ("\r\n") - 9); }
};

class LoopbackClient
{
public:
    explicit LoopbackClient (int port) : fd (platform::sockets::connectLoopback (port)) {}
    ~LoopbackClient() { close(); }
    LoopbackClient (const LoopbackClient&) = delete;
    LoopbackClient& operator= (const LoopbackClient&) = delete;

    bool connected() const { return fd >= 0; }

    bool send (const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size())
        {
            const auto n = ::send (fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<size_t> (n);
        }
        return true;
    }

    /** Reads one whole response; nothing when the server closed first or the bound ran out. */
    std::optional<Response> read (int boundMs = generousMs)
    {
        size_t headEnd;
        while ((headEnd = pending.find ("\r\n\r\n")) == std::string::npos)
            if (! fill (boundMs))
                return std::nullopt;

        Response r;
        r.head = pending.substr (0, headEnd + 4);
        pending.erase (0, headEnd + 4);

        const auto lengthAt = r.head.find ("Content-Length: ");
        const size_t length = lengthAt == std::string::npos ? 0 : std::stoul (r.head.substr (lengthAt + 16));
        while (pending.size() < length)
            if (! fill (boundMs))
                return std::nullopt;
        r.body = pending.substr (0, length);
        pending.erase (0, length);
        return r;
    }

    std::optional<Response> request (const std::string& bytes)
    {
        if (! send (bytes))
            return std::nullopt;
        return read();
    }

    /** Whether the server closes the connection within the bound; received bytes land in
        pending. */
    bool closedByServer (int boundMs = generousMs)
    {
        while (fill (boundMs))
        {
        }
        return peerClosed;
    }

    /** Whether anything arrives within a short look (false for a server that stays quiet). */
    bool anythingArrivesWithin (int ms)
    {
        pollfd p { fd, POLLIN, 0 };
        return ::poll (&p, 1, ms) > 0;
    }

    void close()
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }

    int descriptor() const { return fd; }
    std::string pending;

private:
    bool fill (int boundMs)
    {
        if (fd < 0 || peerClosed)
            return false;
        pollfd p { fd, POLLIN, 0 };
        if (::poll (&p, 1, boundMs) <= 0)
            return false;
        char buffer[65536];
        const auto n = ::recv (fd, buffer, sizeof (buffer), 0);
        if (n <= 0)
        {
            peerClosed = true;
            return false;
        }
        pending.append (buffer, static_cast<size_t> (n));
        return true;
    }

    int fd = -1;
    bool peerClosed = false;
};

/** What this process writes to its standard output while the capture lives (into a file). */
class StdoutCapture
{
public:
    explicit StdoutCapture (const juce::File& target) : file (target)
    {
        std::fflush (stdout);
        saved = ::dup (STDOUT_FILENO);
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2 (fd, STDOUT_FILENO);
        ::close (fd);
    }
    ~StdoutCapture() { restore(); }

    juce::String text()
    {
        restore();
        return file.loadFileAsString();
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush (stdout);
        ::dup2 (saved, STDOUT_FILENO);
        ::close (saved);
        saved = -1;
    }
    juce::File file;
    int saved = -1;
};

/** A GET request with a loopback Host header. */
inline std::string get (const std::string& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

/** The target of a route of that server, under its secret folder ("/frame" gives
    "/<secret>/frame"). */
inline std::string under (const PuLeNRemote& server, const std::string& route)
{
    return "/" + server.secret() + route;
}

/** A GET request for a route of that server, with a loopback Host header. */
inline std::string get (const PuLeNRemote& server, const std::string& route)
{
    return get (under (server, route));
}
} // namespace vorna::test
