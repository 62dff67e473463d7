// One harness for every test binary: a fresh HOME per test case, no diagnostics switch,
// and JUCE initialised on the thread that runs the tests (the message thread).
#include "coffee/web/PrivateGroup.h"
#include "coffee/web/WebViewProbe.h"
#include "game/records/DeferredRecords.h"
#include "plugin/Folders.h"
#include "support/RecordWriterChild.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <juce_gui_basics/juce_gui_basics.h>
#include <unistd.h>

namespace vorna::test
{
void installTolerantXErrorHandler();
}

extern "C" int juce_gtkWebkitMain (int argc, const char* const* argv);

namespace
{
// The variables a case may change that name folders or switch diagnostics on.
constexpr const char* clearedVariables[] = { "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_PICTURES_DIR",
                                             "VORNA_SHOGI_DEBUG", "VORNA_COFFEE_H" };

// A fresh empty HOME, or an empty string when none could be made.
std::string makeFreshHome()
{
    char templ[] = "/tmp/vorna-test-home-XXXXXX";
    const char* home = ::mkdtemp (templ);
    return home != nullptr ? std::string (home) : std::string();
}

// Several cases may share one process (the sanitizer pass runs a whole suite per process), so each
// case gets what a process of its own would give it: an empty HOME of its own and none of the
// variables above. The fixture is made after OnTestStart and destroyed before OnTestEnd.
class FreshHomePerCase : public ::testing::EmptyTestEventListener
{
public:
    explicit FreshHomePerCase (std::string processHomeIn) : processHome (std::move (processHomeIn)) {}

    void OnTestStart (const ::testing::TestInfo&) override
    {
        caseHome = makeFreshHome();
        if (caseHome.empty())
        {
            ADD_FAILURE() << "no fresh HOME for this case";
            return;
        }
        ::setenv ("HOME", caseHome.c_str(), 1);
        for (const char* v : clearedVariables)
            ::unsetenv (v);
        // A case that makes accounts must not be answered from an earlier case's reading.
        vorna::forgetAccountListForTests();
    }

    void OnTestEnd (const ::testing::TestInfo&) override
    {
        // A preset backup a processor of this case started reads and writes below this HOME:
        // it must end before the HOME goes.
        vorna::PresetBackup::stopAndWait();
        // So does a deferred record writer of this case (its side files stay with the HOME).
        vorna::DeferredRecords::stopWriter (0);
        ::setenv ("HOME", processHome.c_str(), 1);
        if (! caseHome.empty())
            juce::File (caseHome).deleteRecursively();
        caseHome.clear();
    }

private:
    std::string processHome, caseHome;
};
} // namespace

int main (int argc, char** argv)
{
    // Started as the web-view probe's child: answer and end before anything else starts.
    if (argc >= 2 && std::string_view (argv[1]) == vorna::webViewProbeArgument)
        vorna::runWebViewProbe (argc - 2, argv + 2);
    vorna::setExecutableAnswersWebViewProbe (true);
    // Started as a web view's page process (see support/WebViewSupport.h).
    if (argc >= 2 && std::string_view (argv[1]) == "--juce-gtkwebkitfork-child")
        return juce_gtkWebkitMain (argc, const_cast<const char* const*> (argv));

    // Started by a record test as a second writer over one game folder.
    if (argc >= 2 && std::string_view (argv[1]) == vorna::test::recordWriterArgument)
        return vorna::test::runRecordWriter (argc - 2, argv + 2);

    // With no DISPLAY JUCE connects to ":0.0", which on a shared machine may be another test
    // run's virtual X server (this process then dies with it when that run ends it). A name no
    // server can have keeps this process, and the programs it starts, off any display it was
    // not given; window tests run with a DISPLAY of their own.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == '\0')
        ::setenv ("DISPLAY", ":none", 1);

    vorna::test::installTolerantXErrorHandler();
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = makeFreshHome();
    if (home.empty())
        return 3;
    ::setenv ("HOME", home.c_str(), 1);
    for (const char* v : clearedVariables)
        ::unsetenv (v);
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerCase (home));

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
        vorna::PresetBackup::stopAndWait();
    }
    juce::File (home).deleteRecursively();
    return result;
}
