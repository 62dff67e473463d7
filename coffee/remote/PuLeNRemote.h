#pragma once

#include "coffee/remote/LanAddress.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorna
{
/** A small HTTP/1.1 server that lets a phone on the local network act as the touch screen of
    what the coffee-break window shows: it hands out the touch page, the latest posted frame as
    PNG and passes the phone's touches to its owner.

    The owner (the game console or the coffee-break window) sets onTouch and, before start, the
    frame size; starts it; posts frames from the message thread while connectionCount is above
    0; and destroys it, which stops it and joins every thread. */
class PuLeNRemote
{
public:
    /** One touch from the phone, in page units spanning the shown frame. */
    struct Touch
    {
        int32_t kind = 0; // 0 down, 1 move, 2 up
        float x = 0.0f;
        float y = 0.0f;
    };

    /** Ports, limits and time-outs. The defaults are the product's; tests shorten the waits
        and listen on a port of their own. */
    struct Settings
    {
        int firstPort = 45789;
        int lastPort = 45808;
        bool loopbackOnly = false;     // listen on 127.0.0.1 instead of every IPv4 interface
        int firstDataTimeoutMs = 5000; // silence before a connection's first data
        int idleTimeoutMs = 15000;     // silence between later reads
        int writeWaitMs = 100;         // one wait for a socket to take more bytes
        int maxFailedWrites = 30;      // waits a send sits through before it gives up
        size_t maxRequestBytes = 16384;
        int maxConnections = 8;
    };

    PuLeNRemote();
    explicit PuLeNRemote (Settings settings);
    ~PuLeNRemote();

    /** Called on a connection thread for every accepted touch; may run on several threads at
        once. Set it before start; empty means touches are answered and dropped. */
    std::function<void (const Touch&)> onTouch;

    /** Draws a new secret, binds the first free port of the range and starts the threads;
        true while serving. Returns false (and starts nothing) when no port is free, when the
        system's random source cannot be read, or after stop. */
    bool start();

    /** Hands the newest screen to the encoder; frames not yet encoded are replaced. */
    void postFrame (const juce::Image& frame);

    /** Stops serving and joins every thread; safe to call again. */
    void stop();

    /** The bound port, 0 until start succeeds. */
    int port = 0;

    /** The random path segment every route lies under, drawn by start (empty before). Only a
        phone that was shown the address can reach the server. */
    const std::string& secret() const noexcept { return pathSecret; }

    /** The touch page's address for a phone: "http://" + host + ":" + port + "/" + secret + "/".
        The page's own requests are relative to it, so they carry the secret too. */
    juce::String pageUrl (const juce::String& host) const;

    /** Connections of the phone: those still open that have had a request under the secret
        answered 2xx (the page, a frame or a touch). A connection that has not, a stranger's
        or a port scan's, counts for nothing. */
    std::atomic<int32_t> connectionCount { 0 };

    /** The frame size the page is fitted to, in page units; set before start. */
    std::atomic<int32_t> frameWidth { 320 };
    std::atomic<int32_t> frameHeight { 480 };

    using PngBytes = std::shared_ptr<const std::vector<uint8_t>>;

    /** The latest PNG (never null; empty before the first encoded frame). */
    PngBytes latestPng() const;

    /** Frames encoded so far. */
    int framesEncoded() const noexcept { return encodedCount.load(); }

    /** Connection threads not yet reaped, finished or not. */
    size_t heldConnections() const;

    /** Test seams, set before start: called on the encoder thread before each encoding, and on
        a connection thread before each request is answered (with its head). */
    std::function<void (const juce::Image&)> beforeEncodeForTests;
    std::function<void (std::string_view head)> beforeAnswerForTests;

private:
    struct Client;

    void acceptLoop();
    void encodeLoop();
    void serveConnection (Client& client);
    void admit (int fd);
    void reapFinishedLocked();
    /** Answers one request; false when the connection is to close after it. */
    bool answer (Client& client, std::string_view head);
    void sendResponse (int fd, std::string_view status, std::string_view contentType, const void* body, size_t length,
                       bool closing = false);
    bool sendAll (int fd, const void* data, size_t length);

    const Settings settings;
    std::string pathSecret; // written by start before any thread runs, then only read
    int listenFd = -1;
    int wakeFd = -1; // signalled once by stop; every wait includes it
    std::thread acceptThread, encoderThread;

    std::mutex frameLock;
    std::condition_variable frameReady;
    juce::Image pendingFrame;
    bool newFrame = false;

    mutable std::mutex clientLock;
    std::vector<std::unique_ptr<Client>> clients;
    std::atomic<uint64_t> activitySerial { 0 }; // orders clients by their last data
    uint64_t nextActivity() noexcept { return ++activitySerial; }

    mutable std::mutex pngLock;
    PngBytes pngBytes;
    std::atomic<int> encodedCount { 0 };

    std::atomic<bool> running { false };
    bool stopped = false;

    JUCE_DECLARE_NON_COPYABLE (PuLeNRemote)
};

/** With the diagnostics switch (VORNA_SHOGI_DEBUG) on, prints "VORNA: phone remote at " + url
    as one line on standard output, so the address can be followed without a camera. */
void announcePhoneUrl (const juce::String& url);
} // namespace vorna
