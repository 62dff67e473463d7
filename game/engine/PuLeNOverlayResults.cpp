// The results phase: the tally's time step, its frame step over the pure tally, the king
// bonus show, the buttons and the retry.

#include "game/engine/PuLeNOverlay.h"
#include "game/engine/ResultsTally.h"
#include "game/sound/SoundConsole.h"

#include <cmath>

namespace vorna
{
namespace
{
    /** Sends the tally's sounds, effects and record changes into the console. */
    struct ConsoleTallySink final : TallySink
    {
        // The sink holds a reference to the overlay, so it must not outlive it; updateResultsTally
        // keeps it on the stack for a single step.
        explicit ConsoleTallySink (PuLeNOverlay& console) : c (console) {}

        void scoreTick() override { c.playScoreTick(); }
        void tone (int voice, double hz, double delay, double seconds, float volume, float duty) override
        {
            c.apu.queueTone (voice, hz, delay, seconds, volume, duty);
        }
        void risingTick (int step) override { sound::playRisingTick (c, step); }
        void successChime() override { c.playSuccessChime(); }
        void resultStar (int stars) override { sound::playResultStarSound (c, stars); }
        void countTone (double hz) override { c.apu.setCountTone (hz); }
        void haptic (int code, float strength) override { c.sendHapticEvent (code, strength); }
        void burst (float x, float y, bool large) override { addBurst (c.rules.effects, c.board.rng, x, y, large); }
        void spray (float x, float y) override { c.addSpray (x, y); }
        void popup (const juce::String& text, float x, float y, uint32_t colour, float scale) override
        {
            addTextPopup (c.rules.effects, text, x, y, colour, 1.0f, scale);
        }
        void newHiScore (bool fanfare) override
        {
            // The live score becomes the record. The fanfare sound and haptic play only when the
            // tally asks for them, and the file is written unless the overlay is silent.
            c.records.hiScore = c.play.score;
            if (fanfare)
            {
                sound::playRecordSound (c);
                c.sendHapticEvent (30, 0.0f);
            }
            if (! c.silent)
                c.saveHiScore (true);
        }
        void startKingBonus() override { c.rules.kingLeaveTimer = 0.0f; }
        void promoteQueuedKing() override
        {
            // Takes the front of the king queue as the active king and does nothing on an empty
            // queue. animClock -1 and kingLeaveTimer -1 mark a fresh king with no leave show
            // running, and the rest of the queue is laid out again.
            auto& b = c.board;
            if (b.kingQueue.empty())
                return;
            KingQueueEntry k = b.kingQueue.front();
            b.kingQueue.erase (b.kingQueue.begin());
            k.active = true;
            k.animClock = -1.0f;
            b.king = k;
            c.rules.kingLeaveTimer = -1.0f;
            c.layoutKingQueue();
        }

        PuLeNOverlay& c;
    };

    // Takes a copy of what the tally reads. Changes the tally makes to this copy, such as
    // kingLeaveTimer or hiScore, do not reach the overlay; only the sink's calls change the real
    // state.
    TallyWorld tallyWorld (const PuLeNOverlay& c)
    {
        TallyWorld w;
        w.facts = { c.play.stage, c.play.timedOut, c.play.replayMode };
        w.score = c.play.score;
        w.hiScore = c.records.hiScore;
        w.stagePoints = c.rules.stagePoints;
        w.soundAllowed = c.canPlaySound();
        w.countToneOn = c.play.countToneOn;
        w.groups.reserve (c.board.groups.size());
        for (const auto& g : c.board.groups)
            w.groups.push_back ({ (int) g.members.size(), g.x, g.y });
        w.kingActive = c.board.king.active;
        w.kingMagnetised = c.board.king.magnetised;
        w.kingMembers = c.board.king.members;
        w.kingX = c.board.king.x;
        w.kingY = c.board.king.y;
        w.kingQueued = ! c.board.kingQueue.empty();
        w.kingLeaveTimer = c.rules.kingLeaveTimer;
        w.ordersByMagnet = c.magnet.ordersByMagnet;
        return w;
    }
} // namespace

// Outside phase 7 this resets the fast-forward state and passes dt through. In phase 7 it saves
// the unscaled dt in realStep and lets tallySpeedStep scale it. The count tone is set only when
// that step reports a frequency that is not negative.
float PuLeNOverlay::tallySpeed (float dt)
{
    if (play.phase != 7)
    {
        play.countToneOn = false;
        results.tallyFastTimer = 0.0f;
        return dt;
    }
    results.realStep = dt;
    TallySpeedFacts f;
    f.timedOut = play.timedOut;
    f.pointerHeld = play.pointerHeld;
    f.soundAllowed = canPlaySound();
    f.score = play.score;
    const auto speed = tallySpeedStep (results, play.countToneOn, f, dt);
    if (speed.toneHz >= 0.0)
        apu.setCountTone (speed.toneHz);
    return speed.step;
}

bool PuLeNOverlay::isResultsTallyDone() const
{
    return play.phase == 7 && resultsTallySettled (results, play.timedOut, play.phaseClock, play.score);
}

double PuLeNOverlay::silentBonusPoints() const
{
    return vorna::silentBonusPoints ({ play.stage, play.timedOut, play.replayMode }, results);
}

void PuLeNOverlay::prepareResults()
{
    startResultsTally (results, tallyWorld (*this));
    // Both memory-code flags are cleared so the code can be offered again on this results screen.
    endScreen.memoryCodeShown = false;
    endScreen.memoryCodeOffered = false;
}

void PuLeNOverlay::updateResultsTally (float tdt)
{
    // The star reveal and the settled clock keep the real pace.
    const float dt = play.phase == 7 ? results.realStep : tdt;
    // resultsDoneClock counts time since the tally settled and restarts at zero whenever it is not
    // settled.
    if (isResultsTallyDone())
        results.resultsDoneClock += dt;
    else
        results.resultsDoneClock = 0.0f;

    // The world is rebuilt on each call so the tally sees the score, groups and king as the sink
    // last left them.
    auto w = tallyWorld (*this);
    ConsoleTallySink sink (*this);
    stepResultsTally (results, w, dt, tdt, sink);

    // After a time-out the settled results show the memory code once, over the buttons.
    if (play.timedOut && ! endScreen.memoryCodeOffered && isResultsTallyDone())
    {
        endScreen.memoryCodeShown = true;
        endScreen.memoryCodeOffered = true;
    }
}

void PuLeNOverlay::updateKingLeave (float tdt)
{
    auto& r = rules;
    // A negative kingLeaveTimer means no leave show is running; the tally's startKingBonus sets it
    // to 0 to begin one.
    if (r.kingLeaveTimer < 0.0f)
        return;
    if (r.kingLeaveTimer <= 0.0f && canPlaySound())   // the show's first frame
    {
        const double notes[] = { 784.0, 659.0, 523.0 };
        for (int i = 0; i < 3; ++i)
            apu.queueTone (1, notes[i], 0.07 * i, 0.08, 0.06f, 0.25f);
    }
    r.kingLeaveTimer += tdt;
    // The show lasts 0.7 s of tally time. After that the king is emptied and the timer returns to
    // -1.
    if (r.kingLeaveTimer <= 0.7f)
        return;
    // The position is taken before the king is emptied so the spray lands where the king stood.
    const float x = board.king.x, y = board.king.y;
    board.king = KingQueueEntry::empty();
    r.kingLeaveTimer = -1.0f;
    // The closing tones and spray happen only in phases 5 and 7.
    if (play.phase == 5 || play.phase == 7)
    {
        if (canPlaySound())
        {
            apu.queueTone (2, 523.0, 0.0, 0.09, 0.08f, 0.5f);
            apu.queueTone (0, 1047.0, 0.0, 0.08, 0.07f, 0.125f);
            apu.queueTone (1, 1319.0, 0.04, 0.08, 0.07f, 0.25f);
            apu.queueTone (0, 1568.0, 0.08, 0.1, 0.07f, 0.125f);
            apu.queueTone (1, 2093.0, 0.12, 0.14, 0.06f, 0.25f);
        }
        addSpray (x, y - 20.0f);
    }
}

std::vector<ResultButton> PuLeNOverlay::resultButtons() const
{
    return resultButtonsFor (play.timedOut, results.openedStageCleared);
}

int PuLeNOverlay::resultButtonAt (float x, float y) const
{
    return vorna::resultButtonAt (resultButtons(), x, y);
}

void PuLeNOverlay::retryStage()
{
    if (play.timeAttack)
    {
        startTimeAttack();
        return;
    }
    // The score goes back to its value at the stage's start. The song hold is released under the
    // audio lock, then the main song and the same stage restart.
    play.score = rules.stageStartScore;
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setSongHold (false);
    }
    apu.playMainSong (0.0);
    startStage (play.stage, false);
}

// The time attack is the records' concern; until it lands a retry in one does nothing.
} // namespace vorna
