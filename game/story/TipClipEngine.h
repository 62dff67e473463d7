#pragma once

#include "game/story/TipClip.h"

#include <span>

namespace vorna
{
/** The sounds and scripted cues a clip asks for; the console turns them into sound recipes
    (each of which checks by itself that game sound may play). */
enum class ClipCue
{
    tap, buttonBlip, grab, pos, release, chain, reach, star, fever, timeGain, lowCue, successArpeggio,
    magnetCharge,    // argument: level 1..8
    magnetRelease,
    reserveVoices,   // seconds in ClipEvent::value
    pauseBlip,       // the 1760 Hz blip of the time clip's pause jump
    menuClick,
    sceneWhoosh
};

/** What a clip does outside its own fields: sounds, the tone generator's music switches and
    the scene player's closing and finishing. */
class TipClipSink
{
public:
    virtual ~TipClipSink() = default;
    virtual void cue (ClipCue cue, int argument, float value) = 0;
    /** Clears the queues and stops the song; fever, drums only and music off, tempo 1. */
    virtual void chipReset() = 0;
    virtual void chipFever (bool on) = 0;
    virtual void chipDrumsOnly (bool on) = 0;
    virtual void chipBeatStart() = 0;
    virtual void chipMusicRunning (bool on) = 0;
    virtual void closeScene() = 0;
    virtual void finishScene() = 0;
};

/** The scene playback fields a clip reads and writes besides its own. */
struct ClipSceneLink
{
    int32_t& state;          // 7 playing, 8 finished, 6 closing
    float& stateClock;       // seconds since the last state change
    bool& musicRunning;      // the scene's backing beat runs
};

//==============================================================================
// The scripted events of the clips.

enum class ClipAction
{
    cue,            // a sound or chip cue
    burst,          // three star particles from the clip random state
    popup,          // a small text popup
    chainBanner,    // "<n> CHAIN!!"
    feverBanner,    // "FEVER!!"
    timeBanner,     // "+<value>" rising
    dropKinds,      // removes every effect whose kind bit is set in `argument`
    trailSpark      // a spark of the falling star; its time is in slowed clip time
};

struct ClipEvent
{
    float time = 0.0f;
    ClipAction action = ClipAction::cue;
    ClipCue cue = ClipCue::tap;
    int argument = 0;
    float x = 0.0f, y = 0.0f;
    bool large = false;
    const char* text = nullptr;
    uint32_t colour = 0;
    float life = 0.0f;
    float value = 0.0f;
};

/** The timed events of a clip in firing order (not every entry is later than the one before). */
std::span<const ClipEvent> tipClipEvents (int clip);

/** The landing time of a new POS's hop after its merge: it rises from 6 px at 200 px/s under
    560 px/s^2. */
float posHopLandingTime();

//==============================================================================
// The clip engine: pure steps over the clip fields.

/** Starts the clip of a scene on a freshly reset clip block: id, background, marks, state 7, the
    chip reset, the whoosh and the first music step. */
void startTipClip (TipClipState& clip, ClipSceneLink scene, int clipId, int background,
                   std::vector<CaptionBubble> marks, int centredCaptionWidth, TipClipSink& sink);

/** One frame of a clip scene (after the scene player advanced the state clock by dt). */
void updateTipClipScene (TipClipState& clip, ClipSceneLink scene, float dt, TipClipSink& sink);
/** Advances the clip clock by dt with the caption holds and the clip's limits. */
void stepTipClip (TipClipState& clip, ClipSceneLink scene, float dt, TipClipSink& sink);
/** Jumps the clip clock to t; the caption in force counts as read; events at t fire. */
void seekTipClip (TipClipState& clip, ClipSceneLink scene, float t, TipClipSink& sink);
/** A pointer press at (x, y) of the game screen; endLine is the end caption's layout. */
void tipClipTap (TipClipState& clip, ClipSceneLink scene, float x, float y, const EndLineLayout& endLine,
                 TipClipSink& sink);
/** Fires every event of the clip whose time lies in (from, to]: first the taps of the
    position marks, then the script's events in order. */
void runTipClipEvents (TipClipState& clip, float from, float to, TipClipSink& sink);
void updateClipMusic (TipClipState& clip, ClipSceneLink scene, TipClipSink& sink);
void updateClipConfetti (TipClipState& clip, float dt);
/** Ages the clip's effects and drops the expired ones (order of the rest kept). */
void ageClipEffects (TipClipState& clip, float dt);

/** A uniform draw in [0, 1) from a clip random state. */
float clipUniform (juce::Random& random);
} // namespace vorna
