/*
 * Builds the credit panel shown inside a call-out box: a main page with title, version line, a
 * separator, SKIN and SIZE buttons and the maker link, and sub-pages for thanks, language, skin
 * and size. showPage switches which children are visible, and paint draws the page text to match.
 * Each choice is saved as soon as it is clicked; hovering a skin row only previews it through
 * selectSkin, which tracks shownSkin, while chosenSkin holds the saved skin. The destructor puts
 * the saved skin back when a preview is still showing. The free functions give the build date, the
 * selected-row colours and the skin list's row geometry.
 */
#include "editor/CreditContent.h"

#include "editor/SettingsFiles.h"
#include "platform/Launcher.h"
#include "ui/ColourUtils.h"
#include "ui/ThemePalette.h"

#include <algorithm>

namespace vorna
{
namespace
{
    using P = ThemePalette;

    const char* const makerAddress = "https://quirso.example/";
    const char* const makerLinkText = "quirso.example";

    // These arrays are indexed by language index and size index in the same order as the buttons
    // built from them; pageTitles is indexed by page number.
    const std::array<const char*, 5> languageNames { "日本語", "English", "한국어", "简体中文", "Español" };
    const std::array<const char*, 5> sizeNames { "50 %", "75 %", "100 %", "150 %", "200 %" };
    const std::array<const char*, 5> pageTitles { "", "SPECIAL THANKS", "LANGUAGE", "SKIN", "SIZE" };

    // One note per language index; skinPageNote clamps the index into 0..4.
    const std::array<const char*, 5> skinNotes {
        "見た目だけが変わります(音は変わりません)",
        "Appearance only — the sound never changes",
        "겉모습만 바뀝니다 (소리는 그대로입니다)",
        "仅改变外观(声音不会改变)",
        "Solo cambia el aspecto: el sonido no cambia",
    };

    struct ThanksRow
    {
        bool heading;
        const char* text;
    };

    // Names::paint walks these rows in order, giving a heading 30 units and a name 22, so the nine
    // rows end at 6 + 4·30 + 5·22 = 236, inside the 250-unit height.
    const ThanksRow thanksRows[] = {
        { true, "音を聴いて、正直に言ってくれた人たち" },
        { false, "（ここに名前）" },
        { true, "背中を押してくれた人たち" },
        { false, "（ここに名前）" },
        { true, "道を作ってくれた先人たち" },
        { false, "マルチバンドの音を切り開いた、先人たちのプラグインと音楽" },
        { false, "JUCE — このプラグインの土台" },
        { true, "そして" },
        { false, "VORNAを選んでくれた、あなた" },
    };

    juce::Font pageFont (float height, bool bold)
    {
        return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
    }

    template <size_t N>
    void lightOnly (std::array<juce::TextButton, N>& buttons, int index)
    {
        for (size_t i = 0; i < N; ++i)
            buttons[i].setToggleState ((int) i == index, juce::dontSendNotification);
    }

    void styleChoice (juce::TextButton& b)
    {
        // A click never toggles a button itself: only lightOnly sets the toggle state, so the lit
        // button always shows the stored choice. Refusing focus leaves keyboard focus on the
        // panel.
        b.setClickingTogglesState (false);
        b.setToggleable (true);
        b.setWantsKeyboardFocus (false);
    }
} // namespace

juce::String formatBuildDate (const juce::String& dateText)
{
    static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Expects the compiler's date form, month name, space-padded day, year; an unknown month name
    // falls back to month 1.
    int month = 1;
    const auto name = dateText.substring (0, 3);
    for (int i = 0; i < 12; ++i)
        if (name == months[i])
        {
            month = i + 1;
            break;
        }

    // Characters 4–5 hold the day and anything from index 7 on is the year; the output is
    // year-MM-DD with month and day padded to two digits.
    const auto day = dateText.substring (4, 6).trim();
    const auto year = dateText.substring (7);
    return year + "-" + juce::String (month).paddedLeft ('0', 2) + "-" + day.paddedLeft ('0', 2);
}

juce::String creditVersionLine()
{
    return "1U v" + juce::String (JucePlugin_VersionString) + juce::String::fromUTF8 ("  \xc2\xb7  ")
           + formatBuildDate (__DATE__);
}

namespace
{
    juce::Colour creditLitColour() { return P::lcdAccent ? P::lcdText : P::accent; }
} // namespace

juce::Colour creditSelectedFill()
{
    // Where the lit colour is about as bright as the page, the tint alone would not show:
    // it is then moved a little away from the page's brightness.
    const auto page = P::popupBackground;
    // The step target is black on a light page (luminance above 0.18) and white otherwise.
    const auto away = relativeLuminance (page) > 0.18f ? juce::Colours::black : juce::Colours::white;
    auto fill = page.interpolatedWith (creditLitColour(), 0.16f);
    // At most 12 steps of 3% each toward that colour, stopping once the fill reaches a contrast of
    // 1.15 against the page.
    for (int step = 0; step < 12 && contrastRatio (fill, page) < 1.15; ++step)
        fill = fill.interpolatedWith (away, 0.03f);
    return fill;
}

juce::Colour creditSelectedText()
{
    const auto fill = creditSelectedFill();
    // The text keeps the lit colour where it reaches 4.5:1 contrast against the selected fill, as
    // readableColour decides.
    return readableColour (creditLitColour(), fill, fill, 4.5f);
}

int skinRowAt (juce::Point<int> p)
{
    // Matches ThemeList's buttons at x 20..259: each row spans 30 units from y 4, so a point in
    // the gap between buttons still counts for the row below it; y = 40 gives row 1.
    if (p.x < 20 || p.x >= 260 || p.y < 4)
        return -1;
    const int row = (p.y - 4) / 30;
    // Points below the last skin answer -1, as do points left or right of the buttons.
    return row < numSkins ? row : -1;
}

int skinScrollPosition (int skin, int viewportHeight)
{
    // Centres the row in the viewport: skin 5 in a 132-unit viewport gives 150 - 66 + 6 = 90; rows
    // near the top give 0, never a negative position.
    return std::max (0, 30 * skin - viewportHeight / 2 + 6);
}

juce::String skinPageNote (int language)
{
    return juce::String::fromUTF8 (skinNotes[(size_t) std::clamp (language, 0, 4)]);
}

//==============================================================================
CreditContent::Names::Names()
{
    setSize (280, 250);
    setInterceptsMouseClicks (false, false);
}

void CreditContent::Names::paint (juce::Graphics& g)
{
    int y = 6;
    for (const auto& row : thanksRows)
    {
        const auto text = juce::String::fromUTF8 (row.text);
        if (row.heading)
        {
            g.setColour (P::textDim.withAlpha ((juce::uint8) 191));
            g.setFont (pageFont (10.0f, true));
            g.drawText (text, juce::Rectangle<int> (0, y + 8, getWidth(), 18), juce::Justification::centred, true);
            y += 30;
        }
        else
        {
            g.setColour (P::text);
            g.setFont (pageFont (12.5f, false));
            g.drawText (text, juce::Rectangle<int> (0, y, getWidth(), 18), juce::Justification::centred, true);
            y += 22;
        }
    }
}

CreditContent::ThemeList::ThemeList()
{
    setSize (280, 490);
    // Buttons stack every 30 units from y 6, each 26 high, the same rows skinRowAt uses.
    for (size_t j = 0; j < buttons.size(); ++j)
    {
        buttons[j].setButtonText (juce::String::fromUTF8 (skinNames[j]));
        buttons[j].setBounds (20, 6 + 30 * (int) j, 240, 26);
        addAndMakeVisible (buttons[j]);
    }
}

//==============================================================================
CreditContent::CreditContent (int firstPage)
    : CreditContent (firstPage, readLanguageIndex())
{
}

CreditContent::CreditContent (int firstPage, int languageIndex)
    : language (std::clamp (languageIndex, 0, 4))
{
    setLookAndFeel (&pageLook);
    setSize (300, 196);
    setWantsKeyboardFocus (true);

    // Both start equal, so the destructor restores nothing unless a hover preview is still
    // showing.
    chosenSkin = shownSkin = readThemeIndex();

    makerLink.setButtonText (makerLinkText);
    makerLink.address = makerAddress;
    makerLink.setFont (pageFont (13.0f, true), false, juce::Justification::centred);
    makerLink.setBounds (50, 162, 200, 24);
    addAndMakeVisible (makerLink);

    tutorialButton.setButtonText ("TUTORIAL");
    thanksButton.setButtonText ("SPECIAL THANKS");
    languageButton.setButtonText ("LANGUAGE");
    skinButton.setButtonText ("SKIN");
    sizeButton.setButtonText ("SIZE");
    backButton.setButtonText (juce::String::fromUTF8 ("\xe2\x80\xb9  BACK"));
    // This edition places only SKIN and SIZE on the main page; the others keep no area.
    skinButton.setBounds (30, 100, 240, 26);
    sizeButton.setBounds (30, 128, 240, 26);
    backButton.setBounds (10, 6, 80, 22);
    // Children start hidden; showPage decides which appear.
    for (auto* b : { &tutorialButton, &thanksButton, &languageButton, &skinButton, &sizeButton, &backButton })
        addChildComponent (*b);

    tutorialButton.onClick = [this]
    {
        dismissCallOut();
        if (onTutorial)
            onTutorial();
    };
    thanksButton.onClick = [this] { showPage (thanksPage); };
    languageButton.onClick = [this] { showPage (languagePage); };
    skinButton.onClick = [this] { showPage (skinPage); };
    sizeButton.onClick = [this] { showPage (sizePage); };
    backButton.onClick = [this] { showPage (mainPage); };

    for (size_t i = 0; i < languageButtons.size(); ++i)
    {
        auto& b = languageButtons[i];
        b.setButtonText (juce::String::fromUTF8 (languageNames[i]));
        b.setBounds (30, 34 + 30 * (int) i, 240, 26);
        styleChoice (b);
        b.onClick = [this, i] { chooseLanguage ((int) i); };
        addChildComponent (b);
    }

    for (size_t j = 0; j < sizeButtons.size(); ++j)
    {
        auto& b = sizeButtons[j];
        b.setButtonText (sizeNames[j]);
        b.setBounds (30, 34 + 30 * (int) j, 240, 26);
        styleChoice (b);
        b.onClick = [this, j] { chooseSize ((int) j); };
        addChildComponent (b);
    }

    for (size_t j = 0; j < themeList.buttons.size(); ++j)
    {
        auto& b = themeList.buttons[j];
        styleChoice (b);
        b.onClick = [this, j] { chooseSkin ((int) j, true); };
    }

    // The viewports do not own their content, since themeList and names are members of this panel.
    skinViewport.setViewedComponent (&themeList, false);
    skinViewport.setScrollBarsShown (true, false);
    skinViewport.setBounds (10, 34, 280, 132);
    addChildComponent (skinViewport);

    namesViewport.setViewedComponent (&names, false);
    namesViewport.setScrollBarsShown (true, false);
    namesViewport.setBounds (10, 34, 280, 188);
    addChildComponent (namesViewport);

    // The choice buttons start lit from the stored language, skin and scale.
    lightOnly (languageButtons, language);
    lightOnly (themeList.buttons, chosenSkin);
    lightOnly (sizeButtons, readScaleIndex());
    refreshColours();

    // Listening deeply sends moves over the theme buttons to mouseMove, which drives the hover
    // preview.
    addMouseListener (this, true);

    // The main page is set up first, so every child's visibility is set; a panel opened straight
    // on another page then marks openedOnPage, which hides BACK.
    showPage (mainPage);
    if (firstPage != mainPage)
    {
        openedOnPage = true;
        showPage (firstPage);
    }
}

CreditContent::~CreditContent()
{
    // A hover preview left on screen is replaced by the saved skin, reapplying its palette.
    if (chosenSkin != shownSkin)
        selectSkin (chosenSkin);
    removeMouseListener (this);
    setLookAndFeel (nullptr);
}

void CreditContent::refreshColours()
{
    for (auto* b : { &tutorialButton, &thanksButton, &languageButton, &skinButton, &sizeButton, &backButton })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::textColourOffId, P::pageTabText);
    }

    const auto selectedFill = creditSelectedFill();
    const auto selectedText = creditSelectedText();
    auto colourChoice = [&] (juce::TextButton& b)
    {
        b.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b.setColour (juce::TextButton::buttonOnColourId, selectedFill);
        b.setColour (juce::TextButton::textColourOffId, P::text);
        b.setColour (juce::TextButton::textColourOnId, selectedText);
    };
    for (auto& b : languageButtons)
        colourChoice (b);
    for (auto& b : sizeButtons)
        colourChoice (b);
    for (auto& b : themeList.buttons)
        colourChoice (b);

    makerLink.setColour (juce::HyperlinkButton::textColourId, capBrightness (P::lcdText, P::popupBackground));
}

void CreditContent::showPage (int newPage)
{
    page = newPage;
    const bool main = page == mainPage;
    for (auto* c : std::initializer_list<juce::Component*> { &tutorialButton, &languageButton, &skinButton, &sizeButton, &makerLink })
        c->setVisible (main);
    thanksButton.setVisible (false);
    // BACK shows only on a sub-page, and never when the panel was opened directly on one.
    backButton.setVisible (page >= thanksPage && page <= sizePage && ! openedOnPage);
    namesViewport.setVisible (page == thanksPage);
    for (auto& b : languageButtons)
        b.setVisible (page == languagePage);
    skinViewport.setVisible (page == skinPage);
    for (auto& b : sizeButtons)
        b.setVisible (page == sizePage);

    // Focus is taken later on the message thread, through a SafePointer in case the panel is gone,
    // so the arrow keys reach keyPressed.
    if (page == skinPage)
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<CreditContent> (this)]
        {
            if (safe != nullptr)
                safe->grabKeyboardFocus();
        });
    repaint();
}

void CreditContent::selectSkin (int skin)
{
    // Returning early for the shown skin skips reapplying the palette and calling onSkinChanged.
    if (skin == shownSkin)
        return;
    shownSkin = skin;
    // The palette change moves the selected fill and text colours, so refreshColours must follow
    // it.
    applyThemePalette (skin);
    lightOnly (themeList.buttons, skin);
    refreshColours();
    if (onSkinChanged)
        onSkinChanged();
    repaint();
}

void CreditContent::chooseSkin (int skin, bool close)
{
    chosenSkin = skin;
    // The skin is saved and chosenSkin set before selecting, so the destructor finds nothing to
    // restore.
    saveTheme (skin);
    selectSkin (skin);
    if (close)
        dismissCallOut();
}

void CreditContent::dismissCallOut()
{
    // Outside a CallOutBox nothing is dismissed.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void CreditContent::chooseLanguage (int index)
{
    // The language is stored as its code in language.txt; the index must lie within languageCodes.
    writeSettingsText ("language.txt", languageCodes[(size_t) index]);
    language = index;
    lightOnly (languageButtons, index);
    repaint();
}

void CreditContent::chooseSize (int index)
{
    saveScaleIndex (index);
    lightOnly (sizeButtons, index);
    if (onSizeChanged)
        onSizeChanged();
}

void CreditContent::hoverSkinRow (const juce::MouseEvent& e)
{
    if (page != skinPage || ! skinViewport.isVisible())
        return;

    // The position is taken in themeList's coordinates, so the viewport's scroll counts. Off every
    // row the result is -1 and the saved skin shows again, as after mouseExit.
    const auto row = skinRowAt (e.getEventRelativeTo (&themeList).getPosition());
    if (row == hoverRow)
        return;
    hoverRow = row;
    selectSkin (row >= 0 ? row : chosenSkin);
    repaint();
}

void CreditContent::mouseMove (const juce::MouseEvent& e) { hoverSkinRow (e); }
void CreditContent::mouseExit (const juce::MouseEvent& e) { hoverSkinRow (e); }

void CreditContent::mouseDown (const juce::MouseEvent&)
{
    // After a click on the skin page focus returns to the panel, so arrow keys keep working after
    // a button takes the click.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<CreditContent> (this)]
    {
        if (safe != nullptr && safe->page == skinPage)
            safe->grabKeyboardFocus();
    });
}

bool CreditContent::keyPressed (const juce::KeyPress& key)
{
    if (page != skinPage)
        return false;

    const auto mods = key.getModifiers();
    // Keys with shift, ctrl or alt are left for others.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    int step = 0;
    if (key.getKeyCode() == juce::KeyPress::upKey)
        step = -1;
    else if (key.getKeyCode() == juce::KeyPress::downKey)
        step = 1;
    else
        return false;

    // Steps from the saved skin, not the hovered one; at either end the key is taken but nothing
    // changes, and a skin without a button is refused.
    const int stored = readThemeIndex();
    const int next = std::clamp (stored + step, 0, numSkins - 1);
    if (next == stored || next >= (int) themeList.buttons.size())
        return true;

    chosenSkin = next;
    saveTheme (next);
    selectSkin (next);
    // Scrolls so the newly chosen row sits near the middle.
    skinViewport.setViewPosition (0, skinScrollPosition (next, skinViewport.getHeight()));
    return true;
}

void CreditContent::paint (juce::Graphics& g)
{
    g.fillAll (P::popupBackground);
    const int w = getWidth();

    if (page == mainPage)
    {
        // The main page draws title, version line and separator, then returns, so page titles and
        // the skin note never draw there.
        g.setColour (P::text);
        g.setFont (pageFont (22.0f, true));
        g.drawText ("VORNA 1U", juce::Rectangle<int> (0, 12, w, 30), juce::Justification::centred, false);

        g.setColour (P::textDim.withAlpha ((juce::uint8) 178));
        g.setFont (pageFont (10.0f, false));
        g.drawText (creditVersionLine(), juce::Rectangle<int> (0, 63, w, 14), juce::Justification::centred, false);

        g.setColour (P::faceInk);
        g.drawLine (30.0f, 88.0f, (float) (w - 30), 88.0f, 1.0f);
        return;
    }

    if (page >= thanksPage && page <= sizePage)
    {
        // The title colour is adjusted to 4.5:1 contrast on the background; flat looks start from
        // the title strip colour instead of the accent.
        g.setColour (readableColour (P::flatLook ? P::titleStripTop : P::accent, P::popupBackground, P::popupBackground, 4.5f));
        g.setFont (pageFont (12.0f, true));
        g.drawText (pageTitles[(size_t) page], juce::Rectangle<int> (0, 8, w, 18), juce::Justification::centred, true);
    }

    if (page == skinPage)
    {
        g.setColour (P::textDim.withAlpha ((juce::uint8) 178));
        g.setFont (pageFont (10.0f, false));
        // The note sits 26 units above the bottom, under the skin list's viewport.
        g.drawText (skinPageNote (language), juce::Rectangle<int> (0, getHeight() - 26, w, 16), juce::Justification::centred, true);
    }
}

void CreditContent::MakerLink::clicked()
{
    // An empty address opens nothing.
    if (address.isNotEmpty())
        platform::openWithDesktop (address);
}
} // namespace vorna
