#include "game/engine/PuLeNOverlay.h"

#include <benchmark/benchmark.h>

using namespace vorna;

namespace
{
// One tick of the console in play: the game step and the whole 320 x 480 frame, as the 16 ms
// timer runs them (the budget), on a seeded stage with its pieces on the board.
void consoleTickInPlay (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PuLeNOverlay console (true);
    console.stopTimer();
    console.board.rng.setSeed (1234);
    console.play.stage = (int) state.range (0);
    console.enterPhase (2);
    console.enterPhase (3);
    for (int i = 0; i < 120 && console.play.phase == 3; ++i)
        console.update (0.016f);
    console.enterPhase (4);
    console.rules.timeUsed = -1.0e9f;   // never times out

    for (auto _ : state)
    {
        console.update (0.016f);
        console.renderFrame();
    }
    state.counters["budget_ms"] = 16.0;
    state.SetLabel ("stage " + std::to_string (state.range (0)) + ", phase " + std::to_string (console.play.phase));
}
} // namespace

BENCHMARK (consoleTickInPlay)->Arg (12)->Arg (117)->Unit (benchmark::kMicrosecond);
