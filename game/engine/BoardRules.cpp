/*
 * Pure rule functions for the board game: cell and king hit boxes, free-cell searches, the layout
 * of waiting kings, order generation, piece timing, delivery scoring and floating effects. The
 * cell searches build up in layers: cellBox and boxesOverlap feed isCellUnderKing, which
 * isCellFree combines with the occupancy array, and freeNeighbours, randomFreeCell and
 * findFreeCell build on that. The functions keep no state. Randomness comes only from the caller's
 * juce::Random, so the number and order of draws is part of each function's result.
 */
#include "game/engine/BoardRules.h"

#include "game/engine/Orderings.h"
#include "game/engine/StageQuota.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
BoxF cellBox (float cx, float cy)
{
    // A 28 x 32 box centred across cx, reaching 24 above cy and 8 below it. For example, cell (0,
    // 0) with centre (32, 152) spans x 18..46 and y 128..160.
    return { cx - 14.0f, cy - 24.0f, 28.0f, 32.0f };
}

bool boxesOverlap (const BoxF& box, const BoxF& cell)
{
    if (box.w <= 0.0f || box.h <= 0.0f)
        return false;
    // Strict comparisons, so boxes that only share an edge do not overlap.
    return box.x < cell.x + cell.w && box.y < cell.y + cell.h && cell.x < box.x + box.w && cell.y < box.y + box.h;
}

float kingSizeValue (int n)
{
    // Ten per member, clamped to 8..256. Any count of 26 or more reaches 256.
    return juce::jlimit (8.0f, 256.0f, (float) n * 10.0f);
}

int kingSizeClass (int n)
{
    // Class 3 starts at 26 members; below that, 8 and 16 members are the limits of classes 0 and
    // 1.
    if (kingSizeValue (n) >= 256.0f)
        return 3;
    return n <= 8 ? 0 : (n <= 16 ? 1 : 2);
}

int kingUnits (int n)
{
    static constexpr int units[] = { 4, 6, 8, 10 };
    return units[kingSizeClass (n)];
}

BoxF kingBoxForSize (float x, float y, int size)
{
    // Size is rounded to the nearest 16 and clamped to 2..12 units; size 100 gives 108 / 16 = 6.
    const int u = juce::jlimit (2, 12, (size + 8) / 16);
    const float left = 2.0f * std::floor (x / 2.0f + 0.5f) - 8.0f * (float) u;
    // The bottom edge sits 4 x min(u, 9) below the snapped y. With u = 6 and y = 100, top = 100 +
    // 24 - 108 = 16 and the bottom is 124.
    const float top = 2.0f * std::floor (y / 2.0f + 0.5f) + 4.0f * (float) std::min (u, 9) - 18.0f * (float) u;
    return { left, top, 16.0f * (float) u, 18.0f * (float) u };
}

float kingRestX (int n)
{
    // Units 4, 6 and 8 give 316, 300 and 284, which are all capped to 276. Only a 10-unit king
    // rests further left, at 268.
    return std::min (348.0f - 8.0f * (float) kingUnits (n), 276.0f);
}

int magnetGaugeSegments (int a, int b)
{
    if (a <= 0)
        return 0;
    if (b <= 0 || a >= b)
        return 18;
    // The 64-bit product avoids overflow. The result is ceil(18a / b), clamped so any charge shows
    // at least one segment and only a full charge shows all 18. For example, a = 99, b = 100 gives
    // 18, which is clamped to 17.
    const int s = (int) ((18LL * a + b - 1) / b);
    return juce::jlimit (1, 17, s);
}

bool isCellUnderKing (const KingCover& cover, int col, int row)
{
    const auto cell = cellBox (board::centreX (col), board::centreY (row));
    if (cover.hasKing && boxesOverlap (cover.kingBox, cell))
        return true;
    for (const auto& r : cover.queued)
        if (boxesOverlap (r, cell))
            return true;
    return false;
}

bool isCellFree (const board::Cells& cells, const KingCover& cover, int col, int row)
{
    // The && stops before indexing when the cell is off the board. Any nonzero value counts as
    // occupied.
    return board::inside (col, row) && cells[(size_t) board::index (col, row)] == 0 && ! isCellUnderKing (cover, col, row);
}

int freeNeighbours (const board::Cells& cells, const KingCover& cover, int col, int row)
{
    // Off-board neighbours count as not free, so a corner cell has at most two.
    return (isCellFree (cells, cover, col - 1, row) ? 1 : 0) + (isCellFree (cells, cover, col + 1, row) ? 1 : 0)
         + (isCellFree (cells, cover, col, row - 1) ? 1 : 0) + (isCellFree (cells, cover, col, row + 1) ? 1 : 0);
}

bool randomFreeCell (const board::Cells& cells, const KingCover& cover, juce::Random& rng, int& col, int& row)
{
    // The first free cell without a free neighbour is kept as a fallback.
    int closedCol = -1, closedRow = -1;
    // Each try draws two numbers and the loop stops at the first open cell, so the draw count
    // varies. It can fail even though free cells exist, if all 80 tries miss them.
    for (int t = 0; t < 80; ++t)
    {
        const int c = rng.nextInt (9);
        const int r = rng.nextInt (9);
        if (! isCellFree (cells, cover, c, r))
            continue;
        if (freeNeighbours (cells, cover, c, r) > 0)
        {
            col = c;
            row = r;
            return true;
        }
        if (closedCol < 0)
        {
            closedCol = c;
            closedRow = r;
        }
    }
    if (closedCol < 0)
        return false;
    col = closedCol;
    row = closedRow;
    return true;
}

bool findFreeCell (const board::Cells& cells, const KingCover& cover, float x, float y, bool preferOpen, int& col, int& row)
{
    bool found = false;
    float best = 0.0f;
    for (int c = 0; c < board::size; ++c)
        for (int r = 0; r < board::size; ++r)
        {
            if (! isCellFree (cells, cover, c, r))
                continue;
            float cost = std::hypot (board::centreX (c) - x, board::centreY (r) - y);
            if (preferOpen)
            {
                const int n = freeNeighbours (cells, cover, c, r);
                cost += n == 0 ? 1000.0f : (n == 1 ? 24.0f : 0.0f);
            }
            // Strict < keeps the first of equal costs, so the lowest column wins, then the lowest
            // row. A cell with one free neighbour loses to an open cell less than 24 px farther
            // away.
            if (! found || cost < best)
            {
                found = true;
                best = cost;
                col = c;
                row = r;
            }
        }
    return found;
}

int queuedKingWidthFor (const std::vector<int>& units, int activeKingUnits, int i)
{
    int u = activeKingUnits;
    // A running minimum: a waiting king is never wider than the active king or any king ahead of
    // it. With active 12 and units {8, 10, 6}, i = 1 gives 16 x 8 = 128.
    for (int k = 0; k <= i && k < (int) units.size(); ++k)
        u = std::min (u, units[(size_t) k]);
    return 16 * u;
}

std::vector<int> queuedKingCentres (const std::vector<int>& units, int activeKingUnits, float kingLeft)
{
    const int q = (int) units.size();
    std::vector<int> centres;
    if (q == 0)
        return centres;

    const int f = 16 * std::min (units[0], activeKingUnits);
    // Overlap is 2 x (width / 8), capped at 20, so the first box's right edge sits gap px inside
    // kingLeft + ... at kingLeft + gap. For f = 128, the gap is 20.
    const int gap = std::min (2 * (f / 8), 20);
    const float left0 = kingLeft + (float) gap - (float) f;

    std::vector<float> steps ((size_t) q, 0.0f);
    float total = 0.0f;
    for (int k = 1; k < q; ++k)
    {
        const int u = queuedKingWidthFor (units, activeKingUnits, k);
        // Each later king moves left by its width less the same overlap.
        steps[(size_t) k] = (float) (u - std::min (2 * (u / 8), 20));
        total += steps[(size_t) k];
    }

    // How far the row may extend left before a box would pass x = 8.
    const float room = std::max (left0 - 8.0f, 0.0f);
    if (total > room && q > 1)
    {
        // The steps are scaled to fill the room exactly, but no step may shrink below m. Steps
        // that would are pinned at m, and the factor is recomputed over the rest. This repeats
        // until no new pin appears. For example, room 100 with steps 150 and 50 gives m = 12 and
        // factor 0.5, so the steps become 75 and 25.
        const float m = std::min (room / (float) (q - 1), 12.0f);
        std::vector<bool> pinned ((size_t) q, false);
        int pinnedCount = 0;
        float factor = 0.0f;
        for (int pass = 0; pass < q; ++pass)
        {
            float unpinnedSum = 0.0f;
            for (int k = 1; k < q; ++k)
                if (! pinned[(size_t) k])
                    unpinnedSum += steps[(size_t) k];
            factor = unpinnedSum > 0.0f ? std::max (room - m * (float) pinnedCount, 0.0f) / unpinnedSum : 0.0f;
            bool newlyPinned = false;
            for (int k = 1; k < q; ++k)
                if (! pinned[(size_t) k] && factor * steps[(size_t) k] < m)
                {
                    pinned[(size_t) k] = true;
                    ++pinnedCount;
                    newlyPinned = true;
                }
            if (! newlyPinned)
                break;
        }
        for (int k = 1; k < q; ++k)
            steps[(size_t) k] = pinned[(size_t) k] ? m : factor * steps[(size_t) k];
    }

    float left = left0;
    for (int i = 0; i < q; ++i)
    {
        if (i > 0)
            left -= steps[(size_t) i];
        const float centre = left + (float) queuedKingWidthFor (units, activeKingUnits, i) / 2.0f;
        // Centres are rounded to the nearest even integer.
        centres.push_back ((int) (2.0f * std::floor (centre / 2.0f + 0.5f)));
    }
    return centres;
}

int worldStage (int stage)
{
    // Stage 257 maps to 1, and 0 or below counts as 1.
    return ((std::max (stage, 1) - 1) % 256) + 1;
}

std::vector<int> buildOrderKinds (int stage, juce::Random& rng)
{
    static constexpr int sequence[] = { 7, 1, 6, 3, 2, 0, 5, 4 };
    const int n = worldStage (stage);
    const int quota = stageQuota (n, 8.0f);
    const int g = std::min (n, 8);
    // Each pass shuffles the first g kinds of the sequence, so stage 3 uses only 7, 1 and 6. There
    // are enough passes to exceed quota by at least g, and at least 8 of them; the list is then
    // cut to quota.
    const int passes = std::max (8, (quota + g - 1) / g + 1);

    std::vector<int> list;
    list.reserve ((size_t) (passes * g));
    for (int p = 0; p < passes; ++p)
    {
        int pass[8];
        for (int i = 0; i < g; ++i)
            pass[i] = sequence[i];
        // A Fisher–Yates shuffle, drawing g - 1 numbers per pass.
        for (int i = g - 1; i >= 1; --i)
            std::swap (pass[i], pass[rng.nextInt (i + 1)]);
        list.insert (list.end(), pass, pass + g);
    }
    list.resize ((size_t) quota);
    return list;
}

int firstOpenSlot (const std::vector<OrderSlot>& slots)
{
    int i = 0;
    while (i < (int) slots.size() && ! slots[(size_t) i].isOpen())
        ++i;
    return i;
}

bool typeAskedSoon (const std::vector<OrderSlot>& slots, int from, int type)
{
    int others = 0;
    // Closed slots are skipped without counting. The scan gives up after four open slots of other
    // kinds.
    for (int i = std::max (0, from); i < (int) slots.size() && others < 4; ++i)
    {
        const auto& s = slots[(size_t) i];
        if (! s.isOpen())
            continue;
        if (s.kind == type)
            return true;
        ++others;
    }
    return false;
}

std::array<int, 8> kindsNeeded (const std::vector<OrderSlot>& slots, int from)
{
    std::array<int, 8> need {};
    int seen = 0;
    for (int i = std::max (0, from); i < (int) slots.size() && seen < 4; ++i)
    {
        const auto& s = slots[(size_t) i];
        if (! s.isOpen())
            continue;
        // A kind outside 0..7 uses up one of the four places but is counted nowhere.
        if (s.kind >= 0 && s.kind < 8)
            ++need[(size_t) s.kind];
        ++seen;
    }
    return need;
}

float typeSpeed (int type)
{
    static constexpr float speeds[] = { 1.3f, 0.9f, 1.45f, 1.4f, 1.5f, 1.5f, 1.25f, 1.4f };
    // Out-of-range types take the speed of kind 0 or kind 7.
    return speeds[juce::jlimit (0, 7, type)];
}

float pieceSpeed (int stage, int type, float lessonFactor, bool dashing)
{
    const int s = (std::max (stage, 1) - 1) % 256;
    // The stage factor grows 0.15 per stage within the world and caps at 2.2 from stage 9. Stage
    // 3, type 2, not dashing gives 1.3 x 1.45 = 1.885.
    return std::min (2.2f, 1.0f + 0.15f * (float) s) * typeSpeed (type) * lessonFactor * (dashing ? 2.2f : 1.0f);
}

float restTime (int type, bool chaser, int dashCount, float playClock, juce::Random& rng)
{
    if (chaser)
        return 0.08f + 0.5f * rng.nextFloat();
    switch (type)
    {
        case 0: return 0.35f + 0.45f * rng.nextFloat();
        case 1: return 1.2f + 2.0f * rng.nextFloat();
        case 2: return 0.15f + 0.35f * rng.nextFloat();
        case 3: return 0.55f + 0.6f * rng.nextFloat();
        case 4: return dashCount > 0 ? 0.0f : 1.0f + 1.4f * rng.nextFloat();
        case 5: return 0.22f + 0.3f * rng.nextFloat();
        // No draw here: it rests until playClock reaches the next multiple of 0.48. At 1.0, the
        // rest is 0.48 - 0.04 = 0.44.
        case 6: return 0.48f - std::fmod (playClock, 0.48f);
        default: return 0.45f + 0.55f * rng.nextFloat();
    }
}

float groupRadius (int n)
{
    if (n < 3)
        return 32.0f;
    if (n <= 4)
        return 48.0f;
    if (n <= 8)
        return 64.0f;
    if (n <= 16)
        return 80.0f;
    // Above 16 members the radius grows by one per member, from 97 up to 150 at 70 members.
    return std::min ((float) n + 80.0f, 150.0f);
}

ChainStep nextChain (int chainCount, float playClock, float lastDeliveryTime)
{
    const float gap = playClock - lastDeliveryTime;
    // A delivery within 5 s extends the chain; it is quick only from the second delivery on,
    // within 1 s. Chain 2 with a 0.8 s gap gives {3, true}.
    if (gap <= 5.0f)
    {
        const int count = chainCount + 1;
        return { count, count > 1 && gap <= 1.0f };
    }
    return { 1, false };
}

bool isOnBeat (float beatClock)
{
    const double e = std::fmod ((double) beatClock, 0.24);
    // True within 0.07 s of a multiple of 0.24; a remainder of 0.2 is 0.04 away, so it is on the
    // beat.
    return std::min (0.24 - e, e) < 0.07;
}

int deliveryPoints (int chain, bool quick, float playClock, bool onBeat, bool fever)
{
    const int chainPart = chain <= 1 ? 0 : (chain - 1) * (quick ? 100 : 50);
    // The speed bonus drops by 1 every 1/6 s and reaches 0 at 25 s. Chain 3, quick, at 10 s, on
    // the beat: 200 + 90 + 150 = 440, or 880 in fever.
    const int speedPart = std::max (0, 150 - (int) std::floor (playClock * 6.0f));
    const int beatPart = onBeat ? 150 : 100;
    const int sum = chainPart + speedPart + beatPart;
    return fever ? sum * 2 : sum;
}

float chainTimeGain (int chain)
{
    if (chain < 2)
        return 0.0f;
    // 0.9 s per chain step above 1, capped at 2.7 from chain 4.
    return chain == 2 ? 0.9f : (chain == 3 ? 1.8f : 2.7f);
}

float timeUsedAfterGain (float timeUsed, float timeLimit, float gain)
{
    // The floor keeps timeLimit - timeUsed at 40 or less. Limit 60, used 25, gain 2.7 gives
    // max(22.3, 20) = 22.3.
    return std::max (timeUsed - gain, timeLimit - 40.0f);
}

int beatLayersWanted (bool fever, int chain)
{
    if (fever || chain >= 5)
        return 3;
    if (chain >= 3)
        return 2;
    return chain >= 1 ? 1 : 0;
}

float oniEatTime (int stage)
{
    // Drops 0.07 per stage down to 0.42, reached at stage 9. Unlike pieceSpeed, it does not wrap
    // at 256.
    return std::max (0.42f, 0.95f - (float) (stage - 1) * 0.07f);
}

float oniSpeed (int stage)
{
    // The factor is capped at 1.7, reached at stage 6, so the speed is at most 3.4.
    return 2.0f * std::min ({ 1.0f + 0.15f * (float) (stage - 1), 2.2f, 1.7f });
}

void addBurst (std::vector<FloatingEffect>& list, juce::Random& rng, float x, float y, bool large)
{
    // One variant draw is shared by the three particles. The middle one rises fastest, the outer
    // two fan out left and right, and delay and wobble grow with the index.
    const int variant = rng.nextInt (3);
    for (int i = 0; i < 3; ++i)
    {
        FloatingEffect e;
        e.kind = 0;
        e.x = x;
        e.y = y - (large ? 8.0f : 6.0f);
        e.vx = (float) (i - 1) * (large ? 48.0f : 40.0f);
        e.vy = i == 1 ? (large ? -92.0f : -75.0f) : (large ? -66.0f : -55.0f);
        e.delay = (large ? 0.07f : 0.06f) * (float) i;
        e.wobble = (large ? 2.1f : 2.0f) * (float) i;
        e.life = large ? 0.72f : 0.7f;
        e.variant = variant;
        e.colour = 0;
        list.push_back (e);
    }
}

void addTextPopup (std::vector<FloatingEffect>& list, const juce::String& text, float x, float y, uint32_t colour, float life,
                   float scale)
{
    // Fields not set here keep whatever FloatingEffect initialises them to.
    FloatingEffect e;
    e.kind = 1;
    e.text = text;
    e.x = x;
    e.y = y;
    e.life = life;
    e.colour = colour;
    e.scale = scale;
    list.push_back (e);
}
} // namespace vorna
