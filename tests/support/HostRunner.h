#pragma once

#include <juce_core/juce_core.h>

namespace vorna::test
{
/** Runs the command-line test host on the freshly built bundle. */
struct HostRunner
{
    /** Runs "vorna-host <command> <bundle> args... --json"; returns the parsed JSON or void. */
    static juce::var run (const juce::String& command, const juce::StringArray& args);
    static juce::var info (const juce::StringArray& args) { return run ("info", args); }
    static juce::var render (const juce::StringArray& args) { return run ("render", args); }

    /** Everything the last run printed, for failure messages. */
    static juce::String lastOutput();
    static int lastExitCode();
};
/** The entry of the host's parameter list with this name (void when there is none). */
inline juce::var paramNamed (const juce::var& info, const juce::String& name)
{
    if (auto* arr = info["parameters"].getArray())
        for (const auto& p : *arr)
            if (p["name"].toString() == name)
                return p;
    return {};
}
} // namespace vorna::test
