#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vorna
{
/** The coffee-break window as the editor sees it: a component that hosts the web page or the
    game console in its own top-level window. The editor owns at most one and deletes it only
    from its close hook or its own destructor. */
class CoffeeWindow : public juce::Component
{
public:
    /** screenArea is the editor's area on screen, which the window is centred on; shogi asks
        for the web page (used only when a web view is available), otherwise the game. */
    CoffeeWindow (juce::Rectangle<int> screenArea, bool shogi);
    ~CoffeeWindow() override;

    /** Run from a posted message when the window asks to close; it may delete the window. */
    std::function<void()> onClose;

    /** The window's top-level window, present while the window exists. */
    class BareWindow;
    BareWindow* getBareWindow() const noexcept { return bareWindow.get(); }

private:
    std::unique_ptr<BareWindow> bareWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CoffeeWindow)
};

/** Whether the coffee-break diagnostics switch VORNA_SHOGI_DEBUG is set to anything. */
bool isShogiDebug();

/** Whether the coffee-break page can be shown in a web view. */
bool isWebViewAvailable();

/** Replaces the web-view check (tests); nullptr restores the real one. */
using WebViewCheck = bool (*)();
void setWebViewCheck (WebViewCheck check) noexcept;
} // namespace vorna
