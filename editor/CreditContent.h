#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace vorna
{
/** The build's date text of the form "Oct 19 2026" written as "2026-10-19". */
juce::String formatBuildDate (const juce::String& dateText);

/** "1U v<version>  ·  <build date>" as the main page shows it. */
juce::String creditVersionLine();

/** The skin row under a point in the skin list's coordinates, -1 for none. */
int skinRowAt (juce::Point<int> pointInList);

/** The skin list's scroll position that brings a skin's row into the middle of the view. */
int skinScrollPosition (int skin, int viewportHeight);

/** The page note under the skin list for a language index (clamped to 0..4). */
juce::String skinPageNote (int language);

/** The fill behind the chosen row of a choice list (language, skin, size) in the current
    skin: the page's background tinted with the skin's lit colour, so it reads as a mark on
    light and dark skins alike. */
juce::Colour creditSelectedFill();

/** The text colour of a chosen row: the lit colour, made readable on the fill. */
juce::Colour creditSelectedText();

/** The credits and settings page: edition, maker and version, and the choice of skin,
    interface size and language, with a list of thanks. Pages: 0 main, 1 SPECIAL THANKS,
    2 LANGUAGE, 3 SKIN, 4 SIZE. Hovering a skin previews it process-wide; leaving the rows,
    or destroying the page while previewing, brings back the chosen skin. */
class CreditContent : public juce::Component
{
public:
    enum Page { mainPage = 0, thanksPage = 1, languagePage = 2, skinPage = 3, sizePage = 4 };

    /** Opened directly on a page other than the main one, the page shows no BACK button. */
    explicit CreditContent (int firstPage = mainPage);
    CreditContent (int firstPage, int languageIndex);
    ~CreditContent() override;

    void showPage (int newPage);
    void selectSkin (int skin);
    void chooseSkin (int skin, bool close);
    void hoverSkinRow (const juce::MouseEvent&);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** The thanks list, painted rows. */
    class Names : public juce::Component
    {
    public:
        Names();
        void paint (juce::Graphics&) override;
    };

    /** The sixteen skin buttons. */
    class ThemeList : public juce::Component
    {
    public:
        ThemeList();
        std::array<juce::TextButton, 16> buttons;
    };

    // Set by the editor; each holds a weak pointer to it.
    std::function<void()> onTutorial, onSkinChanged, onSizeChanged;

    int page = mainPage;
    bool openedOnPage = false;
    int chosenSkin = 0;
    int shownSkin = 0;
    int hoverRow = -1;

    // Declared before the children so that it outlives them.
    juce::LookAndFeel_V4 pageLook;

    /** A link that opens its address through the desktop launcher (an argument vector,
        never a shell command line). */
    struct MakerLink : juce::HyperlinkButton
    {
        juce::String address;
        void clicked() override;
        // Declared too so that clicked() does not hide it; it does what Button's does.
        void clicked (const juce::ModifierKeys&) override { clicked(); }
    };
    MakerLink makerLink;
    juce::TextButton tutorialButton, thanksButton, languageButton, skinButton, sizeButton, backButton;
    std::array<juce::TextButton, 5> languageButtons;
    std::array<juce::TextButton, 5> sizeButtons;
    ThemeList themeList;
    Names names;
    juce::Viewport skinViewport, namesViewport;

private:
    void refreshColours();
    void chooseLanguage (int index);
    void chooseSize (int index);
    void dismissCallOut();

    int language;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreditContent)
};
} // namespace vorna
