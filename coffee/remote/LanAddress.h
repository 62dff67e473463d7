#pragma once

#include "platform/Sockets.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace vorna
{
/** The address text a phone on the same network should use to reach this machine: the
    first private IPv4 address, with the interface that carries the default route tried
    first and virtual bridges and tunnels last; "127.0.0.1" when there is none. */
juce::String lanAddress();

/** The same choice over a given address list (in the system's order). */
juce::String lanAddressFrom (const std::vector<platform::InterfaceAddress>& addresses);

/** 192.168.0.0/16, 10.0.0.0/8 or 172.16.0.0/12, given as dotted text. */
bool isPrivateLanAddress (const juce::String& dotted);

/** Interfaces a phone on the local network cannot normally reach: container and virtual
    machine bridges, virtual Ethernet pairs and VPN tunnels. */
bool isVirtualInterfaceName (const juce::String& name);
} // namespace vorna
