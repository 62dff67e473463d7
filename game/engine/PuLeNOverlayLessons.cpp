// Lessons: the practice selection's members, the fade into a lesson, its prepared board, the
// step machine that follows the engine's game events, the retry and clear timers, and the
// presses a lesson keeps off the board. The tables are in LessonRules.

#include "game/engine/PuLeNOverlay.h"

#include "game/graphics/ClipLayout.h"
#include "game/sound/SoundConsole.h"
#include "platform/Clock.h"

#include <cmath>

namespace vorna
{
namespace
{
// Every run of a lesson deals the same way: the generator starts from this base plus the lesson.
constexpr int64_t lessonSeedBase = 0x4C6573736F6ELL;   // 48 bits
} // namespace

//==============================================================================
// Records, captions and the practice selection.

juce::String PuLeNOverlay::sceneCaptionText (const juce::String& sceneName, const juce::String& mark) const
{
    // The result is empty when either name is empty, the scene is unknown, or the scene has no
    // caption under that mark.
    if (sceneName.isEmpty() || mark.isEmpty())
        return {};
    const int i = SceneScript::findScene (scenes, sceneName);
    if (i < 0)
        return {};
    const auto& captions = scenes[(size_t) i].captions;
    return captions.containsKey (mark) ? captions[mark] : juce::String();
}

juce::StringArray PuLeNOverlay::captionLinesFor (const char* sceneName, const char* mark1, const char* mark2) const
{
    // A null scene gives no lines, and a null mark adds an empty string to lessons::captionLines.
    if (sceneName == nullptr)
        return {};
    return lessons::captionLines (mark1 != nullptr ? sceneCaptionText (sceneName, mark1) : juce::String(),
                                  mark2 != nullptr ? sceneCaptionText (sceneName, mark2) : juce::String());
}

juce::String PuLeNOverlay::lessonTitle (int index) const
{
    // Out-of-range indices are clamped; for example, -3 becomes 0 and numLessons + 2 becomes the
    // last lesson.
    index = juce::jlimit (0, numLessons - 1, index);
    // Lesson 0 takes its title from the "learn" scene's "title_order" caption, and every other
    // lesson from its own scene's "title".
    const auto text = index == 0 ? sceneCaptionText ("learn", "title_order")
                                 : sceneCaptionText (lessonRecord (index).sceneName, "title");
    return lessons::lessonTitle (index, text);
}

std::vector<int> PuLeNOverlay::unlockedTips() const
{
    // Each tip's unlock depends on which story scenes have been seen.
    return lessons::unlockedTips ([this] (const juce::String& s) { return story.hasSeen (s); });
}

int PuLeNOverlay::nextUnlockedLesson() const
{
    return lessons::nextUnlockedLesson (lesson.lessonIndex, [this] (const juce::String& s) { return story.hasSeen (s); });
}

int PuLeNOverlay::practiceRowY() const
{
    bool anyStar = false;
    // Scans up to 256 stage records and stops at the first one with a star.
    for (int s = 0; s < 256 && ! anyStar; ++s)
        anyStar = records.stageStars[(size_t) s] > 0;
    return lessons::practiceRowY (story.isStory10Seen(), anyStar);
}

void PuLeNOverlay::lessonResultButtons (std::vector<PauseButton>& buttons) const
{
    // The buttons depend only on whether nextUnlockedLesson finds a lesson after the current one.
    buttons = lessons::resultButtons (nextUnlockedLesson() >= 0);
}

float PuLeNOverlay::lessonResultClock() const
{
    return lesson.clearTimer;
}

bool PuLeNOverlay::lessonShowsOrderStrip() const
{
    // The order strip shows only in lesson 0, and only after an event outcome has set
    // orderStripShown.
    return lesson.active && lesson.lessonIndex == 0 && lesson.orderStripShown;
}

bool PuLeNOverlay::lessonShowsDemo() const
{
    // Free taps (and a running retry) scatter the pieces instead of counting as taps.
    return lesson.active && (lesson.freeTaps || lesson.retryTimer >= 0.0f);
}

float PuLeNOverlay::lessonSpeedFactor() const
{
    return lessonRecord (lesson.lessonIndex).fallSpeed;
}

void PuLeNOverlay::resetLessonState()
{
    // Restores the lesson defaults, marks play as outside any lesson (-1), and drops the practice
    // selection and its transition.
    lesson = LessonState {};
    play.lesson = -1;
    screens.practiceSelectOpen = false;
    play.practiceSelection = -1;
    play.transitionClock = -1.0f;
    input.practicePressedButton = -1;
}

int PuLeNOverlay::lessonCaptionWidth (const juce::StringArray& lines)
{
    return vorna::captionBlockWidth (fontContext(), lines);
}

void PuLeNOverlay::setLessonCaption (int step)
{
    // Entering a step restarts its clock, which updateLesson reads to advance timed steps.
    lesson.step = step;
    lesson.stepClock = 0.0f;
    const auto c = lessons::captionStep (lesson.lessonIndex, step);
    applyLessonCaption (captionLinesFor (c.scene, c.mark1, c.mark2), lessons::captionPositionFor (lesson.lessonIndex, c), c.hint);
}

void PuLeNOverlay::applyLessonCaption (const juce::StringArray& lines, int position, int hintKind)
{
    // Only a real change of position starts a slide from the previous position, and only new text
    // restarts the typing and remeasures the width. Re-applying the same caption therefore
    // animates nothing.
    if (position != lesson.captionPosition)
    {
        lesson.previousCaptionPosition = lesson.captionPosition;
        lesson.captionPosition = position;
        lesson.captionSlideClock = 0.0f;
    }
    if (lines != lesson.captionLines)
    {
        lesson.captionLines = lines;
        lesson.captionTypeClock = 0.0f;
        lesson.captionWidth = lessonCaptionWidth (lines);
    }
    lesson.hintKind = hintKind;
}

void PuLeNOverlay::selectLesson (int index)
{
    play.practiceSelection = juce::jlimit (0, numLessons - 1, index);
    // Selecting only sets up the transition. Starting it here also stops the retry branch in
    // updateLesson from selecting again, because that branch waits for a negative transition
    // clock.
    play.transitionClock = 0.0f;
    input.practicePressedButton = -1;
    board.pressPending = false;
    // A magnet charge in progress is dropped: the drums-only mix is turned off under the audio
    // lock, the count tone is silenced and haptics are cancelled.
    if (shell.magnetCharging)
    {
        shell.magnetCharging = false;
        magnet.magnetCharge = 0;
        {
            const juce::ScopedLock hold (apu.lock);
            apu.setDrumsOnly (false);
        }
        apu.setCountTone (0.0);
        cancelHaptics();
    }
}

//==============================================================================
// Start, exit, retry and clear.

void PuLeNOverlay::startLesson (int index)
{
    index = juce::jlimit (0, numLessons - 1, index);
    play.practiceSelection = -1;
    play.transitionClock = -1.0f;
    input.practicePressedButton = -1;

    // Nothing else stays open over the lesson.
    screens.practiceSelectOpen = false;
    screens.rankingOpen = false;
    timeAttackResult.panelShown = false;
    screens.shareCardOpen = false;
    screens.mapOpen = false;
    screens.stageWindowIndex = -1;
    screens.memoriesOpen = false;
    screens.codeEntryOpen = false;
    screens.sceneActive = false;
    scenePlayback = ScenePlayback();
    deletePreviewConsole();
    play.pendingStart = false;
    play.timeAttack = false;
    rules.timeAttackClock = 0.0f;
    play.replayMode = false;

    play.paused = false;
    magnet.magnetReleasePending = false;
    magnet.magnetCharge = 0;
    board.heldPiece = -1;
    board.heldGroup = -1;
    board.pressPending = false;

    // The state is rebuilt from defaults, and step -1 means no step has been entered yet.
    lesson = LessonState {};
    lesson.active = true;
    lesson.lessonIndex = index;
    play.lesson = index;
    // Position and previous position both start at the record's value, so applying the first
    // caption starts no slide.
    lesson.captionPosition = lesson.previousCaptionPosition = lessonRecord (index).captionPosition;
    lesson.step = -1;
    lesson.stepClock = 0.0f;
    const auto first = lessons::initialCaption (index);
    applyLessonCaption (captionLinesFor (first.scene, first.mark1, first.mark2), lesson.captionPosition, first.hint);
    // The typing clock is zeroed here explicitly, so the first caption always types from the
    // start.
    lesson.captionTypeClock = 0.0f;

    play.stage = 1;
    play.score = 0;
    play.timedOut = false;
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setSongSecondPart (false);
    }
    apu.clearEvents();
    apu.playMainSong (0.0);

    // Seeding with the base plus the index gives each lesson its own fixed deal; for example,
    // lesson 2 always draws from base + 2.
    board.rng.setSeed (lessonSeedBase + index);
    enterPhase (2);
}

void PuLeNOverlay::setupLessonBoard()
{
    const auto& rec = lessonRecord (lesson.lessonIndex);
    // Wall rows come from the record, clamped to rows 0 to 8. A first row after the last fills
    // nothing.
    for (int row = std::max (0, (int) rec.wallRowFirst); row <= std::min (8, (int) rec.wallRowLast); ++row)
        for (int col = 0; col < board::size; ++col)
            board.cells[(size_t) board::index (col, row)] = board::wall;

    // Lesson 3 begins with only 10 seconds left, because the rest of the limit is counted as
    // already used.
    if (lesson.lessonIndex == 3)
    {
        rules.timeUsed = rules.timeLimit - 10.0f;
        rules.timeLeft = 10.0f;
        rules.lowestShownSecond = 10;
    }

    if (lesson.lessonIndex == 4 && board.pieces.size() >= 4)
    {
        // Two groups stand ready for the king: pieces 0-1 and 2-3.
        const float xs[] = { 96.0f, 224.0f };
        const float rests[] = { 0.9f, 1.5f };
        for (int g = 0; g < 2; ++g)
        {
            PieceGroup group;
            group.type = board.pieces[(size_t) (2 * g)].type;
            group.members = { 2 * g, 2 * g + 1 };
            group.x = xs[g];
            group.y = 312.0f;
            group.restLength = rests[g];
            // Grouped pieces leave the board and their order slots count as done. The order cursor
            // below then skips to the first slot still open.
            for (int m : group.members)
            {
                auto& p = board.pieces[(size_t) m];
                p.gone = true;
                p.visible = false;
                auto& slot = board.orderSlots[(size_t) m];
                slot.done = true;
                slot.tickTime = 1.0f;
            }
            board.groups.push_back (std::move (group));
        }
    }

    board.orderCursor = firstOpenSlot (board.orderSlots);
}

std::vector<int> PuLeNOverlay::lessonOrderKinds() const
{
    const auto& rec = lessonRecord (lesson.lessonIndex);
    // At most ten order kinds are copied, and a piece count of zero or less gives none.
    return { rec.orderKinds, rec.orderKinds + juce::jlimit (0, 10, (int) rec.pieceCount) };
}

void PuLeNOverlay::exitLesson()
{
    resetLessonState();
    playDecideSound();
    board.pressPending = false;
    // Held flags are cleared only through indices that still fall inside the piece and group
    // lists.
    if (board.heldPiece >= 0 && board.heldPiece < (int) board.pieces.size())
        board.pieces[(size_t) board.heldPiece].held = false;
    if (board.heldGroup >= 0 && board.heldGroup < (int) board.groups.size())
        board.groups[(size_t) board.heldGroup].held = false;
    board.heldPiece = -1;
    board.heldGroup = -1;
    play.stage = 1;
    play.score = 0;
    play.timedOut = false;
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setSongSecondPart (false);
    }
    enterPhase (0);
    play.phaseClock = 3.0f;   // past the title's opening
    screens.practiceSelectOpen = true;
    input.practicePressedButton = -1;
    // Title input is refused until 400 ms from now.
    titleInputGuardMs = platform::nowMilliseconds() + 400.0;
}

void PuLeNOverlay::retryLesson()
{
    // A retry starts its timer at 0 and frees taps, so lessonShowsDemo holds while the retry runs.
    // updateLesson reselects the lesson after 1.5 s.
    lesson.retryTimer = 0.0f;
    lesson.freeTaps = true;
    setLessonCaption (lessons::stepRetry);
    dropHeldPiece();
    if (board.heldGroup >= 0)
        releaseGroup();
    board.pressPending = false;
}

void PuLeNOverlay::finishLessonRound()
{
    // Does nothing outside a lesson or once a retry or clear is running, so each round ends only
    // once.
    if (! lesson.active || lesson.retryTimer >= 0.0f || lesson.clearTimer >= 0.0f)
        return;
    // Lesson 1 must have merged, and lesson 2 must have reached step 2; otherwise the round
    // retries instead of clearing.
    if ((lesson.lessonIndex == 1 && ! lesson.merged) || (lesson.lessonIndex == 2 && lesson.step < 2))
    {
        retryLesson();
        return;
    }

    if (board.king.active)
        rules.kingLeaveTimer = -1.0f;
    resetKingAnimations();
    // In lesson 4 a magnetised king is removed outright, not left to its leave timer.
    if (lesson.lessonIndex == 4 && board.king.active && board.king.magnetised)
        board.king = KingQueueEntry::empty();

    play.feverTimer = 0.0f;
    rules.chainFlashTimer = 0.0f;
    rules.starItem.active = false;
    board.footprints.clear();
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setFever (false);
    }
    // The bonus counts whole remaining seconds: 7.8 s left gives 7, and a negative time gives 0.
    results.timeBonusSeconds = std::floor (std::max (0.0f, rules.timeLeft));

    lesson.freeTaps = false;
    lesson.clearTimer = 0.0f;
    setLessonCaption (lessons::stepCleared);
    lesson.hintClock = 0.0f;
    enterPhase (5);
}

//==============================================================================
// Game events and the frame step.

bool PuLeNOverlay::hasFreePair() const
{
    // Counts active, present, non-chaser pieces of types 0 to 7, and returns at the second piece
    // of any one type.
    int counts[8] {};
    for (const auto& p : board.pieces)
        if (p.active && ! p.gone && ! p.chaser && p.type >= 0 && p.type < 8 && ++counts[p.type] >= 2)
            return true;
    return false;
}

void PuLeNOverlay::lessonEvent (int event, int arg)
{
    if (! lesson.active || lesson.retryTimer >= 0.0f || lesson.clearTimer >= 0.0f)
        return;

    lessons::EventFacts facts;
    facts.hasFreePair = hasFreePair();
    // firstUndone skips the leading done slots. lastSlotReached holds when at most the final slot
    // remains; with 6 slots and 5 done, firstUndone is 5, which is at least 5.
    int firstUndone = 0;
    while (firstUndone < (int) board.orderSlots.size() && board.orderSlots[(size_t) firstUndone].done)
        ++firstUndone;
    facts.lastSlotReached = firstUndone >= (int) board.orderSlots.size() - 1;

    const auto o = lessons::reactToEvent (lesson.lessonIndex, lesson.step, lesson.merged, event, arg, facts);
    // Flags from an outcome are only ever set here, never cleared, and the step changes only when
    // the outcome names one.
    if (o.orderStripShown)
        lesson.orderStripShown = true;
    if (o.merged)
        lesson.merged = true;
    if (o.retry)
    {
        retryLesson();
        return;
    }
    if (o.step != lessons::EventOutcome::noStep)
        setLessonCaption (o.step);
    // A negative freeTaps leaves the flag alone, 0 clears it and any other value sets it.
    if (o.freeTaps >= 0)
        lesson.freeTaps = o.freeTaps != 0;
    if (o.resetHint)
        lesson.hintClock = 0.0f;
    if (o.stampPause)
        lesson.pauseStamp = platform::nowMilliseconds();
    // Fever is capped at 1.5 s, and a shorter fever is never lengthened.
    if (o.cutFever)
        play.feverTimer = std::min (play.feverTimer, 1.5f);
    if (o.spawnStar)
        addStarItem (160.0f, 300.0f);
}

bool PuLeNOverlay::isLessonCaptionCovered() const
{
    lessons::CoverFacts f;
    f.lineCount = lesson.captionLines.size();
    f.position = lesson.captionPosition;
    f.inPlay = play.phase == 4;
    f.maxMagnetCutIn = isMaxMagnetCutInRunning();
    f.chainFlash = rules.chainFlashTimer > 0.0f;
    f.fever = play.feverTimer > 0.0f;
    f.starItem = rules.starItem.active;
    // Only effects of kind 4 count, and their y values go in as banner positions.
    for (const auto& e : rules.effects)
        if (e.kind == 4)
            f.bannerYs.push_back (e.y);
    return lessons::captionCovered (f);
}

void PuLeNOverlay::updateLesson (float dt)
{
    if (! lesson.active)
        return;
    auto& l = lesson;
    l.stepClock += dt;
    l.captionTypeClock += dt;
    l.captionSlideClock += dt;
    l.hintClock += dt;
    if (l.captionShown)
        l.captionShownClock += dt;

    l.captionHidden = isLessonCaptionCovered();
    // While the caption is covered, its typing is held at zero, so it types again once uncovered.
    if (l.captionHidden)
        l.captionTypeClock = 0.0f;

    const int phase = play.phase;
    // The caption first appears in phases 3 to 5, or for lesson 0 already in phase 2 once its
    // clock reaches 1.7 s. The whoosh plays only at that first showing.
    if (! l.captionShown
        && ((phase >= 3 && phase <= 5) || (l.lessonIndex == 0 && phase == 2 && play.phaseClock >= 1.7f)))
    {
        l.captionShown = true;
        l.captionShownClock = 0.0f;
        l.captionTypeClock = 0.0f;
        sound::playSceneWhoosh (*this);
    }

    // During a retry only the timers run. After 1.5 s the lesson is selected again, once, since
    // selectLesson starts the transition clock.
    if (l.retryTimer >= 0.0f)
    {
        l.retryTimer += dt;
        if (l.retryTimer >= 1.5f && play.transitionClock < 0.0f)
            selectLesson (l.lessonIndex);
        return;
    }
    // A clear only advances its timer, which lessonResultClock reports.
    if (l.clearTimer >= 0.0f)
    {
        l.clearTimer += dt;
        return;
    }

    if (phase == 4)
    {
        // In lesson 2 before step 1, with no star item or fever running, a round that can no
        // longer reach its chain goal retries at once. The check uses the chain count, the time
        // since the last delivery and the number of open slots.
        if (l.lessonIndex == 2 && l.step <= 0 && ! rules.starItem.active && play.feverTimer <= 0.0f)
        {
            int open = 0;
            for (const auto& s : board.orderSlots)
                open += s.isOpen() ? 1 : 0;
            if (! lessons::chainGoalReachable (rules.chainCount, rules.playClock - rules.lastDeliveryTime, open))
            {
                retryLesson();
                return;
            }
        }
        else if (l.lessonIndex == 1 && ! l.merged && ! hasFreePair())
        {
            retryLesson();
            return;
        }
    }

    // Timed steps move to step 4 after 1.5 s in step 3 of lesson 3, or after 0.8 s in step 3 of
    // lesson 4.
    if (l.lessonIndex == 3 && l.step == 3 && l.stepClock >= 1.5f)
        setLessonCaption (4);
    else if (l.lessonIndex == 4 && l.step == 3 && l.stepClock >= 0.8f)
        setLessonCaption (4);
}

//==============================================================================
// The board's lesson rules.

bool PuLeNOverlay::placeLessonPiece (Piece& p)
{
    const auto& rec = lessonRecord (lesson.lessonIndex);
    const int i = p.orderIndex;
    // Falls back to a normal respawn outside a lesson, or when the order index lies outside the
    // record's pieces or the 10-entry preset table.
    if (! lesson.active || i < 0 || i >= rec.pieceCount || i >= 10)
        return respawnPiece (p);
    const int col = rec.presetCells[i][0], row = rec.presetCells[i][1];
    // A preset cell that is negative, off the board or occupied also falls back to a respawn.
    if (col < 0 || row < 0 || ! board::inside (col, row) || ! isCellFree (col, row))
        return respawnPiece (p);

    clearPieceCells (p);
    board.cells[(size_t) board::index (col, row)] = p.id;
    p.col = col;
    p.row = row;
    p.x = board::centreX (col);
    p.y = board::centreY (row);
    p.onBoard = true;
    p.moving = false;
    p.moveProgress = 0.0f;
    p.gliding = p.hopGlide = false;
    p.held = false;
    p.lift = 0.0f;
    // Idle timers are staggered by order: piece 0 waits 0.4 s and piece 2 waits 0.7 s.
    p.idleTimer = 0.4f + 0.15f * (float) i;
    return true;
}

bool PuLeNOverlay::handleKingLessonRelease()
{
    // Returns false outside lesson 4 and during a retry or clear.
    if (! lesson.active || lesson.lessonIndex != 4 || lesson.retryTimer >= 0.0f || lesson.clearTimer >= 0.0f)
        return false;
    const int cap = magnetCapacity();
    // A full charge also returns false. Any lower charge is discarded, the pointer is released and
    // step 5's caption is shown.
    if (cap > 0 && magnet.magnetCharge >= cap)
        return false;
    magnet.magnetCharge = 0;
    magnet.magnetReleasePending = false;
    play.pointerHeld = false;
    cancelHaptics();
    setLessonCaption (5);
    return true;
}

bool PuLeNOverlay::isLessonBlockedPoint (float x, float y) const
{
    // Nothing is blocked outside a lesson. Otherwise the wall rows and the caption box's size and
    // place decide through lessons::blockedPoint.
    if (! lesson.active)
        return false;
    const auto& rec = lessonRecord (lesson.lessonIndex);
    lessons::BlockFacts f;
    f.wallRowFirst = rec.wallRowFirst;
    f.wallRowLast = rec.wallRowLast;
    f.captionShown = lesson.captionShown;
    f.captionHidden = lesson.captionHidden;
    f.position = lesson.captionPosition;
    f.lineCount = lesson.captionLines.size();
    f.blockWidth = lesson.captionWidth;
    f.guide = guidePlace (lesson.captionPosition, lesson.captionWidth);
    return lessons::blockedPoint (f, x, y);
}
} // namespace vorna
