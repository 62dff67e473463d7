#pragma once

#include <vector>

namespace vorna
{
/** The grid of order icons at the top of the play screen: the first fitting size of a fixed
    table, rows of perRow icons centred on x 160 from y 48. */
struct OrderGridLayout
{
    int iconSize = 16;
    int spacing = 22;
    int perRow = 14;
    int rows = 1;
    int count = 0;

    float centreX (int k) const;
    float centreY (int k) const;
    /** Where the list ends: 48 + rows x spacing. */
    int bottom() const { return 48 + rows * spacing; }
};

OrderGridLayout orderGridLayout (int count);

/** The presentation strip of the order presentation: 8, 12 or 16 icons a row by the number of
    order kinds, each row centred on x 160. */
float orderStripX (int slot, int kindCount);
float orderStripY (int slot, int kindCount);
int orderStripIconSize (int kindCount);

/** How far the big picture of the wanted character moves down so that its first opaque row
    stays 4 px below the order list, as an even number of pixels (0 when clear).
    count: unclaimed slots; firstOpaqueRow: the smallest over their kinds; pictureHeight: the
    picture's height in source pixels. */
int orderListClearanceFor (int count, int firstOpaqueRow, int pictureHeight, int size);

/** The queue of the next four wanted characters at the top left. */
struct QueueIconPlace
{
    float centreX = 0.0f;
    int size = 0;
};
/** Position 0 swells with sin(gameClock x 1000 / 130); positions 1..3 slide in from the right
    during the 0.12 s after the cursor moved; one of them swells on each 0.3 s beat. */
std::vector<QueueIconPlace> queueIconPlaces (int queueLength, float gameClock, float slideStart);

} // namespace vorna
