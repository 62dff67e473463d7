// The web view check runs a child process. In this edition only the diagnostics switch can open
// the coffee-break window, so an editor starts the check only when that switch is set.
#include "EditorTestSupport.h"

#include "coffee/web/WebViewProbe.h"

#include <cstdlib>

namespace
{
// A suite of its own: the check starts once per process, and cases of one suite may share one.
class EditorWebViewCheck : public vorna::test::EditorTest
{
};
} // namespace

TEST_F (EditorWebViewCheck, StartsOnlyWithTheDiagnosticsSwitch)
{
    if (vorna::webKitCheckStarted())
        GTEST_SKIP() << "an earlier case in this process started the check";

    for (const char* value : { static_cast<const char*> (nullptr), "" })
    {
        SCOPED_TRACE (value == nullptr ? "unset" : "empty");
        if (value == nullptr)
            ::unsetenv ("VORNA_SHOGI_DEBUG");
        else
            ::setenv ("VORNA_SHOGI_DEBUG", value, 1);
        auto editor = makeEditor();
        vorna::test::pumpMessages (50);
        EXPECT_FALSE (vorna::webKitCheckStarted());
    }

    // Every value opens the window, "pulen" with the game: the answer is wanted before it opens.
    ::setenv ("VORNA_SHOGI_DEBUG", "pulen", 1);
    {
        auto editor = makeEditor();
        EXPECT_TRUE (vorna::webKitCheckStarted());
    }
    ::unsetenv ("VORNA_SHOGI_DEBUG");
}
