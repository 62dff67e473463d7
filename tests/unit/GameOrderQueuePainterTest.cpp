/*
 * Renders OrderQueueFacts through drawOrderQueue with fixture sprites into a transparent 320x480
 * image, then reads pixels at known places. Each kind's front frame is one flat colour and every
 * pale picture is one grey, so a single pixel shows which kind was drawn and whether it is in
 * colour or pale. The pure helpers behind the painter (cursor tracking, the colour rule, queue
 * positions, pop progress) are checked directly.
 */
#include "game/graphics/OrderQueueLayout.h"
#include "game/graphics/OrderQueuePainter.h"

#include <gtest/gtest.h>

#include <map>

using namespace vorna;

namespace
{
// Red is 30 × kind + 10, so the kinds 0 to 7 that the fixtures use run from 10 to 220 and never
// share a colour.
juce::Colour kindColour (int kind) { return juce::Colour ((uint8_t) (30 * kind + 10), 200, 40); }
const juce::Colour grey (0xFFB0B0B0);

// Colour front frames 0 in one colour per kind, frame 1 in blue; pale icons grey.
SpriteSet fixtureSprites()
{
    SpriteSet s;
    for (int k = 0; k < SpriteSet::numCharacters; ++k)
    {
        for (int facing = 0; facing < SpriteSet::numFacings; ++facing)
            for (int f = 0; f < 2; ++f)
            {
                juce::Image image (juce::Image::ARGB, 16, 16, true);
                // Frame 1 is blue, so a pixel that matches a kind colour proves frame 0 was drawn.
                image.clear (image.getBounds(), f == 0 ? kindColour (k) : juce::Colours::blue);
                s.walkFrames[k][facing][f] = image;
            }
        juce::Image pale (juce::Image::ARGB, 16, 16, true);
        pale.clear (pale.getBounds(), grey);
        s.greyIcons[k] = pale;
        // Both pale walk frames share the grey image, so a pale picture reads grey whichever frame
        // is shown.
        s.greyWalkFrames[k][0] = pale;
        s.greyWalkFrames[k][1] = pale;
    }
    return s;
}

OrderQueueFacts facts (int count, int cursor)
{
    OrderQueueFacts f;
    f.kindCount = count;
    f.cursor = cursor;
    for (int i = 0; i < count; ++i)
        f.slots.push_back ({ i % 8, i < cursor, 1.0f, false });
    return f;
}

juce::Image paint (const OrderQueueFacts& f, bool finished)
{
    static const auto sprites = fixtureSprites();
    // The image is cleared to transparent, so a pixel nothing was drawn on has alpha 0; the
    // empty-queue checks rely on this.
    juce::Image image (juce::Image::ARGB, 320, 480, true);
    juce::Graphics g (image);
    drawOrderQueue (g, sprites, f, finished);
    return image;
}
} // namespace

TEST (GameOrderQueuePainter, CursorTrackingSlidesOnlyForward)
{
    // seen starts at -1, meaning no cursor has been recorded yet; start moves to the clock only
    // when the cursor goes up.
    int seen = -1;
    float start = -10.0f;
    trackQueueCursor (2, 5.0f, seen, start);   // first paint only records
    EXPECT_EQ (seen, 2);
    EXPECT_FLOAT_EQ (start, -10.0f);
    // 2 to 3 is a forward move, so the slide restarts at this clock, 6.
    trackQueueCursor (3, 6.0f, seen, start);
    EXPECT_FLOAT_EQ (start, 6.0f);
    trackQueueCursor (1, 7.0f, seen, start);   // backwards: no slide
    EXPECT_EQ (seen, 1);
    EXPECT_FLOAT_EQ (start, 6.0f);
}

TEST (GameOrderQueuePainter, PictureRuleByWorld)
{
    struct Case
    {
        int stage;
        bool finished, done, timedOut, colour;
    };
    // At stage 5 an icon is in colour only while it is neither done nor finished. At stage 300
    // done icons are the coloured ones, except that a finish without time-out colours every icon.
    const Case cases[] { { 5, false, false, false, true },  { 5, false, true, false, false },
                         { 5, true, false, false, false },  { 300, false, false, false, false },
                         { 300, false, true, false, true }, { 300, true, false, true, false },
                         { 300, true, true, true, true },   { 300, true, false, false, true } };
    for (const auto& c : cases)
        EXPECT_EQ (orderIconInColour (c.stage, c.finished, c.done, c.timedOut), c.colour) << c.stage << c.finished << c.done;
}

TEST (GameOrderQueuePainter, QueueTakesFourFromTheCursor)
{
    auto f = facts (10, 2);
    f.slots[4].claimed = true;
    const auto positions = orderQueuePositions (f);
    // Slots 0 and 1 sit before cursor 2 and claimed slot 4 is skipped, so slots 2, 3 and 5 to 9
    // get places 0 to 6 in order.
    EXPECT_EQ (positions, (std::vector<int> { -1, -1, 0, 1, -1, 2, 3, 4, 5, 6 }));
}

TEST (GameOrderQueuePainter, QueueHeadAndGridInPlay)
{
    auto f = facts (6, 1);
    f.gameClock = 0.0f;   // head size 32, sin 0 bob at slot 1: 44 - 16 + 2 sin(1.7)
    const auto image = paint (f, false);
    // queue head: slot 1 (kind 1) centred on x 22
    EXPECT_EQ (image.getPixelAt (22, 30).getARGB(), kindColour (1).getARGB());
    // the grid holds the done slot 0 (pale) and slot 5 (the fifth in the queue, colour)
    const auto grid = orderGridLayout (2);
    EXPECT_EQ (image.getPixelAt ((int) grid.centreX (0), (int) grid.centreY (0)).getARGB(), grey.getARGB());
    EXPECT_EQ (image.getPixelAt ((int) grid.centreX (1), (int) grid.centreY (1)).getARGB(), kindColour (5).getARGB());
}

TEST (GameOrderQueuePainter, NoQueueWhenEverySlotIsDone)
{
    auto f = facts (3, 3);
    const auto image = paint (f, false);
    const auto grid = orderGridLayout (3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (image.getPixelAt ((int) grid.centreX (k), (int) grid.centreY (k)).getARGB(), grey.getARGB());
    // With the cursor past every slot, the head spot at (22, 30) stays transparent.
    EXPECT_EQ (image.getPixelAt (22, 30).getAlpha(), 0);
}

TEST (GameOrderQueuePainter, TimeUpAndFinishedDrawTheWholeGrid)
{
    auto f = facts (4, 2);
    f.phase = 6;
    // Phase 6 draws the whole grid, with the unfinished slot 3 in colour, and no queue head.
    const auto timeUp = paint (f, false);
    const auto grid = orderGridLayout (4);
    EXPECT_EQ (timeUp.getPixelAt ((int) grid.centreX (3), (int) grid.centreY (3)).getARGB(), kindColour (3).getARGB());
    EXPECT_EQ (timeUp.getPixelAt (22, 30).getAlpha(), 0);
    f.phase = 5;
    const auto clear = paint (f, true);
    EXPECT_EQ (clear.getPixelAt ((int) grid.centreX (3), (int) grid.centreY (3)).getARGB(), grey.getARGB());
}

TEST (GameOrderQueuePainter, MagnetMarksOutlineTheChargedQueueIcons)
{
    auto f = facts (4, 0);
    f.magnetCharge = 1;
    f.gameClock = 0.0f;  // blink on
    const auto image = paint (f, false);
    int marks = 0;
    // Counts pixels of the orange mark colour in the top-left 140 by 60 area, where the queue
    // sits.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 140; ++x)
            marks += image.getPixelAt (x, y).getARGB() == 0xFFE07818 ? 1 : 0;
    // one 2 px outline around the head's square
    EXPECT_GT (marks, 0);
    // The head is centred on x 22 at size 32, so its left edge is at 6 and the outline covers the
    // pixels just left of it, including x 5.
    EXPECT_EQ (image.getPixelAt (22 - 16 - 1, 30).getARGB(), 0xFFE07818u);
}

TEST (GameOrderQueuePainter, PopInStartsAtThePresentationStrip)
{
    // Pop-in runs during phase 3, from 0 at phase clock 0 to full by 0.45 s; from phase 4 on it is
    // always full.
    EXPECT_FLOAT_EQ (orderPopProgress (3, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (orderPopProgress (3, 0.45f), 1.0f);
    EXPECT_FLOAT_EQ (orderPopProgress (4, 0.0f), 1.0f);
    auto f = facts (6, 0);
    f.phase = 3;
    f.phaseClock = 0.0f;
    const auto image = paint (f, false);
    // slot 0 sits on the strip at its 24 px size
    const int x = (int) orderStripX (0, 6), y = (int) orderStripY (0, 6);
    EXPECT_EQ (image.getPixelAt (x, y).getARGB(), kindColour (0).getARGB());
}
