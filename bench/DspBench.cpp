#include "plugin/BandDynamics.h"
#include "plugin/Limiter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace vorna;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockFrames = 512;

std::vector<double> makeNoise (unsigned seed, double amplitude)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> u (-amplitude, amplitude);
    std::vector<double> v (blockFrames);
    for (auto& x : v)
        x = u (rng);
    return v;
}
} // namespace

// Both channels of the three-band compressor, split, gain computers and mix, per stereo frame.
static void BM_BandDynamicsStereo (benchmark::State& state)
{
    BandDynamics left, right;
    for (auto* d : { &left, &right })
    {
        d->prepare (sampleRate);
        d->setThresholds (-28.0, -25.0, -30.0);
    }
    const auto inL = makeNoise (1, 0.5), inR = makeNoise (2, 0.5);
    const std::array<double, 3> gains { 1.0, 1.0, 1.0 };

    for (auto _ : state)
    {
        double acc = 0.0;
        for (int i = 0; i < blockFrames; ++i)
        {
            acc += left.process (inL[(size_t) i], gains, 0.4);
            acc += right.process (inR[(size_t) i], gains, 0.4);
        }
        benchmark::DoNotOptimize (acc);
    }
    state.SetItemsProcessed (state.iterations() * blockFrames);
    // Shown with an "s" suffix; the value is nanoseconds per stereo frame.
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockFrames * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_BandDynamicsStereo);

// The output limiter on material that keeps it reducing, per stereo frame.
static void BM_LimiterStereo (benchmark::State& state)
{
    Limiter limiter;
    limiter.prepare (sampleRate);
    limiter.reset();
    const auto inL = makeNoise (3, 2.0), inR = makeNoise (4, 2.0);

    for (auto _ : state)
    {
        double acc = 0.0;
        for (int i = 0; i < blockFrames; ++i)
        {
            double l = inL[(size_t) i], r = inR[(size_t) i];
            limiter.process (l, r, 0.98855);
            acc += l + r;
        }
        benchmark::DoNotOptimize (acc);
    }
    state.SetItemsProcessed (state.iterations() * blockFrames);
    // Shown with an "s" suffix; the value is nanoseconds per stereo frame.
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockFrames * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_LimiterStereo);
