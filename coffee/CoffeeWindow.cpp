#include "coffee/CoffeeWindow.h"

#include <atomic>

namespace vorna
{
class CoffeeWindow::BareWindow : public juce::DocumentWindow
{
public:
    BareWindow() : juce::DocumentWindow ("VORNA", juce::Colours::black, juce::DocumentWindow::closeButton) {}
};

// The window's page host and game console arrive with the coffee-break subsystem; until then
// the window holds nothing and shows nothing.
CoffeeWindow::CoffeeWindow (juce::Rectangle<int>, bool) {}

CoffeeWindow::~CoffeeWindow()
{
    bareWindow.reset();
}

bool isShogiDebug()
{
    return juce::SystemStats::getEnvironmentVariable ("VORNA_SHOGI_DEBUG", {}).isNotEmpty();
}

namespace
{
// No web-view backend is wired in yet, so the game is the only coffee break.
bool noWebView() { return false; }

std::atomic<WebViewCheck> webViewCheck { nullptr };
} // namespace

bool isWebViewAvailable()
{
    const auto check = webViewCheck.load();
    return check != nullptr ? check() : noWebView();
}

void setWebViewCheck (WebViewCheck check) noexcept { webViewCheck.store (check); }
} // namespace vorna
