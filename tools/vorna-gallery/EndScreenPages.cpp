// Gallery pages of the screens that end a stage: a real stage played for a few seconds, a few
// groups paired by hand, then the time-out or the clear and the results tally run by the
// console's own game step.
#include "GalleryConsole.h"
#include "GalleryPages.h"

#include <functional>

namespace
{
using vorna::PuLeNOverlay;
using vorna::gallery::pairTwo;
using vorna::gallery::runFrames;

/** A stage in play for a few seconds with three groups on the board; then `end` and `after`. */
juce::Image endOfStage (int stage, const std::function<void (PuLeNOverlay&)>& end, float afterSeconds,
                        const std::function<void (PuLeNOverlay&)>& finish = {})
{
    PuLeNOverlay c (true);
    c.stopTimer();
    vorna::gallery::enterPlay (c, stage, 4241 * stage, 18640, 9000);
    runFrames (c, 2.0f);
    for (int i = 0; i < 3; ++i)
        pairTwo (c);
    c.rules.maxChain = 6;
    end (c);
    runFrames (c, afterSeconds);
    if (finish)
        finish (c);
    return vorna::gallery::renderedFrame (c);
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
        vorna::gallery::stepFrame (c);
    runFrames (c, 0.6f);
    if (((int) (2.0f * c.play.phaseClock)) % 2 != 0)
        runFrames (c, 0.5f);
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

// The settled results of a time-out bring up the memory code; a tap puts it away.
const RegisterGalleryPage gameOverPage ("end-results-game-over", [] {
    return endOfStage (37, timeUp, 3.0f, [] (PuLeNOverlay& c) {
        tallyDone (c);
        c.pointerDown (160.0f, 100.0f);
        c.pointerUp (160.0f, 100.0f);
    });
});

const RegisterGalleryPage memoryCodePage ("end-results-memory-code", [] {
    return endOfStage (37, timeUp, 3.0f, tallyDone);
});
} // namespace
