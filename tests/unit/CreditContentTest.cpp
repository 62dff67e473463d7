/*
 * Tests the credits popup page: which controls each page shows, how it reads and writes the theme,
 * scale and language files, and how hovering a skin row previews that skin across the whole
 * process. Leaving or destroying the page restores the stored skin. Other tests cover keyboard
 * stepping through skins and the row, scroll, date and note helpers. The fixture points the folder
 * roots at a fresh temporary folder, so each test starts without stored choices. It resets the
 * theme palette before and after each test, because the palette is process-wide and a preview
 * would otherwise carry over to the next test.
 */
#include "editor/CreditContent.h"
#include "editor/SettingsFiles.h"
#include "platform/Launcher.h"
#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"
#include "ui/ColourUtils.h"
#include "ui/ThemePalette.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Builds a synthetic event at pos in c's own coordinates, with c as both event component and
// originator, no clicks and one time for press and event, so handlers can be called directly.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, pos, now, 0, false);
}

// True when every palette entry holds the given skin's value.
bool paletteIsSkin (int skin)
{
    // Compares every entry's applied value, so a preview that skipped one entry fails.
    for (int i = 0; i < numPaletteEntries; ++i)
        if (paletteValue (paletteEntries()[(size_t) i]) != skinValue (skin, i))
            return false;
    return true;
}

// Returns the only lit button's index, or -1 when none is lit, so tests catch both a missing and a
// doubled highlight.
template <size_t N>
int litIndex (const std::array<juce::TextButton, N>& buttons)
{
    int lit = -1;
    for (size_t i = 0; i < N; ++i)
        if (buttons[i].getToggleState())
        {
            if (lit >= 0)
                return -2;   // more than one
            lit = (int) i;
        }
    return lit;
}

class CreditPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh folder per test, so no choice written by one test is read by the next.
        root = test::makeTempFolder ("credits");
        platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"), root.getChildFile ("pics"));
        folder = getSettingsFolder();
        ASSERT_TRUE (folder.createDirectory());
        // The palette is global, so it is reset to skin 0 here and in TearDown to keep a preview
        // or choice from leaking into other tests.
        applyThemePalette (0);
    }

    void TearDown() override
    {
        applyThemePalette (0);
        platform::clearFolderRoots();
    }

    void put (const char* name, const juce::String& text) { ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text, false, false, nullptr)); }
    juce::String content (const char* name) const { return folder.getChildFile (name).loadFileAsString(); }

    // The page as the editor keeps it: applied stored skin, hooks counting their calls.
    std::unique_ptr<CreditContent> open (int firstPage)
    {
        // Applies the stored skin first, as the editor does, so paletteIsSkin can compare against
        // the file's choice.
        applyThemePalette (readThemeIndex());
        auto page = std::make_unique<CreditContent> (firstPage);
        page->onSkinChanged = [this] { ++skinChanges; };
        // Reads the scale back inside the hook, which proves scale.txt is written before
        // onSizeChanged fires.
        page->onSizeChanged = [this] { ++sizeChanges; scaleSeen = readScaleFactor(); };
        page->onTutorial = [this] { ++tutorials; };
        return page;
    }

    juce::MouseEvent overSkinRow (CreditContent& page, int row)
    {
        auto& b = page.themeList.buttons[(size_t) row];
        // The point is in the button's own coordinates, halfway down its 26 rows, so the page must
        // map it through the list to find the row.
        return mouseAt (b, { 40.0f, 13.0f });
    }

    juce::File root, folder;
    int skinChanges = 0, sizeChanges = 0, tutorials = 0;
    float scaleSeen = 0.0f;
};
} // namespace

TEST_F (CreditPage, PageVisibility)
{
    auto page = open (0);
    EXPECT_EQ (page->getWidth(), 300);
    EXPECT_EQ (page->getHeight(), 196);
    EXPECT_TRUE (page->getWantsKeyboardFocus());

    struct Visible { bool main, back, thanks, languages, skins, sizes; };
    const Visible expected[] = {
        { true, false, false, false, false, false },
        { false, true, true, false, false, false },
        { false, true, false, true, false, false },
        { false, true, false, false, true, false },
        { false, true, false, false, false, true },
    };
    // expected is indexed by page number; the loop ends on page 0 so the bounds checks below see
    // the main page.
    for (int p : { 1, 2, 3, 4, 0 })
    {
        page->showPage (p);
        const auto& e = expected[p];
        for (auto* c : std::initializer_list<juce::Component*> { &page->tutorialButton, &page->languageButton,
                                                                 &page->skinButton, &page->sizeButton, &page->makerLink })
            EXPECT_EQ (c->isVisible(), e.main) << "page " << p;
        EXPECT_FALSE (page->thanksButton.isVisible());
        EXPECT_EQ (page->backButton.isVisible(), e.back) << "page " << p;
        EXPECT_EQ (page->namesViewport.isVisible(), e.thanks) << "page " << p;
        EXPECT_EQ (page->languageButtons[2].isVisible(), e.languages) << "page " << p;
        EXPECT_EQ (page->skinViewport.isVisible(), e.skins) << "page " << p;
        EXPECT_EQ (page->sizeButtons[4].isVisible(), e.sizes) << "page " << p;
    }

    // Only SKIN and SIZE have an area on the main page.
    EXPECT_TRUE (page->tutorialButton.getBounds().isEmpty());
    EXPECT_TRUE (page->languageButton.getBounds().isEmpty());
    EXPECT_EQ (page->skinButton.getBounds(), juce::Rectangle<int> (30, 100, 240, 26));
    EXPECT_EQ (page->sizeButton.getBounds(), juce::Rectangle<int> (30, 128, 240, 26));
    // Skin rows are 30 apart, starting at 6: row 15 starts at 6 + 15*30 = 456.
    EXPECT_EQ (page->themeList.buttons[15].getBounds(), juce::Rectangle<int> (20, 456, 240, 26));

    // Calls the handlers directly: SKIN opens page 3 and BACK returns to page 0.
    page->skinButton.onClick();
    EXPECT_EQ (page->page, 3);
    page->backButton.onClick();
    EXPECT_EQ (page->page, 0);
}

TEST_F (CreditPage, OpenedOnAPageShowsNoBack)
{
    auto page = open (3);
    // A page opened straight onto a sub-page has no main page to return to, so BACK stays hidden
    // even after switching pages.
    EXPECT_TRUE (page->openedOnPage);
    EXPECT_EQ (page->page, 3);
    EXPECT_TRUE (page->skinViewport.isVisible());
    EXPECT_FALSE (page->backButton.isVisible());
    page->showPage (4);
    EXPECT_FALSE (page->backButton.isVisible());
}

TEST_F (CreditPage, ConstructionLightsTheStoredChoices)
{
    put ("theme.txt", "7");
    put ("scale.txt", "4");
    put ("language.txt", "ko");
    auto page = open (0);
    // The stored skin is both chosen and shown; scale 4 lights size button 4, and language code ko
    // lights button 2.
    EXPECT_EQ (page->chosenSkin, 7);
    EXPECT_EQ (page->shownSkin, 7);
    EXPECT_EQ (litIndex (page->themeList.buttons), 7);
    EXPECT_EQ (litIndex (page->sizeButtons), 4);
    EXPECT_EQ (litIndex (page->languageButtons), 2);
    EXPECT_EQ (page->themeList.buttons[7].getButtonText(), "MINT SODA");

    // An index past the last skin falls back to 0.
    put ("theme.txt", "16");
    EXPECT_EQ (open (0)->chosenSkin, 0);
}

TEST_F (CreditPage, HoverPreviewsAndLeavingRestores)
{
    put ("theme.txt", "2");
    auto page = open (3);

    // Hovering applies the skin, fires onSkinChanged once and lights the hovered row, while
    // theme.txt keeps the stored value.
    page->mouseMove (overSkinRow (*page, 5));
    EXPECT_EQ (page->hoverRow, 5);
    EXPECT_EQ (page->shownSkin, 5);
    EXPECT_TRUE (paletteIsSkin (5)) << "the whole process shows the hovered skin";
    EXPECT_EQ (skinChanges, 1);
    EXPECT_EQ (litIndex (page->themeList.buttons), 5);
    EXPECT_EQ (content ("theme.txt"), "2") << "a preview stores nothing";

    // Moving within the same row neither reapplies the skin nor fires the hook again.
    page->mouseMove (overSkinRow (*page, 5));
    EXPECT_EQ (skinChanges, 1);

    // Beside the rows (x < 20 in the list) counts as off them.
    page->mouseMove (mouseAt (page->themeList, { 10.0f, 170.0f }));
    EXPECT_EQ (page->hoverRow, -1);
    EXPECT_TRUE (paletteIsSkin (2));
    EXPECT_EQ (page->shownSkin, 2);

    page->mouseMove (overSkinRow (*page, 9));
    EXPECT_TRUE (paletteIsSkin (9));
    // Leaving the page restores the chosen skin, here 2, even when the pointer leaves from a
    // previewed row.
    page->mouseExit (mouseAt (*page, { -5.0f, 50.0f }));
    EXPECT_TRUE (paletteIsSkin (2));

}

TEST_F (CreditPage, DestroyingWhilePreviewingRestoresTheChosenSkin)
{
    put ("theme.txt", "4");
    auto page = open (3);
    page->mouseMove (overSkinRow (*page, 11));
    ASSERT_TRUE (paletteIsSkin (11));
    const int before = skinChanges;
    // The destructor undoes the preview and reports it through onSkinChanged, one call more.
    page.reset();
    EXPECT_TRUE (paletteIsSkin (4));
    EXPECT_EQ (skinChanges, before + 1);
}

TEST_F (CreditPage, HoverOnlyOnTheSkinPage)
{
    auto page = open (0);
    // On page 0 the skin rows are hidden, so hovering is ignored and the palette stays on skin 0.
    page->mouseMove (overSkinRow (*page, 5));
    EXPECT_EQ (page->hoverRow, -1);
    EXPECT_TRUE (paletteIsSkin (0));
}

TEST_F (CreditPage, UpDownStepWithinBoundsAndAreConsumed)
{
    struct Case { int stored; juce::KeyPress key; bool consumed; int after; };
    // Plain up and down move one skin and are consumed even at the ends, where down at 15 and up
    // at 0 change nothing. With shift or ctrl, and any other key, the key falls through. A real
    // step stores, applies and fires the hook once.
    const Case cases[] = {
        { 15, juce::KeyPress (juce::KeyPress::downKey), true, 15 },
        { 0, juce::KeyPress (juce::KeyPress::upKey), true, 0 },
        { 4, juce::KeyPress (juce::KeyPress::downKey), true, 5 },
        { 4, juce::KeyPress (juce::KeyPress::upKey), true, 3 },
        { 4, juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0), false, 4 },
        { 4, juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0), false, 4 },
        { 4, juce::KeyPress ('x'), false, 4 },
    };
    for (const auto& c : cases)
    {
        put ("theme.txt", juce::String (c.stored));
        skinChanges = 0;
        // A new page for each case, so each starts from its own stored skin.
        auto page = open (3);
        EXPECT_EQ (page->keyPressed (c.key), c.consumed) << c.stored << " " << c.key.getTextDescription();
        EXPECT_EQ (content ("theme.txt"), juce::String (c.after));
        EXPECT_EQ (page->chosenSkin, c.after);
        EXPECT_TRUE (paletteIsSkin (c.after));
        EXPECT_EQ (skinChanges, c.after == c.stored ? 0 : 1);
    }

    put ("theme.txt", "9");
    auto page = open (3);
    page->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // Stepping from 9 to 10 scrolls to centre row 10 in the 132-row viewport: 300 - 66 + 6 = 240.
    EXPECT_EQ (page->skinViewport.getViewPositionY(), 30 * 10 - 132 / 2 + 6);
    EXPECT_EQ (litIndex (page->themeList.buttons), 10);

    // Other pages leave the keys to the editor.
    page->showPage (0);
    EXPECT_FALSE (page->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    // The earlier step to 10 was stored; the ignored key left it.
    EXPECT_EQ (content ("theme.txt"), "10");
}

TEST_F (CreditPage, ClickingASkinStoresAppliesAndDismissesTheBox)
{
    juce::Component parent;
    parent.setBounds (0, 0, 800, 600);
    auto page = open (3);
    // The page is the box's content; choosing a skin must dismiss the box.
    juce::CallOutBox box (*page, { 300, 10, 24, 14 }, &parent);
    ASSERT_TRUE (box.isVisible());

    page->themeList.buttons[9].onClick();
    EXPECT_EQ (content ("theme.txt"), "9");
    EXPECT_TRUE (paletteIsSkin (9));
    EXPECT_EQ (page->chosenSkin, 9);
    // Pumps messages so any queued dismissal runs before the check.
    test::pumpMessages (50);
    EXPECT_FALSE (box.isVisible());
    // Detaches the page from the box, which is destroyed before the page because it was declared
    // later.
    box.removeChildComponent (page.get());
}

TEST_F (CreditPage, SizeChoiceWritesItsIndexAndRescales)
{
    auto page = open (4);
    // The file holds the button's index, 3, not the percentage it stands for.
    page->sizeButtons[3].onClick();
    EXPECT_EQ (content ("scale.txt"), "3");
    EXPECT_EQ (sizeChanges, 1);
    EXPECT_FLOAT_EQ (scaleSeen, 1.5f) << "the editor rereads the file in the hook";
    EXPECT_EQ (litIndex (page->sizeButtons), 3);
    EXPECT_EQ (page->sizeButtons[3].getButtonText(), "150 %");
}

TEST_F (CreditPage, LanguageChoiceWritesItsCode)
{
    auto page = open (0);
    page->showPage (2);
    // Each language is stored by its code, and readLanguageIndex maps ko back to 2.
    page->languageButtons[2].onClick();
    EXPECT_EQ (content ("language.txt"), "ko");
    EXPECT_EQ (readLanguageIndex(), 2);
    EXPECT_EQ (litIndex (page->languageButtons), 2);
    EXPECT_EQ (page->languageButtons[3].getButtonText(), juce::String::fromUTF8 ("简体中文"));
}

TEST_F (CreditPage, TutorialButtonCallsItsHook)
{
    auto page = open (0);
    page->tutorialButton.onClick();
    EXPECT_EQ (tutorials, 1);
}

TEST_F (CreditPage, ChoiceButtonsDoNotToggleThemselvesOrTakeFocus)
{
    auto page = open (4);
    auto& b = page->sizeButtons[0];
    // Clicking never flips the lit state; the page alone decides which button is lit.
    EXPECT_FALSE (b.getClickingTogglesState());
    EXPECT_FALSE (b.getWantsKeyboardFocus());
    EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), ThemePalette::text);
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (page->backButton.findColour (juce::TextButton::textColourOffId), ThemePalette::pageTabText);

    // Colours follow a newly shown skin.
    page->selectSkin (13);
    EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), ThemePalette::text);
    // The lit text colour depends on the skin: skins with lcdAccent use lcdText, the others
    // accent.
    EXPECT_EQ (b.findColour (juce::TextButton::textColourOnId), ThemePalette::lcdAccent ? ThemePalette::lcdText : ThemePalette::accent);
}

TEST_F (CreditPage, MainPagePaintsItsRule)
{
    auto page = open (0);
    juce::Image image (juce::Image::ARGB, 300, 196, true);
    {
        juce::Graphics g (image);
        page->paint (g);
    }
    // A one-unit line on y 88 covers half of rows 87 and 88.
    const auto bg = ThemePalette::popupBackground, ink = ThemePalette::faceInk;
    const auto rule = image.getPixelAt (150, 88);
    EXPECT_NE (rule, bg);
    // Half coverage blends ink and background equally, so each channel lies within 3 of their
    // mean.
    EXPECT_NEAR (rule.getRed(), (bg.getRed() + ink.getRed()) / 2, 3);
    EXPECT_NEAR (rule.getBlue(), (bg.getBlue() + ink.getBlue()) / 2, 3);
    EXPECT_EQ (image.getPixelAt (5, 190), ThemePalette::popupBackground);
    // x 20 is still background, so the rule stops short of the left margin.
    EXPECT_EQ (image.getPixelAt (20, 88), ThemePalette::popupBackground);
}

TEST (CreditHelpers, BuildDate)
{
    struct Case { const char* text; const char* date; };
    // A three-letter month name becomes its number and a single-digit day gets a leading zero; an
    // unknown name falls back to month 01.
    const Case cases[] = {
        { "Oct 19 2026", "2026-10-19" },
        { "Mar  9 2027", "2027-03-09" },
        { "Jan  1 1999", "1999-01-01" },
        { "Dec 31 2030", "2030-12-31" },
        { "Xyz 05 2026", "2026-01-05" },   // no month name matches
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatBuildDate (c.text), c.date) << c.text;

    const auto line = creditVersionLine();
    EXPECT_TRUE (line.startsWith (juce::String::fromUTF8 ("1U v1.28.30  ·  "))) << line;
    // Whatever day the build was made, the text after the last space must have the YYYY-MM-DD
    // shape.
    const auto date = line.fromLastOccurrenceOf (" ", false, false);
    EXPECT_EQ (date.length(), 10);
    EXPECT_TRUE (date.containsOnly ("0123456789-"));
    EXPECT_EQ (date[4], '-');
    EXPECT_EQ (date[7], '-');
}

TEST (CreditHelpers, SkinRowsAndScroll)
{
    struct Case { int x, y, row; };
    // Rows are 30 tall from y 4 and span x 20 to 259. So x 19, x 260 and y 3 miss, y 154 = 4 +
    // 5*30 is row 5, and y 484 is past row 15.
    const Case cases[] = {
        { 20, 4, 0 }, { 259, 33, 0 }, { 19, 10, -1 }, { 260, 10, -1 }, { 100, 3, -1 },
        { 100, 34, 1 }, { 100, 154, 5 }, { 100, 483, 15 }, { 100, 484, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (skinRowAt ({ c.x, c.y }), c.row) << c.x << "," << c.y;

    // The scroll centres a row and never goes below 0. Row 10 gives 300 - 66 + 6 = 240, row 2
    // gives 60 - 66 + 6 = 0, and row 0 would give -60, which is held at 0.
    EXPECT_EQ (skinScrollPosition (0, 132), 0);
    EXPECT_EQ (skinScrollPosition (2, 132), 0);
    EXPECT_EQ (skinScrollPosition (10, 132), 240);
    EXPECT_EQ (skinPageNote (1), juce::String::fromUTF8 ("Appearance only — the sound never changes"));
    // Skins 4 and 7 share one note.
    EXPECT_EQ (skinPageNote (7), skinPageNote (4));
}

TEST_F (CreditPage, MakerLinkOpensItsAddressWithAnArgumentVector)
{
    juce::StringArray seen;
    // Replaces the launcher with a hook that records the argument vector and reports success.
    platform::setLauncher ([&seen] (const juce::StringArray& args) { seen = args; return true; });
    auto page = open (0);
    page->makerLink.triggerClick();
    // triggerClick delivers the click through the message loop, so messages are pumped before the
    // hook can have run.
    test::pumpMessages (20);
    // Restored before any ASSERT can return early, so the hook never outlives seen.
    platform::setLauncher ({});
    ASSERT_EQ (seen.size(), 2);
    EXPECT_EQ (seen[0], "xdg-open");
    EXPECT_TRUE (seen[1].startsWith ("https://"));
}

TEST_F (CreditPage, ChosenRowsAreATintThatReadsOnEverySkin)
{
    // Scale index 1 makes size row 1 the chosen row sampled below.
    put ("scale.txt", "1");
    for (int skin = 0; skin < numSkins; ++skin)
    {
        SCOPED_TRACE ("skin " + juce::String (skin));
        put ("theme.txt", juce::String (skin));
        auto page = open (CreditContent::sizePage);
        const auto background = ThemePalette::popupBackground;
        const auto fill = creditSelectedFill();

        // A mark on the page, not a dark box cut out of a light page.
        EXPECT_GE (contrastRatio (fill, background), 1.1);
        EXPECT_LE (contrastRatio (fill, background), 1.8);
        EXPECT_GE (contrastRatio (creditSelectedText(), fill), 4.5);

        juce::Image image (juce::Image::ARGB, 300, 196, true);
        {
            juce::Graphics g (image);
            page->paintEntireComponent (g, true);
        }
        // Size row 1 (30, 64, 240 x 26) is the chosen one; row 3 is not. Sampled left of the text.
        const auto chosen = image.getPixelAt (42, 77), other = image.getPixelAt (42, 137);
        EXPECT_LE (contrastRatio (chosen, background), 1.8);
        EXPECT_GE (contrastRatio (chosen, other), 1.1) << "the chosen row stands out from the others";
    }
}
