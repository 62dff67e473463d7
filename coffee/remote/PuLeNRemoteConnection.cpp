// The connection side of the phone remote: reading requests, answering them, sending.
#include "coffee/remote/PuLeNRemote.h"
#include "coffee/remote/PuLeNRemoteClient.h"
#include "coffee/remote/RemoteHttp.h"
#include "coffee/remote/RemotePage.h"
#include "platform/Sockets.h"

namespace vorna
{
namespace sockets = platform::sockets;
using remotehttp::Request;

void PuLeNRemote::serveConnection (Client& client)
{
    // The accept thread may close this connection to make room; the state word settles who
    // wins when data arrives at that moment.
    auto become = [&client] (int from, int to)
    {
        int expected = from;
        return client.state.compare_exchange_strong (expected, to);
    };

    remotehttp::RequestBuffer buffer;
    bool firstRead = true;
    char received[4096];

    while (running.load())
    {
        if (! become (Client::busy, Client::waiting))
            break;
        const auto waited = sockets::waitReadable (client.fd, wakeFd, firstRead ? settings.firstDataTimeoutMs : settings.idleTimeoutMs);
        if (! become (Client::waiting, Client::busy) || waited != sockets::WaitResult::ready)
            break;

        const auto n = sockets::receiveSome (client.fd, received, sizeof (received) - 1);
        if (n == -2)
            continue; // woken without data after all
        if (n <= 0)
            break; // closed by the peer, or gone

        if (firstRead)
        {
            // A client that opens with anything but text (a TLS handshake, say) is dropped.
            const auto firstByte = static_cast<unsigned char> (received[0]);
            if (firstByte < 0x20 || firstByte > 0x7e)
                break;
            firstRead = false;
        }
        client.lastActivity = nextActivity();

        buffer.append (received, static_cast<size_t> (n));
        bool keepOpen = true;
        while (keepOpen && running.load() && client.state.load() != Client::evicted)
        {
            const auto head = buffer.takeHead();
            if (! head)
                break;
            keepOpen = answer (client, *head);
        }

        if (! keepOpen || buffer.size() > settings.maxRequestBytes || ! running.load())
            break;
    }

    if (client.phone.load())
        --connectionCount;
    sockets::shutdownBoth (client.fd); // the peer sees the close now; the descriptor goes at reaping
    client.finished = true;
}

bool PuLeNRemote::answer (Client& client, std::string_view head)
{
    if (beforeAnswerForTests)
        beforeAnswerForTests (head);

    static constexpr std::string_view textPlain = "text/plain";
    const auto request = remotehttp::parseRequest (head, pathSecret);

    // Counted before the answer goes out, so whoever reads the answer finds the phone counted.
    if (remotehttp::answersThePhone (request.kind) && ! client.phone.exchange (true))
        ++connectionCount;
    const bool closing = remotehttp::closesAfterAnswer (request.kind);

    switch (request.kind)
    {
        case Request::Kind::page:
        {
            const auto page = remotePage (frameWidth.load(), frameHeight.load());
            sendResponse (client.fd, "200 OK", "text/html; charset=utf-8", page.data(), page.size());
            break;
        }
        case Request::Kind::frame:
        {
            // Every reply shares the one latest encoding, however many are asked for.
            const auto png = latestPng();
            sendResponse (client.fd, "200 OK", "image/png", png->data(), png->size());
            break;
        }
        case Request::Kind::touch:
            if (onTouch)
                onTouch (Touch { request.touchKind, request.x, request.y });
            sendResponse (client.fd, "204 No Content", textPlain, nullptr, 0);
            break;
        case Request::Kind::folderWithoutSlash:
        {
            // An address typed off the panel without its last slash; the page's relative
            // requests need the folder form.
            const auto redirect = remotehttp::responseHead ("302 Found", textPlain, 0, false, "/" + pathSecret + "/");
            sendAll (client.fd, redirect.data(), redirect.size());
            break;
        }
        case Request::Kind::badRequest:
            sendResponse (client.fd, "400 Bad Request", textPlain, nullptr, 0, closing);
            break;
        case Request::Kind::forbidden:
            sendResponse (client.fd, "403 Forbidden", textPlain, nullptr, 0, closing);
            break;
        case Request::Kind::notFound:
            sendResponse (client.fd, "404 Not Found", textPlain, nullptr, 0, closing);
            break;
    }
    return ! closing;
}

void PuLeNRemote::sendResponse (int fd, std::string_view status, std::string_view contentType, const void* body, size_t length,
                                bool closing)
{
    const auto head = remotehttp::responseHead (status, contentType, length, closing);
    if (sendAll (fd, head.data(), head.size()) && length > 0)
        sendAll (fd, body, length);
}

bool PuLeNRemote::sendAll (int fd, const void* data, size_t length)
{
    const auto* bytes = static_cast<const char*> (data);
    int failedAttempts = 0;

    while (length > 0)
    {
        const auto n = sockets::sendSome (fd, bytes, length);
        if (n > 0)
        {
            bytes += n;
            length -= static_cast<size_t> (n);
            failedAttempts = 0;
            continue;
        }
        if (n == -1 || ++failedAttempts > settings.maxFailedWrites)
            return false;

        const auto waited = sockets::waitWritable (fd, wakeFd, settings.writeWaitMs);
        if (waited == sockets::WaitResult::failed || waited == sockets::WaitResult::woken)
            return false;
    }
    return true;
}
} // namespace vorna
