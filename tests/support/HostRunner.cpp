#include "support/HostRunner.h"

namespace vorna::test
{
namespace
{
    juce::String lastText;
    int lastCode = -1;
} // namespace

juce::var HostRunner::run (const juce::String& command, const juce::StringArray& args)
{
#ifdef VORNA_TEST_HOST
    juce::StringArray cmd { VORNA_TEST_HOST, command, VORNA_TEST_BUNDLE };
    cmd.addArray (args);
    cmd.add ("--json");

    juce::ChildProcess child;
    if (! child.start (cmd, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        lastText = "could not start " + cmd.joinIntoString (" ");
        lastCode = -1;
        return {};
    }
    lastText = child.readAllProcessOutput();
    child.waitForProcessToFinish (120000);
    lastCode = (int) child.getExitCode();

    // The JSON object starts at the first line that opens one.
    const int start = lastText.indexOf ("\n{") >= 0 ? lastText.indexOf ("\n{") + 1 : (lastText.startsWith ("{") ? 0 : -1);
    if (lastCode != 0 || start < 0)
        return {};
    return juce::JSON::parse (lastText.substring (start));
#else
    juce::ignoreUnused (command, args);
    return {};
#endif
}

juce::String HostRunner::lastOutput() { return lastText; }
int HostRunner::lastExitCode() { return lastCode; }
} // namespace vorna::test
