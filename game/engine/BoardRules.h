#pragma once

#include "game/engine/FloatingEffect.h"
#include "game/engine/KingQueueEntry.h"
#include "game/engine/OrderSlot.h"

#include <array>
#include <juce_core/juce_core.h>
#include <vector>

namespace vorna
{
// The rules of the play board as pure functions over its records. The console's members wire
// them to its fields; everything that decides is here so it can be tested by table.

namespace board
{
    constexpr int size = 9;
    constexpr int cellCount = 81;
    constexpr int32_t wall = -26093;
    using Cells = std::array<int32_t, cellCount>;

    /** Column-major: the nine cells of a column are consecutive. */
    constexpr int index (int col, int row) { return col * size + row; }
    constexpr bool inside (int col, int row) { return col >= 0 && col < size && row >= 0 && row < size; }
    /** Empties the cell at (col, row) if it still holds piece `id`. */
    constexpr void releaseCell (Cells& cells, int col, int row, int32_t id)
    {
        if (inside (col, row) && cells[(size_t) index (col, row)] == id)
            cells[(size_t) index (col, row)] = 0;
    }
    constexpr float centreX (int col) { return 32.0f + 32.0f * (float) col; }
    constexpr float centreY (int row) { return 152.0f + 32.0f * (float) row; }
}

struct BoxF
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float centreX() const { return x + w * 0.5f; }
    float centreY() const { return y + h * 0.5f; }
};

/** A cell's hit box (for the king test), from its centre. */
BoxF cellBox (float centreX, float centreY);
/** Strict overlap on all four sides; a box without positive width and height overlaps nothing. */
bool boxesOverlap (const BoxF& box, const BoxF& cell);

// Kings.
float kingSizeValue (int members);
int kingSizeClass (int members);
/** Size units (16 px each) of a king with that many members: 4, 6, 8 or 10. */
int kingUnits (int members);
BoxF kingBoxForSize (float x, float y, int size);
float kingRestX (int members);
int magnetGaugeSegments (int charge, int capacity);

/** What covers board cells: the active king's box (when a king is active) and the boxes of the
    waiting kings. */
struct KingCover
{
    bool hasKing = false;
    BoxF kingBox;
    std::vector<BoxF> queued;
};
bool isCellUnderKing (const KingCover& cover, int col, int row);
bool isCellFree (const board::Cells& cells, const KingCover& cover, int col, int row);
/** Free neighbours of a cell (0..4). */
int freeNeighbours (const board::Cells& cells, const KingCover& cover, int col, int row);
/** Up to 80 random tries (column, then row); a free cell with a free neighbour at once, else the
    first free closed cell met. */
bool randomFreeCell (const board::Cells& cells, const KingCover& cover, juce::Random& rng, int& col, int& row);
/** The cheapest free cell by distance (+1000 closed, +24 one free neighbour when preferOpen). */
bool findFreeCell (const board::Cells& cells, const KingCover& cover, float x, float y, bool preferOpen, int& col, int& row);

/** Centres of the waiting kings on the row, squeezed when they do not fit. kingUnits is the
    active king's box units (12 without a king), kingLeft the left of its box (244 without). */
std::vector<int> queuedKingCentres (const std::vector<int>& waitingUnits, int activeKingUnits, float kingLeft);
/** 16 x the smallest of the active king's units and those of waiting kings 0..i. */
int queuedKingWidthFor (const std::vector<int>& waitingUnits, int activeKingUnits, int i);

// Stage setup.
/** The stage number within its world, 1..256 (stages below 1 count as 1). */
int worldStage (int stage);
/** The order kinds of a stage; draws passes x (g - 1) numbers from rng. */
std::vector<int> buildOrderKinds (int stage, juce::Random& rng);
/** Index of the first open slot (the slot count when none is open). */
int firstOpenSlot (const std::vector<OrderSlot>& slots);
/** Whether one of the open slots from `from` asks for `type` before four open slots of other kinds. */
bool typeAskedSoon (const std::vector<OrderSlot>& slots, int from, int type);
/** Per kind, the count among the first four open slots from `from`. */
std::array<int, 8> kindsNeeded (const std::vector<OrderSlot>& slots, int from);

// Wandering.
float typeSpeed (int type);
/** Stage and type speed factor in cells per second (lesson factor and dash included). */
float pieceSpeed (int stage, int type, float lessonFactor, bool dashing);
/** Rest after a step; draws one fraction except for type 6 and a dashing type 4. */
float restTime (int type, bool chaser, int dashCount, float playClock, juce::Random& rng);

// Groups.
float groupRadius (int members);

// Deliveries.
struct ChainStep
{
    int count = 1;
    bool quick = false;
};
ChainStep nextChain (int chainCount, float playClock, float lastDeliveryTime);
bool isOnBeat (float beatClock);
int deliveryPoints (int chain, bool quick, float playClock, bool onBeat, bool fever);
/** Seconds a chain adds (0 below chain 2). */
float chainTimeGain (int chain);
/** timeUsed after a gain: at most 40 s are left. */
float timeUsedAfterGain (float timeUsed, float timeLimit, float gain);
int beatLayersWanted (bool fever, int chain);

// Oni.
float oniEatTime (int stage);
float oniSpeed (int stage);

// Effects.
void addBurst (std::vector<FloatingEffect>& list, juce::Random& rng, float x, float y, bool large);
void addTextPopup (std::vector<FloatingEffect>& list, const juce::String& text, float x, float y, uint32_t colour, float life,
                   float scale = 1.0f);
} // namespace vorna
