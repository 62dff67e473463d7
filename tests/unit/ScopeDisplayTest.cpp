/*
 * Checks how the scope display paints and reacts to input by rendering it into images and
 * comparing pixels, either exactly or by the largest channel difference. Each test gets a fresh
 * fixture with palette 0 applied and a 300 x 140 size. The fixture also has a manual clock that
 * starts at 10000 ms, so the stamps the scope records read back as that value. Tests move time
 * forward with clock.advance and repaint, so each animation phase (caption fade, guide growth,
 * spark lifetime) is checked at known instants. Mouse input reaches the scope through a
 * MouseDriver bound to it.
 */
#include "InstrumentTestSupport.h"

#include "ui/ScopeDisplay.h"
#include "ui/ScopeGeometry.h"
#include "ui/ThemePalette.h"

#include <cmath>

using namespace vorna;
using vorna::test::MouseDriver;
using P = ThemePalette;

namespace
{
// Exact pixel comparison over the area, stopping at the first mismatch; an empty area compares
// equal.
bool sameImage (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The largest difference of any channel between two pictures inside an area.
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // Alpha is not compared, and an empty area gives 0.
    int most = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            most = std::max ({ most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
        }
    return most;
}

// 300 x 140 gives the centre (150, 125) and the radius 115.
class ScopeDisplayTest : public ::testing::Test
{
protected:
    // The palette is set before any painting so the P:: colours used for the expected values match
    // what the scope draws.
    void SetUp() override
    {
        applyThemePalette (0);
        scope.setSize (300, 140);
    }

    // Declared first, so it is built before the processor and scope and destroyed after them. Its
    // start time, 10000, is what clearStamp and guideStart read back.
    test::ManualClock clock { 10000.0 };
    VORNAProcessor processor;
    ScopeDisplay scope { processor };
    MouseDriver mouse { scope };
    // Lower right corner where the hold and clear captions are painted: x runs 254 to 294 and y
    // 125 to 137, inside the 300 x 140 bounds.
    const juce::Rectangle<int> captionArea { 254, 125, 40, 12 };
};
} // namespace

TEST_F (ScopeDisplayTest, ClickHoldsAndDoubleClickClears)
{
    const auto idle = test::paintComponent (scope);
    // A single click toggles hold on and a second click at the same spot toggles it off.
    mouse.click (150.0f, 60.0f);
    EXPECT_TRUE (scope.hold);
    const auto held = test::paintComponent (scope);
    EXPECT_FALSE (sameImage (idle, held, captionArea)); // "HOLD"
    mouse.click (150.0f, 60.0f);
    EXPECT_FALSE (scope.hold);

    int clears = 0;
    scope.onClear = [&] { ++clears; };
    // The double click clears once without leaving hold on, and it stamps the clock's current
    // time.
    mouse.doubleClick (150.0f, 60.0f);
    EXPECT_FALSE (scope.hold);
    EXPECT_EQ (clears, 1);
    EXPECT_EQ (scope.clearStamp, 10000u);

    // "CLEAR" at full strength up to 1.4 s, fading over the next 0.6 s, gone at 2 s.
    const auto full = test::paintComponent (scope);
    // The caption's strength is its largest channel change against the idle picture; above 60
    // means it is plainly visible.
    const int strength = largestDifference (full, idle, captionArea);
    EXPECT_GT (strength, 60);
    clock.advance (1400.0);
    // At 1.4 s the caption has not started fading, so the difference is unchanged.
    EXPECT_EQ (largestDifference (test::paintComponent (scope), idle, captionArea), strength);
    clock.advance (300.0);
    const int half = largestDifference (test::paintComponent (scope), idle, captionArea);
    // At 1.7 s half of the 0.6 s fade has passed. For a strength of 120 the test accepts 60 within
    // 17 (120 / 8 + 2).
    EXPECT_NEAR (half, strength / 2, strength / 8 + 2);
    clock.advance (300.0);
    // At 2.0 s the whole component matches idle, not just the caption area.
    EXPECT_TRUE (sameImage (test::paintComponent (scope), idle, scope.getLocalBounds()));

    // While the caption shows, "CLEAR" wins over "HOLD"; afterwards "HOLD" shows again.
    scope.flashClearCaption();
    scope.hold = true;
    EXPECT_FALSE (sameImage (test::paintComponent (scope), held, captionArea));
    clock.advance (2000.0);
    // Two seconds later the caption area matches the earlier held picture again.
    EXPECT_TRUE (sameImage (test::paintComponent (scope), held, captionArea));
}

TEST_F (ScopeDisplayTest, GuideGrowsHoldsAndFades)
{
    const auto none = test::paintComponent (scope);
    // The guide start is stamped now, and at zero elapsed time nothing is drawn yet.
    scope.showGuide (1);
    EXPECT_EQ (scope.guideIndex, 1);
    EXPECT_EQ (scope.guideStart, 10000u);
    EXPECT_TRUE (sameImage (test::paintComponent (scope), none, scope.getLocalBounds())); // nothing grown yet

    clock.advance (350.0);
    const auto growing = test::paintComponent (scope);
    EXPECT_FALSE (sameImage (growing, none, scope.getLocalBounds()));
    // Guide at 1.0 s: the grown picture must differ clearly (more than 10) from the one at 0.35 s.
    clock.advance (650.0);
    const auto grown = test::paintComponent (scope);
    EXPECT_GT (largestDifference (grown, growing, scope.getLocalBounds()), 10);
    clock.advance (600.0);
    EXPECT_TRUE (sameImage (test::paintComponent (scope), grown, scope.getLocalBounds())); // full until 1.6 s
    // At 1.85 s the guide is fading, so its difference from the empty picture is smaller, while
    // the index is still kept.
    clock.advance (250.0);
    const int fading = largestDifference (test::paintComponent (scope), none, scope.getLocalBounds());
    EXPECT_LT (fading, largestDifference (grown, none, scope.getLocalBounds()));
    EXPECT_EQ (scope.guideIndex, 1);
    clock.advance (250.0); // 2.1 s
    EXPECT_TRUE (sameImage (test::paintComponent (scope), none, scope.getLocalBounds()));
    // Checked after painting at 2.1 s: the guide is gone and the index reads -1.
    EXPECT_EQ (scope.guideIndex, -1);

    // A new guide restarts the animation, in its own colour.
    for (int index : { 0, 2, 4, 5, 7 })
    {
        scope.showGuide (index);
        // Each guide starts at the current time and is checked 1 s later, so every index is seen
        // once it has grown.
        clock.advance (1000.0);
        EXPECT_FALSE (sameImage (test::paintComponent (scope), none, scope.getLocalBounds())) << index;
    }
}

TEST_F (ScopeDisplayTest, WidthGlowTintsAndBrightensTheWedges)
{
    const auto o = scopeCentre (300.0f, 140.0f);
    // A point at 80 degrees and 60 px from the centre, well inside the 115 px radius, lies in a
    // wedge.
    const auto inWedge = scopePolar (o, juce::degreesToRadians (80.0f), 60.0f).toInt();
    // Expected pixel: the glow colour with its alpha scaled by factor and capped at 255, laid over
    // the background. For example, an alpha of 100 scaled by 3.5 would give 350 and be capped to
    // 255.
    const auto expected = [] (float factor) {
        const auto glow = P::scopeGlow.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) P::scopeGlow.getAlpha() * factor)));
        return P::scopeBackground.overlaidWith (glow);
    };
    EXPECT_TRUE (test::nearColour (test::paintComponent (scope).getPixelAt (inWedge.x, inWedge.y), expected (1.0f), 3));
    scope.widthGlow = 1.0f;
    const auto glowing = test::paintComponent (scope).getPixelAt (inWedge.x, inWedge.y);
    // With widthGlow at 1 the glow's alpha is scaled by 3.5; on failure both colours are printed.
    EXPECT_TRUE (test::nearColour (glowing, expected (3.5f), 3)) << glowing.toDisplayString (true) << " " << expected (3.5f).toDisplayString (true);
    scope.hold = true; // no tint while held
    EXPECT_TRUE (test::nearColour (test::paintComponent (scope).getPixelAt (inWedge.x, inWedge.y), expected (1.0f), 3));
}

TEST_F (ScopeDisplayTest, SparksLiveForTheirTime)
{
    // Sparks are timed by sparkClock, not by the manual clock, so it is set by hand.
    scope.sparkClock = 10000;
    const auto none = test::paintComponent (scope);
    // Its first two fields give the angle and the fraction of the radius, as p below shows; the
    // last field is the time compared with sparkClock. At 10000 (300 later) it shows, and at 10350
    // (650 later) it is gone.
    scope.sparks.push_back ({ 0.5f, 0.6f, 1.0f, 3.0f, 9700u });
    const auto p = scopePolar (scopeCentre (300.0f, 140.0f), 0.5f, 0.6f * 115.0f).toInt();
    // A 7 x 7 box centred on the spark's point.
    const juce::Rectangle<int> around (p.x - 3, p.y - 3, 7, 7);
    EXPECT_FALSE (sameImage (test::paintComponent (scope), none, around));
    scope.sparkClock = 10350;
    EXPECT_TRUE (sameImage (test::paintComponent (scope), none, around));
}

TEST_F (ScopeDisplayTest, TinySizesPaintOnlyInsideTheirBounds)
{
    // Held bins, a level, a spark and a guide are all set so every layer is drawn at each tiny
    // size.
    scope.heldBinsDb.fill (-3.0f);
    scope.levelDb = -6.0f;
    scope.sparks.push_back ({ 0.1f, 0.5f, 1.0f, 2.0f, 10000u });
    scope.sparkClock = 10000;
    constexpr int margin = 20;
    for (int index : { 1, 3 })
    {
        // The second guide starts at 10300 and is painted 300 ms into its growth.
        scope.showGuide (index);
        clock.advance (300.0);
        for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (4, 10), juce::Point<int> (12, 30), juce::Point<int> (60, 40) })
        {
            SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y) + ", guide " + juce::String (index));
            scope.setSize (size.x, size.y);
            const auto w = (float) size.x, h = (float) size.y;
            const auto centre = scopeCentre (w, h);
            const float radius = scopeRadius (w, h);
            EXPECT_TRUE (std::isfinite (centre.x) && std::isfinite (centre.y));
            EXPECT_TRUE (std::isfinite (radius));
            EXPECT_GE (radius, 0.0f);
            // The level radius must never exceed the display radius, even at zero size.
            EXPECT_LE (scopeLevelRadius (scope.levelDb, radius), radius);

            // Painted without the clip a parent would give: nothing may land outside.
            juce::Image image (juce::Image::ARGB, size.x + 2 * margin, size.y + 2 * margin, true);
            {
                juce::Graphics g (image);
                g.setOrigin ({ margin, margin });
                // Called directly rather than through paintComponent so no clip hides drawing
                // outside the bounds.
                scope.paint (g);
            }
            const juce::Rectangle<int> inside (margin, margin, size.x, size.y);
            int outside = 0, painted = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() != 0)
                        ++(inside.contains (x, y) ? painted : outside);
            EXPECT_EQ (outside, 0);
            if (! inside.isEmpty())
            {
                // For 4 x 10 at least 21 of the 40 pixels must be painted; a 0 x 0 size is exempt.
                EXPECT_GT (painted, inside.getWidth() * inside.getHeight() / 2) << "the background fills the display";
            }
        }
    }
}
