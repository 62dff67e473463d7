#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorna::platform
{
/** A small layer over POSIX TCP sockets for the phone remote. Descriptors are plain ints
    (-1 for none). Sends never raise SIGPIPE (a phone that drops its connection must not
    kill the host), and every wait uses poll, so descriptors above 1024 work. */
namespace sockets
{
    /** Opens a listening IPv4 TCP socket on the port (0 asks the system for a free one), on
        every interface or on 127.0.0.1 only, with the system's maximum backlog. Returns the
        descriptor, or -1 when the port cannot be bound. */
    int listenTcp (int port, bool loopbackOnly);

    /** The local port a socket is bound to, 0 when unknown. */
    int localPort (int fd);

    /** Accepts one waiting connection; -1 when none or on error. */
    int acceptClient (int listenFd);

    /** Opens a blocking TCP connection to 127.0.0.1 on the port; -1 on failure. */
    int connectLoopback (int port);

    enum class WaitResult { ready, timedOut, woken, failed };

    /** Waits until fd is readable (or writable), or wakeFd becomes readable (pass -1 for
        none), for up to timeoutMs (-1 waits without limit). A hang-up or an error on fd
        counts as readable when waiting to read, so the next receive sees it. */
    WaitResult waitReadable (int fd, int wakeFd, int timeoutMs);
    WaitResult waitWritable (int fd, int wakeFd, int timeoutMs);

    /** Receives at most size bytes without blocking. Returns the count, 0 when the peer
        closed, -1 on error and -2 when nothing is there yet. */
    long receiveSome (int fd, void* buffer, size_t size);

    /** Sends what the socket takes without blocking. Returns the count written, -2 when
        the socket cannot take anything now, -1 when the connection is gone. */
    long sendSome (int fd, const void* data, size_t size);

    /** Ends both directions, which wakes every wait on the socket; the descriptor stays
        valid until closeSocket. */
    void shutdownBoth (int fd);
    void closeSocket (int fd);

    /** A descriptor that turns readable, for good, once signalled: one signal wakes every
        thread that includes it in a wait. */
    int createWakeEvent();
    void signalWakeEvent (int fd);
} // namespace sockets

/** One IPv4 address of a network interface, as the system lists it. */
struct InterfaceAddress
{
    std::string interfaceName;
    std::string address;     // dotted text, e.g. "192.168.1.10"
    bool defaultRoute = false; // the interface carries the IPv4 default route
};

/** The machine's IPv4 interface addresses in the order the system lists them. */
std::vector<InterfaceAddress> localIPv4Addresses();

/** The interface names that carry an IPv4 default route, read from a routing table in the
    form of /proc/net/route (pure, for tests). */
std::vector<std::string> defaultRouteInterfaces (const std::string& routeTable);
} // namespace vorna::platform
