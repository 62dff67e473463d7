/*
 * Lays out the demonstration clips and draws their small pixel pieces. Caption bubbles are sized
 * from glyph advances, and the end caption's last line is split into words to place two cursors
 * and a replay button. The guide's position is eased between caption places using the clip's marks
 * and time. Timer helpers turn clip time into the HUD's value or text, and the drawing helpers
 * paint in 2 x 2 blocks. None of these functions keeps state between calls.
 */
#include "game/graphics/ClipLayout.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/PixelFonts.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
bool isLayoutWordSpace (juce::juce_wchar c) { return c == ' ' || c == 0x3000; }

struct EndLineWord
{
    int start = 0, end = 0;
};

// Splits the line into maximal runs of non-space characters, skipping leading, trailing and
// repeated spaces, so an empty or all-space line gives no words; for example "  ab  c" gives [2,
// 4) and [6, 7).
std::vector<EndLineWord> endLineWords (const juce::String& line)
{
    std::vector<EndLineWord> words;
    const int n = line.length();
    int i = 0;
    while (i < n)
    {
        while (i < n && isLayoutWordSpace (line[i]))
            ++i;
        if (i >= n)
            break;
        const int start = i;
        while (i < n && ! isLayoutWordSpace (line[i]))
            ++i;
        words.push_back ({ start, i });
    }
    return words;
}

float guideSmoothstep (float p)
{
    const float q = std::clamp (p, 0.0f, 1.0f);
    return q * q * (3.0f - 2.0f * q);
}
} // namespace

int captionBlockWidth (GlyphFontContext font, const juce::StringArray& lines)
{
    int widest = 32;
    for (const auto& line : lines)
    {
        int w = 0;
        forEachCodePoint (line.toRawUTF8(), [&] (uint32_t cp) {
            if (const auto* glyph = findGlyph (font, cp))
                w += 2 * glyph->advance;
        });
        // A line measuring under 3 px still counts 10 px; otherwise 8 px of padding is added.
        // Advances 5 and 6 give 22 + 8 = 30, and the floor of 32 then wins.
        widest = std::max (widest, w >= 3 ? w + 8 : 10);
    }
    return even (widest);
}

juce::Rectangle<int> captionBubbleRect (GlyphFontContext font, const CaptionBubble& bubble, int centredCaptionWidth)
{
    const int n = std::max (1, bubble.lines.size());
    const int height = 40 * n + 10;
    const int width = captionBlockWidth (font, bubble.lines);
    switch (bubble.position)
    {
        case 1: return { 52, 40, width, height };
        case 2: return { 52, 456 - 40 * n, width, height };
        case 3: return { 52, 140, width, height };
        // Any other position centres within a 284 px span that starts at 36, using the width the
        // caller passes rather than this bubble's width; 200 gives 36 + 42 = 78.
        default: return { 36 + even ((284 - centredCaptionWidth) / 2), 196, width, height };
    }
}

EndLineLayout endLineLayout (GlyphFontContext font, const std::vector<CaptionBubble>& marks, int centredCaptionWidth)
{
    EndLineLayout layout;
    if (marks.empty() || ! marks.back().endMark || marks.back().lines.isEmpty())
        return layout;

    const auto& mark = marks.back();
    const auto r = captionBubbleRect (font, mark, centredCaptionWidth);
    const auto line = mark.lines[mark.lines.size() - 1];
    // Each line sits 40 px below the previous one, 12 px in from the bubble's top, so a three-line
    // bubble's last line is at r.y + 92.
    layout.lineTop = r.getY() + 40 * (mark.lines.size() - 1) + 12;

    auto xAt = [&] (int k) {
        return r.getX() + (k > 0 ? textWidth (font, line.substring (0, k).toRawUTF8(), 2) + 6 : 4);
    };
    // The cursor sits 4 px past the caret before the character that precedes the word. A start of
    // 0 or 1 falls back to the left inset, giving r.x + 8.
    auto cursorBefore = [&] (int start) { return xAt (start >= 2 ? start - 1 : 0) + 4; };

    const auto words = endLineWords (line);
    layout.firstCursorX = cursorBefore (words.empty() ? 0 : words[0].start);
    // The button frames the second word with 8 px of margin on the left, the right and above.
    if (words.size() >= 2)
    {
        const auto second = words[1];
        layout.secondCursorX = cursorBefore (second.start);
        layout.buttonX = xAt (second.start) - 8;
        layout.buttonY = layout.lineTop - 8;
        layout.buttonWidth = xAt (second.end) - xAt (second.start) + 16;
        layout.buttonHeight = 42;
    }
    return layout;
}

juce::Point<int> guidePlace (int position, int centredCaptionWidth)
{
    switch (position)
    {
        case 1: return { 16, 50 };
        case 2: return { 16, 426 };
        case 3: return { 16, 150 };
        default: return { even ((284 - centredCaptionWidth) / 2), 206 };
    }
}

juce::Point<int> guidePosition (int clip, const std::vector<CaptionBubble>& marks, int centredCaptionWidth,
                                bool replayed, float T)
{
    // f is the index of the first position mark and a is the final mark's position. i is the mark
    // active at T, negative before the first mark.
    const int f = firstPositionMark (marks);
    const int a = marks.empty() ? 0 : marks.back().position;
    const int i = markIndexAt (marks, T);
    int b = i < 0 ? 0 : marks[(size_t) i].position;
    // After a replay the guide waits where the clip ended until the first position mark.
    if (replayed && (f < 0 || i < f))
        b = a;

    const auto to = guidePlace (b, centredCaptionWidth);
    float x = (float) to.x, y = (float) to.y;
    // For 0.4 s after a position mark, the guide eases from the previous place to the new one and
    // is lifted by 24 × jumpArc(p); after that it stands at the target.
    if (i >= 0 && marks[(size_t) i].positionMark && T < marks[(size_t) i].time + 0.4f)
    {
        const int fromPosition = replayed && i == f ? a : marks[(size_t) i].previousPosition;
        const auto from = guidePlace (fromPosition, centredCaptionWidth);
        // T 0.1 s after the mark gives p = 0.25 and a smoothstep of 0.15625.
        const float p = (T - marks[(size_t) i].time) / 0.4f;
        const float s = guideSmoothstep (p);
        x = (float) from.x + (x - (float) from.x) * s;
        y = (float) from.y + (y - (float) from.y) * s - 24.0f * jumpArc (p);
    }
    for (const float moment : tipClipBigMoments (clip))
        y -= 8.0f * jumpArc ((T - moment) / 0.24f);
    return { nearestEven (x), nearestEven (y) };
}

void drawPointerHandAt (juce::Graphics& g, float x, float y, int s, bool mirrored, bool pressed)
{
    // The fingertip is pattern column 3, which lands at column 5 (8 − 3) when mirrored; the offset
    // keeps it on x either way.
    const int x0 = nearestEven (x) - (mirrored ? 5 : 3) * s;
    const int y0 = nearestEven (y) + (pressed ? (s == 2 ? 4 : 6) : 0);
    for (int i = 0; i < 11; ++i)
        for (int j = 0; j < 9; ++j)
        {
            const char cell = pointerHandRows[i][j];
            if (cell == '.')
                continue;
            g.setColour (juce::Colour (cell == 'o' ? pointerHandOutline : 0xFFFFFFFFu));
            g.fillRect (x0 + s * (mirrored ? 8 - j : j), y0 + s * i, s, s);
        }
    g.setColour (juce::Colours::black);
}

juce::String clipTimerText (float value)
{
    return juce::String (value, 1).paddedLeft (' ', 4);
}

juce::String chainClipTimerText (float t)
{
    if (t < 2.3f)
        return {};
    const float s = chainClipWarpedTime (std::min (t, 6.75f));
    // A hair below each tenth so float noise never shows the tenth above.
    const float value = std::ceil ((20.0f - (s - 2.3f)) * 10.0f - 1.0e-3f) / 10.0f;
    return clipTimerText (value);
}

float timeClipTimerValue (float t, float pauseWaitTimer)
{
    // Past 10.1 s the clip's time is held, and the pause-wait timer carries the countdown on.
    const float T = t < 10.1f ? t : 10.1f + pauseWaitTimer;
    float bonus = 0.0f;
    if (t >= 4.4f) bonus += 0.9f;
    if (t >= 5.4f) bonus += 1.8f;
    if (t >= 6.4f) bonus += 2.7f;
    // t = 5.0 gives 10 − 0.5 × 2.7 + 0.9 = 9.55.
    return std::max (3.0f, 10.0f - 0.5f * (T - 2.3f) + bonus);
}

bool timeClipTimerGreen (float e)
{
    return (e >= 4.4f && e < 5.0f) || (e >= 5.4f && e < 6.0f) || (e >= 6.4f && e < 7.0f);
}

void drawBigTextCentred (juce::Graphics& g, const juce::String& text, int centreX, int y, juce::Colour colour,
                         juce::Colour outline)
{
    const auto utf8 = text.toStdString();
    const int n = pixelFontCharacterCount (utf8);
    // Text is 12n − 2 px wide. Its left edge is centreX minus half that width, rounded to the
    // nearest even pixel: centreX 160 with 3 characters gives 143, then 71.5 + 0.5 floors to 72,
    // so x = 144.
    const int x = 2 * (int) std::floor (((float) centreX - (float) (12 * n - 2) / 2.0f) / 2.0f + 0.5f);
    drawBigText (g, utf8, x, y, 2, colour.getARGB(), 1, outline.getARGB());
}

void drawUpMarker (juce::Graphics& g, int x, int y)
{
    static constexpr const char* rows[4] = { "...#...", "..###..", ".#####.", "#######" };
    const int left = even (x - 7);
    const int top = even (y);
    // The dark pass draws 6 x 6 squares under every cell first, so the white 2 x 2 cells drawn on
    // top keep a 2 px dark border.
    for (int pass = 0; pass < 2; ++pass)
    {
        g.setColour (juce::Colour (pass == 0 ? 0xFF111111u : 0xFFFFFFFFu));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 7; ++c)
                if (rows[r][c] == '#')
                {
                    const int cx = left + 2 * c, cy = top + 2 * r;
                    if (pass == 0)
                        g.fillRect (cx - 2, cy - 2, 6, 6);
                    else
                        g.fillRect (cx, cy, 2, 2);
                }
    }
}
} // namespace vorna
