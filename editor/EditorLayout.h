#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <span>

namespace vorna
{
/** The editor is laid out once in a design space of this width; the shell scales it. */
inline constexpr int designWidth = 980;
inline constexpr int titleBandHeight = 64;
inline constexpr int foldedStripHeight = 34;
inline constexpr int bottomBarHeight = 18;
inline constexpr int numRackSections = 6;
/** Children of folded sections are parked this far below the editor. */
inline constexpr int offScreenShift = 100000;
/** Design point for an editor point that lies in no visible section; no hit area contains it. */
inline constexpr juce::Point<int> noDesignPoint { -9999, -9999 };

inline constexpr float foldStep = 0.45f;
inline constexpr float foldDeadBand = 0.001f;
inline constexpr float foldSnap = 0.02f;

/** One unit of the rack: its power parameter and its design rectangle (no height = not shown). */
struct RackSection
{
    const char* unit;
    const char* powerParameter;
    juce::Rectangle<int> rect;
};

using RackSectionTable = std::array<RackSection, numRackSections>;

/** This edition's rack: only the multiband unit (section 3) has a height. */
const RackSectionTable& editionRackSections() noexcept;

/** The table editors are built with. Tests install their own to exercise folding; nullptr
    restores the edition's table. Editors copy the table when they are constructed. */
const RackSectionTable& activeRackSections() noexcept;
void setRackSectionTable (const RackSectionTable* table) noexcept;

//==============================================================================
struct NamedRect
{
    const char* name;
    juce::Rectangle<int> rect;
};

/** The 30 named design rectangles the editor starts with. */
std::span<const NamedRect> defaultLayoutRects() noexcept;

/** The built-in rectangle of that name, or the empty rectangle. */
juce::Rectangle<int> defaultLayoutRect (juce::StringRef name) noexcept;

/** Half away from zero, as every fold distance is rounded. */
int roundHalfAway (float v) noexcept;

//==============================================================================
/** The bottom bar's buttons, left to right. */
enum BottomBarButton
{
    shortcutSheetButton = 0,
    coffeeBreakButton = 1,
    creditsButton = 2,
    numBottomBarButtons = 3
};

/** The bottom bar's strip, moved up by the bar's fold offset (foldOffset of the sections). */
juce::Rectangle<int> bottomBarRect (int barFoldOffset) noexcept;

/** One button of the bottom bar (BottomBarButton), for the bar's fold offset. */
juce::Rectangle<int> bottomBarButtonRect (int button, int barFoldOffset) noexcept;

//==============================================================================
/** Open/fold state of the rack's sections and all geometry that follows from it. */
class RackFolds
{
public:
    explicit RackFolds (const RackSectionTable& table);

    /** Wanted state of each section (true = unfolded) and its animated fold (0 open, 1 folded). */
    std::array<bool, numRackSections> sectionOpen {};
    std::array<float, numRackSections> foldAmount {};

    const RackSectionTable& table() const noexcept { return sections; }
    bool hasHeight (int i) const noexcept;
    juce::Rectangle<int> sectionRect (int i) const noexcept;
    int sectionCount() const noexcept;
    int foldOffset (int k) const noexcept;
    int editorHeight() const noexcept;
    juce::Rectangle<int> foldSwitchRect (int i) const noexcept;
    juce::Rectangle<int> cornerButtonRect() const noexcept;
    /** The bottom bar, which only shows with two or more sections; empty otherwise. */
    juce::Rectangle<int> bottomBarRect() const noexcept;
    juce::Rectangle<int> foldedStripRect (int i) const noexcept;
    /** Part of section i that shows (its height minus what the fold hides); empty without height. */
    juce::Rectangle<int> visibleSectionRect (int i) const noexcept;
    juce::Point<int> designPointAt (juce::Point<int> editorPoint) const noexcept;
    juce::Rectangle<int> visibleRect (juce::Rectangle<int> designRect) const noexcept;
    /** First section with a height that contains the design y, else -1. */
    int sectionContaining (int designY) const noexcept;
    bool allSectionsOpen() const noexcept;

    /** Bits of the open sections ("rackMask"). */
    int openMask() const noexcept;
    /** State reload: open flags from the mask (all open with fewer than two sections that have
        a height) and folds jumping to match. */
    void loadMask (int mask) noexcept;
    /** One animation tick; true when any section moved. */
    bool stepAnimation() noexcept;

private:
    RackSectionTable sections;
};

//==============================================================================
/** The shell's pixel size for an editor height and interface scale (products in single
    precision, rounded, at least 1). */
juce::Point<int> scaledEditorSize (int editorHeight, float uiScale) noexcept;

/** Width limits of the editor's own constrainer at an interface scale. */
juce::Range<int> editorWidthLimits (float uiScale) noexcept;

/** The interface scale a request turns into: clamped to 0.5..2.5, snapped to the nearest
    preset when asked. */
float resolveUiScale (float requested, bool snapToPreset) noexcept;
} // namespace vorna
