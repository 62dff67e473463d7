/*
 * Shared helpers for the console pages: freshConsole gives a stopped console with empty records
 * and story, and stepFrame, runFrames and enterPlay then drive it by hand through its update with
 * the game clock advanced alongside. pairTwo acts on its board, and renderedFrame and contactSheet
 * turn its frame into copied images laid out in a grid.
 */
#include "GalleryConsole.h"

namespace vorna::gallery
{

void stepFrame (PuLeNOverlay& c)
{
    c.play.gameClock += frameTime;
    c.update (frameTime);
}

void runFrames (PuLeNOverlay& c, float seconds)
{
    // The frame count truncates, so a span shorter than 1/60 s runs no frame.
    for (int i = 0; i < (int) (seconds / frameTime); ++i)
        stepFrame (c);
}

bool pairTwo (PuLeNOverlay& c)
{
    auto& pieces = c.board.pieces;
    for (int a = 0; a < (int) pieces.size(); ++a)
        for (int b = a + 1; b < (int) pieces.size(); ++b)
        {
            const auto& pa = pieces[(size_t) a];
            const auto& pb = pieces[(size_t) b];
            if (pa.visible && pb.visible && ! pa.gone && ! pb.gone && pa.type == pb.type)
            {
                c.pairPieces (a, b);
                return true;
            }
        }
    return false;
}

void enterPlay (PuLeNOverlay& c, int stage, juce::int64 seed, int score, int32_t hiScore)
{
    c.board.rng.setSeed (seed);
    c.play.stage = stage;
    c.play.score = score;
    c.records.hiScore = hiScore;
    c.enterPhase (2);
    c.enterPhase (3);
    runFrames (c, 2.5f);
    if (c.play.phase == 3)
        c.enterPhase (4);
}

std::unique_ptr<PuLeNOverlay> freshConsole()
{
    auto c = std::make_unique<PuLeNOverlay> (true);
    c->stopTimer();
    c->records = {};
    c->story = {};
    return c;
}

juce::Image renderedFrame (PuLeNOverlay& c)
{
    c.renderFrame();
    return c.currentFrame().createCopy();
}

juce::Image contactSheet (const std::vector<juce::Image>& frames, int columns)
{
    const int cellW = 340, cellH = 500;
    // Rows round up: five frames at four columns take two rows, the last three cells left grey.
    const int rows = ((int) frames.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, cellW * columns, cellH * rows, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff404040));
    for (size_t i = 0; i < frames.size(); ++i)
        g.drawImageAt (frames[i], 10 + cellW * ((int) i % columns), 10 + cellH * ((int) i / columns));
    return sheet;
}
} // namespace vorna::gallery
