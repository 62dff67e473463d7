// The editor's side of the coffee break: the chooser, opening the window in the chosen mode,
// bringing an open window back and releasing it when it closes.
#include "editor/CoffeeChooser.h"
#include "editor/SettingsFiles.h"
#include "editor/VORNAEditor.h"
#include "ui/ThemePalette.h"

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace
{
using EditorPointer = juce::Component::SafePointer<VORNAEditor>;

// The SafePointer yields null once the editor is deleted, so a message that arrives after that
// does nothing.
void openCoffeeWindowAsync (const EditorPointer& editor, bool shogi)
{
    if (auto* e = editor.getComponent())
        e->openCoffeeWindow (shogi);
}

// Travels as a posted message so the chooser's call-out box is gone before the window opens.
void postOpenCoffeeWindow (EditorPointer editor, bool shogi)
{
    juce::MessageManager::callAsync ([editor, shogi] { openCoffeeWindowAsync (editor, shogi); });
}

// Walks up the parents to the nearest CallOutBox and dismisses it. A panel with no such parent is
// left alone.
void dismissEnclosingCallout (juce::Component& panel)
{
    for (auto* c = panel.getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
        {
            box->dismiss();
            return;
        }
    }
}

juce::Font chooserFont (float height, bool bold)
{
    return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
}
} // namespace

//==============================================================================
void VORNAEditor::showCoffeeDialog()
{
    // Opens every folded section first, even when a window is already open.
    if (! allSectionsOpen())
        openAllSections();

    // If a window is already open, it is restored from minimised and brought to front instead of
    // showing the chooser again.
    if (coffeeWindow != nullptr)
    {
        if (auto* window = coffeeWindow->getBareWindow())
        {
            window->setMinimised (false);
            window->toFront (true);
        }
        return;
    }

    // Without a web view the shogi button is hidden, and the layout is computed for that case.
    const bool webOk = vorna::isWebViewAvailable();

    class CoffeeContent : public juce::Component
    {
    public:
        // Clears the panel's pointer to its own stockLookAndFeel member before that member is
        // destroyed.
        ~CoffeeContent() override { setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (P::popupBackground);
            // The texts are looked up on every paint from the stored language index.
            const auto texts = vorna::coffeeChooserTexts (vorna::readLanguageIndex());
            g.setColour (P::text);
            g.setFont (chooserFont (14.0f, true));
            g.drawText (texts.firstLine, juce::Rectangle<int> (0, 20, getWidth(), 20), juce::Justification::centred, true);
            g.setColour (P::textDim);
            g.setFont (chooserFont (12.5f, false));
            g.drawText (texts.secondLine, juce::Rectangle<int> (0, 46, getWidth(), 18), juce::Justification::centred, true);
        }

        /** The choice: true the web page, false the game. */
        std::function<void (bool)> onChoose;
        juce::LookAndFeel_V4 stockLookAndFeel;
        juce::TextButton gameButton, shogiButton, closeButton;
    };

    auto content = std::make_unique<CoffeeContent>();
    auto& panel = *content;
    // The panel and its buttons use a stock look and feel rather than the editor's.
    panel.setLookAndFeel (&panel.stockLookAndFeel);

    const auto texts = vorna::coffeeChooserTexts (vorna::readLanguageIndex());
    const std::pair<juce::TextButton*, juce::String> buttons[] = { { &panel.gameButton, texts.game },
                                                                   { &panel.shogiButton, texts.shogi },
                                                                   { &panel.closeButton, texts.close } };
    for (const auto& [button, text] : buttons)
    {
        button->setButtonText (text);
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::textColourOffId, vorna::ThemePalette::pageTabText);
        button->setWantsKeyboardFocus (false);
        panel.addAndMakeVisible (*button);
    }
    panel.shogiButton.setVisible (webOk);

    // The dismissal is posted before the choice's own message, so the box goes first.
    auto choose = [&panel] (bool shogi)
    {
        // The callback is copied first, so the call does not reach through the panel once
        // dismissal has begun.
        auto chosen = panel.onChoose;
        dismissEnclosingCallout (panel);
        if (chosen)
            chosen (shogi);
    };
    panel.gameButton.onClick = [choose] { choose (false); };
    panel.shogiButton.onClick = [choose] { choose (true); };
    panel.closeButton.onClick = [&panel] { dismissEnclosingCallout (panel); };
    // The editor is held as a SafePointer, and the window opens from a posted message rather than
    // inside the click.
    panel.onChoose = [editor = EditorPointer (this)] (bool shogi) { postOpenCoffeeWindow (editor, shogi); };

    const auto layout = vorna::coffeeChooserLayout (webOk);
    panel.setSize (layout.width, layout.height);
    panel.gameButton.setBounds (layout.gameButton);
    panel.shogiButton.setBounds (layout.shogiButton);
    panel.closeButton.setBounds (layout.closeButton);

    // The box takes ownership of the panel and points at the corner button's area of this editor.
    juce::CallOutBox::launchAsynchronously (std::move (content), cornerButtonRect(), this);
}

void VORNAEditor::openCoffeeWindow (bool shogi)
{
    // A second request, such as two posted choices, is ignored while a window exists.
    if (coffeeWindow != nullptr)
        return;

    // The window is given the editor's bounds in screen coordinates.
    const auto area = localAreaToGlobal (getLocalBounds());
    coffeeWindow = std::make_unique<vorna::CoffeeWindow> (area, shogi);
    // Closing the window releases it only if the editor still exists.
    coffeeWindow->onClose = [editor = EditorPointer (this)]
    {
        if (auto* e = editor.getComponent())
            e->releaseCoffeeWindow();
    };
}

void VORNAEditor::releaseCoffeeWindow()
{
    // Destroys the window and repaints the editor.
    coffeeWindow.reset();
    repaint();
}
