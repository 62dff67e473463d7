#include "game/engine/PuLeNOverlay.h"

#include <benchmark/benchmark.h>

using namespace vorna;

namespace
{
// One play frame of a crowded stage: up to every one of the board's 81 cells taken by a piece
// that wanders, a king and a waiting row covering cells, a
// dozen hopping groups, and 900 orders to scan. The game's budget is one 16 ms tick.
void playFrameOfAFullBoard (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PuLeNOverlay console (true);
    console.stopTimer();
    console.board.rng.setSeed (1234);
    console.play.stage = 117;   // 900 orders, all eight types, top speed
    console.setupStage();
    console.play.phase = 4;

    int placed = 0;
    for (auto& p : console.board.pieces)
    {
        if (placed >= (int) state.range (0))
            break;
        if (! console.respawnPiece (p))
            break;
        p.visible = p.spawned = true;
        p.appearDelay = 0.0f;
        ++placed;
    }
    for (int g = 0; g < 12; ++g)
    {
        PieceGroup grp;
        grp.type = g % 8;
        grp.members = { 0, 1, 2 };
        grp.x = 40.0f + 20.0f * (float) g;
        grp.y = 200.0f + 10.0f * (float) g;
        console.board.groups.push_back (grp);
    }
    console.board.king.active = true;
    console.board.king.members = 20;
    console.board.king.sizeValue = 200.0f;
    for (int k = 0; k < 4; ++k)
    {
        KingQueueEntry e;
        e.active = true;
        e.members = 17 - k;
        console.insertQueuedKing (e);
    }
    console.resetKingAnimations();
    console.rules.timeUsed = -1.0e9f;   // never times out

    for (auto _ : state)
        console.playUpdate (0.016f);
    state.counters["budget_ms"] = 16.0;
    state.SetLabel (juce::String (placed).toStdString() + " pieces on the board");
}
} // namespace

// 81: every cell taken (only pushed-out pieces find room); 64: crowded but every piece can step.
BENCHMARK (playFrameOfAFullBoard)->Arg (81)->Arg (64)->Unit (benchmark::kMicrosecond);
