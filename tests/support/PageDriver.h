#pragma once

#include "support/TestHelpers.h"

#include <juce_core/juce_core.h>

namespace vorna::test
{
/** What a page driver left behind: its result object (void without a result file), the text of
    the result file and the driver's own output, for failure messages. */
struct PageDriverRun
{
    juce::var result;
    juce::String resultText;
    juce::String output;

    bool ok() const { return result.getProperty ("ok", false); }
};

/** Runs tests/support/<script> with Debian's python3: the arguments follow Chromium's path,
    and the result file comes last. Returns once the driver has ended (it keeps its own time
    limit), or after boundMs. */
PageDriverRun runPageDriver (const juce::String& script, const juce::File& chromium, const juce::StringArray& arguments,
                             const juce::File& resultFile, int boundMs);
} // namespace vorna::test
