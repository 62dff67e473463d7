/*
 * Checks how a player's name and portrait are packed into a 64-bit tag, and how a rank is chosen
 * either among eight fixed rivals or from a fetched board held in a RankBoardCache. It also checks
 * how takeFetchedBoard trims a service answer (WrBoard) into that cache, and how a
 * WorldRankingState with one cache per mode is written to and read from a CRLF text rank file. The
 * malformed-text tables show how readRankFileText clamps and skips input. Last, it checks that
 * PuLeNOverlay reads the rank file at construction and ranks offline when it has no hooks.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/records/RankFile.h"
#include "game/records/WorldRanking.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vorna;

namespace
{
constexpr int64_t marker = (int64_t) 1 << 56;
// These bounds are the values that saturating reads and writes must reach exactly, rather than
// wrap past.
constexpr int64_t i64max = std::numeric_limits<int64_t>::max();
constexpr int64_t i64min = std::numeric_limits<int64_t>::min();
constexpr int32_t i32max = std::numeric_limits<int32_t>::max();

// Each test gets its own settings folder, and reads the rank file in it to see exactly what
// saveRankFile wrote.
class RankFiles : public ::testing::Test
{
protected:
    juce::File rankFile() const { return folder.getChildFile ("pulen_rank.txt"); }

    vorna::test::ScopedGameSettingsFolder settings { "rank" };
    // The reference is bound while the members are constructed, and members are built in
    // declaration order, so settings must stay declared above it.
    const juce::File& folder = settings.folder;
};

// Ranks are given 1, 2, 3… in the order of the values, and each entry carries the tag marker | 1,
// which reads as name "A" with no portrait. boardFetched is set so that the rank functions consult
// this board instead of the rivals.
RankBoardCache boardOf (std::vector<int64_t> values, int32_t total, int32_t listed)
{
    RankBoardCache b;
    uint32_t rank = 1;
    for (auto v : values)
        b.boardEntries.push_back ({ rank++, v, marker | 1 });
    b.boardTotal = total;
    b.boardListed = listed;
    b.boardFetched = true;
    return b;
}
} // namespace

// In the first case, 'A' gives 1 in bits 0-4, 'B' gives 2 << 5, 'Z' gives 26 << 10, and portrait 0
// is stored as 1 << 15.
TEST (PlayerTag, PackLayoutAndRoundTrip)
{
    // Letters in bits 0-14, portrait plus one in bits 15-18, marker 1 in the top byte.
    EXPECT_EQ (packPlayerTag ("ABZ", 0), marker | 1 | (2 << 5) | (26 << 10) | (1 << 15));
    // Portrait -1 is stored as slot 0, so an empty name leaves only the marker.
    EXPECT_EQ (packPlayerTag ("", -1), marker);
    // The lowercase 'a' and the digit both leave their slots 0, so only 'C' lands, in the third
    // slot. Portrait 8 is outside the accepted range and stores 0.
    EXPECT_EQ (packPlayerTag ("a1C", 8), marker | (3 << 10));   // outside A-Z and a bad portrait stay 0

    struct Row { const char* name; int icon; const char* readName; int readIcon; };
    // A name is cut to three letters, and empty slots are skipped when reading, so "a1C" reads
    // back as "C". Portraits 0 to 7 and -1 survive the round trip.
    const Row rows[] = {
        { "ABC", 0, "ABC", 0 }, { "Z", 7, "Z", 7 }, { "", 3, "", 3 }, { "MEL", -1, "MEL", -1 },
        { "ABCD", 5, "ABC", 5 }, { "a1C", 2, "C", 2 },
    };
    for (const auto& r : rows)
    {
        juce::String name;
        // The value 99 proves that unpacking always writes the portrait, even for -1.
        int icon = 99;
        unpackPlayerTag (packPlayerTag (r.name, r.icon), name, icon);
        EXPECT_EQ (name, r.readName) << r.name;
        EXPECT_EQ (icon, r.readIcon) << r.name;
    }
}

TEST (PlayerTag, TagsThatCarryNoPlayerReadAsQuestionMarks)
{
    struct Row { int64_t tag; const char* name; int icon; };
    const Row rows[] = {
        { 0, "???", -1 },
        { -1, "???", -1 },
        { i64min | marker, "???", -1 },             // top byte 0x81
        { (int64_t) 2 << 56 | 1, "???", -1 },
        { i64max, "???", -1 },
        { marker | 1 | (9 << 15), "A", -1 },        // portrait slots 9..15 name no character
        { marker | 1 | (15 << 15), "A", -1 },
        { marker | 2 | (8 << 15), "B", 7 },
        { marker | 27 | (28 << 5) | (1 << 10), "A", -1 },   // slot values above 26 are no letter
    };
    for (const auto& r : rows)
    {
        // Both outputs start with values no row expects, so a row passes only if unpackPlayerTag
        // overwrites them.
        juce::String name = "x";
        int icon = 99;
        unpackPlayerTag (r.tag, name, icon);
        EXPECT_EQ (name, r.name) << r.tag;
        EXPECT_EQ (icon, r.icon) << r.tag;
    }
}

TEST (WorldRanking, RivalsAndFavouriteCharacter)
{
    // Indexes out of range still give a record: a negative index reads the same record as index 0.
    EXPECT_STREQ (rivalRecord (-5).name, rivalRecord (0).name);
    EXPECT_STREQ (rivalRecord (99).name, "HON");
    EXPECT_EQ (rivalRecord (1).score, 200000);
    EXPECT_EQ (rivalRecord (5).time, 9000);
    for (int i = 0; i < numRivals; ++i)
        EXPECT_EQ (juce::String (rivalRecord (i).name).length(), 3) << i;

    // favouriteCharacter returns the index of the largest count, keeping the lowest index on ties.
    // It returns 7 when no count is above zero, as in the all-zero row and the row whose only
    // nonzero count is -4.
    struct Row { std::array<int64_t, 8> rescued; int expected; };
    const Row rows[] = {
        { {}, 7 },
        { { 0, 0, 0, 0, 0, 0, 0, -4 }, 7 },
        { { 0, 5, 0, 5, 0, 0, 0, 0 }, 1 },   // ties keep the lower index
        { { 1, 2, 3, 9, 9, 0, 0, 10 }, 7 },
        { { 4, 0, 0, 0, 0, 0, 0, 0 }, 0 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (favouriteCharacter (r.rescued), r.expected);
}

// Mode 0 ranks scores, where higher is better, and mode 1 ranks times, where lower is better. An
// equal value ranks after the rival. A value of 0 or below gets rank 0 and its row goes last, at
// index 8.
TEST (WorldRanking, OfflineRanksAmongTheEightRivals)
{
    struct Row { int mode; int64_t value; int32_t rank; int ownIndex; };
    const Row rows[] = {
        { 0, 120000, 4, 3 }, { 0, 400000, 1, 0 }, { 0, 300000, 2, 1 },   // equal value after the rival
        { 0, 1, 9, 8 }, { 0, 10000, 9, 8 }, { 0, 0, 0, 8 }, { 0, -50, 0, 8 },
        { 1, 8500, 4, 3 }, { 1, 5999, 1, 0 }, { 1, 6000, 2, 1 }, { 1, 20000, 9, 8 }, { 1, 0, 0, 8 },
    };
    for (const auto& r : rows)
    {
        // The value -2 is never a valid result, so an unset ownIndex fails the test.
        int ownIndex = -2;
        // With no board, the eight rivals plus the player always make exactly nine rows. The own
        // row carries marker | 7.
        const auto rows9 = buildRankingRows (r.mode, r.value, marker | 7, nullptr, ownIndex);
        ASSERT_EQ (rows9.size(), 9u);
        EXPECT_EQ (ownIndex, r.ownIndex) << r.mode << " " << r.value;
        EXPECT_TRUE (rows9[(size_t) ownIndex].isOwn);
        EXPECT_EQ (rows9[(size_t) ownIndex].displayRank, r.rank) << r.mode << " " << r.value;
        // rankForValue must agree with the displayed rank when it is given the same null board.
        EXPECT_EQ (rankForValue (r.mode, r.value, 0, nullptr), r.rank);
        for (size_t i = 0; i < rows9.size(); ++i)
            if (! rows9[i].isOwn)
            {
                // Rival rows are numbered by their position in the list, so a rival placed below
                // the own row at index 3 shows rank 5.
                EXPECT_EQ (rows9[i].displayRank, (int32_t) i + 1);
                EXPECT_EQ (rows9[i].tag, 0u);
                EXPECT_EQ (rows9[i].value, r.mode == 1 ? rivalRecord (rows9[i].rivalIndex).time
                                                        : rivalRecord (rows9[i].rivalIndex).score);
            }
    }
    // A missing own row (-1) stays -1. Index 3 maps to y 184 and index 12 maps to y 328.
    EXPECT_EQ (ownRankingRowY (-1), -1);
    EXPECT_EQ (ownRankingRowY (3), 76 + 108);
    EXPECT_EQ (ownRankingRowY (12), 76 + 252);
}

// The listed values run from 100000 down to 51000 in steps of 1000. So 500 is below the list and
// can only take the service's own rank.
TEST (WorldRanking, FetchedBoardRanksAndTheServicesOwnRank)
{
    // 50 listed of 1000: a player past the list shows the service's rank only for its own value.
    std::vector<int64_t> values;
    for (int i = 0; i < 50; ++i)
        values.push_back (100000 - 1000 * i);
    auto b = boardOf (values, 1000, 50);
    b.boardOwnValid = true;
    // The own entry is rank 321, value 500, tag marker.
    b.boardOwn = { 321, 500, marker };

    struct Row { int64_t value; bool ownValid; uint32_t ownRank; int32_t rank; };
    const Row rows[] = {
        { 100000, true, 321, 2 },           // inside the list: its position
        { 500, true, 321, 321 },
        { 499, true, 321, 0 },              // not the value the service ranked
        { 500, false, 321, 0 },
        { 500, true, 0xFFFFFFFFu, i32max }, // a huge rank saturates, never wraps negative
    };
    for (const auto& r : rows)
    {
        b.boardOwnValid = r.ownValid;
        b.boardOwn.rank = r.ownRank;
        // The own rank is used only when boardOwnValid is set and the value equals boardOwn.value
        // exactly. Otherwise a value past the list gets rank 0.
        EXPECT_EQ (rankForValue (0, r.value, 0, &b), r.rank) << r.value;
    }

    // The whole board is listed: the position counts.
    auto whole = boardOf ({ 9, 7, 5 }, 3, 3);
    // In mode 0, the values 9 and 7 beat 6, so it ranks 3.
    EXPECT_EQ (rankForValue (0, 6, 0, &whole), 3);
    int ownIndex = -1;
    // Mode 1 sorts the board's rows ascending and inserts the own row among them, giving one row
    // more than the entries. Board rows have no rival (rivalIndex -1) and keep their entry's tag.
    const auto rows4 = buildRankingRows (1, 6, marker | 1, &whole, ownIndex);
    ASSERT_EQ (rows4.size(), 4u);
    EXPECT_EQ (ownIndex, 1);                 // times ascend: 5, own 6, 7, 9
    EXPECT_EQ (rows4[1].displayRank, 2);
    EXPECT_EQ (rows4[0].value, 5);
    EXPECT_EQ (rows4[0].rivalIndex, -1);
    EXPECT_EQ (rows4[0].tag, (uint64_t) (marker | 1));
}

TEST (WorldRanking, TakingAFetchedBoardKeepsFiftyEntries)
{
    WrBoard board;
    board.ok = true;
    board.total = 10;
    for (uint32_t i = 1; i <= 60; ++i)
        board.entries.push_back ({ i, 1000 - (int64_t) i, marker });

    RankBoardCache cache;
    // 60 entries are cut to 50, and boardTotal is raised from 10 to the listed count.
    takeFetchedBoard (cache, board);
    EXPECT_EQ (cache.boardEntries.size(), 50u);
    EXPECT_EQ (cache.boardListed, 50);
    EXPECT_EQ (cache.boardTotal, 50);        // never below the listed count
    EXPECT_TRUE (cache.boardFetched);
    EXPECT_FALSE (cache.boardOwnValid);

    board.hasOwn = true;
    board.own = { 3, 997, marker | 5 };
    board.total = 5000;
    // The entry whose rank equals the own rank (3) is dropped from the list. That is why the 50
    // kept entries reach rank 51 and boardListed becomes 51.
    takeFetchedBoard (cache, board);
    EXPECT_EQ (cache.boardEntries.size(), 50u);
    EXPECT_EQ (cache.boardListed, 51);
    EXPECT_EQ (cache.boardTotal, 5000);
    EXPECT_TRUE (cache.boardOwnValid);
    EXPECT_EQ (cache.boardOwn.rank, 3u);
    EXPECT_EQ (cache.boardEntries[2].rank, 4u);   // the own entry was skipped
    EXPECT_EQ (cache.boardEntries.back().rank, 51u);

    board.entries.resize (4);
    board.total = -3;
    // hasOwn is still set, so rank 3 is dropped again and leaves 3 of the 4 entries. The negative
    // total is raised to the listed count, 4.
    takeFetchedBoard (cache, board);
    EXPECT_EQ (cache.boardEntries.size(), 3u);
    EXPECT_EQ (cache.boardListed, 4);
    EXPECT_EQ (cache.boardTotal, 4);
}

TEST_F (RankFiles, RoundTripThroughTheFile)
{
    WorldRankingState a;
    a.playerName = "MEL";
    a.bestTimeAttack = 12345;
    a.rankingOpened = true;
    a.boards[1] = boardOf ({ 6000, 7000 }, 800, 51);
    a.boards[1].boardEntries.push_back ({ 3, 7100, i64min });   // any tag survives whole
    a.boards[1].boardEntries.push_back ({ 4, 7200, i64max });
    a.boards[1].boardOwnValid = true;
    a.boards[1].boardOwn = { 77, 9100, 0 };

    ASSERT_TRUE (saveRankFile (a, false));
    // Each line is a keyword followed by fields: "wrtotal mode total listed ownValid ownRank
    // ownValue", then "wr mode rank value tag" for each entry. Board 0 was never fetched, so it
    // writes no lines. Tags are written as signed decimals.
    EXPECT_EQ (rankFile().loadFileAsString(),
               "name MEL\r\nta 12345\r\nopened 1\r\nwrtotal 1 800 51 1 77 9100\r\n"
               "wr 1 1 6000 " + juce::String (marker | 1) + "\r\nwr 1 2 7000 " + juce::String (marker | 1) + "\r\n"
               "wr 1 3 7100 -9223372036854775808\r\nwr 1 4 7200 9223372036854775807\r\n");

    WorldRankingState b;
    loadRankFile (b);
    EXPECT_EQ (b.playerName, "MEL");
    EXPECT_EQ (b.bestTimeAttack, 12345);
    EXPECT_TRUE (b.rankingOpened);
    EXPECT_FALSE (b.boards[0].boardFetched);
    const auto& m = b.boards[1];
    EXPECT_TRUE (m.boardFetched);
    EXPECT_EQ (m.boardTotal, 800);
    EXPECT_EQ (m.boardListed, 51);
    EXPECT_TRUE (m.boardOwnValid);
    EXPECT_EQ (m.boardOwn.rank, 77u);
    EXPECT_EQ (m.boardOwn.value, 9100);
    ASSERT_EQ (m.boardEntries.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (m.boardEntries[i].rank, a.boards[1].boardEntries[i].rank);
        EXPECT_EQ (m.boardEntries[i].value, a.boards[1].boardEntries[i].value);
        EXPECT_EQ (m.boardEntries[i].tag, a.boards[1].boardEntries[i].tag);
    }
    EXPECT_EQ (rankFileText (b), rankFileText (a));

    // A copy that knows less takes the file's progress instead of wiping it.
    WorldRankingState fresh;
    // Comparing rankFileText (fresh) to a's text shows that saving also filled the in-memory fresh
    // state from the file, not just the file on disk.
    ASSERT_TRUE (saveRankFile (fresh, false));
    EXPECT_EQ (rankFileText (fresh), rankFileText (a));

    // An empty name is written as "-" and reads back empty.
    ASSERT_TRUE (rankFile().deleteFile());
    WorldRankingState empty;
    ASSERT_TRUE (saveRankFile (empty, false));
    EXPECT_EQ (rankFile().loadFileAsString(), "name -\r\nta 0\r\nopened 0\r\n");
    WorldRankingState c;
    // Starting from "X" proves that loading "name -" actively clears the name.
    c.playerName = "X";
    loadRankFile (c);
    EXPECT_EQ (c.playerName, "");
}

TEST_F (RankFiles, MissingFileKeepsDefaultsAndSilentWritesNothing)
{
    WorldRankingState s;
    loadRankFile (s);
    EXPECT_EQ (s.playerName, "");
    EXPECT_EQ (s.bestTimeAttack, 0);
    EXPECT_FALSE (s.rankingOpened);
    EXPECT_FALSE (s.boards[0].boardFetched);

    s.playerName = "ABC";
    // A silent save returns false and creates no file, even when there is something to write.
    EXPECT_FALSE (saveRankFile (s, true));
    EXPECT_FALSE (rankFile().exists());
}

TEST (RankFileText, MalformedInputTable)
{
    struct Row
    {
        const char* text;
        const char* name;
        int64_t ta;
        bool opened;
        bool fetched0;
        int32_t total0, listed0;
        uint32_t ownRank0;
        int64_t ownValue0;
        size_t entries0, entries1;
    };
    // Names are uppercased, non-letters are dropped, and the result is cut to three letters.
    // Values too large saturate at 1 << 62. Reading "1e999" stops at the 'e' and gives 1. Lines
    // naming a mode other than 0 or 1 are ignored. A wr line adds an entry without setting
    // boardFetched. Non-numeric fields do not drop the row, so board 1 ends up with two entries.
    const Row rows[] = {
        { "", "", 0, false, false, 0, 0, 0, 0, 0, 0 },
        { "name -", "", 0, false, false, 0, 0, 0, 0, 0, 0 },
        { "  name   ab1cd  \r\n", "ABC", 0, false, false, 0, 0, 0, 0, 0, 0 },
        { "name", "", 0, false, false, 0, 0, 0, 0, 0, 0 },                   // one field: skipped
        { "NAME ABC\nnames ABC", "", 0, false, false, 0, 0, 0, 0, 0, 0 },    // keywords match exactly
        { "ta -500", "", 0, false, false, 0, 0, 0, 0, 0, 0 },
        { "ta 99999999999999999999999999", "", (int64_t) 1 << 62, false, false, 0, 0, 0, 0, 0, 0 },
        { "ta nan\nopened inf", "", 0, false, false, 0, 0, 0, 0, 0, 0 },
        { "ta 1e999\nopened 1.0", "", 1, false, false, 0, 0, 0, 0, 0, 0 },
        { "ta 42abc\nopened 1", "", 42, true, false, 0, 0, 0, 0, 0, 0 },
        // A huge total and rank saturate instead of wrapping; listed never exceeds 51.
        { "wrtotal 0 99999999999999999999 9999 1 4294967297 -7", "", 0, false, true, i32max, 51, (uint32_t) i32max, 0, 0, 0 },
        { "wrtotal 0 -5 -5 1 -5 123", "", 0, false, true, 0, 0, 0, 123, 0, 0 },
        { "wrtotal 0 10 5 1 3", "", 0, false, false, 0, 0, 0, 0, 0, 0 },     // truncated: six fields
        { "wrtotal 2 10 5 1 3 4\nwr 2 1 5 6\nwr -1 1 5 6", "", 0, false, false, 0, 0, 0, 0, 0, 0 },
        { "wr 0 1 500", "", 0, false, false, 0, 0, 0, 0, 0, 0 },             // truncated: four fields
        { "wr 0 1 500 7\nwr 1 x y z\nwr 1 2 3 4", "", 0, false, false, 0, 0, 0, 0, 1, 2 },
        { "wrtot", "", 0, false, false, 0, 0, 0, 0, 0, 0 },
    };
    for (const auto& r : rows)
    {
        WorldRankingState s;
        readRankFileText (r.text, s);
        EXPECT_EQ (s.playerName, r.name) << r.text;
        EXPECT_EQ (s.bestTimeAttack, r.ta) << r.text;
        EXPECT_EQ (s.rankingOpened, r.opened) << r.text;
        EXPECT_EQ (s.boards[0].boardFetched, r.fetched0) << r.text;
        EXPECT_EQ (s.boards[0].boardTotal, r.total0) << r.text;
        EXPECT_EQ (s.boards[0].boardListed, r.listed0) << r.text;
        EXPECT_EQ (s.boards[0].boardOwn.rank, r.ownRank0) << r.text;
        EXPECT_EQ (s.boards[0].boardOwn.value, r.ownValue0) << r.text;
        EXPECT_EQ (s.boards[0].boardEntries.size(), r.entries0) << r.text;
        EXPECT_EQ (s.boards[1].boardEntries.size(), r.entries1) << r.text;
        EXPECT_FALSE (s.boards[1].boardFetched) << r.text;
    }
}

TEST (RankFileText, EntryFieldsAreClampedAndBoardsKeepFiftyRows)
{
    juce::String text = "wrtotal 1 3 3 0 0 0\n";
    // Each field of a wr line is checked alone: a negative rank and a negative value become 0,
    // while the tag keeps its sign.
    text << "wr 1 -4 -100 -17\n";
    text << "wr 1 99999999999999999999 99999999999999999999 99999999999999999999\n";
    for (int i = 0; i < 60; ++i)
        text << "wr 1 " << (i + 3) << " " << (7000 + i) << " " << juce::String (marker) << "\n";
    text << "wr 0 1 100 0\n";

    WorldRankingState s;
    // 62 rows reach board 1, and only the first 50 are kept. Entry 49 is the loop's i = 47, which
    // gives value 7047.
    readRankFileText (text, s);
    const auto& e = s.boards[1].boardEntries;
    ASSERT_EQ (e.size(), 50u);
    EXPECT_EQ (e[0].rank, 0u);
    EXPECT_EQ (e[0].value, 0);
    EXPECT_EQ (e[0].tag, -17);
    EXPECT_EQ (e[1].rank, (uint32_t) i32max);
    EXPECT_EQ (e[1].value, (int64_t) 1 << 62);
    EXPECT_EQ (e[1].tag, i64max);
    EXPECT_EQ (e[49].value, 7047);
    EXPECT_EQ (s.boards[0].boardEntries.size(), 1u);   // the other mode still takes its rows
}

TEST_F (RankFiles, ConsoleReadsTheRankFileAndStaysOfflineWithoutHooks)
{
    // The file has a fetched board for mode 0 and a lowercase name. That lets the test show both
    // the uppercasing and that the stored board stays hidden offline.
    ASSERT_TRUE (rankFile().replaceWithText ("name kai\r\nta 8500\r\nopened 1\r\nwrtotal 0 5 5 0 0 0\r\nwr 0 1 999999 0\r\n"));
    const auto before = rankFile().loadFileAsString();
    {
        // Everything the overlay reads comes from the rank file in this test's settings folder.
        PuLeNOverlay c (true);
        EXPECT_EQ (c.ranking.playerName, "KAI");
        EXPECT_EQ (c.ranking.bestTimeAttack, 8500);
        EXPECT_TRUE (c.ranking.rankingOpened);
        EXPECT_EQ (c.ranking.rankingState, -1);

        // No hooks: the fetched board is not shown, the rivals rank the player.
        EXPECT_FALSE (c.isRankingOnline());
        EXPECT_FALSE (c.isBoardFetched (0));
        bool fromBoard = true;
        // Only the rivals are used, so time 8500 ranks 4, matching the offline table, and
        // fromBoard is cleared.
        EXPECT_EQ (c.rankForValue (1, 8500, fromBoard), 4);
        EXPECT_FALSE (fromBoard);

        // A silent console stays offline even with hooks, and never writes the file.
        c.onRankingConnect = [] (bool, std::function<void (int)>) {};
        c.onRankingFetch = [] (int, int, std::function<void (const WrBoard&)>) {};
        EXPECT_FALSE (c.isRankingOnline());
        c.ranking.playerName = "ZZZ";
        // This save must leave the file unchanged; the check after the block confirms that "ZZZ"
        // was never written.
        c.saveRankFile();

        c.records.rescued = { 0, 0, 0, 9, 0, 0, 0, 0 };
        juce::String name;
        int icon = -1;
        // The tag takes its name from ranking.playerName and its portrait from favouriteCharacter
        // (records.rescued). Index 3 holds the only positive count here, so the portrait is 3.
        unpackPlayerTag (c.packPlayerTag(), name, icon);
        EXPECT_EQ (name, "ZZZ");
        EXPECT_EQ (icon, 3);

        int ownIndex = -1;
        // Score 120000 puts the own row at index 3, as in the offline table. The overlay gives
        // that row the tag from its own packPlayerTag.
        const auto rows = c.buildRankingRows (0, 120000, ownIndex);
        EXPECT_EQ (ownIndex, 3);
        EXPECT_EQ (rows[3].tag, (uint64_t) c.packPlayerTag());
    }
    EXPECT_EQ (rankFile().loadFileAsString(), before);
}
