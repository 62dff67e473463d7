// Gallery pages of the screens that end a stage: a real stage played for a few seconds, a few
// groups paired by hand, then the time-out or the clear and the results tally run by the
// console's own game step.
#include "GalleryPages.h"

#include "game/engine/PuLeNOverlay.h"

#include <functional>

namespace
{
using vorna::PuLeNOverlay;

constexpr float frameTime = 1.0f / 60.0f;

void run (PuLeNOverlay& c, float seconds)
{
    for (int i = 0; i < (int) (seconds / frameTime); ++i)
    {
        c.play.gameClock += frameTime;
        c.update (frameTime);
    }
}

/** Pairs the first two free pieces of a kind on the board into a group; false when none. */
bool pairTwo (PuLeNOverlay& c)
{
    auto& pieces = c.board.pieces;
    for (int a = 0; a < (int) pieces.size(); ++a)
        for (int b = a + 1; b < (int) pieces.size(); ++b)
        {
            const auto& pa = pieces[(size_t) a];
            const auto& pb = pieces[(size_t) b];
            if (pa.visible && pb.visible && ! pa.gone && ! pb.gone && pa.type == pb.type)
            {
                c.pairPieces (a, b);
                return true;
            }
        }
    return false;
}

/** A stage in play for a few seconds with three groups on the board; then `end` and `after`. */
juce::Image endOfStage (int stage, const std::function<void (PuLeNOverlay&)>& end, float afterSeconds,
                        const std::function<void (PuLeNOverlay&)>& finish = {})
{
    PuLeNOverlay c (true);
    c.stopTimer();
    c.board.rng.setSeed (4241 * stage);
    c.play.stage = stage;
    c.play.score = 18640;
    c.records.hiScore = 9000;
    c.enterPhase (2);
    c.enterPhase (3);
    run (c, 2.5f);
    if (c.play.phase == 3)
        c.enterPhase (4);
    run (c, 2.0f);
    for (int i = 0; i < 3; ++i)
        pairTwo (c);
    c.rules.maxChain = 6;
    end (c);
    run (c, afterSeconds);
    if (finish)
        finish (c);
    c.renderFrame();
    return c.currentFrame().createCopy();
}

void timeUp (PuLeNOverlay& c)
{
    c.rules.timeLeft = 0.0f;
    c.stageTimedOut();
}

void clear (PuLeNOverlay& c)
{
    for (auto& slot : c.board.orderSlots)
        slot.claimed = true;
    c.board.orderCursor = (int) c.board.orderSlots.size();
    c.stageCleared();
}

const RegisterGalleryPage timeUpPage ("end-time-up", [] {
    return endOfStage (14, timeUp, 0.1f);
});

const RegisterGalleryPage clearPage ("end-clear", [] {
    return endOfStage (14, clear, 0.5f);
});

/** The tally run until it is done (or 30 s), the blink left on. */
void tallyDone (PuLeNOverlay& c)
{
    for (int i = 0; i < 30 * 60 && ! c.isResultsTallyDone(); ++i)
    {
        c.play.gameClock += frameTime;
        c.update (frameTime);
    }
    run (c, 0.6f);
    if (((int) (2.0f * c.play.phaseClock)) % 2 != 0)
        run (c, 0.5f);
}

const RegisterGalleryPage resultsCounting ("end-results-counting", [] {
    return endOfStage (14, clear, 5.5f);
});

const RegisterGalleryPage resultsPage ("end-results", [] {
    return endOfStage (14, clear, 3.0f, tallyDone);
});

const RegisterGalleryPage resultsRecord ("end-results-record", [] {
    return endOfStage (
        30, [] (PuLeNOverlay& c) {
            c.play.score = 88000;
            c.results.missCount = 0;
            clear (c);
        },
        3.0f, tallyDone);
});

const RegisterGalleryPage gameOverPage ("end-results-game-over", [] {
    return endOfStage (37, timeUp, 3.0f, tallyDone);
});

const RegisterGalleryPage memoryCodePage ("end-results-memory-code", [] {
    return endOfStage (37, timeUp, 3.0f, [] (PuLeNOverlay& c) {
        tallyDone (c);
        c.endScreen.memoryCodeShown = true;
    });
});
} // namespace
