#pragma once

#include <array>
#include <cstdint>
#include <juce_core/juce_core.h>
#include <vector>

namespace vorna
{
/** One particle of the MAX MAGNET cut-in (rings, letters, fireworks, flashes). */
struct CutInParticle
{
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;   // pixels per second
    float age = 0.0f, life = 0.0f;
    int32_t colour = 0;           // index into rainbowColours; -1 a flash
};

/** One lit pixel of the cut-in line in glyph cells: column (pen position + bit), row, and the
    index of the character it belongs to. */
struct CutInTextPixel
{
    int32_t column = 0, row = 0, character = 0;
};

/** The cut-in's timeline as a table a test can walk. An event at time T fires in the call whose
    interval (previous, now] holds T, so a frame that jumps over several events fires each once. */
namespace cutin
{
// Times in double: a float clock converted to double lands on or just past a float literal's
// value, so every event is compared at one precision.
constexpr float length = 11.0f;
constexpr float repeatSkip = 4.3f;   // a repeated cut-in starts here
constexpr double ringBurstTime = 4.0;
constexpr double letterBurstTime = 6.4;
constexpr double bonusTime = 9.5;
constexpr int bonusPoints = 300000;
constexpr double fireworksFrom = 6.9, fireworksUntil = 10.4, fireworksEvery = 0.3;
constexpr double fireworkSoundFrom = 7.6;
constexpr int fireworkHaptic = 26;

struct HapticBeat
{
    double time;
    int code;
};
inline constexpr std::array<HapticBeat, 13> hapticSchedule { { { 0.4, 18 }, { 0.8, 18 }, { 1.6, 19 }, { 2.0, 18 },
                                                               { 2.4, 18 }, { 2.8, 18 }, { 3.4, 20 }, { 3.6, 21 },
                                                               { 4.0, 22 }, { 4.8, 23 }, { 5.2, 24 }, { 6.4, 25 },
                                                               { 9.5, 27 } } };

enum class Event
{
    haptic,       // value: the haptic code
    ringBurst,
    letterBurst,
    firework,     // value: 1 when it sounds and vibrates
    bonus
};

struct Fired
{
    Event event;
    int value = 0;
};

inline bool crosses (double previous, double now, double at) { return previous < at && at <= now; }

/** Whether a firework bursts in the call (previous, now]: at most one per call, on the first
    call inside the fireworks window and then on each 0.3 s boundary. */
bool fireworkFires (double previous, double now);

/** The events of one call in the order they act: haptic beats, ring burst, letter burst,
    firework, bonus. A repeated cut-in never fires anything before 4.3 s. */
std::vector<Fired> eventsBetween (double previous, double now, bool repeated);

/** Particle motion of one step: drag, gravity, move, then the old ones go (order kept). */
void moveParticles (std::vector<CutInParticle>& particles, float step);

/** The three rings and the flash at 4.0 s; one draw per particle. */
void addRingBurst (std::vector<CutInParticle>& particles, juce::Random& rng);

/** Two particles per lit pixel of the line, then a flash; four draws per particle. */
void addLetterBurst (std::vector<CutInParticle>& particles, juce::Random& rng,
                     const std::vector<CutInTextPixel>& pixels, int minCol, int maxCol);

/** One firework: two rings of 12 from a random point, then a flash. */
void addFirework (std::vector<CutInParticle>& particles, juce::Random& rng);

/** The left edge of the line as laid out at 6 px per glyph pixel. */
int lineLeft (int minCol, int maxCol);

/** The rainbow index of a letter's colour (the five-colour cycle mapped into the seven). */
int letterColourIndex (int character);

/** The game's random fraction, capped below 1. */
float fraction (juce::Random& rng);
} // namespace cutin
} // namespace vorna
