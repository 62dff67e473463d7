// The scene player: starting a scene, its per-frame states, pages, closing and what follows it,
// and the stage start that inserts a before-scene. The rules that need no console are in
// ScenePages; the scene's songs and sounds are in PuLeNOverlaySceneSound.cpp.

#include "game/engine/PuLeNOverlay.h"
#include "game/engine/StageClear.h"
#include "game/graphics/GameTexts.h"
#include "game/records/StageRules.h"
#include "game/records/TimeAttack.h"
#include "game/sound/SoundConsole.h"
#include "platform/Clock.h"

namespace vorna
{
using SP = ScenePlayback;

// Returns null when no scene is set or the index is out of range, and callers check for null.
const PuLeNOverlay::Scene* PuLeNOverlay::currentScene() const
{
    const int i = scenePlayback.sceneIndex;
    return i >= 0 && i < (int) scenes.size() ? &scenes[(size_t) i] : nullptr;
}

int PuLeNOverlay::characterIndexOf (const juce::String& key) const { return scenepages::characterIndexOf (key); }
int PuLeNOverlay::mainCharacterOf (const Scene& scene) const { return scenepages::mainCharacterOf (scene); }
bool PuLeNOverlay::isPageFullyShown() const { return scenepages::isPageFullyShown (scenePlayback); }

// Seconds since songStartStamp. startSungPage sets that stamp songLeadMs ahead of now, so this
// clock reads negative during the lead-in.
float PuLeNOverlay::sceneClock() const
{
    return (float) ((platform::nowMilliseconds() - scenePlayback.songStartStamp) / 1000.0);
}

// Starts scene sceneIndex from a fresh ScenePlayback. returnMode and returnStage are kept for
// finishScene to decide what follows the scene.
void PuLeNOverlay::playScene (int sceneIndex, int returnMode, int returnStage, bool fromAlbum)
{
    scenePlayback = ScenePlayback();
    auto& p = scenePlayback;
    p.active = true;
    p.replay = fromAlbum;
    p.fromAlbum = fromAlbum;
    p.sceneIndex = sceneIndex;
    p.returnMode = returnMode;
    p.returnStage = returnStage;
    // A given-stage return plays the scene for the stage about to start; other modes use the
    // current stage.
    p.stage = returnMode == SP::returnGivenStage ? returnStage : play.stage;
    // The rescue count is captured here so that placeholders and milestone marks use the value
    // from the start of the scene.
    p.rescuedAtStart = totalRescued();
    screens.sceneActive = true;

    const Scene* scene = currentScene();
    if (scene != nullptr && scene->isTipDemo())
    {
        // The demonstration clip takes the whole scene from here.
        p.state = SP::clipPlaying;
        setUpTipClip (*scene);
        // setUpTipClip leaves tipClipId below 1 when the clip cannot start, and the scene then
        // goes straight to closing.
        if (p.clip.tipClipId < 1)
            closeScene();   // a clip that cannot run must not hold the game
        return;
    }

    if (scene != nullptr)
    {
        // The question is appended as the final page, which makes askPage true when it is reached.
        p.pageQueue = scene->pages;
        if (scene->ask.isNotEmpty())
            p.pageQueue.add (scene->ask);
        scenepages::setUpCast (p, *scene, mainCharacterOf (*scene));
    }
    const bool card = scene != nullptr && scene->card;
    // A scene with neither a card nor a main character skips straight past the entrance.
    p.state = (! card && p.mainCharacter < 0) ? SP::afterEntrance : SP::entrance;

    // Any running song is stopped and tempo, fever and drums are reset. The scene's own backing
    // starts later, from updateScene.
    apu.clearEvents();
    {
        const juce::ScopedLock hold (apu.lock);
        apu.stopSong();
        apu.setMusicRunning (false);
        apu.setFever (false);
        apu.setDrumsOnly (false);
        apu.setTempo (1.0);
    }

    // A roulette scene with no pages and no entrance goes straight to the roulette. From the album
    // it closes instead, since no roulette runs there.
    if (scene != nullptr && scene->roulette && p.pageQueue.isEmpty() && ! card && p.mainCharacter < 0)
    {
        if (fromAlbum)
            closeScene();
        else
            startSceneRoulette();
        return;
    }

    playSceneWhoosh();
    if (card && p.mainCharacter < 0 && canPlaySound())
        playNameCardFanfare();
}

// Returns false only when no scene is active. Otherwise it advances the clocks and runs one step
// of the state machine.
bool PuLeNOverlay::updateScene (float dt)
{
    auto& p = scenePlayback;
    if (! p.active)
        return false;
    // A share card opened over the done pages freezes the scene, so its clocks stop while the card
    // is up.
    if (screens.shareCardOpen && p.roulettePhase == 2 && p.state != SP::shareCard)
        return true;

    const float before = p.stateClock;
    p.stateClock += dt;
    p.sceneTime += dt;
    const Scene* scene = currentScene();
    const bool card = scene != nullptr && scene->card;
    const bool hasMain = p.mainCharacter >= 0;

    // The thump plays in the one frame where stateClock crosses 0.5 s, found by comparing with the
    // clock before this frame's increment.
    if (p.state == SP::entrance && hasMain && ! p.castOnStage && ! p.lowWindow && before < 0.5f && p.stateClock >= 0.5f
        && canPlaySound())
        playIntroThump();

    p.pageClock += dt;
    // Only the low window runs arrival and effect clocks. A timer below 0 is idle, and an arrival
    // clock at 99 or above no longer moves.
    if (p.lowWindow)
    {
        for (int i = 0; i < p.castCount; ++i)
            if (p.cast[i].present && p.cast[i].arrivalClock < 99.0f)
                p.cast[i].arrivalClock += dt;
        for (float* timer : { &p.throwTimer, &p.allhopTimer, &p.whistleTimer })
            if (*timer >= 0.0f)
                *timer += dt;
    }

    if (p.clip.tipClipId >= 1)
    {
        updateTipClipScene (dt);
        return true;
    }

    // The backing starts once, in states windowOpening through buttonPressed. A card scene without
    // a main character holds it back until 3.84 s of scene time have passed.
    if (! p.musicStarted && p.state >= SP::windowOpening && p.state <= SP::buttonPressed
        && (! card || hasMain || p.sceneTime >= 3.84f))
    {
        p.musicStarted = true;
        startSceneBacking();
    }

    switch (p.state)
    {
        case SP::entrance:
        {
            float longest = 0.0f;
            for (int i = 0; i < p.castCount; ++i)
                if (p.cast[i].present)
                    longest = std::max (longest, p.cast[i].runDuration);
            // The entrance runs until the length scenepages derives from the longest present cast
            // run, the cast flags and the main character.
            if (p.stateClock >= scenepages::entranceLength (p.castOnStage, p.lowWindow, longest, hasMain))
            {
                p.state = SP::afterEntrance;
                p.stateClock = 0.0f;
                if ((p.castOnStage || p.lowWindow) && canPlaySound())
                    playCastChime();
            }
            break;
        }
        case SP::afterEntrance:
            if (p.stateClock >= scenepages::afterEntranceWait (p.castOnStage, p.lowWindow, hasMain, card))
            {
                p.state = SP::windowOpening;
                p.stateClock = 0.0f;
            }
            break;
        case SP::windowOpening:
            // The window takes 0.14 s to open before the first page is shown.
            if (p.stateClock >= 0.14f)
            {
                p.state = SP::page;
                p.stateClock = 0.0f;
                showNextPage();
            }
            break;
        case SP::page:
            pageStep (dt);
            break;
        case SP::buttonPressed:
            // After 1/15 s the answer's follow-up is queued: no for answer 1, yes otherwise. A map
            // question, or an empty follow-up, closes the scene instead.
            if (p.stateClock >= 1.0f / 15.0f)
            {
                p.state = SP::page;
                p.stateClock = 0.0f;
                juce::String followUp;
                if (scene != nullptr && ! (scene->quit == sceneQuitMap && scene->ask.isNotEmpty()))
                    followUp = p.answer == 1 ? scene->no : scene->yes;
                if (followUp.isNotEmpty())
                {
                    p.pageQueue.add (followUp);
                    showNextPage();
                }
                else
                {
                    closeScene();
                }
            }
            break;
        case SP::closing:
            // Closing lasts 0.5 s. A group scene that is not typeB, has no roulette, question or
            // tip clip, and is not from the album then goes to the share card, which gets a 0.8 s
            // guard. Every other scene finishes here.
            if (p.stateClock >= 0.5f)
            {
                const bool toCard = scene != nullptr && scene->minna && ! scene->typeB && ! scene->roulette
                                    && scene->ask.isEmpty() && p.clip.tipClipId == 0 && ! p.fromAlbum;
                if (toCard)
                {
                    p.state = SP::shareCard;
                    p.stateClock = 0.0f;
                    markSceneSeen();
                    openShareCard();
                    shareCard.guard = 0.8f;
                }
                else
                {
                    finishScene();
                }
            }
            break;
        case SP::beforeRoulette:
            if (p.stateClock >= 0.5f)
                startSceneRoulette();
            break;
        case SP::rouletteSpinning:
            // Done pages appear once the roulette stops, or 2.4 s after its spin finished.
            if (! roulette.running || (roulette.spinDone && roulette.doneClock >= 2.4f))
                showDonePages();
            break;
        case SP::shareCard:
            if (! screens.shareCardOpen)
                finishScene();
            break;
        default:
            break;
    }
    return true;
}

// Advances the page being shown. Sung pages reveal in step with the song clock; others type and
// then wait until pageMoveDue picks the next move.
void PuLeNOverlay::pageStep (float dt)
{
    auto& p = scenePlayback;
    const Scene* scene = currentScene();

    if (p.songPage && p.songActive)
    {
        p.songClock = sceneClock();
        p.revealed = (float) scenepages::revealAt (p, p.songClock);
        // When a sung page's part ends, a next page in the same song follows at once. Otherwise
        // songActive clears, and later frames take the typing path with the page already fully
        // revealed.
        if (p.songClock >= p.pageSongEnd)
        {
            p.revealed = (float) p.pageChars;
            const bool nextSung = p.pageIndex >= 0 && scenepages::pageInPlayingSong (p, p.pageIndex + 1);
            if (nextSung && ! p.pageQueue.isEmpty())
            {
                showNextPage();
                return;
            }
            p.songActive = false;
        }
        return;
    }

    if (scenepages::typingStep (p, dt, language))
        playTypeTick();

    if (! scenepages::isPageFullyShown (p))
        return;
    // shownTime counts only after the page is fully shown, and pageMoveDue decides from it and the
    // scene's autoAdvance flag.
    p.shownTime += dt;
    switch (scenepages::pageMoveDue (p, scene != nullptr && scene->autoAdvance))
    {
        case scenepages::PageMove::buttons:
            p.state = SP::buttons;
            p.stateClock = 0.0f;
            break;
        case scenepages::PageMove::nextPage: showNextPage(); break;
        case scenepages::PageMove::close: closeScene(); break;
        case scenepages::PageMove::stay: break;
    }
}

// Turns to the roulette's result. Phase becomes 2 with the roulette's target, remaining pages are
// replaced by the scene's done pages, and the window reopens. Without done pages or a valid target
// dot, the scene closes.
void PuLeNOverlay::showDonePages()
{
    auto& p = scenePlayback;
    const Scene* scene = currentScene();
    p.rouletteTarget = roulette.target;
    p.roulettePhase = 2;
    p.lines.clear();
    p.lineIndent.clear();
    p.pageQueue.clear();
    p.scroll = 0.0f;
    p.firstNewLine = 0;
    p.revealed = 0.0f;
    // Clearing pageShown makes the next page start fresh: pageClock 0 and no typing pause.
    p.pageShown = false;
    if (scene != nullptr)
        p.pageQueue = scene->done;
    if (! p.pageQueue.isEmpty() && p.rouletteTarget >= 0 && p.rouletteTarget < (int) sprites.stageDots.size())
    {
        p.state = SP::windowOpening;
        p.stateClock = 0.0f;
        playMenuClick();
    }
    else
    {
        closeScene();
    }
}

// Takes the front page from the queue, works out its speaker, decides whether it replaces or
// appends to the box, and sets the pauses, flags and low-window arrivals for it. An empty queue
// does nothing.
void PuLeNOverlay::showNextPage()
{
    auto& p = scenePlayback;
    if (p.pageQueue.isEmpty())
        return;
    const Scene* scene = currentScene();

    auto text = p.pageQueue[0];
    if (text.containsChar ('{'))
    {
        const bool online = onRankingConnect && onRankingFetch && ! silent;
        // Placeholders are filled with the start rescue count and uiString 46 when both ranking
        // hooks exist and sound is not silent, or 47 otherwise.
        text = scenepages::fillPlaceholders (text, p.rescuedAtStart, uiString (online ? 46 : 47));
    }
    p.pageQueue.remove (0);
    const auto page = scenepages::splitPage (text);

    const int previousSpeaker = p.effectiveSpeaker();
    const int scripted = scene != nullptr ? scene->pages.size() : 0;
    // Only scripted pages read in order, before any answer or roulette, get a pageIndex. The
    // appended question, follow-ups and done pages get -1 and no speaker, though nextPage still
    // counts up.
    if (p.roulettePhase != 0 || p.answered || p.nextPage >= scripted)
    {
        p.pageIndex = -1;
        ++p.nextPage;
        p.speaker = -1;
    }
    else
    {
        p.pageIndex = p.nextPage++;
        // Speakers are looked up only when the scene has a main character.
        p.speaker = p.mainCharacter >= 0 ? characterIndexOf (scene->speakers[p.pageIndex]) : -1;
    }

    const bool dialogue = p.secondCharacter >= 0 || p.lowWindow;
    const bool speakerChanged = p.pageShown && dialogue && p.effectiveSpeaker() != previousSpeaker;
    const bool thisSongPage = scene != nullptr && p.pageIndex >= 0 && p.pageIndex < scene->songs.size()
                              && scene->songs[p.pageIndex].isNotEmpty();

    // The first page starts pageClock at 0. Later pages clear the box on a dialogue speaker
    // change, around sung pages, or in the low window; otherwise the new lines append below the
    // old ones. pageClock restarts at 0 only on a speaker change and is set to 9 otherwise.
    if (! p.pageShown)
    {
        p.pageClock = 0.0f;
    }
    else if (speakerChanged || thisSongPage || p.songPage || p.lowWindow)
    {
        p.lines.clear();
        p.lineIndent.clear();
        p.scroll = 0.0f;
        p.pageClock = speakerChanged ? 0.0f : 9.0f;
    }
    else
    {
        p.pageClock = 9.0f;
    }

    // firstNewLine marks where this page's rows begin, so reveal and scroll work on the added rows
    // only.
    p.firstNewLine = p.lines.size();
    p.pageChars = page.characters;
    p.lines.addArray (page.lines);
    p.lineIndent.insert (p.lineIndent.end(), page.indent.begin(), page.indent.end());

    p.revealed = 0.0f;
    if (p.pageShown)
    {
        p.typePause = 0.1f;
        // A later page waits 0.1 s before typing, with 1/15 s more when it is appended below
        // earlier lines.
        p.scrollPause = p.firstNewLine > 0 ? 0.1f + 1.0f / 15.0f : 0.1f;
    }
    else
    {
        p.typePause = 0.0f;
        p.scrollPause = 0.0f;
    }
    p.pageShown = true;
    p.shownTime = 0.0f;
    p.tickClock = 0.0f;

    // askPage is set only when the unanswered question is the last queued page.
    p.askPage = scene != nullptr && scene->ask.isNotEmpty() && ! p.answered && p.pageQueue.isEmpty();
    p.answerPage = p.answered;
    p.songPage = thisSongPage;

    // In the low window, a speaker whose slot is not yet present arrives now. Typing then waits
    // for their run plus 0.1 s; for example, a 0.6 s run gives a 0.7 s pause.
    if (p.lowWindow && p.pageIndex >= 0 && scene != nullptr)
    {
        const int slot = scenepages::slotOf (p, p.effectiveSpeaker());
        if (slot >= 0 && ! p.cast[slot].present)
        {
            p.cast[slot].present = true;
            p.cast[slot].arrivalClock = 0.0f;
            p.typePause = std::max (p.typePause, p.cast[slot].runDuration + 0.1f);
            p.scrollPause = p.typePause;
            if (canPlaySound())
                playArrivalSound (p.cast[slot].character);
        }
        // The fx tag starts its effect timer. planes and whistle act from the speaker's slot,
        // which may be -1.
        const auto fx = p.pageIndex < scene->fx.size() ? scene->fx[p.pageIndex] : juce::String();
        if (fx == "planes")
        {
            p.throwTimer = 0.0f;
            p.throwerSlot = slot;
        }
        else if (fx == "allhop")
        {
            p.allhopTimer = 0.0f;
        }
        else if (fx == "whistle")
        {
            p.whistleTimer = 0.0f;
            p.whistleSlot = slot;
        }
        if (fx.isNotEmpty() && canPlaySound())
            playPageEffectSound (fx);
    }

    if (thisSongPage)
        startSungPage (text);
}

// Enters closing and stops the backing. updateScene decides after 0.5 s between the share card and
// finishScene. Fever is switched off only for tip clips.
void PuLeNOverlay::closeScene()
{
    auto& p = scenePlayback;
    p.state = SP::closing;
    p.stateClock = 0.0f;
    p.musicStarted = false;
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setMusicRunning (false);
        apu.setDrumsOnly (false);
        if (p.clip.tipClipId >= 1)
            apu.setFever (false);
    }
    if (p.clip.tipClipId >= 1)
        p.clip.clipFeverMusic = false;
    playSceneWhoosh();
}

// Phase 1 marks the spin. The roulette clock starts at -0.45 s, so the spin starts 0.45 s after
// this call.
void PuLeNOverlay::startSceneRoulette()
{
    auto& p = scenePlayback;
    p.state = SP::rouletteSpinning;
    p.stateClock = 0.0f;
    p.roulettePhase = 1;
    playButtonBlip();
    const int target = pickRouletteStage (false, p.replay);
    startRoulette (p.replay, target);
    roulette.fromScene = true;
    roulette.clock = -0.45f;
}

// Ends the scene and carries out its return mode. The playback is copied first because the reset
// below wipes the fields that decide the return.
void PuLeNOverlay::finishScene()
{
    const ScenePlayback ended = scenePlayback;
    const Scene* scene = currentScene();
    // Question scenes outside tip clips are not marked here, because sceneTap marks them when
    // answered.
    if (! (scene != nullptr && scene->ask.isNotEmpty() && ended.clip.tipClipId == 0))
        markSceneSeen();

    if (ended.roulettePhase > 0)
    {
        roulette = RouletteState();
        screens.stageWindowIndex = -1;
    }

    scenePlayback = ScenePlayback();
    screens.sceneActive = false;
    apu.clearEvents();
    {
        const juce::ScopedLock hold (apu.lock);
        apu.setMusicRunning (false);
        apu.setDrumsOnly (false);
        if (ended.clip.tipClipId >= 1)
            apu.setFever (false);
    }
    // Album replays stop here, leaving stage and score as they were.
    if (ended.replay)
        return;

    const int s = play.stage;
    // Title and map returns record a continue stage. A given stage of 1 or more is recorded as is.
    // Otherwise the next continue stage after s is recorded, unless s is an unlocked-ahead stage,
    // in which case nothing is recorded.
    if (ended.returnMode == SP::returnTitle || ended.returnMode == SP::returnMap)
    {
        int next = ended.returnStage;
        bool record = true;
        if (next < 1)
        {
            if (isUnlockedAheadStage (s))
                record = false;
            else
                next = stageclear::nextContinueStage (s);
        }
        if (record)
            recordContinueStage (next);
    }

    switch (ended.returnMode)
    {
        // The high score is saved before stage and score reset to 1 and 0. Phase 0 then starts
        // with phaseClock 3, and the map reopens for map returns.
        case SP::returnTitle:
        case SP::returnMap:
            screens.memoriesOpen = false;
            if (! play.replayMode && play.score > records.hiScore)
            {
                records.hiScore = play.score;
                saveHiScore (true);
            }
            play.stage = 1;
            play.score = 0;
            if (ended.returnMode == SP::returnTitle)
                screens.mapOpen = false;
            enterPhase (0);
            play.phaseClock = 3.0f;
            if (ended.returnMode == SP::returnMap)
                openMap();
            break;
        case SP::returnNextStage:
        case SP::returnResults:
        {
            // Another after-scene for the same stage is chained with the same return mode, so the
            // chain ends the same way. Without one, the game moves to the next stage or to phase
            // 7.
            const int next = findSceneForStage (s, false);
            if (next >= 0)
                playScene (next, ended.returnMode, 0, false);
            else if (ended.returnMode == SP::returnNextStage)
                startStage (s + 1, false);
            else
                enterPhase (7);
            break;
        }
        case SP::returnGivenStage:
            play.stage = ended.returnStage;
            enterPhase (2);
            break;
        default:
            break;
    }
}

// Starts `stage`, playing its before-scene first when one exists. The scene then returns to this
// stage through returnGivenStage.
void PuLeNOverlay::startStage (int stage, bool introShown)
{
    // Time attack seeds the board from the stage alone, and it plays no scenes and records no
    // continue stage.
    if (play.timeAttack)
    {
        board.rng.setSeed (timeattack::stageSeed (stage));   // every run deals the same stages
        play.stage = stage;
        play.introShown = introShown;
        enterPhase (2);
        return;
    }
    if (! isUnlockedAheadStage (stage) && ! play.replayMode)
        recordContinueStage (stage);
    // Silent mode never plays a before-scene.
    const int scene = silent ? -1 : findSceneForStage (stage, true);
    if (scene >= 0)
    {
        play.introShown = introShown;   // kept for the stage that follows the scene
        playScene (scene, ScenePlayback::returnGivenStage, stage, false);
        return;
    }
    play.stage = stage;
    play.introShown = introShown;
    enterPhase (2);
}

bool PuLeNOverlay::sceneInCardStep() const { return scenePlayback.active && scenePlayback.state == SP::shareCard; }
bool PuLeNOverlay::sceneShowsDonePages() const { return scenePlayback.active && scenePlayback.roulettePhase == 2; }

// Records the scene as seen and saves progress. It does nothing for replays or without a scene.
void PuLeNOverlay::markSceneSeen()
{
    const auto& p = scenePlayback;
    const Scene* scene = currentScene();
    if (p.replay || scene == nullptr)
        return;
    story.addSeen (sceneSeenKey (scene->id, scene->every, p.stage));
    // An after-scene on a free stage also marks that stage's pool key.
    if (! scene->before && isFreeStage (p.stage))
        story.addSeen (poolStageKey (p.stage));
    // Group and rescue scenes mark every rescue milestone of every scene that the start count
    // reaches. With milestones 5 and 10 and 7 rescued, only 5 is marked.
    if (scene->minna || scene->isRescueScene())
        for (const auto& other : scenes)
            for (int m : other.rescue)
                if (m <= p.rescuedAtStart)
                    story.addSeen (rescueMilestoneKey (other.id, m));
    if (scene->pool)
        story.lastScene = scene->id;
    saveStoryProgressIfAllowed();
}

void PuLeNOverlay::playTypeTick() { sound::playTypeTick (*this); }
void PuLeNOverlay::playSceneWhoosh() { sound::playSceneWhoosh (*this); }
} // namespace vorna

namespace vorna
{
bool PuLeNOverlay::sceneReplayRunning() const
{
    // A scene replayed from the album: a stage it starts records no clear time.
    return scenePlayback.active && scenePlayback.replay;
}
} // namespace vorna
