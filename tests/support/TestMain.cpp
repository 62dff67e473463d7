// One harness for every test binary: a fresh HOME per process, no diagnostics switch,
// and JUCE initialised on the thread that runs the tests (the message thread).
#include "coffee/web/WebViewProbe.h"
#include "plugin/Folders.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>
#include <juce_gui_basics/juce_gui_basics.h>
#include <unistd.h>

namespace vorna::test
{
void installTolerantXErrorHandler();
}

extern "C" int juce_gtkWebkitMain (int argc, const char* const* argv);

int main (int argc, char** argv)
{
    // Started as the web-view probe's child: answer and end before anything else starts.
    if (argc >= 2 && std::string_view (argv[1]) == vorna::webViewProbeArgument)
        vorna::runWebViewProbe (argc - 2, argv + 2);
    // Started as a web view's page process (see support/WebViewSupport.h).
    if (argc >= 2 && std::string_view (argv[1]) == "--juce-gtkwebkitfork-child")
        return juce_gtkWebkitMain (argc, const_cast<const char* const*> (argv));

    vorna::test::installTolerantXErrorHandler();
    ::testing::InitGoogleTest (&argc, argv);

    char templ[] = "/tmp/vorna-test-home-XXXXXX";
    const char* home = ::mkdtemp (templ);
    if (home == nullptr)
        return 3;
    ::setenv ("HOME", home, 1);
    for (const char* v : { "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR", "VORNA_SHOGI_DEBUG", "VORNA_COFFEE_H" })
        ::unsetenv (v);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
        vorna::PresetBackup::stopAndWait();
    }
    juce::File (home).deleteRecursively();
    return result;
}
