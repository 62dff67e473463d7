#pragma once

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace vorna
{
class CoffeeShogi;
}

namespace vorna::test
{
/** While it lives, a web view created in a test starts its page process from this test binary
    (whose main hands the arguments to JUCE) instead of JUCE's plug-in helper, which can only
    start page processes from a shared library. Create the web view inside its scope. */
class ScopedWebViewChildFromThisBinary
{
public:
    ScopedWebViewChildFromThisBinary();
    ~ScopedWebViewChildFromThisBinary();

private:
    juce::JUCEApplicationBase::CreateInstanceFunction previous;
};

/** Whether WebKitGTK is installed so that a web view can show a page. */
bool webViewCanShowPages();

/** Pumps messages until the condition holds or the limit passes; returns the condition. */
bool pumpUntil (const std::function<bool()>& condition, int limitMs);

/** A test of the coffee-break page in the real web view. Settings, documents and pictures go
    below a fresh folder of its own, and TMPDIR too (JUCE writes the page process's helper there);
    the diagnostics switch is on, which opens the page past its question and writes its log.
    Skipped where WebKitGTK cannot be loaded. */
class WebPageTest : public ::testing::Test
{
protected:
    explicit WebPageTest (const juce::String& folderPrefix);
    void SetUp() override;
    void TearDown() override;

    const juce::File root;
};

/** Runs a script in the page and waits up to ten seconds for its result as text ("<failed>"
    when none came). */
juce::String evaluateInPage (CoffeeShogi& page, const juce::String& script);
} // namespace vorna::test
