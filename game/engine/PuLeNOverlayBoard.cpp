// The board: cells and free-cell searches, grabbing and dropping, stage setup, pairing and
// groups, kings and the king row, and piece wandering.

#include "game/engine/PuLeNOverlay.h"

#include "game/engine/Orderings.h"
#include "game/graphics/OrderQueueLayout.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    // Returns a writable reference into the flat cell array. A cell holds the id of the piece on
    // or entering it, and 0 means empty, as setupStage's fill and wanderStep's `!= 0` test treat
    // it.
    int32_t& cellAt (board::Cells& cells, int col, int row) { return cells[(size_t) board::index (col, row)]; }
    using board::releaseCell;
    /** Sets the placement stream apart from the play generator's own next draws. */
    constexpr juce::int64 placementSeedMix = 0x2F1A5E3D9C4BLL;
}

//==============================================================================
KingCover PuLeNOverlay::kingCover() const
{
    // Builds the snapshot of what the active king and the queued kings cover. Every free-cell
    // query in this file passes it on, so cells under a king count as taken.
    KingCover cover;
    cover.hasKing = board.king.active;
    if (cover.hasKing)
        cover.kingBox = kingBoxForSize (board.king.x, board.king.y - board.king.hopHeight, kingSpriteSize());
    cover.queued = board.queuedKingRects;
    return cover;
}

bool PuLeNOverlay::isCellUnderKing (int col, int row) const
{
    return vorna::isCellUnderKing (kingCover(), col, row);
}

bool PuLeNOverlay::isCellFree (int col, int row) const
{
    return vorna::isCellFree (board.cells, kingCover(), col, row);
}

// Frees the resting cell when the piece is on the board, and the target cell it reserved in
// wanderStep when it is mid-step. Clearing moving afterwards means a second call no longer touches
// the old target cell.
void PuLeNOverlay::clearPieceCells (Piece& p)
{
    if (p.onBoard)
        releaseCell (board.cells, p.col, p.row, p.id);
    if (p.moving)
        releaseCell (board.cells, p.targetCol, p.targetRow, p.id);
    p.moving = false;
}

// Draws from board.rng, the play generator; the opening deal and the appearing pieces use
// board.placementRng instead.
bool PuLeNOverlay::randomFreeCell (int& col, int& row)
{
    return vorna::randomFreeCell (board.cells, kingCover(), board.rng, col, row);
}

bool PuLeNOverlay::respawnPiece (Piece& p)
{
    return respawnPiece (p, board.rng);
}

bool PuLeNOverlay::findFreeCell (float x, float y, int& col, int& row, bool preferOpen) const
{
    return vorna::findFreeCell (board.cells, kingCover(), x, y, preferOpen, col, row);
}

// Puts the piece on the cell reserved for it by dealOpening if that cell still carries its id, and
// otherwise on a random free cell drawn from the given generator. The reservation is dropped
// either way, so a false return leaves the piece with no opening cell.
bool PuLeNOverlay::respawnPiece (Piece& p, juce::Random& random)
{
    int col = 0, row = 0;
    const int held = p.openingCell;
    p.openingCell = -1;
    // The reservation may have been freed by releaseOpeningCells, so ownership is checked before
    // use. The index decodes as col * size + row, so with size 8 an index of 19 gives col 2, row
    // 3.
    if (held >= 0 && held < board::size * board::size && board.cells[(size_t) held] == p.id)
    {
        col = held / board::size;
        row = held % board::size;
    }
    else if (! vorna::randomFreeCell (board.cells, kingCover(), random, col, row))
    {
        return false;
    }
    // The old cells are cleared before the new cell is claimed at the end. If the piece already
    // sat on its own reserved cell, that cell is released and then taken again.
    clearPieceCells (p);
    p.col = col;
    p.row = row;
    p.hopGlide = p.gliding = false;
    p.lift = 0.0f;
    p.moveProgress = 0.0f;
    p.onBoard = true;
    p.moving = false;
    // Staggers the first step by a random 0 to 0.4 s, so pieces placed together don't all start
    // walking in the same frame.
    p.idleTimer = random.nextFloat() * 0.4f;
    cellAt (board.cells, col, row) = p.id;
    p.x = board::centreX (col);
    p.y = board::centreY (row);
    return true;
}

// Only one piece is held at a time, so a piece already in hand is dropped first. Clearing the
// cells of the grabbed piece lets other pieces walk into them while it is held.
void PuLeNOverlay::grabPiece (int i)
{
    // Any pending press is resolved even when the index is out of range.
    board.pressPending = false;
    if (i < 0 || i >= (int) board.pieces.size())
        return;
    if (board.heldPiece >= 0)
        dropHeldPiece();
    board.heldPiece = i;
    auto& p = board.pieces[(size_t) i];
    p.held = true;
    p.lift = 0.0f;
    p.hopGlide = p.gliding = false;
    p.fleeSteps = 0;
    clearPieceCells (p);
    playGrabSound();
    lessonEvent (3, 0);
}

void PuLeNOverlay::dropHeldPiece()
{
    if (board.heldPiece < 0)
        return;
    // heldPiece is reset before the bounds check, so a stale index is cleared even if the pieces
    // vector has since shrunk.
    const int index = board.heldPiece;
    board.heldPiece = -1;
    if (index >= (int) board.pieces.size())
        return;
    auto& p = board.pieces[(size_t) index];
    p.held = false;

    int col = 0, row = 0;
    // Tries the free cell nearest the drop point first, then any random free cell. If both fail,
    // the piece is left unheld where it is with no cell claimed.
    if (! findFreeCell (p.x, p.y, col, row, false) && ! randomFreeCell (col, row))
    {
        p.lift = 0.0f;
        lessonEvent (4, 0);
        return;
    }
    // The cell is claimed at once, before the glide ends, so no other piece can step into it
    // during the 0.2 s glide from the drop point to the cell centre.
    cellAt (board.cells, col, row) = p.id;
    p.col = col;
    p.row = row;
    p.onBoard = true;
    p.gliding = true;
    p.hopGlide = false;
    p.glideFromX = p.x;
    p.glideFromY = p.y;
    p.glideToX = board::centreX (col);
    p.glideToY = board::centreY (row);
    p.glideClock = 0.0f;
    p.glideDuration = 0.2f;
    p.glideLift = p.lift;
    lessonEvent (4, 0);
}

// Only one group is held at a time. A previously held group gets a small downward hop speed, so
// updateGroups lets it fall back to the ground instead of resting in mid-air.
void PuLeNOverlay::grabGroup (int g)
{
    board.pressPending = false;
    if (g < 0 || g >= (int) board.groups.size())
        return;
    if (board.heldGroup >= 0 && board.heldGroup < (int) board.groups.size())
    {
        auto& old = board.groups[(size_t) board.heldGroup];
        old.held = false;
        old.hopSpeed = -10.0f;
        board.heldGroup = -1;
        playReleaseSound();
    }
    board.heldGroup = g;
    auto& grp = board.groups[(size_t) g];
    grp.held = true;
    // Hop speed and drift are zeroed so the group cannot move on its own; updateGroups skips held
    // groups entirely.
    grp.hopSpeed = 0.0f;
    grp.vx = grp.vy = 0.0f;
    playGrabSound();
}

void PuLeNOverlay::releaseGroup()
{
    if (board.heldGroup >= 0 && board.heldGroup < (int) board.groups.size())
    {
        auto& grp = board.groups[(size_t) board.heldGroup];
        grp.held = false;
        grp.hopSpeed = -10.0f;
    }
    board.heldGroup = -1;
    // The release sound plays even when no group was held.
    playReleaseSound();
}

// Gives every free, visible piece two flee steps away from (x, y). Idle pieces get a zero idle
// timer so they move on their next wanderStep, while pieces in mid-step finish that step first.
void PuLeNOverlay::scatterPieces (float x, float y)
{
    for (auto& p : board.pieces)
    {
        if (! p.active || ! p.visible || p.held || p.gone || p.gliding)
            continue;
        p.fleeX = x;
        p.fleeY = y;
        p.fleeSteps = 2;
        if (! p.moving)
            p.idleTimer = 0.0f;
    }
}

// Finds the piece nearest to p that is settled on a cell and free to be used. The pending pressed
// piece, pieces under a king and types that typeAskedSoon flags for the coming order slots are all
// excluded. Returns nullptr when nothing qualifies, and the strict comparison keeps the lowest
// index on ties.
Piece* PuLeNOverlay::findSparePiece (const Piece& p)
{
    Piece* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < (int) board.pieces.size(); ++i)
    {
        auto& q = board.pieces[(size_t) i];
        if (&q == &p || ! q.active || ! q.visible || q.held || q.gone || q.respawnPending || ! q.onBoard || q.moving
            || q.gliding || q.hopGlide || q.appearDelay > 0.0f)
            continue;
        if (board.pressPending && i == board.pressedPiece)
            continue;
        if (isCellUnderKing (q.col, q.row) || typeAskedSoon (board.orderSlots, board.orderCursor, q.type))
            continue;
        const float d = std::hypot (q.x - p.x, q.y - p.y);
        if (best == nullptr || d < bestDistance)
        {
            best = &q;
            bestDistance = d;
        }
    }
    return best;
}

int PuLeNOverlay::kingSpriteSize() const
{
    // 16 pixels per king unit.
    return 16 * kingUnits (board.king.members);
}

//==============================================================================
void PuLeNOverlay::advanceOrderCursor()
{
    board.orderCursor = firstOpenSlot (board.orderSlots);
}

// A rescue is counted only the first time a slot is ticked, and only outside silent play, lessons
// and replays, for kinds 0 to 7. done and a zero tickTime are set in every case, which starts the
// clock that tickOrderSlotClocks advances.
void PuLeNOverlay::tickOrderSlot (int i)
{
    if (i < 0 || i >= (int) board.orderSlots.size())
        return;
    auto& slot = board.orderSlots[(size_t) i];
    if (! slot.done && ! silent && play.lesson < 0 && ! play.replayMode && slot.kind >= 0 && slot.kind < 8)
    {
        records.rescued[(size_t) slot.kind] += 1;
        records.rescueDirty = true;
    }
    slot.done = true;
    slot.tickTime = 0.0f;
}

int64_t PuLeNOverlay::totalRescued() const
{
    int64_t sum = 0;
    for (auto n : records.rescued)
        sum += n;
    return sum;
}

// The strip layout depends on the total number of order kinds, not on how many slots are still
// open.
int PuLeNOverlay::orderSlotIconSize() const { return orderStripIconSize ((int) play.orderKinds.size()); }
float PuLeNOverlay::orderSlotX (int i) const { return orderStripX (i, (int) play.orderKinds.size()); }
float PuLeNOverlay::orderSlotY (int i) const { return orderStripY (i, (int) play.orderKinds.size()); }

void PuLeNOverlay::setupStage()
{
    rules.maxChain = 0;
    board.cells.fill (0);

    const int n = worldStage (play.stage);
    // The order kinds are built before the placement seed is read, so any draws buildOrderKinds
    // takes from board.rng come first.
    play.orderKinds = play.lesson >= 0 ? lessonOrderKinds() : buildOrderKinds (play.stage, board.rng);
    // Derived without a draw, so the play generator keeps the sequence the stage rules give it.
    board.placementRng.setSeed (board.rng.getSeed() ^ placementSeedMix);

    board.orderSlots.clear();
    board.openingDealt = false;
    board.pieces.clear();
    board.onis.clear();
    board.groups.clear();
    rules.effects.clear();
    board.footprints.clear();
    rules.deliveredTrail.clear();

    board.king = KingQueueEntry::empty();
    board.kingArrivalClock = -1.0f;
    board.kingQueue.clear();
    board.queuedKingRects.clear();

    resetMagnet();
    rules.pullTimer = 0.0f;
    rules.cutInTimer = 0.0f;
    rules.cutInActive = false;
    rules.cutInLength = 0.0f;
    rules.magnetClearBonusPaid = true;
    rules.kingLeaveTimer = -1.0f;
    rules.magnetFlashTimer = -1.0f;
    rules.kingWaitTimer = 0.0f;

    // Each order kind gets one slot and one piece sharing index i. nextPieceId is not reset here,
    // so piece ids keep growing from stage to stage.
    board.orderSlots.reserve (play.orderKinds.size());
    board.pieces.reserve (play.orderKinds.size());
    for (int i = 0; i < (int) play.orderKinds.size(); ++i)
    {
        const int kind = play.orderKinds[(size_t) i];
        board.orderSlots.push_back ({ kind, false, -1.0f, false });
        Piece p;
        p.type = kind;
        p.orderIndex = i;
        p.id = board.nextPieceId++;
        // Only the first 28 pieces count as spawned. comesInWithTheOpening lets the others in only
        // when no board scene is pending.
        p.spawned = i < 28;
        board.pieces.push_back (p);
    }

    rules.spawnTimer = 0.0f;
    rules.playClock = 0.0f;
    rules.timeUsed = 0.0f;
    board.orderCursor = 0;
    rules.chainCount = 0;
    rules.timeAttackClock = 0.0f;
    rules.lastDeliveryTime = -99.0f;
    play.feverTimer = 0.0f;
    rules.chainFlashTimer = 0.0f;
    rules.starItem = {};
    rules.confetti.clear();
    rules.beatStreak = 0;
    rules.stagePoints = 0;
    rules.timeLeft = rules.timeLimit;
    // Starts at the whole-second part of the limit, so 60.9 s gives 60.
    rules.lowestShownSecond = (int) rules.timeLimit;
    play.timedOut = false;
    rules.displayedScore = play.score;
    rules.stageStartScore = play.score;
    rules.beatClock = 0.0f;
    rules.hurryMode = false;
    rules.secondPartOn = false;
    rules.songLayerLevel = 3;
    rules.beatLayerLevel = 0;
    rules.beatLayerDecay = 0.0f;
    rules.timeGainFlash = 0.0f;
    rules.scoreTickTimer = 0.0f;

    board.heldPiece = -1;
    board.heldGroup = -1;
    board.pressPending = false;
    paintScratch.queueCursorSeen = -1;
    paintScratch.queueSlideStart = -10.0f;

    chipSetFever (false);
    chipSetBeatLayers (0);
    chipSetSongLayers (3);
    chipSetTempo (1.0);
    chipSetSongSecondPart (false);
    resetBoardSceneState();
    chipSetSongVoiceLevels (15);

    // Colours: the second world is grey; stage 256 earns its colour back.
    board.secondWorldSprites = play.stage > 256;
    float saturation = 1.0f;
    // Stages 257 to 511 are always grey. Stage 256 starts grey and can regain colour only when all
    // of the first 255 stages have at least three stars, outside time attack and lessons, with no
    // board scene running.
    if (play.stage >= 257 && play.stage <= 511)
    {
        saturation = 0.0f;
    }
    else if (play.stage == 256)
    {
        saturation = 0.0f;
        bool allStarred = true;
        // Checks indices 0 to 254 and stops at the first stage with fewer than three stars.
        for (int s = 0; s < 255 && allStarred; ++s)
            allStarred = records.stageStars[(size_t) s] >= 3;
        if (! play.timeAttack && play.lesson < 0 && ! boardSceneRunning() && allStarred)
        {
            if (boardSceneSuppressed)
                saturation = 0.0f;   // the album's replay brings the colours back itself
            else if (play.replayMode || story.hasSeen ("color256"))
                saturation = 1.0f;
            else
                play.boardScenePending = true;
        }
    }
    board.spriteSaturation = saturation;
    // The tolerance lets a saturation just under 1 still count as full colour.
    board.greySprites = saturation < 0.999f;
    if (board.greySprites)
        rebuildGreySprites();

    // Tested on the world stage n rather than play.stage, so the song's second part follows
    // worldStage's mapping.
    if (n == 256)
    {
        rules.secondPartOn = true;
        chipSetSongSecondPart (true);
    }

    // Lesson setup runs last, after all the stage state above has been reset.
    if (play.lesson >= 0)
        setupLessonBoard();
}

int PuLeNOverlay::pieceCount() const
{
    return (int) board.pieces.size();
}

bool PuLeNOverlay::comesInWithTheOpening (const Piece& p) const
{
    // Before a board scene only the opening pieces come in; otherwise every piece does.
    return ! p.visible && ! p.gone && (p.spawned || ! play.boardScenePending) && ! p.respawnPending;
}

// Runs once per stage and reserves a random free cell for each incoming piece with placementRng,
// writing the piece's id so later picks avoid it. Each piece stays invisible until
// advancePiecesAppearing calls respawnPiece, which takes the reserved cell. A piece that finds no
// free cell gets no reservation and draws its cell later.
void PuLeNOverlay::dealOpening()
{
    // Lessons place their pieces by their own rules.
    if (board.openingDealt || play.lesson >= 0)
        return;
    board.openingDealt = true;
    // The cover is captured once because nothing in the loop moves a king.
    const auto cover = kingCover();
    for (auto& p : board.pieces)
    {
        int col = 0, row = 0;
        if (! comesInWithTheOpening (p) || ! vorna::randomFreeCell (board.cells, cover, board.placementRng, col, row))
            continue;
        p.openingCell = board::index (col, row);
        cellAt (board.cells, col, row) = p.id;
    }
}

// Only cells still holding the piece's own id are freed, so a cell since taken by another piece is
// left alone. Every reservation is then dropped.
void PuLeNOverlay::releaseOpeningCells()
{
    if (! board.openingDealt)
        return;
    board.openingDealt = false;
    for (auto& p : board.pieces)
    {
        if (p.openingCell >= 0 && p.openingCell < board::size * board::size && board.cells[(size_t) p.openingCell] == p.id)
            board.cells[(size_t) p.openingCell] = 0;
        p.openingCell = -1;
    }
}

// Called each frame. A piece appears once its appearTime has passed the phase clock. In lessons
// placeLessonPiece is tried first, and respawnPiece with placementRng is the fallback. A piece
// that can't be placed stays invisible and is retried next frame.
void PuLeNOverlay::advancePiecesAppearing (float dt)
{
    dealOpening();
    for (auto& p : board.pieces)
    {
        if (comesInWithTheOpening (p) && p.appearTime <= play.phaseClock)
        {
            const bool placed = (play.lesson >= 0 && placeLessonPiece (p)) || respawnPiece (p, board.placementRng);
            if (placed)
            {
                p.visible = true;
                p.spawned = true;
                p.popClock = 1.0f;
                p.appearDelay = 0.5f;
                playButtonBlip();
            }
        }
    }
    // Newly visible pieces wait out their 0.5 s appear delay before they start wandering. Held,
    // gone, gliding or inactive pieces don't wander here.
    for (auto& p : board.pieces)
    {
        if (! p.visible)
            continue;
        p.popClock += dt;
        if (p.appearDelay > 0.0f)
            p.appearDelay -= dt;
        else if (p.active && ! p.held && ! p.gone && ! p.gliding)
            wanderStep (p, dt, pieceSpeedFactor (p));
    }
}

// A negative tickTime marks an unticked slot, since slots are created with -1. tickOrderSlot sets
// it to 0 to start the clock.
void PuLeNOverlay::tickOrderSlotClocks (float dt)
{
    for (auto& s : board.orderSlots)
        if (s.tickTime >= 0.0f)
            s.tickTime += dt;
}

void PuLeNOverlay::updateGroupsAfterTimeOut (float dt)
{
    // Passing false keeps groups hopping but stops them from catching onis.
    updateGroups (dt, false);
}

//==============================================================================
void PuLeNOverlay::pairPieces (int a, int b)
{
    // Invalid or equal indices do nothing. Both pieces leave the board, up to two open slots of
    // a's type are ticked, and a two-member group of a's type forms at their midpoint.
    if (a < 0 || b < 0 || a >= (int) board.pieces.size() || b >= (int) board.pieces.size() || a == b)
        return;
    if (board.heldPiece == a)
        board.heldPiece = -1;
    auto& pa = board.pieces[(size_t) a];
    auto& pb = board.pieces[(size_t) b];
    const float mx = (pb.x + pa.x) / 2.0f, my = (pb.y + pa.y) / 2.0f;
    for (auto* p : { &pa, &pb })
    {
        p->held = false;
        p->gone = true;
        p->visible = false;
        p->gliding = false;
        clearPieceCells (*p);
    }

    int ticked = 0;
    // The search runs from the last slot backwards. With open kinds [1, 2, 1, 1], pairing two
    // type-1 pieces ticks slots 3 and 2 and leaves slot 0 open.
    for (int i = (int) board.orderSlots.size() - 1; i >= 0 && ticked < 2; --i)
    {
        const auto& s = board.orderSlots[(size_t) i];
        if (s.isOpen() && s.kind == pa.type)
        {
            tickOrderSlot (i);
            ++ticked;
        }
    }
    // The cursor is recomputed after ticking, because the slot it pointed at may now be done.
    advanceOrderCursor();

    PieceGroup g;
    g.type = pa.type;
    g.members = { a, b };
    g.x = mx;
    g.y = my;
    // The group starts 6 units up with an upward speed of 200, so updateGroups treats it as
    // airborne and it hops at once.
    g.hop = 6.0f;
    g.hopSpeed = 200.0f;
    g.restLength = 0.5f;
    board.groups.push_back (std::move (g));

    addBurst (rules.effects, board.rng, mx, my, false);
    play.score += 100;
    rules.stagePoints += 100;
    addTextPopup (rules.effects, "POS! 100", mx, my - 24.0f, 0xff7a2ea8, 0.9f);
    playPosSound();
    lessonEvent (5, 0);
}

void PuLeNOverlay::updateGroups (float dt, bool inPlay)
{
    // Lesson 4 keeps groups lower on the board by raising the top bound to 290.
    const float topLimit = play.lesson == 4 ? 290.0f : 140.0f;
    for (int gi = 0; gi < (int) board.groups.size(); ++gi)
    {
        if (board.groups[(size_t) gi].held)
            continue;
        // In play, each group catches at most one oni per frame: the first whose chaserAppear has
        // reached 0.55 and that lies within 24 of the group's raised position.
        if (inPlay)
        {
            auto& g = board.groups[(size_t) gi];
            for (int o = 0; o < (int) board.onis.size(); ++o)
            {
                const auto& oni = board.onis[(size_t) o];
                if (oni.chaserAppear >= 0.55f && std::hypot (oni.x - g.x, oni.y - (g.y - g.hop)) < 24.0f)
                {
                    catchOni (o);
                    break;
                }
            }
        }
        auto& g = board.groups[(size_t) gi];
        // A group on the ground rests for restLength, then launches a new hop with random height,
        // direction and drift.
        if (g.hop <= 0.0f && g.hopSpeed <= 0.0f)
        {
            g.restClock += dt;
            if (g.restClock > g.restLength)
            {
                // s grows with group size. A pair gives s = 1, so r1 = 0.5 gives a hop speed of
                // 215. Eight members give s = 2, which halves hop speed and drift and doubles the
                // rest.
                const float s = std::sqrt ((float) g.members.size() / 2.0f);
                const float r1 = board.rng.nextFloat(), r2 = board.rng.nextFloat();
                const float r3 = board.rng.nextFloat(), r4 = board.rng.nextFloat();
                g.hopSpeed = (170.0f + 90.0f * r1) / s;
                const float angle = juce::MathConstants<float>::twoPi * r2;
                const float speed = (26.0f + 44.0f * r3) / s;
                g.vx = std::cos (angle) * speed;
                g.vy = std::sin (angle) * speed;
                g.restClock = 0.0f;
                g.restLength = (0.7f + 1.4f * r4) * s;
                if (canPlaySound())
                    chipQueueTone (2, 240.0, 0.0, 0.03, 0.03f, 0.5f, 0.0f);
            }
        }
        else
        {
            // In the air, gravity of 560 per second squared pulls the hop down. The drift is
            // reflected off walls at x 24 to 296 and y topLimit to 424.
            g.hop += g.hopSpeed * dt;
            g.hopSpeed -= 560.0f * dt;
            g.x += g.vx * dt;
            g.y += g.vy * dt;
            if (g.x < 24.0f) { g.x = 24.0f; g.vx = std::abs (g.vx); }
            if (g.x > 296.0f) { g.x = 296.0f; g.vx = -std::abs (g.vx); }
            if (g.y < topLimit) { g.y = topLimit; g.vy = std::abs (g.vy); }
            if (g.y > 424.0f) { g.y = 424.0f; g.vy = -std::abs (g.vy); }
            // On landing both values are zeroed, so the next frame takes the resting branch.
            if (g.hop <= 0.0f)
            {
                g.hop = 0.0f;
                g.hopSpeed = 0.0f;
            }
        }
    }
}

// Spawns three droplet effects across a 28-wide band centred on x and up to 18 above y. Each is
// thrown upward at 70 to 130 with a sideways speed of -65 to 65.
void PuLeNOverlay::addSpray (float x, float y)
{
    for (int i = 0; i < 3; ++i)
    {
        FloatingEffect e;
        const float r1 = board.rng.nextFloat(), r2 = board.rng.nextFloat(), r3 = board.rng.nextFloat();
        const float r4 = board.rng.nextFloat(), r5 = board.rng.nextFloat();
        e.kind = 0;
        e.x = x - 14.0f + 28.0f * r1;
        e.y = y - 18.0f * r2;
        e.vx = 130.0f * r3 - 65.0f;
        e.vy = -70.0f - 60.0f * r4;
        e.wobble = 6.0f * r5;
        e.life = 0.8f;
        e.variant = 1;
        rules.effects.push_back (e);
    }
}

// The star's position is clamped to x 48 to 272 and ground 200 to 400. It falls from a height of
// 300 and drifts sideways at 40 to 80 in a random direction.
void PuLeNOverlay::addStarItem (float x, float y)
{
    auto& s = rules.starItem;
    s.active = true;
    s.x = juce::jlimit (48.0f, 272.0f, x);
    s.groundY = juce::jlimit (200.0f, 400.0f, y);
    s.height = 300.0f;
    s.vSpeed = 0.0f;
    s.life = 6.0f;
    rules.chainFlashTimer = 0.0f;
    rules.starSparkleTimer = 0.0f;
    const float sign = board.rng.nextBool() ? 1.0f : -1.0f;
    s.hSpeed = sign * (40.0f + 40.0f * board.rng.nextFloat());

    FloatingEffect banner;
    banner.kind = 4;
    banner.text = "STAR!!";
    // The banner sits higher in phase 4 while a cut-in is counting down but not yet active.
    banner.y = (play.phase == 4 && rules.cutInTimer > 0.0f && ! rules.cutInActive) ? 132.0f : 168.0f;
    banner.life = 1.0f;
    rules.effects.push_back (banner);

    // Voices are reserved before the star sound is queued.
    chipReserveVoices (0.4);
    playStarSound();
    if (shell.hapticsOn && onHaptic && ! silent)
        onHaptic (8, 0.0f);
    lessonEvent (7, 0);
}

void PuLeNOverlay::catchOni (int o)
{
    if (o < 0 || o >= (int) board.onis.size())
        return;
    // The oni is copied before erasing it from the vector, because its position is still needed
    // for the popup and burst afterwards.
    Piece oni = board.onis[(size_t) o];
    clearPieceCells (oni);
    // Releases the resting cell again, which also covers an oni whose onBoard flag is false.
    releaseCell (board.cells, oni.col, oni.row, oni.id);
    board.onis.erase (board.onis.begin() + o);
    play.score += 150;
    rules.stagePoints += 150;
    addTextPopup (rules.effects, "150", oni.x, oni.y - 24.0f, 0xff333333, 0.8f);
    addBurst (rules.effects, board.rng, oni.x, oni.y, false);
}

// After the erase, heldGroup and pressedGroup are fixed up. An index equal to g becomes -1 and a
// larger one shifts down by one, so with groups 0 to 3, removing 1 turns a held 3 into 2. Losing
// the pressed group also cancels the pending press.
void PuLeNOverlay::removeGroup (int g)
{
    if (g < 0 || g >= (int) board.groups.size())
        return;
    board.groups.erase (board.groups.begin() + g);
    const int count = (int) board.groups.size();

    if (board.heldGroup == g)
        board.heldGroup = -1;
    else if (board.heldGroup > g)
        --board.heldGroup;
    if (board.heldGroup >= count)
        board.heldGroup = -1;

    if (board.pressedGroup == g)
    {
        board.pressedGroup = -1;
        board.pressPending = false;
    }
    else if (board.pressedGroup > g)
    {
        --board.pressedGroup;
    }
    if (board.pressedGroup >= count)
    {
        board.pressedGroup = -1;
        board.pressPending = false;
    }
}

//==============================================================================
bool PuLeNOverlay::kingMayChange() const
{
    // The king can be replaced only when it is not magnetised, has no animation or leave timer
    // running, the magnet is not charging, and no pull or cut-in is under way.
    return ! board.king.magnetised && board.king.animClock < 0.0f && rules.kingLeaveTimer < 0.0f && ! shell.magnetCharging
           && rules.pullTimer <= 0.0f && rules.cutInTimer <= 0.0f;
}

namespace
{
    // Returns the index of the biggest unheld group with at least atLeast members; ties keep the
    // first, and -1 means none.
    int largestFreeGroup (const std::vector<PieceGroup>& groups, int atLeast)
    {
        int best = -1;
        for (int i = 0; i < (int) groups.size(); ++i)
        {
            const auto& g = groups[(size_t) i];
            if (g.held || (int) g.members.size() < atLeast)
                continue;
            if (best < 0 || g.members.size() > groups[(size_t) best].members.size())
                best = i;
        }
        return best;
    }
}

void PuLeNOverlay::promoteKing()
{
    // Only groups of four or more members can be promoted.
    const int candidate = largestFreeGroup (board.groups, 4);
    const int candidateMembers = candidate >= 0 ? (int) board.groups[(size_t) candidate].members.size() : 0;

    if (! board.king.active && ! board.kingQueue.empty())
    {
        // With no king but a waiting queue, the queue front wins ties against the candidate.
        if (candidate < 0 || board.kingQueue.front().members >= candidateMembers)
            nextQueuedKing();
        else
            crownGroup (candidate, true);
    }
    else if (candidate >= 0)
    {
        if (! board.king.active)
        {
            crownGroup (candidate, true);
        }
        else if (board.king.members < candidateMembers
                 && (board.kingQueue.empty() || board.kingQueue.front().members < candidateMembers) && kingMayChange())
        {
            swapKingOut();
            crownGroup (candidate, true);
            checkKingChange (true);
            return;
        }
        else if (candidateMembers > 16)
        {
            crownGroup (candidate, false);
        }
    }
    checkKingChange (true);
}

void PuLeNOverlay::checkKingChange (bool repeat)
{
    // Each pass takes the largest free group of at least 17 members and either crowns it or queues
    // it, which removes it from groups. The passes stop when no such group is left, after 64
    // passes, or once there is no king.
    for (int pass = 0; pass < (repeat ? 64 : 1) && board.king.active; ++pass)
    {
        const int candidate = largestFreeGroup (board.groups, 17);
        if (candidate < 0)
            return;
        const int n = (int) board.groups[(size_t) candidate].members.size();
        if (board.king.members < n && (board.kingQueue.empty() || board.kingQueue.front().members < n) && kingMayChange())
        {
            swapKingOut();
            crownGroup (candidate, true);
        }
        else
        {
            crownGroup (candidate, false);
        }
    }
}

// board.king is overwritten when toKing is set, so a current king must be swapped out first.
// Otherwise the entry joins the queue in size order.
void PuLeNOverlay::crownGroup (int g, bool toKing)
{
    if (g < 0 || g >= (int) board.groups.size())
        return;
    const auto& grp = board.groups[(size_t) g];
    const int n = (int) grp.members.size();
    const float value = kingSizeValue (n);
    // Size and raised position are read before removeGroup erases the group and invalidates grp.
    const float gx = grp.x, gy = grp.y - grp.hop;
    removeGroup (g);

    KingQueueEntry entry;
    entry.active = true;
    entry.members = n;
    entry.sizeValue = value;
    entry.hopHeight = 0.0f;
    entry.animClock = 0.0f;
    entry.fromX = gx;
    entry.fromY = gy;
    if (toKing)
    {
        entry.x = kingRestX (n);
        // Kings rest at y 414, the same row the queue uses.
        entry.y = 414.0f;
        board.king = entry;
        addTextPopup (rules.effects, "KING POS!", board.king.x, 356.0f, 0xffe07818, 1.2f);
        if (! board.kingQueue.empty())
            placeQueuedKings();
    }
    else
    {
        entry.x = gx;
        entry.y = gy;
        const int i = insertQueuedKing (entry);
        addTextPopup (rules.effects, "KING POS!", (float) queuedKingX (i), 364.0f, 0xffe07818, 1.0f);
    }
}

// The current king moves into the queue and animates from where it stood. The emptied king slot
// keeps fromY at 0.
void PuLeNOverlay::swapKingOut()
{
    KingQueueEntry entry = board.king;
    entry.animClock = 0.0f;
    entry.fromX = board.king.x;
    entry.fromY = board.king.y;
    board.king = KingQueueEntry::empty();
    board.king.fromY = 0.0f;
    insertQueuedKing (entry);
    addTextPopup (rules.effects, "CHANGE!", 248.0f, 356.0f, 0xffe07818, 0.9f);
}

namespace
{
    // While animClock is 0 or more, the position eases with t squared and arcs upward by 160·t·(1
    // − t). At t = 0.5 that lifts it 40 above the straight path; t = 0 gives the start and t = 1
    // the target.
    void displayedKingPosition (const KingQueueEntry& k, float& bx, float& by)
    {
        if (k.animClock < 0.0f)
        {
            bx = k.x;
            by = k.y;
            return;
        }
        const float t = k.animClock;
        bx = k.fromX + (k.x - k.fromX) * t * t;
        by = k.fromY + (k.y - k.fromY) * t * t - 160.0f * t * (1.0f - t);
    }
}

void PuLeNOverlay::nextQueuedKing()
{
    if (board.kingQueue.empty())
        return;
    // The queue front starts its move from where it is currently drawn, so an entry caught
    // mid-flight doesn't jump.
    KingQueueEntry k = board.kingQueue.front();
    float bx = 0.0f, by = 0.0f;
    displayedKingPosition (k, bx, by);
    k.x = kingRestX (k.members);
    k.y = 414.0f;
    k.animClock = 0.0f;
    k.fromX = bx;
    k.fromY = by;
    board.king = k;
    board.kingQueue.erase (board.kingQueue.begin());
    addTextPopup (rules.effects, "KING POS!", board.king.x, 356.0f, 0xffe07818, 1.0f);
    placeQueuedKings();
}

// Keeps the queue sorted by member count, largest first, with a new entry placed after existing
// entries of the same size. With sizes [20, 17, 17], a 17 goes to index 3 and an 18 to index 1.
int PuLeNOverlay::insertQueuedKing (const KingQueueEntry& entry)
{
    int i = 0;
    while (i < (int) board.kingQueue.size() && board.kingQueue[(size_t) i].members >= entry.members)
        ++i;
    board.kingQueue.insert (board.kingQueue.begin() + i, entry);
    placeQueuedKings();
    return i;
}

void PuLeNOverlay::placeQueuedKings()
{
    for (int i = 0; i < (int) board.kingQueue.size(); ++i)
    {
        auto& k = board.kingQueue[(size_t) i];
        const float target = (float) queuedKingX (i);
        // Entries already resting within half a unit of their slot are left alone; any others
        // restart their move from their displayed position.
        if (k.animClock < 0.0f && std::abs (k.x - target) <= 0.5f && std::abs (k.y - 414.0f) < 0.001f)
            continue;
        float bx = 0.0f, by = 0.0f;
        displayedKingPosition (k, bx, by);
        k.fromX = bx;
        k.fromY = by;
        k.x = target;
        k.y = 414.0f;
        k.animClock = 0.0f;
    }
    layoutKingQueue();
}

namespace
{
    std::vector<int> waitingUnits (const std::vector<KingQueueEntry>& queue)
    {
        std::vector<int> units;
        units.reserve (queue.size());
        for (const auto& k : queue)
            units.push_back (kingUnits (k.members));
        return units;
    }
}

void PuLeNOverlay::layoutKingQueue()
{
    board.queuedKingRects.clear();
    const auto units = waitingUnits (board.kingQueue);
    // The king's size in 16-pixel units, rounded to the nearest unit and clamped to 2 to 12, with
    // 12 when there is no king. A sprite of 72 gives (72 + 8) / 16 = 5.
    const int ku = board.king.active ? juce::jlimit (2, 12, (kingSpriteSize() + 8) / 16) : 12;
    for (int i = 0; i < (int) board.kingQueue.size(); ++i)
    {
        const int u = queuedKingWidthFor (units, ku, i) / 16;
        board.queuedKingRects.push_back (kingBoxForSize (board.kingQueue[(size_t) i].x, 414.0f, 16 * u));
    }
}

int PuLeNOverlay::queuedKingWidth (int i) const
{
    const int ku = board.king.active ? juce::jlimit (2, 12, (kingSpriteSize() + 8) / 16) : 12;
    // A negative index asks for the king's own width.
    if (i < 0)
        return 16 * ku;
    return queuedKingWidthFor (waitingUnits (board.kingQueue), ku, i);
}

int PuLeNOverlay::queuedKingX (int i) const
{
    // An empty queue gives 276. With no king, the king's left edge is taken as 244, and the index
    // is clamped into the queue's range.
    const int q = (int) board.kingQueue.size();
    if (q == 0)
        return 276;
    const int ku = board.king.active ? juce::jlimit (2, 12, (kingSpriteSize() + 8) / 16) : 12;
    const float kingLeft = board.king.active ? kingBoxForSize (board.king.x, board.king.y, kingSpriteSize()).x : 244.0f;
    const auto centres = queuedKingCentres (waitingUnits (board.kingQueue), ku, kingLeft);
    return centres[(size_t) juce::jlimit (0, q - 1, i)];
}

// Stops every king animation so each one snaps to its target, then rebuilds the queue rects.
void PuLeNOverlay::resetKingAnimations()
{
    board.king.animClock = -1.0f;
    for (auto& k : board.kingQueue)
        k.animClock = -1.0f;
    layoutKingQueue();
}

int PuLeNOverlay::magnetCapacity() const
{
    if (! board.king.active)
        return 0;
    int open = 0;
    for (const auto& s : board.orderSlots)
        if (s.isOpen())
            ++open;
    // The open slot count is capped by the king's size value, truncated. For example, 5 open slots
    // and a size value of 3.7 give 3.
    return std::min (open, (int) board.king.sizeValue);
}

//==============================================================================
float PuLeNOverlay::pieceSpeedFactor (const Piece& p) const
{
    return pieceSpeed (play.stage, p.type, play.lesson >= 0 ? lessonSpeedFactor() : 1.0f, p.type == 4 && p.dashCount > 0);
}

// A moving piece is interpolated between its cell and its reserved target. On arrival the old cell
// is released. An idle piece orders its four neighbours by its behaviour and steps into the first
// one that is free.
void PuLeNOverlay::wanderStep (Piece& p, float dt, float speed)
{
    p.animClock += dt;
    if (p.moving)
    {
        // The walk frame flips every 0.13 s.
        if (p.animClock > 0.13f)
        {
            p.animClock = 0.0f;
            p.walkFrame = 1 - p.walkFrame;
        }
        // Progress grows by moveSpeed per second, so a moveSpeed of 4 makes a step last 0.25 s.
        p.moveProgress += dt * p.moveSpeed;
        if (p.moveProgress < 1.0f)
        {
            p.x = board::centreX (p.col) + (board::centreX (p.targetCol) - board::centreX (p.col)) * p.moveProgress;
            p.y = board::centreY (p.row) + (board::centreY (p.targetRow) - board::centreY (p.row)) * p.moveProgress;
            return;
        }
        // The old cell is released only on arrival, so the piece holds both cells for the whole
        // step.
        releaseCell (board.cells, p.col, p.row, p.id);
        p.col = p.targetCol;
        p.row = p.targetRow;
        p.moving = false;
        p.x = board::centreX (p.col);
        p.y = board::centreY (p.row);
        if (p.fleeSteps > 0)
            --p.fleeSteps;
        if (p.dashCount > 0)
            --p.dashCount;
        p.walkFrame = 0;
        // A fleeing piece moves on at once; other pieces rest for the time restTime gives.
        p.idleTimer = p.fleeSteps > 0 ? 0.0f : restTime (p.type, p.chaser, p.dashCount, rules.playClock, board.rng);
        return;
    }

    p.idleTimer -= dt;
    if (p.idleTimer > 0.0f)
        return;

    struct Candidate
    {
        int dc, dr, dir;
    };
    // The candidates are row + 1, row − 1, col − 1 and col + 1, with dir 0 to 3; dir / 2 gives the
    // axis that the type-5 rule uses.
    std::array<Candidate, 4> cands { { { 0, 1, 0 }, { 0, -1, 1 }, { -1, 0, 2 }, { 1, 0, 3 } } };
    auto sortBy = [&] (float tx, float ty, bool nearestFirst) { sortCellsByDistance (cands, tx, ty, p.col, p.row, nearestFirst); };
    auto huntable = [] (const Piece& q) { return q.active && q.visible && ! q.held && ! q.gone && ! q.respawnPending; };

    // A chaser keeps its current target while it is still huntable, and otherwise picks the
    // nearest huntable piece.
    if (p.chaser)
    {
        const Piece* target = nullptr;
        if (p.chaserTarget >= 0 && p.chaserTarget < (int) board.pieces.size() && huntable (board.pieces[(size_t) p.chaserTarget]))
        {
            target = &board.pieces[(size_t) p.chaserTarget];
        }
        else
        {
            float best = 0.0f;
            for (const auto& q : board.pieces)
                if (huntable (q))
                {
                    const float d = std::hypot (q.x - p.x, q.y - p.y);
                    if (target == nullptr || d < best)
                    {
                        target = &q;
                        best = d;
                    }
                }
        }
        if (target != nullptr)
            sortBy (target->x, target->y, true);
    }
    else if (p.fleeSteps > 0)
    {
        sortBy (p.fleeX, p.fleeY, false);
    }
    else
    {
        // Ordinary pieces shuffle the four candidates (a Fisher–Yates pass), and then some types
        // reorder them: type 0 does so in 60% of moves, type 3 heads for the nearest other piece,
        // type 5 moves candidates off its last axis to the front, and type 7 heads for the centre
        // point when the current order asks for type 7.
        for (int i = 3; i >= 1; --i)
            std::swap (cands[(size_t) i], cands[(size_t) board.rng.nextInt (i + 1)]);
        switch (p.type)
        {
            case 0:
                if (board.rng.nextFloat() < 0.6f)
                    sortBy (160.0f, 280.0f, false);
                break;
            case 3:
            {
                const Piece* nearest = nullptr;
                float best = 0.0f;
                for (const auto& q : board.pieces)
                    if (&q != &p && q.active && q.visible && ! q.gone && ! q.respawnPending)
                    {
                        const float d = std::hypot (q.x - p.x, q.y - p.y);
                        if (nearest == nullptr || d < best)
                        {
                            nearest = &q;
                            best = d;
                        }
                    }
                if (nearest != nullptr)
                    sortBy (nearest->x, nearest->y, true);
                break;
            }
            case 5:
                if (p.lastDir >= 0)
                {
                    const int axis = p.lastDir / 2;
                    // The stable partition keeps the shuffled order within each axis group.
                    std::stable_partition (cands.begin(), cands.end(), [axis] (const Candidate& c) { return c.dir / 2 != axis; });
                }
                break;
            case 7:
                if (! board.pieces.empty() && board.orderCursor < (int) play.orderKinds.size()
                    && play.orderKinds[(size_t) board.orderCursor] == 7)
                    sortBy (160.0f, 280.0f, true);
                break;
            case 4:
                // Type 4 starts a fresh three-step dash once the previous one has run out.
                if (p.dashCount <= 0)
                    p.dashCount = 3;
                break;
            default:
                break;
        }
    }

    // The first candidate that is inside the board, empty and not under a king is taken, and its
    // cell is reserved at once.
    for (const auto& c : cands)
    {
        const int tc = p.col + c.dc, tr = p.row + c.dr;
        if (! board::inside (tc, tr) || cellAt (board.cells, tc, tr) != 0 || isCellUnderKing (tc, tr))
            continue;
        p.targetCol = tc;
        p.targetRow = tr;
        p.moving = true;
        p.moveProgress = 0.0f;
        p.lastDir = p.facing = c.dir;
        // Fleeing steps run 2.4 times faster.
        p.moveSpeed = speed * (p.fleeSteps > 0 ? 2.4f : 1.0f);
        cellAt (board.cells, tc, tr) = p.id;
        if (p.type == 2 && ! p.chaser && play.phase == 4)
            board.footprints.push_back ({ p.x, p.y, 0.0f, tc > p.col });
        return;
    }
    // When every neighbour is blocked, the piece tries again after 0.15 s.
    p.idleTimer = 0.15f;
}

// Works on a copy and returns false, with nothing changed, when the cell is taken or under a king.
// A placed oni gets a fresh id, a reset chase state and a life of 10 unless one was already set.
bool PuLeNOverlay::placeOni (Piece oni, int col, int row)
{
    if (! isCellFree (col, row))
        return false;
    oni.chaser = true;
    oni.id = board.nextPieceId++;
    oni.col = col;
    oni.row = row;
    oni.onBoard = true;
    oni.moving = false;
    oni.visible = true;
    oni.x = board::centreX (col);
    oni.y = board::centreY (row);
    oni.chaserState = 0;
    oni.chaserTarget = -1;
    oni.chaserPose = -1.0f;
    if (oni.chaserLife <= 0.0f)
        oni.chaserLife = 10.0f;
    cellAt (board.cells, col, row) = oni.id;
    board.onis.push_back (oni);
    return true;
}
} // namespace vorna
