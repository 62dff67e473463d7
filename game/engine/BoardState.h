#pragma once

#include "game/engine/BoardRules.h"
#include "game/engine/FloatingEffect.h"
#include "game/engine/KingQueueEntry.h"
#include "game/engine/OrderSlot.h"
#include "game/engine/Piece.h"
#include "game/engine/PieceGroup.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace vorna
{
/** Where a type-2 piece started a step during play. */
struct Footprint
{
    float x = 0.0f, y = 0.0f, age = 0.0f;
    bool right = false;
};

/** One fever confetti. */
struct Confetti
{
    float x = 0.0f, y = 0.0f, speed = 0.0f, phase = 0.0f;
    int32_t colourIndex = 0;
    int32_t type = 2;
};

/** The bouncing star item that starts fever. */
struct StarItem
{
    bool active = false;
    float x = 0.0f, groundY = 0.0f, height = 0.0f, vSpeed = 0.0f, hSpeed = 0.0f, life = 0.0f;
};

/** A delivered piece of the second world, drawn as a fading trail. */
struct DeliveredMark
{
    int32_t type = 0, facing = 0;
    float x = 0.0f, y = 0.0f, gameClock = 0.0f;
};

/** The board: its cells, pieces, groups, orders, kings, what the player holds and the play
    random generator (a fixed seed replays a stage draw for draw). */
struct BoardState
{
    board::Cells cells {};
    std::vector<Piece> pieces;
    std::vector<Piece> onis;
    std::vector<PieceGroup> groups;
    std::vector<OrderSlot> orderSlots;
    int orderCursor = 0;
    int32_t nextPieceId = 1;

    KingQueueEntry king;
    /** Seconds into the active king's 0.6 s arrival jump (drawn with the flip frames); -1 when
        no jump runs. Stage setup clears it. */
    float kingArrivalClock = -1.0f;
    std::vector<KingQueueEntry> kingQueue;
    std::vector<BoxF> queuedKingRects;

    int heldPiece = -1;
    int heldGroup = -1;
    bool pressPending = false;
    int pressedPiece = -1;
    int pressedGroup = -1;
    float pressTime = 0.0f;
    float pointerX = 0.0f, pointerY = 0.0f;

    juce::Random rng;
    /** The opening's placements draw from a stream of their own, seeded by the stage setup from
        the play generator's state, so wandering pieces' draws (which follow the frame timing)
        never move where the next piece appears. */
    juce::Random placementRng;
    /** The opening's cells are dealt when it starts and held (the piece's id in the cell) until
        their pieces come in, so a piece that wanders meanwhile never takes one. */
    bool openingDealt = false;
    std::vector<Footprint> footprints;
    float spriteSaturation = 1.0f;
    bool greySprites = false;
    bool secondWorldSprites = false;
};

/** The clocks, chain, score count-up, music switches and effects of play. */
struct PlayRulesState
{
    float playClock = 0.0f;
    float timeUsed = 0.0f;
    float timeLimit = 20.0f;
    float timeLeft = 20.0f;
    int lowestShownSecond = 20;
    float timeGainFlash = 0.0f;
    float timeAttackClock = 0.0f;
    int stagePoints = 0;
    int stageStartScore = 0;
    double displayedScore = 0.0;
    float scoreTickTimer = 0.0f;
    bool hurryMode = false;
    bool secondPartOn = false;
    float beatClock = 0.0f;
    int beatLayerLevel = 0;
    float beatLayerDecay = 0.0f;
    int songLayerLevel = 3;
    float chainFlashTimer = 0.0f;
    int beatStreak = 0;
    int chainCount = 0;
    int maxChain = 0;
    float lastDeliveryTime = -99.0f;
    std::vector<Confetti> confetti;
    StarItem starItem;
    float starSparkleTimer = 0.0f;
    float kingWaitTimer = 0.0f;
    float kingLeaveTimer = -1.0f;
    float magnetFlashTimer = -1.0f;
    float spawnTimer = 0.0f;
    std::vector<FloatingEffect> effects;
    std::vector<DeliveredMark> deliveredTrail;

    // The magnet pull and its banner or cut-in (run by the magnet's own code).
    float pullTimer = 0.0f;
    float cutInTimer = 0.0f;
    bool cutInActive = false;
    float cutInLength = 0.0f;
    double cutInStartMs = 0.0;
    bool cutInSeen = false;         // since the title: a repeated cut-in starts late
    bool cutInSeenBefore = false;
    int magnetClearBonus = 0;
    bool magnetClearBonusPaid = true;
};
} // namespace vorna
