#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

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
} // namespace vorna::test
