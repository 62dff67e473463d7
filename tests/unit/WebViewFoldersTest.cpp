// Folders a plug-in's ended web views leave in the user's data and cache folders.
#include "coffee/web/WebViewFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
