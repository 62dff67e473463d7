/*
 * Paints the orders at the top of the play screen from an OrderQueueFacts snapshot. drawOrderQueue
 * is the entry point: when finished, or outside phases 3 and 4, it draws the whole grid. Otherwise
 * it numbers the queued slots with orderQueuePositions and draws up to four of them as animated
 * queue icons placed by queueIconPlaces. drawOrderList then draws the remaining slots in the grid.
 * While the pop progress is below 1, both parts move and grow from their presentation-strip
 * places. The caller calls trackQueueCursor on each paint to record when the cursor advanced,
 * which starts the queue slide.
 */
#include "game/graphics/OrderQueuePainter.h"
#include "game/graphics/PixelSnap.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/OrderQueueLayout.h"

#include <cmath>

namespace vorna
{
namespace
{
constexpr uint32_t markColour = 0xFFE07818;

int nearest (float v) { return (int) std::lround (v); }
using pixelsnap::snapEven;

const juce::Image& frontFrame (const SpriteSet& sprites, int kind, int frame)
{
    // Static, so the reference returned for an out-of-range kind stays valid after the call.
    static const juce::Image none;
    if (kind < 0 || kind >= SpriteSet::numCharacters)
        return none;
    // The second index is fixed at 0, and frame & 1 alternates between two frames.
    return sprites.walkFrames[kind][0][frame & 1];
}

bool blinkOn (float gameClock)
{
    // Toggles every 0.125 s.
    return ((int64_t) std::floor (gameClock * 8.0f)) % 2 == 0;
}
} // namespace

void trackQueueCursor (int cursor, float gameClock, int& cursorSeen, float& slideStart)
{
    if (cursor == cursorSeen)
        return;
    // Only a forward move after a first recorded cursor restarts the slide; the first paint
    // (cursorSeen negative) and backward moves only record the cursor.
    if (cursorSeen >= 0 && cursorSeen < cursor)
        slideStart = gameClock;
    cursorSeen = cursor;
}

bool orderIconInColour (int stage, bool finished, bool done, bool timedOut)
{
    // Stages up to 256 show colour until the slot is finished or done; above 256, colour shows
    // once done, and after finishing it shows everywhere except undone slots on a time-out.
    if (stage <= 256)
        return ! finished && ! done;
    if (! finished)
        return done;
    return ! (timedOut && ! done);
}

std::vector<int> orderQueuePositions (const OrderQueueFacts& f)
{
    std::vector<int> positions (f.slots.size(), -1);
    int next = 0;
    // A negative cursor starts at 0; done or claimed slots keep -1 and do not advance the count.
    for (int i = std::max (0, f.cursor); i < (int) f.slots.size(); ++i)
        if (! f.slots[(size_t) i].done && ! f.slots[(size_t) i].claimed)
            positions[(size_t) i] = next++;
    return positions;
}

float orderPopProgress (int phase, float phaseClock)
{
    if (phase != 3)
        return 1.0f;
    const float e = juce::jlimit (0.0f, 1.0f, phaseClock / 0.45f);
    // Ease-out cubic: at 0.225 s, e is 0.5 and the progress is 0.875.
    return 1.0f - (1.0f - e) * (1.0f - e) * (1.0f - e);
}

void drawOrderList (juce::Graphics& g, const SpriteSet& sprites, const OrderQueueFacts& f,
                    const std::vector<int>* queuePosition, bool finished, float pop)
{
    std::vector<int> icons;
    for (int i = 0; i < (int) f.slots.size(); ++i)
    {
        if (f.slots[(size_t) i].claimed)
            continue;
        // Claimed slots never show, and in the queue view, queue places 0..3 are skipped because
        // drawOrderQueue draws them.
        if (queuePosition != nullptr)
        {
            const int q = (*queuePosition)[(size_t) i];
            if (q >= 0 && q <= 3)
                continue;
        }
        icons.push_back (i);
    }
    // k runs densely over the shown icons, so gaps left by skipped slots close up in the grid.
    const auto layout = orderGridLayout ((int) icons.size());
    const int stripSize = orderStripIconSize (f.kindCount);
    // Marks show only in the queue view of phase 4 while a charge is held.
    const bool marksOn = queuePosition != nullptr && f.phase == 4 && f.magnetCharge >= 1;
    std::vector<juce::Rectangle<int>> marked;

    for (int k = 0; k < (int) icons.size(); ++k)
    {
        const int slot = icons[(size_t) k];
        const auto& s = f.slots[(size_t) slot];
        float x = layout.centreX (k), y = layout.centreY (k);
        int size = layout.iconSize;
        if (pop < 1.0f)
        {
            const float sx = orderStripX (slot, f.kindCount), sy = orderStripY (slot, f.kindCount);
            x = sx + (x - sx) * pop;
            y = sy + (y - sy) * pop;
            // The size moves linearly from the strip size to the grid size and is kept even: grid
            // 16, strip 24 and pop 0.5 give -4 + 24 = 20.
            size = ((int) ((float) (size - stripSize) * pop) + stripSize) & ~1;
        }
        const bool colour = orderIconInColour (f.stage, finished, s.done, f.timedOut);
        const auto& picture = colour ? frontFrame (sprites, s.kind, 0)
                                     : sprites.greyIcons[juce::jlimit (0, SpriteSet::numCharacters - 1, s.kind)];
        const int left = nearest (x - (float) size / 2.0f), top = nearest (y - (float) size / 2.0f);
        drawSpriteSquare (g, picture, (float) left, (float) top, std::max (size, 2));

        // Above stage 256, before finishing, a done slot sparkles for 0.6 s of its tickTime.
        if (f.stage > 256 && ! finished && s.done && s.tickTime < 0.6f)
            drawSparkle (g, snapEven (x + (float) size / 4.0f), snapEven (y - (float) size / 4.0f), s.tickTime);

        if (marksOn)
        {
            const int q = (*queuePosition)[(size_t) slot];
            // Only places 4 and on reach this point. They are marked within the charge on blink-on
            // frames, or steadily while charging if the last gain added them: charge 6 and gain 2
            // keep place 4 and 5 lit.
            if (q >= 0 && q < f.magnetCharge
                && (blinkOn (f.gameClock) || (f.magnetCharging && q >= f.magnetCharge - f.lastChargeGain)))
                marked.push_back ({ left - 1, top - 1, size + 2, size + 2 });
        }
    }
    // The outlines are drawn after all the icons, so no later icon covers them.
    g.setColour (juce::Colour (markColour));
    for (const auto& r : marked)
        g.drawRect (r, 1);
}

void drawOrderQueue (juce::Graphics& g, const SpriteSet& sprites, const OrderQueueFacts& f, bool finished)
{
    if (finished || (f.phase != 3 && f.phase != 4))
    {
        drawOrderList (g, sprites, f, nullptr, finished, 1.0f);
        return;
    }
    const float pop = orderPopProgress (f.phase, f.phaseClock);
    const auto positions = orderQueuePositions (f);
    std::vector<int> queue;
    for (int i = 0; i < (int) positions.size(); ++i)
        if (positions[(size_t) i] >= 0)
            queue.push_back (i);

    if (! queue.empty())
    {
        const auto places = queueIconPlaces ((int) queue.size(), f.gameClock, f.slideStart);
        const int stripSize = orderStripIconSize (f.kindCount);
        const bool blink = f.magnetCharge >= 1 && blinkOn (f.gameClock);
        // Two walk frames, alternating every 220 ms.
        const int frame = (int) (((int64_t) std::floor (f.gameClock * 1000.0f / 220.0f)) % 2);
        for (int j = 0; j < (int) places.size(); ++j)
        {
            const int slot = queue[(size_t) j];
            const auto& s = f.slots[(size_t) slot];
            float x = places[(size_t) j].centreX;
            // Kept even so that size / 2 is a whole number.
            const int sEven = places[(size_t) j].size & ~1;
            // The bottom sits near y 44 with up to 2 px of per-slot wobble, the same sine
            // queueHeadOutline uses.
            float y = 44.0f - (float) sEven / 2.0f + 2.0f * std::sin (1.7f * (float) slot + 3.1f * f.gameClock);
            int size = sEven;
            if (pop < 1.0f)
            {
                const float sx = orderStripX (slot, f.kindCount), sy = orderStripY (slot, f.kindCount);
                x = sx + (x - sx) * pop;
                y = sy + (y - sy) * pop;
                size = (int) ((float) (sEven - stripSize) * pop + (float) stripSize);
            }
            size &= ~1;
            const int kind = juce::jlimit (0, SpriteSet::numCharacters - 1, s.kind);
            // Above stage 256, queued icons use grey walk frames with the clamped kind.
            const auto& picture = f.stage > 256 ? sprites.greyWalkFrames[kind][frame] : frontFrame (sprites, s.kind, frame);
            const float left = (float) nearest (x - (float) size / 2.0f), top = (float) nearest (y - (float) size / 2.0f);
            drawSpriteSquare (g, picture, left, top, std::max (size, 2));
            // Places within the charge get a 2 px orange frame that blinks, while the places added
            // by the last gain stay lit while charging.
            if (f.magnetCharge > 0 && j < f.magnetCharge
                && (blink || (f.magnetCharging && j >= f.magnetCharge - f.lastChargeGain)))
            {
                g.setColour (juce::Colour (markColour));
                g.drawRect ((int) left - 2, (int) top - 2, size + 4, size + 4, 2);
            }
        }
    }
    // The grid is drawn after the queue and gets the same pop, so both pop in together.
    drawOrderList (g, sprites, f, &positions, false, pop);
}
} // namespace vorna
