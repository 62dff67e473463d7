#include "game/sound/OfflineDevice.h"
#include "game/sound/PuLeNApu.h"

#include <benchmark/benchmark.h>

using namespace vorna;

namespace
{
// The main song in its full second half (every song voice sounding), optionally with a
// burst of effect notes waiting on every voice so that each sample also scans the queues.
void renderMainSecond (benchmark::State& state, bool withEffects)
{
    PuLeNApu apu;
    apu.setAcceptingEvents (true);
    OfflineDevice device (44100.0, 2, 512);
    device.attach (&apu);
    apu.playMainSong (0.0);
    apu.setMusicRunning (true);
    {
        const juce::ScopedLock l (apu.lock);
        apu.songPosMs = 44000.0;
        apu.seekSong (44000.0);
        apu.songStart = 0.0;
    }
    double rendered = 0.0;
    for (auto _ : state)
    {
        if (withEffects)
        {
            // Twelve notes per voice spread over the second, as a busy play moment queues them;
            // the quiet ones leave the song its voices most of the time.
            const juce::ScopedLock l (apu.lock);
            for (int i = 0; i < 12; ++i)
            {
                apu.queueTone (i % 3, 600.0 + 40 * i, 0.08 * i, 0.05, 0.06f, 0.25f);
                apu.queueNoise (0.08 * i + 0.02, 0.03, 0.05f, 1.5f);
            }
        }
        device.run (44100);
        device.clearOutput();
        rendered += 1.0;
    }
    state.counters["realtime_factor"] = benchmark::Counter (rendered, benchmark::Counter::kIsRate);
    state.SetLabel ("one second of audio per iteration");
}
} // namespace

// One second of the main song at 44.1 kHz with all four voices playing; realtime_factor is
// seconds of audio rendered per second of CPU time.
static void BM_ChipMainSongSecond (benchmark::State& state)
{
    renderMainSecond (state, false);
}
BENCHMARK (BM_ChipMainSongSecond)->Unit (benchmark::kMillisecond);

static void BM_ChipMainSongSecondWithEffects (benchmark::State& state)
{
    renderMainSecond (state, true);
}
BENCHMARK (BM_ChipMainSongSecondWithEffects)->Unit (benchmark::kMillisecond);
