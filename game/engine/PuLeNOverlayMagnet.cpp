// The magnet: charging on the king, the release that sends pieces flying to it, and the end
// of the pull that ticks the slots, pays and starts the banner or the MAX MAGNET cut-in.

#include "game/engine/PuLeNOverlay.h"
#include "game/engine/MagnetRules.h"
#include "game/sound/SoundConsole.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
bool PuLeNOverlay::magnetChargeAllowed() const
{
    // A charge can start only when no fever runs, the king is active, unmagnetised and idle
    // (animClock below 0) with size at least 1, and no pull or cut-in is running.
    const auto& k = board.king;
    return play.feverTimer <= 0.0f && k.active && ! k.magnetised && k.sizeValue >= 1.0f && k.animClock < 0.0f
           && rules.pullTimer <= 0.0f && rules.cutInTimer <= 0.0f;
}

void PuLeNOverlay::startMagnetCharge()
{
    shell.magnetCharging = true;
    auto& m = magnet;
    m.magnetCharge = 0;
    // Starts at 0.14, so the first step needs only a little more than 0.02 s. At 60 ticks a
    // second, it comes on the second tick, at about 0.173.
    m.magnetStepTimer = 0.14f;
    m.magnetHoldTime = 0.0f;
    m.magnetRamp = false;
    m.magnetRampStep = 1;
    m.magnetGain = 1;
    m.hapticFull = false;
    m.hapticFullClock = 0.0f;
    // The drums-only switch is made under the apu lock.
    const juce::ScopedLock hold (apu.lock);
    apu.setDrumsOnly (true);
}

void PuLeNOverlay::finishMagnetCharge()
{
    shell.magnetCharging = false;
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setDrumsOnly (false);
    }
    apu.setCountTone (0.0);
    // The king lesson cancels a hold let go before its threshold and asks for another.
    if (! handleKingLessonRelease())
        releaseMagnet();
}

void PuLeNOverlay::stopMagnetCharge()
{
    // Unlike finishMagnetCharge, this throws the charge away without a pull. The audio is restored
    // only if a charge was actually running.
    const bool wasCharging = shell.magnetCharging;
    shell.magnetCharging = false;
    magnet.magnetCharge = 0;
    magnet.magnetReleasePending = false;
    if (wasCharging)
    {
        {
            const juce::ScopedLock hold (apu.lock);
            apu.setDrumsOnly (false);
        }
        apu.setCountTone (0.0);
    }
    // Leaving play also ends any banner or cut-in and the king's flash.
    if (play.phase != 4)
    {
        rules.cutInTimer = 0.0f;
        rules.cutInActive = false;
        rules.cutInSeenBefore = false;
        rules.magnetFlashTimer = -1.0f;
        resetCutInParticles();
    }
}

void PuLeNOverlay::resetMagnet()
{
    const bool charging = shell.magnetCharging;
    // Replacing the whole MagnetState also clears the pull lists and the MAX flags.
    magnet = MagnetState {};
    shell.magnetCharging = false;
    if (charging)
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setDrumsOnly (false);
    }

    // The stage's outcome starts empty, so a time-out shows no bonus of an earlier stage.
    auto& r = results;
    r.chainBonus = r.groupsBonus = r.magnetBonus = r.timeBonus = 0;
    r.timeBonusSeconds = 0.0f;
    r.kingSizes.clear();
    r.kingSizeCount = 0;
    r.starsEarned = 0;
    r.missCount = 0;
    r.openedStageCleared = false;
    r.lastClearTime = -1;
    r.previousBestTime = 0;
    r.newBestTime = false;
}

void PuLeNOverlay::magnetChargeStep (float dt)
{
    auto& m = magnet;
    m.magnetStepTimer += dt;
    m.magnetHoldTime += dt;
    const int cap = magnetCapacity();
    const bool soundOn = canPlaySound();

    // Before rampStart the charge rises by one every 0.16 s up to the capacity, and magnetGain
    // stays 1.
    if (m.magnetHoldTime < magnetrules::rampStart)
    {
        if (m.magnetStepTimer > 0.16f && m.magnetCharge < cap)
        {
            m.magnetStepTimer = 0.0f;
            ++m.magnetCharge;
            m.magnetGain = 1;
            sound::playMagnetChargeSound (*this, m.magnetCharge);
            sendHapticEvent (11, (float) m.magnetCharge / (float) std::max (1, cap));
        }
    }
    else
    {
        if (! m.magnetRamp)
        {
            // On entering the ramp, its base and step are fixed from the charge reached so far.
            m.magnetRamp = true;
            m.magnetRampBase = m.magnetCharge;
            m.magnetRampStep = magnetrules::rampStep (cap, m.magnetCharge);
            if (soundOn && m.magnetCharge < cap)
                for (int i = 0; i < 14; ++i)
                    apu.queueTone (1, 220.0 * std::pow (1.19, i), 0.035 * i, 0.07, 0.06f, 0.25f);
        }
        // magnetGain keeps how many units the last ramp step added, so the charge can jump by more
        // than one per tick.
        const int target = magnetrules::rampTarget (cap, m.magnetRampBase, m.magnetRampStep, m.magnetHoldTime);
        if (target > m.magnetCharge)
        {
            m.magnetGain = target - m.magnetCharge;
            m.magnetCharge = target;
        }
        // The count tone rises 45 Hz per unit from 300 Hz (charge 10 gives 750 Hz), is capped at
        // 3200 Hz and falls silent once the charge is full.
        apu.setCountTone (soundOn && m.magnetCharge < cap ? std::min (3200.0, 300.0 + 45.0 * m.magnetCharge) : 0.0);
    }

    if (shell.hapticsOn && onHaptic && ! silent && cap > 0)
    {
        if (! shell.hapticRunning)
        {
            // hapticRunning is also cleared by tick and releaseMagnet. That restarts the
            // full-charge state the next time.
            shell.hapticRunning = true;
            m.hapticFull = false;
            m.hapticFullClock = 0.0f;
        }
        if (m.magnetCharge < cap)
        {
            onHaptic (12, magnetrules::holdStrength (m.magnetRamp, m.magnetHoldTime, m.magnetCharge, cap));
        }
        else
        {
            if (! m.hapticFull)
            {
                m.hapticFull = true;
                m.hapticFullClock = 0.0f;
                onHaptic (13, 0.0f);
            }
            else
            {
                m.hapticFullClock += dt;
            }
            // Once full, event 13 fires once, and the strength then falls from 0.5 to 0 over 0.5
            // s: at 0.25 s it is (1 − 0.5) × 0.5 = 0.25.
            onHaptic (12, std::max (0.0f, (1.0f - 2.0f * m.hapticFullClock) * 0.5f));
        }
    }

    // Sent on every step while the charge is full, not only once.
    if (cap > 0 && m.magnetCharge >= cap)
        lessonEvent (11, 0);
}

void PuLeNOverlay::releaseMagnet()
{
    auto& m = magnet;
    const int q = m.magnetCharge;
    m.magnetCharge = 0;
    shell.hapticRunning = false;
    if (onHaptic)
        onHaptic (36, 0.0f);

    // An empty charge or a release outside play does nothing more. The flash below still shows
    // while a pull runs, but no second pull starts.
    if (q <= 0 || play.phase != 4)
        return;
    if (board.king.active)
        rules.magnetFlashTimer = 0.0f;
    if (rules.pullTimer > 0.0f)
        return;

    m.pulledSlots.clear();
    m.pullItems.clear();
    // Marks pieces already taken, so no piece fills two slots.
    std::vector<bool> marked (board.pieces.size(), false);

    // Counts every open slot, including those before the order cursor, for the MAX MAGNET test
    // below.
    int open = 0;
    for (const auto& s : board.orderSlots)
        open += s.isOpen() ? 1 : 0;

    // Walks the open slots from the cursor and stops after q slots have been taken.
    for (int i = juce::jmax (0, board.orderCursor); i < (int) board.orderSlots.size() && (int) m.pulledSlots.size() < q; ++i)
    {
        const auto& slot = board.orderSlots[(size_t) i];
        if (! slot.isOpen())
            continue;
        const int kind = slot.kind;

        int found = -1;
        float best = 0.0f;
        for (int p = 0; p < (int) board.pieces.size(); ++p)
        {
            const auto& piece = board.pieces[(size_t) p];
            // First choice: the free, unheld piece of the slot's kind that lies nearest to the
            // king.
            if (marked[(size_t) p] || ! piece.active || piece.gone || piece.held || piece.type != kind)
                continue;
            const float d = std::hypot (piece.x - board.king.x, piece.y - board.king.y);
            if (found < 0 || d < best)
            {
                found = p;
                best = d;
            }
        }
        if (found < 0)
        {
            // Fallback: the first active piece of that kind, even a held one, which is then taken
            // out of the player's hand.
            for (int p = 0; p < (int) board.pieces.size() && found < 0; ++p)
            {
                const auto& piece = board.pieces[(size_t) p];
                if (! marked[(size_t) p] && piece.active && ! piece.gone && piece.type == kind)
                    found = p;
            }
            if (found >= 0 && board.pieces[(size_t) found].held)
            {
                board.pieces[(size_t) found].held = false;
                if (board.heldPiece == found)
                    board.heldPiece = -1;
            }
        }

        // The slot counts as pulled even without a piece. Such an item then flies in from below
        // the board instead.
        m.pulledSlots.push_back (i);
        const int t = (int) m.pulledSlots.size();
        PullItem item;
        item.kind = kind;
        item.delay = magnetrules::pullDelay (t);
        if (found >= 0)
        {
            auto& piece = board.pieces[(size_t) found];
            marked[(size_t) found] = true;
            item.fromPiece = true;
            item.x = piece.x;
            item.y = piece.y;
            piece.active = false;
            clearPieceCells (piece);
            // The piece's own cell is cleared only if it still holds this piece's id.
            if (board::inside (piece.col, piece.row) && board.cells[(size_t) board::index (piece.col, piece.row)] == piece.id)
                board.cells[(size_t) board::index (piece.col, piece.row)] = 0;
            piece.targetCol = piece.col;
            piece.targetRow = piece.row;
        }
        else
        {
            item.x = magnetrules::bottomEntryX (t);
            item.y = 428.0f;
        }
        m.pullItems.push_back (item);
    }

    const int n = (int) m.pulledSlots.size();
    if (n < 1)
        return;

    lessonEvent (12, n);
    auto& king = board.king;
    // MAX MAGNET shows when n reaches the king's size before the cut: size 3 with 3 slots pulled
    // qualifies.
    m.maxMagnetShown = (float) n >= king.sizeValue;
    // The cut-in path needs a king of size 256 or more and a pull covering every open slot,
    // counting at most 256 of them.
    m.maxMagnetPending = king.sizeValue >= 256.0f && n >= std::min (open, 256);
    king.magnetised = true;
    // The size goes down by n and never below 0.
    king.sizeValue = std::max (0.0f, king.sizeValue - (float) n);
    rules.pullTimer = magnetrules::pullTime (n);
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setMusicRunning (false);
    }
    std::vector<float> delays;
    for (const auto& item : m.pullItems)
        delays.push_back (item.delay);
    sound::playMagnetReleaseSound (*this, delays, rules.pullTimer);
    sendHapticEvent (14, (float) n);
}

void PuLeNOverlay::updateMagnetPull (float dt)
{
    auto& r = rules;
    auto& m = magnet;
    if (r.pullTimer <= 0.0f)
        return;
    // Items age while the timer runs. The slots are settled only in the tick where the timer
    // reaches zero or less.
    r.pullTimer -= dt;
    for (auto& item : m.pullItems)
        item.age += dt;
    if (r.pullTimer > 0.0f)
        return;

    for (auto index : m.pulledSlots)
    {
        if (index < 0 || index >= (int) board.orderSlots.size())
            continue;
        auto& slot = board.orderSlots[(size_t) index];
        // Rescues count only in real play and only for a slot not already done with a valid
        // character kind.
        if (! slot.done && ! silent && play.lesson < 0 && ! play.replayMode && slot.kind >= 0 && slot.kind < GameRecords::numCharacters)
        {
            ++records.rescued[(size_t) slot.kind];
            records.rescueDirty = true;
        }
        slot.done = true;
        slot.tickTime = 0.0f;
    }

    const int n = (int) m.pulledSlots.size();
    // Each slot pays 40, and a MAX MAGNET adds 1000: 5 slots give 200, or 1200 with the bonus.
    int bonus = 40 * n;
    if (m.maxMagnetPending)
    {
        m.maxMagnetShown = false;
        bonus += 1000;
    }
    else if (m.maxMagnetShown)
    {
        m.maxMagnetShown = false;
        bonus += 1000;
        addTextPopup (r.effects, "MAX MAGNET! +1000", board.king.x - 10.0f, board.king.y - 92.0f, 0xff30b8c8, 1.5f);
        if (canPlaySound())
        {
            const double notes[] = { 523.0, 659.0, 784.0, 1047.0, 1319.0 };
            for (int i = 0; i < 5; ++i)
                apu.queueTone (0, notes[i], 0.05 + 0.06 * i, 0.1, 0.07f, 0.25f);
        }
    }

    play.score += bonus;
    r.stagePoints += bonus;
    m.magnetItemsTotal += n;
    // If the cursor reaches the last slot, the order counts as finished by the magnet.
    advanceOrderCursor();
    if (board.orderCursor >= (int) board.orderSlots.size())
        m.ordersByMagnet = true;
    m.pullCount = n;
    m.pullBonus = bonus;

    if (! m.maxMagnetPending)
    {
        // Normal ending: a 3 s banner, with a clear bonus of 400 × n that stays unpaid until
        // later.
        r.cutInTimer = r.cutInLength = 3.0f;
        r.cutInActive = false;
        // Removes kind-4 effects, except those sitting at y 132.
        r.effects.erase (std::remove_if (r.effects.begin(), r.effects.end(),
                                         [] (const FloatingEffect& e) { return e.kind == 4 && std::abs (e.y - 132.0f) > 0.5f; }),
                         r.effects.end());
        r.magnetClearBonus = 400 * n;
        r.magnetClearBonusPaid = false;
        resetCutInParticles();
        sound::playSuccessArpeggio (*this);
        playMagnetClearSound (1.0, 0.8);
        sendHapticEvent (15, 0.0f);
    }
    else
    {
        m.maxMagnetPending = false;
        board.pressPending = false;
        // The cut-in takes the board away from the player, so any held piece, group or pending
        // press is dropped first.
        dropHeldPiece();
        if (board.heldGroup >= 0)
            releaseGroup();
        r.cutInActive = true;
        r.cutInSeenBefore = r.cutInSeen;
        r.cutInSeen = true;
        const float skip = r.cutInSeenBefore ? magnetrules::repeatedCutInSkip : 0.0f;
        r.cutInLength = 11.0f;
        // A cut-in seen before starts skip seconds in. Its start time is moved back by the same
        // amount, so the elapsed time measured from cutInStartMs agrees with the timer.
        r.cutInTimer = 11.0f - skip;
        r.cutInStartMs = juce::Time::getMillisecondCounterHiRes() - 1000.0 * skip;
        resetCutInParticles();
        r.effects.clear();
        sound::startCutInFanfare (*this, (double) skip, r.cutInSeenBefore);
        if (! r.cutInSeenBefore)
            sendHapticEvent (17, 0.0f);
    }

    m.pulledSlots.clear();
    m.pullItems.clear();
    r.pullTimer = 0.0f;
}
} // namespace vorna
