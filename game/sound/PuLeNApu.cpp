/*
 * Renders four chip voices sample by sample from per-voice queues of note events, falling back on
 * the song and backing-beat sequencer where no event sounds. Queue calls stamp each event with
 * clock + eventLead + delay and append it under the recursive lock. render holds the same lock for
 * a whole block, picks one setting per voice per sample, mixes, then advances clock and prunes
 * finished events. A sounding event pushes its layer's busy time forward, which keeps the
 * sequencer off that voice until 30 ms after the event ends.
 */
#include "game/sound/PuLeNApu.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    bool finite (double v) { return std::isfinite (v); }

    // Turns a mix level into a linear gain at 2.5 dB per step, unity at 10: level 12 gives 10^0.25
    // ≈ 1.78, level 5 about 0.24, level 15 (the cap for anything higher) about 4.22, and 0 or
    // below mutes.
    double layerGain (int level)
    {
        if (level <= 0)
            return 0.0;
        if (level == 10)
            return 1.0;
        return std::pow (10.0, (std::min (level, 15) - 10) * 2.5 / 20.0);
    }

} // namespace

// Saves the chip's layer flag and sets it to music; the destructor restores the saved value, so
// nested scopes unwind correctly.
PuLeNApu::ScopedMusicLayer::ScopedMusicLayer (PuLeNApu& c) : chip (&c)
{
    const juce::ScopedLock sl (chip->lock);
    saved = chip->eventIsMusic;
    chip->eventIsMusic = 1;
}

PuLeNApu::ScopedMusicLayer::~ScopedMusicLayer()
{
    const juce::ScopedLock sl (chip->lock);
    chip->eventIsMusic = saved;
}

PuLeNApu::PuLeNApu()
{
    // Room for a full queue up front: appending never reallocates while the render runs
    // on the other side of the lock, and the render itself only erases.
    for (auto& v : voices)
        v.events.reserve (maxEventsPerVoice);
}

PuLeNApu::~PuLeNApu() = default;

//==============================================================================
void PuLeNApu::append (int voice, NoteEvent e)
{
    // Every queue path ends here. An event is dropped silently while events are not accepted, when
    // any time, pitch, level or pan field is NaN or infinite, or when the target queue already
    // holds maxEventsPerVoice entries.
    const juce::ScopedLock sl (lock);
    if (! acceptingEvents)
        return;
    if (! finite (e.freq) || ! finite (e.startTime) || ! finite (e.duration) || ! finite (e.slideTo)
        || ! std::isfinite (e.volume) || ! std::isfinite (e.duty) || ! std::isfinite (e.noiseRate)
        || ! std::isfinite (e.endVolume) || ! std::isfinite (e.pan))
        return;
    // Out-of-range voices are clamped, so -1 lands on pulse 0 and 7 on the noise voice.
    auto& q = voices[std::clamp (voice, 0, 3)].events;
    if (q.size() >= maxEventsPerVoice)
        return;
    // Pan is clamped only after the finiteness check, so an infinite pan is rejected rather than
    // pinned to ±1.
    e.pan = std::clamp (e.pan, -1.0f, 1.0f);
    q.push_back (e);
}

// The event passes through unchanged: its startTime is absolute chip time, not offset by clock and
// eventLead as in the helpers below.
void PuLeNApu::queueEvent (int voice, const NoteEvent& event)
{
    append (voice, event);
}

void PuLeNApu::queueTone (int voice, double freq, double delay, double duration, float volume, float duty, float pan)
{
    const juce::ScopedLock sl (lock);
    NoteEvent e;
    e.freq = freq;
    e.volume = volume;
    e.duty = duty;
    e.noiseRate = 1.0f;
    // clock is the start of the next block to render, so a zero delay sounds 20 ms past it; notes
    // queued under one lock hold share the same clock.
    e.startTime = clock + eventLead + delay;
    e.duration = duration;
    // Not held, so render fades the note as 0.012^(elapsed/duration), which reaches chip level 0
    // by its end.
    e.held = 0;
    e.pan = pan;
    e.music = eventIsMusic;
    append (voice, e);
}

// Always goes to voice 3; the 440 Hz is ignored there and noiseRate sets the register speed.
void PuLeNApu::queueNoise (double delay, double duration, float volume, float noiseRate)
{
    const juce::ScopedLock sl (lock);
    NoteEvent e;
    e.freq = 440.0;
    e.volume = volume;
    e.duty = 0.5f;
    e.noiseRate = noiseRate;
    e.startTime = clock + eventLead + delay;
    e.duration = duration;
    e.music = eventIsMusic;
    append (3, e);
}

// Unlike queueTone there is no pan, and the level stays constant for the whole duration.
void PuLeNApu::queueHeldTone (int voice, double freq, double delay, double duration, float volume, float duty)
{
    const juce::ScopedLock sl (lock);
    NoteEvent e;
    e.freq = freq;
    e.volume = volume;
    e.duty = duty;
    e.startTime = clock + eventLead + delay;
    e.duration = duration;
    e.held = 1;
    e.music = eventIsMusic;
    append (voice, e);
}

void PuLeNApu::queueHeldNoise (double delay, double duration, float volume, float noiseRate)
{
    const juce::ScopedLock sl (lock);
    NoteEvent e;
    e.volume = volume;
    e.noiseRate = noiseRate;
    e.startTime = clock + eventLead + delay;
    e.duration = duration;
    e.held = 1;
    e.music = eventIsMusic;
    append (3, e);
}

// A held note that glides exponentially from freq to slideTo and ramps volume linearly to
// endVolume; slideTo 0 or a negative endVolume turns that part off.
void PuLeNApu::queueSweep (int voice, double freq, double slideTo, double delay, double duration,
                           float volume, float endVolume, float duty, float pan)
{
    const juce::ScopedLock sl (lock);
    NoteEvent e;
    e.freq = freq;
    e.volume = volume;
    e.duty = duty;
    e.startTime = clock + eventLead + delay;
    e.duration = duration;
    e.held = 1;
    e.slideTo = slideTo;
    e.endVolume = endVolume;
    e.pan = pan;
    e.music = eventIsMusic;
    append (voice, e);
}

// Drops every queued note, frees all busy gates at the current clock so the sequencer may resume
// at once, and silences a running count tone.
void PuLeNApu::clearEvents()
{
    const juce::ScopedLock sl (lock);
    for (auto& v : voices)
    {
        v.events.clear();
        v.effectsBusyUntil = clock;
        v.musicBusyUntil = clock;
    }
    countToneEnd = 0.0;
}

// Keeps the sequencer off all four voices for the next `seconds` in the current layer (music
// inside a ScopedMusicLayer, else effects); an existing longer reservation is never shortened.
void PuLeNApu::reserveVoices (double seconds)
{
    const juce::ScopedLock sl (lock);
    if (! finite (seconds))
        return;
    for (auto& v : voices)
    {
        auto& until = eventIsMusic ? v.musicBusyUntil : v.effectsBusyUntil;
        until = std::max (until, clock + seconds);
    }
}

// Starts or extends a 0.12 s count tone on pulse 0. A call made while one still sounds keeps its
// start, so the 40 ms ticking stays in phase, and only moves its pitch and end. Zero, negative or
// NaN Hz stops it even when events are not accepted.
void PuLeNApu::setCountTone (double hz)
{
    const juce::ScopedLock sl (lock);
    if (! (hz > 0.0) || ! finite (hz))
    {
        countToneEnd = 0.0;
        return;
    }
    if (! acceptingEvents)
        return;
    if (clock >= countToneEnd)
        countToneStart = clock + eventLead;
    countToneHz = hz;
    countToneEnd = clock + eventLead + 0.12;
}

void PuLeNApu::setAcceptingEvents (bool accept)
{
    const juce::ScopedLock sl (lock);
    acceptingEvents = accept ? 1 : 0;
}

bool PuLeNApu::isAcceptingEvents() const
{
    const juce::ScopedLock sl (lock);
    return acceptingEvents != 0;
}

//==============================================================================
void PuLeNApu::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputChannelData,
                                                 int numOutputChannels, int numSamples,
                                                 const juce::AudioIODeviceCallbackContext&)
{
    render (outputChannelData, numOutputChannels, numSamples);
}

// Adopts the device's rate only when it is positive and finite; otherwise the previous rate (44100
// at first) stays.
void PuLeNApu::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const juce::ScopedLock sl (lock);
    if (device != nullptr)
    {
        const auto rate = device->getCurrentSampleRate();
        if (rate > 0.0 && finite (rate))
            sampleRate = rate;
    }
}

void PuLeNApu::audioDeviceStopped() {}

// Sorts device errors into atomic flags by their message text, without taking the lock; any other
// message is ignored.
void PuLeNApu::audioDeviceError (const juce::String& message)
{
    if (message.startsWith ("AVAudioSessionInterruptionTypeBegan") || message.contains ("MediaServicesWereLost"))
    {
        interrupted.exchange (1);
        needsRestart.exchange (1);
    }
    else if (message == "Old device unavailable")
    {
        deviceLost.exchange (1);
    }
}

// One step of a 15-bit shift register: bit 0 XOR bit 1 enters at bit 14 as the rest shifts right.
// The noise output reads bit 0. An all-zero register would stay zero, so it starts non-zero.
void PuLeNApu::stepRegister (Voice& voice)
{
    const int feedback = (voice.lfsr ^ (voice.lfsr >> 1)) & 1;
    voice.lfsr = (voice.lfsr >> 1) | (feedback << 14);
}

// Removes events that ended more than 50 ms before clock; erase keeps the capacity reserved in the
// constructor.
void PuLeNApu::pruneEvents()
{
    for (auto& v : voices)
    {
        auto& q = v.events;
        q.erase (std::remove_if (q.begin(), q.end(),
                                 [this] (const NoteEvent& e) { return e.startTime + e.duration + pruneMargin < clock; }),
                 q.end());
    }
}

void PuLeNApu::render (float* const* outputs, int numOutputs, int numSamples)
{
    // Both atomics change before the lock is taken, so they update even while a queue call holds
    // it.
    interrupted.store (0);
    renderCount.fetch_add (1);
    const juce::ScopedLock sl (lock);

    // One beat step lasts 0.24 s at tempo 1, so a 32-step pattern takes 7.68 s; at tempo 2 a step
    // is 0.12 s.
    const double stepLength = 0.24 / tempo;
    const double sr = sampleRate;
    const double musicGain = layerGain (musicLevel);
    const double effectsGain = layerGain (effectsLevel);

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = clock + i / sr;
        // The song advances on every sample whatever the voices play, so its position keeps
        // running under effects that hold voices.
        const bool songAdvanced = advanceSong (t);

        double centre = 0.0, leftOffset = 0.0, rightOffset = 0.0;

        for (int v = 0; v < 4; ++v)
        {
            auto& voice = voices[v];
            VoiceSetting s;
            bool sounding = false;

            // The voice's latest-starting event that covers t and whose layer is on.
            const NoteEvent* active = nullptr;
            for (const auto& e : voice.events)
            {
                // Strict > keeps the earlier-queued of two events with equal starts; events of a
                // muted layer are passed over.
                if (e.startTime <= t && t < e.startTime + e.duration && (e.music ? musicOn : effectsOn))
                    if (active == nullptr || e.startTime > active->startTime)
                        active = &e;
            }

            // The count tone beats any event that started before it, but a newer event wins. Its
            // level restarts every 40 ms and decays as 0.012^(phase/0.07): 15 at each tick, down
            // to 1 by 40 ms, peaking at amplitude 0.05.
            if (v == 0 && effectsOn && countToneStart <= t && t < countToneEnd
                && (active == nullptr || active->startTime < countToneStart))
            {
                const double phase = std::fmod (t - countToneStart, 0.04);
                const int level = quantisedChipLevel (std::pow (envelopeFloor, phase / 0.07));
                s.amplitude = level * 0.05 / 15.0;
                s.freq = countToneHz;
                s.duty = 0.25;
                s.pan = 0.0;
                s.music = false;
                voice.effectsBusyUntil = std::max (voice.effectsBusyUntil, t + busyMargin);
                sounding = true;
            }
            else if (active != nullptr)
            {
                const auto& e = *active;
                const double elapsed = t - e.startTime;
                // At half its duration a decaying note's 0.012^0.5 ≈ 0.11 quantises to level 2 of
                // 15.
                const double envelope = e.held ? 1.0 : std::pow (envelopeFloor, elapsed / e.duration);
                double freq = e.freq;
                double volume = e.volume;
                if (e.slideTo > 0.0 || e.endVolume >= 0.0)
                {
                    // p is the elapsed fraction, 0..1; a glide from 1320 to 660 Hz sits at 1320 ×
                    // 0.5^0.5 ≈ 933 Hz when p is 0.5.
                    const double p = std::clamp (elapsed / e.duration, 0.0, 1.0);
                    // An exponential glide needs two positive ends; from 0 Hz it has no start.
                    if (e.slideTo > 0.0 && freq > 0.0)
                        freq = freq * std::pow (e.slideTo / freq, p);
                    if (e.endVolume >= 0.0)
                        volume = volume + (e.endVolume - volume) * p;
                }
                s.amplitude = quantisedChipLevel (envelope) * volume / 15.0;
                s.freq = freq;
                s.duty = e.duty;
                s.noiseRate = e.noiseRate;
                s.pan = e.pan;
                s.music = e.music != 0;
                // The layer's gate is held 30 ms past the event's end, pushing the sequencer back
                // on this voice.
                auto& until = e.music ? voice.musicBusyUntil : voice.effectsBusyUntil;
                until = std::max (until, e.startTime + e.duration + busyMargin);
                sounding = true;
            }
            else
            {
                // With effects off, the effects gate is ignored. The song voice runs only on
                // samples where the song advanced and the gate has passed; otherwise the beat
                // voice is tried, and it checks the gate again itself.
                const double gate = std::max (voice.musicBusyUntil, effectsOn ? voice.effectsBusyUntil : 0.0);
                if (songAdvanced && musicOn && t >= gate)
                    sounding = songVoice (v, s);
                else
                    sounding = beatVoice (v, t, stepLength, s);
                s.music = true;
            }

            if (! sounding)
                continue;

            // Layer gain is applied after selection; at or below 0.0005, or NaN, the voice is
            // skipped and keeps its phase and noise timer for that sample.
            const double amplitude = s.amplitude * (s.music ? musicGain : effectsGain);
            if (! (amplitude > silenceThreshold))
                continue;

            double w;
            if (v < 3)
            {
                if (! (s.freq > 0.0))
                    continue;
                voice.phase += s.freq / sr;
                voice.phase -= std::floor (voice.phase);
                const double f = voice.phase;
                if (v < 2)
                {
                    // Pulse: +1 for the duty fraction of each period, -1 for the rest.
                    w = f < s.duty ? 1.0 : -1.0;
                }
                else
                {
                    // Triangle in 32 steps: k rises 0..15 then falls, giving 16 levels from -1 (k
                    // 0 or 31) to +1 (k 15 or 16) in steps of 1/7.5.
                    const int k = std::min ((int) (f * 32.0), 31);
                    const int step = k >= 16 ? 31 - k : k;
                    w = step / 7.5 - 1.0;
                }
            }
            else
            {
                // Negative freq marks song noise: the register steps at songNoiseHz, several times
                // per sample when that exceeds the sample rate, carrying the fraction forward.
                if (s.freq < 0.0)
                {
                    songNoisePhase += songNoiseHz / sr;
                    const double steps = std::floor (songNoisePhase);
                    songNoisePhase -= steps;
                    for (int n = 0; n < (int) steps; ++n)
                        stepRegister (voice);
                }
                else
                {
                    // A rate of 0 or less has no clock: the voice stays silent.
                    if (! (s.noiseRate > 0.0))
                        continue;
                    // Other noise steps every reload samples: at 44100 Hz a rate of 1 gives 7.35,
                    // truncated to 7, and 2.2 gives 3. A fresh timer of 0 steps on the first
                    // sample.
                    if (--voice.noiseTimer <= 0)
                    {
                        const double reload = sr / (s.noiseRate * 6000.0);
                        voice.noiseTimer = (int32_t) std::clamp (reload, 1.0, 1.0e6);
                        stepRegister (voice);
                    }
                }
                w = (voice.lfsr & 1) ? 1.0 : -1.0;
            }

            // Pan lowers only the far side: pan 0.5 with x 0.1 leaves the right at 0.1 and the
            // left at 0.05; a negative pan lowers the right the same way.
            const double x = amplitude * w;
            centre += x;
            if (s.pan > 0.0 || s.pan < 0.0)
            {
                const double d = x * s.pan;
                if (s.pan > 0.0)
                    leftOffset -= d;
                else
                    rightOffset += d;
            }
        }

        // Clamped to ±0.9 and scaled by 0.85, so no sample exceeds 0.765 in magnitude.
        const auto out = [] (double value) { return (float) (std::clamp (value, -outputClamp, outputClamp) * outputGain); };
        const float mono = out (centre);
        // Stereo is written only when a voice panned on this sample and there are two or more
        // outputs. Channels past the second, and every channel otherwise, get the centre mix; null
        // channel pointers are skipped.
        if (numOutputs >= 2 && (std::abs (leftOffset) > 0.0 || std::abs (rightOffset) > 0.0))
        {
            if (outputs[0] != nullptr)
                outputs[0][i] = out (centre + leftOffset);
            if (outputs[1] != nullptr)
                outputs[1][i] = out (centre + rightOffset);
            for (int c = 2; c < numOutputs; ++c)
                if (outputs[c] != nullptr)
                    outputs[c][i] = mono;
        }
        else
        {
            for (int c = 0; c < numOutputs; ++c)
                if (outputs[c] != nullptr)
                    outputs[c][i] = mono;
        }
    }

    // Clock moves only after the whole block, so queue calls between blocks see the start time of
    // the next one.
    clock += numSamples / sr;
    pruneEvents();
}
} // namespace vorna
