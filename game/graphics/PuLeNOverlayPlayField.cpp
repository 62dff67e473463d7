// The play field of phases 3 and 4 and the console members that hand the play screen's
#include "game/graphics/PixelSnap.h"
// painters the console's own state. The layers are drawn in a fixed order; later ones cover
// earlier ones. Painters change nothing but the paint scratch (and drop expired ghosts).
#include "game/engine/PuLeNOverlay.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/FloatingEffects.h"
#include "game/graphics/KingPainters.h"
#include "game/graphics/OrderQueueLayout.h"
#include "game/graphics/OrderQueuePainter.h"
#include "game/graphics/PiecePainter.h"
#include "game/graphics/PixelOperations.h"
#include "game/graphics/PlayFieldLayers.h"
#include "game/graphics/PlayFieldRules.h"
#include "game/graphics/PlayHud.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
// Colour of the magnet-pull dots in step 12 and of the pull trail; the fever links in step 14 set
// their own hue instead.
constexpr uint32_t pullDotColour = 0xFF40E0D0;
constexpr float pi = juce::MathConstants<float>::pi;

using pixelsnap::nint;
using pixelsnap::evenStep;

/** A 3 x 3 dot centred on a point. */
void fillDot3 (juce::Graphics& g, float x, float y)
{
    // Starts one pixel left of and above the point snapped by nint, so the snapped point is the
    // middle pixel of the 3 × 3 square.
    g.fillRect (nint (x) - 1, nint (y) - 1, 3, 3);
}

/** Whether a board piece stands free on the board (drawn by the piece layer, a spark source). */
bool standsOnBoard (const Piece& p)
{
    // Held pieces are excluded so the piece in hand is drawn only once, in step 13 over everything
    // else. The same test keeps held pieces from being spark sources in step 11.
    return p.active && p.visible && ! p.held && ! p.gone;
}

// The member count decides the sprite size and whether a group is drawn as a small sprite (up to
// 16) or as a king (more than 16).
int memberCount (const PieceGroup& group) { return (int) group.members.size(); }

/** The first row of a picture holding a pixel with non-zero alpha; 0 for a missing or empty one. */
int firstOpaqueRowOf (const juce::Image& picture)
{
    // A missing picture and a fully transparent one both give 0, so callers cannot tell them
    // apart.
    if (! picture.isValid())
        return 0;
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    // The scan runs row by row from the top, so the first opaque pixel found gives the topmost
    // row. A full scan can touch every pixel, which is why orderListClearance keeps the result per
    // kind.
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
                return y;
    return 0;
}
} // namespace

//==============================================================================
/** The walk picture of a character: its faded twin while the world is faded. */
static const juce::Image& walkPicture (PuLeNOverlay& c, int kind, int facing, int frame)
{
    // Kind and facing are clamped, so an out-of-range value picks the nearest valid sprite instead
    // of indexing past the arrays.
    const int k = juce::jlimit (0, SpriteSet::numCharacters - 1, kind);
    const int f = juce::jlimit (0, SpriteSet::numFacings - 1, facing);
    // Only the lowest bit of the frame is used, so the walk alternates between two pictures; for
    // example frame 5 gives picture 1.
    const int w = frame & 1;
    // The faded twin is used only while greySprites is set and rebuildGreySprites has filled that
    // slot; otherwise the full-colour frame is returned.
    if (c.board.greySprites && c.paintScratch.fadedWalkFrames[k][f][w].isValid())
        return c.paintScratch.fadedWalkFrames[k][f][w];
    return c.sprites.walkFrames[k][f][w];
}

// The faded frames are computed from the saturation held at the time of the call, so a later
// change to board.spriteSaturation shows only after another call.
void PuLeNOverlay::rebuildGreySprites()
{
    for (int k = 0; k < SpriteSet::numCharacters; ++k)
        for (int f = 0; f < SpriteSet::numFacings; ++f)
            for (int w = 0; w < SpriteSet::numWalkFrames; ++w)
                paintScratch.fadedWalkFrames[k][f][w] = adjustSaturation (sprites.walkFrames[k][f][w],
                                                                          board.spriteSaturation);
}

void PuLeNOverlay::drawPiece (juce::Graphics& g, const Piece& piece)
{
    const juce::Image* picture = nullptr;
    int shake = 0;
    if (piece.chaser)
    {
        // Frame indices 0 to 2 pick a stand frame, 3 the attack frame, and 4 upwards a walk frame
        // at index frame − 4.
        const int frame = oniFrameIndex (piece.chaserAppear, piece.chaserPose, piece.walkFrame);
        picture = frame < 3 ? &sprites.oniStandFrames[frame]
                : frame == 3 ? &sprites.oniAttackFrame
                             : &sprites.oniWalkFrames[frame - 4];
        // The chaser's shake offset depends on its appear and state values, on whether the
        // delivery chain is open, and on the game clock.
        const bool chainOpen = deliveryChainOpen (play.phase, rules.chainCount, rules.playClock, rules.lastDeliveryTime);
        shake = oniShakeOffset (piece.chaserAppear, piece.chaserState, chainOpen, play.gameClock);
    }
    else
    {
        picture = &walkPicture (*this, piece.type, piece.facing, piece.walkFrame);
        // The board scene gives each faded piece its colour back, rising from the feet.
        if (board.greySprites && boardScene.active)
        {
            // The full-colour twin of the same walk frame, chosen with the same clamping as
            // walkPicture, is the target of the colour return.
            const auto& colour = sprites.walkFrames[juce::jlimit (0, SpriteSet::numCharacters - 1, piece.type)]
                                                   [juce::jlimit (0, SpriteSet::numFacings - 1, piece.facing)][piece.walkFrame & 1];
            const float progress = boardScenePieceColourProgress (piece.id);
            // While the colour is still returning, the blend is drawn and the method returns
            // early, so the board-scene hop is not applied to that piece. Once progress reaches 1,
            // the plain colour picture is drawn with the hop.
            if (progress < 1.0f)
            {
                drawColourReturn (g, *picture, colour, pieceBox (piece.x, piece.y, piece.lift, 0, 0), progress);
                return;
            }
            picture = &colour;
        }
    }
    // Chasers also get the board-scene hop for their id added to their lift.
    drawPiecePicture (g, *picture, pieceBox (piece.x, piece.y, piece.lift + (float) boardScenePieceHop (piece.id), shake, 0));
}

//==============================================================================
void PuLeNOverlay::drawOrderQueue (juce::Graphics& g, bool finished)
{
    // The cursor is tracked only during phases 3 and 4 of a running game. Tracking updates
    // queueCursorSeen and queueSlideStart, and queueSlideStart feeds facts.slideStart below.
    if (! finished && (play.phase == 3 || play.phase == 4))
        trackQueueCursor (board.orderCursor, play.gameClock, paintScratch.queueCursorSeen, paintScratch.queueSlideStart);

    OrderQueueFacts facts;
    facts.slots = board.orderSlots;
    facts.kindCount = (int) play.orderKinds.size();
    facts.cursor = board.orderCursor;
    facts.phase = play.phase;
    facts.phaseClock = play.phaseClock;
    facts.gameClock = play.gameClock;
    facts.stage = play.stage;
    facts.magnetCharge = magnet.magnetCharge;
    facts.magnetCharging = shell.magnetCharging;
    facts.lastChargeGain = magnet.magnetGain;
    facts.timedOut = play.timedOut;
    facts.slideStart = paintScratch.queueSlideStart;
    // The qualified name calls the free painter, not this member of the same name.
    vorna::drawOrderQueue (g, sprites, facts, finished);
}

// Counts the unclaimed order slots and finds the smallest first-opaque row among their kinds,
// using each kind's facing-0, frame-0 walk picture. The height comes from the last unclaimed
// slot's kind, or 16 when that picture is missing. Returns 0 when every slot is claimed. For
// example, unclaimed kinds with first rows 5 and 3 give a top of 3.
int PuLeNOverlay::orderListClearance (int size)
{
    int count = 0, top = 0, lastKind = -1;
    bool first = true;
    for (const auto& slot : board.orderSlots)
    {
        if (slot.claimed)
            continue;
        ++count;
        lastKind = slot.kind;
        int row = 0;
        // A kind outside the sprite range adds a row of 0 to the minimum.
        if (slot.kind >= 0 && slot.kind < SpriteSet::numCharacters)
        {
            auto& known = paintScratch.firstOpaqueRowKnown[slot.kind];
            // Each kind's first opaque row is scanned once and the cached value is reused on later
            // calls.
            if (! known)
            {
                paintScratch.firstOpaqueRow[slot.kind] = firstOpaqueRowOf (sprites.walkFrames[slot.kind][0][0]);
                known = true;
            }
            row = paintScratch.firstOpaqueRow[slot.kind];
        }
        // The first unclaimed slot seeds the minimum, so top does not start pinned at 0.
        top = first ? row : std::min (top, row);
        first = false;
    }
    if (count == 0)
        return 0;
    int height = 16;
    if (lastKind >= 0 && lastKind < SpriteSet::numCharacters && sprites.walkFrames[lastKind][0][0].isValid())
        height = sprites.walkFrames[lastKind][0][0].getHeight();
    return orderListClearanceFor (count, top, height, size);
}

//==============================================================================
void PuLeNOverlay::drawHud (juce::Graphics& g)
{
    HudFacts facts;
    facts.phase = play.phase;
    facts.lessonActive = play.lesson >= 0;
    facts.replayMode = play.replayMode;
    facts.timeAttack = play.timeAttack;
    facts.fever = play.feverTimer > 0.0f;
    facts.score = play.score;
    facts.hiScore = records.hiScore;
    facts.displayedScore = rules.displayedScore;
    facts.tallyScore = results.tallyScore;
    facts.chainBonus = results.chainBonus;
    facts.posBonus = results.groupsBonus;
    facts.magnetBonus = results.magnetBonus;
    facts.timeBonus = results.timeBonus;
    facts.timeAttackClock = rules.timeAttackClock;
    facts.timeAttackTotal = timeAttackRun.timeAttackTotal;
    // The best time is looked up only for stages 1 to numStages, at index stage − 1. Any other
    // stage, such as a lesson, leaves the HudFacts default in place.
    if (play.stage >= 1 && play.stage <= GameRecords::numStages)
        facts.stageBestTime = records.bestTimes[(size_t) (play.stage - 1)];
    drawHudTexts (g, hudTexts (facts));
}

void PuLeNOverlay::drawFloatingEffects (juce::Graphics& g, const std::vector<FloatingEffect>& list, bool clipLayout)
{
    auto font = fontContext();
    FloatingEffectsContext context;
    context.stars = sprites.starSprites;
    // The context holds a pointer to the local font, which stays alive until the painter below
    // returns.
    context.font = &font;
    context.fever = play.feverTimer > 0.0f;
    context.clipLayout = clipLayout;
    vorna::drawFloatingEffects (g, list, context);
}

void PuLeNOverlay::addFloatingText (const juce::String& text, float x, float y, uint32_t colour, float life)
{
    FloatingEffect e;
    e.kind = effectKind::glyphText;
    e.text = text;
    e.x = x;
    e.y = y;
    e.life = life;
    e.colour = colour;
    // The entry lives until ageEffects has added up at least its life in elapsed time.
    rules.effects.push_back (std::move (e));
}

void PuLeNOverlay::ageEffects (float tdt)
{
    for (auto& e : rules.effects)
        e.age += tdt;
    rules.effects.erase (std::remove_if (rules.effects.begin(), rules.effects.end(),
                                         [] (const FloatingEffect& e) { return e.age >= e.life; }),
                         rules.effects.end());
}

//==============================================================================
void PuLeNOverlay::drawKing (juce::Graphics& g, float x, float y, int size)
{
    // The game clock picks between the ground and air pictures, so every king drawn in the same
    // frame shows the same pose.
    drawKingPicture (g, kingFrameAt (sprites.kingGround, sprites.kingAir, play.gameClock), x, y, size);
}

void PuLeNOverlay::drawKingShimmer (juce::Graphics& g, float cx, float cy, int size, bool band)
{
    drawKingShimmerOver (g, kingFrameAt (sprites.kingGround, sprites.kingAir, play.gameClock), cx, cy, size, band,
                         play.gameClock);
}

void PuLeNOverlay::drawKingQueue (juce::Graphics& g)
{
    const KingPictures pictures { &sprites.kingGround, &sprites.kingAir, play.gameClock };
    // The band is shown only when the magnet is idle and empty, which is the same condition step 7
    // passes to the active king's shimmer.
    const bool band = ! shell.magnetCharging && magnet.magnetCharge <= 0;
    // Queued kings use the active king's scale while one is on the board, and 12 otherwise.
    drawKingQueueViews (g, pictures, board.kingQueue, board.king.active ? kingScale (kingSpriteSize()) : 12, band);
}

// Returns true only when it drew an arrival frame; drawPlayField then skips the king's filling,
// shimmer and charge number. A negative arrival clock means there is no arrival in progress.
bool PuLeNOverlay::drawKingArrival (juce::Graphics& g)
{
    const auto& king = board.king;
    if (! king.active || board.kingArrivalClock < 0.0f)
        return false;
    const int s = kingSpriteSize();
    const auto pose = kingArrivalPose (board.kingArrivalClock);
    const float y = king.y - king.hopHeight;
    // The shadow radius uses integer division; for example a size of 32 gives 14.
    drawDropShadow (g, king.x, y, 7 * s / 16);
    vorna::drawFlipFrame (g, sprites.posFlipFrames[pose.frame], king.x, y - pose.hop, s);
    return true;
}

void PuLeNOverlay::drawActiveKing (juce::Graphics& g)
{
    const KingPictures pictures { &sprites.kingGround, &sprites.kingAir, play.gameClock };
    // The copy is raised by its hop height, so board.king itself stays unchanged. This view is
    // redrawn over the dimmed magnet-clear backdrop in step 21.
    auto king = board.king;
    king.y -= king.hopHeight;
    drawActiveKingView (g, pictures, king, kingSpriteSize(), rules.magnetFlashTimer);
}

//==============================================================================
const juce::Image& PuLeNOverlay::standingGroupPicture (const PieceGroup& grp) const
{
    const int kind = groupPictureKind (grp.hop, grp.restClock);
    // Kind 1 selects the air picture, 2 the landing picture, and anything else the ground picture.
    return kind == 1 ? sprites.posAir : kind == 2 ? sprites.posLand : sprites.posGround;
}

void PuLeNOverlay::drawStandingGroup (juce::Graphics& g, const PieceGroup& grp, int s)
{
    const int m = memberCount (grp);
    const float lift = grp.hop;
    if (m <= 16)
    {
        // The sprite's top-left corner puts the group's point three quarters of the way down the
        // square. For example, s = 32 gives a left edge at x − 16 and a top at y − lift − 24.
        drawSpriteSquare (g, standingGroupPicture (grp), grp.x - (float) s / 2.0f, grp.y - lift - 0.75f * (float) s, s);
        return;
    }
    // Groups of more than 16 members are drawn as kings, with the banded shimmer once their king
    // size value reaches 256.
    drawKing (g, grp.x, grp.y - lift, s);
    if (kingSizeValue (m) >= 256.0f)
        drawKingShimmer (g, grp.x, grp.y - lift, s, true);
}

//==============================================================================
void PuLeNOverlay::drawPlayField (juce::Graphics& g)
{
    const float clock = play.gameClock;
    const bool fever = play.feverTimer > 0.0f;
    const bool cutInRunning = rules.cutInActive && rules.cutInTimer > 0.0f;
    const bool charging = shell.magnetCharging;
    const int charge = magnet.magnetCharge;
    auto& scratch = paintScratch;

    // 1. The fever bar.
    drawFeverBar (g, play.feverTimer, feverDuration, clock);

    // 2. The big picture of the wanted character behind the board.
    {
        const int wanted = board.orderCursor;
        // The range check keeps the orderSlots index below valid whatever orderPictureShown
        // decides.
        const bool cursorInList = wanted >= 0 && wanted < (int) board.orderSlots.size();
        const bool lessonStrip = lessonShowsOrderStrip();
        if (orderPictureShown (play.stage, lessonStrip, cursorInList, cutInRunning))
        {
            // The picture is pushed down by the clearance of the order list, so it sits below the
            // list.
            const int clearance = orderListClearance (288);
            g.setOpacity (orderPictureOpacity (play.stage, fever, lessonStrip));
            drawSpriteSquare (g, walkPicture (*this, board.orderSlots[(size_t) wanted].kind, 0, 0), 16.0f,
                              84.0f + (float) clearance, 288);
            // Opacity is reset so that later layers draw fully opaque.
            g.setOpacity (1.0f);
        }
    }

    // 3. The order list and the queue of the next four.
    drawOrderQueue (g, false);

    // 4. The groups on the board (held ones come later).
    {
        // Held groups count as 0, so the highlight never lands on a group that is drawn later in
        // step 15.
        std::vector<int> counts;
        counts.reserve (board.groups.size());
        for (const auto& grp : board.groups)
            counts.push_back (grp.held ? 0 : memberCount (grp));
        const int highlighted = highlightedGroupIndex (counts);
        for (int i = 0; i < (int) board.groups.size(); ++i)
        {
            const auto& grp = board.groups[(size_t) i];
            if (grp.held)
                continue;
            const int m = memberCount (grp);
            const int s = groupSpriteSize (m);
            const float lift = grp.hop;
            if (i == highlighted)
                drawGroupHighlight (g, grp.x, grp.y, lift, s, clock);
            // Only groups lifted more than 2 pixels get a shadow here; groups on the ground cast
            // none.
            if (lift > 2.0f)
                drawDropShadow (g, grp.x, grp.y, 7 * s / 16);
            drawStandingGroup (g, grp, s);
        }
    }

    // 5. Dust of the footprints.
    for (const auto& f : board.footprints)
        drawFootprint (g, sprites.dustFrames, sprites.dustFramesMirrored, f.x, f.y, f.age, f.right);

    // 6. The waiting kings.
    drawKingQueue (g);

    // 7. The active king, its rainbow filling, shimmer and where the charge number goes.
    scratch.gaugeLabel.x = -1000.0f;
    // gaugeLabel.x is set to −1000 just above as a "no label" mark. Only the charging branch below
    // replaces it, and step 11 tests it against −900.
    const auto& king = board.king;
    const float kingY = king.y - king.hopHeight;
    // A king still in its arrival jump gets no filling, shimmer or charge number until it lands.
    const bool arriving = drawKingArrival (g);
    if (king.active && ! arriving)
    {
        const int s = kingSpriteSize();
        // A non-negative anim clock means the king is sliding between spots, and the sliding king
        // skips the flash, filling and charge label.
        const bool sliding = king.animClock >= 0.0f;
        // The copy lifts both its current and its starting y by the hop height, so kingHopPosition
        // works on the raised king without touching the board.
        auto standing = king;
        standing.y = kingY;
        standing.fromY = king.fromY - king.hopHeight;
        const auto pos = kingHopPosition (standing);
        // While charging, the king jitters by 0 or 2 pixels, switching every 0.1 s. For example, a
        // clock of 1.23 gives 12 % 2 = 0 and dx 0, while 1.31 gives 13 and dx 2.
        const float dx = charging ? 2.0f * (float) (((int64_t) (10.0f * clock)) % 2) : 0.0f;
        const float flash = rules.magnetFlashTimer;
        // The flash picture replaces the plain king for the first 0.7 s of a non-negative flash
        // timer.
        const bool flashing = flash >= 0.0f && flash < 0.7f && ! sliding;
        drawDropShadow (g, pos.x, kingY, 7 * s / 16);
        if (flashing)
            drawKingFlash (g, kingFrameAt (sprites.kingGround, sprites.kingAir, clock), pos.x + dx, pos.y, s, flash);
        else
            drawKing (g, pos.x + dx, pos.y, s);
        if (! sliding)
        {
            const int k = magnetGaugeSegments (charge, magnetCapacity());
            if (k >= 1)
                drawKingRainbowRows (g, kingFrameAt (sprites.kingGround, sprites.kingAir, clock), pos.x + dx, pos.y, s, k,
                                     clock, magnet.magnetRamp && k < 18);
            if (! flashing && (isFullKing (king) || k >= 18))
                drawKingShimmer (g, pos.x + dx, pos.y, s, ! charging && charge <= 0);
            if (charging && charge > 0)
            {
                const int e = kingScale (s);
                // The label stores the king's x, a y of 20 scale units plus 18 pixels above the
                // baseline, the sprite size and the segment count, for use in step 11.
                scratch.gaugeLabel = { pos.x, (float) (kingBaseline (pos.y, e) - 20 * e - 18), s, k };
            }
        }
    }

    // 8. The board pieces, those further down over those above; a piece still sprouting shows
    //    its sprout (after a wait, when it has one) and nothing else.
    {
        const size_t numPieces = board.pieces.size();
        // The scratch vectors are resized and refilled each frame; pieces that do not stand on the
        // board are marked not drawable.
        scratch.drawable.assign (numPieces, false);
        scratch.footY.assign (numPieces, 0.0f);
        for (size_t i = 0; i < numPieces; ++i)
        {
            scratch.drawable[i] = standsOnBoard (board.pieces[i]);
            scratch.footY[i] = board.pieces[i].y;
        }
        scratch.pieceOrder = boardPieceDrawOrder (scratch.drawable, scratch.footY);
        for (const int i : scratch.pieceOrder)
        {
            const auto& p = board.pieces[(size_t) i];
            if (p.appearDelay > 0.0f)
            {
                // A negative sprout progress means the piece is still waiting, so nothing is drawn
                // for it yet.
                const float t = sproutProgress (p.appearDelay);
                if (t >= 0.0f)
                    drawNyoki (g, p.type, nint (p.x) - 16, nint (p.y), t, true);
                continue;
            }
            // In phase 3, a new piece pops in during its first 0.25 s, growing from 0 to 32 pixels
            // with its bottom edge held at y + 8. For example, a popClock of 0.1 gives 32 × 0.4 =
            // 12.8, so q is about 13.
            if (play.phase == 3 && p.popClock < 0.25f)
            {
                const int q = nint (32.0f * std::min (1.0f, 4.0f * std::max (0.0f, p.popClock)));
                drawSpriteSquare (g, walkPicture (*this, p.type, 0, 0), p.x - (float) q / 2.0f, p.y - (float) q + 8.0f, q);
                continue;
            }
            // Only gliding or hop-gliding pieces lifted more than 2 pixels cast a shadow.
            if ((p.gliding || p.hopGlide) && p.lift > 2.0f)
                drawDropShadow (g, p.x, p.y, 16);
            drawPiece (g, p);
        }
    }

    // 9. The oni, over every piece, in list order.
    for (const auto& oni : board.onis)
        drawPiece (g, oni);

    // 10. Ghosts of delivered pieces fade out after 0.13 s.
    {
        // Expired ghosts are erased during painting, before drawing, so a ghost is never drawn
        // after its time is up.
        auto& trail = rules.deliveredTrail;
        trail.erase (std::remove_if (trail.begin(), trail.end(),
                                     [clock] (const DeliveredMark& m) { return afterimageExpired (m.gameClock, clock); }),
                     trail.end());
        for (const auto& m : trail)
            drawSpriteSquare (g, walkPicture (*this, m.type, m.facing, 0), m.x - 16.0f, m.y - 24.0f, 32);
    }

    // 11. The magnet charge: sparks into the king and the charge number over it.
    if (scratch.gaugeLabel.x > -900.0f)
    {
        const auto label = scratch.gaugeLabel;
        std::vector<SparkSource> sources;
        sources.reserve (board.pieces.size());
        for (const auto& p : board.pieces)
            sources.push_back ({ standsOnBoard (p) && p.onBoard && p.appearDelay <= 0.0f, p.x, p.y - p.lift - 10.0f });
        const int capacity = magnetCapacity();
        // A capacity of 0 counts as full rather than dividing by zero; for example, a charge of 30
        // with a capacity of 120 gives 0.25.
        const float fraction = capacity == 0 ? 1.0f : (float) charge / (float) capacity;
        drawMagnetSparks (g, label.x, kingY, label.size, label.segments, fraction, magnet.magnetRamp, clock, sources);
        drawChargeNumber (g, label.x, label.y, charge, clock);
        scratch.gaugeLabel.x = -1000.0f;
    }

    // 12. Pieces flying to the king in a magnet pull, shrinking as they go; an order with no
    // piece on the board flies in as three circling dots.
    if (! magnet.pullItems.empty())
    {
        // The pull target sits above the king's raised position by 6.4 pixels per lift unit of its
        // size class.
        const juce::Point<float> target { king.x, kingY - 6.4f * (float) kingLiftUnits (kingSizeClass (king.members)) };
        g.setColour (juce::Colour (pullDotColour));
        for (const auto& item : magnet.pullItems)
        {
            // d is the time since the item's delay ran out; items that are inactive or not yet
            // started are skipped.
            const float d = item.age - item.delay;
            if (! item.active || d < 0.0f)
                continue;
            const juce::Point<float> from { item.x, item.y };
            // p runs from 0 to 1 over the first 0.35 s of flight.
            const float p = std::min (1.0f, d / 0.35f);
            if (! item.fromPiece)
            {
                const auto pos = magnetPullPosition (from, target, d);
                // Orders without a board piece show three dots, 2.1 radians apart, on an ellipse
                // squashed to 0.6 height. The ellipse shrinks from radius 26 and the dots fade to
                // half alpha as p rises; for example p = 0.5 gives r = 13 and alpha 0.75.
                const float r = 26.0f * (1.0f - p);
                g.setColour (juce::Colour (pullDotColour).withAlpha (1.0f - 0.5f * p));
                for (int i = 0; i < 3; ++i)
                {
                    // The delay term staggers the starting angle, so items launched at different
                    // delays do not circle in step.
                    const float angle = 9.0f * p + 37.0f * item.delay + 2.1f * (float) i;
                    fillDot3 (g, pos.x + r * std::cos (angle), pos.y + 0.6f * r * std::sin (angle));
                }
                continue;
            }
            for (int i = 1; i <= 2; ++i)
            {
                // Two trail dots lag behind the piece by 0.07 and 0.14 in progress, eased by
                // squaring. Each trail dot resets the opaque colour after the faded dots above.
                const float e = std::pow (std::max (0.0f, p - 0.07f * (float) i), 2.0f);
                const auto at = from + (target - from) * e;
                g.setColour (juce::Colour (pullDotColour));
                fillDot3 (g, at.x, at.y);
            }
            const auto pos = magnetPullPosition (from, target, d);
            const int q = magnetPullPieceSize (d);
            // The flying piece's walk picture switches every 1/12 s.
            drawSpriteSquare (g, walkPicture (*this, item.kind, 0, (int) (((int64_t) (12.0f * clock)) % 2)),
                              pos.x - (float) q / 2.0f, pos.y - (float) q / 2.0f, q);
        }
    }

    // 13. The held piece over its shadow.
    if (board.heldPiece >= 0 && board.heldPiece < (int) board.pieces.size())
    {
        // A negative or out-of-range index means no piece is held.
        const auto& p = board.pieces[(size_t) board.heldPiece];
        drawDropShadow (g, p.x, p.y, 18);
        drawPiece (g, p);
    }

    // 14 and 15. During fever a held group links to the groups in reach; then the held group.
    if (board.heldGroup >= 0 && board.heldGroup < (int) board.groups.size())
    {
        const auto& held = board.groups[(size_t) board.heldGroup];
        if (fever)
        {
            for (int i = 0; i < (int) board.groups.size(); ++i)
            {
                if (i == board.heldGroup)
                    continue;
                const auto& other = board.groups[(size_t) i];
                // Links start from each other group's hopped position and run to the held group's
                // foot point.
                const juce::Point<float> from { other.x, other.y - other.hop }, to { held.x, held.y };
                const float length = from.getDistanceFrom (to);
                // Only groups between 8 and 110 pixels away are linked.
                if (length < 8.0f || length >= 110.0f)
                    continue;
                // The hue cycles 0.6 turns per second, and each group index shifts it by 0.17.
                g.setColour (juce::Colour::fromHSV (std::fmod (0.6f * clock + 0.17f * (float) i, 1.0f), 0.75f, 1.0f, 1.0f));
                // Dots are spaced 9 pixels apart, and the starting offset advances at 46 pixels
                // per second, so the dots march along the link toward the held group.
                for (float t = std::fmod (46.0f * clock, 9.0f); t < length; t += 9.0f)
                {
                    const auto at = from + (to - from) * (t / length);
                    fillDot3 (g, at.x, at.y);
                }
                // A ring of 8 dots at 45-degree steps, radius 0.6 × sprite size and squashed to
                // 0.7 height, blinks around each linked group, shown while evenStep holds for 6 ×
                // clock.
                if (evenStep (6.0f * clock))
                {
                    const float s = (float) groupSpriteSize (memberCount (other));
                    const float r = 0.6f * s;
                    const float cx = other.x, cy = other.y - other.hop - 0.3f * s;
                    for (int j = 0; j < 8; ++j)
                        fillDot3 (g, cx + r * std::cos ((float) j * pi / 4.0f), cy + 0.7f * r * std::sin ((float) j * pi / 4.0f));
                }
            }
        }

        const int m = memberCount (held);
        const int s = groupSpriteSize (m);
        // The held group's shadow uses half the sprite size, wider than the 7/16 used for groups
        // on the board.
        drawDropShadow (g, held.x, held.y, s / 2);
        if (m <= 16)
        {
            // Groups left of x 160 use the mirrored held picture.
            const auto& picture = held.x < 160.0f ? sprites.posHeldMirrored : sprites.posHeld;
            drawSpriteSquare (g, picture, held.x - (float) s / 2.0f, held.y - held.hop - 0.75f * (float) s, s);
        }
        else
        {
            drawKing (g, held.x, held.y - held.hop, s);
            if (kingSizeValue (m) >= 256.0f)
                drawKingShimmer (g, held.x, held.y - held.hop, s, true);
        }
    }

    // 16. The time.
    drawPlayTimer (g, play.phase == 3 ? rules.timeLimit : rules.timeLeft, rules.timeGainFlash > 0.0f, frameScheme.text,
                   frameScheme.paper);

    // 17. The stage caption and "START!".
    if (! play.paused && ! boardSceneRunning() && (play.phase == 3 || rules.playClock < 0.5f))
    {
        // Lesson numbers are shown one-based.
        const auto caption = play.lesson >= 0 ? "LESSON " + juce::String (play.lesson + 1) : "STAGE " + juce::String (play.stage);
        drawStageCaption (g, caption, ! play.boardScenePending, play.phaseClock, frameScheme.text);
    }

    // 18. Confetti.
    for (const auto& c : rules.confetti)
        drawConfetto (g, c.x, c.y, c.phase, c.colourIndex, c.type);

    // 19. The star item.
    const auto& star = rules.starItem;
    if (star.active)
        drawStarItem (g, sprites.starSprites, star.x, star.groundY, star.height, clock);

    // 20. "REACH!".
    if (reachShown (rules.chainFlashTimer, fever, star.active, clock))
        drawReach (g);

    // 21. The interludes: the MAX MAGNET cut-in, or the magnet clear over a dimmed board.
    if (rules.cutInTimer > 0.0f)
    {
        // elapsed counts up from 0 as cutInTimer runs down. cutInActive picks the cut-in;
        // otherwise the magnet clear is drawn, and the king is redrawn on top of its backdrop.
        const float elapsed = rules.cutInLength - rules.cutInTimer;
        if (rules.cutInActive)
        {
            drawCutIn (g, elapsed);
        }
        else
        {
            drawMagnetClearBackdrop (g, magnet.pullCount, magnet.pullBonus, elapsed, clock);
            drawMagnetClearBanner (g, uiString (16), rules.magnetClearBonus, elapsed, 0.8f, 1.0f, 1.8f, 236, 4, 0xFFF8F8F8);
            drawActiveKing (g);
        }
    }

    // 22. The score bar.
    drawHud (g);

    // 23. A scene over the board.
    if (boardSceneRunning())
        drawBoardScene (g);
}
} // namespace vorna
