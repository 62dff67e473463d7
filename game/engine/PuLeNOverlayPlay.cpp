// The play update: clocks and music switches, kings, fever, the star item, the shown score,
// the board motion of a frame (holds, pairing, swallowing, gliding, push-out, spawning,
// respawning, spacing), the oni and the delivery of a tapped piece.

#include "game/engine/PuLeNOverlay.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    // Returns one of five fixed UTF-8 strings chosen by the language index; the strings are stored
    // as escaped bytes so the source stays plain ASCII.
    const char* superKingText (int language)
    {
        static const char* texts[] = { "\xe3\x82\xb9\xe3\x83\xbc\xe3\x83\x91\xe3\x83\xbc\xe3\x82\xad\xe3\x83\xb3\xe3\x82\xb0\xe3\x83\x9d\xe3\x82\xb9\xef\xbc\x81",
                                       "Super King POS!",
                                       "\xe8\xb6\x85\xe7\xba\xa7POS\xe7\x8e\x8b\xef\xbc\x81",
                                       "\xec\x8a\x88\xed\x8d\xbc \xed\x82\xb9 POS!",
                                       "\xc2\xa1S\xc3\xbaper Rey POS!" };
        // The index is clamped into 0..4, so any out-of-range language still gets a string: 7
        // gives entry 4 and -1 gives entry 0.
        return texts[juce::jlimit (0, 4, language)];
    }

    using board::releaseCell;
}

// Runs one play frame. Time use pauses during fever, pull and cut-in. While a wall-clock cut-in
// runs, only the shown score moves and the method returns early. Otherwise it handles kings,
// music, fever, the star item and the score, checks for timeout, then runs board motion, onis and
// respawns, and finally checks for a clear.
void PuLeNOverlay::playUpdate (float dt)
{
    auto& r = rules;
    r.playClock += dt;

    // A negative magnetFlashTimer means the flash is off. It counts up to 0.7 s, and it is
    // switched off early once the king is gone or has started leaving.
    if (r.magnetFlashTimer >= 0.0f)
    {
        r.magnetFlashTimer += dt;
        if (r.magnetFlashTimer >= 0.7f || ! board.king.active || r.kingLeaveTimer >= 0.0f)
            r.magnetFlashTimer = -1.0f;
    }

    // A negative lesson means normal play, where time runs at full rate. In lesson 3 it runs at
    // half rate and is capped at timeLimit - 6, so the lesson never drops below 6 s left. The
    // outer max keeps timeUsed from ever going down. With a limit of 60 and 53.9 used, dt 0.2
    // gives min(54.0, 54) = 54, and every later frame stays at 54.
    if (play.feverTimer <= 0.0f && r.pullTimer <= 0.0f && r.cutInTimer <= 0.0f)
    {
        if (play.lesson < 0)
            r.timeUsed += dt;
        else if (play.lesson == 3)
            r.timeUsed = std::max (r.timeUsed, std::min (r.timeUsed + dt * 0.5f, r.timeLimit - 6.0f));
    }

    if (r.cutInTimer > 0.0f)
    {
        // An active cut-in is timed from the millisecond counter, not from dt, so its length
        // follows real time. With length 2, timer 1.5 (previous 0.5) and 0.7 s of wall time, the
        // timer becomes 1.3 and advanceCutIn receives a step of 0.2 and a total of 0.7. The step
        // is kept at or above zero.
        if (r.cutInActive)
        {
            const float previous = r.cutInLength - r.cutInTimer;
            const float elapsed = juce::jlimit (0.0f, r.cutInLength,
                                                (float) ((juce::Time::getMillisecondCounterHiRes() - r.cutInStartMs) / 1000.0));
            r.cutInTimer = r.cutInLength - elapsed;
            advanceCutIn (std::max (0.0f, elapsed - previous), elapsed);
        }
        else
        {
            // A plain cut-in counts down by dt and pays the magnet-clear bonus once, after 1.8 s.
            // The Paid flag stops it from being paid again.
            r.cutInTimer -= dt;
            if (! r.magnetClearBonusPaid && r.cutInLength - r.cutInTimer >= 1.8f)
            {
                play.score += r.magnetClearBonus;
                r.stagePoints += r.magnetClearBonus;
                r.magnetClearBonusPaid = true;
                sendHapticEvent (16, 0.0f);
            }
        }
        if (r.cutInTimer <= 0.0f)
        {
            const bool wasCutIn = r.cutInActive;
            // If a plain cut-in ends before 1.8 s has passed, the bonus is paid here instead, so
            // it is never lost. The active kind never pays it in this method.
            if (! wasCutIn && ! r.magnetClearBonusPaid)
            {
                play.score += r.magnetClearBonus;
                r.stagePoints += r.magnetClearBonus;
                r.magnetClearBonusPaid = true;
            }
            r.cutInTimer = 0.0f;
            r.cutInActive = false;
            resetCutInParticles();
            // Phase 4 music is switched back on when the cut-in ends.
            if (play.phase == 4)
                chipSetMusicRunning (true);
            // After an active cut-in, a magnetised king is cleared on the spot while orders
            // remain. The check that follows then applies only if the king is still marked active.
            const bool ordersRemain = board.orderCursor < (int) board.orderSlots.size();
            if (wasCutIn && board.king.active && board.king.magnetised && ordersRemain)
            {
                board.king = KingQueueEntry::empty();
                board.king.fromY = 0.0f;
            }
            // A magnetised king that survives a plain cut-in starts its leave timer, and that
            // timer blocks new kings below.
            if (board.king.active && board.king.magnetised && ordersRemain)
                r.kingLeaveTimer = 0.0f;
        }
    }

    // While an active cut-in runs, the board, clocks and kings are frozen. The shown score climbs
    // by at least 240 per second or 9 times the gap per second, whichever is larger. At dt 0.016,
    // a gap of 1000 moves 144 and a gap of 10 moves 3.84, and the result never passes the real
    // score.
    if (r.cutInActive && r.cutInTimer > 0.0f)
    {
        if (r.displayedScore < play.score)
            r.displayedScore = std::min ((double) play.score,
                                         r.displayedScore + std::max (240.0 * dt, 9.0 * dt * (play.score - r.displayedScore)));
        else
            r.displayedScore = play.score;
        return;
    }

    // The time-attack clock runs only while orders remain undelivered.
    if (board.orderCursor < (int) play.orderKinds.size())
        r.timeAttackClock += dt;

    // When there is no king, none is leaving, and nothing is paused, a new king arrives after 0.4
    // s of waiting: the head of the queue if there is one, otherwise a promoted king. Any blocking
    // condition resets the wait to zero.
    if (play.feverTimer <= 0.0f && ! board.king.active && r.kingLeaveTimer < 0.0f && r.pullTimer <= 0.0f && r.cutInTimer <= 0.0f)
    {
        r.kingWaitTimer += dt;
        if (r.kingWaitTimer > 0.4f)
        {
            r.kingWaitTimer = 0.0f;
            if (board.kingQueue.empty())
                promoteKing();
            else
                nextQueuedKing();
        }
    }
    else
    {
        r.kingWaitTimer = 0.0f;
    }

    r.timeLeft = std::max (0.0f, r.timeLimit - r.timeUsed);

    const bool audible = canPlaySound();
    // Hurry mode switches on at 5.05 s or less and off only above 7 s. This gap stops small time
    // gains from toggling it. Three tones start 0.07 s apart, with 784 Hz in the middle and 988 Hz
    // on either side.
    if (! r.hurryMode && r.timeLeft <= 5.05f)
    {
        r.hurryMode = true;
        chipSetTempo (1.22);
        if (audible)
            for (int i = 0; i < 3; ++i)
                chipQueueTone (0, i == 1 ? 784.0 : 988.0, 0.07 * i, 0.06, 0.09f, 0.125f, 0.0f);
    }
    else if (r.hurryMode && r.timeLeft > 7.0f)
    {
        r.hurryMode = false;
        chipSetTempo (1.0);
    }

    // The second song part switches on above 30.5 s and off below 28 s, the same kind of gap. A
    // stage whose worldStage is 256 never switches it off here.
    if (! r.secondPartOn && r.timeLeft > 30.5f)
    {
        r.secondPartOn = true;
        chipSetSongSecondPart (true);
        if (audible)
        {
            const double notes[] = { 1047.0, 1319.0, 1568.0, 2093.0 };
            for (int i = 0; i < 4; ++i)
                chipQueueTone (1, notes[i], 0.06 * i, 0.1, 0.06f, 0.25f, 0.0f);
        }
    }
    else if (r.secondPartOn && r.timeLeft < 28.0f && worldStage (play.stage) != 256)
    {
        r.secondPartOn = false;
        chipSetSongSecondPart (false);
    }

    // The beat clock speeds up by the same 1.22 factor as the hurry tempo, so on-beat checks still
    // match the music.
    r.beatClock += dt * (r.hurryMode ? 1.22f : 1.0f);

    // Beat layers rise at once, but drop only one level per 0.7 s while fewer are wanted. Going
    // from level 3 to a wanted 1 reaches 2 after 0.7 s and 1 after 1.4 s. Any frame where wanted
    // equals the level resets the decay.
    const int wanted = beatLayersWanted (play.feverTimer > 0.0f, r.chainCount);
    if (wanted > r.beatLayerLevel)
    {
        r.beatLayerLevel = wanted;
        r.beatLayerDecay = 0.0f;
        chipSetBeatLayers (wanted);
    }
    else if (wanted < r.beatLayerLevel)
    {
        r.beatLayerDecay += dt;
        if (r.beatLayerDecay >= 0.7f)
        {
            r.beatLayerDecay = 0.0f;
            --r.beatLayerLevel;
            chipSetBeatLayers (r.beatLayerLevel);
        }
    }
    else
    {
        r.beatLayerDecay = 0.0f;
    }
    // Song layers are held at 3, and the chip is called only when the stored level differs.
    if (r.songLayerLevel != 3)
    {
        r.songLayerLevel = 3;
        chipSetSongLayers (3);
    }

    r.chainFlashTimer = std::max (0.0f, r.chainFlashTimer - dt);

    // A king's entry animation runs animClock from 0 to 1 at rate 2 (0.5 s), and -1 marks it
    // finished. On finishing, it plays the cue, burst, haptic and lesson event 10. An unmagnetised
    // king with sizeValue of 256 or more also gets the super-king text and a six-note run.
    if (board.king.active && board.king.animClock >= 0.0f)
    {
        board.king.animClock += 2.0f * dt;
        if (board.king.animClock >= 1.0f)
        {
            board.king.animClock = -1.0f;
            playLowCue();
            sendHapticEvent (9, 0.0f);
            addBurst (r.effects, board.rng, board.king.x, board.king.y, true);
            lessonEvent (10, 0);
            if (! board.king.magnetised && board.king.sizeValue >= 256.0f)
            {
                addFloatingText (juce::String::fromUTF8 (superKingText (language)), board.king.x - 10.0f, board.king.y - 166.0f,
                                 0xff111111, 1.6f);
                if (audible)
                {
                    const double notes[] = { 1568.0, 2093.0, 2637.0, 3136.0, 2637.0, 3136.0 };
                    for (int i = 0; i < 6; ++i)
                        chipQueueTone (1, notes[i], 0.1 + 0.05 * i, 0.06, 0.06f, 0.125f, 0.0f);
                }
                sendHapticEvent (10, 0.0f);
            }
        }
    }
    // Queued kings use the same 0.5 s animation timing, without effects.
    for (auto& k : board.kingQueue)
        if (k.animClock >= 0.0f)
        {
            k.animClock += 2.0f * dt;
            if (k.animClock >= 1.0f)
                k.animClock = -1.0f;
        }

    // King changes are not checked during fever, pull or an active cut-in. The queue layout still
    // updates every frame.
    if (play.feverTimer <= 0.0f && r.pullTimer <= 0.0f && ! (r.cutInActive && r.cutInTimer > 0.0f))
        checkKingChange (false);
    layoutKingQueue();

    if (shell.magnetCharging)
        magnetChargeStep (dt);
    updateMagnetPull (dt);

    // When fever ends, the beat streak resets, fever music stops, a king is promoted and lesson
    // event 9 fires. While fever lasts, two confetti pieces are added each frame until there are
    // 80. They start at y 128, anywhere across 0..320, and fall at 46..116 px/s.
    if (play.feverTimer > 0.0f)
    {
        // The king lesson holds its fever until the player has stacked a group.
        if (! (play.lesson == 4 && lesson.step < 2))
            play.feverTimer -= dt;
        if (play.feverTimer <= 0.0f)
        {
            r.beatStreak = 0;
            play.feverTimer = 0.0f;
            chipSetFever (false);
            promoteKing();
            lessonEvent (9, 0);
        }
        else if (r.confetti.size() < 80)
        {
            for (int i = 0; i < 2; ++i)
            {
                Confetti c;
                c.x = board.rng.nextFloat() * 320.0f;
                c.y = 128.0f;
                c.speed = 46.0f + board.rng.nextFloat() * 70.0f;
                c.phase = board.rng.nextFloat() * 6.28f;
                c.colourIndex = board.rng.nextInt (6);
                c.type = 2 + (board.rng.nextBool() ? 1 : 0);
                r.confetti.push_back (c);
            }
        }
    }

    // Confetti falls and drifts in phase every frame. It is removed past y 428, and footprints are
    // removed after 0.45 s.
    for (auto& c : r.confetti)
    {
        c.y += c.speed * dt;
        c.phase += 3.0f * dt;
    }
    for (auto& f : board.footprints)
        f.age += dt;
    board.footprints.erase (std::remove_if (board.footprints.begin(), board.footprints.end(), [] (const Footprint& f) { return f.age > 0.45f; }),
                            board.footprints.end());
    r.confetti.erase (std::remove_if (r.confetti.begin(), r.confetti.end(), [] (const Confetti& c) { return c.y > 428.0f; }), r.confetti.end());

    // The star item's life only drains outside cut-in, pull and lessons. Its height follows
    // gravity of 560 px/s², its x bounces between 30 and 290 by flipping the sign of hSpeed, and
    // each landing relaunches it at 200..280 px/s with a tap sound.
    if (r.starItem.active)
    {
        auto& s = r.starItem;
        if (r.cutInTimer <= 0.0f && r.pullTimer <= 0.0f && play.lesson < 0)
            s.life -= dt;
        s.height += s.vSpeed * dt;
        s.vSpeed -= 560.0f * dt;
        s.x += s.hSpeed * dt;
        if (s.x < 30.0f) { s.x = 30.0f; s.hSpeed = std::abs (s.hSpeed); }
        if (s.x > 290.0f) { s.x = 290.0f; s.hSpeed = -std::abs (s.hSpeed); }
        if (s.height <= 0.0f)
        {
            s.height = 0.0f;
            s.vSpeed = 200.0f + board.rng.nextFloat() * 80.0f;
            playTapSound();
        }
        r.starSparkleTimer += dt;
        // A sparkle is emitted every 0.11 s at the star's screen position (groundY minus height),
        // unless 48 effects already exist. Each sparkle drifts against the star's horizontal
        // motion at 0.3 of its speed and rises at 30..60 px/s.
        if (r.starSparkleTimer >= 0.11f && r.effects.size() < 48)
        {
            r.starSparkleTimer = 0.0f;
            FloatingEffect e;
            e.kind = 0;
            e.x = s.x;
            e.y = s.groundY - s.height;
            e.vx = -0.3f * s.hSpeed;
            e.vy = -30.0f - board.rng.nextFloat() * 30.0f;
            e.life = 0.5f;
            e.variant = board.rng.nextInt (3);
            e.wobble = board.rng.nextFloat() * 6.0f;
            r.effects.push_back (e);
        }
        if (s.life <= 0.0f)
            s.active = false;
    }

    // This uses the same catch-up rule as the cut-in branch, plus a tick sound at most once every
    // 0.055 s while the shown score is climbing.
    if (r.displayedScore < play.score)
    {
        r.displayedScore = std::min ((double) play.score, r.displayedScore + std::max (240.0 * dt, 9.0 * dt * (play.score - r.displayedScore)));
        r.scoreTickTimer += dt;
        if (r.scoreTickTimer >= 0.055f)
        {
            r.scoreTickTimer = 0.0f;
            playScoreTick();
        }
    }
    else
    {
        r.displayedScore = play.score;
    }

    if (r.timeGainFlash > 0.0f)
        r.timeGainFlash -= dt;
    // The lowest whole second shown is kept, rounded up, so 4.2 s left records 5.
    r.lowestShownSecond = std::min (r.lowestShownSecond, (int) std::ceil (r.timeLeft));

    // Timeout applies only outside lessons. Returning here skips board motion, so nothing moves
    // after the stage ends.
    if (r.timeLeft <= 0.0f && play.lesson < 0)
    {
        stageTimedOut();
        return;
    }

    // Board motion runs before onis, so onis see this frame's piece positions. Pending respawns
    // come next.
    boardMotion (dt);
    updateOnis (dt);
    returnPendingPieces (dt);
    // Onis whose chaserLife has run out are removed, walking backwards so that erasing one does
    // not skip the next. Their cells are cleared and released first.
    for (int i = (int) board.onis.size() - 1; i >= 0; --i)
        if (board.onis[(size_t) i].chaserLife <= 0.0f)
        {
            clearPieceCells (board.onis[(size_t) i]);
            releaseCell (board.cells, board.onis[(size_t) i].col, board.onis[(size_t) i].row, board.onis[(size_t) i].id);
            board.onis.erase (board.onis.begin() + i);
        }

    // A finished order list ends the round only once pull and cut-in are over, so a final cut-in
    // can play out first.
    if (board.orderCursor >= (int) play.orderKinds.size() && r.pullTimer <= 0.0f && r.cutInTimer <= 0.0f)
    {
        if (play.lesson >= 0)
            finishLessonRound();
        else
            stageCleared();
    }
}

//==============================================================================
void PuLeNOverlay::boardMotion (float dt)
{
    // Handles the board side of a frame: presses, held groups and pieces, per-piece movement,
    // spawning and group spacing.
    auto& r = rules;
    const bool audible = canPlaySound();

    // A press becomes a grab after 0.28 s on a piece or 0.25 s on a group. The piece is checked
    // first.
    if (board.pressPending)
    {
        if (board.pressedPiece >= 0 && play.gameClock - board.pressTime > 0.28f)
            grabPiece (board.pressedPiece);
        else if (board.pressPending && board.pressedGroup >= 0 && play.gameClock - board.pressTime > 0.25f)
            grabGroup (board.pressedGroup);
    }

    // The held index can go stale after groups are removed, so it is dropped to -1 when out of
    // range.
    if (board.heldGroup >= (int) board.groups.size())
        board.heldGroup = -1;
    if (board.heldGroup >= 0)
    {
        auto& g = board.groups[(size_t) board.heldGroup];
        // Bigger held groups follow the pointer more slowly: k = 14·dt/√(n/2), capped at 1. For n
        // = 8 at dt 0.016, k is 0.112 of the gap per frame. The target point is 8 px above the
        // pointer.
        const float k = std::min (1.0f, 14.0f * dt / std::sqrt ((float) g.members.size() * 0.5f));
        g.x += (board.pointerX - g.x) * k;
        g.y += (board.pointerY - 8.0f - g.y) * k;
        g.x = juce::jlimit (24.0f, 296.0f, g.x);
        g.y = juce::jlimit (play.lesson == 4 ? 290.0f : 140.0f, 420.0f, g.y);
        g.hop += (14.0f - g.hop) * std::min (1.0f, 10.0f * dt);
        // Only an oni that has fully appeared (0.55 s) and is within 28 px can be caught. The loop
        // stops at the first catch.
        for (int o = 0; o < (int) board.onis.size(); ++o)
        {
            const auto& oni = board.onis[(size_t) o];
            if (oni.chaserAppear >= 0.55f && std::hypot (oni.x - g.x, oni.y - g.y) < 28.0f)
            {
                catchOni (o);
                break;
            }
        }

        // During fever, other groups within 110 px are pulled toward the held one, faster when
        // nearer: step = (18 + 95·(1 − d/110))·dt. At d = 55 that is 65.5 px/s. Distance is
        // measured to the other group's raised position (y minus hop).
        if (play.feverTimer > 0.0f)
        {
            for (int o = 0; o < (int) board.groups.size(); ++o)
            {
                if (o == board.heldGroup)
                    continue;
                auto& held = board.groups[(size_t) board.heldGroup];
                auto& other = board.groups[(size_t) o];
                float dx = held.x - other.x, dy = held.y - (other.y - other.hop);
                float d = std::hypot (dx, dy);
                if (d > 1.0f && d < 110.0f)
                {
                    const float step = (18.0f + 95.0f * (1.0f - d / 110.0f)) * dt;
                    other.x += dx / d * step;
                    other.y += dy / d * step;
                }
                dx = held.x - other.x;
                dy = held.y - (other.y - other.hop);
                d = std::hypot (dx, dy);
                // Groups merge when they are closer than 0.35 of their summed radii. The members
                // are appended to the held group, the other group is removed, and the loop stops
                // because indices have changed.
                if (d < 0.35f * (groupRadius ((int) held.members.size()) + groupRadius ((int) other.members.size())))
                {
                    // Size is checked before the merge, so the super-king effects play only on the
                    // merge that first reaches 256.
                    const bool wasBelow = kingSizeValue ((int) held.members.size()) < 256.0f;
                    held.members.insert (held.members.end(), other.members.begin(), other.members.end());
                    const int n = (int) held.members.size();
                    const float hx = held.x, hy = held.y;
                    lessonEvent (6, n);
                    addBurst (r.effects, board.rng, hx, hy, true);
                    addTextPopup (r.effects, "POS!", hx, hy - 30.0f, 0xff7a2ea8, 0.9f);
                    if (wasBelow && kingSizeValue (n) >= 256.0f)
                    {
                        addBurst (r.effects, board.rng, hx, hy - 20.0f, true);
                        addFloatingText (juce::String::fromUTF8 (superKingText (language)), hx, hy - 70.0f, 0xff111111, 1.6f);
                        playSuperKingSound();
                        if (shell.hapticsOn && onHaptic && ! silent)
                            onHaptic (6, 0.0f);
                    }
                    else
                    {
                        playPosSound();
                    }
                    removeGroup (o);
                    break;
                }
            }
        }
    }

    // A held piece follows at k = 14·dt, is kept inside 16..304 × 128..424, and flips its walk
    // frame every 0.2 s.
    if (board.heldPiece >= (int) board.pieces.size())
        board.heldPiece = -1;
    if (board.heldPiece >= 0)
    {
        const int hi = board.heldPiece;
        auto& p = board.pieces[(size_t) hi];
        const float k = std::min (1.0f, 14.0f * dt);
        p.x = juce::jlimit (16.0f, 304.0f, p.x + (board.pointerX - p.x) * k);
        p.y = juce::jlimit (128.0f, 424.0f, p.y + (board.pointerY - 8.0f - p.y) * k);
        p.lift += (14.0f - p.lift) * std::min (1.0f, 10.0f * dt);
        p.animClock += dt;
        if (p.animClock > 0.2f)
        {
            p.animClock = 0.0f;
            p.walkFrame = 1 - p.walkFrame;
        }
        // The held piece pairs with the first piece of the same type within 24 px that is free:
        // active, visible, not held, not gone and not gliding.
        for (int i = 0; i < (int) board.pieces.size(); ++i)
        {
            const auto& q = board.pieces[(size_t) i];
            if (i == hi || ! q.active || ! q.visible || q.held || q.gone || q.gliding || q.type != p.type)
                continue;
            if (std::hypot (q.x - p.x, q.y - p.y) < 24.0f)
            {
                pairPieces (hi, i);
                break;
            }
        }
    }

    // Hidden, held, gone or inactive pieces are skipped. A piece first waits out its appearDelay
    // before it moves.
    for (int i = 0; i < (int) board.pieces.size(); ++i)
    {
        auto& p = board.pieces[(size_t) i];
        if (! p.active || ! p.visible || p.held || p.gone)
            continue;
        if (p.appearDelay > 0.0f)
        {
            p.appearDelay -= dt;
            continue;
        }
        if (p.gliding)
        {
            p.glideClock += dt;
            const float u = std::min (1.0f, p.glideClock / p.glideDuration);
            // Glides ease out with e = 1 − (1 − u)², so u = 0.5 gives e = 0.75. A hop glide lifts
            // along a sine arc up to 10 px, while other glides drop from glideLift to 0.
            const float e = 1.0f - (1.0f - u) * (1.0f - u);
            p.x = p.glideFromX + (p.glideToX - p.glideFromX) * e;
            p.y = p.glideFromY + (p.glideToY - p.glideFromY) * e;
            p.lift = p.hopGlide ? std::sin (u * juce::MathConstants<float>::pi) * 10.0f : (1.0f - e) * p.glideLift;
            if (u >= 1.0f)
            {
                p.lift = 0.0f;
                p.gliding = false;
                // Only non-hop glides make a landing sound, and fever changes it from noise to a
                // tone.
                if (! p.hopGlide && audible)
                {
                    if (play.feverTimer > 0.0f)
                        chipQueueTone (2, 369.99, 0.0, 0.06, 0.08f, 0.5f, 0.0f);
                    else
                        chipQueueNoise (0.0, 0.08, 0.07f, 0.25f);
                }
                p.hopGlide = false;
            }
            continue;
        }

        // In phase 4, a piece whose cell is under the king moves out. For a moving piece, the
        // destination cell is the one checked.
        if (play.phase == 4 && p.onBoard)
        {
            const int cc = p.moving ? p.targetCol : p.col, cr = p.moving ? p.targetRow : p.row;
            if (isCellUnderKing (cc, cr))
            {
                int nc = 0, nr = 0;
                bool found = findFreeCell (p.x, p.y, nc, nr, true);
                bool wander = false;
                // With no free cell, the piece wanders for 0.3 s, or for as long as it is being
                // pressed. After that, if its type is asked for soon, the piece from
                // findSparePiece is hidden for a 0.4 s respawn to free its cell, and the search
                // runs again. Otherwise the piece itself hides and respawns, leaving a footprint.
                if (! found)
                {
                    p.blockedTimer += dt;
                    if (p.blockedTimer < 0.3f || (board.pressPending && board.pressedPiece == i))
                    {
                        wander = true;
                    }
                    else if (typeAskedSoon (board.orderSlots, board.orderCursor, p.type))
                    {
                        if (Piece* spare = findSparePiece (p))
                        {
                            board.footprints.push_back ({ spare->x, spare->y, 0.0f, false });
                            clearPieceCells (*spare);
                            releaseCell (board.cells, spare->col, spare->row, spare->id);
                            spare->visible = false;
                            spare->respawnPending = true;
                            spare->respawnTimer = 0.4f;
                            spare->lift = 0.0f;
                            spare->hopGlide = spare->gliding = false;
                            spare->fleeSteps = 0;
                            spare->blockedTimer = 0.0f;
                            found = findFreeCell (p.x, p.y, nc, nr, true);
                        }
                        wander = ! found;
                    }
                    else
                    {
                        board.footprints.push_back ({ p.x, p.y, 0.0f, false });
                        clearPieceCells (p);
                        releaseCell (board.cells, p.col, p.row, p.id);
                        p.visible = false;
                        p.respawnPending = true;
                        p.respawnTimer = 0.4f;
                        p.lift = 0.0f;
                        p.hopGlide = p.gliding = false;
                        p.fleeSteps = 0;
                        p.blockedTimer = 0.0f;
                        continue;
                    }
                }
                // The new cell is claimed in the grid before the glide starts, so no other piece
                // can take it. The flee point is the centre of the first queued-king rect that
                // overlaps the old cell, or else the king's box.
                if (found)
                {
                    const auto covered = cellBox (board::centreX (cc), board::centreY (cr));
                    p.blockedTimer = 0.0f;
                    clearPieceCells (p);
                    releaseCell (board.cells, p.col, p.row, p.id);
                    board.cells[(size_t) board::index (nc, nr)] = p.id;
                    p.col = nc;
                    p.row = nr;
                    p.gliding = p.hopGlide = true;
                    p.glideFromX = p.x;
                    p.glideFromY = p.y;
                    p.glideToX = board::centreX (nc);
                    p.glideToY = board::centreY (nr);
                    p.glideClock = 0.0f;
                    p.glideDuration = 0.18f + board.rng.nextFloat() * 0.12f;
                    p.glideLift = 0.0f;
                    p.fleeSteps = 2;
                    bool fromQueue = false;
                    for (const auto& rect : board.queuedKingRects)
                        if (boxesOverlap (rect, covered))
                        {
                            p.fleeX = rect.centreX();
                            p.fleeY = rect.centreY();
                            fromQueue = true;
                            break;
                        }
                    if (! fromQueue)
                    {
                        const auto kb = kingCover().kingBox;
                        p.fleeX = kb.centreX();
                        p.fleeY = kb.centreY();
                    }
                    p.idleTimer = 0.0f;
                    continue;
                }
                if (! wander)
                    continue;
            }
        }

        // A piece heading into a cell under the king moves at 2.4 times its speed so it clears out
        // quickly.
        float speed = pieceSpeedFactor (p);
        if (play.phase == 4 && p.onBoard && p.moving && isCellUnderKing (p.targetCol, p.targetRow))
            speed *= 2.4f;
        wanderStep (p, dt, speed);
    }

    tickOrderSlotClocks (dt);
    updateGroups (dt, true);

    // Every 0.12 s in phase 4, one piece is spawned. It is an unspawned piece of the lowest type
    // index still short of what the orders need, or any unspawned piece when no type is short and
    // fewer than 28 are present. If respawnPiece fails, the next tick tries again.
    r.spawnTimer += dt;
    if (play.phase == 4 && r.spawnTimer >= 0.12f)
    {
        r.spawnTimer = 0.0f;
        const auto need = kindsNeeded (board.orderSlots, board.orderCursor);
        std::array<int, 8> present {};
        int presentTotal = 0;
        for (const auto& p : board.pieces)
            if (p.spawned && p.active && ! p.gone)
            {
                ++present[(size_t) juce::jlimit (0, 7, p.type)];
                ++presentTotal;
            }
        int wantedKind = -1;
        for (int k = 0; k < 8 && wantedKind < 0; ++k)
            if (present[(size_t) k] < need[(size_t) k])
                wantedKind = k;

        Piece* candidate = nullptr;
        if (wantedKind >= 0 || presentTotal < 28)
            for (auto& p : board.pieces)
                if (! p.spawned && p.active && ! p.gone && (wantedKind < 0 || p.type == wantedKind))
                {
                    candidate = &p;
                    break;
                }
        if (candidate != nullptr && respawnPiece (*candidate))
        {
            candidate->spawned = true;
            candidate->visible = true;
            candidate->popClock = 1.0f;
            candidate->appearDelay = 0.5f;
            if (audible)
            {
                if (wantedKind >= 0)
                    chipQueueTone (2, 262.0, 0.0, 0.08, 0.06f, 0.5f, 0.0f);
                else
                    chipQueueTone (2, 196.0, 0.0, 0.06, 0.05f, 0.5f, 0.0f);
            }
        }
    }

    // Outside fever, two groups that are not held and are closer than 0.3 of their summed radii
    // are each pushed back by half the overlap and given a 26 velocity kick. With m = 30 and d =
    // 20, each moves 5 px. A distance near zero is skipped to avoid dividing by it.
    if (play.feverTimer <= 0.0f)
    {
        for (int i = 0; i < (int) board.groups.size(); ++i)
            for (int j = i + 1; j < (int) board.groups.size(); ++j)
            {
                auto& a = board.groups[(size_t) i];
                auto& b = board.groups[(size_t) j];
                if (a.held || b.held)
                    continue;
                const float m = 0.3f * (groupRadius ((int) a.members.size()) + groupRadius ((int) b.members.size()));
                const float dx = b.x - a.x, dy = b.y - a.y;
                const float d = std::hypot (dx, dy);
                if (d < 0.01f || d >= m)
                    continue;
                const float ux = dx / d, uy = dy / d, push = (m - d) / 2.0f;
                a.x = juce::jlimit (24.0f, 296.0f, a.x - ux * push);
                a.y = juce::jlimit (140.0f, 424.0f, a.y - uy * push);
                b.x = juce::jlimit (24.0f, 296.0f, b.x + ux * push);
                b.y = juce::jlimit (140.0f, 424.0f, b.y + uy * push);
                a.vx -= ux * 26.0f;
                a.vy -= uy * 26.0f;
                b.vx += ux * 26.0f;
                b.vy += uy * 26.0f;
            }
    }
}

// Counts down hidden pieces. A piece that is inactive or gone just loses its pending flag. If
// respawnPiece fails, the piece stays pending with its timer at or below zero, so it retries every
// frame.
void PuLeNOverlay::returnPendingPieces (float dt)
{
    for (auto& p : board.pieces)
    {
        if (! p.respawnPending)
            continue;
        if (! p.active || p.gone)
        {
            p.respawnPending = false;
            continue;
        }
        p.respawnTimer -= dt;
        if (p.respawnTimer > 0.0f)
            continue;
        if (respawnPiece (p))
        {
            p.respawnPending = false;
            p.visible = true;
            p.popClock = 1.0f;
            p.appearDelay = 0.5f;
            if (canPlaySound())
                chipQueueTone (2, 440.0, 0.0, 0.04, 0.05f, 0.5f, 0.0f);
        }
    }
}

//==============================================================================
void PuLeNOverlay::updateOnis (float dt)
{
    // While a chain is live (at least 1, with the last delivery within 5 s), onis that are not
    // recoiling freeze in place. chaserState is 0 for roaming, 1 for attacking and 2 for
    // recoiling. chaserLife drains in every state.
    const bool chainLive = rules.chainCount >= 1 && rules.playClock - rules.lastDeliveryTime <= 5.0f;
    const float eatTime = oniEatTime (play.stage);
    auto huntable = [] (const Piece& q) { return q.active && q.visible && ! q.held && ! q.gone && ! q.respawnPending; };

    for (auto& oni : board.onis)
    {
        oni.chaserLife -= dt;
        if (oni.chaserAppear < 0.55f)
        {
            oni.chaserAppear += dt;
            oni.chaserPose = -1.0f;
            continue;
        }
        if (chainLive && oni.chaserState != 2)
        {
            oni.chaserPose = oni.chaserState == 1 ? 0.1f : -1.0f;
            continue;
        }
        // Recoil lasts 0.45 s and is followed by a 1 s cooldown before the oni can attack again.
        if (oni.chaserState == 2)
        {
            oni.chaserRecoilClock += dt;
            oni.chaserPose = 0.1f;
            if (oni.chaserRecoilClock > 0.45f)
            {
                oni.chaserState = 0;
                oni.chaserPose = -1.0f;
                oni.chaserCooldown = 1.0f;
            }
            continue;
        }
        // An attack is called off, with a 0.7 s cooldown, if the target index is invalid or the
        // target is hidden, held, gone or 46 px or more away. The gap to the 40 px start distance
        // lets small drift not cancel it.
        if (oni.chaserState == 1)
        {
            oni.chaserAttackClock += dt;
            oni.chaserPose = 0.1f;
            const int t = oni.chaserTarget;
            const bool valid = t >= 0 && t < (int) board.pieces.size();
            if (! valid || ! board.pieces[(size_t) t].active || ! board.pieces[(size_t) t].visible || board.pieces[(size_t) t].held
                || board.pieces[(size_t) t].gone
                || std::hypot (board.pieces[(size_t) t].x - oni.x, board.pieces[(size_t) t].y - oni.y) >= 46.0f)
            {
                oni.chaserState = 0;
                oni.chaserPose = -1.0f;
                oni.chaserAttackClock = 0.0f;
                oni.chaserTarget = -1;
                oni.chaserCooldown = 0.7f;
                continue;
            }
            // After eatTime, the target is hidden for 3 s and 3 s is added to timeUsed (capped at
            // the limit). The chain is reset and the oni starts recoiling.
            if (oni.chaserAttackClock >= eatTime)
            {
                auto& target = board.pieces[(size_t) t];
                target.visible = false;
                target.respawnPending = true;
                target.respawnTimer = 3.0f;
                clearPieceCells (target);
                releaseCell (board.cells, target.col, target.row, target.id);
                rules.timeUsed = std::min (rules.timeUsed + 3.0f, rules.timeLimit);
                addTextPopup (rules.effects, "-3.0", target.x, target.y - 24.0f, 0xffdd2222, 1.0f);
                FloatingEffect cross;
                cross.kind = 2;
                cross.x = target.x;
                cross.y = target.y - 8.0f;
                cross.life = 0.4f;
                rules.effects.push_back (cross);
                rules.chainCount = 0;
                oni.chaserState = 2;
                oni.chaserAttackClock = 0.0f;
                oni.chaserRecoilClock = 0.0f;
                oni.chaserTarget = -1;
            }
            continue;
        }

        // A roaming oni targets the nearest huntable piece of the current order's kind. The strict
        // comparison keeps the first piece found when distances tie.
        oni.chaserCooldown -= dt;
        int target = -1;
        if (board.orderCursor < (int) play.orderKinds.size())
        {
            const int kind = play.orderKinds[(size_t) board.orderCursor];
            float best = 0.0f;
            for (int i = 0; i < (int) board.pieces.size(); ++i)
            {
                const auto& q = board.pieces[(size_t) i];
                if (q.type != kind || ! huntable (q))
                    continue;
                const float d = std::hypot (q.x - oni.x, q.y - oni.y);
                if (target < 0 || d < best)
                {
                    target = i;
                    best = d;
                }
            }
        }
        oni.chaserTarget = target;
        oni.chaserPose = -1.0f;

        // A standing oni covered by the king or a queued king jumps straight to a free cell,
        // without gliding.
        if (oni.onBoard && ! oni.moving)
        {
            const auto box = BoxF { oni.x - 14.0f, oni.y - 24.0f, 28.0f, 32.0f };
            const auto cover = kingCover();
            bool covered = cover.hasKing && boxesOverlap (cover.kingBox, box);
            for (const auto& rect : cover.queued)
                covered = covered || boxesOverlap (rect, box);
            int nc = 0, nr = 0;
            if (covered && findFreeCell (oni.x, oni.y, nc, nr, true))
            {
                releaseCell (board.cells, oni.col, oni.row, oni.id);
                board.cells[(size_t) board::index (nc, nr)] = oni.id;
                oni.col = nc;
                oni.row = nr;
                oni.x = board::centreX (nc);
                oni.y = board::centreY (nr);
            }
        }

        wanderStep (oni, dt, oniSpeed (play.stage));

        if (target >= 0 && oni.chaserCooldown <= 0.0f)
        {
            const auto& q = board.pieces[(size_t) target];
            if (std::hypot (q.x - oni.x, q.y - oni.y) < 40.0f)
            {
                oni.chaserState = 1;
                oni.chaserAttackClock = 0.0f;
            }
        }
    }
}

//==============================================================================
void PuLeNOverlay::deliverPiece (int pieceIndex)
{
    // Out-of-range indices are ignored. A valid piece is made inactive and its cells are freed
    // before the order and scoring steps.
    if (pieceIndex < 0 || pieceIndex >= (int) board.pieces.size())
        return;
    auto& r = rules;
    auto& p = board.pieces[(size_t) pieceIndex];
    p.active = false;
    clearPieceCells (p);
    releaseCell (board.cells, p.col, p.row, p.id);
    p.moving = false;

    // The delivered trail is kept only for second-world sprites on stages above 256. The y
    // position is stored as the raised one.
    if (board.secondWorldSprites && play.stage > 256)
        r.deliveredTrail.push_back ({ p.type, p.facing, p.x, p.y - p.lift, play.gameClock });

    // The current slot is ticked before the cursor advances, so the slot that was just filled is
    // the one marked.
    tickOrderSlot (board.orderCursor);
    advanceOrderCursor();

    const auto chain = nextChain (r.chainCount, r.playClock, r.lastDeliveryTime);
    r.chainCount = chain.count;
    r.maxChain = std::max (r.maxChain, r.chainCount);
    r.lastDeliveryTime = r.playClock;

    playChainSound (r.chainCount);
    addBurst (r.effects, board.rng, p.x, p.y, true);

    // Each on-beat delivery extends the beat streak, and any off-beat one resets it to 0.
    const bool onBeat = isOnBeat (r.beatClock);
    r.beatStreak = onBeat ? r.beatStreak + 1 : 0;

    const int points = deliveryPoints (r.chainCount, chain.quick, r.playClock, onBeat, play.feverTimer > 0.0f);
    play.score += points;
    r.stagePoints += points;

    if (onBeat)
        addTextPopup (r.effects, "ON BEAT!", p.x, p.y - 34.0f, 0xffe07818, 0.6f);

    // Outside fever, with no star out, and only in normal play or lesson 2: a chain of exactly 4
    // flashes and plays the reach sound, and a chain of 5 or more drops a star where the piece was
    // delivered.
    if (play.feverTimer <= 0.0f && ! r.starItem.active && (play.lesson < 0 || play.lesson == 2))
    {
        if (r.chainCount == 4)
        {
            r.chainFlashTimer = 1.2f;
            playReachSound();
        }
        else if (r.chainCount >= 5)
        {
            addStarItem (p.x, p.y);
        }
    }

    // Each new chain banner replaces any earlier one. It sits at y 132 during a plain phase-4
    // cut-in and at 168 otherwise.
    if (r.chainCount > 1)
    {
        r.effects.erase (std::remove_if (r.effects.begin(), r.effects.end(), [] (const FloatingEffect& e) { return e.kind == 4; }),
                         r.effects.end());
        FloatingEffect banner;
        banner.kind = 4;
        banner.text = juce::String (r.chainCount) + (chain.quick ? " CHAIN!!" : " CHAIN!");
        banner.y = (play.phase == 4 && r.cutInTimer > 0.0f && ! r.cutInActive) ? 132.0f : 168.0f;
        banner.life = 0.9f;
        banner.quick = chain.quick;
        r.effects.push_back (banner);

        // Time gains apply in normal play and lesson 3. Their popup replaces the previous one and
        // shows one decimal, so a gain of 1.5 reads "+1.5".
        if (play.lesson < 0 || play.lesson == 3)
        {
            const float g = chainTimeGain (r.chainCount);
            r.timeUsed = timeUsedAfterGain (r.timeUsed, r.timeLimit, g);
            r.timeGainFlash = 0.6f;
            playTimeGainSound();
            r.effects.erase (std::remove_if (r.effects.begin(), r.effects.end(), [] (const FloatingEffect& e) { return e.kind == 3; }),
                             r.effects.end());
            FloatingEffect gain;
            gain.kind = 3;
            gain.text = "+" + juce::String (g, 1);
            gain.life = 0.8f;
            r.effects.push_back (gain);
        }
    }

    lessonEvent (1, r.chainCount);
}
} // namespace vorna
