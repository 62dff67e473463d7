/*
 * Holds the rack's fixed geometry and turns each section's fold state into editor geometry.
 * RackFolds copies a rack table and keeps, per section, a wanted open flag and an animated fold
 * amount. From these it works out the editor height and where sections, folded strips, fold
 * switches and the bottom bar sit. It also maps editor points back to design points. stepAnimation
 * moves the fold amounts toward the flags once per tick, so geometry read between ticks shows
 * positions partway through a fold.
 */
#include "editor/EditorLayout.h"

#include "editor/SettingsFiles.h"

#include <atomic>
#include <cmath>

namespace vorna
{
namespace
{
// Only multiband has a height: 160 rows starting below the 64-row title band, so it ends at 224,
// where the zero-height STEREO and LIMITER entries start.
const RackSectionTable editionTable { {
    { "TRIM", "trim_on", { 0, 64, 980, 0 } },
    { "EVEN", "even_on", { 0, 64, 980, 0 } },
    { "EQ", "eq_on", { 0, 64, 980, 0 } },
    { "multiband", "comp_on", { 0, 64, 980, 160 } },
    { "STEREO", "st_on", { 0, 224, 980, 0 } },
    { "LIMITER", "lim_on", { 0, 224, 980, 0 } },
} };

// Holds a pointer, not a copy, so an installed table must outlive its installation; nullptr falls
// back to editionTable.
std::atomic<const RackSectionTable*> installedTable { nullptr };

const std::array<NamedRect, 30> layoutTable { {
    { "titleLogo", { 30, 5, 59, 54 } },
    { "titleWordmark", { 98, 17, 210, 30 } },
    { "presetLabel", { 655, 19, 70, 26 } },
    { "fizzoAutoLamp", { 804, 91, 22, 22 } },
    { "eqAutoLamp", { 842, 291, 22, 22 } },
    { "declipLamp", { 688, 96, 22, 22 } },
    { "denoiseLamp", { 688, 134, 22, 22 } },
    { "rideLcd", { 134, 96, 106, 107 } },
    { "trimLcdPanel", { 136, 99, 276, 66 } },
    { "trimPeakMeter", { 451, 119, 228, 24 } },
    { "trimPowerLabel", { 28, 75, 58, 14 } },
    { "evenPowerLabel", { 28, 7, 58, 14 } },
    { "eqPowerLabel", { 28, 220, 58, 14 } },
    { "mbPowerLabel", { 28, 90, 58, 14 } },
    { "stPowerLabel", { 28, 535, 58, 14 } },
    { "limPowerLabel", { 28, 692, 58, 14 } },
    { "trimLabel", { 733, 77, 243, 15 } },
    { "fizzoLabel", { 736, 94, 243, 15 } },
    { "stCenterLabel", { 740, 531, 121, 15 } },
    { "stWidthLabel", { 848, 531, 121, 15 } },
    { "limGainLabel", { 740, 687, 121, 15 } },
    { "limOutLabel", { 848, 687, 121, 15 } },
    { "stMonoBadge", { 812, 575, 92, 24 } },
    { "stSlotA", { 584, 581, 96, 32 } },
    { "stSlotB", { 372, 621, 96, 32 } },
    { "stSlotC", { 478, 621, 96, 32 } },
    { "stSlotD", { 584, 621, 96, 32 } },
    { "limValIn", { 650, 255, 56, 20 } },
    { "limValGr", { 650, 297, 56, 20 } },
    { "limValOut", { 650, 339, 56, 20 } },
} };
} // namespace

const RackSectionTable& editionRackSections() noexcept { return editionTable; }

const RackSectionTable& activeRackSections() noexcept
{
    const auto* t = installedTable.load();
    return t != nullptr ? *t : editionTable;
}

void setRackSectionTable (const RackSectionTable* table) noexcept { installedTable.store (table); }

std::span<const NamedRect> defaultLayoutRects() noexcept { return layoutTable; }

juce::Rectangle<int> defaultLayoutRect (juce::StringRef name) noexcept
{
    // Linear search by exact name; an unknown name gives the empty rectangle.
    for (const auto& e : layoutTable)
        if (name == juce::StringRef (e.name))
            return e.rect;
    return {};
}

// std::lround rounds halves away from zero: 62.5 becomes 63 and -62.5 becomes -63.
int roundHalfAway (float v) noexcept { return (int) std::lround (v); }

//==============================================================================
RackFolds::RackFolds (const RackSectionTable& table) : sections (table)
{
    // Every section starts open and unfolded, sections without height included; the table was
    // copied, so installing another table later does not reach this object.
    sectionOpen.fill (true);
    foldAmount.fill (0.0f);
}

bool RackFolds::hasHeight (int i) const noexcept
{
    return i >= 0 && i < numRackSections && sections[(size_t) i].rect.getHeight() > 0;
}

juce::Rectangle<int> RackFolds::sectionRect (int i) const noexcept
{
    return i >= 0 && i < numRackSections ? sections[(size_t) i].rect : juce::Rectangle<int>();
}

int RackFolds::sectionCount() const noexcept
{
    int n = 0;
    for (int i = 0; i < numRackSections; ++i)
        n += hasHeight (i) ? 1 : 0;
    return n;
}

// How far section k and everything below it has moved up. Each earlier section with height gives
// up its height minus the 34-row strip, scaled by its fold amount, and the sum is rounded once. A
// fully folded 160-row multiband section gives (160 - 34) * 1 = 126.
int RackFolds::foldOffset (int k) const noexcept
{
    float sum = 0.0f;
    for (int i = 0; i < std::min (k, numRackSections); ++i)
        if (hasHeight (i))
            sum += (float) (sections[(size_t) i].rect.getHeight() - foldedStripHeight) * foldAmount[(size_t) i];
    return roundHalfAway (sum);
}

int RackFolds::editorHeight() const noexcept
{
    // 242 is the 224-row design bottom plus the 18-row bar; below two sections the bar is dropped,
    // so the edition's single open section gives 242 - 0 - 18 = 224.
    return 242 - foldOffset (numRackSections) - (sectionCount() < 2 ? bottomBarHeight : 0);
}

juce::Rectangle<int> RackFolds::foldSwitchRect (int i) const noexcept
{
    if (! hasHeight (i))
        return {};
    // Centres a row of 14-wide switches on x = 57, one every 18 columns, with sections without
    // height taking no slot; two sections make a 32-wide row with switches at 41 and 59.
    int a = 57 - (sectionCount() * 18 - 4) / 2;
    for (int j = 0; j < i; ++j)
        if (hasHeight (j))
            a += 18;
    return { a, 227 - foldOffset (numRackSections), 14, 11 };
}

juce::Rectangle<int> bottomBarRect (int barFoldOffset) noexcept
{
    return { 0, 224 - barFoldOffset, designWidth, bottomBarHeight };
}

juce::Rectangle<int> bottomBarButtonRect (int button, int barFoldOffset) noexcept
{
    // Button lefts indexed by BottomBarButton; each button is 24 by 14, two rows below the bar's
    // top, and an index out of range gives the empty rectangle.
    constexpr int left[numBottomBarButtons] = { 886, 916, 946 };
    if (button < 0 || button >= numBottomBarButtons)
        return {};
    return { left[button], bottomBarRect (barFoldOffset).getY() + 2, 24, 14 };
}

juce::Rectangle<int> RackFolds::cornerButtonRect() const noexcept
{
    // The corner button, like the bar itself, exists only with two or more sections, matching
    // editorHeight dropping the bar below that.
    if (sectionCount() > 1)
        return bottomBarButtonRect (coffeeBreakButton, foldOffset (numRackSections));
    return {};
}

juce::Rectangle<int> RackFolds::bottomBarRect() const noexcept
{
    if (sectionCount() > 1)
        return vorna::bottomBarRect (foldOffset (numRackSections));
    return {};
}

juce::Rectangle<int> RackFolds::foldedStripRect (int i) const noexcept
{
    // A strip shows as soon as a section is wanted folded, from the first frame of its fold, at
    // the section's top moved up by the folds above it.
    if (! hasHeight (i) || sectionOpen[(size_t) i])
        return {};
    return { 0, sections[(size_t) i].rect.getY() - foldOffset (i), designWidth, foldedStripHeight };
}

juce::Rectangle<int> RackFolds::visibleSectionRect (int i) const noexcept
{
    if (! hasHeight (i))
        return {};
    const auto& r = sections[(size_t) i].rect;
    // The hidden part is rounded per section, so it can differ by a row from this section's share
    // of the rounded foldOffset sum; half folded, a 160-row section hides 63 rows and shows 97.
    const int hidden = roundHalfAway ((float) (r.getHeight() - foldedStripHeight) * foldAmount[(size_t) i]);
    return { 0, r.getY() - foldOffset (i), designWidth, r.getHeight() - hidden };
}

juce::Point<int> RackFolds::designPointAt (juce::Point<int> p) const noexcept
{
    if (p.y < titleBandHeight)
        return p;
    for (int i = 0; i < numRackSections; ++i)
    {
        if (! hasHeight (i))
            continue;
        const auto& r = sections[(size_t) i].rect;
        const int top = r.getY() - foldOffset (i);
        const int hidden = roundHalfAway ((float) (r.getHeight() - foldedStripHeight) * foldAmount[(size_t) i]);
        // A hit in a section wanted folded, even mid-animation, yields noDesignPoint so folding
        // controls take no input; in an open one the point is shifted back down by the offset
        // above it.
        if (p.y >= top && p.y < top + r.getHeight() - hidden)
            return sectionOpen[(size_t) i] ? juce::Point<int> (p.x, p.y + foldOffset (i)) : noDesignPoint;
    }
    // Points below every section, such as those on the bottom bar, also end here.
    return noDesignPoint;
}

int RackFolds::sectionContaining (int y) const noexcept
{
    for (int i = 0; i < numRackSections; ++i)
        if (hasHeight (i) && y >= sections[(size_t) i].rect.getY() && y < sections[(size_t) i].rect.getBottom())
            return i;
    return -1;
}

juce::Rectangle<int> RackFolds::visibleRect (juce::Rectangle<int> r) const noexcept
{
    if (r.getBottom() <= titleBandHeight)
        return r;
    // A rectangle belongs to the section holding its vertical centre, tested against unfolded
    // design rectangles; rectangles outside every section come back unchanged.
    const int i = sectionContaining (r.getY() + r.getHeight() / 2);
    if (i < 0)
        return r;
    return sectionOpen[(size_t) i] ? r.translated (0, -foldOffset (i)) : juce::Rectangle<int>();
}

bool RackFolds::allSectionsOpen() const noexcept
{
    for (int i = 0; i < numRackSections; ++i)
        if (hasHeight (i) && ! sectionOpen[(size_t) i])
            return false;
    return true;
}

int RackFolds::openMask() const noexcept
{
    // Bit i is section i; sections without height keep their flag, which the constructor sets, so
    // their bits stay set.
    int mask = 0;
    for (int i = 0; i < numRackSections; ++i)
        if (sectionOpen[(size_t) i])
            mask |= 1 << i;
    return mask;
}

void RackFolds::loadMask (int mask) noexcept
{
    // With fewer than two sections there are no fold switches, so the mask is ignored and
    // everything opens; fold amounts jump straight to 0 or 1.
    const bool single = sectionCount() < 2;
    for (int i = 0; i < numRackSections; ++i)
    {
        sectionOpen[(size_t) i] = single || (mask & (1 << i)) != 0;
        foldAmount[(size_t) i] = sectionOpen[(size_t) i] ? 0.0f : 1.0f;
    }
}

// Each tick moves a fold 45% of the remaining way, snaps within 0.02 and skips within 0.001.
// Folding from 0 runs 0.45, 0.6975, 0.834, 0.908, 0.950, 0.972, 0.985 and snaps to 1 on that
// seventh tick; the eighth reports no motion.
bool RackFolds::stepAnimation() noexcept
{
    bool moved = false;
    for (int i = 0; i < numRackSections; ++i)
    {
        const float target = sectionOpen[(size_t) i] ? 0.0f : 1.0f;
        auto& a = foldAmount[(size_t) i];
        if (std::abs (a - target) < foldDeadBand)
            continue;
        a += (target - a) * foldStep;
        if (std::abs (a - target) < foldSnap)
            a = target;
        moved = true;
    }
    return moved;
}

//==============================================================================
juce::Point<int> scaledEditorSize (int editorHeight, float uiScale) noexcept
{
    // At scale 1.25 a 224-row editor becomes 1225 by 280 pixels.
    const float w = (float) designWidth * uiScale;
    const float h = (float) editorHeight * uiScale;
    return { std::max (1, (int) std::lround (w)), std::max (1, (int) std::lround (h)) };
}

juce::Range<int> editorWidthLimits (float uiScale) noexcept
{
    // The scale is floored at 0.1 so the division stays finite; at scale 1 widths run 490 to 2450,
    // at scale 2 from 245 to 1225.
    const float s = std::max (uiScale, 0.1f);
    return { (int) std::ceil (490.0f / s), (int) std::floor (2450.0f / s) };
}

float resolveUiScale (float requested, bool snapToPreset) noexcept
{
    // Clamping comes first, so the preset lookup always starts from an in-range value.
    const float v = juce::jlimit (minScaleFactor, maxScaleFactor, requested);
    return snapToPreset ? scalePresets[(size_t) scalePresetIndex (v)] : v;
}
} // namespace vorna
