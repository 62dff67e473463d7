#include "plugin/VORNAProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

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
    bypassed         // defaults, every block through the bypassed path
};

// The whole processor, per stereo frame, at 48 kHz.
void runProcessor (benchmark::State& state, Setup setup)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int block = (int) state.range (0);
    VORNAProcessor p;
    const bool moderate = setup == Setup::defaults || setup == Setup::bypassed;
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

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int pos = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, source, c, pos, block);
        if (setup == Setup::bypassed)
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
} // namespace

static void BM_ProcessorDefaults (benchmark::State& s) { runProcessor (s, Setup::defaults); }
static void BM_ProcessorLimiterReducing (benchmark::State& s) { runProcessor (s, Setup::limiterReducing); }
static void BM_ProcessorAssistantsOn (benchmark::State& s) { runProcessor (s, Setup::assistantsOn); }
static void BM_ProcessorBypassed (benchmark::State& s) { runProcessor (s, Setup::bypassed); }

BENCHMARK (BM_ProcessorDefaults)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessorLimiterReducing)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessorAssistantsOn)->Arg (64)->Arg (512);
BENCHMARK (BM_ProcessorBypassed)->Arg (64)->Arg (512);
