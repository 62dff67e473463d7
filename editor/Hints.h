#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vorna
{
/** One hover area that names what the pointer rests on (editor coordinates). */
struct HintTarget
{
    int id = -1;
    juce::Rectangle<int> area;
    juce::String text;
};

/** The hint texts the editor uses, one column per entry of hintTexts. */
enum class HintEntry
{
    shortcutSheet,
    credits,
    autoFizzo
};

inline constexpr int numHintLanguages = 5;

/** hintTexts[language][entry], UTF-8; language index as readLanguageIndex gives it. */
extern const std::array<std::array<const char*, 3>, numHintLanguages> hintTexts;

/** The text of one entry; a language outside 0..4 counts as English. */
juce::String hintText (int language, HintEntry entry);

/** The six rack sections' names in section order, the same in every language. */
extern const std::array<const char*, 6> rackUnitNames;

/** What the hint targets depend on, taken from the editor's layout when they are built. */
struct HintLayout
{
    int sectionCount = 1;
    std::array<juce::Rectangle<int>, 6> foldSwitchRects {};
    float bottomBarReveal = 1.0f;
    int bottomBarFoldOffset = 0;     // foldOffset (6)
    bool fizzoLampVisible = false;
    juce::Rectangle<int> fizzoLampBounds;
    int language = 1;
};

/** The hint targets in priority order: the first that contains the pointer wins. */
std::vector<HintTarget> buildHintTargets (const HintLayout& layout);

/** The first target containing the point, or a target with id -1. */
HintTarget hintTargetAt (const std::vector<HintTarget>& targets, juce::Point<int> point);

/** Which bubble is due and when. The mouse handlers and the editor timer move it; every
    time is read from platform::millisecondCounter and compared as an unsigned difference.
    Each operation returns true when the editor should repaint. */
struct HintState
{
    static constexpr uint32_t dwellMs = 299;   // shown once more than this has passed
    static constexpr uint32_t warmMs = 800;    // warm ends once more than this has passed

    int hintHoverId = -1;
    int hintShownId = -1;
    juce::Rectangle<int> hintRect;
    juce::String hintText;
    bool hintWarm = false;
    uint32_t hintHoverStart = 0;
    uint32_t hintLeaveAt = 0;

    /** VORNAEditor::mouseMove: the pointer is at the point. */
    bool pointerMoved (const std::vector<HintTarget>& targets, juce::Point<int> point);

    /** VORNAEditor::mouseExit. */
    bool pointerLeftEditor();

    /** The editor timer's dwell step. */
    bool timerTick();

    /** A bubble is due: paint hintText for hintRect. */
    bool bubbleDue() const noexcept { return hintShownId >= 0; }
};
} // namespace vorna
