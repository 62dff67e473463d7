/*
 * Tests how the machine's LAN address is chosen: which IPv4 addresses count as private, which
 * interface names count as virtual, how default-route interfaces are read from a route table text,
 * and how lanAddressFrom ranks what it is given. It prefers private addresses on non-virtual
 * default-route interfaces, then private addresses on other non-virtual interfaces, then virtual
 * ones, and falls back to 127.0.0.1.
 */
#include "coffee/remote/LanAddress.h"

#include <gtest/gtest.h>

using namespace vorna;
using platform::InterfaceAddress;

// Only the 10/8, 172.16/12 and 192.168/16 blocks count, and the text must be exactly four dotted
// numbers. Loopback, link-local and 100.64 addresses are not private here.
TEST (RemoteLanAddress, PrivateRangesAreTheThreeBlocks)
{
    struct Case { const char* address; bool isPrivate; };
    const Case cases[] = {
        { "192.168.1.10", true }, { "10.0.0.1", true }, { "10.255.255.255", true },
        { "172.16.0.1", true }, { "172.20.1.5", true }, { "172.31.255.254", true },
        { "172.15.0.1", false }, { "172.32.0.1", false }, { "172.217.16.142", false },
        { "192.169.1.1", false }, { "127.0.0.1", false }, { "169.254.3.4", false }, { "8.8.8.8", false },
        { "100.64.0.1", false }, { "", false }, { "192.168.1", false }, { "10.0.0.1x", false },
    };
    for (auto& c : cases)
        EXPECT_EQ (isPrivateLanAddress (c.address), c.isPrivate) << c.address;
}

TEST (RemoteLanAddress, PicksTheAddressAPhoneCanReach)
{
    using List = std::vector<InterfaceAddress>;
    struct Case { const char* name; List addresses; const char* expected; };
    const Case cases[] = {
        { "only loopback and link-local", { { "lo", "127.0.0.1" }, { "eth0", "169.254.7.7" } }, "127.0.0.1" },
        { "nothing at all", {}, "127.0.0.1" },
        { "system order when nothing else decides", { { "lo", "127.0.0.1" }, { "eth0", "172.20.1.5" }, { "wlan0", "192.168.1.10" } }, "172.20.1.5" },
        { "public 172 block skipped", { { "eth0", "172.217.1.1" }, { "wlan0", "10.1.2.3" } }, "10.1.2.3" },
        { "default route first", { { "eth0", "10.0.0.5" }, { "wlan0", "192.168.1.10", true } }, "192.168.1.10" },
        { "docker bridge last", { { "docker0", "172.17.0.1" }, { "enp3s0", "192.168.0.20" } }, "192.168.0.20" },
        { "libvirt bridge last", { { "virbr0", "192.168.122.1" }, { "wlp2s0", "10.0.0.8" } }, "10.0.0.8" },
        { "vpn with the default route still last", { { "wg0", "10.8.0.2", true }, { "wlan0", "192.168.1.4" } }, "192.168.1.4" },
        { "only a bridge is better than nothing", { { "lo", "127.0.0.1" }, { "br-1a2b", "172.18.0.1" } }, "172.18.0.1" },
    };
    for (auto& c : cases)
        EXPECT_EQ (lanAddressFrom (c.addresses), juce::String (c.expected)) << c.name;
}

TEST (RemoteLanAddress, VirtualInterfaceNames)
{
    for (const char* name : { "docker0", "br-5f2c", "virbr0", "veth12ab", "tun0", "tap1", "wg0", "tailscale0", "vboxnet0", "vmnet8", "lxcbr0" })
        EXPECT_TRUE (isVirtualInterfaceName (name)) << name;
    for (const char* name : { "eth0", "enp3s0", "wlan0", "wlp2s0", "lo", "eno1" })
        EXPECT_FALSE (isVirtualInterfaceName (name)) << name;
}

// Only rows with destination 00000000 and a non-zero flags field count, and they come out sorted
// by the Metric column, lowest first, so eth0 at 100 comes before wlan0 at 600. The header line
// yields nothing, and an empty table gives an empty list.
TEST (RemoteLanAddress, DefaultRouteInterfacesComeFromTheRouteTableByMetric)
{
    const std::string table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "eth0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
        "tun0\t00000000\t00000000\t0000\t0\t0\t50\t00000000\t0\t0\t0\n"; // down
    EXPECT_EQ (platform::defaultRouteInterfaces (table), (std::vector<std::string> { "eth0", "wlan0" }));
    EXPECT_TRUE (platform::defaultRouteInterfaces ("").empty());
}

TEST (RemoteLanAddress, TheMachinesOwnAnswerIsAnIPv4Address)
{
    // This runs against the real machine, so it can only check the kind of answer.
    const auto address = lanAddress();
    EXPECT_TRUE (address == "127.0.0.1" || isPrivateLanAddress (address)) << address;
}
