#include "game/engine/PuLeNOverlay.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

using namespace vorna;

namespace
{
double residentMegabytes()
{
    long pages = 0, resident = 0;
    std::ifstream statm ("/proc/self/statm");
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// The stage window's first preview: building the second, silent console (sprites, typeface,
// records) and laying the stage out up to the frame where every piece has appeared. It runs
// inside one tick, so the 16 ms frame budget is what it is measured against.
void firstStagePreview (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PuLeNOverlay console (true);
    console.stopTimer();
    console.board.rng.setSeed (99);
    double growth = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        console.deletePreviewConsole();
        const double before = residentMegabytes();
        state.ResumeTiming();

        auto image = console.renderStagePreview ((int) state.range (0));
        benchmark::DoNotOptimize (image);

        state.PauseTiming();
        growth = std::max (growth, residentMegabytes() - before);
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 16.0;
    state.counters["rss_growth_mb"] = growth;
    state.SetLabel ("stage " + std::to_string (state.range (0)));
}

// A later preview: the console is kept, so only the stage setup and its frames are paid for.
void laterStagePreview (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PuLeNOverlay console (true);
    console.stopTimer();
    console.board.rng.setSeed (99);
    console.renderStagePreview (1);
    for (auto _ : state)
    {
        auto image = console.renderStagePreview ((int) state.range (0));
        benchmark::DoNotOptimize (image);
    }
    state.counters["budget_ms"] = 16.0;
    state.SetLabel ("stage " + std::to_string (state.range (0)));
}
} // namespace

BENCHMARK (firstStagePreview)->Arg (12)->Arg (200)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (laterStagePreview)->Arg (12)->Arg (200)->Unit (benchmark::kMillisecond);
