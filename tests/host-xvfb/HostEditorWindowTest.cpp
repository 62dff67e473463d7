// Opens the built plug-in's editor in a real window on a virtual X server, the way a host
// shows it, and keeps the screenshot for review.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

TEST (HostEditorXvfb, EditorOpensInARealWindowAndShowsTheRack)
{
#ifdef VORNA_TEST_HOST
    const auto shot = vorna::test::makeTempFolder ("shot").getChildFile ("editor.png");
    juce::ChildProcess child;
    const juce::StringArray cmd { "xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", VORNA_TEST_HOST, "editor",
                                  VORNA_TEST_BUNDLE, "--out", shot.getFullPathName(), "--wait", "1500" };
    ASSERT_TRUE (child.start (cmd, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    ASSERT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("editor 980 x 224")) << output;

    const auto image = juce::ImageFileFormat::loadFrom (shot);
    ASSERT_TRUE (image.isValid()) << output;
    EXPECT_EQ (image.getWidth(), 980);
    EXPECT_EQ (image.getHeight(), 224);

    // The window shows the rack, not an empty window: the title band and the cream macro
    // panel of the default skin differ clearly.
    const auto title = image.getPixelAt (500, 40), macro = image.getPixelAt (760, 200);
    EXPECT_GT (macro.getBrightness(), title.getBrightness() + 0.3f);

    // Left beside the test binary for a look at what the host showed.
    shot.copyFileTo (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("host-editor-window.png"));
#else
    GTEST_SKIP() << "no test host";
#endif
}
