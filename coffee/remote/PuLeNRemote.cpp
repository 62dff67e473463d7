#include "coffee/remote/PuLeNRemote.h"
#include "coffee/remote/PuLeNRemoteClient.h"
#include "coffee/remote/RemoteSecret.h"
#include "coffee/web/CoffeeDiagnostics.h"
#include "platform/Sockets.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace vorna
{
namespace sockets = platform::sockets;

PuLeNRemote::PuLeNRemote() : PuLeNRemote (Settings {}) {}

PuLeNRemote::PuLeNRemote (Settings s)
    : settings (s),
      pngBytes (std::make_shared<const std::vector<uint8_t>>())
{
}

PuLeNRemote::~PuLeNRemote()
{
    stop();
}

bool PuLeNRemote::start()
{
    if (running.load())
        return port != 0;
    if (stopped)
        return false; // a stopped server stays stopped; owners create a new one

    pathSecret = remotesecret::generate();
    if (pathSecret.empty())
        return false; // without a secret anyone on the network could play

    for (int p = settings.firstPort; p <= settings.lastPort && listenFd < 0; ++p)
    {
        listenFd = sockets::listenTcp (p, settings.loopbackOnly);
        if (listenFd >= 0)
            port = p != 0 ? p : sockets::localPort (listenFd);
    }
    if (listenFd < 0)
        return false;

    wakeFd = sockets::createWakeEvent();
    if (wakeFd < 0)
    {
        sockets::closeSocket (listenFd);
        listenFd = -1;
        port = 0;
        return false;
    }

    running = true;
    try
    {
        acceptThread = std::thread ([this] { acceptLoop(); });
        encoderThread = std::thread ([this] { encodeLoop(); });
    }
    catch (const std::system_error&)
    {
        stop();
        port = 0;
        return false;
    }
    return true;
}

juce::String PuLeNRemote::pageUrl (const juce::String& host) const
{
    return "http://" + host + ":" + juce::String (port) + "/" + juce::String (pathSecret) + "/";
}

void announcePhoneUrl (const juce::String& url)
{
    if (! isShogiDebug())
        return;
    const auto line = "VORNA: phone remote at " + url.toStdString() + "\n";
    std::fwrite (line.data(), 1, line.size(), stdout);
    std::fflush (stdout);
}

void PuLeNRemote::stop()
{
    running = false;
    sockets::signalWakeEvent (wakeFd);
    {
        const std::lock_guard<std::mutex> lock (frameLock);
    }
    frameReady.notify_all();
    {
        // Wakes connections that are sending rather than waiting.
        const std::lock_guard<std::mutex> lock (clientLock);
        for (auto& c : clients)
            sockets::shutdownBoth (c->fd);
    }

    if (acceptThread.joinable())
        acceptThread.join();
    sockets::closeSocket (listenFd); // refuses new connections from here on
    listenFd = -1;

    if (encoderThread.joinable())
        encoderThread.join();

    // The accept thread is gone, so nothing adds clients any more.
    std::vector<std::unique_ptr<Client>> remaining;
    {
        const std::lock_guard<std::mutex> lock (clientLock);
        remaining.swap (clients);
    }
    for (auto& c : remaining)
    {
        sockets::shutdownBoth (c->fd);
        if (c->thread.joinable())
            c->thread.join();
        sockets::closeSocket (c->fd);
    }

    sockets::closeSocket (wakeFd);
    wakeFd = -1;
    stopped = stopped || port != 0;
}

void PuLeNRemote::postFrame (const juce::Image& frame)
{
    auto copy = frame.isValid() ? frame.createCopy() : juce::Image();
    {
        const std::lock_guard<std::mutex> lock (frameLock);
        std::swap (pendingFrame, copy);
        newFrame = true;
    }
    frameReady.notify_one();
    // The replaced frame, if the encoder never took it, is released here, outside the lock.
}

void PuLeNRemote::encodeLoop()
{
    for (;;)
    {
        juce::Image frame;
        {
            std::unique_lock<std::mutex> lock (frameLock);
            frameReady.wait (lock, [this] { return newFrame || ! running.load(); });
            if (! running.load())
                return;
            frame = std::move (pendingFrame);
            pendingFrame = juce::Image();
            newFrame = false;
        }

        if (beforeEncodeForTests)
            beforeEncodeForTests (frame);

        std::vector<uint8_t> bytes;
        if (frame.isValid())
        {
            juce::MemoryOutputStream out (256);
            juce::PNGImageFormat png;
            if (png.writeImageToStream (frame, out))
            {
                const auto* data = static_cast<const uint8_t*> (out.getData());
                bytes.assign (data, data + out.getDataSize());
            }
        }

        auto encoded = std::make_shared<const std::vector<uint8_t>> (std::move (bytes));
        {
            const std::lock_guard<std::mutex> lock (pngLock);
            std::swap (pngBytes, encoded);
        }
        ++encodedCount;
    }
}

PuLeNRemote::PngBytes PuLeNRemote::latestPng() const
{
    const std::lock_guard<std::mutex> lock (pngLock);
    return pngBytes;
}

size_t PuLeNRemote::heldConnections() const
{
    const std::lock_guard<std::mutex> lock (clientLock);
    return clients.size();
}

void PuLeNRemote::acceptLoop()
{
    while (running.load())
    {
        const auto waited = sockets::waitReadable (listenFd, wakeFd, -1);
        if (waited == sockets::WaitResult::woken || ! running.load())
            return;
        if (waited != sockets::WaitResult::ready)
            continue;

        const int fd = sockets::acceptClient (listenFd);
        if (fd < 0)
        {
            // Out of descriptors leaves the listener readable: pause instead of spinning.
            sockets::waitReadable (wakeFd, -1, 50);
            continue;
        }
        if (! running.load())
        {
            sockets::closeSocket (fd);
            return;
        }
        admit (fd);
    }
}

void PuLeNRemote::admit (int fd)
{
    const std::lock_guard<std::mutex> lock (clientLock);
    reapFinishedLocked();

    const auto live = std::count_if (clients.begin(), clients.end(), [] (const std::unique_ptr<Client>& c)
                                     { return ! c->finished.load() && c->state.load() != Client::evicted; });

    if (live >= settings.maxConnections)
    {
        // Full: a connection that never was the phone's makes room first, so strangers holding
        // every place cannot lock the phone out; among the phone's own, the one with the
        // oldest data, so a phone that reloads its page is never locked out by its own stale
        // connections. A waiting one closes now, a busy one after the answer it is sending.
        const auto closing = std::count_if (clients.begin(), clients.end(), [] (const std::unique_ptr<Client>& c)
                                            { return ! c->finished.load() && c->state.load() == Client::evicted; });
        auto closesBefore = [] (const Client& a, const Client& b)
        {
            const bool aPhone = a.phone.load(), bPhone = b.phone.load();
            return aPhone != bPhone ? bPhone : a.lastActivity.load() < b.lastActivity.load();
        };
        Client* victim = nullptr;
        for (auto& c : clients)
            if (! c->finished.load() && c->state.load() != Client::evicted && (victim == nullptr || closesBefore (*c, *victim)))
                victim = c.get();

        if (victim == nullptr || closing >= settings.maxConnections)
        {
            sockets::closeSocket (fd); // too many still closing: refuse rather than grow
            return;
        }

        int was = victim->state.load();
        while (! victim->state.compare_exchange_weak (was, Client::evicted))
        {
        }
        if (was == Client::waiting)
            sockets::shutdownBoth (victim->fd);
    }

    auto client = std::make_unique<Client>();
    client->fd = fd;
    client->lastActivity = nextActivity();
    try
    {
        auto* c = client.get();
        client->thread = std::thread ([this, c] { serveConnection (*c); });
    }
    catch (const std::system_error&)
    {
        sockets::closeSocket (fd);
        return;
    }
    clients.push_back (std::move (client));
}

void PuLeNRemote::reapFinishedLocked()
{
    // One decision per client: a thread that finishes while this runs waits for the next round.
    std::vector<std::unique_ptr<Client>> kept;
    kept.reserve (clients.size());
    for (auto& c : clients)
    {
        if (! c->finished.load())
        {
            kept.push_back (std::move (c));
            continue;
        }
        if (c->thread.joinable())
            c->thread.join(); // it has already returned from its last statement
        sockets::closeSocket (c->fd);
    }
    clients.swap (kept);
}
} // namespace vorna
