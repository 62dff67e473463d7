#pragma once

#include "game/engine/PuLeNOverlay.h"
#include "platform/FileLock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vorna::test
{
/** Every writer of a record file, with progress that each would write. */
inline void writeEveryRecord (PuLeNOverlay& c)
{
    c.records.hiScore = 7000;
    c.saveHiScore (false);
    c.records.stageStars[0] = 3;
    saveStars (c.records);
    c.records.stageStars[256] = 3;
    saveStars2 (c.records);
    c.records.crownEarned = true;
    writeCrownFile (c.records);
    c.records.rescued[0] = 99;
    c.records.rescueDirty = true;
    saveRescueCounts (c.records, false);
    c.records.rescued[1] = 5;
    c.records.rescueDirty = true;   // the destructor writes again
    c.records.bestTimes[0] = 50;
    saveBestTimes (c.records, false);
    c.ranking.playerName = "XYZ";
    c.ranking.rankingOpened = true;
    c.saveRankFile();
    c.story.addSeen ("tip_stack");
    c.saveStoryProgressIfAllowed();
}

/** A test with a game settings folder of its own and short ways to its files. */
class GameFolderTest : public ::testing::Test
{
protected:
    explicit GameFolderTest (const juce::String& prefix) : settings (prefix) {}
    juce::File file (const char* name) const { return folder.getChildFile (name); }
    void put (const char* name, const juce::String& text) const { ASSERT_TRUE (file (name).replaceWithText (text, false, false, nullptr)); }
    juce::String get (const char* name) const { return file (name).loadFileAsString(); }

    ScopedGameSettingsFolder settings;
    const juce::File& folder = settings.folder;
};

/** A game folder of its own whose records' lock a test can hold as another process would, and
    headless consoles over it. */
class RecordFolderTest : public GameFolderTest
{
protected:
    using GameFolderTest::GameFolderTest;
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }

    // Another holder of the lock: a second open of the folder excludes this one's like another
    // process's would.
    std::unique_ptr<platform::ScopedFolderLock> holdLock()
    {
        auto lock = std::make_unique<platform::ScopedFolderLock> (folder, 0);
        EXPECT_TRUE (lock->isLocked());
        return lock;
    }

    std::unique_ptr<PuLeNOverlay> makeConsole()
    {
        auto c = std::make_unique<PuLeNOverlay> (false);
        c->stopTimer();
        return c;
    }
};

/** A headless console with its timer stopped: tests drive it through its own entry points.
    The console goes in TearDown, before a derived fixture's members (a settings folder, a
    clock) are destroyed. */
class HeadlessConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c = std::make_unique<PuLeNOverlay> (true);
        c->stopTimer();
    }

    void TearDown() override { c.reset(); }

    /** Orders of the given kinds and one spawned piece per order, none on the board yet. */
    void setOrders (const std::vector<int>& kinds)
    {
        c->play.orderKinds = kinds;
        c->board.orderSlots.clear();
        c->board.pieces.clear();
        c->board.cells.fill (0);
        for (int i = 0; i < (int) kinds.size(); ++i)
        {
            c->board.orderSlots.push_back ({ kinds[(size_t) i], false, -1.0f, false });
            Piece p;
            p.type = kinds[(size_t) i];
            p.orderIndex = i;
            p.id = c->board.nextPieceId++;
            p.spawned = true;
            c->board.pieces.push_back (p);
        }
        c->board.orderCursor = 0;
    }

    /** Puts a piece on a cell of the board, shown and standing at the cell's centre. */
    void put (int index, int col, int row)
    {
        auto& p = c->board.pieces[(size_t) index];
        p.col = col;
        p.row = row;
        p.onBoard = true;
        p.visible = true;
        p.x = board::centreX (col);
        p.y = board::centreY (row);
        c->board.cells[(size_t) board::index (col, row)] = p.id;
    }

    std::unique_ptr<PuLeNOverlay> c;
};

/** The console for the extra screens (ranking, time attack, album): no records, story or
    ranking, on the title with its fade-in over. */
class ExtrasScreenTest : public HeadlessConsoleTest
{
protected:
    void SetUp() override
    {
        HeadlessConsoleTest::SetUp();
        c->records = {};
        c->story = {};
        c->ranking = {};
        c->play.phase = 0;
        c->play.phaseClock = 3.0f;
    }
};
} // namespace vorna::test
