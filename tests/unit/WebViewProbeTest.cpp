// Whether the web view's libraries load, asked in a child process.
#include "coffee/web/WebViewProbe.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
bool thisProcessHasLoaded (const char* name)
{
    return juce::File ("/proc/self/maps").loadFileAsString().contains (name);
}
} // namespace

TEST (WebViewProbe, EntriesAndAlternativesByTable)
{
    const std::pair<juce::StringArray, bool> rows[] = {
        { { "libglib-2.0.so.0" }, true },
        { { "libvorna-no-such-library.so" }, false },
        { { "libglib-2.0.so.0", "libvorna-no-such-library.so" }, false },
        { { "libvorna-no-such-library.so|libglib-2.0.so.0" }, true },
        { { "libvorna-no-such-library.so+libglib-2.0.so.0|libc.so.6" }, true },
        { { "" }, false },
        { {}, false },
    };
    for (const auto& [entries, loads] : rows)
        EXPECT_EQ (probeWebViewInChild (entries), loads) << entries.joinIntoString (" ");
}

TEST (WebViewProbe, WebKitLoadsHereWithoutLoadingItIntoThisProcess)
{
    if (! juce::File ("/usr/lib/x86_64-linux-gnu/libwebkit2gtk-4.1.so").exists())
        GTEST_SKIP() << "WebKitGTK 4.1 is not installed (scripts/setup installs it)";
    EXPECT_TRUE (probeWebViewInChild (webViewLibraryEntries()));
    EXPECT_TRUE (webKitCanLoad());
    EXPECT_FALSE (thisProcessHasLoaded ("libwebkit2gtk"));
    EXPECT_FALSE (thisProcessHasLoaded ("libgtk-3"));
}

TEST (WebViewProbe, AnExecutableThatCannotAnswerIsNeverStartedAsTheChild)
{
    // Tools that link the product (the gallery, the benchmarks) do not know the probe's argument.
    setExecutableAnswersWebViewProbe (false);
    EXPECT_FALSE (probeWebViewInChild ({ "libglib-2.0.so.0" }));
    setExecutableAnswersWebViewProbe (true);
    EXPECT_TRUE (probeWebViewInChild ({ "libglib-2.0.so.0" }));
}

TEST (WebViewProbe, TheCheckAnswersInTheBackground)
{
    startWebKitCheck();
    std::optional<bool> answer;
    for (int i = 0; i < 400 && ! answer.has_value(); ++i)
        answer = webKitCheckResult (50);   // never waits longer than asked
    ASSERT_TRUE (answer.has_value());
    EXPECT_EQ (*answer, probeWebViewInChild (webViewLibraryEntries()));
    EXPECT_EQ (webKitCanLoad(), *answer);
}
