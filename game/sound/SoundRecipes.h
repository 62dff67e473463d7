#pragma once

#include "game/sound/PuLeNApu.h"

#include <vector>

namespace vorna::recipes
{
/** The notes of every game sound. Each function queues its whole recipe under one hold of
    the chip's lock, so the render hears it as one chord; the gate (may sound play at all?)
    is the caller's: see game/sound/SoundConsole.h. Start offsets are relative to the call. */
void decide (PuLeNApu&);
void chain (PuLeNApu&, int chain);
void denied (PuLeNApu&);
void scoreTick (PuLeNApu&, int voice);
void record (PuLeNApu&);
void risingTick (PuLeNApu&, int step);
void resultStar (PuLeNApu&, int n);
void open (PuLeNApu&);
void successChime (PuLeNApu&);
void buttonBlip (PuLeNApu&);
void grab (PuLeNApu&);
void release (PuLeNApu&, bool fever);
void reach (PuLeNApu&);
void pos (PuLeNApu&);
void tap (PuLeNApu&);
void timeGain (PuLeNApu&);
void star (PuLeNApu&);
void fever (PuLeNApu&);
void magnetCharge (PuLeNApu&, int level);
void magnetRelease (PuLeNApu&, const std::vector<float>& pullTimes, float span);
void menuClick (PuLeNApu&);
void typeTick (PuLeNApu&);
void sceneWhoosh (PuLeNApu&);
void lowCue (PuLeNApu&);
void successArpeggio (PuLeNApu&);
void sparkleChime (PuLeNApu&);

/** The voice the score tick uses to stay clear of the song (read under the chip's lock):
    0 without a song or with the music switch off; 2 during fever, in the main song's fever
    part or return, or before its first 1920 ms; else 1. */
int scoreTickVoice (PuLeNApu&, bool musicSwitchOn, bool feverRunning);

/** The ping: the next note of its six-note cycle, quieter and shorter when it follows the
    previous ping within 0.25 s of game clock, with an echo from the other side. Updates the
    counter and the last-ping time. */
void ping (PuLeNApu&, float x, float gameClock, int& counter, float& lastPingTime);

/** One event of the MAX MAGNET cut-in score, times in seconds from the score's start. */
struct ScoreEvent
{
    int voice = 0;
    bool music = false;
    bool held = false;
    double freq = 440.0;
    double slideTo = 0.0; // glide target; 0 = none
    double start = 0.0;
    double length = 0.0;
    float volume = 0.0f;
    float endVolume = -1.0f;
    float duty = 0.5f;
    float noiseRate = 1.0f; // voice 3
};

/** The cut-in score; `repeat` leaves out the phrase a repeated cut-in skips. */
std::vector<ScoreEvent> cutInScore (bool repeat);

/** What of one score event is queued when the score starts `offset` seconds in: nothing
    (false), or the event with its delay from now and, for one under way, its remaining
    length and interpolated glide start. */
bool offsetEvent (const ScoreEvent& e, double offset, ScoreEvent& out, double& delay);

/** Empties the queues and queues the score from `offset`, all under one hold of the lock. */
void cutInFanfare (PuLeNApu&, double offset, bool repeat);

/** MIDI note number to Hz. */
double midiHz (double note);
} // namespace vorna::recipes
