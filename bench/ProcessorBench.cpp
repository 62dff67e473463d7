#include "plugin/VORNAProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>

namespace
{
constexpr double hostRate = 48000.0;

void setReal (VORNAProcessor& p, const char* id, float v)
{
    auto* r = p.parameters.getParameter (id);
    r->setValueNotifyingHost (r->convertTo0to1 (v));
}

enum class Setup
{
    defaults,        // depth 0, the limiter idle on moderate material
    limiterReducing, // depth 70 and material well above the ceiling
    assistantsOn,    // as limiterReducing with AUTO FIZZO, auto EQ and AUTO GAIN running
    bypassed,        // defaults, every block through the bypassed path
    splitsAtRest,    // defaults, the splits set before every block to the middle of the sweep below
    splitsMoving     // defaults, the splits swept before every block by a 4 s sine, low 60..300 Hz and
                     // high 1500..8000 Hz (evenly in log frequency), so they glide all the time
};

/** The split frequencies of the sweep at a position 0..1. */
void setSplits (VORNAProcessor& p, double position)
{
    setReal (p, "xover_lo", (float) (60.0 * std::pow (300.0 / 60.0, position)));
    setReal (p, "xover_hi", (float) (1500.0 * std::pow (8000.0 / 1500.0, position)));
}

/** Plays the source through the processor in a loop, one block per iteration with beforeBlock
    run first, and reports nanoseconds per stereo frame. */
template <typename BeforeBlock>
void playLoop (benchmark::State& state, VORNAProcessor& p, const juce::AudioBuffer<float>& source, int block,
               bool bypassed, BeforeBlock&& beforeBlock)
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int pos = 0;
    for (auto _ : state)
    {
        beforeBlock();
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, source, c, pos, block);
        if (bypassed)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        pos = (pos + block) % (source.getNumSamples() - block);
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * block,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole processor, per stereo frame, at 48 kHz.
void runProcessor (benchmark::State& state, Setup setup)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int block = (int) state.range (0);
    VORNAProcessor p;
    const bool moderate = setup != Setup::limiterReducing && setup != Setup::assistantsOn;
    const float amplitude = moderate ? 0.3f : 2.0f;
    if (! moderate)
        setReal (p, "depth", 70.0f);
    if (setup == Setup::assistantsOn)
    {
        setReal (p, "fz_auto", 1.0f);
        setReal (p, "eq_auto", 1.0f);
        p.limAuto = true;
    }
    p.prepareToPlay (hostRate, block);

    // A bass and a bright partial with some noise, so every band and the limiter have work.
    juce::AudioBuffer<float> source (2, 48000);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (c, i, amplitude * (0.6f * std::sin (0.0131f * i + c) + 0.3f * std::sin (0.71f * i)
                                                 + 0.1f * (random.nextFloat() * 2.0f - 1.0f)));

    const double sweepPeriod = 4.0 * hostRate;
    double sweepPhase = 0.0;
    playLoop (state, p, source, block, setup == Setup::bypassed, [&] {
        if (setup == Setup::splitsAtRest)
            setSplits (p, 0.5);
        if (setup == Setup::splitsMoving)
        {
            setSplits (p, 0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * sweepPhase));
            sweepPhase = std::fmod (sweepPhase + block / sweepPeriod, 1.0);
        }
    });
}

/** Sixteen seconds of a music-like loop: eight of a groove (kick, bass line, chords) and eight
    of a percussion break (shaker and open hi-hat), so AUTO FIZZO hears the material change and
    keeps moving its splits (towards 70 Hz low in the groove, 3.5 kHz high in the break). */
juce::AudioBuffer<float> makeMusicLoop()
{
    const int length = (int) (16.0 * hostRate);
    juce::AudioBuffer<float> b (2, length);
    juce::Random random (11);
    const double twoPi = juce::MathConstants<double>::twoPi;
    const double bassNotes[] = { 55.0, 55.0, 73.42, 65.41 };
    const double chords[][3] = { { 220.0, 261.63, 329.63 }, { 293.66, 349.23, 440.0 } };
    double bassPhase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / hostRate;
        const double noiseL = random.nextDouble() * 2.0 - 1.0, noiseR = random.nextDouble() * 2.0 - 1.0;
        double l, r;
        if (t < 8.0)
        {
            const double inBeat = std::fmod (t, 0.5);
            const double kick = std::exp (-inBeat * 9.0) * std::sin (twoPi * (48.0 + 60.0 * std::exp (-inBeat * 30.0)) * inBeat);
            bassPhase += twoPi * bassNotes[(int) (t / 0.5) % 4] / hostRate;
            const double bass = std::sin (bassPhase) + 0.3 * std::sin (2.0 * bassPhase);
            double keys = 0.0;
            for (double f : chords[(int) (t / 2.0) % 2])
                keys += std::sin (twoPi * f * t) + 0.3 * std::sin (twoPi * 2.0 * f * t + 0.5);
            l = r = 0.3 * kick + 0.12 * bass + 0.04 * keys;
        }
        else
        {
            const double shaker = std::exp (-std::fmod (t, 0.25) * 12.0);
            const double openHat = std::exp (-std::fmod (t + 0.25, 0.5) * 8.0);
            l = 0.35 * shaker * noiseL + 0.2 * openHat * noiseR;
            r = 0.35 * shaker * noiseR + 0.2 * openHat * noiseL;
        }
        b.setSample (0, i, (float) l);
        b.setSample (1, i, (float) r);
    }
    return b;
}

// The music loop with AUTO FIZZO off (the defaults otherwise) or on, classifying the loop and
// moving depth, band gains and splits after what it hears.
void runMusic (benchmark::State& state, bool autoFizzo)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int block = (int) state.range (0);
    VORNAProcessor p;
    if (autoFizzo)
        setReal (p, "fz_auto", 1.0f);
    p.prepareToPlay (hostRate, block);

    playLoop (state, p, makeMusicLoop(), block, false, [] {});
}
} // namespace

static void BM_ProcessorDefaults (benchmark::State& s) { runProcessor (s, Setup::defaults); }
static void BM_ProcessorLimiterReducing (benchmark::State& s) { runProcessor (s, Setup::limiterReducing); }
static void BM_ProcessorAssistantsOn (benchmark::State& s) { runProcessor (s, Setup::assistantsOn); }
static void BM_ProcessorBypassed (benchmark::State& s) { runProcessor (s, Setup::bypassed); }

BENCHMARK (BM_ProcessorDefaults)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessorLimiterReducing)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessorAssistantsOn)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessorBypassed)->Arg (64)->Arg (512);

static void BM_ProcessorSplitsAtRest (benchmark::State& s) { runProcessor (s, Setup::splitsAtRest); }
static void BM_ProcessorSplitsMoving (benchmark::State& s) { runProcessor (s, Setup::splitsMoving); }
static void BM_ProcessorMusicFizzoOff (benchmark::State& s) { runMusic (s, false); }
static void BM_ProcessorMusicFizzoOn (benchmark::State& s) { runMusic (s, true); }

BENCHMARK (BM_ProcessorSplitsAtRest)->Arg (512);
BENCHMARK (BM_ProcessorSplitsMoving)->Arg (512);
BENCHMARK (BM_ProcessorMusicFizzoOff)->Arg (512);
BENCHMARK (BM_ProcessorMusicFizzoOn)->Arg (512);
