/*
 * Supplies hover hints: per-language texts, hover areas built from the editor's layout, and a
 * state that decides when a bubble shows. buildHintTargets lists areas in priority order and
 * hintTargetAt picks the first under the pointer. HintState reacts to pointer moves, exits and
 * timer ticks, showing a bubble after a dwell, or at once while warm from a recent bubble.
 */
#include "editor/Hints.h"

#include "editor/EditorLayout.h"
#include "platform/Clock.h"

namespace vorna
{
// Columns: shortcut-sheet button, credits button, AUTO FIZZO! lamp.
const std::array<std::array<const char*, 3>, numHintLanguages> hintTexts { {
    { "HOW TO VORNA", "SKINを着せ替え", "AUTO FIZZO! — 音を聴いて自動で決める(実験)" },
    { "HOW TO VORNA", "Change skin", "AUTO FIZZO! — Listens and sets itself (experimental)" },
    { "HOW TO VORNA", "스킨 바꾸기", "AUTO FIZZO! — 소리를 듣고 스스로 정합니다(실험)" },
    { "HOW TO VORNA", "更换皮肤", "AUTO FIZZO! — 聆听声音自动决定(实验)" },
    { "HOW TO VORNA", "Cambiar skin", "AUTO FIZZO! — Escucha y se ajusta solo (experimental)" },
} };

const std::array<const char*, 6> rackUnitNames { "AUTO TRIM", "(未使用)", "KOL-EQ", "VORNA", "KOL-S2", "KOL-L2" };

juce::String hintText (int language, HintEntry entry)
{
    // A language outside 0..4 falls back to row 1, the English row.
    const auto row = (language >= 0 && language < numHintLanguages) ? (size_t) language : (size_t) 1;
    return juce::String::fromUTF8 (hintTexts[row][(size_t) entry]);
}

std::vector<HintTarget> buildHintTargets (const HintLayout& layout)
{
    std::vector<HintTarget> targets;

    // These hints exist only with two or more sections; ids 0..5 are section indices, 7 the
    // shortcut sheet and 8 the credits button.
    if (layout.sectionCount >= 2)
    {
        for (size_t i = 0; i < layout.foldSwitchRects.size(); ++i)
            if (! layout.foldSwitchRects[i].isEmpty())
                targets.push_back ({ (int) i, layout.foldSwitchRects[i], juce::String::fromUTF8 (rackUnitNames[i]) });

        // The shortcut-sheet hint is left out until the bar is more than half revealed.
        if (layout.bottomBarReveal > 0.5f)
            targets.push_back ({ 7, bottomBarButtonRect (shortcutSheetButton, layout.bottomBarFoldOffset), hintText (layout.language, HintEntry::shortcutSheet) });

        targets.push_back ({ 8, bottomBarButtonRect (creditsButton, layout.bottomBarFoldOffset), hintText (layout.language, HintEntry::credits) });
    }

    if (layout.fizzoLampVisible)
    {
        const auto& b = layout.fizzoLampBounds;
        // Centres a 14 by 14 area on the lamp; the default lamp at 804, 91, 22 by 22 gives 808,
        // 95.
        targets.push_back ({ 14,
                             { b.getX() + (b.getWidth() - 14) / 2, b.getY() + (b.getHeight() - 14) / 2, 14, 14 },
                             hintText (layout.language, HintEntry::autoFizzo) });
    }
    return targets;
}

HintTarget hintTargetAt (const std::vector<HintTarget>& targets, juce::Point<int> point)
{
    for (const auto& t : targets)
        if (t.area.contains (point))
            return t;
    return {};
}

bool HintState::pointerMoved (const std::vector<HintTarget>& targets, juce::Point<int> point)
{
    const auto target = hintTargetAt (targets, point);
    // Staying on one target, or moving within empty space, changes nothing and asks for no
    // repaint.
    if (target.id == hintHoverId)
        return false;

    hintHoverId = target.id;
    const auto now = platform::millisecondCounter();
    if (target.id < 0)
    {
        // Leaving a shown bubble warms the state, so the next target shows at once if reached
        // before warmth runs out.
        if (hintShownId >= 0)
            hintWarm = true;
        hintShownId = -1;
        hintLeaveAt = now;
    }
    else
    {
        hintHoverStart = now;
        hintRect = target.area;
        hintText = target.text;
        // Without warmth the bubble waits for timerTick to see the dwell pass.
        hintShownId = hintWarm ? target.id : -1;
    }
    return true;
}

bool HintState::pointerLeftEditor()
{
    if (hintShownId >= 0)
        hintWarm = true;
    if (hintShownId < 0 && hintHoverId < 0)
        return false;

    hintShownId = -1;
    hintHoverId = -1;
    hintLeaveAt = platform::millisecondCounter();
    return true;
}

bool HintState::timerTick()
{
    const auto now = platform::millisecondCounter();
    bool repaint = false;
    // Unsigned subtraction keeps elapsed time right across a wrap of the millisecond counter.
    if (hintHoverId >= 0 && hintShownId < 0 && (uint32_t) (now - hintHoverStart) > dwellMs)
    {
        hintShownId = hintHoverId;
        hintWarm = true;
        repaint = true;
    }
    // Warmth only runs out while the pointer rests on no target.
    if (hintWarm && hintHoverId < 0 && (uint32_t) (now - hintLeaveAt) > warmMs)
        hintWarm = false;
    return repaint;
}
} // namespace vorna
