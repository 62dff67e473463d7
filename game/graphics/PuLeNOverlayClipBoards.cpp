// The miniature boards of the demonstration clips at clip time t: pieces popping out of the
// ground, standing, carried by the hand, merged into POS creatures, the falling star, the king
// with its magnet and the pieces flying to it. Nothing here changes state but the faded-world
// switch, which the piece painter reads and which is put back at once.
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/ClipLayout.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/KingPainters.h"
#include "game/graphics/PlayHud.h"
#include "game/story/TipClipEngine.h"

#include <cmath>

namespace vorna
{
namespace
{
// Draws the miniature boards of the demonstration clips for clip time t. Each board painter reads
// fixed tables of pieces (kind, spot, appear and leave times) and hands every piece to
// drawClipTimedPiece, which picks the pop-out from drawNyoki or the standing pose. POS creatures,
// the carried piece, the falling star, the king and the magnet effects are then layered on top.
// Positions are snapped to even pixels throughout. Wobble, blinking and walk frames come from
// play.gameClock, so they keep moving while clip time stands still.
struct ClipBoardPiece
{
    int kind;
    float x, y, appear, leave;
};

// A leave time that t never reaches, so the piece stays on the board until the clip ends.
constexpr float clipNever = 1.0e9f;

// Each piece's appear time is 0.05 s after the one before, so the pop-outs ripple across the
// board. The first leave times (5.7, 7.7, 8.98, 9.35) match the carry windows and the POS merge
// times in drawStackClip, so a standing piece vanishes just as its carried or merged form takes
// over.
const ClipBoardPiece stackClipPieces[] = {
    { 2, 64, 248, 2.30f, 5.7f }, { 2, 224, 248, 2.35f, 7.7f }, { 1, 160, 184, 2.40f, clipNever },
    { 3, 96, 344, 2.45f, 8.98f }, { 3, 192, 344, 2.50f, 9.35f },
};
const ClipBoardPiece chainClipPieces[] = {
    { 2, 64, 280, 2.30f, 3.2f },   { 3, 192, 216, 2.35f, 3.6f }, { 1, 256, 312, 2.40f, 4.0f },
    { 4, 128, 344, 2.45f, 4.4f },  { 6, 224, 376, 2.50f, 4.8f }, { 7, 96, 216, 2.55f, clipNever },
    { 5, 288, 248, 2.60f, clipNever },
};
const ClipBoardPiece timeClipPieces[] = {
    { 2, 64, 280, 2.30f, 3.4f },   { 3, 192, 216, 2.35f, 4.4f }, { 1, 256, 312, 2.40f, 5.4f },
    { 4, 128, 344, 2.45f, 6.4f },  { 6, 160, 280, 2.50f, clipNever }, { 7, 96, 216, 2.55f, clipNever },
    { 5, 288, 248, 2.60f, clipNever },
};
// Spots of the king clip's eight small pieces; index k is also the piece kind drawn.
const float kingClipPieceX[] = { 64, 160, 96, 224, 32, 192, 128, 288 };
const float kingClipPieceY[] = { 248, 216, 312, 248, 280, 312, 376, 280 };

float boardSmoothstep (float p)
{
    // The input is clamped first, so callers may pass raw (t - start) / duration before the start
    // or after the end. For example, p = 0.5 gives 0.25 * 2 = 0.5, and p = -1 gives 0.
    const float q = std::clamp (p, 0.0f, 1.0f);
    return q * q * (3.0f - 2.0f * q);
}

void drawClipShadowBar (juce::Graphics& g, float x, float y, int w)
{
    // A translucent black bar, 4 px high, 2 px under y and centred on x; the colour is reset to
    // black afterwards for the next sprite.
    w = even (w);
    g.setColour (juce::Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 0x24));
    g.fillRect (nearestEven (x - (float) w / 2.0f), nearestEven (y) + 2, w, 4);
    g.setColour (juce::Colours::black);
}

/** Lift and squash of a new POS dropped from 80 px under 560 px/s^2. */
struct ClipDrop
{
    float lift = 0.0f;
    bool squash = false;
};
ClipDrop clipDropFrom (float t, float start)
{
    const float u = t - start;
    // Landing time: 280 d² = 80 when d = sqrt(2/7) ≈ 0.53 s, so the lift reaches exactly 0 there.
    const float d = std::sqrt (2.0f / 7.0f);
    ClipDrop drop;
    // Callers only ask once t has reached start, so u is never negative here.
    if (u < d)
        drop.lift = 80.0f - 280.0f * u * u;
    // The landing squash lasts the 0.09 s just after touchdown.
    drop.squash = u >= d && u < d + 0.09f;
    return drop;
}
} // namespace

//==============================================================================
void PuLeNOverlay::drawClipPiece (juce::Graphics& g, int kind, float x, float y, float lift, int facing, int walkFrame)
{
    Piece piece;
    piece.type = kind;
    // Coordinates and lift are snapped to even pixels before the generic piece painter sees them.
    piece.x = (float) nearestEven (x);
    piece.y = (float) nearestEven (y);
    piece.lift = (float) nearestEven (lift);
    piece.facing = facing;
    piece.walkFrame = walkFrame;
    // Clips always show full-colour pieces.
    const bool faded = board.greySprites;
    board.greySprites = false;
    g.setColour (juce::Colours::black);
    drawPiece (g, piece);
    board.greySprites = faded;
}

void PuLeNOverlay::drawClipNyoki (juce::Graphics& g, int kind, float x, float y, float p)
{
    // Callers give the piece centre; the 32-px sprout square starts 16 px to its left.
    drawNyoki (g, kind, nearestEven (x) - 16, nearestEven (y), p, false);
}

void PuLeNOverlay::drawNyoki (juce::Graphics& g, int kind, int x, int y, float t, bool allowFaded)
{
    // The kind is clamped so it always indexes a valid walk-frame row.
    const int k = std::clamp (kind, 0, SpriteSet::numCharacters - 1);
    auto sprout = [&] (int frame) { drawSpriteSquare (g, sprites.nyokiFrames[std::clamp (frame, 0, 6)], (float) x, (float) (y - 16), 32); };
    g.setColour (juce::Colours::black);
    // First half of t (0..1): the sprout unfurls with no piece yet. floor(14t) runs 0..6, so the
    // frame goes from 6 down to 0, reaching 0 at t ≈ 0.43.
    if (t < 0.5f)
    {
        sprout (6 - std::min (6, (int) std::floor (14.0f * t)));
        return;
    }

    // Second half: over t 0.5..0.85 the piece rises. Its visible height h grows from 6 to 32 px;
    // at f = 0.5 the height is 6 + 13 = 19 before even() adjusts it.
    const float f = std::clamp ((t - 0.5f) / 0.35f, 0.0f, 1.0f);
    const int h = even (6 + (int) std::floor (26.0f * f));
    auto drawSprout = [&] {
        if (t < 0.85f)
        {
            // While rising, the sprout shows two of frames 0..2 on top of each other, cycling at
            // 12 steps per second of game clock. After t = 0.85 it closes through frames 3..6,
            // with 6 reached at t = 1.
            const int w = (int) std::floor (12.0f * play.gameClock) % 3;
            sprout (w);
            sprout ((w + 1) % 3);
        }
        else
        {
            sprout (3 + std::min (3, (int) std::floor ((t - 0.85f) / 0.15f * 4.0f)));
        }
    };

    {
        juce::Graphics::ScopedSaveState save (g);
        // The upper part of the sprout is drawn first, behind the piece.
        g.reduceClipRegion (x, y - 16, 32, 24);
        drawSprout();
    }
    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (x, y + 8 - h, 32, h);
        // The faded sprite is only used when the caller allows it, the board is faded and the
        // faded frame has actually been built; otherwise the normal walk frame is used.
        const bool faded = allowFaded && board.greySprites && paintScratch.fadedWalkFrames[k][0][0].isValid();
        drawSpriteSquare (g, faded ? paintScratch.fadedWalkFrames[k][0][0] : sprites.walkFrames[k][0][0], (float) x,
                          (float) (y + 8 - h), 32);
    }
    {
        // The sprout's lip again, in front of the rising piece.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (x, y + 8, 32, 8);
        drawSprout();
    }
}

void PuLeNOverlay::drawPosCreature (juce::Graphics& g, float x, float y, float lift, int size, bool squash)
{
    // The shadow only appears once the creature is more than 2 px up. Above 4 px the airborne
    // picture is shown; on the ground the landing squash picture is shown if requested.
    if (lift > 2.0f)
        drawClipShadowBar (g, x, y, size * 7 / 16);
    const auto& picture = lift > 4.0f ? sprites.posAir : squash ? sprites.posLand : sprites.posGround;
    g.setColour (juce::Colours::black);
    // The sprite's top is 0.75 size above y − lift, so its bottom edge sits a quarter size below
    // y.
    drawSpriteSquare (g, picture, (float) nearestEven (x - (float) size / 2.0f),
                      (float) nearestEven (y - lift - 0.75f * (float) size), size);
}

void PuLeNOverlay::drawSparkleRing (juce::Graphics& g, float x, float y, int size)
{
    const int step = (int) std::floor (5.0f * play.gameClock);
    // Each third 0.2-s step is skipped, so the ring blinks.
    if (step % 3 == 0)
        return;
    g.setColour (juce::Colour (0xFFF8B800));
    const float s = (float) size;
    for (int k = 0; k < 8; ++k)
    {
        // Eight dots lie on an ellipse 0.72 × 0.504 of size, centred 0.35 size above y. The ring
        // turns 0.4 rad on each step.
        const float a = (float) k * juce::MathConstants<float>::pi / 4.0f + 0.4f * (float) step;
        g.fillRect (nearestEven (x + 0.72f * s * std::cos (a)) - 2, nearestEven (y - 0.35f * s + 0.504f * s * std::sin (a)) - 2, 4, 4);
    }
    g.setColour (juce::Colours::black);
}

void PuLeNOverlay::drawMagnetLine (juce::Graphics& g, float x1, float y1, float x2, float y2, int index)
{
    const float dx = x1 - x2, dy = y1 - y2;
    const float d = std::sqrt (dx * dx + dy * dy);
    // Lines shorter than 8 px are not drawn.
    if (d < 8.0f)
        return;
    const float clock = play.gameClock;
    // Each line index gets its own hue offset, and the hue cycles with the clock.
    g.setColour (juce::Colour (std::fmod (0.17f * (float) index + 0.6f * clock, 1.0f), 0.75f, 1.0f, (juce::uint8) 255));
    const float ux = dx / d, uy = dy / d;
    // The dots travel from the target towards the carried POS at 46 px/s.
    for (float r = std::fmod (46.0f * clock, 9.0f); r < d; r += 9.0f)
        g.fillRect (nearestEven (x2 + ux * r - 1.0f), nearestEven (y2 + uy * r - 1.0f), 3, 3);
    // A ring of eight dots around the target is drawn only on even 1/6-s steps, so it flashes.
    if (((int) std::floor (6.0f * clock) & 1) == 0)
        for (int k = 0; k < 8; ++k)
        {
            const float a = (float) k * juce::MathConstants<float>::pi / 4.0f;
            g.fillRect (nearestEven (x2 + 19.2f * std::cos (a) - 1.0f), nearestEven (y2 - 9.6f + 13.44f * std::sin (a) - 1.0f), 3, 3);
        }
    g.setColour (juce::Colours::black);
}

//==============================================================================
namespace
{
/** The common timing of a board piece: the pop-out for half a second from its appear time,
    then standing until it leaves. */
template <class Console, class Stand>
void drawClipTimedPiece (Console& c, juce::Graphics& g, const ClipBoardPiece& p, float t, Stand&& stand)
{
    // A piece is absent before its appear time and from its leave time on.
    if (t < p.appear || t >= p.leave)
        return;
    if (t < p.appear + 0.5f)
        c.drawClipNyoki (g, p.kind, p.x, p.y, 2.0f * (t - p.appear));
    else
        stand();
}

void drawClipCarriedPiece (PuLeNOverlay& c, juce::Graphics& g, float t, int kind, float hx0, float hy0, float grab)
{
    // The hand position starts at 8 px under the piece. tipClipPointerAt may overwrite it with the
    // clip's pointer position at t.
    float hx = hx0, hy = hy0 + 8.0f;
    c.tipClipPointerAt (t, hx, hy);
    // Over 0.2 s from the grab, the piece eases from its ground spot to 8 px above the hand and
    // rises to a 14-px lift. The walk frame alternates every 0.2 s.
    const float s = boardSmoothstep ((t - grab) / 0.2f);
    const float x = hx0 + (hx - hx0) * s;
    const float y = hy0 + (hy - 8.0f - hy0) * s;
    drawClipShadowBar (g, x, y, 18);
    c.drawClipPiece (g, kind, x, y, 14.0f * s, 0, (int) std::floor ((t - grab) / 0.2f) % 2);
}

/** A merged POS: it springs up after its merge, lands, and hops again while the clip waits at
    its end (period v / 280 + e). */
void drawClipPosHop (PuLeNOverlay& c, juce::Graphics& g, float t, float x, float y, float m, float v, float e)
{
    if (t < m)
        return;
    // Before landing, the hop starts 6 px up and rises at 200 px/s, with gravity of 280 px/s².
    const float h = posHopLandingTime();
    const float f = t - m;
    float lift = 0.0f;
    bool squash = false;
    if (f < h)
    {
        lift = 200.0f * f + 6.0f - 280.0f * f * f;
    }
    else
    {
        squash = f < h + 0.09f;
        const int state = c.scenePlayback.state;
        // Only while the clip is closing or finished does it hop again, on the end timer. Each
        // period is e seconds of rest, then a hop launched at v that lands exactly at the period's
        // end. For example, v = 200 and e = 1.2 give a 0.714-s hop, 35.7 px high, in a 1.914-s
        // period.
        if (state == tipclip::closingState || state == tipclip::finishedState)
        {
            const float z = c.scenePlayback.clip.clipEndTimer;
            const float period = v / 280.0f + e;
            const float o = std::fmod (z, period);
            if (o >= e)
                lift = (o - e) * v - 280.0f * (o - e) * (o - e);
            else
                squash = squash || (z >= period && o < 0.09f);
        }
    }
    // Negative lift is clamped to 0.
    c.drawPosCreature (g, x, y, std::max (lift, 0.0f), 32, squash);
}
} // namespace

void PuLeNOverlay::drawStackClip (juce::Graphics& g, float t)
{
    // The POS creatures are drawn before the pieces so the pieces overlap them. Their merge times,
    // 7.7 and 9.35, are when the carried pieces are set down.
    drawClipPosHop (*this, g, t, 212, 244, 7.7f, 200, 1.2f);
    drawClipPosHop (*this, g, t, 182, 342, 9.35f, 230, 1.7f);

    for (int i = 0; i < 5; ++i)
    {
        const auto& p = stackClipPieces[i];
        drawClipTimedPiece (*this, g, p, t, [&] {
            if (i < 2)
            {
                // The twins look at each other and hop in turn.
                const int facing = t >= 3.0f && t < 3.9f ? (i == 0 ? 3 : 2) : 0;
                // jumpArc is evaluated at two start times 0.4 s apart, so each twin makes two
                // hops. The walk frame is 1 while a twin is airborne.
                const float lift = 8.0f * (jumpArc ((t - 3.1f) / 0.28f) + jumpArc ((t - 3.5f) / 0.28f));
                drawClipPiece (g, p.kind, p.x, p.y, lift, facing, lift > 0.0f ? 1 : 0);
            }
            else
            {
                drawClipPiece (g, p.kind, p.x, p.y, 0.0f, 0, 0);
            }
        });
    }

    // These carry windows start when stackClipPieces 0 and 3 leave the board. Each ends when its
    // merged POS appears.
    if (t >= 5.7f && t < 7.7f)
        drawClipCarriedPiece (*this, g, t, 2, 64, 248, 5.7f);
    if (t >= 8.98f && t < 9.35f)
        drawClipCarriedPiece (*this, g, t, 3, 96, 344, 8.98f);
}

void PuLeNOverlay::drawChainClip (juce::Graphics& g, float t)
{
    for (const auto& p : chainClipPieces)
        drawClipTimedPiece (*this, g, p, t, [&] { drawClipPiece (g, p.kind, p.x, p.y, 0.0f, 0, 0); });

    // The star exists from 4.8 to 6.75 on warped time. It drifts left at 60 px/s from x = 224.
    if (t >= 4.8f && t < 6.75f)
    {
        const float u = chainClipWarpedTime (t) - 4.8f;
        const float x = 224.0f - 60.0f * u;
        // It falls from 300 px and lands after sqrt(300/280) ≈ 1.04 s. It then bounces once at 240
        // px/s, staying up about 0.86 s and peaking near 51 px.
        const float fall = std::sqrt (300.0f / 280.0f);
        float height = 0.0f;
        if (u < fall)
        {
            height = 300.0f - 280.0f * u * u;
        }
        else
        {
            const float v = u - fall;
            height = std::max (0.0f, 240.0f * v - 280.0f * v * v);
        }
        drawClipShadowBar (g, x, 376, 20);
        // Three star frames cycle at six per second of game clock, anchored to the ground line at
        // y = 376.
        drawSpriteSquare (g, sprites.starSprites[(int) std::floor (6.0f * play.gameClock) % 3],
                          (float) nearestEven (x - 24.0f), (float) nearestEven (376.0f - height - 36.0f), 48);
    }
}

void PuLeNOverlay::drawTimeClipBoard (juce::Graphics& g, float t)
{
    const bool tread = t >= 6.9f && ! scenePlayback.clip.pauseTapped;
    for (int i = 0; i < 7; ++i)
    {
        const auto& p = timeClipPieces[i];
        drawClipTimedPiece (*this, g, p, t, [&] {
            // While the clip waits for the pause tap the pieces tread in place in turn.
            const int walk = tread ? (i + (int) std::floor (4.0f * play.gameClock)) % 2 : 0;
            drawClipPiece (g, p.kind, p.x, p.y, 0.0f, 0, walk);
        });
    }
}

void PuLeNOverlay::drawKingClip (juce::Graphics& g, float t)
{
    const float clock = play.gameClock;
    // The hand position starts from the first POS's spot. handShown tells whether a pointer track
    // covers t.
    float hx = 68.0f, hy = 250.0f;
    const bool handShown = tipClipPointerAt (t, hx, hy);
    const bool carrying = t >= 3.6f && t < 5.55f && handShown;
    // The carried POS grows when POS two (at 4.9) and POS three (at 5.35) stop being drawn on
    // their own: 32, then 48, then 64 px.
    const int size = t < 4.9f ? 32 : t < 5.35f ? 48 : 64;

    // The pickup eases over 0.2 s from 3.6, just as in drawClipCarriedPiece.
    const float s = boardSmoothstep ((t - 3.6f) / 0.2f);
    const float cx = 64.0f + (hx - 64.0f) * s;
    const float cy = 248.0f + (hy - 8.0f - 248.0f) * s;
    const float carriedLift = 14.0f * s;

    // POS two and three wait for the carried one; each is drawn towards it once it is near.
    const bool twoShown = t >= 2.38f && t < 4.9f;
    // The pull is an ease-in: q² moves POS two up to 22 px left and 2 px up between 4.2 and 4.9.
    // POS three moves 2 px right and 10 px up between 5.0 and 5.35.
    const float q2 = std::clamp ((t - 4.2f) / 0.7f, 0.0f, 1.0f);
    const float x2 = 192.0f - 22.0f * q2 * q2, y2 = 248.0f - 2.0f * q2 * q2;
    if (twoShown)
    {
        const auto d = clipDropFrom (t, 2.38f);
        drawPosCreature (g, x2, y2, d.lift, 32, d.squash);
    }
    const bool threeShown = t >= 2.46f && t < 5.35f;
    const float q3 = std::clamp ((t - 5.0f) / 0.35f, 0.0f, 1.0f);
    const float x3 = 160.0f + 2.0f * q3 * q3, y3 = 344.0f - 10.0f * q3 * q3;
    if (threeShown)
    {
        const auto d = clipDropFrom (t, 2.46f);
        drawPosCreature (g, x3, y3, d.lift, 32, d.squash);
    }
    if (t >= 2.3f && t < 3.6f)
    {
        const auto d = clipDropFrom (t, 2.3f);
        drawPosCreature (g, 64, 248, d.lift, 32, d.squash);
    }
    // Outside the carry, from 3.6 on, the merged 64-px POS sits at (164, 308). Before 5.55, f
    // stays 0, so it hangs 14 px up. After 5.55 its lift falls to 0 over 0.2 s along (1 − f)².
    if (! carrying && t >= 3.6f && t < 8.3f)
    {
        const float f = std::clamp ((t - 5.55f) / 0.2f, 0.0f, 1.0f);
        const float lift = 14.0f * (1.0f - f) * (1.0f - f);
        drawSparkleRing (g, 164, 308 - lift, 64);
        drawPosCreature (g, 164, 308, lift, 64, false);
    }

    // The king, shaking while the magnet charges, flashing as it releases.
    if (t >= 8.3f)
    {
        drawClipShadowBar (g, 276, 414, 42);
        // During 10.9–13.3 the king shifts 2 px on alternate tenths of a second while the magnet
        // charges.
        const float kx = (float) nearestEven (276.0f)
                         + (t >= 10.9f && t < 13.3f ? 2.0f * (float) ((int) std::floor (10.0f * clock) % 2) : 0.0f);
        const auto& picture = kingFrameAt (sprites.kingGround, sprites.kingAir, clock);
        g.setColour (juce::Colours::black);
        if (t >= 13.3f && t < 14.0f)
            drawKingFlash (g, picture, kx, 414, 96, t - 13.3f);
        else
            drawKing (g, kx, 414, 96);
        const int level = magnetLevelAt (t);
        if (level >= 1)
        {
            // Rainbow rows scale with the magnet level, rounded up: level 3 gives (54 + 7) / 8 = 7
            // rows. Only level 8 reaches all 18 rows, which also adds the shimmer.
            const int rows = level == 8 ? 18 : std::clamp ((18 * level + 7) / 8, 1, 17);
            drawKingRainbowRows (g, picture, kx, 414, 96, rows, t, false);
            if (rows == 18)
                drawKingShimmer (g, kx, 414, 96, false);
            drawBigTextCentred (g, juce::String (level), 276, 302, juce::Colour (0xFFE07818), juce::Colours::transparentBlack);
        }
    }

    // The small pieces, then their flight to the king.
    for (int k = 0; k < 8; ++k)
    {
        // Each small piece leaves exactly when its flight to the king starts, so the flying sprite
        // takes over from the standing one.
        const ClipBoardPiece p { k, kingClipPieceX[k], kingClipPieceY[k], 9.6f + 0.05f * (float) k, 13.3f + 0.08f * (float) k };
        drawClipTimedPiece (*this, g, p, t, [&] { drawClipPiece (g, k, p.x, p.y, 0.0f, 0, 0); });
    }
    for (int k = 0; k < 8; ++k)
    {
        const float start = 13.3f + 0.08f * (float) k;
        if (t < start || t >= start + 0.55f)
            continue;
        // The flight lasts 0.55 s along q², accelerating towards (276, 376). Two trail dots follow
        // 0.07 and 0.14 of the flight behind.
        const float f = (t - start) / 0.55f;
        auto at = [&] (float q) {
            return juce::Point<float> (kingClipPieceX[k] + (276.0f - kingClipPieceX[k]) * q * q,
                                       kingClipPieceY[k] + (376.0f - kingClipPieceY[k]) * q * q);
        };
        g.setColour (juce::Colour (0xFF40E0D0));
        for (int j = 1; j <= 2; ++j)
        {
            const auto p = at (std::max (0.0f, f - 0.07f * (float) j));
            g.fillRect (nearestEven (p.x - 1.0f), nearestEven (p.y - 1.0f), 3, 3);
        }
        const auto p = at (f);
        g.setColour (juce::Colours::black);
        drawSpriteSquare (g, sprites.walkFrames[k][0][(int) std::floor (12.0f * clock) % 2],
                          (float) nearestEven (p.x - 16.0f), (float) nearestEven (p.y - 16.0f), 32);
    }

    // The carried POS with its magnet lines to the ones it will absorb.
    if (carrying)
    {
        if (t >= 3.8f)
        {
            if (twoShown)
                drawMagnetLine (g, cx, cy, x2, y2, 1);
            const float dx = x3 - cx, dy = y3 - cy;
            // The line to POS three is only drawn once it is within 110 px or its pull has begun
            // at 5.0.
            if (threeShown && (t >= 5.0f || std::sqrt (dx * dx + dy * dy) < 110.0f))
                drawMagnetLine (g, cx, cy, x3, y3, 2);
        }
        if (t >= 4.9f)
            drawSparkleRing (g, cx, cy - carriedLift, size);
        drawClipShadowBar (g, cx, cy, size / 2);
        g.setColour (juce::Colours::black);
        // The mirrored held sprite is used on the left half of the board.
        drawSpriteSquare (g, cx < 160.0f ? sprites.posHeldMirrored : sprites.posHeld,
                          (float) nearestEven (cx - (float) size / 2.0f),
                          (float) nearestEven (cy - carriedLift - 0.75f * (float) size), size);
    }
    g.setColour (juce::Colours::black);
}
} // namespace vorna
