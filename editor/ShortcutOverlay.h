#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vorna
{
/** The full-editor sheet of mouse and keyboard shortcuts. It fades in on its own timer,
    swallows every key while open, and fades out after its button or Escape; onClose runs
    once the fade-out has finished. The owner deletes the sheet from a posted message so
    that it never goes away inside its own timer callback. */
class ShortcutOverlay : public juce::Component,
                        public juce::Timer
{
public:
    static constexpr int tickMs = 16;
    static constexpr float fadeStep = 0.12f;

    explicit ShortcutOverlay (int languageIndex);
    ~ShortcutOverlay() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;

    /** Starts the fade-out unless it is already running. */
    void close();

    std::function<void()> onClose;
    juce::TextButton closeButton;
    float fade = 0.0f;
    bool closing = false;

private:
    int language;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutOverlay)
};

/** Opens the sheet over the editor when none is open: the sheet covers the editor, takes
    the keyboard focus, and when it has faded out a posted message deletes it from
    `sheet` and repaints the editor, if the editor still exists then. */
void openShortcutSheet (juce::Component& editor, std::unique_ptr<ShortcutOverlay>& sheet, int languageIndex);
} // namespace vorna
