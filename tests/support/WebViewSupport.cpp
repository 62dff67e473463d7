/*
 * Implements the web-view test helpers: a scope that swaps JUCE's application factory for one that
 * returns no application, a WebKitGTK check, a fixture that sends folder roots and TMPDIR below a
 * fresh folder, and a script evaluator. WebPageTest sets its environment in SetUp and undoes it in
 * TearDown. evaluateInPage depends on pumpUntil to deliver the script's answer on the calling
 * thread.
 */
#include "support/WebViewSupport.h"

#include "coffee/web/CoffeeShogi.h"
#include "coffee/web/WebViewProbe.h"
#include "platform/SpecialFolders.h"
#include "support/TestSupport.h"

#include <cstdlib>

namespace vorna::test
{
namespace
{
juce::JUCEApplicationBase* noApplication() { return nullptr; }
} // namespace

ScopedWebViewChildFromThisBinary::ScopedWebViewChildFromThisBinary()
    : previous (juce::JUCEApplicationBase::createInstance)
{
    juce::JUCEApplicationBase::createInstance = &noApplication;
}

ScopedWebViewChildFromThisBinary::~ScopedWebViewChildFromThisBinary()
{
    // Restores whatever factory was current at construction, so nested scopes unwind in order.
    juce::JUCEApplicationBase::createInstance = previous;
}

bool webViewCanShowPages() { return webKitCanLoad(); }

bool pumpUntil (const std::function<bool()>& condition, int limitMs)
{
    return pumpMessagesUntil (condition, limitMs);
}

WebPageTest::WebPageTest (const juce::String& folderPrefix) : root (makeTempFolder (folderPrefix)) {}

void WebPageTest::SetUp()
{
    if (! webViewCanShowPages())
        GTEST_SKIP() << "WebKitGTK cannot be loaded here (scripts/setup installs it)";
    platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"), root.getChildFile ("pics"));
    ::setenv ("TMPDIR", root.getFullPathName().toRawUTF8(), 1);
    // Any value but "pulen" and "phone" opens the page past its question ("&auto"), writes the
    // log and changes nothing else.
    ::setenv ("VORNA_SHOGI_DEBUG", "1", 1);
}

void WebPageTest::TearDown()
{
    ::unsetenv ("VORNA_SHOGI_DEBUG");
    ::unsetenv ("TMPDIR");
    platform::clearFolderRoots();
}

juce::String evaluateInPage (CoffeeShogi& page, const juce::String& script)
{
    bool done = false;
    // Stays "<failed>" when no answer arrives within ten seconds or the answer comes back null.
    juce::String text = "<failed>";
    page.evaluateScript (script, [&] (const juce::var* r)
                         {
                             done = true;
                             if (r != nullptr)
                                 text = r->toString();
                         });
    pumpUntil ([&] { return done; }, 10000);
    return text;
}
} // namespace vorna::test
