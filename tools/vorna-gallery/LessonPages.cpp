// Gallery pages of the lessons (each lesson's caption with its hint, the paused time lesson,
// a cleared lesson), the practice list, the memory-code page and the time-attack result panel.
#include "GalleryConsole.h"
#include "GalleryPages.h"

#include <functional>

namespace
{
using vorna::PuLeNOverlay;
using vorna::gallery::runFrames;

// Builds a fresh console with its timer stopped, so only the explicit steps here advance it, and
// marks the four tips as seen. It then starts the lesson and steps frames until play.phase reaches
// 4, capped at 1200 frames so the call always returns. It runs another 1.2 s, applies the page's
// setup and renders.
juce::Image lessonGalleryPage (int lesson, const std::function<void (PuLeNOverlay&)>& setup)
{
    PuLeNOverlay c (true);
    c.stopTimer();
    for (const char* tip : { "tip_stack", "tip_chain", "tip_time", "tip_king" })
        c.story.addSeen (tip);
    c.startLesson (lesson);
    for (int i = 0; i < 1200 && c.play.phase != 4; ++i)
        vorna::gallery::stepFrame (c);
    runFrames (c, 1.2f);
    setup (c);
    return vorna::gallery::renderedFrame (c);
}

const RegisterGalleryPage lesson0LessonPage ("lesson-0-order", [] {
    return lessonGalleryPage (0, [] (PuLeNOverlay& c) {
        // Lesson event (2, 0), then 0.8 s more so the caption it brings has time to show.
        c.lessonEvent (2, 0);
        runFrames (c, 0.8f);
    });
});

const RegisterGalleryPage lesson1LessonPage ("lesson-1-stack", [] {
    return lessonGalleryPage (1, [] (PuLeNOverlay& c) {
        // Grabs the first piece and moves it to (120, 230) before the final frames are run.
        c.grabPiece (0);
        c.board.pieces[0].x = 120.0f;
        c.board.pieces[0].y = 230.0f;
        runFrames (c, 0.8f);
    });
});

const RegisterGalleryPage lesson2LessonPage ("lesson-2-chain", [] {
    return lessonGalleryPage (2, [] (PuLeNOverlay& c) {
        c.addStarItem (200.0f, 330.0f);
        runFrames (c, 0.9f);
    });
});

const RegisterGalleryPage lesson3LessonPage ("lesson-3-time", [] {
    return lessonGalleryPage (3, [] (PuLeNOverlay& c) {
        for (int i = 0; i < 4; ++i)
            c.board.orderSlots[(size_t) i].done = true;
        c.lessonEvent (1, 4);
        runFrames (c, 2.2f);
    });
});

const RegisterGalleryPage lesson3PausedLessonPage ("lesson-3-paused", [] {
    return lessonGalleryPage (3, [] (PuLeNOverlay& c) {
        for (int i = 0; i < 4; ++i)
            c.board.orderSlots[(size_t) i].done = true;
        c.lessonEvent (1, 4);
        runFrames (c, 1.6f);
        // Pausing comes after the 1.6 s run and before event 13, so the caption appears on the
        // paused screen.
        c.pauseGame();
        c.lessonEvent (13, 0);
        c.lesson.pauseStamp -= 1500.0;   // the caption has typed in on the wall clock
    });
});

const RegisterGalleryPage lesson4LessonPage ("lesson-4-king", [] {
    return lessonGalleryPage (4, [] (PuLeNOverlay& c) {
        c.lessonEvent (8, 0);
        runFrames (c, 0.9f);
    });
});

const RegisterGalleryPage lessonClearedLessonPage ("lesson-cleared", [] {
    return lessonGalleryPage (0, [] (PuLeNOverlay& c) {
        // Every slot done, every piece inactive, and the cursor one past the last slot together
        // make the lesson's cleared state.
        for (auto& s : c.board.orderSlots)
            s.done = true;
        for (auto& p : c.board.pieces)
            p.active = false;
        c.board.orderCursor = (int) c.board.orderSlots.size();
        runFrames (c, 1.4f);
    });
});

const RegisterGalleryPage practiceLessonPage ("practice-list", [] {
    PuLeNOverlay c (true);
    c.stopTimer();
    for (const char* tip : { "tip_stack", "tip_chain", "tip_time", "tip_king" })
        c.story.addSeen (tip);
    // No lesson is started; the practice list is only opened over the fresh console.
    c.screens.practiceSelectOpen = true;
    return vorna::gallery::renderedFrame (c);
});

// The wrong-code page fills all five digits, sets shake 0.5 and clock 3.0. The normal page shows
// the first three digits, 3, 0, 6, with no shake.
juce::Image memoryCodeGalleryPage (bool wrong)
{
    PuLeNOverlay c (true);
    c.stopTimer();
    c.screens.codeEntryOpen = true;
    c.codeEntry.codeEntryClock = wrong ? 3.0f : 1.0f;
    const int digits[] = { 3, 0, 6, 1, 5 };
    c.codeEntry.codeDigitCount = wrong ? 5 : 3;
    for (int i = 0; i < c.codeEntry.codeDigitCount; ++i)
        c.codeEntry.codeDigits[i] = digits[i];
    c.codeEntry.codeShake = wrong ? 0.5f : 0.0f;
    c.play.gameClock = 0.42f;
    return vorna::gallery::renderedFrame (c);
}

const RegisterGalleryPage codeLessonPage ("memory-code", [] { return memoryCodeGalleryPage (false); });
const RegisterGalleryPage codeWrongLessonPage ("memory-code-wrong", [] { return memoryCodeGalleryPage (true); });

// Draws only the result panel, onto a white 320 x 480 image, instead of a full rendered frame. A
// cleared run is flagged as a new record with rank 3; the time-up panel has rank 0.
juce::Image timeAttackGalleryPanel (bool cleared)
{
    PuLeNOverlay c (true);
    c.stopTimer();
    auto& r = c.timeAttackResult;
    r.panelShown = true;
    r.cleared = cleared;
    r.newRecord = cleared;
    r.resultTime = 83.27f;
    r.panelClock = 2.0f;
    r.stageReached = 4;
    r.resultRank = cleared ? 3 : 0;
    c.ranking.bestTimeAttack = 8327;
    c.play.gameClock = 1.3f;
    juce::Image image (juce::Image::ARGB, 320, 480, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    c.drawTimeAttackResult (g);
    return image;
}

const RegisterGalleryPage timeAttackClearedLessonPage ("time-attack-result", [] { return timeAttackGalleryPanel (true); });
const RegisterGalleryPage timeAttackTimedOutLessonPage ("time-attack-result-time-up", [] { return timeAttackGalleryPanel (false); });
} // namespace
