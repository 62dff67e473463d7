// Whether the web view's libraries load, asked in a child process.
#include "coffee/web/WebViewFolders.h"
#include "coffee/web/WebViewProbe.h"
#include "support/HostRunner.h"
#include "support/SyscallFilter.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <tuple>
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
    const auto end = juce::Time::getMillisecondCounterHiRes() + 60000;   // ends a hang only
    while (! answer.has_value() && juce::Time::getMillisecondCounterHiRes() < end)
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

namespace
{
/** A cache folder of this test's own, with its helper folder made already (a umask that takes
    the owner's x away would make a folder no one could enter). */
juce::File probeCacheWithHelperFolder()
{
    const auto cache = test::makeTempFolder ("probecache");
    for (const auto& f : { cache.getParentDirectory(), cache })
        EXPECT_EQ (::chmod (f.getFullPathName().toRawUTF8(), 0755), 0);
    EXPECT_EQ (::mkdir (cache.getChildFile ("juce_webview_helpers").getFullPathName().toRawUTF8(), 0700), 0);
    return cache;
}

/** The umask for the life of the object. */
struct ScopedProbeUmask
{
    explicit ScopedProbeUmask (mode_t mask) : previous (::umask (mask)) {}
    ~ScopedProbeUmask() { ::umask (previous); }
    mode_t previous;
};

std::atomic<int> probesRun { 0 };
ProbeOutcome passingFailureThenYes (juce::String& passingFailure)
{
    if (++probesRun > 1)
        return ProbeOutcome::yes;
    passingFailure = "Text file busy";
    return ProbeOutcome::transientNo;
}
} // namespace

TEST (WebViewProbe, TheHelperCopyRunsUnderAUmaskThatTakesTheOwnersX)
{
    const auto cache = probeCacheWithHelperFolder();
    ScopedProbeCacheHome scope (cache);
    for (const mode_t mask : { (mode_t) 0177, (mode_t) 0100 })
    {
        ScopedProbeUmask umaskScope (mask);
        EXPECT_TRUE (runWebViewHelperCopy ("libc.so.6", "abs", {}, 10000)) << std::oct << mask;
    }
}

TEST (WebViewProbe, AHelperCopyFoundBusyIsTriedAgainAndThenCountsAsAPassingFailure)
{
    const auto cache = probeCacheWithHelperFolder();
    ScopedProbeCacheHome scope (cache);
    // Busy answers (another thread's forked child still holding the copy open for writing) are
    // waited out for 5 tries, as JUCE's launch of the page helper does; a copy still busy at the
    // last is a no for now, not a no, and says what failed. A real no stays a no.
    const std::tuple<int, juce::StringArray, ProbeOutcome, const char*> rows[] = {
        { 4, {}, ProbeOutcome::yes, "" },
        { 5, {}, ProbeOutcome::transientNo, "Text file busy" },
        { 0, { "one" }, ProbeOutcome::no, "" },
    };
    for (const auto& [busy, arguments, outcome, failure] : rows)
    {
        juce::String passingFailure;
        EXPECT_EQ (webViewHelperCopyOutcome ("libc.so.6", "abs", arguments, 10000, HelperRunFakes { busy }, &passingFailure), outcome)
            << busy << " busy";
        EXPECT_EQ (passingFailure, juce::String (failure)) << busy << " busy";
    }
    EXPECT_TRUE (cache.getChildFile ("juce_webview_helpers").findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
}

TEST (WebViewProbe, ANoFromAPassingFailureIsNotKeptForTheProcess)
{
    probesRun = 0;
    forgetWebKitAnswerForTests();
    setWebKitProbeForTests (passingFailureThenYes);
    // Those waiting get no this time (the call starts the check), and what failed is kept...
    EXPECT_EQ (webKitCheckResult (10000), std::optional<bool> (false));
    EXPECT_EQ (webKitCheckPassingFailure(), juce::String ("Text file busy"));
    // ...a look that does not wait takes it as it is...
    EXPECT_EQ (webKitCheckResult (0), std::optional<bool> (false));
    EXPECT_EQ (probesRun, 1);
    // ...and the next check that may wait probes again, and that answer is kept.
    EXPECT_EQ (webKitCheckResult (10000), std::optional<bool> (true));
    EXPECT_EQ (probesRun, 2);
    EXPECT_EQ (webKitCheckPassingFailure(), juce::String());
    startWebKitCheck();
    EXPECT_EQ (webKitCheckResult (10000), std::optional<bool> (true));
    EXPECT_EQ (probesRun, 2);

    setWebKitProbeForTests (nullptr);
    forgetWebKitAnswerForTests();
}

TEST (WebViewProbe, ALookThatFindsANoForNowArrivingGetsItInsteadOfProbingAgain)
{
    // Looks without a wait, one after another while the check runs: the no for now lands between
    // a look's reading of the answer and its start of the check in some of them.
    setWebKitProbeForTests (passingFailureThenYes);
    for (int round = 0; round < 50; ++round)
    {
        probesRun = 0;
        forgetWebKitAnswerForTests();
        std::optional<bool> answer;
        while (! answer.has_value())
            answer = webKitCheckResult (0);
        EXPECT_EQ (answer, std::optional<bool> (false)) << "round " << round;
        EXPECT_EQ (probesRun, 1) << "round " << round;
        if (HasFailure())
            break;
    }
    setWebKitProbeForTests (nullptr);
    forgetWebKitAnswerForTests();
}

TEST (WebViewProbe, WithoutCloseRangeTheHelperStillInheritsNoDescriptor)
{
    // A descriptor far up, open across exec, as a host may hold one. The old fallback closed one
    // by one below a limit of 65536 at most, so go above that where the system allows.
    struct rlimit limits {};
    ASSERT_EQ (::getrlimit (RLIMIT_NOFILE, &limits), 0);
    if (limits.rlim_max <= 65536)
        GTEST_SKIP() << "the hard descriptor limit is " << limits.rlim_max
                     << ": closing one by one below it reaches every descriptor too, so the case cannot fail here";
    const auto previousSoft = limits.rlim_cur;
    const auto high = (int) std::min<rlim_t> (limits.rlim_max - 1, 70000);
    limits.rlim_cur = (rlim_t) high + 1;
    ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &limits), 0);
    const int devNull = ::open ("/dev/null", O_RDONLY);
    ASSERT_GE (devNull, 0);
    ASSERT_EQ (::dup2 (devNull, high), high);
    ::close (devNull);

    const auto cache = probeCacheWithHelperFolder();
    ScopedProbeCacheHome scope (cache);
    skipCloseRangeForTests (true);
    // The helper ends with close(number of arguments): 0 when that descriptor is open in it.
    juce::StringArray two { "a", "b" }, toHigh;
    for (int i = 0; i < high; ++i)
        toHigh.add ("a");
    EXPECT_TRUE (runWebViewHelperCopy ("libc.so.6", "close", two, 10000)) << "descriptor 2 is open in the helper";
    // usleep (number of arguments) answers 0: the helper runs with that many.
    EXPECT_TRUE (runWebViewHelperCopy ("libc.so.6", "usleep", toHigh, 10000)) << "the helper did not run with " << high << " arguments";
    EXPECT_FALSE (runWebViewHelperCopy ("libc.so.6", "close", toHigh, 10000)) << "descriptor " << high << " reached the helper";
    skipCloseRangeForTests (false);
    EXPECT_FALSE (runWebViewHelperCopy ("libc.so.6", "close", toHigh, 10000));

    ::close (high);
    limits.rlim_cur = previousSoft;
    ::setrlimit (RLIMIT_NOFILE, &limits);
}

namespace
{
/** What runHelperWithoutCloseRangeOrListing found. */
enum RunUnderFilter { notInherited = 0, inherited = 1, helperDidNotRun = 2, noFilter = 3, childHung = 4 };

/** The forked child runs JUCE code in a copy of this process with threads: a lock another thread
    held at the fork would hang it, which must fail the case, not the suite. Its two runs of the
    helper have a bound of 10 s each. */
constexpr int forkedChildBoundMs = 60000;

/** Runs the helper's copy from a forked child in which close_range fails (ENOSYS, as on kernels
    before 5.9) and so does reading a folder's entries (EIO), both by a seccomp filter, and says
    whether descriptor `fd`, open without close-on-exec, reached the helper. */
int runHelperWithoutCloseRangeOrListing (int fd)
{
    const test::SyscallErrorFilter filter ({ { __NR_close_range, ENOSYS }, { __NR_getdents64, EIO } });
    // The helper ends with close(number of arguments): 0 when that descriptor is open in it.
    const juce::StringArray two { "a", "b" };
    juce::StringArray toFd;
    for (int i = 0; i < fd; ++i)
        toFd.add ("a");

    const auto pid = ::fork();
    if (pid == 0)
    {
        if (! filter.install())
            ::_exit (noFilter);
        if (! runWebViewHelperCopy ("libc.so.6", "close", two, 10000))
            ::_exit (helperDidNotRun);
        ::_exit (runWebViewHelperCopy ("libc.so.6", "close", toFd, 10000) ? inherited : notInherited);
    }
    if (pid < 0)
        return helperDidNotRun;
    const auto end = test::waitForProgram (pid, forkedChildBoundMs);
    if (end.timedOut)
        return childHung;
    return end.exitCode >= 0 ? end.exitCode : helperDidNotRun;
}
} // namespace

TEST (WebViewProbe, WhenTheDescriptorListingFailsTooTheHelperStillInheritsNoDescriptor)
{
    if (! test::SyscallErrorFilter::isAvailable())
        GTEST_SKIP() << "no seccomp architecture is known for this machine";
    const auto cache = probeCacheWithHelperFolder();
    ScopedProbeCacheHome scope (cache);
    // Open across exec, as a host may hold one; below the bound of closing one by one.
    const int devNull = ::open ("/dev/null", O_RDONLY);
    ASSERT_GE (devNull, 0);
    const int fd = ::fcntl (devNull, F_DUPFD, 100);
    ::close (devNull);
    ASSERT_GE (fd, 100);
    ASSERT_LT (fd, 256);

    const auto found = runHelperWithoutCloseRangeOrListing (fd);
    ::close (fd);
    if (found == noFilter)
        GTEST_SKIP() << "this process may not install a seccomp filter";
    ASSERT_NE (found, childHung) << "the forked child did not end within " << forkedChildBoundMs << " ms (killed)";
    ASSERT_NE (found, helperDidNotRun) << "the helper did not run under the filter";
    EXPECT_EQ (found, notInherited) << "descriptor " << fd << " reached the helper";
}
