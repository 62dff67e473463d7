#include "platform/Launcher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

TEST (Launcher, RunsTheProgramWithItsArgumentsUninterpreted)
{
    // A shell would expand these; an argument vector hands them over as they are.
    const auto folder = test::makeTempFolder ("launch");
    const auto target = folder.getChildFile ("a b; $(touch pwned) `touch pwned2` *");
    ASSERT_TRUE (platform::launch ({ "touch", target.getFullPathName() }));

    // The launch does not wait for the program: wait for its file (the bound only ends a hang).
    const auto end = juce::Time::getMillisecondCounterHiRes() + 60000;
    while (! target.existsAsFile() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::Thread::sleep (10);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    EXPECT_FALSE (platform::launch ({}));
    EXPECT_FALSE (platform::openWithDesktop (""));
}

TEST (Launcher, AReplacementSeesEveryLaunchUntilRemoved)
{
    std::vector<juce::StringArray> calls;
    platform::setLauncher ([&calls] (const juce::StringArray& a) {
        calls.push_back (a);
        return false;
    });
    EXPECT_FALSE (platform::openWithDesktop ("https://example.org/?a=1&b=2"));
    platform::setLauncher ({});

    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray (juce::String ("xdg-open"), juce::String ("https://example.org/?a=1&b=2")));
}
