// The MAX MAGNET cut-in score and its start-from-an-offset rule.
#include "game/sound/SoundRecipes.h"

#include <cmath>

namespace vorna::recipes
{
namespace
{
    // Table times scale by this: a row {16, 2, 81} starts at 1.6 s and lasts 0.2 s, played for
    // 0.18 s to leave a gap before the next row.
    constexpr double unit = 0.1;

    struct Row
    {
        // As cutInScore uses them, s times unit is the start, l times unit the length, and n goes
        // through midiHz.
        int s, l, n;
    };

    // Lead (table 1), bass (table 2) and harmony (table 3) in units of 0.1 s and MIDI notes.
    constexpr Row lead[] = { { 0, 1, 72 }, { 1, 1, 76 }, { 2, 2, 79 }, { 4, 4, 84 }, { 8, 4, 88 }, { 16, 2, 81 },
                             { 18, 2, 84 }, { 20, 2, 89 }, { 22, 2, 84 }, { 24, 2, 86 }, { 26, 2, 83 }, { 28, 2, 91 },
                             { 30, 2, 86 }, { 32, 2, 84 }, { 34, 2, 87 }, { 36, 4, 92 }, { 40, 2, 89 }, { 42, 2, 86 },
                             { 44, 2, 82 }, { 46, 1, 86 }, { 47, 1, 89 }, { 48, 3, 91 }, { 51, 1, 88 }, { 52, 1, 91 },
                             { 53, 3, 96 }, { 56, 2, 93 }, { 58, 2, 96 }, { 60, 2, 95 }, { 62, 2, 98 }, { 64, 4, 96 },
                             { 69, 1, 95 } };
    constexpr Row bass[] = { { 0, 3, 48 }, { 4, 3, 43 }, { 8, 3, 48 }, { 12, 2, 48 }, { 14, 2, 52 }, { 16, 3, 41 },
                             { 20, 3, 48 }, { 24, 3, 43 }, { 28, 2, 50 }, { 30, 2, 47 }, { 32, 3, 44 }, { 36, 3, 51 },
                             { 40, 2, 46 }, { 42, 2, 46 }, { 44, 2, 46 }, { 46, 2, 46 }, { 52, 2, 48 }, { 54, 2, 43 },
                             { 56, 2, 41 }, { 58, 2, 48 }, { 60, 2, 43 }, { 62, 2, 47 }, { 69, 1, 43 } };
    // cutInScore starts each of these 0.01 s earlier, clamped at 0 for the row at 0, and shortens
    // it by 0.02 s like the other tables.
    constexpr Row harmony[] = { { 0, 12, 76 }, { 16, 8, 72 }, { 24, 8, 71 }, { 48, 8, 76 }, { 56, 4, 81 },
                                { 60, 4, 86 }, { 64, 6, 88 } };

    // Sets every field except slideTo, endVolume and noiseRate, which only glide and noise set.
    ScoreEvent tone (int voice, bool music, bool held, double freq, double start, double length, float volume, float duty)
    {
        ScoreEvent e;
        e.voice = voice;
        e.music = music;
        e.held = held;
        e.freq = freq;
        e.start = start;
        e.length = length;
        e.volume = volume;
        e.duty = duty;
        return e;
    }

    // Glides are always held sound effects on voice 1, so offsetEvent can cut one mid-slide. An
    // endVolume of -1 keeps the volume flat, because offsetEvent interpolates only a non-negative
    // endVolume.
    ScoreEvent glide (double from, double to, double start, double length, float volume, float endVolume, float duty)
    {
        auto e = tone (1, false, true, from, start, length, volume, duty);
        e.slideTo = to;
        e.endVolume = endVolume;
        return e;
    }

    // Noise goes on voice 3 with a fixed frequency and duty; cutInFanfare takes noiseRate only
    // from voice 3 events.
    ScoreEvent noise (bool held, double start, double length, float volume, float rate)
    {
        auto e = tone (3, false, held, 440.0, start, length, volume, 0.5f);
        e.noiseRate = rate;
        return e;
    }
} // namespace

// Builds the score as a flat list in build order, not time order. repeat leaves out the effect
// notes from 5.6 s through the 6.4 s glide and the drum hits from 5.6 to 6.3 s.
std::vector<ScoreEvent> cutInScore (bool repeat)
{
    std::vector<ScoreEvent> s;
    // At most 184 events are pushed (175 with repeat), so the reserve avoids any reallocation.
    s.reserve (256);

    // 1, 2: lead and its high C.
    for (const auto& r : lead)
        s.push_back (tone (0, true, true, midiHz (r.n), r.s * unit, r.l * unit - 0.02, 0.05f, 0.25f));
    // The high C is split into a held part and a decaying tail that starts just as the held part
    // ends at 7.25 s.
    s.push_back (tone (0, true, true, 2093, 7.0, 0.25, 0.055f, 0.25f));
    s.push_back (tone (0, true, false, 2093, 7.25, 0.35, 0.055f, 0.25f));

    // 3, 4: bass and the low hits.
    for (const auto& r : bass)
        s.push_back (tone (2, true, true, midiHz (r.n), r.s * unit, r.l * unit - 0.02, 0.07f, 0.5f));
    // These two low hits are not flagged as music, unlike the 7.0 s note after them; the flag is
    // passed to the chip per event.
    s.push_back (tone (2, false, false, 65.41, 4.8, 0.4, 0.22f, 0.5f));
    s.push_back (tone (2, false, false, 65.41, 6.4, 0.45, 0.2f, 0.5f));
    s.push_back (tone (2, true, false, 130.81, 7.0, 0.6, 0.1f, 0.5f));

    // 5: the effects line on pulse 2.
    s.push_back (glide (392, 1174.66, 0.4, 0.08, 0.07f, -1.0f, 0.5f));
    s.push_back (tone (1, false, false, 1567.98, 0.48, 0.1, 0.07f, 0.25f));
    s.push_back (glide (523.25, 1567.98, 0.8, 0.08, 0.07f, -1.0f, 0.5f));
    s.push_back (tone (1, false, false, 2093, 0.88, 0.1, 0.07f, 0.25f));
    s.push_back (glide (261.63, 1046.5, 1.2, 0.2, 0.07f, 0.04f, 0.5f));
    s.push_back (glide (880, 261.63, 1.42, 0.16, 0.04f, 0.03f, 0.5f));
    s.push_back (glide (440, 880, 2.0, 0.08, 0.06f, -1.0f, 0.25f));
    s.push_back (glide (493.88, 987.77, 2.4, 0.08, 0.06f, -1.0f, 0.25f));
    s.push_back (glide (587.33, 1174.66, 2.8, 0.08, 0.06f, -1.0f, 0.25f));
    s.push_back (glide (523.25, 1046.5, 3.2, 0.08, 0.055f, -1.0f, 0.25f));
    s.push_back (glide (523.25, 311.13, 3.4, 0.06, 0.075f, -1.0f, 0.5f));
    s.push_back (glide (311.13, 622.25, 3.46, 0.06, 0.07f, 0.06f, 0.5f));
    s.push_back (tone (1, false, true, 587.33, 3.52, 0.04, 0.05f, 0.5f));
    s.push_back (tone (1, false, true, 622.25, 3.56, 0.04, 0.035f, 0.5f));
    s.push_back (glide (622.25, 2489.02, 3.6, 0.4, 0.04f, 0.06f, 0.125f));
    s.push_back (tone (1, false, false, 2349.32, 4.0, 0.05, 0.07f, 0.125f));
    s.push_back (tone (1, false, false, 2793.83, 4.05, 0.12, 0.06f, 0.125f));
    s.push_back (glide (2349.32, 587.33, 4.2, 0.56, 0.035f, 0.06f, 0.5f));
    // Four notes 35 ms apart, each lasting exactly that gap, join into one rising line that ends
    // as the 5.34 s note begins.
    const double upStarts[] = { 5.2, 5.235, 5.27, 5.305 };
    const int upNotes[] = { 96, 100, 103, 108 };
    for (int i = 0; i < 4; ++i)
        s.push_back (tone (1, false, true, midiHz (upNotes[i]), upStarts[i], 0.035, 0.06f, 0.125f));
    s.push_back (tone (1, false, false, 4186.01, 5.34, 0.45, 0.07f, 0.125f));
    if (! repeat)
    {
        s.push_back (glide (1046.5, 1760, 5.6, 0.06, 0.06f, -1.0f, 0.25f));
        s.push_back (tone (1, false, false, 2093, 5.66, 0.07, 0.06f, 0.25f));
        s.push_back (glide (1396.91, 2093, 5.8, 0.06, 0.06f, -1.0f, 0.25f));
        s.push_back (tone (1, false, false, 2793.83, 5.86, 0.07, 0.06f, 0.25f));
        s.push_back (glide (2093, 523.25, 6.4, 0.2, 0.05f, 0.02f, 0.5f));
    }
    const struct { double t; int n; float v; } echoes[] = { { 6.62, 103, 0.055f }, { 6.74, 108, 0.05f }, { 6.86, 100, 0.045f },
                                                            { 7.08, 103, 0.04f }, { 7.2, 108, 0.035f }, { 7.34, 100, 0.03f } };
    for (const auto& e : echoes)
        s.push_back (tone (1, false, false, midiHz (e.n), e.t, 0.06, e.v, 0.125f));

    // 6: harmony on pulse 2 under the lead.
    for (const auto& r : harmony)
        s.push_back (tone (1, true, true, midiHz (r.n), std::max (0.0, r.s * unit - 0.01), r.l * unit - 0.02, 0.025f, 0.5f));
    s.push_back (tone (1, true, false, 1318.51, 7.0, 0.6, 0.035f, 0.5f));

    // 7: drums.
    const struct { double t, l; float v, r; } hits[] = { { 0, 0.3, 0.09f, 0.9f }, { 0.4, 0.05, 0.06f, 2.2f }, { 0.8, 0.05, 0.1f, 0.6f },
                                                         { 1.2, 0.05, 0.06f, 2.2f }, { 1.6, 0.22, 0.11f, 0.3f }, { 2.0, 0.05, 0.06f, 2.2f },
                                                         { 2.4, 0.05, 0.1f, 0.6f }, { 2.8, 0.05, 0.06f, 2.2f }, { 3.0, 0.04, 0.04f, 2.2f },
                                                         { 3.1, 0.04, 0.05f, 2.2f }, { 3.2, 0.05, 0.1f, 0.6f } };
    for (const auto& h : hits)
        s.push_back (noise (false, h.t, h.l, h.v, h.r));
    // A held noise swell in four 0.1 s steps from 3.6 s, with volume rising from 0.018 to 0.033
    // and rate from 1.2 to 3.0.
    for (int j = 0; j < 4; ++j)
        s.push_back (noise (true, 3.6 + 0.1 * j, 0.1, (float) (0.018 + 0.005 * j), (float) (1.2 + 0.6 * j)));
    s.push_back (noise (false, 4.0, 0.18, 0.11f, 1.2f));
    const double ticks[] = { 4.2, 4.3, 4.4, 4.5, 4.6, 4.65, 4.7, 4.75 };
    // Eight ticks close in from 0.1 s to 0.05 s apart and grow from 0.03 to 0.079 in volume,
    // leading into the 4.8 s hit.
    for (int k = 0; k < 8; ++k)
        s.push_back (noise (false, ticks[k], 0.04, (float) (0.03 + 0.007 * k), 2.2f));
    s.push_back (noise (false, 4.8, 0.35, 0.14f, 0.22f));
    if (! repeat)
    {
        s.push_back (noise (false, 5.6, 0.05, 0.06f, 2.2f));
        s.push_back (noise (false, 6.0, 0.04, 0.06f, 1.4f));
        s.push_back (noise (false, 6.2, 0.04, 0.045f, 2.2f));
        s.push_back (noise (false, 6.3, 0.04, 0.055f, 2.2f));
    }
    s.push_back (noise (false, 6.4, 0.6, 0.13f, 0.55f));
    for (double t : { 6.72, 6.84, 6.94 })
        s.push_back (noise (false, t, 0.02, 0.045f, 3.0f));
    s.push_back (noise (false, 7.0, 0.55, 0.07f, 0.9f));
    for (double t : { 7.14, 7.27, 7.41 })
        s.push_back (noise (false, t, 0.02, 0.035f, 3.0f));

    // 8: the rising run.
    for (int l = 0; l < 40; ++l)
        s.push_back (tone (0, false, false, 880.0 * std::pow (2.0, 1.5 * l / 40.0), 7.9 + 0.04 * l, 0.035, 0.045f, 0.25f));

    // 9: the final chord.
    const double chord[] = { 2093, 2637, 3136, 4186 };
    // Only the top note rings long; the three below it are 0.06 s stabs 0.05 s apart.
    const double chordLengths[] = { 0.06, 0.06, 0.06, 0.5 };
    for (int i = 0; i < 4; ++i)
        s.push_back (tone (1, false, false, chord[i], 9.5 + 0.05 * i, chordLengths[i], 0.065f, 0.125f));
    // Bass and noise land with the chord's first note at 9.5 s.
    s.push_back (tone (2, false, false, 130.81, 9.5, 0.4, 0.1f, 0.5f));
    s.push_back (noise (false, 9.5, 0.35, 0.07f, 0.9f));
    return s;
}

// Fits an event to a start offset: false drops it, otherwise out is what to play and delay is the
// wait after the offset. A held glide from 440 to 880 Hz over 0.08 s from 2.0 s, cut at 2.04 s,
// gives p 0.5, about 622 Hz, and 0.04 s left, since the frequency follows the geometric path.
bool offsetEvent (const ScoreEvent& e, double offset, ScoreEvent& out, double& delay)
{
    out = e;
    if (! e.held)
    {
        // A decaying note or hit is played whole or not at all.
        if (e.start < offset)
            return false;
        delay = e.start - offset;
        return true;
    }
    // Ending exactly at the offset counts as over.
    if (e.start + e.length <= offset)
        return false;
    if (e.start >= offset)
    {
        delay = e.start - offset;
        return true;
    }
    const double p = (offset - e.start) / e.length;
    out.start = offset;
    out.length = e.length - (offset - e.start);
    if (e.slideTo > 0.0 && e.freq > 0.0)
        out.freq = e.freq * std::pow (e.slideTo / e.freq, p);
    // The volume moves linearly with the same p, but only when endVolume is set.
    if (e.endVolume >= 0.0f)
        out.volume = (float) (e.volume + (e.endVolume - e.volume) * p);
    delay = 0.0;
    return true;
}

// The chip's lock is held from the clear to the last queued event, so clearing and refilling are
// one step for anything else taking that lock.
void cutInFanfare (PuLeNApu& apu, double offset, bool repeat)
{
    const auto score = cutInScore (repeat);
    const juce::ScopedLock l (apu.lock);
    apu.clearEvents();
    for (const auto& e : score)
    {
        ScoreEvent q;
        double delay = 0.0;
        if (! offsetEvent (e, offset, q, delay))
            continue;
        PuLeNApu::NoteEvent n;
        n.freq = q.freq;
        n.volume = q.volume;
        n.duty = q.duty;
        // Tone voices get rate 1.0; only voice 3 carries its own noiseRate.
        n.noiseRate = q.voice == 3 ? q.noiseRate : 1.0f;
        // Starts are measured from the chip's current clock plus its fixed eventLead, so a delay
        // of 0 plays as early as that lead allows.
        n.startTime = apu.clock + PuLeNApu::eventLead + delay;
        n.duration = q.length;
        n.held = q.held ? 1 : 0;
        n.slideTo = q.slideTo;
        n.endVolume = q.endVolume;
        n.pan = 0.0f;
        n.music = q.music ? 1 : 0;
        apu.queueEvent (q.voice, n);
    }
}
} // namespace vorna::recipes
