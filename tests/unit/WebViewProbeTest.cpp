// Whether the web view's libraries load, asked in a child process.
#include "coffee/web/WebViewFolders.h"
#include "coffee/web/WebViewProbe.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace
{
/** XDG_CACHE_HOME set for the life of the object, unset afterwards. */
struct ScopedProbeCacheHome
{
    explicit ScopedProbeCacheHome (const juce::File& folder) { ::setenv ("XDG_CACHE_HOME", folder.getFullPathName().toRawUTF8(), 1); }
    ~ScopedProbeCacheHome() { ::unsetenv ("XDG_CACHE_HOME"); }
};

juce::File probeFolderWithMode (const juce::File& f, mode_t mode, uid_t owner)
{
    f.createDirectory();
    EXPECT_EQ (::chmod (f.getFullPathName().toRawUTF8(), mode), 0);
    EXPECT_EQ (::chown (f.getFullPathName().toRawUTF8(), owner, (gid_t) -1), 0);
    return f;
}
} // namespace

TEST (WebViewProbe, TheHelperCopyRunsFromThePrivateFolderAndGoesAfterwards)
{
    // The helper loads the module and ends with what the function returns: abs (number of arguments).
    const auto cache = test::makeTempFolder ("probecache");
    for (const auto& f : { cache.getParentDirectory(), cache })
        ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0755), 0);
    ScopedProbeCacheHome scope (cache);
    EXPECT_TRUE (runWebViewHelperCopy ("libc.so.6", "abs", {}, 10000));
    EXPECT_FALSE (runWebViewHelperCopy ("libc.so.6", "abs", { "one" }, 10000));
    EXPECT_FALSE (runWebViewHelperCopy ("libvorna-no-such-library.so", "abs", {}, 10000));
    // Nothing is left behind.
    EXPECT_TRUE (cache.getChildFile ("juce_webview_helpers").findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST (WebViewProbe, NoHelperCopyIsWrittenOrRunWhereAnotherUserCouldSwapIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "folders of another user are made with chown, which needs root";
    // A cache folder another user made first, open to all, in a shared sticky folder like /tmp.
    const auto root = test::makeTempFolder ("probeshared");
    for (const auto& f : { root.getParentDirectory(), root })
        ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0755), 0);
    const auto shared = probeFolderWithMode (root.getChildFile ("tmp"), 01777, 0);
    const auto theirs = probeFolderWithMode (shared.getChildFile ("cache"), 0777, 4242);
    ScopedProbeCacheHome scope (theirs);
    EXPECT_FALSE (runWebViewHelperCopy ("libc.so.6", "abs", {}, 10000));
    EXPECT_TRUE (theirs.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
}
