#pragma once

#include "game/engine/OrderSlot.h"
#include "game/graphics/SpriteSet.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vorna
{
/** Everything the order list and queue read of the play state. */
struct OrderQueueFacts
{
    std::vector<OrderSlot> slots;
    int kindCount = 0;           // number of order kinds: the presentation strip's layout
    int cursor = 0;              // first undone slot
    int phase = 4;
    float phaseClock = 0.0f;
    float gameClock = 0.0f;
    int stage = 1;
    int magnetCharge = 0;
    bool magnetCharging = false;
    int lastChargeGain = 0;
    bool timedOut = false;
    float slideStart = -10.0f;   // game-clock time the cursor last moved forward
};

/** Remembers the cursor of this paint; a forward move (after the first paint) starts the slide. */
void trackQueueCursor (int cursor, float gameClock, int& cursorSeen, float& slideStart);

/** Whether an order icon shows its colour picture: first world by finished and done, second
    world the other way round (colour once done, pale on a time-out). */
bool orderIconInColour (int stage, bool finished, bool done, bool timedOut);

/** The queue: the slots from the cursor on that are neither done nor claimed; positions per slot
    (0 first, -1 not queued). */
std::vector<int> orderQueuePositions (const OrderQueueFacts& facts);

/** The pop-in progress of the order list: eased over 0.45 s in phase 3, else 1. */
float orderPopProgress (int phase, float phaseClock);

/** The grid of icons (queuePosition: the queue's places, or null for the whole list). */
void drawOrderList (juce::Graphics& g, const SpriteSet& sprites, const OrderQueueFacts& facts,
                    const std::vector<int>* queuePosition, bool finished, float pop);
/** The order list with, in phases 3 and 4 while not finished, the queue of the next four. */
void drawOrderQueue (juce::Graphics& g, const SpriteSet& sprites, const OrderQueueFacts& facts, bool finished);
} // namespace vorna
