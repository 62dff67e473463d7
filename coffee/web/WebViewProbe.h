#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** The libraries JUCE's Linux web view opens at run time, as probe entries. An entry is met when
    every library ("+"-joined) of one of its "|"-separated alternatives loads. */
juce::StringArray webViewLibraryEntries();

/** Loads the entries' libraries in a child process, so this process never loads GTK just to ask.
    In a plug-in the child is JUCE's own web-view helper run from the temporary folder (so a folder
    that cannot run it answers false as well); in an executable it is the executable itself, which
    hands the arguments to runWebViewProbe (see webViewProbeArgument). False on any failure. */
bool probeWebViewInChild (const juce::StringArray& entries, int timeoutMs = 15000);

/** The answer for JUCE's libraries, probed once per process. */
bool webKitCanLoad();

/** First argument of an executable started as the probe's child. */
inline constexpr const char* webViewProbeArgument = "--vorna-webview-probe";

/** The child's side: loads every entry and ends the process at once with 0 when all load, 3
    otherwise (it never returns). */
[[noreturn]] void runWebViewProbe (int numEntries, const char* const* entries);
} // namespace vorna
