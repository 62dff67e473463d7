/*
 * Chooses the IPv4 address a phone on the same network should use: each address the system reports
 * is kept only if it is private, then ranked by its interface, with the first address of the best
 * rank winning.
 */
#include "coffee/remote/LanAddress.h"

#include <algorithm>
#include <arpa/inet.h>

namespace vorna
{
bool isPrivateLanAddress (const juce::String& dotted)
{
    in_addr parsed {};
    if (::inet_pton (AF_INET, dotted.toRawUTF8(), &parsed) != 1)
        return false;

    const auto a = static_cast<uint32_t> (ntohl (parsed.s_addr));
    const auto first = a >> 24, second = (a >> 16) & 0xffu;
    return first == 10
        || (first == 192 && second == 168)
        || (first == 172 && second >= 16 && second <= 31); // 172.16.0.0/12 only
}

bool isVirtualInterfaceName (const juce::String& name)
{
    static const char* const prefixes[] = { "docker", "br-", "virbr", "veth", "vmnet", "vboxnet", "lxcbr", "lxdbr",
                                            "cni", "flannel", "podman", "tun", "tap", "wg", "tailscale", "zt",
                                            "utun", "ipsec", "vti", "nordlynx", "proton" };
    for (auto* p : prefixes)
        if (name.startsWith (p))
            return true;
    return false;
}

juce::String lanAddressFrom (const std::vector<platform::InterfaceAddress>& addresses)
{
    // 0: the default route's interface, 1: other adapters, 2: virtual ones; the system's
    // order holds within each group.
    auto rank = [] (const platform::InterfaceAddress& a)
    {
        if (isVirtualInterfaceName (a.interfaceName))
            return 2;
        return a.defaultRoute ? 0 : 1;
    };

    const platform::InterfaceAddress* best = nullptr;
    for (auto& a : addresses)
        if (isPrivateLanAddress (a.address) && (best == nullptr || rank (a) < rank (*best)))
            best = &a;

    // When no address is private, loopback is returned, which only this machine can reach.
    return best != nullptr ? juce::String (best->address) : juce::String ("127.0.0.1");
}

juce::String lanAddress()
{
    return lanAddressFrom (platform::localIPv4Addresses());
}
} // namespace vorna
