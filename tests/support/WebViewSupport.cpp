#include "support/WebViewSupport.h"

#include "coffee/web/WebViewProbe.h"
#include "support/TestSupport.h"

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
    juce::JUCEApplicationBase::createInstance = previous;
}

bool webViewCanShowPages() { return webKitCanLoad(); }

bool pumpUntil (const std::function<bool()>& condition, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + limitMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        pumpMessages (20);
    }
    return true;
}
} // namespace vorna::test
