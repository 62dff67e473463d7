/*
 * Checks the keyboard shortcut sheet: the row table in five languages, close labels, card geometry
 * and the two-column row layout. It also covers the overlay's fade, close and key handling, its
 * painting, and `openShortcutSheet`'s ownership and deferred deletion. The overlay's animation is
 * driven by calling `timerCallback` directly, so fades are counted in ticks rather than time. Text
 * fitting is checked last by comparing the glyphs laid out with and without the box limit.
 */
#include "editor/ShortcutOverlay.h"
#include "editor/ShortcutSheet.h"
#include "support/TestSupport.h"
#include "ui/ShortcutText.h"
#include "ui/ThemePalette.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Returns the 1-based tick on which `done` first holds, or -1 if it never does within `limit`
// ticks.
int ticksUntil (ShortcutOverlay& sheet, const std::function<bool()>& done, int limit = 50)
{
    for (int i = 1; i <= limit; ++i)
    {
        sheet.timerCallback();
        if (done())
            return i;
    }
    return -1;
}

// A tolerance of 3 per channel absorbs rounding from alpha blending.
bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace

TEST (ShortcutRows, TableShape)
{
    int headings = 0;
    // Each row has five language entries with non-empty keys. A row is a heading exactly when its
    // action is empty, and the table holds 9 headings.
    for (const auto& row : shortcutRows)
    {
        headings += row.heading ? 1 : 0;
        for (size_t lang = 0; lang < 5; ++lang)
        {
            EXPECT_STRNE (row.keys[lang], "");
            EXPECT_EQ (row.heading, juce::String (row.actions[lang]).isEmpty());
        }
    }
    EXPECT_EQ (headings, 9);
    EXPECT_STREQ (shortcutRows[0].keys[1], "POWER");
    EXPECT_STREQ (shortcutRows[34].actions[1], "Step through skins");
    EXPECT_EQ (juce::String::fromUTF8 (shortcutRows[29].actions[3]), juce::String::fromUTF8 ("有削波危险，稍回一点"));
    EXPECT_EQ (juce::String::fromUTF8 (shortcutRows[0].keys[4]), juce::String::fromUTF8 ("ALIMENTACIÓN"));
    // Keys are stored with the Mac symbols and drawn in Windows words.
    EXPECT_EQ (shortcutTextForWindows (juce::String::fromUTF8 (shortcutRows[2].keys[1])), "Alt+Click");
    EXPECT_EQ (shortcutTextForWindows (juce::String::fromUTF8 (shortcutRows[3].keys[0])), juce::String::fromUTF8 ("Ctrl+クリック"));
}

TEST (ShortcutRows, CloseLabels)
{
    // Language indexes are clamped: below 0 acts as 0 and above 4 acts as 4.
    EXPECT_EQ (shortcutCloseLabel (1), "CLOSE  (esc)");
    EXPECT_EQ (shortcutCloseLabel (0), juce::String::fromUTF8 ("閉じる  (esc)"));
    EXPECT_EQ (shortcutCloseLabel (4), "CERRAR  (esc)");
    EXPECT_EQ (shortcutCloseLabel (-3), shortcutCloseLabel (0));
    EXPECT_EQ (shortcutCloseLabel (12), shortcutCloseLabel (4));
}

TEST (ShortcutCard, Geometry)
{
    // The card is 800 wide and centred, so x is (980 - 800) / 2 = 90, or 100 for 1001. Height is h
    // - 40 capped at 680, e.g. 224 gives 184. Top is (h - height) / 2, so 761 gives 81 / 2 = 40
    // after integer division.
    struct Case { int w, h, hc, x0, t; };
    const Case cases[] = {
        { 980, 224, 184, 90, 20 },
        { 980, 800, 680, 90, 60 },
        { 1001, 761, 680, 100, 40 },   // integer divisions
    };
    for (const auto& c : cases)
    {
        const auto card = shortcutCard (c.w, c.h);
        EXPECT_EQ (card.height, c.hc);
        EXPECT_EQ (card.x, c.x0);
        EXPECT_EQ (card.top, c.t);
        // The close button keeps its offset from the card: 650 in from the left, 40 up from the
        // bottom, 130 x 26.
        EXPECT_EQ (card.closeButton, juce::Rectangle<int> (c.x0 + 650, c.t + c.hc - 40, 130, 26));
    }
}

TEST (ShortcutCard, SecondColumnStartsAtTheFirstRowThatWouldCrossTheBottom)
{
    // 224 high: rows start at y 66 and the column bottom is 152. Row 4 starts at 126 and
    // row 5, a heading at 145, would need 79 and so starts the second column.
    const auto card = shortcutCard (980, 224);
    const auto origins = shortcutRowOrigins (card);
    // The first column starts 24 px inside the card at x 114 and the second at x 508.
    EXPECT_EQ (origins[0], juce::Point<int> (114, 66));
    EXPECT_EQ (origins[3], juce::Point<int> (114, 126));
    EXPECT_EQ (origins[4], juce::Point<int> (508, 66));
    EXPECT_EQ (firstSecondColumnRow (card), 4);
    // The second column takes the rest, however long.
    EXPECT_EQ (origins[34].x, 508);
    // The second column restarts at y 66, so row 5 lands at 88 below row 4.
    EXPECT_EQ (origins[5].y, 88);

    // A full card keeps the split before a heading and fits every row above the close button.
    const auto full = shortcutCard (980, 800);
    const int split = firstSecondColumnRow (full);
    ASSERT_LT (split, numShortcutRows);
    const auto fullOrigins = shortcutRowOrigins (full);
    // Rows are 19 px high; the last must end at least 52 px above the card's bottom, clear of the
    // close button 40 px up.
    EXPECT_LE (fullOrigins[34].y + 19, full.top + full.height - 52);
}

//==============================================================================
TEST (ShortcutOverlay, OpensOverNineTicksThenStops)
{
    // A new sheet starts invisible with a 16 ms timer; the fade-in takes 9 ticks and then the
    // timer stops.
    ShortcutOverlay sheet (1);
    EXPECT_EQ (sheet.fade, 0.0f);
    EXPECT_EQ (sheet.getAlpha(), 0.0f);
    EXPECT_TRUE (sheet.isTimerRunning());
    EXPECT_EQ (sheet.getTimerInterval(), 16);
    EXPECT_TRUE (sheet.getWantsKeyboardFocus());
    EXPECT_EQ (sheet.closeButton.getButtonText(), "CLOSE  (esc)");

    EXPECT_EQ (ticksUntil (sheet, [&] { return sheet.fade >= 1.0f; }), 9);
    EXPECT_FALSE (sheet.isTimerRunning());
    EXPECT_EQ (sheet.getAlpha(), 1.0f);
}

TEST (ShortcutOverlay, DoubleCloseFadesOnceAndCallsOnCloseOnce)
{
    ShortcutOverlay sheet (1);
    ticksUntil (sheet, [&] { return sheet.fade >= 1.0f; });
    int closes = 0;
    sheet.onClose = [&] { ++closes; };

    // Three ticks into the fade-out, a second click and an Escape are both consumed without
    // restarting it. Six more ticks finish the same 9-tick fade, and pumping messages afterwards
    // still leaves a single `onClose` call.
    sheet.closeButton.onClick();
    EXPECT_TRUE (sheet.closing);
    EXPECT_TRUE (sheet.isTimerRunning());
    for (int i = 0; i < 3; ++i)
        sheet.timerCallback();
    const float midway = sheet.fade;
    sheet.closeButton.onClick();
    EXPECT_TRUE (sheet.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FLOAT_EQ (sheet.fade, midway) << "a second close does not restart the fade";

    EXPECT_EQ (ticksUntil (sheet, [&] { return closes > 0; }), 6);
    EXPECT_EQ (sheet.fade, 0.0f);
    EXPECT_FALSE (sheet.isTimerRunning());
    test::pumpMessages (100);
    EXPECT_EQ (closes, 1);
}

TEST (ShortcutOverlay, KeysAreSwallowedAndOnlyPlainEscapeCloses)
{
    struct Case { juce::KeyPress key; bool closes; };
    // Every key is consumed, so nothing leaks to the editor below; only Escape without modifiers
    // starts closing.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('a'), false },
        { juce::KeyPress (juce::KeyPress::returnKey), false },
        { juce::KeyPress (juce::KeyPress::upKey), false },
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
    };
    for (const auto& c : cases)
    {
        ShortcutOverlay sheet (1);
        EXPECT_TRUE (sheet.keyPressed (c.key)) << c.key.getTextDescription();
        EXPECT_EQ (sheet.closing, c.closes) << c.key.getTextDescription();
    }
}

TEST (ShortcutOverlay, CloseButtonSitsOnTheCard)
{
    ShortcutOverlay sheet (0);
    sheet.setSize (980, 224);
    // With the card at x 90 and top 20, the button sits at (90 + 650, 20 + 184 - 40).
    EXPECT_EQ (sheet.closeButton.getBounds(), juce::Rectangle<int> (740, 164, 130, 26));
    EXPECT_EQ (sheet.closeButton.getButtonText(), juce::String::fromUTF8 ("閉じる  (esc)"));
    EXPECT_EQ (sheet.closeButton.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
}

TEST (ShortcutOverlay, PaintsDimmedBackCardAndKeyChips)
{
    // Palette 3 is applied for the paint check and palette 0 restored at the end, so later tests
    // see the default colours.
    applyThemePalette (3);
    ShortcutOverlay sheet (1);
    sheet.setSize (980, 400);
    juce::Image image (juce::Image::ARGB, 980, 400, true);
    {
        juce::Graphics g (image);
        sheet.paintEntireComponent (g, true);
    }
    const auto card = shortcutCard (980, 400);
    // The corner shows the black backdrop at alpha 158; the other two probes land on the card and
    // on the first non-heading row's key chip.
    EXPECT_TRUE (near (image.getPixelAt (10, 10), juce::Colours::black.withAlpha ((juce::uint8) 158)));
    EXPECT_TRUE (near (image.getPixelAt (card.x + 12, card.top + card.height / 2), ThemePalette::popupBackground));
    const auto chip = shortcutRowOrigins (card)[1];
    EXPECT_TRUE (near (image.getPixelAt (chip.x + 140, chip.y + 10), ThemePalette::lcdBackground));
    applyThemePalette (0);
}

//==============================================================================
namespace
{
// Stands in for an editor: a component to cover, plus the slot that owns the sheet.
struct FakeEditor
{
    FakeEditor() { component.setSize (980, 224); }
    juce::Component component;
    std::unique_ptr<ShortcutOverlay> shortcutSheet;
};
} // namespace

TEST (OpenShortcutSheet, CoversTheEditorAndIsDeletedAfterTheFade)
{
    FakeEditor editor;
    openShortcutSheet (editor.component, editor.shortcutSheet, 2);
    ASSERT_NE (editor.shortcutSheet, nullptr);
    auto* first = editor.shortcutSheet.get();
    EXPECT_EQ (first->getParentComponent(), &editor.component);
    EXPECT_EQ (first->getBounds(), editor.component.getLocalBounds());
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->closeButton.getButtonText(), juce::String::fromUTF8 ("닫기  (esc)"));

    // A second open while a sheet exists keeps the existing one.
    openShortcutSheet (editor.component, editor.shortcutSheet, 2);
    EXPECT_EQ (editor.shortcutSheet.get(), first) << "at most one sheet";

    // Deletion is posted as a message, so the sheet survives `onClose` until messages are pumped.
    first->onClose();
    EXPECT_NE (editor.shortcutSheet, nullptr) << "deleted from a posted message, not inside the timer";
    test::pumpMessages();
    EXPECT_EQ (editor.shortcutSheet, nullptr);
    EXPECT_EQ (editor.component.getNumChildComponents(), 0);
}

TEST (OpenShortcutSheet, PostedCloseOutlivingTheEditorDoesNothing)
{
    // The posted close holds a safe pointer to the editor and the sheet's slot inside it;
    // with the editor gone it must touch neither (the sanitizer build sees a stray access).
    auto editor = std::make_unique<FakeEditor>();
    openShortcutSheet (editor->component, editor->shortcutSheet, 1);
    juce::Component::SafePointer<juce::Component> sheet (editor->shortcutSheet.get());
    editor->shortcutSheet->onClose();
    // The sheet is a child owned through the editor's slot, so destroying the editor destroys it
    // too.
    editor.reset();
    EXPECT_EQ (sheet, nullptr) << "the sheet went with its editor";

    // A second editor in the same place is left as it is by the stale message.
    auto other = std::make_unique<FakeEditor>();
    openShortcutSheet (other->component, other->shortcutSheet, 1);
    // The stale close message runs here and must leave the new editor's sheet in place.
    test::pumpMessages();
    EXPECT_NE (other->shortcutSheet, nullptr);
    EXPECT_EQ (other->component.getNumChildComponents(), 1);
}

//==============================================================================
namespace
{
/** True when drawText would draw the whole text in the box: the line it lays out within
    the box's width holds the same glyphs as the line laid out without a limit. */
bool drawnWhole (const juce::Font& font, const juce::String& text, int boxWidth)
{
    juce::GlyphArrangement whole, inBox;
    whole.addLineOfText (font, text, 0.0f, 0.0f);
    // With an ellipsis allowed, a text that does not fit comes back shorter or different, so the
    // glyph counts or characters will not match.
    inBox.addCurtailedLineOfText (font, text, 0.0f, 0.0f, (float) boxWidth, true);
    if (whole.getNumGlyphs() != inBox.getNumGlyphs())
        return false;
    for (int i = 0; i < whole.getNumGlyphs(); ++i)
        if (whole.getGlyph (i).getCharacter() != inBox.getGlyph (i).getCharacter()
            || std::abs (whole.getGlyph (i).getLeft() - inBox.getGlyph (i).getLeft()) > 0.01f)
            return false;
    return true;
}
} // namespace

TEST (ShortcutRows, EveryTextFitsItsBoxInEveryLanguage)
{
    // This Spanish chip overflows its box at full width, so passing the loop below shows the
    // fitting really squeezes it.
    const auto spanishChip = shortcutKeyText (shortcutRows[28], 4);
    ASSERT_EQ (spanishChip, juce::String::fromUTF8 ("Punto ámbar junto al mando"));
    EXPECT_FALSE (drawnWhole (shortcutFont (shortcutKeyStyle), spanishChip, shortcutKeyStyle.box.getWidth()))
        << "at full width this chip does not fit, so the check below has something to prove";

    for (int language = 0; language < 5; ++language)
    {
        for (size_t i = 0; i < shortcutRows.size(); ++i)
        {
            const auto& row = shortcutRows[i];
            struct Text { const ShortcutTextStyle* style; juce::String text; };
            std::vector<Text> texts;
            if (row.heading)
                texts.push_back ({ &shortcutHeadingStyle, shortcutKeyText (row, language) });
            else
                texts = { { &shortcutKeyStyle, shortcutKeyText (row, language) }, { &shortcutActionStyle, shortcutActionText (row, language) } };

            for (const auto& t : texts)
            {
                // Fitting may only narrow the font horizontally; height and weight stay those of
                // the style.
                const auto font = shortcutFittedFont (*t.style, t.text);
                EXPECT_TRUE (drawnWhole (font, t.text, t.style->box.getWidth())) << "row " << i << " language " << language << ": " << t.text;
                EXPECT_FLOAT_EQ (font.getHeight(), t.style->fontHeight) << t.text;
                EXPECT_EQ (font.isBold(), t.style->bold) << t.text;
                // Squeezed, never stretched, and never so far that it stops reading as text.
                EXPECT_LE (font.getHorizontalScale(), 1.0f) << t.text;
                EXPECT_GE (font.getHorizontalScale(), 0.7f) << "row " << i << " language " << language << ": " << t.text;
            }
        }
    }
    // Key chips stay 150 x 16.
    EXPECT_EQ (shortcutKeyChip.getWidth(), 150);
    EXPECT_EQ (shortcutKeyChip.getHeight(), 16);
}
