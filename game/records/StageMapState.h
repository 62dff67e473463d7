#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The stage map's page, its pressed button and page turn, and the stage window opened from it.
    Whether the map shows, its selected dot and the window's dot are `screens.mapOpen`,
    `screens.mapCursor` and `screens.stageWindowIndex`. */
struct StageMapState
{
    int mapPage = 0;                    // page p shows world p + 1
    int mapPressedButton = -1;          // 6 back, 5 share card, 2 play; performed on release
    float mapFlipStart = -1.0f;         // game clock of the last page turn, -1 none
    int mapFlipFromPage = 0;
    float finishedDotTapTime = -1.0f;   // first tap on a dot of a finished page

    float stageWindowOpenedAt = 0.0f;
    bool stageWindowNoPreview = false;  // a stage never played shows a question instead
    juce::Image stagePreviewImage;      // the last preview frame, 320 x 480
};
} // namespace vorna
