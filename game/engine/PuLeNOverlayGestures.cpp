// Play-field gestures: a press records what lies under it, a drag beyond 10 px grabs it and a
// release without such a drag is a tap (delivery, jump, ripple or miss).

#include "game/engine/PuLeNOverlay.h"

#include "game/sound/SoundConsole.h"
#include "platform/Clock.h"

#include <cmath>

namespace vorna
{
namespace
{
// Turns pointer events on the play field into game actions. playFieldPress picks a target by
// phase: on results screens it speeds up tallies or records a button, and in phase 3 it first
// reveals the pieces and moves to phase 4. In phase 4 it tries, in order, the star, the king's
// magnet, a piece hit or the nearest piece, a nearby group, an oni and the king's area. It stores
// the choice in board.pressedPiece (with -2 meaning the king area) or board.pressedGroup, together
// with the press point and time. playFieldDrag turns a pending press into a grab, and
// playFieldRelease ends a charge or hold or passes the press to routing::resolveTap.
bool grabbable (const Piece& p)
{
    return p.active && p.visible && ! p.held && ! p.gone;
}

float distance (float ax, float ay, float bx, float by)
{
    return std::hypot (ax - bx, ay - by);
}

routing::Box toBox (const BoxF& b)
{
    return { b.x, b.y, b.w, b.h };
}
} // namespace

// Only the timer is tested, so this is true for the magnet-clear banner as well as for the MAX
// MAGNET cut-in, which also needs cutInActive.
bool PuLeNOverlay::isCutInOrBannerRunning() const
{
    return rules.cutInTimer > 0.0f;
}

bool PuLeNOverlay::isMaxMagnetCutInRunning() const
{
    return rules.cutInActive && rules.cutInTimer > 0.0f;
}

void PuLeNOverlay::playFieldPress (float x, float y)
{
    const int phase = play.phase;
    // On the results tally outside a lesson, a press only speeds up the tally for 0.12 s.
    if (phase == 5 && play.lesson < 0)
    {
        results.tallyFastHold = true;
        results.tallyFastTimer = 0.12f;
        return;
    }
    if (phase == 5)
    {
        input.practicePressedButton = -1;
        // Lesson-result buttons respond only after 0.8 s on that clock; earlier presses leave -1.
        if (lessonResultClock() >= 0.8f)
        {
            std::vector<PauseButton> buttons;
            lessonResultButtons (buttons);
            input.practicePressedButton = routing::pauseButtonAt (buttons, x, y);
        }
        return;
    }
    if (phase == 7)
    {
        if (endScreen.memoryCodeShown)
        {
            // A tap puts the code away and uncovers the buttons.
            if (results.resultsDoneClock >= EndScreenState::memoryCodeClosableAfter)
            {
                endScreen.memoryCodeShown = false;
                playButtonBlip();
            }
            return;
        }
        results.tallyFastHold = true;
        results.tallyFastTimer = 0.12f;
        // A result button is recorded only once the tally is done and 0.2 s have passed since
        // then.
        if (isResultsTallyDone() && results.resultsDoneClock >= 0.2f)
            results.pressedResultButton = resultButtonAt (x, y);
        return;
    }
    if (phase == 3 || phase == 4)
    {
        // In phases 3 and 4 the pause strip takes precedence over everything else. After a resume,
        // presses before resumeGuardUntilMs are dropped.
        if (routing::inPauseStrip (x, y))
        {
            pauseGame();
            lessonEvent (13, 0);
            return;
        }
        if (! routing::guardPassed (platform::nowMilliseconds(), input.resumeGuardUntilMs))
            return;
    }

    const bool fromPhase3 = phase == 3;
    if (phase == 3)
    {
        // While a board scene is pending and sound is not silenced, the press is ignored and the
        // phase stays at 3.
        if (play.boardScenePending && ! silent)
            return;
        int placed = 0;
        for (auto& p : board.pieces)
        {
            if (! p.spawned || p.visible || p.gone)
                continue;
            // If placement fails, the piece stays hidden and gets no delay.
            const bool ok = play.lesson >= 0 ? placeLessonPiece (p) : respawnPiece (p);
            if (! ok)
                continue;
            p.visible = true;
            // Appear delays are staggered by 0.05 s per placed piece and wrap after 12. The 12th
            // piece waits 1.05 s and the 13th waits 0.5 s again.
            p.appearDelay = 0.5f + 0.05f * (float) (placed % 12);
            ++placed;
        }
        // Control falls through to the phase-4 handling in the same call, so the revealing press
        // can also target something; fromPhase3 remembers where it started.
        enterPhase (4);
    }

    if (play.phase != 4)
        return;
    // No press is taken during the MAX MAGNET cut-in, during a pull, or once orderCursor has run
    // past the order list.
    if (isMaxMagnetCutInRunning() || rules.pullTimer > 0.0f || board.orderCursor >= (int) play.orderKinds.size())
        return;

    if (shell.magnetCharging)
    {
        // A press during a charge ends the charge as if the pointer were lifted at its last known
        // position.
        pointerUp (board.pointerX, board.pointerY);
        play.pointerHeld = false;
        return;
    }

    const bool fever = play.feverTimer > 0.0f;
    const bool banner = isCutInOrBannerRunning();

    // The star starts fever.
    auto& star = rules.starItem;
    // The star is caught within starCatchRadius of its top point (groundY minus height), but not
    // while a banner runs.
    if (star.active && ! banner && distance (x, y, star.x, star.groundY - star.height) < routing::starCatchRadius)
    {
        star.active = false;
        play.feverTimer = 10.0f;
        rules.chainFlashTimer = 0.0f;
        {
            const juce::ScopedLock hold (apu.lock);
            apu.setFever (true);
        }
        auto& effects = rules.effects;
        // Earlier kind-4 effects are removed so only one FEVER!! text is on screen.
        effects.erase (std::remove_if (effects.begin(), effects.end(), [] (const FloatingEffect& e) { return e.kind == 4; }), effects.end());
        FloatingEffect fx;
        fx.kind = 4;
        fx.text = "FEVER!!";
        fx.x = 160.0f;
        // The text sits higher while the magnet-clear banner runs (timer positive with the cut-in
        // inactive).
        fx.y = rules.cutInTimer > 0.0f && ! rules.cutInActive ? 132.0f : 168.0f;
        fx.life = 1.2f;
        effects.push_back (fx);
        sound::playFeverSound (*this);
        sendHapticEvent (7, 0.0f);
        lessonEvent (8, 0);
        addBurst (effects, board.rng, star.x, star.groundY - star.height, true);
        return;
    }

    auto& king = board.king;
    // The king is idle only when active, not magnetised, at full size and with no animation
    // running.
    const bool kingIdle = king.active && ! king.magnetised && king.sizeValue >= 1.0f && king.animClock < 0.0f;
    const auto kingBox = toBox (kingBoxForSize (king.x, king.y - king.hopHeight, kingSpriteSize()));

    // The magnet: the king's box, or its grown area where no piece lies.
    if (! fever && kingIdle && rules.pullTimer <= 0.0f && ! banner)
    {
        bool pieceUnder = false;
        for (const auto& p : board.pieces)
            if (grabbable (p) && routing::pieceMarginBox (p.x, p.y, p.lift).contains (x, y))
                pieceUnder = true;
        // The king's box always starts a charge; the wider grab area does so only where no
        // grabbable piece's margin box covers the point.
        if (kingBox.contains (x, y) || (routing::kingGrabArea (kingBox).contains (x, y) && ! pieceUnder))
        {
            startMagnetCharge();
            return;
        }
    }

    // Candidates: a direct hit (the lowest piece on screen), else the nearest piece in reach.
    const bool blocked = isLessonBlockedPoint (x, y);
    const bool inBoard = routing::inBoardArea (x, y) && ! blocked;
    int candidate = -1;
    float candidateDistance = 1.0e9f;
    bool busy = false;
    {
        int hit = -1;
        for (int i = 0; i < (int) board.pieces.size(); ++i)
        {
            const auto& p = board.pieces[(size_t) i];
            // Pieces with appearDelay up to 0.25 s can be hit. Among overlapping hits, the larger
            // y (lowest on screen) wins.
            if (grabbable (p) && p.appearDelay <= 0.25f && routing::pieceHitBox (p.x, p.y, p.lift).contains (x, y))
                if (hit < 0 || p.y > board.pieces[(size_t) hit].y)
                    hit = i;
        }
        if (hit >= 0)
        {
            const auto& p = board.pieces[(size_t) hit];
            // A hit piece that is still gliding, hopping or appearing marks the press as busy; it
            // gives no candidate and blocks the nearest-piece search.
            if (p.gliding || p.hopGlide || p.appearDelay > 0.0f)
                busy = true;
            else
            {
                candidate = hit;
                candidateDistance = 0.0f;
            }
        }
    }

    const bool directHit = candidate >= 0;
    // The search below runs when there is no direct hit, and also during fever.
    if (! (directHit && ! fever))
    {
        if (inBoard && ! busy)
        {
            // A direct hit starts best at 0, so no other piece can replace it.
            float best = directHit ? 0.0f : routing::nearPieceRadius;
            for (int i = 0; i < (int) board.pieces.size(); ++i)
            {
                const auto& p = board.pieces[(size_t) i];
                if (! grabbable (p) || p.gliding || p.hopGlide || p.appearDelay > 0.0f)
                    continue;
                const float d = distance (x, y, p.x, p.y - 8.0f - p.lift);
                if (d < best)
                {
                    best = d;
                    candidate = i;
                    candidateDistance = d;
                }
            }
        }

        // Groups are tried when no piece was found and always during fever, so in fever a group
        // within reach overrides even a direct hit.
        if (candidate < 0 || fever)
        {
            int group = -1;
            float best = 1.0e9f;
            for (int g = 0; g < (int) board.groups.size(); ++g)
            {
                const auto& gr = board.groups[(size_t) g];
                const float d = distance (x, y, gr.x, gr.y - gr.hop);
                // The nearest group within 75% of routing::groupReach for its member count wins.
                if (d < 0.75f * routing::groupReach ((int) gr.members.size()) && d < best)
                {
                    best = d;
                    group = g;
                }
            }
            if (group >= 0)
            {
                board.pressPending = true;
                board.pressedGroup = group;
                board.pressedPiece = -1;
                // During a banner or fever, a group press is marked both as a ripple and as no
                // miss.
                input.tapNoMiss = input.tapRipple = banner || fever;
                board.pressTime = play.gameClock;
                input.pressX = x;
                input.pressY = y;
                return;
            }
        }
    }

    const bool demo = lessonShowsDemo();
    // Lessons that show a demo scatter the pieces instead of recording a press.
    if (candidate >= 0 && demo)
    {
        scatterPieces (x, y);
        sound::playPing (*this, x);
        sendHapticEvent (1, 0.0f);
        return;
    }

    // Onis nearer than the candidate take the press.
    {
        int oni = -1;
        // An oni must be nearer than the candidate and within oniTapRadius; onis with chaserPose
        // of 0 or more are skipped. A direct hit leaves this bound at 0, so no oni can win.
        float best = std::min (candidateDistance, routing::oniTapRadius);
        for (int i = 0; i < (int) board.onis.size(); ++i)
        {
            const auto& o = board.onis[(size_t) i];
            if (o.chaserPose >= 0.0f)
                continue;
            const float d = distance (x, y, o.x, o.y);
            if (d < best)
            {
                best = d;
                oni = i;
            }
        }
        if (oni >= 0)
        {
            // During a banner, a press on an oni is consumed with no penalty.
            if (! banner)
            {
                auto& o = board.onis[(size_t) oni];
                // Setting chaserPose to 0 makes later presses skip this oni.
                o.chaserPose = 0.0f;
                play.score = routing::scoreAfterOniTap (play.score);
                rules.stagePoints = routing::scoreAfterOniTap (rules.stagePoints);
                rules.chainCount = 0;
                addTextPopup (rules.effects, "-100", o.x, o.y - 20.0f, 0xffdd2222, 1.0f, 0.7f);
            }
            return;
        }
    }

    if (candidate < 0)
    {
        bool kingArea = false;
        // With no candidate, a queued king rectangle or the box of a busy king still records a
        // king press (-2) for the release to resolve.
        for (const auto& r : board.queuedKingRects)
            if (toBox (r).contains (x, y))
                kingArea = true;
        const bool kingBusy = fever || king.magnetised || king.sizeValue < 1.0f || king.animClock >= 0.0f || rules.pullTimer > 0.0f
                              || banner || rules.kingLeaveTimer >= 0.0f;
        if (king.active && kingBusy && kingBox.contains (x, y))
            kingArea = true;
        if (kingArea)
        {
            board.pressPending = true;
            board.pressedPiece = -2;
            board.pressedGroup = -1;
            board.pressTime = play.gameClock;
            input.pressX = x;
            input.pressY = y;
            return;
        }
        // Otherwise nothing is pending if the piece was busy, the press began in phase 3, or it
        // fell outside the board.
        if (busy || fromPhase3 || ! inBoard)
            return;
    }

    // With candidate -1, this records an empty press that only gets here inside the board.
    board.pressPending = true;
    board.pressedPiece = candidate;
    board.pressedGroup = -1;
    input.tapRipple = banner || fever || demo;
    input.tapNoMiss = input.tapRipple || fromPhase3;
    board.pressTime = play.gameClock;
    input.pressX = x;
    input.pressY = y;
}

void PuLeNOverlay::playFieldDrag (float x, float y)
{
    // Drags are ignored during a charge, the cut-in or a pull, and when no press is pending.
    if (shell.magnetCharging || isMaxMagnetCutInRunning() || rules.pullTimer > 0.0f || ! board.pressPending)
        return;
    const float d = distance (x, y, input.pressX, input.pressY);
    // A piece or group is grabbed once the pointer moves past grabDistance. An empty or king press
    // is cancelled past cancelTapDistance, so it never becomes a tap.
    if (board.pressedPiece >= 0 && d > routing::grabDistance)
        grabPiece (board.pressedPiece);
    else if (board.pressedGroup >= 0 && d > routing::grabDistance)
        grabGroup (board.pressedGroup);
    else if (board.pressedPiece < 0 && board.pressedGroup < 0 && d > routing::cancelTapDistance)
        board.pressPending = false;
}

void PuLeNOverlay::playFieldRelease()
{
    if (shell.magnetCharging)
    {
        // If the lesson handler takes the release, the charge is stopped rather than finished.
        if (handleKingLessonRelease())
            stopMagnetCharge();
        else
            finishMagnetCharge();
        board.pressPending = false;
        return;
    }
    if (board.heldPiece >= 0)
    {
        dropHeldPiece();
        board.pressPending = false;
        return;
    }
    if (board.heldGroup >= 0)
    {
        releaseGroup();
        board.pressPending = false;
        return;
    }
    // Releases during the cut-in or a pull, after the order list has ended, or outside phase 4
    // clear the press without any tap.
    if (isMaxMagnetCutInRunning() || rules.pullTimer > 0.0f || board.orderCursor >= (int) play.orderKinds.size()
        || ! board.pressPending || play.phase != 4)
    {
        board.pressPending = false;
        return;
    }
    board.pressPending = false;

    routing::TapFacts f;
    f.pressedGroup = board.pressedGroup >= 0 && board.pressedGroup < (int) board.groups.size() ? board.pressedGroup : -1;
    // Only the upper bound is checked, so the king marker -2 reaches resolveTap unchanged, while
    // an index past the end becomes -1.
    f.pressedPiece = board.pressedPiece < (int) board.pieces.size() ? board.pressedPiece : -1;
    f.fever = play.feverTimer > 0.0f;
    if (f.pressedPiece >= 0)
    {
        const auto& p = board.pieces[(size_t) f.pressedPiece];
        f.pieceActive = p.active;
        f.pieceVisible = p.visible;
        // pieceAsked holds when the piece's type matches the current order entry.
        f.pieceAsked = board.orderCursor < (int) play.orderKinds.size() && p.type == play.orderKinds[(size_t) board.orderCursor];
    }
    f.tapNoMiss = input.tapNoMiss;
    f.tapRipple = input.tapRipple;

    switch (routing::resolveTap (f))
    {
        case routing::Tap::groupJump:
        {
            auto& g = board.groups[(size_t) f.pressedGroup];
            // A jump keeps a faster existing hop and raises slower ones to 220.
            g.hopSpeed = std::max (g.hopSpeed, 220.0f);
            playTapSound();
            break;
        }
        case routing::Tap::kingTap:
            playTapSound();
            break;
        case routing::Tap::deliver:
            deliverPiece (f.pressedPiece);
            break;
        case routing::Tap::ripple:
            tapRipple();
            break;
        case routing::Tap::miss:
            tapMiss();
            break;
        case routing::Tap::nothing:
            break;
    }
}

void PuLeNOverlay::tapRipple()
{
    scatterPieces (input.pressX, input.pressY);
    sound::playPing (*this, input.pressX);
    sendHapticEvent (1, 0.0f);
}

void PuLeNOverlay::tapMiss()
{
    // A miss resets the chain, counts one miss and scatters the pieces around the press point.
    sound::playDeniedSound (*this);
    sendHapticEvent (0, 0.0f);
    rules.chainCount = 0;
    float px = input.pressX, py = input.pressY;
    // The popup goes over the pressed piece if its index is valid, and otherwise over the press
    // point.
    if (board.pressedPiece >= 0 && board.pressedPiece < (int) board.pieces.size())
    {
        px = board.pieces[(size_t) board.pressedPiece].x;
        py = board.pieces[(size_t) board.pressedPiece].y;
    }
    addTextPopup (rules.effects, "!", px, py - 20.0f, 0xffdd2222, 1.0f, 0.6f);
    ++results.missCount;
    // The time penalty applies only to ordinary play in phase 4 outside fever, a pull, a banner or
    // a lesson.
    if (play.phase == 4 && play.feverTimer <= 0.0f && rules.pullTimer <= 0.0f && ! isCutInOrBannerRunning() && play.lesson < 0)
    {
        rules.timeUsed = routing::timeUsedAfterMiss (rules.timeUsed, rules.timeLimit);
        addTextPopup (rules.effects, "-0.5", px, py - 36.0f, 0xffdd2222, 1.0f, 0.95f);
    }
    scatterPieces (input.pressX, input.pressY);
    lessonEvent (2, 0);
}
} // namespace vorna
