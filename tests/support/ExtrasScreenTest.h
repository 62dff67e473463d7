#pragma once

#include "game/engine/PuLeNOverlay.h"

#include <gtest/gtest.h>
#include <memory>

namespace vorna::test
{
/** A headless console for the extra screens (ranking, time attack, album): timer stopped, no
    records, story or ranking, on the title with its fade-in over. The console goes in TearDown,
    before a derived fixture's members (a settings folder, a clock) are destroyed. */
class ExtrasScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c = std::make_unique<PuLeNOverlay> (true);
        c->stopTimer();
        c->records = {};
        c->story = {};
        c->ranking = {};
        c->play.phase = 0;
        c->play.phaseClock = 3.0f;
    }

    void TearDown() override { c.reset(); }

    std::unique_ptr<PuLeNOverlay> c;
};
} // namespace vorna::test
