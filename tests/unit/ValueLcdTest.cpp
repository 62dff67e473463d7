/*
 * Tests ValueLCD, a readout tied to one processor parameter, and the lcdValueText function that
 * formats its text. The tests cover per-parameter formatting, the optional valueProvider override,
 * and lit or dim drawing that follows a power parameter. They also cover vertical mouse drags
 * wrapped in host gestures and typed entry through a child text editor opened by double click. The
 * fixture resets the theme to palette 0 and builds 80×24 LCDs against a real VORNAProcessor.
 * Values are set and read through test helpers, and gesture begin, change and end events are
 * recorded with test::GestureRecorder. A last test checks that drawScanlineGrain draws the same
 * texture for the same rectangle.
 */
#include "InstrumentTestSupport.h"

#include "ui/ThemePalette.h"
#include "ui/ValueLCD.h"

#include <cmath>
#include <limits>

using namespace vorna;
using vorna::test::MouseDriver;

namespace
{
// Expected text for minus-infinite and muted readings, built from explicit UTF-8 bytes.
const juce::String minusInfinity = juce::String::fromUTF8 ("-\xe2\x88\x9e");

class ValueLcdTest : public ::testing::Test
{
protected:
    // The palette is global state that ScanlineGrain changes, so each test starts again from
    // palette 0 before painting.
    void SetUp() override { applyThemePalette (0); }

    // The arguments are the parameter id, the suffix, the signed flag and the power parameter id,
    // with nullptr meaning none. The 80×24 size matches the pixel loops below and the editor
    // bounds of (2, 2, 76, 20), an inset of 2 px on each side.
    std::unique_ptr<ValueLCD> make (const char* id, const char* suffix, bool isSigned, const char* power)
    {
        auto lcd = std::make_unique<ValueLCD> (processor, id, suffix, isSigned, power);
        lcd->setSize (80, 24);
        return lcd;
    }

    VORNAProcessor processor;
};
} // namespace

TEST (ValueLcdText, DisplayTextTable)
{
    struct Case { const char* id; float value; const char* suffix; bool isSigned; juce::String text; };
    // Every value shows one decimal place, so 3.26 becomes 3.3. Band gains at -14.95 or below show
    // minus infinity, and eq_freq at 20.05 or below shows 0.0. Signed ids get a leading +.
    // lim_ceil shows minus infinity only for a true -infinity, and trim_gain has no floor.
    const Case cases[] = {
        { "gain_l", -15.0f, " dB", false, minusInfinity + " dB" },
        { "gain_h", -14.95f, " dB", false, minusInfinity + " dB" },
        { "gain_l", -14.9f, " dB", false, "-14.9 dB" },
        { "gain_m", 3.26f, " dB", false, "3.3 dB" },
        { "eq_freq", 20.0f, " Hz", false, "0.0 Hz" },
        { "eq_freq", 20.05f, " Hz", false, "0.0 Hz" },
        { "eq_freq", 20.1f, " Hz", false, "20.1 Hz" },
        { "eq_freq", 88.3f, " Hz", false, "88.3 Hz" },
        { "st_width", 0.0f, " %", true, "+0.0 %" },
        { "st_width", 80.5f, " %", true, "+80.5 %" },
        { "st_focus", -70.0f, " %", true, "-70.0 %" },
        { "depth", 0.0f, " %", false, "0.0 %" },
        { "lim_ceil", -6.0f, " dB", false, "-6.0 dB" },
        { "lim_ceil", -std::numeric_limits<float>::infinity(), " dB", false, minusInfinity + " dB" },
        { "trim_gain", -30.0f, " dB", false, "-30.0 dB" }, // only band gains have a mute floor
    };
    for (const auto& c : cases)
        EXPECT_EQ (lcdValueText (c.id, c.value, c.suffix, c.isSigned), c.text) << c.id << " " << c.value;
}

TEST_F (ValueLcdTest, ShowsTheParameterOrTheProvider)
{
    auto lcd = make ("gain_l", " dB", false, "comp_on");
    test::setReal (processor, "gain_l", 4.2f);
    EXPECT_EQ (lcd->getDisplayText(), juce::String ("4.2 dB"));

    // A NaN from the provider falls back to the parameter's value. Any other result is formatted
    // by the same rules, so -15 still shows minus infinity for gain_l.
    lcd->valueProvider = [] { return std::numeric_limits<float>::quiet_NaN(); };
    EXPECT_EQ (lcd->getDisplayText(), juce::String ("4.2 dB"));
    lcd->valueProvider = [] { return -2.5f; };
    EXPECT_EQ (lcd->getDisplayText(), juce::String ("-2.5 dB"));
    lcd->valueProvider = [] { return -15.0f; };
    EXPECT_EQ (lcd->getDisplayText(), minusInfinity + " dB");

    auto ceiling = make ("lim_ceil", " dB", false, nullptr);
    ceiling->valueProvider = [] { return -std::numeric_limits<float>::infinity(); };
    EXPECT_EQ (ceiling->getDisplayText(), minusInfinity + " dB");

    auto width = make ("st_width", " %", true, "st_on");
    // No value is set for st_width here, so this is the parameter's default formatted as signed
    // text.
    EXPECT_EQ (width->getDisplayText(), juce::String ("+0.0 %"));
    auto freq = make ("eq_freq", " Hz", false, "eq_on");
    test::setReal (processor, "eq_freq", 20.0f);
    EXPECT_EQ (freq->getDisplayText(), juce::String ("0.0 Hz"));
}

TEST_F (ValueLcdTest, LitFollowsThePowerParameter)
{
    auto ceiling = make ("lim_ceil", " dB", false, nullptr);
    auto trim = make ("trim_gain", " dB", false, "trim_on");
    // trim follows trim_on both ways, while the ceiling LCD has no power parameter and stays lit
    // even with lim_on off.
    for (bool on : { true, false })
    {
        test::setReal (processor, "trim_on", on ? 1.0f : 0.0f);
        test::setReal (processor, "lim_on", on ? 1.0f : 0.0f);
        EXPECT_EQ (trim->isLit(), on);
        EXPECT_TRUE (ceiling->isLit());
    }

    // The dim text uses lcdDim: the most opaque pixel of the text differs from the lit paint.
    test::setReal (processor, "trim_on", 1.0f);
    const auto lit = test::paintComponent (*trim);
    test::setReal (processor, "trim_on", 0.0f);
    const auto dim = test::paintComponent (*trim);
    bool differs = false;
    // The scan stops at the first pixel that differs between the lit and dim paints.
    for (int y = 0; y < 24 && ! differs; ++y)
        for (int x = 0; x < 80 && ! differs; ++x)
            differs = lit.getPixelAt (x, y) != dim.getPixelAt (x, y);
    EXPECT_TRUE (differs);
    // The panel itself is the LCD background in both.
    EXPECT_TRUE (test::nearColour (dim.getPixelAt (4, 12), ThemePalette::lcdBackground, 2));
}

TEST_F (ValueLcdTest, UnknownParameterIsBlankAndInert)
{
    // The processor has no br_amount parameter, so the LCD draws nothing at its centre and ignores
    // drags and double clicks. No gesture is recorded and no editor opens.
    auto lcd = make ("br_amount", " %", false, "br_on");
    EXPECT_EQ (lcd->getParameter(), nullptr);
    EXPECT_TRUE (lcd->getDisplayText().isEmpty());
    const auto image = test::paintComponent (*lcd);
    EXPECT_EQ (image.getPixelAt (40, 12).getAlpha(), 0);

    test::GestureRecorder recorder (processor);
    MouseDriver mouse (*lcd);
    mouse.down (40, 12);
    mouse.drag (40, 0);
    mouse.up (40, 0);
    mouse.doubleClick (40, 12);
    EXPECT_TRUE (recorder.events().empty());
    EXPECT_EQ (lcd->getTextEditor(), nullptr);
}

TEST_F (ValueLcdTest, DragOpensAGestureOnlyAfterThreePixels)
{
    auto lcd = make ("depth", " %", false, "comp_on");
    auto* depth = processor.parameters.getParameter ("depth");
    test::GestureRecorder recorder (processor);
    MouseDriver mouse (*lcd);

    // Moves of 2 px either way stay under the 3 px threshold, so no gesture starts and depth stays
    // at 0.
    mouse.down (40, 12);
    mouse.drag (40, 10);
    mouse.drag (40, 14);
    mouse.up (40, 14);
    EXPECT_TRUE (recorder.events().empty());
    EXPECT_FLOAT_EQ (depth->getValue(), 0.0f);

    // Up 3 px, then up 10 more: 13 px at 0.005 per pixel.
    mouse.down (40, 12);
    // Crossing 3 px starts exactly one gesture; the drag to y = -1 is then 13 px from the press,
    // giving 0.065 of the normalised range.
    mouse.drag (40, 9);
    EXPECT_EQ (recorder.count (test::GestureRecorder::Event::begin), 1);
    mouse.drag (40, -1);
    EXPECT_NEAR (depth->getValue(), 13 * 0.005f, 1.0e-4f);

    // Ctrl is ten times finer; moving down lowers the value.
    mouse.drag (40, 19, MouseDriver::left | MouseDriver::ctrl);
    EXPECT_NEAR (depth->getValue(), 13 * 0.005f - 20 * 0.0005f, 1.0e-4f);
    // A drag far below the range clamps at 0; releasing closes the single gesture, and every
    // change must fall inside it.
    mouse.drag (40, 400);
    EXPECT_FLOAT_EQ (depth->getValue(), 0.0f);
    mouse.up (40, 400);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
    EXPECT_EQ (recorder.count (test::GestureRecorder::Event::end), 1);

    // The whole range takes 200 px.
    mouse.down (40, 300);
    // A 200 px move up at 0.005 per pixel covers the full range and lands exactly on 1.0.
    mouse.drag (40, 100);
    mouse.up (40, 100);
    EXPECT_FLOAT_EQ (depth->getValue(), 1.0f);
}

TEST_F (ValueLcdTest, TypedEntryLimitsSnapsAndCommitsOnReturn)
{
    auto lcd = make ("trim_gain", " dB", false, "trim_on");
    // The provider returns 7, but the editor must start from the parameter's -3.0, and the LCD's
    // own text stays blank while the editor is open.
    lcd->valueProvider = [] { return 7.0f; };
    test::setReal (processor, "trim_gain", -3.0f);
    MouseDriver mouse (*lcd);
    mouse.doubleClick (40, 12);

    auto* editor = lcd->getTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), juce::String ("-3.0")); // the parameter's value, not the provider's
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (2, 2, 76, 20));
    EXPECT_TRUE (lcd->getDisplayText().isEmpty());

    // Letters are dropped and at most ten characters stay.
    editor->selectAll();
    // Only digits and the characters '.', '-' and '+' are kept, and only the first ten survive:
    // "12a3.4-5+67890123" becomes "123.4-5+67".
    editor->insertTextAtCaret ("12a3.4-5+67890123");
    EXPECT_EQ (editor->getText(), juce::String ("123.4-5+67"));

    // A second double click or a drag while typing does nothing.
    test::GestureRecorder recorder (processor);
    mouse.down (40, 12);
    mouse.drag (40, -40);
    mouse.up (40, -40);
    mouse.doubleClick (40, 12);
    EXPECT_EQ (lcd->getTextEditor(), editor);
    EXPECT_TRUE (recorder.events().empty());

    // Out-of-range entries clamp to the range.
    editor->selectAll();
    // 500 is above the range, so it clamps to 30 dB. The editor goes away only after messages are
    // pumped, leaving no child component, and the write is one gesture.
    editor->insertTextAtCaret ("500");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    test::pumpMessages (30);
    EXPECT_EQ (lcd->getTextEditor(), nullptr);
    EXPECT_FLOAT_EQ (test::realValue (processor, "trim_gain"), 30.0f);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));
    EXPECT_EQ (recorder.count (test::GestureRecorder::Event::begin), 1);
    EXPECT_EQ (lcd->getNumChildComponents(), 0);
}

TEST_F (ValueLcdTest, TypedEntrySnapsParsesAndCancels)
{
    auto lcd = make ("gain_m", " dB", false, "comp_on");
    MouseDriver mouse (*lcd);

    struct Case { const char* typed; float expected; };
    // 2.37 snaps to the 0.1 step as 2.4, and -99 clamps to the -15 floor. "+-" has no digits and
    // reads as 0, and "-4.5.1" is read up to its second dot, giving -4.5.
    for (const auto& c : { Case { "2.37", 2.4f }, Case { "-99", -15.0f }, Case { "+-", 0.0f }, Case { "-4.5.1", -4.5f } })
    {
        test::setReal (processor, "gain_m", 1.0f);
        mouse.doubleClick (40, 12);
        ASSERT_NE (lcd->getTextEditor(), nullptr);
        lcd->getTextEditor()->selectAll();
        lcd->getTextEditor()->insertTextAtCaret (c.typed);
        lcd->getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        test::pumpMessages (30);
        EXPECT_NEAR (test::realValue (processor, "gain_m"), c.expected, 1.0e-4f) << c.typed;
    }

    // Escape closes without writing.
    test::setReal (processor, "gain_m", 1.0f);
    test::GestureRecorder recorder (processor);
    mouse.doubleClick (40, 12);
    lcd->getTextEditor()->selectAll();
    lcd->getTextEditor()->insertTextAtCaret ("9");
    // Escape closes the editor with no write and no gesture, so the value stays at 1.
    lcd->getTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    test::pumpMessages (30);
    EXPECT_EQ (lcd->getTextEditor(), nullptr);
    EXPECT_FLOAT_EQ (test::realValue (processor, "gain_m"), 1.0f);
    EXPECT_TRUE (recorder.events().empty());

    // Losing focus commits like Return.
    mouse.doubleClick (40, 12);
    lcd->getTextEditor()->selectAll();
    lcd->getTextEditor()->insertTextAtCaret ("-6");
    // Losing focus commits the typed -6 just as Return would.
    lcd->getTextEditor()->focusLost (juce::Component::focusChangedDirectly);
    test::pumpMessages (30);
    EXPECT_EQ (lcd->getTextEditor(), nullptr);
    EXPECT_FLOAT_EQ (test::realValue (processor, "gain_m"), -6.0f);
    EXPECT_TRUE (test::everyChangeInsideGesture (recorder));

    // Destroying the LCD with the editor open neither commits nor crashes.
    mouse.doubleClick (40, 12);
    lcd->getTextEditor()->selectAll();
    lcd->getTextEditor()->insertTextAtCaret ("3");
    // The pending "3" must not be written when the LCD is destroyed, and pumping messages
    // afterwards must not touch the deleted editor.
    lcd.reset();
    test::pumpMessages (30);
    EXPECT_FLOAT_EQ (test::realValue (processor, "gain_m"), -6.0f);
}

TEST (ScanlineGrain, SameRectangleSameTexture)
{
    applyThemePalette (0);
    // Each call draws into a fresh, cleared 120×80 image, so two results can be compared pixel by
    // pixel.
    const auto grain = [] (juce::Rectangle<float> r, bool strong) {
        juce::Image image (juce::Image::ARGB, 120, 80, true);
        juce::Graphics g (image);
        drawScanlineGrain (g, r, strong);
        return image;
    };
    const auto same = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    const auto empty = juce::Image (juce::Image::ARGB, 120, 80, true);

    const auto first = grain ({ 10.0f, 10.0f, 100.0f, 60.0f }, true);
    EXPECT_TRUE (same (first, grain ({ 10.0f, 10.0f, 100.0f, 60.0f }, true)));
    EXPECT_FALSE (same (first, empty));
    EXPECT_FALSE (same (first, grain ({ 11.0f, 10.0f, 100.0f, 60.0f }, true)));
    EXPECT_FALSE (same (first, grain ({ 10.0f, 10.0f, 100.0f, 60.0f }, false)));
    // A 1 px shift or the weak variant changes the texture, and a rectangle only 2.9 px tall draws
    // nothing at all.
    EXPECT_TRUE (same (empty, grain ({ 10.0f, 10.0f, 100.0f, 2.9f }, true)));

    // Nothing in the flat look.
    ThemePalette::flatLook = true;
    EXPECT_TRUE (same (empty, grain ({ 10.0f, 10.0f, 100.0f, 60.0f }, true)));
    applyThemePalette (0);
}
