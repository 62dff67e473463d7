#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace vorna
{
// The game's fixed orderings. Every ordering that decides what is drawn or dealt first is
// stable (equal keys keep their input order), so frames and replays are reproducible.

/** Album order: by stage, the ending and the stage-256 board scene counting as stage 256; on
    equal stages a "before" scene comes first. Scene needs id, stage and before. */
template <typename Scene>
void stableSortSceneIndices (std::vector<int>& indices, const std::vector<Scene>& scenes)
{
    auto stageOf = [&] (int i)
    {
        const auto& s = scenes[(size_t) i];
        return (s.id == "ending" || s.id == "color256") ? 256 : s.stage;
    };
    std::stable_sort (indices.begin(), indices.end(), [&] (int a, int b)
    {
        const int sa = stageOf (a), sb = stageOf (b);
        if (sa != sb)
            return sa < sb;
        return scenes[(size_t) a].before && ! scenes[(size_t) b].before;
    });
}

/** Ranking rows: scores descending (mode 0), times ascending (mode 1). Row needs value. */
template <typename Row>
void stableSortRankingRows (std::vector<Row>& rows, int mode)
{
    std::stable_sort (rows.begin(), rows.end(), [mode] (const Row& a, const Row& b)
    {
        return mode == 1 ? a.value < b.value : a.value > b.value;
    });
}

namespace orderings
{
inline float yOf (float y) { return y; }
template <typename Piece> float yOf (const Piece& p) { return p.y; }

inline std::pair<int, int> offsetOf (const std::pair<int, int>& cell) { return cell; }
template <typename Cell> std::pair<int, int> offsetOf (const Cell& cell) { return { cell.dc, cell.dr }; }
} // namespace orderings

/** Pieces drawn from the top of the screen down. Piece needs y, or is the y itself. */
template <typename Piece>
void stableSortPiecesByY (std::vector<int>& indices, const std::vector<Piece>& pieces)
{
    std::stable_sort (indices.begin(), indices.end(), [&] (int a, int b)
    {
        return orderings::yOf (pieces[(size_t) a]) < orderings::yOf (pieces[(size_t) b]);
    });
}

/** The finale cast by depth key, smaller first (a handful of entries: insertion order kept). */
inline void insertionSortCastByDepth (std::vector<int>& indices, const std::vector<float>& depthOf)
{
    std::stable_sort (indices.begin(), indices.end(), [&] (int a, int b)
    {
        return depthOf[(size_t) a] < depthOf[(size_t) b];
    });
}

/** A story scene's cast layers: ids 4 and above before ids 0..3. */
inline void sortLayeredCast (std::vector<int>& ids)
{
    std::stable_sort (ids.begin(), ids.end(), [] (int a, int b)
    {
        return (a >= 4 ? 204 : 292) < (b >= 4 ? 204 : 292);
    });
}

/** Candidate cells around base cell (c0, r0), by the distance of their centres from (px, py):
    nearest first, or farthest first. A cell is a {column offset, row offset} pair or a record
    with dc and dr. */
template <typename Cells>
void sortCellsByDistance (Cells& cells, float px, float py, int c0, int r0, bool nearestFirst)
{
    auto distance = [=] (const auto& c)
    {
        const auto [dc, dr] = orderings::offsetOf (c);
        const float dx = px - (float) (32 + 32 * (c0 + dc));
        const float dy = py - (float) (152 + 32 * (r0 + dr));
        return std::hypot (dx, dy);
    };
    std::stable_sort (cells.begin(), cells.end(), [&] (const auto& a, const auto& b)
    {
        return nearestFirst ? distance (a) < distance (b) : distance (a) > distance (b);
    });
}

/** Cue pairs {key, id}: by key, then by id (a total order). */
inline void sortPiecesByDistance (std::vector<std::pair<float, int32_t>>& cues)
{
    std::sort (cues.begin(), cues.end());
}

/** Int32 values ascending (a std::vector or a juce::Array). */
template <typename Ints>
void sortIntsAscending (Ints& values)
{
    std::sort (values.begin(), values.end());
}
} // namespace vorna
