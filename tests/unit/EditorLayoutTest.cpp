/*
 * Checks the rack fold geometry, the named layout table, the scale maths and the bottom bar as
 * free functions, then editors built by the EditorTest fixture, whose processor state stores the
 * fold mask as "rackMask". RackFolds runs against the edition table, where only section 3 folds,
 * and against a two-section table that adds section 4 and an 18-unit bottom bar. The editor cases
 * check that the stored mask sets the folds at construction and on reload, that unfolding animates
 * over seven ticks, and that children sit at their design rectangles or are parked off screen.
 */
#include "EditorTestSupport.h"

using namespace vorna;
using vorna::test::EditorTest;

// The editor height is 224 minus foldOffset (6), which grows with section 3's fold: 1.0 gives 126,
// so the height is 98; 0.5 gives 63, so 161.
TEST (RackFoldsGeometry, EditionHeightsFollowTheMultibandFold)
{
    RackFolds folds (editionRackSections());
    EXPECT_EQ (folds.sectionCount(), 1);

    struct Case { float fold; int offset, height; };
    for (const auto& c : { Case { 0.0f, 0, 224 }, Case { 0.5f, 63, 161 }, Case { 1.0f, 126, 98 } })
    {
        folds.foldAmount[3] = c.fold;
        EXPECT_EQ (folds.foldOffset (6), c.offset) << c.fold;
        EXPECT_EQ (folds.foldOffset (3), 0) << "nothing above the multiband section folds";
        EXPECT_EQ (folds.editorHeight(), c.height) << c.fold;
    }
}

// Section 3 starts at y 64 and folds to a 34-unit strip, so 64 + 34 = 98. Points in that strip,
// and rectangles inside the folded section, map to nothing.
TEST (RackFoldsGeometry, FoldedSectionGivesItsStripAndHidesItsPoints)
{
    RackFolds folds (editionRackSections());
    folds.sectionOpen[3] = false;
    folds.foldAmount[3] = 1.0f;
    EXPECT_EQ (folds.foldedStripRect (3), juce::Rectangle<int> (0, 64, 980, 34));
    EXPECT_TRUE (folds.foldedStripRect (4).isEmpty()); // no height
    EXPECT_EQ (folds.designPointAt ({ 500, 80 }), noDesignPoint);
    EXPECT_TRUE (folds.visibleRect ({ 199, 126, 60, 60 }).isEmpty());
    EXPECT_FALSE (folds.allSectionsOpen());
}

// With nothing folded, design and screen points match for y 0 to 223; y 224 and below lie outside
// every section.
TEST (RackFoldsGeometry, DesignPointsAndVisibleRects)
{
    RackFolds folds (editionRackSections());
    struct Case { juce::Point<int> in, out; };
    for (const auto& c : { Case { { 500, 40 }, { 500, 40 } },           // title band
                           Case { { 500, 100 }, { 500, 100 } },         // open multiband section
                           Case { { 500, 223 }, { 500, 223 } },
                           Case { { 500, 300 }, noDesignPoint },        // below every section
                           Case { { 500, 224 }, noDesignPoint } })
        EXPECT_EQ (folds.designPointAt (c.in), c.out) << c.in.toString();

    EXPECT_EQ (folds.visibleRect ({ 30, 5, 59, 54 }), juce::Rectangle<int> (30, 5, 59, 54));
    EXPECT_EQ (folds.visibleRect ({ 812, 575, 92, 24 }), juce::Rectangle<int> (812, 575, 92, 24)); // no section
    // With one section there is no bottom bar and so no corner button, and only section 3 has a
    // fold switch.
    EXPECT_TRUE (folds.cornerButtonRect().isEmpty());
    for (int i : { -1, 0, 2, 4, 5, 6 })
        EXPECT_TRUE (folds.foldSwitchRect (i).isEmpty()) << i;
    EXPECT_EQ (folds.foldSwitchRect (3), juce::Rectangle<int> (50, 227, 14, 11)) << "below the editor's 224 units";
    EXPECT_TRUE (folds.sectionRect (6).isEmpty());
}

// loadMask (0) would fold everything, but the one foldable section stays open, so the height stays
// 224 and openMask sets all six bits.
TEST (RackFoldsGeometry, SingleSectionEditionNeverFolds)
{
    RackFolds folds (editionRackSections());
    folds.loadMask (0);
    for (int i = 0; i < numRackSections; ++i)
        EXPECT_TRUE (folds.sectionOpen[(size_t) i]);
    EXPECT_EQ (folds.editorHeight(), 224);
    EXPECT_EQ (folds.openMask(), 63);
}

// The bottom bar makes the height 224 + 18 = 242. The corner button shares the coffee-break
// button's rectangle.
TEST (RackFoldsGeometry, TwoSectionsFoldInSevenTicksWithABottomBar)
{
    RackFolds folds (test::twoSectionTable());
    EXPECT_EQ (folds.sectionCount(), 2);
    EXPECT_EQ (folds.editorHeight(), 242) << "the bottom bar adds its 18 units";
    EXPECT_EQ (folds.cornerButtonRect(), juce::Rectangle<int> (916, 226, 24, 14));
    EXPECT_EQ (folds.foldSwitchRect (3), juce::Rectangle<int> (41, 227, 14, 11));
    EXPECT_EQ (folds.foldSwitchRect (4), juce::Rectangle<int> (59, 227, 14, 11));
    EXPECT_TRUE (folds.foldSwitchRect (0).isEmpty());

    // Clearing sectionOpen only sets the target. stepAnimation moves foldAmount towards it and
    // returns false once it gets there, after seven ticks in each direction. In this table section
    // 3 gives up 46 units.
    folds.sectionOpen[3] = false;
    int ticks = 0;
    while (folds.stepAnimation())
        ++ticks;
    EXPECT_EQ (ticks, 7);
    EXPECT_EQ (folds.foldAmount[3], 1.0f);
    EXPECT_EQ (folds.editorHeight(), 242 - 46);
    EXPECT_EQ (folds.foldedStripRect (4), juce::Rectangle<int>()); // still open
    // Section 4 starts at design y 144, so it shows at 144 - 46 = 98, and screen (10, 100) maps to
    // (10, 146); screen y 80 lies in section 3's strip.
    EXPECT_EQ (folds.visibleSectionRect (4), juce::Rectangle<int> (0, 98, 980, 80));
    EXPECT_EQ (folds.designPointAt ({ 10, 100 }), juce::Point<int> (10, 146)) << "the lower section moved up by 46";
    EXPECT_EQ (folds.designPointAt ({ 10, 80 }), noDesignPoint) << "the folded strip maps to no design point";

    folds.sectionOpen[3] = true;
    ticks = 0;
    while (folds.stepAnimation())
        ++ticks;
    EXPECT_EQ (ticks, 7);
    EXPECT_EQ (folds.foldAmount[3], 0.0f);

    // loadMask jumps without animating: 0b100111 clears bits 3 and 4, so both sections fold at
    // once and the height is 242 - 92 = 150.
    folds.loadMask (0b100111);
    EXPECT_FALSE (folds.sectionOpen[3]);
    EXPECT_FALSE (folds.sectionOpen[4]);
    EXPECT_TRUE (folds.sectionOpen[5]);
    EXPECT_EQ (folds.foldAmount[3], 1.0f);
    EXPECT_EQ (folds.foldAmount[4], 1.0f);
    EXPECT_EQ (folds.openMask(), 0b100111);
    EXPECT_EQ (folds.editorHeight(), 242 - 92);
}

// The lookup is exact and case-sensitive, so "titlelogo" finds nothing.
TEST (EditorLayoutNames, TableOfNamedRectangles)
{
    EXPECT_EQ (defaultLayoutRects().size(), 30u);
    struct Case { const char* name; juce::Rectangle<int> rect; };
    for (const auto& c : { Case { "titleLogo", { 30, 5, 59, 54 } }, Case { "fizzoAutoLamp", { 804, 91, 22, 22 } },
                           Case { "mbPowerLabel", { 28, 90, 58, 14 } }, Case { "stMonoBadge", { 812, 575, 92, 24 } },
                           Case { "limValOut", { 650, 339, 56, 20 } }, Case { "nothing", {} }, Case { "titlelogo", {} } })
        EXPECT_EQ (defaultLayoutRect (c.name), c.rect) << c.name;
}

// The width is 980 times the scale, and the scaled height never drops below 1.
TEST (EditorScaleMaths, ShellSizeAndWidthLimits)
{
    EXPECT_EQ (scaledEditorSize (224, 1.0f), juce::Point<int> (980, 224));
    EXPECT_EQ (scaledEditorSize (224, 1.5f), juce::Point<int> (1470, 336));
    EXPECT_EQ (scaledEditorSize (98, 0.5f), juce::Point<int> (490, 49));
    EXPECT_EQ (scaledEditorSize (0, 0.5f), juce::Point<int> (490, 1));

    // The limits run from 490 / scale to 2450 / scale, with the low end rounded up and the high
    // end rounded down: 0.75 gives 653.3 and 3266.7, so 654 and 3266. A scale of 0 gets the limits
    // of 0.1.
    struct Case { float scale; int lo, hi; };
    for (const auto& c : { Case { 1.0f, 490, 2450 }, Case { 2.0f, 245, 1225 }, Case { 0.5f, 980, 4900 },
                           Case { 2.5f, 196, 980 }, Case { 0.75f, 654, 3266 }, Case { 0.0f, 4900, 24500 } })
    {
        EXPECT_EQ (editorWidthLimits (c.scale).getStart(), c.lo) << c.scale;
        EXPECT_EQ (editorWidthLimits (c.scale).getEnd(), c.hi) << c.scale;
    }
}

//==============================================================================
TEST_F (EditorTest, EditorFoldsFollowTheMaskAndParkFoldedChildren)
{
    // Mask 55 folds section 3 before the editor exists, so the editor opens at 196. The threshold
    // bar (centre y 114) and the band strip (centre y 90) fall in section 3, which spans 64 to
    // 144, and are parked; the low gain knob's centre at 156 lies in section 4.
    setRackSectionTable (&test::twoSectionTable());
    processor.parameters.state.setProperty ("rackMask", 63 & ~(1 << 3), nullptr);
    auto editor = makeEditor();

    EXPECT_FALSE (editor->sectionOpen[3]);
    EXPECT_EQ (editor->getHeight(), 196);
    // A child belongs to the section that holds its centre.
    EXPECT_EQ (editor->thresholdBars[0].getY(), 107 + offScreenShift);
    EXPECT_EQ (editor->bandStrip.getY(), 82 + offScreenShift);
    EXPECT_EQ (editor->gainLowKnob.getY(), 126 - 46) << "centre in the lower section, which moved up";

    // Unfolding: the section's children come back at once, its power switch only at the end.
    editor->sectionOpen[3] = true;
    // The stored mask reads 63 before any tick has run.
    editor->writeRackMask();
    EXPECT_EQ ((int) processor.parameters.state.getProperty ("rackMask"), 63);
    int ticks = 0;
    while (editor->stepFoldAnimation())
    {
        ++ticks;
        EXPECT_EQ (editor->getHeight(), editor->editorHeight());
        if (editor->foldAmount[3] > 0.0f)
        {
            EXPECT_GE (editor->compPower.getY(), offScreenShift) << "tick " << ticks;
        }
    }
    EXPECT_EQ (ticks, 7);
    EXPECT_EQ (editor->getHeight(), 242);
    EXPECT_EQ (editor->gainLowKnob.getBounds(), juce::Rectangle<int> (199, 126, 60, 60));
    EXPECT_EQ (editor->compPower.getBounds(), juce::Rectangle<int> (28, 102, 58, 96));
}

TEST_F (EditorTest, EditionEditorIgnoresAMaskThatFoldsItsOnlySection)
{
    // -1 means no stored mask, and 0 and 71 clear bit 3. Size and open state ignore all of them,
    // while readRackMask returns the stored bits masked to 63, or 63 when none are stored.
    for (int mask : { -1, 0, 8, 64 + 7 })
    {
        if (mask < 0)
            processor.parameters.state.removeProperty ("rackMask", nullptr);
        else
            processor.parameters.state.setProperty ("rackMask", mask, nullptr);
        auto editor = makeEditor();
        EXPECT_EQ (editor->getWidth(), 980) << mask;
        EXPECT_EQ (editor->getHeight(), 224) << mask;
        EXPECT_TRUE (editor->allSectionsOpen()) << mask;
        EXPECT_EQ (editor->readRackMask(), mask < 0 ? 63 : (mask & 63)) << mask;
    }
}

TEST_F (EditorTest, StateReloadTakesTheStoredFolds)
{
    setRackSectionTable (&test::twoSectionTable());
    auto editor = makeEditor();
    EXPECT_EQ (editor->getHeight(), 242);

    // With bit 4 cleared, reloadFoldState resizes the editor at once to 242 - 46.
    processor.parameters.state.setProperty ("rackMask", 63 & ~(1 << 4), nullptr);
    editor->reloadFoldState();
    EXPECT_FALSE (editor->sectionOpen[4]);
    EXPECT_EQ (editor->foldAmount[4], 1.0f) << "a reload jumps, it does not animate";
    EXPECT_EQ (editor->getHeight(), 196);

    // openAllSections restores the height and also writes 63 back to the stored mask.
    editor->openAllSections();
    EXPECT_EQ (editor->getHeight(), 242);
    EXPECT_EQ ((int) processor.parameters.state.getProperty ("rackMask"), 63);
}

TEST_F (EditorTest, ChildrenSitAtTheirDesignRectangles)
{
    auto editor = makeEditor();
    struct Case { juce::Component* c; juce::Rectangle<int> r; };
    // These are edition-table rectangles at scale 1. Those below y 224, such as the stereo and
    // memory buttons, lie outside every section and are set unchanged.
    const Case cases[] = {
        { &editor->presetBox, { 733, 19, 186, 26 } },      { &editor->presetUpButton, { 923, 19, 22, 26 } },
        { &editor->presetDownButton, { 947, 19, 22, 26 } }, { &editor->compPower, { 28, 102, 58, 96 } },
        { &editor->fizzoAutoLamp, { 804, 91, 22, 22 } },    { &editor->thresholdBars[1], { 354, 107, 134, 14 } },
        { &editor->bandStrip, { 133, 82, 576, 16 } },       { &editor->gainHighKnob, { 583, 126, 60, 60 } },
        { &editor->depthSlider, { 744, 118, 220, 46 } },    { &editor->undoButton, { 665, 20, 26, 24 } },
        { &editor->redoButton, { 695, 20, 26, 24 } },       { &editor->depthLcd, { 800, 173, 110, 22 } },
        { &editor->gainMidLcd, { 373, 188, 96, 22 } },      { &editor->limiterAutoLamp, { 757, 757, 26, 26 } },
        { &editor->trimAutoLamp, { 811, 143, 26, 26 } },    { &editor->stereoUseCaseButtons[4], { 584, 581, 96, 32 } },
        { &editor->memButtons[7], { 478, 621, 96, 32 } },   { &editor->scaleGrip, { 964, 208, 16, 16 } },
        { editor->flameOverlay.get(), { 0, 0, 980, 224 } }, { editor->autoScanLayer.get(), { 0, 0, 980, 224 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c->getBounds(), c.r) << c.c->getComponentID() << " " << c.c->getName();
}

TEST (BottomBar, OneSetOfRectanglesForPaintHitsAndHints)
{
    // The bar starts at 224 minus the given fold offset. Its buttons step 30 units from x 886 at y
    // 226 minus that offset, and an index outside the button range gives an empty rectangle.
    EXPECT_EQ (bottomBarRect (0), juce::Rectangle<int> (0, 224, 980, 18));
    EXPECT_EQ (bottomBarRect (30), juce::Rectangle<int> (0, 194, 980, 18));
    EXPECT_EQ (bottomBarButtonRect (shortcutSheetButton, 0), juce::Rectangle<int> (886, 226, 24, 14));
    EXPECT_EQ (bottomBarButtonRect (coffeeBreakButton, 0), juce::Rectangle<int> (916, 226, 24, 14));
    EXPECT_EQ (bottomBarButtonRect (creditsButton, 12), juce::Rectangle<int> (946, 214, 24, 14));
    EXPECT_TRUE (bottomBarButtonRect (-1, 0).isEmpty());
    EXPECT_TRUE (bottomBarButtonRect (numBottomBarButtons, 0).isEmpty());

    // Hint targets reuse the button rectangles, so each button's centre at offset 12 hits its own
    // target id.
    HintLayout layout;
    layout.sectionCount = 2;
    layout.bottomBarFoldOffset = 12;
    const auto targets = buildHintTargets (layout);
    EXPECT_EQ (hintTargetAt (targets, bottomBarButtonRect (shortcutSheetButton, 12).getCentre()).id, 7);
    EXPECT_EQ (hintTargetAt (targets, bottomBarButtonRect (creditsButton, 12).getCentre()).id, 8);
}
