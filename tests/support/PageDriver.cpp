/*
 * Runs a Python page-driver script from the source tree against a Chromium binary, keeping the
 * driver's output and the JSON result file it writes.
 */
#include "support/PageDriver.h"

namespace vorna::test
{
PageDriverRun runPageDriver (const juce::String& script, const juce::File& chromium, const juce::StringArray& arguments,
                             const juce::File& resultFile, int boundMs)
{
    // The command runs python3 on the script, then Chromium's path, the arguments and the result
    // file last.
    const auto driver = juce::File (VORNA_TEST_SOURCE_DIR).getChildFile ("tests/support").getChildFile (script);
    juce::StringArray command { "/usr/bin/python3", driver.getFullPathName(), chromium.getFullPathName() };
    command.addArray (arguments);
    command.add (resultFile.getFullPathName());

    PageDriverRun run;
    juce::ChildProcess process;
    if (! process.start (command))
    {
        run.output = "the driver did not start";
        return run;
    }
    run.output = process.readAllProcessOutput(); // returns when the driver has ended
    // The output has already ended by this point, so this bound only limits a driver still running
    // after closing its output.
    process.waitForProcessToFinish (boundMs);
    // A missing result file gives empty text and a void result, so ok() is false.
    run.resultText = resultFile.loadFileAsString();
    if (resultFile.existsAsFile())
        run.result = juce::JSON::parse (run.resultText);
    return run;
}
} // namespace vorna::test
