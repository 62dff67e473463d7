/*
 * Wraps POSIX TCP calls so each retries on EINTR and reports through the codes of Sockets.h. A
 * listener is non-blocking, so acceptClient is paired with waitReadable, and an eventfd from
 * createWakeEvent, once signalled, ends such waits for good. receiveSome and sendSome return -2
 * for "try later", telling the caller to wait again rather than close. localIPv4Addresses marks
 * each address whose interface defaultRouteInterfaces finds in /proc/net/route.
 */
#include "platform/Sockets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorna::platform
{
namespace sockets
{
    int listenTcp (int port, bool loopbackOnly)
    {
        // Non-blocking, so acceptClient returns -1 at once instead of waiting when no client is
        // queued.
        const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;

        // Lets a restarted host take its port back while old connections sit in TIME_WAIT;
        // on Linux it never lets two listeners share a port.
        const int one = 1;
        ::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof (one));

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons (static_cast<uint16_t> (port));
        address.sin_addr.s_addr = htonl (loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY);

        if (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
            || ::listen (fd, SOMAXCONN) != 0)
        {
            ::close (fd);
            return -1;
        }
        return fd;
    }

    int localPort (int fd)
    {
        sockaddr_in address {};
        socklen_t length = sizeof (address);
        if (::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
            return 0;
        // sin_port is in network byte order; for a listener bound to port 0 this reads back the
        // port the system chose.
        return ntohs (address.sin_port);
    }

    int acceptClient (int listenFd)
    {
        for (;;)
        {
            // On Linux the accepted socket does not inherit the listener's non-blocking flag, so
            // it is asked for here along with close-on-exec.
            const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0)
            {
                // TCP_NODELAY sends small writes at once instead of holding them to coalesce; a
                // failure to set it is ignored.
                const int one = 1;
                ::setsockopt (fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof (one));
                return fd;
            }
            if (errno != EINTR)
                return -1;
        }
    }

    int connectLoopback (int port)
    {
        const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons (static_cast<uint16_t> (port));
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (fd);
            return -1;
        }
        return fd;
    }

    static WaitResult waitFor (int fd, short events, int wakeFd, int timeoutMs)
    {
        pollfd fds[2] {};
        fds[0].fd = fd;
        fds[0].events = events;
        fds[1].fd = wakeFd; // a negative descriptor is ignored by poll
        fds[1].events = POLLIN;

        for (;;)
        {
            const int n = ::poll (fds, 2, timeoutMs);
            if (n < 0)
            {
                if (errno == EINTR)
                    continue; // a signal is not a timeout; the remaining wait restarts in full
                return WaitResult::failed;
            }
            if (n == 0)
                return WaitResult::timedOut;
            // The wake descriptor is checked first, so a signalled wake wins even when fd is ready
            // in the same poll.
            if ((fds[1].revents & POLLIN) != 0)
                return WaitResult::woken;
            // POLLNVAL means fd is not an open descriptor, which no later receive could report.
            if ((fds[0].revents & POLLNVAL) != 0)
                return WaitResult::failed;
            if (events == POLLIN && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                return WaitResult::ready; // the receive reports the hang-up or the error
            // When waiting to write, a hang-up or error can never turn writable, so it ends the
            // wait as a failure.
            if ((fds[0].revents & (POLLERR | POLLHUP)) != 0)
                return WaitResult::failed;
            if ((fds[0].revents & events) != 0)
                return WaitResult::ready;
        }
    }

    WaitResult waitReadable (int fd, int wakeFd, int timeoutMs) { return waitFor (fd, POLLIN, wakeFd, timeoutMs); }
    WaitResult waitWritable (int fd, int wakeFd, int timeoutMs) { return waitFor (fd, POLLOUT, wakeFd, timeoutMs); }

    long receiveSome (int fd, void* buffer, size_t size)
    {
        for (;;)
        {
            // MSG_DONTWAIT keeps even a blocking socket, such as one from connectLoopback, from
            // waiting here.
            const auto n = ::recv (fd, buffer, size, MSG_DONTWAIT);
            if (n >= 0)
                return static_cast<long> (n);
            if (errno == EINTR)
                continue;
            // Example: an empty socket gives EAGAIN, so -2 tells the caller to wait readable and
            // try again; a reset connection gives -1.
            return (errno == EAGAIN || errno == EWOULDBLOCK) ? -2 : -1;
        }
    }

    long sendSome (int fd, const void* data, size_t size)
    {
        for (;;)
        {
            // MSG_NOSIGNAL turns a write to a closed peer into EPIPE, returned as -1, instead of
            // raising SIGPIPE.
            const auto n = ::send (fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0)
                return static_cast<long> (n);
            if (errno == EINTR)
                continue;
            // ENOBUFS counts as a passing shortage, like a full send buffer, so the caller retries
            // rather than dropping the connection.
            return (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) ? -2 : -1;
        }
    }

    void shutdownBoth (int fd)
    {
        if (fd >= 0)
            ::shutdown (fd, SHUT_RDWR);
    }

    void closeSocket (int fd)
    {
        if (fd >= 0)
            ::close (fd);
    }

    int createWakeEvent()
    {
        // The counter starts at 0, so the descriptor is not readable until signalled.
        return ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    }

    void signalWakeEvent (int fd)
    {
        if (fd < 0)
            return;
        const uint64_t one = 1;
        // Nobody reads the counter, so the descriptor stays readable from now on.
        [[maybe_unused]] const auto written = ::write (fd, &one, sizeof (one));
    }
} // namespace sockets

std::vector<std::string> defaultRouteInterfaces (const std::string& routeTable)
{
    struct Route
    {
        std::string name;
        long metric;
    };
    std::vector<Route> routes;

    std::istringstream lines (routeTable);
    std::string line;
    std::getline (lines, line); // column titles
    while (std::getline (lines, line))
    {
        std::istringstream fields (line);
        std::string name, destination, gateway, flags, refCount, use, metric, mask;
        // Lines with fewer than eight fields are skipped; later columns such as MTU are left
        // unread.
        if (! (fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >> mask))
            continue;

        const auto flagBits = std::strtoul (flags.c_str(), nullptr, 16);
        const bool up = (flagBits & 0x1u) != 0;
        if (up && destination == "00000000" && mask == "00000000")
            routes.push_back ({ name, std::strtol (metric.c_str(), nullptr, 10) });
    }

    // Stable, so routes of equal metric keep table order; e.g. eth0 at metric 100 and wlan0 at 600
    // give eth0 first.
    std::stable_sort (routes.begin(), routes.end(), [] (const Route& a, const Route& b) { return a.metric < b.metric; });

    std::vector<std::string> names;
    for (auto& r : routes)
        if (std::find (names.begin(), names.end(), r.name) == names.end())
            names.push_back (r.name);
    return names;
}

std::vector<InterfaceAddress> localIPv4Addresses()
{
    std::vector<std::string> defaults;
    {
        // When the table cannot be opened, no address is marked as carrying the default route.
        std::ifstream file ("/proc/net/route");
        if (file)
        {
            std::ostringstream text;
            text << file.rdbuf();
            defaults = defaultRouteInterfaces (text.str());
        }
    }

    std::vector<InterfaceAddress> result;
    ifaddrs* list = nullptr;
    if (::getifaddrs (&list) != 0)
        return result;

    for (auto* a = list; a != nullptr; a = a->ifa_next)
    {
        // Entries without an address, of another family or on an interface that is down are
        // skipped; an interface appears once per IPv4 address.
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_UP) == 0)
            continue;

        char text[INET_ADDRSTRLEN] {};
        const auto* in = reinterpret_cast<const sockaddr_in*> (a->ifa_addr);
        if (::inet_ntop (AF_INET, &in->sin_addr, text, sizeof (text)) == nullptr)
            continue;

        InterfaceAddress entry;
        entry.interfaceName = a->ifa_name != nullptr ? a->ifa_name : "";
        entry.address = text;
        entry.defaultRoute = std::find (defaults.begin(), defaults.end(), entry.interfaceName) != defaults.end();
        result.push_back (std::move (entry));
    }
    ::freeifaddrs (list);
    return result;
}
} // namespace vorna::platform
