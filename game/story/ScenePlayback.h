#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace vorna
{
/** One member of a gathering scene's cast. */
struct CastSlot
{
    int32_t character = -1;      // 0..7, -1 unknown
    bool present = false;
    float arrivalClock = 99.0f;  // seconds since the run-in began; 99: not running (or long in place)
    float runDuration = 0.7f;    // seconds the run-in takes
};

/** The one scene that plays: where it stands, its window's lines and typing, its cast and song.
    Reset as a whole (a fresh block assigned) at every start and finish, so nothing leaks from
    one scene into the next. */
struct ScenePlayback
{
    /** States of the player. */
    enum State : int32_t
    {
        entrance = 0,
        afterEntrance = 1,
        windowOpening = 2,
        page = 3,
        buttons = 4,
        buttonPressed = 5,
        closing = 6,
        clipPlaying = 7,
        clipFinished = 8,
        beforeRoulette = 9,
        rouletteSpinning = 10,
        shareCard = 12
    };

    /** What follows the scene. */
    enum ReturnMode : int32_t
    {
        returnNothing = 0,     // album replay: the album stays open
        returnTitle = 1,
        returnNextStage = 2,   // the next after-scene of the stage, else the next stage
        returnGivenStage = 3,  // returnStage starts (a before-scene)
        returnResults = 4,     // the next after-scene of the stage, else the results tally
        returnMap = 5
    };

    bool active = false;
    bool replay = false;
    bool fromAlbum = false;
    int32_t sceneIndex = -1;
    int32_t state = entrance;
    int32_t answer = -1;
    int32_t stage = 0;
    int32_t roulettePhase = 0;
    int32_t rouletteTarget = -1;
    int64_t rescuedAtStart = 0;
    bool stageWindowOpen = false;
    bool stageWindowShown = false;
    int32_t mainCharacter = -1;
    int32_t secondCharacter = -1;
    int32_t speaker = -1;
    bool castOnStage = false;
    bool lowWindow = false;
    CastSlot cast[8];
    int32_t castCount = 0;
    float throwTimer = -1.0f, allhopTimer = -1.0f, whistleTimer = -1.0f;
    int32_t whistleSlot = 0, throwerSlot = -1;
    int32_t nextPage = 0;
    int32_t pageIndex = -1;
    float pageClock = 9.0f;
    std::vector<int32_t> songStarts, songLengths, songNotes, songPageStarts;
    int32_t songFirstPage = -1;
    std::vector<int32_t> revealSteps;
    std::vector<float> noteTimes;
    float pageSongEnd = 0.0f;
    float songClock = 0.0f;
    double songStartStamp = 0.0;
    bool songActive = false;
    bool songPage = false;
    float stateClock = 0.0f;
    float sceneTime = 0.0f;
    juce::StringArray lines;
    std::vector<int32_t> lineIndent;
    juce::StringArray pageQueue;
    int32_t firstNewLine = 0;
    int32_t pageChars = 0;
    float revealed = 0.0f;
    float typePause = 0.0f, scrollPause = 0.0f;
    float scroll = 0.0f;
    float tickClock = 0.0f;
    float shownTime = 0.0f;
    bool askPage = false;
    bool answerPage = false;
    bool answered = false;
    bool musicStarted = false;
    bool pageShown = false;
    int32_t returnMode = returnNothing;
    int32_t returnStage = 0;

    // The demonstration clip's fields (0 = no clip).
    int32_t tipClipId = 0;
    bool clipFeverMusic = false;

    bool isGathering() const noexcept { return lowWindow; }
    int32_t effectiveSpeaker() const noexcept { return speaker >= 0 ? speaker : mainCharacter; }
};
} // namespace vorna
