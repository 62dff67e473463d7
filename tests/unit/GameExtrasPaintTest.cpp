// The album, the ranking list and the name entry drawn into the console's frame: plates, own
// row, medals, the END key's colour and the name places, checked at shape centres.

#include "game/engine/PuLeNOverlay.h"
#include "support/ConsoleFixtures.h"
#include "support/TestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
class ExtrasPaint : public vorna::test::ExtrasScreenTest
{
protected:
    void SetUp() override
    {
        ExtrasScreenTest::SetUp();
        c->play.gameClock = 0.1f;
    }

    juce::Image draw (void (PuLeNOverlay::*painter) (juce::Graphics&))
    {
        juce::Image frame (juce::Image::ARGB, 320, 480, true);
        juce::Graphics g (frame);
        ((*c).*painter) (g);
        return frame;
    }
};
} // namespace

TEST_F (ExtrasPaint, AlbumPlatesTakeTheirSceneColourAndTheLastPageHoldsTheRest)
{
    std::vector<SceneScript::Scene> list;
    for (const char* id : { "tip_a", "hint_b", "meet_c", "story_d", "tip_e", "tip_f", "hint_g" })
    {
        SceneScript::Scene s;
        s.id = id;
        s.name = id;
        s.stage = 5 + (int) list.size();
        if (juce::String (id).startsWith ("meet"))
            s.chara = "hime,kai";
        list.push_back (s);
        c->story.addSeen (id);
    }
    c->scenes = list;
    c->screens.memoriesOpen = true;

    const auto page0 = draw (&PuLeNOverlay::drawMemories);
    const uint32_t expected[] = { 0xFF007800, 0xFF0000BC, 0xFFA80020, 0xFF000000, 0xFF007800, 0xFF007800 };
    for (int j = 0; j < 6; ++j)
        EXPECT_GT (test::countColour (page0, { 40, 60 + 58 * j, 20, 40 }, expected[j]), 200) << "row " << j;
    // Two pages: the "<" is pale on the first page, ">" dark.
    EXPECT_GT (test::countColour (page0, { 150, 425, 30, 25 }, 0xFFCCCCCC), 0);
    EXPECT_GT (test::countColour (page0, { 262, 425, 30, 25 }, 0xFF555555), 0);

    c->memories.memoriesPage = 9;   // clamped to the last page
    const auto page1 = draw (&PuLeNOverlay::drawMemories);
    EXPECT_EQ (c->memories.memoriesPage, 1);
    EXPECT_GT (test::countColour (page1, { 40, 60, 20, 40 }, 0xFF0000BC), 200);
    EXPECT_EQ (page1.getPixelAt (50, 60 + 58 + 20).getARGB(), 0xFFFFFFFFu);   // no second row
}

TEST_F (ExtrasPaint, RankingListShowsTheOwnRowOnItsDarkPanelAndMedalsForTheTopThree)
{
    c->screens.rankingOpen = true;
    c->records.hiScore = 120000;   // fourth offline
    c->rankingScreen.rankingMode = 0;
    c->rankingScreen.rankingRevealTime = 1.0f;
    const auto frame = draw (&PuLeNOverlay::drawRankingScreens);
    const int ownTop = 36 * 3 + 74;
    EXPECT_GT (test::countColour (frame, { 150, ownTop + 4, 60, 28 }, 0xFF111111), 1500);
    // Gold, silver and bronze at rows 0..2, none at row 4.
    EXPECT_GT (test::countColour (frame, { 14, 84, 14, 14 }, 0xFFF7B500), 0);
    EXPECT_GT (test::countColour (frame, { 14, 120, 14, 14 }, 0xFFBCBCBC), 0);
    EXPECT_GT (test::countColour (frame, { 14, 156, 14, 14 }, 0xFFE45C10), 0);
    EXPECT_EQ (test::countColour (frame, { 14, 228, 14, 14 }, 0xFFF7B500), 0);
    // Rows appear one by one: at 0.16 s only two.
    c->rankingScreen.rankingRevealTime = 0.16f;
    const auto early = draw (&PuLeNOverlay::drawRankingScreens);
    EXPECT_GT (test::countColour (early, { 14, 120, 14, 14 }, 0xFFBCBCBC), 0);
    EXPECT_EQ (test::countColour (early, { 14, 156, 14, 14 }, 0xFFE45C10), 0);
}

TEST_F (ExtrasPaint, NameEntryEndKeyTurnsRedOnceALetterIsTyped)
{
    c->screens.rankingOpen = true;
    c->openNameEntry();
    const juce::Rectangle<int> endKey { 260, 344, 40, 40 };
    auto empty = draw (&PuLeNOverlay::drawRankingScreens);
    EXPECT_GT (test::countColour (empty, endKey, 0xFFCCCCCC), 0);
    EXPECT_EQ (test::countColour (empty, endKey, 0xFFDD2222), 0);

    c->pressNameKey (0);
    auto one = draw (&PuLeNOverlay::drawRankingScreens);
    EXPECT_GT (test::countColour (one, endKey, 0xFFDD2222), 0);
    EXPECT_GT (test::countColour (one, { 100, 162, 24, 28 }, 0xFF111111), 0);   // the typed A

    // Three letters: the cursor bar stays under the third place.
    c->pressNameKey (1);
    c->pressNameKey (2);
    c->play.gameClock = 0.1f;   // blink on
    auto three = draw (&PuLeNOverlay::drawRankingScreens);
    EXPECT_EQ (three.getPixelAt (100 + 96 + 12, 199).getARGB(), 0xFF111111u);
    EXPECT_EQ (three.getPixelAt (100 + 48 + 12, 199).getARGB(), 0xFF888888u);
}
