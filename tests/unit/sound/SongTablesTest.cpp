// Every stated figure of the two songs' tables.
#include "game/sound/SongTables.h"

#include <gtest/gtest.h>
#include <map>

using namespace vorna;

namespace
{
// Expected totals for one table: row count, first start, furthest end, rows per kind, and the
// lowest and highest note over kinds below 4. A lowNote of -1 skips the range check.
struct Figure
{
    const char* name;
    bool mainSong;
    int table;
    int count;
    int firstStart, lastEnd;
    std::map<int, int> kinds;
    int lowNote, highNote; // over tonal kinds, or the period index of pitched noise
};

// The flag selects between main and short tables. The index is passed through unchanged.
PuLeNApu::NoteSpan spanOf (const Figure& f)
{
    return f.mainSong ? songs::mainSongTable (f.table) : songs::shortSongTable (f.table);
}

// The counts add up to the 2215 checked at the end: 554 for the short song and 1661 for the main
// song. Short noise has only kinds 4..6, so it has no note range.
const Figure figures[] = {
    { "short pulse 1", false, 0, 87, 0, 53080, { { 2, 87 } }, 66, 85 },
    { "short pulse 2", false, 1, 218, 0, 53080, { { 1, 192 }, { 2, 26 } }, 54, 83 },
    { "short triangle", false, 2, 85, 0, 53230, { { 0, 85 } }, 30, 47 },
    { "short noise", false, 3, 164, 0, 52860, { { 4, 41 }, { 5, 38 }, { 6, 85 } }, -1, -1 },
    { "main pulse 1", true, 0, 421, 7680, 70799, { { 1, 421 } }, 59, 76 },
    { "main pulse 2", true, 1, 229, 1440, 71040, { { 2, 179 }, { 3, 50 } }, 43, 83 },
    { "main triangle", true, 2, 206, 1920, 70980, { { 0, 206 } }, 31, 52 },
    { "main noise", true, 3, 525, 1920, 71036, { { 3, 122 }, { 4, 100 }, { 5, 165 }, { 6, 138 } }, 0, 15 },
    { "main break", true, 4, 61, 38382, 40316, { { 3, 61 } }, 0, 15 },
    { "main fever", true, 5, 219, 40380, 70859, { { 1, 219 } }, 63, 71 },
};
} // namespace

// For each table this checks: starts never decrease, every length is positive, volume is at most
// 15, rows of kind 4 and above carry note 0, and every triangle row (table 2) is at full volume.
TEST (SongTables, EveryTableKeepsItsCountSpanKindsAndRange)
{
    int total = 0;
    for (const auto& f : figures)
    {
        SCOPED_TRACE (f.name);
        const auto span = spanOf (f);
        ASSERT_EQ (span.count, f.count);
        total += span.count;
        EXPECT_EQ (span.notes[0].startMs, f.firstStart);
        // low starts at 1000 and high at -1 so that any tonal note replaces them. lastEnd is a
        // running maximum of start + length, not the last row's end, because rows are sorted only
        // by start.
        int lastEnd = 0, low = 1000, high = -1;
        std::map<int, int> kinds;
        for (int i = 0; i < span.count; ++i)
        {
            const auto& n = span.notes[i];
            if (i > 0)
            {
                EXPECT_LE (span.notes[i - 1].startMs, n.startMs) << "sorted, row " << i;
            }
            EXPECT_GT (n.lengthMs, 0) << i;
            EXPECT_LE (n.volume, 15) << i;
            lastEnd = std::max (lastEnd, n.startMs + n.lengthMs);
            ++kinds[n.kind];
            if (n.kind < 4)
            {
                low = std::min (low, (int) n.note);
                high = std::max (high, (int) n.note);
            }
            else
            {
                EXPECT_EQ (n.note, 0) << "drum row " << i;
            }
            if (f.table == 2)
            {
                EXPECT_EQ (n.volume, 15) << "triangle row " << i;
            }
        }
        EXPECT_EQ (lastEnd, f.lastEnd);
        EXPECT_EQ (kinds, f.kinds);
        if (f.lowNote >= 0)
        {
            EXPECT_EQ (low, f.lowNote);
            EXPECT_EQ (high, f.highNote);
        }
    }
    EXPECT_EQ (total, 2215);
}

// expectRows compares the leading rows of a span in order. i is incremented before the messages,
// so failures name rows from 1.
TEST (SongTables, TellingRowsAreInPlace)
{
    struct Row
    {
        int start, length, note, volume, kind;
    };
    const auto expectRows = [] (PuLeNApu::NoteSpan span, std::initializer_list<Row> rows)
    {
        int i = 0;
        for (const auto& r : rows)
        {
            const auto& n = span.notes[i++];
            EXPECT_EQ (n.startMs, r.start) << i;
            EXPECT_EQ (n.lengthMs, r.length) << i;
            EXPECT_EQ (n.note, r.note) << i;
            EXPECT_EQ (n.volume, r.volume) << i;
            EXPECT_EQ (n.kind, r.kind) << i;
        }
    };
    // Main table 1 opens with the five pickup rows from 1440 ms, each 120 or 60 ms long. Its sixth
    // row, at 1920 ms, is of kind 2.
    expectRows (songs::mainSongTable (1), { { 1440, 120, 59, 12, 3 }, { 1560, 120, 71, 14, 3 }, { 1680, 120, 83, 14, 3 },
                                            { 1800, 60, 83, 12, 3 }, { 1860, 60, 83, 11, 3 }, { 1920, 706, 47, 15, 2 } });
    expectRows (songs::mainSongTable (4), { { 38382, 6, 8, 15, 3 }, { 38394, 70, 8, 13, 3 }, { 38464, 60, 7, 15, 3 } });
    expectRows (songs::shortSongTable (0), { { 0, 880, 83, 14, 2 }, { 1200, 280, 78, 14, 2 }, { 1500, 280, 80, 14, 2 } });

    // The first four noise rows are all kind 5 and 60 ms long, at 1920, 2160, 2280 and 2400 ms.
    const auto noise = songs::mainSongTable (3);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (noise.notes[i].kind, 5);
        EXPECT_EQ (noise.notes[i].lengthMs, 60);
    }
    EXPECT_EQ (noise.notes[0].startMs, 1920);
    EXPECT_EQ (noise.notes[1].startMs, 2160);
    EXPECT_EQ (noise.notes[2].startMs, 2280);
    EXPECT_EQ (noise.notes[3].startMs, 2400);
}

TEST (SongTables, SectionsStayInsideTheirBounds)
{
    // Only pulse 2's pickup sounds before 1920 ms; nothing of the four main tables starts in
    // the break bar, which belongs to the fill; the fill and the fever line keep to their parts.
    for (int t = 0; t < 4; ++t)
    {
        // Table 1 is the only one allowed to start before 1920. The break window runs
        // 38382..40320, and no row may end after 71040.
        const auto span = songs::mainSongTable (t);
        for (int i = 0; i < span.count; ++i)
        {
            const auto& n = span.notes[i];
            if (t != 1)
            {
                EXPECT_GE (n.startMs, 1920) << t << ":" << i;
            }
            EXPECT_FALSE (n.startMs >= 38382 && n.startMs < 40320) << t << ":" << i;
            EXPECT_LE (n.startMs + n.lengthMs, 71040) << t << ":" << i;
        }
    }
    const auto pickup = songs::mainSongTable (1);
    // Counts pickup rows before 1920: exactly the five checked in the previous test.
    int beforeIntro = 0;
    for (int i = 0; i < pickup.count; ++i)
        beforeIntro += pickup.notes[i].startMs < 1920 ? 1 : 0;
    EXPECT_EQ (beforeIntro, 5);

    // The fill must end by 40320, where the fever line's rows begin.
    const auto fill = songs::mainSongTable (4);
    for (int i = 0; i < fill.count; ++i)
        EXPECT_LE (fill.notes[i].startMs + fill.notes[i].lengthMs, 40320);
    const auto fever = songs::mainSongTable (5);
    for (int i = 0; i < fever.count; ++i)
        EXPECT_GE (fever.notes[i].startMs, 40320);

    // The short song's loop (4800 to 43200 ms) and ending (from 43200 ms) start on bar lines
    // of 2400 ms with a note on every voice.
    for (int t = 0; t < 4; ++t)
    {
        // Each short table must have a row starting exactly at 4800 and one at 43200.
        const auto span = songs::shortSongTable (t);
        bool atLoop = false, atEnding = false;
        for (int i = 0; i < span.count; ++i)
        {
            atLoop |= span.notes[i].startMs == 4800;
            atEnding |= span.notes[i].startMs == 43200;
        }
        EXPECT_TRUE (atLoop && atEnding) << t;
    }
    // An index past the last table yields an empty span rather than a row: 4 for the short song
    // and 6 for the main song.
    EXPECT_EQ (songs::shortSongTable (4).count, 0);
    EXPECT_EQ (songs::mainSongTable (6).count, 0);
}
