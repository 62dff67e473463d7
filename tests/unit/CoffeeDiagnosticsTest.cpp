// The coffee-break diagnostics: switches, log location, line formats and the automatic actions.
#include "coffee/web/CoffeeDiagnostics.h"
#include "coffee/web/WebResources.h"
#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"
#include "unit/FifoUnblocker.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorna;

namespace
{
/** A fresh settings folder, temporary folder and switch value for one test. */
class CoffeeDiagnostics : public ::testing::Test
{
protected:
    // Each test gets its own folder, holding the settings, documents, pictures and temporary
    // folders.
    juce::File base = test::makeTempFolder ("diag");
    juce::File appData = base.getChildFile ("appdata");
    juce::File temp = base.getChildFile ("tmp");
    // Saved before SetUp overwrites TMPDIR, so TearDown can restore it.
    juce::String oldTmp = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});

    // Points the settings folder into base and TMPDIR at temp, so the default log lands in temp.
    // The switch variable is cleared so the environment running the tests cannot turn logging on.
    void SetUp() override
    {
        temp.createDirectory();
        platform::setFolderRoots (appData, base.getChildFile ("docs"), base.getChildFile ("pics"));
        setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
        unsetenv ("VORNA_SHOGI_DEBUG");
    }
    // Undoes SetUp: clears the switch, puts TMPDIR back (or unsets it if it was empty) and
    // releases the folder roots.
    void TearDown() override
    {
        unsetenv ("VORNA_SHOGI_DEBUG");
        if (oldTmp.isEmpty())
            unsetenv ("TMPDIR");
        else
            setenv ("TMPDIR", oldTmp.toRawUTF8(), 1);
        platform::clearFolderRoots();
    }

    // The marker lives in the settings folder; its presence and text are the second switch beside
    // VORNA_SHOGI_DEBUG.
    juce::File marker() const { return getSettingsFolder().getChildFile ("shogi_debug.txt"); }
    // Creates the settings folder first so the write has a parent to go into.
    void writeMarker (const juce::String& text) const
    {
        marker().getParentDirectory().createDirectory();
        marker().replaceWithText (text);
    }
};
} // namespace

TEST_F (CoffeeDiagnostics, SwitchesAndLogLocationByTable)
{
    // A folder outside temp that the marker text can point the log to.
    const auto named = base.getChildFile ("logs");
    struct Row
    {
        const char* variable; // nullptr: unset
        int marker;           // 0 none, 1 file with text, 2 folder
        juce::String markerText;
        bool logOn;
        juce::File log;
    };
    const auto tempLog = temp.getChildFile ("VORNA_shogi_web_log.txt");
    // Any non-empty variable turns logging on without a marker. A marker file turns it on whatever
    // its text, but only text that trims to an absolute path moves the log, to shogi_web_log.txt
    // in that folder. Blank or relative text keeps the temp default, and a marker that is a folder
    // switches nothing.
    const Row rows[] = {
        { nullptr, 0, {}, false, tempLog },
        { "", 0, {}, false, tempLog },
        { "1", 0, {}, true, tempLog },
        { "pulen", 0, {}, true, tempLog },
        { nullptr, 1, "", true, tempLog },
        { nullptr, 1, "  \r\n", true, tempLog },
        { nullptr, 1, "relative/folder", true, tempLog },
        { nullptr, 1, "  " + named.getFullPathName() + "\r\n", true, named.getChildFile ("shogi_web_log.txt") },
        { "close", 1, named.getFullPathName(), true, named.getChildFile ("shogi_web_log.txt") },
        { nullptr, 2, {}, false, tempLog },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.variable == nullptr ? "<unset>" : row.variable) + " marker " + juce::String (row.marker));
        // Rows share one fixture, so the previous row's marker is removed first.
        marker().deleteRecursively();
        if (row.variable != nullptr)
            setenv ("VORNA_SHOGI_DEBUG", row.variable, 1);
        else
            unsetenv ("VORNA_SHOGI_DEBUG");
        if (row.marker == 1)
            writeMarker (row.markerText);
        else if (row.marker == 2)
            marker().createDirectory();

        EXPECT_EQ (isWebLogOn(), row.logOn);
        EXPECT_EQ (webLogFile(), row.log);
    }
}

TEST_F (CoffeeDiagnostics, AMarkerThatIsNotARegularFileSwitchesNothingAndHoldsNoReader)
{
    unsetenv ("VORNA_SHOGI_DEBUG");
    const auto tempLog = temp.getChildFile ("VORNA_shogi_web_log.txt");
    // Loops over each kind of non-regular entry the support code can make at the marker path.
    for (const auto kind : test::allNotRegular)
    {
        SCOPED_TRACE (test::notRegularName (kind));
        marker().deleteRecursively();
        // Also clears the marker path plus ".fifo" left from an earlier kind, so each kind starts
        // clean.
        juce::File (marker().getFullPathName() + ".fifo").deleteFile();
        ASSERT_TRUE (marker().getParentDirectory().createDirectory());
        // hasFired must stay false below: as the test's name says, checking the switches must hold
        // no reader on the marker.
        test::FifoUnblocker unblocker (test::makeNotRegular (marker(), kind));
        EXPECT_FALSE (isWebLogOn());
        EXPECT_EQ (webLogFile(), tempLog);
        EXPECT_FALSE (unblocker.hasFired());
    }
}

TEST_F (CoffeeDiagnostics, NumbersUseSixSignificantDigits)
{
    // Six significant digits matching %g: trailing zeros go (12.0 prints as "12"), and 1234567
    // needs an exponent, "1.23457e+06".
    const std::pair<double, const char*> rows[] = {
        { 153.742, "153.742" }, { 0.0, "0" }, { 12.0, "12" }, { 1234567.0, "1.23457e+06" },
        { 0.25, "0.25" }, { 20000.4, "20000.4" }, { -3.5, "-3.5" }, { 1.0 / 3.0, "0.333333" },
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ (logNumber (value), juce::String (text)) << value;
}

TEST_F (CoffeeDiagnostics, LineFormatsByTable)
{
    // A pick->ctor line appears only when the third argument is non-zero, and it holds the
    // difference: 500 − 400 = 100ms.
    EXPECT_EQ (startLines (1790000000123, 500.0, 0.0), "start 1790000000123\n");
    EXPECT_EQ (startLines (5, 500.0, 400.0), "start 5\npick->ctor\t100ms\n");
    EXPECT_EQ (notFoundLine ("/a%2E%2E/b?x"), "404\t/a%2E%2E/b?x\n");
    // The pick offset is the third argument less the fourth, 900 − 100.25 = 799.75.
    // pageConsoleLine gives 10 − 4 = 6ms the same way, and a zero fourth argument leaves the
    // suffix off.
    EXPECT_EQ (readyLine (512.5, "cbeReady", 900.0, 0.0), "ready\t512.5ms cbeReady\n");
    EXPECT_EQ (readyLine (20000.0, "timeout", 900.0, 100.25), "ready\t20000ms timeout (pick+799.75ms)\n");
    EXPECT_EQ (readyLine (300.0, "shogi/play", 1000.0, 1.0), "ready\t300ms shogi/play (pick+999ms)\n");
    EXPECT_EQ (helperCannotStartLine ("/tmp/x may be written by others"),
               "nohelper\tno web view helper can start: /tmp/x may be written by others\n");
    EXPECT_EQ (pageConsoleLine ("warn", "low memory", 10.0, 0.0), "warn\tlow memory\n");
    EXPECT_EQ (pageConsoleLine ("", "", 10.0, 4.0), "\t  [host pick+6ms]\n");
}

TEST_F (CoffeeDiagnostics, ServedResourceLinesFirstThreeEveryFiftiethAndPages)
{
    // Notes 100 served files 10 ms apart, each taking 0.5 ms. Only file 10 is an HTML page.
    ServedResourceTally tally;
    std::vector<int> logged;
    juce::String fiftieth;
    for (int i = 1; i <= 100; ++i)
    {
        const auto name = juce::String (i == 10 ? "coffee-break-v0.1-20260929/edition.html" : "coffee-break-v0.1-20260929/js/part.js");
        const double start = 1000.0 + 10.0 * i;
        // note returns a line only for the first three files, every fiftieth file and every page;
        // the rest are counted silently.
        if (auto line = tally.note (name, 3000, start, start + 0.5))
        {
            logged.push_back (i);
            if (i == 50)
                fiftieth = *line;
        }
    }
    EXPECT_EQ (logged, (std::vector<int> { 1, 2, 3, 10, 50, 100 }));
    // In the line for #50, 490ms is its start (1500) less the first start (1010), and 25ms sums 50
    // × 0.5 ms. Its 3000 bytes show as 2KB because kilobytes are rounded down (1023 bytes gives
    // 0KB). Only the name after the last slash is printed.
    EXPECT_EQ (fiftieth, "res\t490ms #50 part.js (2KB sum 25ms)\n");

    ServedResourceTally first;
    // A fresh tally's first file logs 0ms and a sum of 9 − 7 = 2 ms.
    EXPECT_EQ (first.note ("a/b/page.html", 1023, 7.0, 9.0).value_or ("-"), "res\t0ms #1 page.html (0KB sum 2ms)\n");
}

TEST_F (CoffeeDiagnostics, NoSwitchNoMarkerTouchesNoLogFile)
{
    // The path is fetched first so the check below looks where logging would have gone.
    const auto log = webLogFile();
    EXPECT_FALSE (isWebLogOn());
    serveResource ("/");
    serveResource ("/missing.js");
    EXPECT_FALSE (log.exists());
    // Temp must stay empty: neither the log nor any other file was made.
    EXPECT_EQ (temp.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (CoffeeDiagnostics, LogStartsFreshAndCollectsServedAndMissingLines)
{
    // The marker names a folder that does not exist yet, so startWebLog has to create it.
    const auto named = base.getChildFile ("new/logs");
    writeMarker (named.getFullPathName());
    const auto log = named.getChildFile ("shogi_web_log.txt");
    // A pick time of 0 keeps the pick->ctor line out of the start lines.
    setPagePickTime (0.0);

    startWebLog();
    ASSERT_TRUE (log.existsAsFile());
    EXPECT_TRUE (log.loadFileAsString().startsWith ("start "));

    const int before = servedResourceTally().count;
    // Only "/?qa" is served; it is counted once and logged under the page name edition.html. The
    // other two get 404 lines carrying the path verbatim, encoded dots and query included.
    serveResource ("/?qa");
    serveResource ("/missing%2Ejs?x");
    serveResource ("/a/%2e%2e/b");
    EXPECT_EQ (servedResourceTally().count, before + 1);

    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    lines.removeEmptyStrings();
    // The start line, one res line and two 404 lines.
    ASSERT_EQ (lines.size(), 4) << log.loadFileAsString();
    EXPECT_TRUE (lines[1].startsWith ("res\t")) << lines[1];
    EXPECT_TRUE (lines[1].contains (" edition.html (")) << lines[1];
    EXPECT_EQ (lines[2], "404\t/missing%2Ejs?x");
    EXPECT_EQ (lines[3], "404\t/a/%2e%2e/b");

    // A second start replaces the whole file, with the pick line once a page was picked.
    setPagePickTime (1.0);
    // Restarting truncates the file, so only the start line and the pick->ctor line remain.
    startWebLog();
    lines.clear();
    lines.addLines (log.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[1].startsWith ("pick->ctor\t"));
    // Puts the pick time back so later tests see none.
    setPagePickTime (0.0);
}

TEST_F (CoffeeDiagnostics, ALogLinkAnotherUserPlantedInTheSharedTemporaryFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user is made with lchown, which needs root";

    // The temporary folder as /tmp is: sticky, and every user may write to it.
    ASSERT_EQ (::chmod (temp.getFullPathName().toRawUTF8(), 01777), 0);
    const auto victim = base.getChildFile ("home/.bashrc");
    ASSERT_TRUE (victim.getParentDirectory().createDirectory());
    ASSERT_TRUE (victim.replaceWithText ("export PATH"));
    const auto log = temp.getChildFile ("VORNA_shogi_web_log.txt");
    ASSERT_EQ (webLogFile(), log);
    // The link sits under the log's own name in temp and points to a file outside it. The lchown
    // gives it an owner uid other than the running root.
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), log.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::lchown (log.getFullPathName().toRawUTF8(), 40001, (gid_t) -1), 0);

    setenv ("VORNA_SHOGI_DEBUG", "1", 1);
    startWebLog();
    appendWebLogLine ("ready\t1ms\n");
    serveResource ("/missing.js");

    // None of the three writes may go through the link: the target keeps its text, the link stays
    // a link, and no other entry appears beside it.
    EXPECT_EQ (victim.loadFileAsString(), "export PATH");
    EXPECT_TRUE (log.isSymbolicLink());
    EXPECT_EQ (temp.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "nothing but the link";

    // A log link of the user's own is followed, as before.
    ASSERT_EQ (::lchown (log.getFullPathName().toRawUTF8(), ::geteuid(), (gid_t) -1), 0);
    startWebLog();
    appendWebLogLine ("ready\t1ms\n");
    EXPECT_TRUE (victim.loadFileAsString().startsWith ("start ")) << victim.loadFileAsString();
    EXPECT_TRUE (victim.loadFileAsString().endsWith ("ready\t1ms\n")) << victim.loadFileAsString();
}

TEST_F (CoffeeDiagnostics, ALogFileAnotherUserLeftInTheSharedTemporaryFolderTakesNoLines)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users are made with chown, which needs root";

    // The temporary folder as /tmp is, with a file left under the log's name that everyone may
    // write to. (Another user's start of the log could not replace it there; root's can, so
    // only lines are logged here.)
    ASSERT_EQ (::chmod (temp.getFullPathName().toRawUTF8(), 01777), 0);
    const auto log = temp.getChildFile ("VORNA_shogi_web_log.txt");
    ASSERT_EQ (webLogFile(), log);
    setenv ("VORNA_SHOGI_DEBUG", "1", 1);

    // Each row gives the folder's owner, the file's owner and whether lines may be appended. The
    // expected outcome is that lines reach only a file owned by the running user or by the
    // folder's owner.
    struct Row
    {
        const char* what;
        uid_t folderOwnedBy, fileOwnedBy;
        bool takesLines;
    };
    const uid_t self = ::geteuid();
    const Row rows[] = {
        { "another user's file", self, 40001, false },
        { "another user's file in a folder of a third user", 40002, 40001, false },
        { "the folder owner's file", 40002, 40002, true },
        { "our own file", 40002, self, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_EQ (::chown (temp.getFullPathName().toRawUTF8(), row.folderOwnedBy, (gid_t) -1), 0);
        // Writes plain bytes with line endings untouched, so the exact comparison below holds.
        ASSERT_TRUE (log.replaceWithText ("their notes\n", false, false, nullptr));
        // 0666 lets every user write the file, so only its ownership decides the outcome.
        ASSERT_EQ (::chmod (log.getFullPathName().toRawUTF8(), 0666), 0);
        ASSERT_EQ (::chown (log.getFullPathName().toRawUTF8(), row.fileOwnedBy, (gid_t) -1), 0);

        // Only appends run here; the explicit line and the 404 line must both land, or neither.
        appendWebLogLine ("ready\t1ms\n");
        serveResource ("/missing.js");

        EXPECT_EQ (log.loadFileAsString(), juce::String (row.takesLines ? "their notes\nready\t1ms\n404\t/missing.js\n" : "their notes\n"));
        // The folder still holds just the one file.
        EXPECT_EQ (temp.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }
}

TEST_F (CoffeeDiagnostics, ATemporaryFolderLinkAnotherUserPlantedInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user is made with lchown, which needs root";

    // TMPDIR names a folder below a shared sticky folder; another user put a link there first.
    const auto shared = base.getChildFile ("shared");
    ASSERT_TRUE (shared.createDirectory());
    ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 01777), 0);
    const auto victim = base.getChildFile ("home");
    ASSERT_TRUE (victim.createDirectory());
    // A link at TMPDIR's path points to a folder outside the shared one and is given to another
    // uid.
    const auto planted = shared.getChildFile ("mytmp");
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), planted.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::lchown (planted.getFullPathName().toRawUTF8(), 40001, (gid_t) -1), 0);
    setenv ("TMPDIR", planted.getFullPathName().toRawUTF8(), 1);
    // webLogFile still names the path through the link; it is the writes that must not follow it.
    ASSERT_EQ (webLogFile(), planted.getChildFile ("VORNA_shogi_web_log.txt"));

    setenv ("VORNA_SHOGI_DEBUG", "1", 1);
    startWebLog();
    appendWebLogLine ("ready\t1ms\n");
    serveResource ("/missing.js");
    // Nothing may land in the link's target while another user owns the link.
    EXPECT_EQ (victim.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);

    // A link of the user's own there is followed.
    ASSERT_EQ (::lchown (planted.getFullPathName().toRawUTF8(), ::geteuid(), (gid_t) -1), 0);
    startWebLog();
    appendWebLogLine ("ready\t1ms\n");
    // With the link now owned by the running user, the log appears in the target folder with the
    // start and appended lines.
    const auto log = victim.getChildFile ("VORNA_shogi_web_log.txt");
    EXPECT_TRUE (log.loadFileAsString().startsWith ("start ")) << log.loadFileAsString();
    EXPECT_TRUE (log.loadFileAsString().endsWith ("ready\t1ms\n")) << log.loadFileAsString();
}

TEST_F (CoffeeDiagnostics, AutomaticActionsBySwitchValue)
{
    // Only "restart", "close" and "start" give actions, matched case by case. "restart" gives none
    // when the second argument is true, while "close" and "start" are checked with it true.
    EXPECT_EQ (debugActionForSwitch ("restart", false)->script, "window.__JUCE__.backend.emitEvent('cbeRestart',{})");
    EXPECT_TRUE (debugActionForSwitch ("restart", false)->isRestart);
    EXPECT_FALSE (debugActionForSwitch ("restart", true).has_value());
    EXPECT_EQ (debugActionForSwitch ("close", true)->script, "window.__JUCE__&&window.__JUCE__.backend.emitEvent('coffeeClose',{})");
    EXPECT_EQ (debugActionForSwitch ("start", true)->script,
               "['keydown','keyup'].forEach(function(t){var e=new KeyboardEvent(t,{key:'Enter',code:'Enter',keyCode:13,which:13,bubbles:true});"
               "window.dispatchEvent(e);document.dispatchEvent(e);});");
    // Every other value here, including "1" and other case forms, gives no action.
    for (const char* other : { "", "1", "phone", "title", "pulen", "Close", "RESTART" })
        EXPECT_FALSE (debugActionForSwitch (other, false).has_value()) << other;
}
