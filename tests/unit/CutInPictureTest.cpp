/*
 * Checks the cut-in picture's pure layout functions at chosen times, then paints whole frames
 * through the overlay and inspects their pixels. Actor poses, the line, the king, the time text
 * and the banner count are probed with table-driven cases, and each failure prints the time it was
 * probed at. The sprite test checks that rotated copies stay square, fully opaque or fully clear,
 * and turned the right way, and that rotation keys wrap angles. The console tests paint into a
 * fresh 320 by 480 image each time and check that the rotated sprite cache fills on a first frame
 * and is reused on the next.
 */
#include "game/engine/CutInPicture.h"
#include "game/engine/PuLeNOverlay.h"

#include <gtest/gtest.h>

using namespace vorna;
namespace cp = vorna::cutinpicture;

TEST (CutInPicture, ActorsComeAndGoOnTime)
{
    // Each case gives an actor index, a time in seconds and whether actorPose should report that
    // actor on screen. Pairs such as 0.39 and 0.4 sit just either side of an entry or an exit, so
    // a boundary shifted by a hundredth fails.
    struct Case { int actor; float t; bool visible; };
    const Case cases[] = { { 0, 0.39f, false }, { 0, 0.4f, true },  { 1, 0.79f, false }, { 1, 0.8f, true },
                           { 0, 4.79f, true },  { 0, 4.8f, false }, { 0, 5.59f, false }, { 0, 5.6f, true },
                           { 1, 5.79f, false }, { 1, 5.8f, true },  { 0, 7.19f, true },  { 1, 7.2f, false },
                           { 0, 10.0f, false } };
    for (const auto& c : cases)
    {
        // A fresh pose for each case, since only the return value is checked here.
        CutInPose pose;
        EXPECT_EQ (cp::actorPose (c.actor, c.t, pose), c.visible) << "actor " << c.actor << " at " << c.t;
    }
}

TEST (CutInPicture, PosesAlongTheChoreography)
{
    CutInPose p;
    // ASSERT rather than EXPECT, so the field checks below run only on a pose the function
    // actually filled.
    ASSERT_TRUE (cp::actorPose (0, 0.56f, p));   // landed in from the bottom right, big and tilted
    EXPECT_EQ (p.scale, 14);
    EXPECT_TRUE (p.big);
    EXPECT_NEAR (p.x, 260.0f, 0.01f);
    EXPECT_NEAR (p.y, 350.0f, 0.01f);
    EXPECT_EQ (cp::actorSpriteKey (0, p), 1);

    // The same pose object is reused for every probe, so each call must overwrite every field
    // checked after it.
    ASSERT_TRUE (cp::actorPose (1, 1.9f, p));    // shrinking, mirrored side
    EXPECT_LT (p.scale, 10);
    EXPECT_LE (p.angle, 0);
    EXPECT_EQ (p.shadowY, 416.0f);
    EXPECT_EQ (cp::actorSpriteKey (1, p), 5);

    ASSERT_TRUE (cp::actorPose (0, 3.2f, p));    // at home beside the king
    EXPECT_EQ (p.x, 228.0f);
    EXPECT_EQ (p.scale, 2);
    EXPECT_EQ (cp::actorSpriteKey (0, p), 2);

    ASSERT_TRUE (cp::actorPose (0, 2.2f, p));    // in the air between the first two stations
    EXPECT_EQ (p.airborne, 1);
    EXPECT_EQ (p.landedAt, -1.0f);

    ASSERT_TRUE (cp::actorPose (1, 6.3f, p));    // peeking out from behind the line
    EXPECT_EQ (p.x, 48.0f);
    EXPECT_EQ (p.shadowY, 234.0f);
}

TEST (CutInPicture, TheLineRisesLandsSquashesAndShines)
{
    // Each case gives a time, whether the cut-in is a repeat, and the expected pixel width, pixel
    // height, top row and mode, all for a line whose last glyph column is 60.
    struct Case { float t; bool repeated; int w, h, top, mode; };
    const Case cases[] = {
        { 3.6f, false, 2, 2, 192, 0 },  { 3.9f, false, 4, 4, 124, 0 },  { 4.83f, false, 6, 4, 246, 1 },
        { 4.9f, false, 6, 8, 198, 1 },  { 4.92f, false, 6, 6, 222, 1 }, { 5.7f, false, 6, 6, 222, 2 },
        { 4.3f, true, 6, 6, -90, 0 },   { 4.83f, true, 6, 4, 246, 1 },
    };
    for (const auto& c : cases)
    {
        const auto l = cp::lineLayout (c.t, c.repeated, 60);
        EXPECT_EQ (l.pixelW, c.w) << c.t;
        EXPECT_EQ (l.pixelH, c.h) << c.t;
        EXPECT_EQ (l.top, c.top) << c.t;
        EXPECT_EQ (l.mode, c.mode) << c.t;
        // The top row must be even in every case, including the repeated one at 4.3 s, whose -90
        // places it above the frame.
        EXPECT_EQ (l.top % 2, 0);
    }
    // The trail shows while the line rises at 3.7 s and is gone by 4.1 s.
    EXPECT_TRUE (cp::lineLayout (3.7f, false, 60).trail);
    EXPECT_FALSE (cp::lineLayout (4.1f, false, 60).trail);

    // The shine crosses the middle of the line at 5.4 s and has passed its end by 5.59 s.
    const int maxCol = 60;
    // Before the shine starts, its position is exactly -99, so an exact comparison is used.
    EXPECT_EQ (cp::lineLayout (5.1f, false, maxCol).shine, -99.0f);
    const float middle = cp::lineLayout (5.4f, false, maxCol).shine;
    // The shine travels across maxCol + 12 columns. With maxCol 60 the half of that is 36, so at
    // 5.4 s the shine must lie between 24 and 36.
    EXPECT_NEAR (middle + 6.0f, (maxCol + 12) / 2.0f, 6.0f);
    // By 5.59 s the shine must be past 72, the far end of the line plus its margin.
    EXPECT_GT (cp::lineLayout (5.59f, false, maxCol).shine, (float) maxCol + 12.0f);
}

TEST (CutInPicture, KingDropsSquashesAndFliesAway)
{
    // The king first shows between 1.83 and 1.84 s and has left the frame by 7.9 s.
    EXPECT_FALSE (cp::kingLayout (1.83f).visible);
    EXPECT_TRUE (cp::kingLayout (1.84f).visible);
    EXPECT_FALSE (cp::kingLayout (7.9f).visible);
    struct Case { float t; int row; };
    // The head row runs 2, 10, 4, 6 in the first fifth of a second after the drop, reads 6 in the
    // middle of the show at 5.0 s, and returns to 2 and 10 at the later squashes.
    const Case cases[] = { { 2.01f, 2 }, { 2.07f, 10 }, { 2.13f, 4 }, { 2.2f, 6 }, { 3.41f, 2 }, { 7.37f, 10 }, { 5.0f, 6 } };
    for (const auto& c : cases)
        EXPECT_EQ (cp::kingLayout (c.t).headRow, c.row) << c.t;
    // At rest the base sits exactly on 300. It rises above that during the jump and goes negative
    // once the king has flown off the top.
    EXPECT_EQ (cp::kingLayout (3.0f).base, 300.0f);
    EXPECT_LT (cp::kingLayout (7.07f).base, 300.0f);        // mid jump
    EXPECT_LT (cp::kingLayout (7.85f).base, 0.0f);          // gone upwards
    EXPECT_TRUE (cp::kingLayout (5.0f).clipped);
    EXPECT_FALSE (cp::kingLayout (6.5f).clipped);
    EXPECT_FALSE (cp::kingLayout (7.5f).shadow);
}

TEST (CutInPicture, TimeTextRoundsUpToTenths)
{
    struct Case { float v; const char* text; };
    // 11.91 rounds up to 12.0, and 5.05 to 5.1. Values under ten are padded with a leading space
    // to four characters, negatives clamp to 0.0, and 123.4 widens to five characters.
    const Case cases[] = { { 11.91f, "12.0" }, { 5.05f, " 5.1" }, { 0.3f, " 0.3" }, { 0.0f, " 0.0" }, { -1.0f, " 0.0" },
                           { 123.4f, "123.4" } };
    for (const auto& c : cases)
        EXPECT_EQ (cp::timeText (c.v), c.text) << c.v;
}

TEST (CutInPicture, BannerCountEasesOutAndEndsOnTarget)
{
    struct Case { float t; int value; };
    // The count is 0 up to the start time of 1.0 and holds the target of 2000 from the end time of
    // 1.8 onwards. Halfway, at 1.4, it already shows three quarters of the target, 1500.
    const Case cases[] = { { 0.9f, 0 }, { 1.0f, 0 }, { 1.4f, 1500 }, { 1.8f, 2000 }, { 3.0f, 2000 } };
    for (const auto& c : cases)
        EXPECT_EQ (cp::bannerValue (2000, c.t, 1.0f, 1.8f), c.value) << c.t;
    // No span: a hundredth of a second.
    EXPECT_EQ (cp::bannerValue (1000, 2.005f, 2.0f, 2.0f), 750);
}

TEST (CutInPicture, RotatedSpritesKeepHardPixelsAndTheirSize)
{
    // A cleared 4 by 2 sprite with three marked pixels: opaque red, blue at alpha 200 and green at
    // alpha 100.
    juce::Image sprite (juce::Image::ARGB, 4, 2, true);
    sprite.setPixelAt (0, 0, juce::Colours::red);
    sprite.setPixelAt (3, 1, juce::Colours::blue.withAlpha ((juce::uint8) 200));
    sprite.setPixelAt (1, 1, juce::Colours::green.withAlpha ((juce::uint8) 100));   // below half: dropped

    // Scale 2 with no turn. The result is square with an even side, and its side is at least 5 for
    // a sprite only 4 wide.
    const auto r = cp::rotateSprite (sprite, 2, 0);
    const int n = r.getWidth();
    EXPECT_EQ (n % 2, 0);
    EXPECT_EQ (r.getHeight(), n);
    EXPECT_GE (n, 5);
    int red = 0, blue = 0, green = 0, partial = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const auto c = r.getPixelAt (x, y);
            if (c.getAlpha() != 0 && c.getAlpha() != 255)
                ++partial;
            if (c == juce::Colours::red) ++red;
            // The blue source pixel had alpha 200, so it is counted only if rotation made it fully
            // opaque.
            if (c.getAlpha() == 255 && c.getBlue() > 240 && c.getRed() == 0) ++blue;
            if (c.getGreen() > 0 && c.getAlpha() > 0) ++green;
        }
    EXPECT_EQ (partial, 0);
    EXPECT_EQ (red, 1);    // one sprite pixel is scale / 2 = 1 image pixel (drawn at twice its size)
    EXPECT_EQ (blue, 1);
    EXPECT_EQ (green, 0);

    // A half turn moves the top-left pixel to the bottom right.
    const auto half = cp::rotateSprite (sprite, 2, 180);
    int redX = -1, redY = -1, blueX = -1, blueY = -1;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            if (half.getPixelAt (x, y) == juce::Colours::red) { redX = x; redY = y; }
            if (half.getPixelAt (x, y).getBlue() > 240 && half.getPixelAt (x, y).getRed() == 0) { blueX = x; blueY = y; }
        }
    EXPECT_GT (redX, blueX);
    EXPECT_GT (redY, blueY);

    // Keys must tell single degrees apart and must treat -45 and 315 as the same turn.
    EXPECT_NE (cp::rotationKey (1, 2, 15), cp::rotationKey (1, 2, 16));
    EXPECT_EQ (cp::rotationKey (1, 2, -45), cp::rotationKey (1, 2, 315));
}

namespace
{
// A fresh transparent frame for every call, so each result holds only what drawCutIn painted for
// time t.
juce::Image paintCutIn (PuLeNOverlay& c, float t)
{
    juce::Image frame (juce::Image::ARGB, 320, 480, true);
    juce::Graphics g (frame);
    c.drawCutIn (g, t);
    return frame;
}

// Scans the area with its right and bottom edges excluded and looks for an exact ARGB match.
bool anyColour (const juce::Image& img, juce::Rectangle<int> area, uint32_t argb)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (img.getPixelAt (x, y).getARGB() == argb)
                return true;
    return false;
}
} // namespace

TEST (CutInPictureConsole, TheLineTurnsOrangeAfterLandingAndTheRepeatShowsNoActors)
{
    PuLeNOverlay c (true);
    c.rules.cutInActive = true;
    // Cut-in length 11 s, the same length the timeline tests run to.
    c.rules.cutInLength = 11.0f;

    const auto landed = paintCutIn (c, 5.0f);
    // The area covers rows 222 to 299 across the full width.
    EXPECT_TRUE (anyColour (landed, { 0, 222, 320, 78 }, 0xFFF87800)) << "orange line rows";
    EXPECT_EQ (landed.getPixelAt (2, 470).getARGB(), 0xFFFFFFFF) << "white stage";

    // The 5.0 s frame has already been painted, so growth at 2.5 s means that frame needs rotated
    // copies not yet cached. The repeat at 2.5 s must find every one of them.
    const auto cacheBefore = c.cutInShow.rotatedSprites.size();
    paintCutIn (c, 2.5f);
    const auto afterOne = c.cutInShow.rotatedSprites.size();
    EXPECT_GT (afterOne, cacheBefore);
    paintCutIn (c, 2.5f);
    EXPECT_EQ (c.cutInShow.rotatedSprites.size(), afterOne) << "a second frame reuses the cached copies";

    // A repeated cut-in at 4.5 s: the line falls alone, nothing below the top rows but the line.
    c.rules.cutInSeenBefore = true;
    const auto repeated = paintCutIn (c, 4.5f);
    // The line is laid out with the overlay's own last glyph column, so the rows it covers match
    // what was painted.
    const auto line = cp::lineLayout (4.5f, true, c.cutInShow.cutInTextMaxCol);
    int coloured = 0;
    // Rows above 40 are skipped, and rows from line.top across 13 glyph rows of pixelH each are
    // exempt. Any other pixel that is not white counts as a stray drawing.
    for (int y = 40; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const auto argb = repeated.getPixelAt (x, y).getARGB();
            if (argb != 0xFFFFFFFF && (y < line.top || y >= line.top + 13 * line.pixelH))
                ++coloured;
        }
    EXPECT_EQ (coloured, 0) << "no king, no actors, no shadows";
}

TEST (CutInPictureConsole, TheStagesOrderStripStaysAtTheTop)
{
    PuLeNOverlay c (true);
    c.play.phase = 4;
    c.play.stage = 20;
    c.rules.cutInActive = true;
    c.rules.cutInLength = 11.0f;
    c.rules.cutInSeenBefore = true;   // no actors: only the strip, the time and the line
    // Reference frame with no orders set, painted at the same time as the frame that follows.
    const auto bare = paintCutIn (c, 4.5f);

    c.play.orderKinds = { 0, 1, 2, 3 };
    c.board.orderSlots = { { 0, true, 0.5f, false }, { 1, true, 0.5f, false }, { 2, false, -1.0f, false },
                           { 3, false, -1.0f, false } };
    c.board.orderCursor = 2;
    // Same time and settings as the reference frame, now with four order kinds and slots and the
    // cursor at 2.
    const auto withOrders = paintCutIn (c, 4.5f);

    int changed = 0;
    // Only rows 40 to 139 are compared, so the difference must come from drawing near the top of
    // the stage.
    for (int y = 40; y < 140; ++y)
        for (int x = 0; x < 320; ++x)
            changed += bare.getPixelAt (x, y) != withOrders.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 100) << "the order strip is drawn over the white stage";
}
