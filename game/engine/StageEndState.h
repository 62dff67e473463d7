#pragma once

#include <cstdint>
#include <vector>

namespace vorna
{
/** One piece flying to the king during a magnet pull. */
struct PullItem
{
    int32_t kind = 0;
    float x = 0.0f, y = 0.0f;       // start point
    float age = 0.0f;               // grows by dt during the pull
    float delay = 0.0f;             // when its flight starts
    bool active = true;
    bool fromPiece = false;         // taken off the board; otherwise it comes in from the bottom edge
};

/** The magnet: charging on the king, the pull of a release and what the stage's pulls
    earned. The charging flag itself is `shell.magnetCharging`; the pull clock, the king
    flash and the banner or cut-in clocks are in the play rules (`rules.pullTimer`,
    `rules.magnetFlashTimer`, `rules.cutIn*`). */
struct MagnetState
{
    int magnetCharge = 0;
    float magnetStepTimer = 0.0f;   // time since the last single charge
    float magnetHoldTime = 0.0f;
    bool magnetRamp = false;        // the fast ramp after 10 s of holding
    int magnetRampBase = 0;
    int magnetRampStep = 1;         // charges per 0.04 s of ramp
    int magnetGain = 0;             // charges added by the latest step (the painter's jump)
    bool hapticFull = false;        // event 13 sent at capacity
    float hapticFullClock = 0.0f;

    std::vector<PullItem> pullItems;
    std::vector<int32_t> pulledSlots;
    int pullCount = 0, pullBonus = 0;   // the last finished pull

    int magnetItemsTotal = 0;       // pulled in this stage (results)
    bool ordersByMagnet = false;    // a pull completed the order list (results)
    bool maxMagnetShown = false;
    bool maxMagnetPending = false;
    bool magnetReleasePending = false;   // a charge waits for the end of a pause
};

/** A results button: the centre of a 64 x 64 square. */
struct ResultButton
{
    int32_t id = 0, x = 0, y = 0;
    bool operator== (const ResultButton&) const = default;
};

/** How the stage ended and the results tally that counts it up. The clear computes the
    bonuses, stars and times; the tally (phase 7) animates `tallyScore` from the score
    without the bonuses up to the score and drives the gauge and the star reveal.

    For the results painter: the groups being flipped are `groupTallyOrder`[`groupTallyCursor`]
    with `groupTallyTimer` against `groupTallyInterval` (step 3, from 0.35 s of
    `tallyStepClock`), the flipped ones `groupsTallied`; the POS line shows `groupsBonusShown`
    once `groupsLineShown`; the bonus line is `resultsBanner`, its points `chainBonusLeft`,
    `magnetBonusLeft` or `timeBonus`; the stage total is `starGaugeValue` from `starGaugeClock`
    >= 0, landed at `starGaugeDone`, the medals `starsShown` timed by `starRevealClock`; the
    record line `newHiScore`; a magnet finish `ordersByMagnet` (in the magnet group). */
struct ResultsState
{
    // The stage's outcome, written by the clear (and the time-out).
    bool openedStageCleared = false;
    int chainBonus = 0;
    int groupsBonus = 0;            // groups and kings
    int magnetBonus = 0;
    int timeBonus = 0;
    float timeBonusSeconds = 0.0f;  // whole seconds left; counted down by the time line
    std::vector<int32_t> kingSizes; // members of the active and queued kings at the clear
    int kingSizeCount = 0;
    int starsEarned = 0;
    int lastWorldStars = 0;         // stars the last stage of a world had before this clear
    int endingPrevStars = 0;        // the same, kept for the world's ending
    int lastClearTime = -1;         // centiseconds, -1 none
    int previousBestTime = 0;
    bool newBestTime = false;
    int missCount = 0;              // wrong taps in this stage

    // The tally.
    double tallyScore = 0.0;        // total shown on the results screen
    int scoreBeforeStage = 0;
    int tallyStep = 0;              // 0 score, 1 chain banner, 2 chain and magnet, 3 POS, 4 done, 5 time
    float tallyStepClock = 0.0f;
    double tallyAccumulator = 0.0;
    int resultsBanner = 0;          // 0 none, 1 MAX CHAIN, 2 MAGNET BONUS, 3 TIME BONUS
    float resultsBannerTimer = 0.0f;
    double chainBonusLeft = 0.0, magnetBonusLeft = 0.0;
    float magnetTallyPause = 0.0f;
    std::vector<int32_t> groupTallyOrder;
    std::vector<bool> groupsTallied;
    int groupTallyCursor = -1;
    float groupTallyTimer = 0.0f;   // negative is an extra pause
    double groupTallyBase = 0.0;
    float groupTallyInterval = 0.55f;
    double groupsBonusShown = 0.0;
    double timeBonusShown = 0.0;
    bool groupsLineShown = false, chainLineShown = false, magnetLineCounting = false, timeLineShown = false;
    float kingBurstTimer = 0.0f;
    int kingsTallied = 0;
    bool newHiScore = false;
    float starGaugeClock = -1.0f;
    double starGaugeValue = 0.0;
    int starGaugeTicks = 0;
    bool starGaugeDone = false;
    float starRevealClock = 0.0f;
    int starsShown = 0;
    float resultsDoneClock = 0.0f;  // seconds since the tally finished
    float realStep = 0.0f;          // this frame's step before any fast-forward

    // Fast-forward and the buttons.
    float tallyFastTimer = 0.0f;
    bool tallyFastHold = false;
    int pressedResultButton = -1;
};

/** What the end screens show besides the tally: the memory-code panel and the score the code
    carries after a time-out (the score at the stage's start). */
struct EndScreenState
{
    bool memoryCodeShown = false;
    bool memoryCodeOffered = false;   // shown once per results; a tap puts it away for good
    int gameOverScore = 0;

    /** Seconds the settled results wait before a tap may put the code away, so the taps that
        hurried the tally along do not close it unread. */
    static constexpr float memoryCodeClosableAfter = 0.6f;
};
} // namespace vorna
