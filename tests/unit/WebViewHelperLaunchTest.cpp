// What the page host's diagnostics say for each way a start of the web view's helper can end.
#include "coffee/web/CoffeeShogi.h"
#include "coffee/web/WebViewFolders.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace vorna;

// Each launch code must map to its own message: 0 gives an empty string, each named helper code
// gives a fixed sentence, and an errno value is passed through strerror into a shared "could not
// be started" sentence.
TEST (WebViewHelperLaunch, EachWayAStartEndsHasItsOwnWords)
{
    // Messages that mention the helper folder quote this full path, so the expected strings are
    // built from it rather than written out.
    const auto folder = webViewHelperFolder().getFullPathName();
    // EACCES and EAGAIN share the same sentence and differ only in the strerror text, which makes
    // this test independent of the locale's wording.
    const std::pair<int, juce::String> rows[] = {
        { 0, {} },
        { helperLaunchNotTold, "WebKitGTK cannot be loaded" },
        { helperLaunchNotWritten, "no whole helper program could be written into " + folder },
        { helperLaunchFolderRefused, "the web view refused the helper folder " + folder
                                         + " (it or the cache folder could not be made, or someone else could change it or a folder on its way)" },
        { EACCES, "the helper program in " + folder + " could not be started (" + juce::String (std::strerror (EACCES)) + ")" },
        { EAGAIN, "the helper program in " + folder + " could not be started (" + juce::String (std::strerror (EAGAIN)) + ")" },
    };
    // Streaming the code into the assertion names the failing row, since the messages alone may
    // look alike.
    for (const auto& [launch, words] : rows)
        EXPECT_EQ (whyWebViewHelperDidNotStart (launch), words) << launch;
}
