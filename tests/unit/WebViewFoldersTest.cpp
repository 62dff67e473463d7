// Folders a plug-in's ended web views leave in the user's data and cache folders.
#include "coffee/web/WebViewFolders.h"
#include "support/HostRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <unistd.h>

using namespace vorna;

TEST (WebViewFolders, HelperFolderNamesByTable)
{
    const std::pair<const char*, bool> rows[] = {
        { "temp_1a2b3c4d_juce_linux_subprocess", true },
        { "temp_0_juce_linux_subprocess", true },
        { "temp_ffffffff_juce_linux_subprocess2", true },
        { "temp__juce_linux_subprocess", false },
        { "temp_1A2B_juce_linux_subprocess", false },
        { "temp_1a2b_juce_linux_subprocessx", false },
        { "temp_1a2b_juce_linux", false },
        { "tmp_1a2b_juce_linux_subprocess", false },
        { "VORNA", false },
        { "", false },
    };
    for (const auto& [name, matches] : rows)
        EXPECT_EQ (isWebViewHelperFolderName (name), matches) << name;
}

TEST (WebViewFolders, OnlyFoldersOfEndedWebViewsGo)
{
    const auto base = test::makeTempFolder ("views");
    const auto temp = base.getChildFile ("tmp"), data = base.getChildFile ("share"), cache = base.getChildFile ("cache");
    for (const auto& f : { temp, data, cache })
        f.createDirectory();

    const juce::String ended = "temp_1a2b_juce_linux_subprocess", running = "temp_99_juce_linux_subprocess";
    for (const auto& root : { data, cache })
    {
        root.getChildFile (ended).getChildFile ("localstorage/file").create();
        root.getChildFile (running).createDirectory();
        root.getChildFile ("temp_other").createDirectory();
        root.getChildFile ("someapp").createDirectory();
    }
    temp.getChildFile (running).create(); // its helper is still there

    EXPECT_EQ (sweepStaleWebViewFolders (temp, { data, cache, juce::File(), base.getChildFile ("missing") }), 2);
    for (const auto& root : { data, cache })
    {
        EXPECT_FALSE (root.getChildFile (ended).exists());
        EXPECT_TRUE (root.getChildFile (running).isDirectory());
        EXPECT_TRUE (root.getChildFile ("temp_other").isDirectory());
        EXPECT_TRUE (root.getChildFile ("someapp").isDirectory());
    }
    // Without a temporary folder nothing can be told apart, so nothing goes.
    data.getChildFile (ended).createDirectory();
    EXPECT_EQ (sweepStaleWebViewFolders (juce::File(), { data }), 0);
    EXPECT_TRUE (data.getChildFile (ended).isDirectory());
}

namespace
{
/** A temporary folder with helpers, the user's data folder and the lasting storage, as a page
    host sees them. */
struct LinkedStorageFolders
{
    juce::File base = test::makeTempFolder ("storage");
    juce::File temp = base.getChildFile ("tmp"), data = base.getChildFile ("share");
    juce::File storage = base.getChildFile ("settings/WebView2");

    LinkedStorageFolders()
    {
        temp.createDirectory();
        data.createDirectory();
    }
    /** A web view starts: its helper appears and WebKit makes its data folder. */
    void startView (const juce::String& name)
    {
        temp.getChildFile (name).create();
        data.getChildFile (name).getChildFile ("storage/salt").create();
    }
    void endView (const juce::String& name) { temp.getChildFile (name).deleteFile(); }
    juce::File pageFile (const juce::String& name) const
    {
        return data.getChildFile (name).getChildFile ("localstorage/juce_juce.backend_0.localstorage");
    }
};
} // namespace

TEST (WebViewFolders, EachOpeningFindsWhatThePageStoredBefore)
{
    LinkedStorageFolders f;
    const juce::String first = "temp_1a_juce_linux_subprocess", second = "temp_2b_juce_linux_subprocess";

    // First opening: the page's localStorage folder leads to the lasting one, where WebKit writes.
    f.startView (first);
    ASSERT_TRUE (linkWebViewStorage (f.temp, f.data, first, f.storage));
    EXPECT_TRUE (f.data.getChildFile (first).getChildFile ("localstorage").isSymbolicLink());
    ASSERT_TRUE (f.pageFile (first).replaceWithText ("saved game"));

    // The window closes; the next opening sweeps the ended view's folder, link and all, but not
    // what the link led to, and its own page finds the saved game.
    f.endView (first);
    f.startView (second);
    EXPECT_EQ (sweepStaleWebViewFolders (f.temp, { f.data }), 1);
    EXPECT_FALSE (f.data.getChildFile (first).exists());
    EXPECT_EQ (f.storage.getChildFile ("localstorage/juce_juce.backend_0.localstorage").loadFileAsString(), "saved game");
    ASSERT_TRUE (linkWebViewStorage (f.temp, f.data, second, f.storage));
    EXPECT_EQ (f.pageFile (second).loadFileAsString(), "saved game");

    // A running view's folder and link stay through a sweep.
    EXPECT_EQ (sweepStaleWebViewFolders (f.temp, { f.data }), 0);
    EXPECT_TRUE (f.data.getChildFile (second).getChildFile ("localstorage").isSymbolicLink());
}

TEST (WebViewFolders, StorageIsLinkedOnlyWhereNothingElseHoldsIt)
{
    LinkedStorageFolders f;
    const juce::String running = "temp_aa_juce_linux_subprocess", other = "temp_bb_juce_linux_subprocess",
                       inUse = "temp_cc_juce_linux_subprocess", empty = "temp_dd_juce_linux_subprocess";
    for (const auto& name : { running, other, inUse, empty })
        f.startView (name);

    // The page already stored something in its own folder: that store stays.
    ASSERT_TRUE (f.pageFile (inUse).create());
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, inUse, f.storage));
    EXPECT_TRUE (f.pageFile (inUse).existsAsFile());
    EXPECT_FALSE (f.data.getChildFile (inUse).getChildFile ("localstorage").isSymbolicLink());

    // No helper of that name, or not a helper's name, or no folders: nothing.
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, "temp_ee_juce_linux_subprocess", f.storage));
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, "someapp", f.storage));
    EXPECT_FALSE (linkWebViewStorage (f.temp, juce::File(), running, f.storage));
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, running, juce::File()));
    EXPECT_FALSE (f.storage.exists());

    // Two page processes never share the store: a second running web view keeps its own.
    EXPECT_TRUE (linkWebViewStorage (f.temp, f.data, running, f.storage));
    EXPECT_FALSE (linkWebViewStorage (f.temp, f.data, other, f.storage));
    EXPECT_FALSE (f.data.getChildFile (other).getChildFile ("localstorage").exists());
    // Once the first has ended, the store is free again; an empty localStorage folder that WebKit
    // made is replaced.
    f.endView (running);
    f.data.getChildFile (empty).getChildFile ("localstorage").createDirectory();
    EXPECT_TRUE (linkWebViewStorage (f.temp, f.data, empty, f.storage));
    EXPECT_TRUE (f.data.getChildFile (empty).getChildFile ("localstorage").isSymbolicLink());
}

TEST (WebViewFolders, HelperNamesInTheTemporaryFolder)
{
    LinkedStorageFolders f;
    f.temp.getChildFile ("temp_2_juce_linux_subprocess").create();
    f.temp.getChildFile ("temp_1_juce_linux_subprocess").create();
    f.temp.getChildFile ("temp_other").create();
    f.temp.getChildFile ("temp_3_juce_linux_subprocess").createDirectory();
    EXPECT_EQ (webViewHelperNames (f.temp), juce::StringArray ({ "temp_1_juce_linux_subprocess", "temp_2_juce_linux_subprocess" }));
    EXPECT_TRUE (webViewHelperNames (juce::File()).isEmpty());
}

TEST (WebViewFolders, HelpersOfEndedProcessesGoAndRunningOrFreshOnesStay)
{
    const auto folder = test::makeTempFolder ("helpers");
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5);
    const auto ended = folder.getChildFile ("temp_aa_juce_linux_subprocess");
    const auto running = folder.getChildFile ("temp_bb_juce_linux_subprocess");
    const auto fresh = folder.getChildFile ("temp_cc_juce_linux_subprocess");
    const auto other = folder.getChildFile ("temp_dd_something_else");
    for (const auto& f : { ended, fresh, other })
        ASSERT_TRUE (f.replaceWithText ("#!/bin/sh\n"));
    // A helper a living process runs: a copy of sleep under a helper's name.
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (running));
    ASSERT_TRUE (running.setExecutePermission (true));
    for (const auto& f : { ended, running, other })
        ASSERT_TRUE (f.setLastModificationTime (old));

    const auto pid = test::spawnProgram ({ running.getFullPathName().toStdString(), "30" }, STDERR_FILENO);
    ASSERT_NE (pid, 0);
    // The process runs the copy once exec has happened.
    const auto exe = "/proc/" + std::to_string (pid) + "/exe";
    for (int i = 0; i < 200 && juce::File (exe).getLinkedTarget() != running; ++i)
        juce::Thread::sleep (10);

    EXPECT_EQ (removeEndedWebViewHelpers (folder), 1);
    EXPECT_FALSE (ended.exists());
    EXPECT_TRUE (running.existsAsFile());
    EXPECT_TRUE (fresh.existsAsFile());
    EXPECT_TRUE (other.existsAsFile());

    ::kill (pid, SIGKILL);
    test::waitForProgram (pid, 5000);
    EXPECT_EQ (removeEndedWebViewHelpers (folder), 1);
    EXPECT_FALSE (running.exists());
    EXPECT_EQ (removeEndedWebViewHelpers (juce::File()), 0);
}
