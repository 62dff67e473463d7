// The coffee-break page in the real web view (WebKitGTK in its own process) on a virtual display.
#include "coffee/web/CoffeeDiagnostics.h"
#include "coffee/web/CoffeeShogi.h"
#include "coffee/web/PrivateGroup.h"
#include "coffee/web/WebBridge.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"
#include "support/WebViewSupport.h"

#include <juce_LinuxSubprocessHelperBinaryData.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <pwd.h>
#include <string>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vorna;

namespace
{
/** A page host on the desktop, built the way the window builds it, with counting hooks. */
struct ShownPage
{
    std::unique_ptr<CoffeeShogi> host;
    int closes = 0, readies = 0, restarts = 0, phones = 0, qrCloses = 0;

    explicit ShownPage (float zoom = 1.0f)
    {
        {
            test::ScopedWebViewChildFromThisBinary child;
            host = std::make_unique<CoffeeShogi> (zoom);
        }
        host->onClose = [this] { ++closes; };
        host->onReady = [this] { ++readies; };
        host->onRestart = [this] { ++restarts; };
        host->onPhone = [this] { ++phones; };
        host->onPhoneQrClosed = [this] { ++qrCloses; };
        host->setSize (195, 398);
        host->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        host->setVisible (true);
    }

    ~ShownPage()
    {
        if (host != nullptr)
            host->removeFromDesktop();
    }

    juce::String evaluate (const juce::String& script) { return test::evaluateInPage (*host, script); }

    void emit (const juce::String& name) { host->runScriptWithoutResult ("window.__JUCE__.backend.emitEvent('" + name + "',{})"); }
};

class CoffeeShogiPage : public test::WebPageTest
{
protected:
    CoffeeShogiPage() : WebPageTest ("page") {}
};
} // namespace

TEST_F (CoffeeShogiPage, PageFromTheArchiveBecomesReadyAndLogsIt)
{
    ShownPage page;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 15000)) << "the page never became ready";
    const auto readyMs = juce::Time::getMillisecondCounterHiRes() - start;
    std::cout << "[ page ready after " << readyMs << " ms ]" << std::endl;
    EXPECT_EQ (page.readies, 1);
    EXPECT_TRUE (page.host->getStartUrl().endsWith ("&cbezoom=1.0000&cbefit=1&auto"));

    EXPECT_EQ (page.evaluate (webbridge::probeScript()), "shogi/play");
    const auto frame = page.evaluate (webbridge::frameScript());
    const auto doubled = webbridge::frameImageFromDataUrl (frame);
    ASSERT_TRUE (doubled.isValid()) << frame.substring (0, 80);
    EXPECT_EQ (doubled.getWidth(), 390);
    // The background user script made the page black behind the canvas.
    EXPECT_EQ (page.evaluate ("getComputedStyle(document.body).backgroundColor"), "rgb(0, 0, 0)");

    // The log: a fresh start, the page served from the archive, then the ready line.
    juce::StringArray lines;
    lines.addLines (webLogFile().loadFileAsString());
    ASSERT_GE (lines.size(), 3) << webLogFile().getFullPathName();
    EXPECT_TRUE (lines[0].startsWith ("start "));
    EXPECT_TRUE (lines.joinIntoString ("\n").contains (" edition.html ("));
    // The page's own messages arrive through the log hook.
    EXPECT_TRUE (test::pumpUntil ([&] { return webLogFile().loadFileAsString().contains ("\nboot\t"); }, 5000))
        << webLogFile().loadFileAsString();
    const auto text = webLogFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("ready\t")) << text;
    EXPECT_TRUE (text.contains ("ms cbeReady") || text.contains ("ms shogi/")) << text;
}

TEST_F (CoffeeShogiPage, CloseEventsRunTheHookOnceEachAndCaseMatters)
{
    ShownPage page;
    ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 15000));

    page.emit ("coffeeclose");
    page.emit ("CBECLOSE");
    page.evaluate ("1"); // the events above have been delivered once this answers
    test::pumpMessages (100);
    EXPECT_EQ (page.closes, 0);

    page.host->runScriptWithoutResult (debugCloseScript());
    EXPECT_TRUE (test::pumpUntil ([&] { return page.closes == 1; }, 5000));
    // The page's own close button, pressed by a phone touch.
    page.host->runScriptWithoutResult (webbridge::touchScript (0, 179.0f, 13.0f));
    EXPECT_TRUE (test::pumpUntil ([&] { return page.closes == 2; }, 5000));
    page.emit ("cbePhone");
    page.emit ("cbePhoneQrClosed");
    EXPECT_TRUE (test::pumpUntil ([&] { return page.phones == 1 && page.qrCloses == 1; }, 5000));
    test::pumpMessages (200);
    EXPECT_EQ (page.closes, 2);
}

TEST_F (CoffeeShogiPage, RestartTwiceReloadsOnceAndTheReloadedPageIsReadyAgain)
{
    ShownPage page;
    ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 15000));
    EXPECT_EQ (page.evaluate ("window.__marker=1;String(window.__marker)"), "1");

    page.host->runScriptWithoutResult ("window.__JUCE__.backend.emitEvent('cbeRestart',{});"
                                       "window.__JUCE__.backend.emitEvent('cbeRestart',{});");
    ASSERT_TRUE (test::pumpUntil ([&] { return page.restarts >= 1; }, 5000));
    EXPECT_FALSE (page.host->isRestarting());
    ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 15000));
    test::pumpMessages (500);
    EXPECT_EQ (page.restarts, 1);
    EXPECT_EQ (page.readies, 2);
    // A fresh document: what the old one held is gone.
    EXPECT_EQ (page.evaluate ("String(window.__marker)"), "undefined");
}

namespace
{
/** While it lives, the next fork on the message thread makes another thread fork too, at that
    moment: its child holds every descriptor then open (a pipe the forking code waits on among
    them) for holdSeconds without running a program, as a host's scanner or crash reporter may.
    The child is made with the raw system call, which runs no fork handlers, and makes none but
    raw system calls itself. */
class ForkElsewhereAtNextFork
{
public:
    /** stepClockByMs: at that fork the project's clock (steppedClock, when a test put it in)
        moves on by so much, as if the time had passed before it. */
    explicit ForkElsewhereAtNextFork (int holdSecondsIn, double stepClockByMs = 0.0)
        : holdSeconds (holdSecondsIn), clockStepAtFork (stepClockByMs)
    {
        static const bool registered = ::pthread_atfork (&beforeAFork, nullptr, nullptr) == 0;
        EXPECT_TRUE (registered);
        forker = std::thread ([this]
        {
            std::unique_lock<std::mutex> hold (lock);
            changed.wait (hold, [this] { return asked || ending; });
            if (ending)
                return;
            const timespec pause { holdSeconds, 0 };
            const auto pid = (pid_t) ::syscall (SYS_clone, (long) SIGCHLD, 0L, 0L, 0L, 0L);
            if (pid == 0)
            {
                ::syscall (SYS_nanosleep, &pause, nullptr);
                ::syscall (SYS_exit_group, 0);
            }
            child = pid;
            changed.notify_all();
            // The thread stays until the end: the child's parent is this thread.
            changed.wait (hold, [this] { return ending; });
        });
        armed = this;
    }

    ~ForkElsewhereAtNextFork()
    {
        armed = nullptr;
        {
            const std::lock_guard<std::mutex> hold (lock);
            ending = true;
        }
        changed.notify_all();
        forker.join();
        if (child > 0)
        {
            ::kill (child, SIGKILL);
            while (::waitpid (child, nullptr, 0) < 0 && errno == EINTR) {}
        }
    }

    /** The child forked elsewhere (0 before, -1 when the fork failed). */
    pid_t forked()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return child;
    }

    /** Whether that child still holds what it took (it has not ended). */
    bool stillHolds()
    {
        const auto pid = forked();
        return pid > 0 && ::waitpid (pid, nullptr, WNOHANG) == 0;
    }

private:
    static void beforeAFork()
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            return;
        auto* self = armed.exchange (nullptr);
        if (self == nullptr)
            return;
        clockStep.store (clockStep.load() + self->clockStepAtFork);
        std::unique_lock<std::mutex> hold (self->lock);
        self->asked = true;
        self->changed.notify_all();
        self->changed.wait_for (hold, std::chrono::seconds (5), [self] { return self->child != 0; });
    }

public:
    /** The system's monotonic clock plus the steps taken at forks. */
    static double steppedClock() noexcept
    {
        using namespace std::chrono;
        return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count() + clockStep.load();
    }

private:
    static inline std::atomic<ForkElsewhereAtNextFork*> armed { nullptr };
    static inline std::atomic<double> clockStep { 0.0 };
    const long holdSeconds;
    const double clockStepAtFork;
    std::mutex lock;
    std::condition_variable changed;
    bool asked = false, ending = false;
    pid_t child = 0;
    std::thread forker;
};
} // namespace

TEST_F (CoffeeShogiPage, AChildForkedElsewhereAtTheHelpersForkHoldsThePageStartOnlyForItsBound)
{
    // The start waits for its helper's exec result at most 2 s; the child forked elsewhere keeps
    // the result pipe's write end open for far longer. What follows the wait (the helper sends its
    // window once WebKit has started) has a bound of 10 s of its own.
    constexpr int holdSeconds = 40;
    constexpr double startBoundMs = 2000.0 + 10000.0 + 3000.0;
    ForkElsewhereAtNextFork elsewhere (holdSeconds);
    const auto before = juce::Time::getMillisecondCounterHiRes();
    ShownPage page;
    const auto took = juce::Time::getMillisecondCounterHiRes() - before;
    std::cout << "[ page host built in " << took << " ms ]" << std::endl;

    ASSERT_GT (elsewhere.forked(), 0) << "no child was forked elsewhere at the page's fork";
    EXPECT_LT (took, startBoundMs) << "the page's start held the message thread";
    EXPECT_TRUE (elsewhere.stillHolds()) << "the child forked elsewhere had ended by the time the page host was built";
    EXPECT_EQ (lastWebViewHelperLaunch(), 0);
    ASSERT_FALSE (page.host->cannotStart());

    // The page's helper runs: the page answers and becomes ready by itself, not by the timeout.
    ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 30000)) << "the page never became ready";
    EXPECT_EQ (page.evaluate ("String(1+1)"), "2");
    const auto log = webLogFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("ms cbeReady") || log.contains ("ms shogi/")) << log;
}

TEST_F (CoffeeShogiPage, ThePageStartsWaitsOnTheMessageThreadShareOneBudget)
{
    // A child forked elsewhere at the page's fork holds the exec-result pipe far longer than the
    // start may wait, so that wait runs out what it is given; the wait for the helper's window
    // then gets only what is left (nothing: the window still comes, later). Rows: the clock moves
    // on at the fork by nothing, and past the whole budget, as on a machine so busy that loading
    // WebKit took that long: time before the first wait is no wait, and the exec's result still
    // gets the whole budget to tell a helper that cannot start.
    constexpr double budget = CoffeeShogi::startBudgetMs;
    constexpr double tolerance = 1.0;   // the two waits read one monotonic clock, in whole microseconds
    for (const double step : { 0.0, budget + 500.0 })
    {
        SCOPED_TRACE ("clock moved on at the fork by " + std::to_string (step) + " ms");
        platform::setNowSource (&ForkElsewhereAtNextFork::steppedClock);
        const auto restoreClock = juce::ScopeGuard { [] { platform::setNowSource (nullptr); } };
        ForkElsewhereAtNextFork elsewhere (40, step);
        const auto before = juce::Time::getMillisecondCounterHiRes();
        ShownPage page;
        const auto took = juce::Time::getMillisecondCounterHiRes() - before;
        ASSERT_GT (elsewhere.forked(), 0) << "no child was forked elsewhere at the page's fork";

        const auto waits = lastPageStartWaits();
        const auto find = [&] (double longest)
        {
            return std::find_if (waits.begin(), waits.end(),
                                 [longest] (const PageStartWait& w) { return std::abs (w.longestMs - longest) < 0.5; });
        };
        const auto execResult = find (2000.0), window = find (10000.0);
        ASSERT_NE (execResult, waits.end()) << "the wait for the exec's result did not ask the budget";
        ASSERT_NE (window, waits.end()) << "the wait for the helper's window did not ask the budget";
        ASSERT_LT (execResult, window);
        std::cout << "[ page host built in " << took << " ms; the exec's result given " << execResult->givenMs
                  << " ms, the window " << window->givenMs << " ms ]" << std::endl;

        // The first wait opens the budget and gets all of it, however long the start took before.
        EXPECT_EQ (execResult, waits.begin());
        EXPECT_DOUBLE_EQ (execResult->givenMs, std::min (budget, execResult->longestMs));
        // It ran all it was given (the pipe stayed held) ...
        EXPECT_GE (window->askedAtMs + tolerance, execResult->askedAtMs + execResult->givenMs);
        // ... so the second wait got only what the first left.
        EXPECT_LE (window->givenMs, std::max (0.0, budget - execResult->givenMs) + tolerance);
        for (const auto& w : waits)
            EXPECT_LE (w.askedAtMs + w.givenMs, std::max (budget, w.askedAtMs) + tolerance);

        EXPECT_TRUE (elsewhere.stillHolds());
        EXPECT_EQ (lastWebViewHelperLaunch(), 0);
        ASSERT_FALSE (page.host->cannotStart());
        // The helper's window comes after the start stopped waiting for it, and is shown then.
        EXPECT_TRUE (test::pumpUntil ([&] { return page.host->getBrowser()->getNumChildComponents() > 0; }, 15000))
            << "the helper's window was never shown";
        ASSERT_TRUE (test::pumpUntil ([&] { return page.host->isReady(); }, 30000)) << "the page never became ready";
        EXPECT_EQ (page.evaluate ("String(1+1)"), "2");
    }
}

namespace
{
/** A page host made the way a plug-in makes it (its page process would be JUCE's helper, written
    into the helper folder), with the cache folder where a test puts it. */
class CoffeeShogiPageWithoutHelper : public test::WebPageTest
{
protected:
    CoffeeShogiPageWithoutHelper() : WebPageTest ("nohelper") {}

    void SetUp() override
    {
        WebPageTest::SetUp();
        // The folders on the way are this test's own, whatever the umask.
        for (const auto& f : { root.getParentDirectory(), root })
            ::chmod (f.getFullPathName().toRawUTF8(), 0755);
    }

    void TearDown() override
    {
        host.reset();
        ::unsetenv ("XDG_CACHE_HOME");
        if (mounted.isNotEmpty())
            ::umount2 (mounted.toRawUTF8(), MNT_DETACH);
        WebPageTest::TearDown();
    }

    juce::File folderOf (const juce::String& name, mode_t mode, uid_t owner)
    {
        const auto f = root.getChildFile (name);
        f.createDirectory();
        EXPECT_EQ (::chmod (f.getFullPathName().toRawUTF8(), mode), 0);
        EXPECT_EQ (::chown (f.getFullPathName().toRawUTF8(), owner, (gid_t) -1), 0);
        return f;
    }

    /** A cache folder on a 64 KiB file system (mounted here, as root) with its helper folder made
        and no block left for a helper (fullCache); the case is skipped where none can be mounted. */
    void makeFullCacheFolder()
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the full cache folder is a small file system mounted here, which needs root";
        fullCache = folderOf ("cache", 0700, 0);
        if (::mount ("tmpfs", fullCache.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror (errno);
        mounted = fullCache.getFullPathName();
        ASSERT_EQ (::mkdir (fullCache.getChildFile ("juce_webview_helpers").getFullPathName().toRawUTF8(), 0700), 0);
        const int fd = ::open (fullCache.getChildFile ("filler").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE (fd, 0);
        const std::string block (4096, 'x');
        while (::write (fd, block.data(), block.size()) > 0) {}
        ::close (fd);
    }

    void makeHost (const juce::File& cacheHome)
    {
        ::setenv ("XDG_CACHE_HOME", cacheHome.getFullPathName().toRawUTF8(), 1);
        host = std::make_unique<CoffeeShogi> (1.0f);
        host->setSize (195, 398);
    }

    /** How many pixels of the host's picture are not black, in its middle band and elsewhere. */
    std::pair<int, int> litPixels()
    {
        const auto image = host->createComponentSnapshot (host->getLocalBounds(), true, 1.0f);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int middle = 0, outside = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (pixels.getPixelColour (x, y).getBrightness() > 0.3f)
                    ++(std::abs (y - image.getHeight() / 2) < 30 ? middle : outside);
        return { middle, outside };
    }

    /** What a host that cannot start shows and logs. */
    void expectCannotStart (const juce::String& logged)
    {
        ASSERT_NE (host, nullptr);
        EXPECT_TRUE (host->cannotStart());
        EXPECT_EQ (host->getBrowser(), nullptr);
        EXPECT_FALSE (host->isReady());
        const auto [middle, outside] = litPixels();
        EXPECT_GT (middle, 20) << "no text in the middle";
        EXPECT_EQ (outside, 0);
        const auto log = webLogFile().loadFileAsString();
        EXPECT_TRUE (log.startsWith ("start ")) << log;
        EXPECT_TRUE (log.contains ("nohelper\tno web view helper can start: ")) << log;
        EXPECT_TRUE (log.contains (logged)) << log;
        // Scripts go nowhere, and a result asked for comes back empty.
        bool answered = false;
        host->evaluateScript ("1", [&] (const juce::var* r) { answered = r == nullptr; });
        EXPECT_TRUE (answered);
        host->runScriptWithoutResult ("1");
        bool hidden = false;
        host->sendPageHide ([&] { hidden = true; });
        EXPECT_TRUE (test::pumpUntil ([&] { return hidden; }, 2000));
    }

    std::unique_ptr<CoffeeShogi> host;
    juce::String mounted;
    juce::File fullCache;
};
} // namespace

TEST_F (CoffeeShogiPageWithoutHelper, NoHelperStartsFromACacheFolderAnotherUserCouldSwap)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "folders of another user are made with chown, which needs root";
    const auto shared = folderOf ("tmp", 01777, 0);
    const auto theirs = folderOf ("tmp/cache", 0777, 4242);
    makeHost (theirs);
    expectCannotStart (shared.getFullPathName() + " is shared and cache in it belongs to another user");
    EXPECT_TRUE (theirs.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
}

TEST_F (CoffeeShogiPageWithoutHelper, NoHelperStartsWhenItCannotBeWrittenWhole)
{
    makeFullCacheFolder();
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto& cache = fullCache;
    const auto helpers = cache.getChildFile ("juce_webview_helpers");
    makeHost (cache);
    expectCannotStart ("no whole helper program could be written into " + helpers.getFullPathName());
    // A helper cut short is never left to be run.
    for (const auto& f : helpers.findChildFiles (juce::File::findFiles, false))
        ADD_FAILURE() << "left in the helper folder: " << f.getFileName() << " (" << f.getSize() << " bytes)";
}

TEST_F (CoffeeShogiPageWithoutHelper, AnotherHostsHelperAppearingMeanwhileDoesNotStartThisPage)
{
    makeFullCacheFolder();
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto& cache = fullCache;
    const auto helpers = cache.getChildFile ("juce_webview_helpers");

    // Meanwhile another host's pages keep starting: whole helpers under new names (sparse, so the
    // full file system takes them) that no process of ours runs.
    std::atomic<bool> stop { false };
    std::atomic<int> written { 0 };
    std::thread otherHost ([&]
    {
        for (int i = 0; ! stop.load() && i < 5000; ++i)
        {
            const auto name = juce::String::formatted ("temp_%x_juce_linux_subprocess", 0x10000000 + i);
            const int fd = ::open (helpers.getChildFile (name).getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0700);
            if (fd >= 0)
            {
                if (::ftruncate (fd, (off_t) LinuxSubprocessHelperBinaryData::juce_linux_subprocess_helperSize) == 0)
                    ++written;
                ::close (fd);
            }
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });
    while (written.load() == 0)
        std::this_thread::yield();
    const auto before = written.load();
    makeHost (cache);
    const auto during = written.load() - before;
    stop = true;
    otherHost.join();
    ASSERT_GT (during, 0) << "no other helper appeared while the page started";
    expectCannotStart ("no whole helper program could be written into " + helpers.getFullPathName());
}

TEST_F (CoffeeShogiPageWithoutHelper, AHelperWhoseStartFailsIsToldAsSuchAndThePageSaysItCannotStart)
{
    // A cache folder that forbids running programs: the helper is written whole, and its exec
    // fails. The child that tried has ended, which is no start of the page.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file system that forbids running programs is mounted here as root only";
    const auto cache = folderOf ("noexec", 0700, 0);
    if (::mount ("tmpfs", cache.getFullPathName().toRawUTF8(), "tmpfs", MS_NOEXEC, "size=8m,mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror (errno);
    mounted = cache.getFullPathName();
    const auto helpers = cache.getChildFile ("juce_webview_helpers");
    makeHost (cache);
    expectCannotStart ("the helper program in " + helpers.getFullPathName() + " could not be started ("
                       + juce::String (std::strerror (EACCES)) + ")");
    for (const auto& f : helpers.findChildFiles (juce::File::findFiles, false))
        ADD_FAILURE() << "left in the helper folder: " << f.getFileName();
}

TEST_F (CoffeeShogiPageWithoutHelper, TheWebViewsOwnRefusalOfTheHelperFolderIsToldApartFromAHelperNotWritten)
{
    // The page host's own check applies the same rule just before, so the web view's refusal comes
    // only when a folder changes in between: here a web view is made without that check.
    const auto cache = folderOf ("open", 0777, ::geteuid());
    ::setenv ("XDG_CACHE_HOME", cache.getFullPathName().toRawUTF8(), 1);
    {
        juce::WebBrowserComponent view (makeBaseBrowserOptions());
        EXPECT_EQ (lastWebViewHelperLaunch(), helperLaunchFolderRefused);
    }
    EXPECT_TRUE (whyWebViewHelperDidNotStart (lastWebViewHelperLaunch()).startsWith ("the web view refused the helper folder "));
    EXPECT_TRUE (cache.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());
}

namespace
{
// The system's account list, with the readings that start on the message thread counted.
std::atomic<int> accountReadingsOnMessageThread { 0 };
const AccountListSource countedAccountList {
    []
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++accountReadingsOnMessageThread;
        ::setpwent();
    },
    ::getpwent_r,
    [] { ::endpwent(); }
};
} // namespace

TEST_F (CoffeeShogiPageWithoutHelper, AnOpeningReadsTheAccountListAtMostOnceAndNotAgainWhileItsAnswerHolds)
{
    // A cache folder writable by this user's own group (umask 002): the folder check and the web
    // view's own ask the group rule several times as the page opens.
    const auto* me = ::getpwuid (::geteuid());
    ASSERT_NE (me, nullptr);
    if (whyGroupIsShared (me->pw_gid).isNotEmpty())
        GTEST_SKIP() << "this user's primary group holds others here: " << whyGroupIsShared (me->pw_gid);
    const auto cache = root.getChildFile ("cache");
    ASSERT_TRUE (cache.createDirectory());
    ASSERT_EQ (::chown (cache.getFullPathName().toRawUTF8(), (uid_t) -1, me->pw_gid), 0);
    ASSERT_EQ (::chmod (cache.getFullPathName().toRawUTF8(), 0775), 0);

    test::ManualClock clock;   // the opening takes no time on the rule's clock, however slow it runs
    accountReadingsOnMessageThread = 0;
    setAccountListSourceForTests (&countedAccountList);
    makeHost (cache);
    EXPECT_FALSE (host->cannotStart());
    EXPECT_LE (accountReadingsOnMessageThread.load(), 1);

    // Opened again while that answer holds: the list is not read again.
    const auto readings = accountReadingsOnMessageThread.load();
    host.reset();
    makeHost (cache);
    EXPECT_FALSE (host->cannotStart());
    EXPECT_EQ (accountReadingsOnMessageThread.load(), readings);
    setAccountListSourceForTests (nullptr);
}
