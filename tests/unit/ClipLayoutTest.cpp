/*
 * Checks the caption layout and drawing helpers against expected pixel geometry. It covers caption
 * block widths, bubble rectangles by screen position, the end line's cursors and replay button,
 * the guide's path between caption places, and the clip timers. It also checks the pixels drawn
 * for the pointer hand, the up marker and centred big text. Expected widths come from the glyph
 * advances that findGlyph returns through the ClipLayoutFont helper. Bubbles are built by
 * layoutBubble and pixels are read back by layoutPixel.
 */
#include "game/graphics/ClipLayout.h"
#include "game/graphics/DrawingKit.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace vorna;

namespace
{
// Holds a default GlyphFontState and hands out a context over it. advances totals the advance of
// each code point that findGlyph resolves, so characters without a glyph add nothing.
struct ClipLayoutFont
{
    GlyphFontState state;
    GlyphFontContext context() { return { state, 1, nullptr }; }
    int advances (const juce::String& text)
    {
        int sum = 0;
        forEachCodePoint (text.toRawUTF8(), [&] (uint32_t cp) {
            if (const auto* g = findGlyph (context(), cp))
                sum += g->advance;
        });
        return sum;
    }
};

// Separates the words of an end line and offsets the first word in the cursor cases.
const juce::String ideographicSpace = juce::String::charToString (0x3000);

// Only position, lines and the end mark vary between cases; time is always 10.0.
CaptionBubble layoutBubble (int position, juce::StringArray lines, bool end = false)
{
    CaptionBubble b;
    b.position = position;
    b.lines = std::move (lines);
    b.endMark = end;
    b.time = 10.0f;
    return b;
}

// Compares pixels as packed ARGB words, so a fully transparent pixel reads as 0.
uint32_t layoutPixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); }
} // namespace

TEST (ClipLayout, CaptionBlockWidths)
{
    ClipLayoutFont font;
    // Widths follow even(2 × widest line's advance + 8), with a floor of 32. No lines, or one
    // empty line, give 32. The two-line cases give the same width in either order, since only the
    // widest line counts.
    const int wide = 2 * font.advances ("Tap the orders");
    const std::tuple<juce::StringArray, int> cases[] = {
        { juce::StringArray(), 32 },
        { juce::StringArray (""), 32 },
        { juce::StringArray ("a"), std::max (32, even (2 * font.advances ("a") + 8)) },
        { juce::StringArray ("Tap the orders", "in turn"), even (wide + 8) },
        { juce::StringArray ("in turn", "Tap the orders"), even (wide + 8) },
    };
    for (const auto& [lines, expected] : cases)
        EXPECT_EQ (captionBlockWidth (font.context(), lines), expected) << lines.joinIntoString ("/");
}

TEST (ClipLayout, BubblePlacesByPosition)
{
    ClipLayoutFont font;
    const juce::StringArray two { "Tap the orders", "in turn" };
    const int w = captionBlockWidth (font.context(), two);
    // Position 1 sits at y 40, position 3 at y 140, position 2 near the bottom and position 0
    // centred at y 196. For position 0 the x is 36 plus half of (284 − centred), rounded down to
    // even: centred 120 gives 82 and centred 0 gives 142. Two lines make the bubble 90 high.
    const std::tuple<int, int, juce::Rectangle<int>> cases[] = {
        { 1, 0, { 52, 40, w, 90 } },
        { 2, 0, { 52, 376, w, 90 } },
        { 3, 0, { 52, 140, w, 90 } },
        { 0, 0, { 36 + 142, 196, w, 90 } },
        { 0, 120, { 36 + 82, 196, w, 90 } },
        { 0, 110, { 36 + 86, 196, w, 90 } },   // (284 - 110) / 2 = 87, down to even
    };
    for (const auto& [position, centred, rect] : cases)
        EXPECT_EQ (captionBubbleRect (font.context(), layoutBubble (position, two), centred), rect) << position << " " << centred;
    // A layoutBubble without lines is one line high.
    EXPECT_EQ (captionBubbleRect (font.context(), layoutBubble (2, {}), 0).getHeight(), 50);
    // Position 2 keeps the bottom edge fixed: 416 + 50 = 466, the same as 376 + 90 for the
    // two-line bubble.
    EXPECT_EQ (captionBubbleRect (font.context(), layoutBubble (2, {}), 0).getY(), 416);
}

TEST (ClipLayout, EndLineWithReplayButton)
{
    ClipLayoutFont font;
    // Two words, "Next" and "Again", each led by ideographic spaces; the button expected below
    // spans the second word.
    const auto line = ideographicSpace + "Next" + ideographicSpace + ideographicSpace + "Again";
    std::vector<CaptionBubble> marks { layoutBubble (0, { "x" }), layoutBubble (2, { "Well done!", line }, true) };
    const auto r = captionBubbleRect (font.context(), marks.back(), 0);
    const auto layout = endLineLayout (font.context(), marks, 0);
    // The text width at scale 2 as these checks measure it: twice the summed advance, less 2.
    auto w2 = [&] (const juce::String& s) { return 2 * font.advances (s) - 2; };
    // The end line is the bubble's second line: top + 12 + 40. A single-line bubble puts it at top
    // + 12, as the later case shows.
    EXPECT_EQ (layout.lineTop, r.getY() + 40 + 12);
    EXPECT_EQ (layout.firstCursorX, r.getX() + 8);
    // The second cursor sits 4 px right of where the text up to the last space before "Again"
    // ends. The button begins 8 px left of that word, and its width adds 16, so its right edge
    // lies 8 px past the line's end.
    EXPECT_EQ (layout.secondCursorX, r.getX() + w2 (ideographicSpace + "Next" + ideographicSpace) + 6 + 4);
    const int start = r.getX() + w2 (ideographicSpace + "Next" + ideographicSpace + ideographicSpace) + 6;
    EXPECT_EQ (layout.buttonX, start - 8);
    // The button is 42 high and starts 8 px above the line top.
    EXPECT_EQ (layout.buttonY, layout.lineTop - 8);
    EXPECT_EQ (layout.buttonWidth, r.getX() + w2 (line) + 6 - start + 16);
    EXPECT_EQ (layout.buttonHeight, 42);
    // Containment includes the left and top edges and excludes the right edge.
    EXPECT_TRUE (layout.buttonContains (layout.buttonX, layout.buttonY));
    EXPECT_FALSE (layout.buttonContains (layout.buttonX + layout.buttonWidth, layout.buttonY));
    EXPECT_FALSE (layout.buttonContains (layout.buttonX - 1, layout.buttonY + 10));

    // One word: its cursor blinks before it, no button.
    marks.back().lines = { "Well done!", ideographicSpace + "Close" };
    // With one word the first cursor keeps its place, there is no second cursor (-1), and there is
    // no button, reported by a zero width.
    const auto single = endLineLayout (font.context(), marks, 0);
    EXPECT_EQ (single.firstCursorX, r.getX() + 8);
    EXPECT_EQ (single.secondCursorX, -1);
    EXPECT_FALSE (single.hasButton());
    EXPECT_EQ (single.buttonWidth, 0);

    // A word that starts later gets its cursor in the space before it.
    marks.back().lines = { ideographicSpace + ideographicSpace + ideographicSpace + "Close" };
    const auto late = endLineLayout (font.context(), marks, 0);
    const auto lr = captionBubbleRect (font.context(), marks.back(), 0);
    // Three leading spaces: the cursor goes 4 px past the first two spaces, inside the last gap
    // before the word.
    EXPECT_EQ (late.firstCursorX, lr.getX() + w2 (ideographicSpace + ideographicSpace) + 6 + 4);
    EXPECT_EQ (late.lineTop, lr.getY() + 12);

    // Without an end mark last: the idle layout.
    marks.pop_back();
    // Once the last bubble has no end mark, the line top and first cursor are zero and the second
    // cursor is -1.
    const auto none = endLineLayout (font.context(), marks, 0);
    EXPECT_EQ (none.lineTop, 0);
    EXPECT_EQ (none.firstCursorX, 0);
    EXPECT_EQ (none.secondCursorX, -1);
    EXPECT_FALSE (none.hasButton());
}

TEST (ClipLayout, GuideFollowsTheCaptionAndHops)
{
    // Chain clip marks: title (centred), position mark 0 -> 2 at 2.3, captions at the bottom.
    std::vector<CaptionBubble> marks;
    // Rows without a key are position marks. Their bubble takes the row's target position and
    // keeps the row's own position as the start of the hop; other rows keep their own position.
    for (const auto& row : tipClipMarkTable (2))
    {
        CaptionBubble m;
        m.time = row.time;
        m.position = row.key == nullptr ? row.toPosition : row.position;
        m.previousPosition = row.position;
        m.positionMark = row.key == nullptr;
        m.lines = { "x" };
        marks.push_back (m);
    }
    const int cw = 120;
    // A cw of 120 gives the centred x of 82, the same (284 − 120) / 2 as in the bubble cases.
    // After a replay the guide starts from the clip's last place, (16, 426), instead of the
    // centre.
    const std::tuple<float, bool, juce::Point<int>> cases[] = {
        { 0.0f, false, { 82, 206 } },            // before the first mark: centred place
        { 1.0f, false, { 82, 206 } },
        { 2.4f, false, { 72, 222 } },             // a quarter into the hop: eased, 18 px up the arc
        { 2.7f, false, { 16, 426 } },
        { 1.0f, true, { 16, 426 } },              // after a replay: waits where the clip ended
        { 2.4f, true, { 16, 426 - 18 } },         // and hops from there to its place
        { 6.87f, false, { 16, 426 - 8 } },        // the fever's big moment (6.75) at its peak
    };
    for (const auto& [t, replayed, expected] : cases)
        EXPECT_EQ (guidePosition (2, marks, cw, replayed, t), expected) << t << " " << replayed;
}

TEST (ClipLayout, Timers)
{
    // The chain timer counts down one per second from 20.0 at 2.3 s to 17.5 at 4.8 s. It then
    // slows (17.5 to 16.9 over the next second) and holds 16.4 from 6.75 s on.
    const std::tuple<float, const char*> chain[] = {
        { 2.3f, "20.0" }, { 3.3f, "19.0" }, { 4.8f, "17.5" }, { 5.8f, "16.9" }, { 6.75f, "16.4" }, { 8.8f, "16.4" },
    };
    for (const auto& [t, text] : chain)
        EXPECT_EQ (chainClipTimerText (t), juce::String (text)) << t;
    EXPECT_TRUE (chainClipTimerText (2.2f).isEmpty());
    // A single-digit value is padded with a leading space.
    EXPECT_EQ (clipTimerText (3.0f), " 3.0");

    // The second field is the wait argument. At the same time, 10.499, it alone moves the value
    // from 3.0 to 9.5.
    const std::tuple<float, float, float> time[] = {
        { 2.3f, 0.0f, 10.0f }, { 4.3f, 0.0f, 9.0f }, { 4.4f, 0.0f, 9.85f }, { 5.4f, 0.0f, 11.15f },
        { 6.4f, 0.0f, 13.35f }, { 10.1f, 0.0f, 11.5f }, { 10.499f, 20.0f, 3.0f }, { 10.499f, 4.0f, 9.5f },
    };
    for (const auto& [t, wait, value] : time)
        EXPECT_NEAR (timeClipTimerValue (t, wait), value, 1.0e-4f) << t;
    // The green spans are half-open: [4.4, 5.0) and [5.5, 7.0).
    const std::tuple<float, bool> green[] = { { 4.39f, false }, { 4.4f, true }, { 4.99f, true }, { 5.0f, false },
                                               { 5.5f, true }, { 6.99f, true }, { 7.0f, false } };
    for (const auto& [e, isGreen] : green)
        EXPECT_EQ (timeClipTimerGreen (e), isGreen) << e;
}

TEST (ClipLayout, HandMarkerAndCentredText)
{
    juce::Image image (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (image);
        drawPointerHandAt (g, 101.0f, 200.0f, 2, false, false);   // fingertip at x 102 (even)
        drawPointerHandAt (g, 240.0f, 300.0f, 6, true, true);     // giant mirrored, 6 px lower
        drawUpMarker (g, 60, 400);
        drawBigTextCentred (g, "AB", 160, 100, juce::Colours::red, juce::Colours::transparentBlack);
    }
    // Normal hand: row 0 "..oo" puts outline cells at columns 2 and 3 -> x 100 and 102.
    EXPECT_EQ (layoutPixel (image, 102, 200), pointerHandOutline);
    EXPECT_EQ (layoutPixel (image, 100, 200), pointerHandOutline);
    // Row 0 has nothing right of column 3.
    EXPECT_EQ (layoutPixel (image, 104, 200), 0u);
    EXPECT_EQ (layoutPixel (image, 102, 202), 0xFFFFFFFFu);   // row 1 column 3 is fill
    // Giant mirrored hand: column 3 lands on x 240 with 6 px cells, 6 px lower while pressed.
    EXPECT_EQ (layoutPixel (image, 241, 306 + 3), pointerHandOutline);
    // Each sample sits 3 px into a 6 px cell: once shifted, row 0 starts at 306 and row 1 at 312,
    // while y 303 lies above the hand.
    EXPECT_EQ (layoutPixel (image, 241, 312 + 3), 0xFFFFFFFFu);
    EXPECT_EQ (layoutPixel (image, 241, 303), 0u);
    // Marker: the top cell at (even(53) + 6, 400) is white with a dark halo around.
    EXPECT_EQ (layoutPixel (image, 58, 400), 0xFFFFFFFFu);
    EXPECT_EQ (layoutPixel (image, 56, 400), 0xFF111111u);
    EXPECT_EQ (layoutPixel (image, 52, 406), 0xFFFFFFFFu);
    // Two characters are 22 px wide at scale 2: left edge 160 - 11 -> 150 (nearest even).
    bool leftmostAt150 = false, anyLeft = false;
    // Scans a 14-row band from the text's top y, looking for ink in column 150 and none in 148.
    for (int y = 100; y < 114; ++y)
    {
        leftmostAt150 |= image.getPixelAt (150, y).getAlpha() > 0;
        anyLeft |= image.getPixelAt (148, y).getAlpha() > 0;
    }
    EXPECT_TRUE (leftmostAt150);
    EXPECT_FALSE (anyLeft);
}
