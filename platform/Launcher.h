#pragma once

#include <functional>
#include <juce_core/juce_core.h>

namespace vorna::platform
{
/** Starts a program with an argument vector (element 0 names the program, looked up on the
    PATH). No shell is involved, so nothing in an argument is ever interpreted. Returns
    whether the program started; it runs on without being waited for. */
using LaunchFunction = std::function<bool (const juce::StringArray& arguments)>;

bool launch (const juce::StringArray& arguments);

/** Replaces the launcher, for tests; an empty function restores the system's. Message
    thread only. */
void setLauncher (LaunchFunction launcher);

/** Opens a folder in the file browser, or an address in the web browser, with xdg-open. */
bool openWithDesktop (const juce::String& pathOrAddress);
} // namespace vorna::platform
