#pragma once

#include "game/engine/StageEndState.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace vorna
{
/** Which of the stage's bonuses get a results line of their own. Early stages count the
    chain, magnet and time bonuses into the starting total instead. */
struct ResultsFacts
{
    int stage = 1;
    bool timedOut = false;
    bool replayMode = false;

    bool chainLineLate() const { return timedOut || replayMode || stage >= 8; }
    bool magnetLineLate() const { return timedOut || replayMode || stage >= 10; }
    bool timeLineLate() const { return timedOut || replayMode || stage >= 6; }
};

/** The bonuses counted into the starting total (never the groups bonus). */
double silentBonusPoints (const ResultsFacts& facts, const ResultsState& r);

/** The buttons at y 390: after a time-out 0 and 1 (retry); after clearing a stage opened
    ahead of the frontier 1 and 3; otherwise 0, 1 and 2. */
std::vector<ResultButton> resultButtonsFor (bool timedOut, bool openedStageCleared);
/** The id of the first button whose 64 x 64 square holds the point (truncated), or -1. */
int resultButtonAt (const std::vector<ResultButton>& buttons, float x, float y);

/** Size band of a group for the POS count: 4 from 32 members, 3 from 16, 2 from 8, 1 from 4. */
int groupSizeBand (int members);
/** Group indices ordered by member count, ascending; equal counts keep their order. */
std::vector<int32_t> sortGroupsBySize (const std::vector<int>& memberCounts);
/** Seconds per group of the POS count for groups in counting order. */
float groupTallyIntervalFor (const std::vector<int>& sizesInOrder);
/** Points of the group at a counting position: 100 doubling per position, at most 8000. */
int groupTallyPoints (int position);

/** What the tally reads of the rest of the game in one frame. */
struct TallyGroup
{
    int members = 0;
    float x = 0.0f, y = 0.0f;
};

struct TallyWorld
{
    ResultsFacts facts;
    int score = 0;
    int hiScore = 0;
    int stagePoints = 0;
    bool soundAllowed = false;
    bool countToneOn = false;
    std::vector<TallyGroup> groups;
    bool kingActive = false;
    bool kingMagnetised = false;
    int kingMembers = 0;
    float kingX = 0.0f, kingY = 0.0f;
    bool kingQueued = false;        // a queued king waits
    float kingLeaveTimer = -1.0f;   // the active king's bonus show, -1 idle
    bool ordersByMagnet = false;
};

/** Where the tally's sounds, effects and record changes go. The console forwards them to
    its chip, effects and records; a test records them. */
struct TallySink
{
    virtual ~TallySink() = default;
    virtual void scoreTick() {}
    /** One tone on a chip voice (0 pulse 1, 1 pulse 2, 2 triangle); only sent while sound is allowed. */
    virtual void tone (int /*voice*/, double /*hz*/, double /*delay*/, double /*seconds*/, float /*volume*/, float /*duty*/) {}
    virtual void risingTick (int /*step*/) {}
    virtual void successChime() {}
    virtual void resultStar (int /*stars*/) {}
    virtual void countTone (double /*hz*/) {}
    virtual void haptic (int /*code*/, float /*strength*/) {}
    virtual void burst (float /*x*/, float /*y*/, bool /*large*/) {}
    virtual void spray (float /*x*/, float /*y*/) {}
    virtual void popup (const juce::String& /*text*/, float /*x*/, float /*y*/, uint32_t /*colour*/, float /*scale*/) {}
    /** The score became the hi-score: store and save it; `fanfare` asks for the record sound
        and its vibration. */
    virtual void newHiScore (bool /*fanfare*/) {}
    /** The active king's bonus show starts (the king leaves 0.7 s later). */
    virtual void startKingBonus() {}
    /** The first queued king becomes the active one. */
    virtual void promoteQueuedKing() {}
};

/** Sets the tally up for a new results screen (entering phase 7). */
void startResultsTally (ResultsState& r, const TallyWorld& w);
/** One frame of the tally: `dt` is the real step, `tdt` the (possibly fast-forwarded) step. */
void stepResultsTally (ResultsState& r, TallyWorld& w, float dt, float tdt, TallySink& sink);
/** The next step after the score count (`afterGroups`: after the POS count). */
int nextTallyStep (const ResultsState& r, const TallyWorld& w, bool afterGroups);

/** Whether the tally has settled (phase 7 is the caller's test). */
bool resultsTallySettled (const ResultsState& r, bool timedOut, float phaseClock, int score);

/** The tally's time step this frame (phase 7), with the fast-forward's count tone. */
struct TallySpeedFacts
{
    bool timedOut = false;
    bool pointerHeld = false;
    bool soundAllowed = false;
    int score = 0;
};
/** `toneHz`: -1 leaves the count tone alone, 0 stops it, above 0 sets it. */
struct TallySpeed
{
    float step = 0.0f;
    double toneHz = -1.0;
};
TallySpeed tallySpeedStep (ResultsState& r, bool& countToneOn, const TallySpeedFacts& facts, float dt);
} // namespace vorna
