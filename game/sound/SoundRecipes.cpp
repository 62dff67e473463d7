/*
 * Each function queues one sound as tones, sweeps and noise bursts on the chip's voices, with
 * start offsets in seconds from the call. Every recipe takes the chip's lock first, and the
 * `tones` helper relies on that lock already being held. Some recipes turn a game value (chain
 * count, star count, step, level, pull times, pointer x) into pitches, lengths or pans.
 * `scoreTickVoice` reads the song fields under the same lock to choose a voice, and `ping` carries
 * its state between calls in the caller's counter and last-ping time.
 */
#include "game/sound/SoundRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorna::recipes
{
namespace
{
    using Lock = juce::ScopedLock;

    // One voice, one volume and duty, several decaying notes: (frequency, start, length).
    struct Tone
    {
        // Frequency in Hz, then start offset and length in seconds.
        double freq, start, length;
    };

    // Queues each note separately, all with the same voice, volume and duty. It takes no lock, so
    // callers must already hold `apu.lock`.
    void tones (PuLeNApu& apu, int voice, std::initializer_list<Tone> list, float volume, float duty)
    {
        for (const auto& t : list)
            apu.queueTone (voice, t.freq, t.start, t.length, volume, duty);
    }
} // namespace

double midiHz (double note)
{
    // Equal temperament with note 69 at 440 Hz: note 81 gives 880 Hz and note 60 about 261.6 Hz.
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

void decide (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    // Four rising notes start 0.035 s apart, and each lasts 0.06 s.
    tones (apu, 1, { { 523, 0, 0.06 }, { 659, 0.035, 0.06 }, { 784, 0.07, 0.06 }, { 1047, 0.105, 0.06 } }, 0.08f, 0.125f);
}

void chain (PuLeNApu& apu, int chain)
{
    const Lock l (apu.lock);
    tones (apu, 1, { { 523, 0, 0.04 }, { 784, 0.04, 0.04 }, { 1047, 0.08, 0.08 } }, 0.08f, 0.125f);
    // A fifth note goes 120 Hz higher per chain, with no cap. Chain 3 gives 1047 + 360 = 1407 Hz
    // at 0.17 s.
    if (chain > 1)
        apu.queueTone (1, 1047.0 + 120.0 * chain, 0.17, 0.1, 0.07f, 0.125f);
}

void denied (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    apu.queueNoise (0, 0.1, 0.1f, 0.5f);
    apu.queueNoise (0.1, 0.12, 0.08f, 0.3f);
}

int scoreTickVoice (PuLeNApu& apu, bool musicSwitchOn, bool feverRunning)
{
    const Lock l (apu.lock);
    // Voice 0 means no song is playing or the music switch is off.
    if (! apu.songActive || ! musicSwitchOn)
        return 0;
    if (feverRunning)
        return 2;
    // Only song kind 0 has these exceptions. Section 3 or 4, or the first 1920 ms of the song,
    // moves the tick to voice 2.
    if (apu.songKind == 0 && (apu.songSection == 3 || apu.songSection == 4 || apu.songPosMs < 1920.0))
        return 2;
    return 1;
}

void scoreTick (PuLeNApu& apu, int voice)
{
    const Lock l (apu.lock);
    apu.queueTone (voice, 880, 0, 0.018, 0.04f, 0.125f);
}

void record (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    tones (apu, 1, { { 784, 0, 0.09 }, { 988, 0.07, 0.09 }, { 1175, 0.14, 0.09 }, { 1568, 0.21, 0.09 } }, 0.08f, 0.125f);
}

void risingTick (PuLeNApu& apu, int step)
{
    const Lock l (apu.lock);
    // The step is capped at 16, so the pitch rises 30 Hz per step from 660 Hz to at most 1140 Hz.
    // Step 5 gives 810 Hz.
    apu.queueTone (0, 660.0 + 30.0 * std::min (step, 16), 0, 0.018, 0.035f, 0.125f);
}

void resultStar (PuLeNApu& apu, int n)
{
    const Lock l (apu.lock);
    // Clamping maps n of 1 or less to the first pair and 3 or more to the third. For example, n =
    // 2 plays 1760 Hz and then 2349 Hz.
    const int i = std::clamp (n - 1, 0, 2);
    const double first[] = { 1568, 1760, 1976 };
    const double second[] = { 2093, 2349, 2637 };
    apu.queueTone (1, first[i], 0, 0.05, 0.08f, 0.125f);
    // At three or more stars, the second note grows to 0.3 s and a 523 Hz note on voice 2 is added
    // under it.
    apu.queueTone (1, second[i], 0.05, n >= 3 ? 0.3 : 0.14, 0.08f, 0.125f);
    if (n >= 3)
        apu.queueTone (2, 523, 0.05, 0.3, 0.07f, 0.5f);
}

void open (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    for (int i = 0; i < 6; ++i)
        apu.queueTone (2, 330.0 * std::pow (1.22, i), 0.02 * i, 0.04, 0.06f, 0.5f);
}

void successChime (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    tones (apu, 1, { { 1047, 0, 0.07 }, { 1319, 0.055, 0.07 }, { 1568, 0.11, 0.07 } }, 0.08f, 0.125f);
    // The held top note and the low note on voice 2 both start at 0.165 s, one 0.055 s spacing
    // after the third note.
    apu.queueTone (1, 2093, 0.165, 0.32, 0.07f, 0.125f);
    apu.queueTone (2, 523, 0.165, 0.32, 0.07f, 0.5f);
}

void buttonBlip (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    apu.queueTone (2, 440, 0, 0.04, 0.05f, 0.5f);
}

void grab (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    tones (apu, 2, { { 330, 0, 0.05 }, { 520, 0.05, 0.07 } }, 0.06f, 0.5f);
}

void release (PuLeNApu& apu, bool feverRunning)
{
    const Lock l (apu.lock);
    // During fever, release plays a pitched tone instead of a noise burst.
    if (feverRunning)
        apu.queueTone (2, 369.99, 0, 0.06, 0.08f, 0.5f);
    else
        apu.queueNoise (0, 0.08, 0.07f, 0.25f);
}

void reach (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    for (int i = 0; i < 10; ++i)
        apu.queueNoise (0.055 * i, 0.035, 0.05f, (float) (1.0 + 0.15 * i));
    tones (apu, 1, { { 784, 0.1, 0.08 }, { 988, 0.26, 0.08 }, { 1175, 0.42, 0.08 } }, 0.06f, 0.25f);
}

void pos (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    tones (apu, 1, { { 392, 0, 0.09 }, { 523, 0.07, 0.09 }, { 659, 0.14, 0.09 }, { 784, 0.21, 0.09 } }, 0.08f, 0.5f);
    apu.queueNoise (0, 0.15, 0.06f, 0.6f);
}

void tap (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    apu.queueTone (2, 240, 0, 0.03, 0.03f, 0.5f);
}

void timeGain (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    tones (apu, 2, { { 784, 0, 0.09 }, { 1047, 0.05, 0.09 }, { 1319, 0.1, 0.09 } }, 0.06f, 0.5f);
}

void star (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    tones (apu, 0, { { 1568, 0.05, 0.07 }, { 1319, 0.1, 0.07 }, { 1047, 0.15, 0.07 }, { 1319, 0.2, 0.07 }, { 2093, 0.25, 0.07 } },
           0.07f, 0.125f);
}

void fever (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    const double notes[] = { 523, 659, 784, 1047, 1319, 1568 };
    for (int i = 0; i < 6; ++i)
        apu.queueTone (1, notes[i], 0.04 * i, 0.08, 0.09f, 0.125f);
}

void magnetCharge (PuLeNApu& apu, int level)
{
    const Lock l (apu.lock);
    // The pitch rises 45 Hz per level with no clamp, so level 4 gives 480 Hz.
    apu.queueTone (0, 300.0 + 45.0 * level, 0, 0.05, 0.05f, 0.25f);
}

void magnetRelease (PuLeNApu& apu, const std::vector<float>& pullTimes, float span)
{
    const Lock l (apu.lock);
    // Voices are reserved for the whole span plus 0.1 s before any note is queued.
    apu.reserveVoices (span + 0.1);
    // At most 20 pull notes are queued, each 55 Hz lower than the one before, so the 20th is 355
    // Hz. Each note starts at its entry in pullTimes.
    const int count = std::min ((int) pullTimes.size(), 20);
    for (int i = 0; i < count; ++i)
        apu.queueTone (1, 1400.0 - 55.0 * i, pullTimes[(size_t) i], 0.07, 0.05f, 0.125f);
    apu.queueNoise (0, 0.8 * span, 0.05f, 0.5f);
}

void ping (PuLeNApu& apu, float x, float gameClock, int& counter, float& lastPingTime)
{
    static constexpr double cycle[] = { 987.77, 1108.73, 1318.51, 1479.98, 1318.51, 1108.73 };
    // Folding the counter brings a negative value back into 0..5, so −1 selects entry 5.
    const double b = cycle[((counter % 6) + 6) % 6];
    counter = (counter + 1) % 6;
    const float since = gameClock - lastPingTime;
    // A negative gap, from a clock that went backwards, does not count as a quick repeat.
    const bool quick = since >= 0.0f && since < 0.25f;
    const float f = quick ? 0.75f : 1.0f;
    lastPingTime = gameClock;
    // The pan is 0 at x = 160 and reaches ±0.5 at 80 px from there; for example, x = 240 gives
    // 0.25. A non-finite x gives 0.
    const float p = std::isfinite (x) ? std::clamp ((x - 160.0f) / 160.0f * 0.5f, -0.5f, 0.5f) : 0.0f;

    // The lock is taken only after the caller's counter and time are updated, because those values
    // are not the chip's.
    const Lock l (apu.lock);
    // The sweep rises from 0.75·b to b over the first 0.045 s. The tone at b then starts where the
    // sweep ends, with a pan of −0.8·p.
    apu.queueSweep (2, 0.75 * b, b, 0, 0.045, 0.036f * f, -1.0f, 0.5f, p);
    // A quick ping is shorter (0.07 s instead of 0.1 s), and both of its parts are scaled to 0.75
    // volume.
    apu.queueTone (2, b, 0.045, quick ? 0.07 : 0.1, 0.034f * f, 0.5f, -0.8f * p);
}

void menuClick (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    apu.queueTone (0, 3100, 0, 0.07, 0.06f, 0.5f);
    apu.queueTone (1, 5100, 0, 0.07, 0.05f, 0.5f);
}

void typeTick (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    apu.queueNoise (0, 0.009, 0.05f, 3.0f);
}

void sceneWhoosh (PuLeNApu& apu)
{
    struct Step
    {
        double start, length;
        float volume, rate;
    };
    // The steps follow each other with no gap, since each start is the previous start plus its
    // length, ending at 0.26 s. Over the steps the volume rises from 0.055 to 0.082, and the rate
    // climbs and then holds at 1.174.
    static constexpr Step steps[] = { { 0, 0.09, 0.055f, 0.0733f }, { 0.09, 0.01, 0.06f, 0.147f },
                                      { 0.1, 0.02, 0.062f, 0.294f }, { 0.12, 0.02, 0.064f, 0.392f },
                                      { 0.14, 0.01, 0.066f, 0.587f }, { 0.15, 0.05, 0.07f, 0.785f },
                                      { 0.2, 0.02, 0.074f, 1.174f }, { 0.22, 0.02, 0.078f, 1.174f },
                                      { 0.24, 0.02, 0.082f, 1.174f } };
    const Lock l (apu.lock);
    for (const auto& s : steps)
        apu.queueHeldNoise (s.start, s.length, s.volume, s.rate);
    // The long noise starts at 0.26 s, exactly where the held steps end.
    apu.queueNoise (0.26, 0.8, 0.045f, 0.0733f);
    // Silent, but the latest start on the noise voice: it cuts the tail at 0.46 s.
    apu.queueHeldNoise (0.46, 0.6, 0.0f, 1.0f);
}

void lowCue (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    // Half a second of voices is reserved before the 49 Hz tone and the noise are queued.
    apu.reserveVoices (0.5);
    apu.queueTone (2, 49, 0, 0.28, 0.3f, 0.5f);
    apu.queueNoise (0, 0.16, 0.1f, 0.22f);
}

void successArpeggio (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    {
        // Only the notes queued inside this block are queued while the music-layer object exists.
        // The two noise bursts after the block come after it is destroyed, still under the chip's
        // lock.
        const PuLeNApu::ScopedMusicLayer music (apu);
        const double starts[] = { 0, 0.09, 0.18, 0.27, 0.44, 0.56 };
        const double lengths[] = { 0.09, 0.09, 0.09, 0.15, 0.11, 0.55 };
        const double top[] = { 523, 659, 784, 1047, 988, 1319 };
        const double under[] = { 392, 523, 659, 784, 784, 1047 };
        for (int i = 0; i < 6; ++i)
            apu.queueTone (1, top[i], starts[i], lengths[i], 0.085f, 0.25f);
        // The under notes use the same lengths as the top notes but each starts 0.01 s later.
        for (int i = 0; i < 6; ++i)
            apu.queueTone (0, under[i], starts[i] + 0.01, lengths[i], 0.05f, 0.25f);
        tones (apu, 2, { { 131, 0, 0.13 }, { 196, 0.14, 0.13 }, { 262, 0.28, 0.13 }, { 196, 0.42, 0.13 } }, 0.1f, 0.5f);
    }
    apu.queueNoise (0, 0.05, 0.08f, 1.6f);
    apu.queueNoise (0.56, 0.1, 0.09f, 0.9f);
}

void sparkleChime (PuLeNApu& apu)
{
    const Lock l (apu.lock);
    // The sweep climbs an octave, from 1568 Hz to 3136 Hz, in 0.08 s. The tone queued next then
    // holds 3136 Hz from 0.08 s.
    apu.queueSweep (1, 1568, 3136, 0, 0.08, 0.07f, -1.0f, 0.125f);
    apu.queueTone (1, 3136, 0.08, 0.8, 0.07f, 0.125f);
    apu.queueTone (0, 4698.6, 0.14, 0.6, 0.035f, 0.125f);
    apu.queueNoise (0.08, 0.2, 0.03f, 3.0f);
}
} // namespace vorna::recipes
