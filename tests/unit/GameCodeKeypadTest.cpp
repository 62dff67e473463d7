/*
 * Tests the console's code-entry keypad: where each key's hit area lies, that the codes the
 * results panel shows lead back to a pending start at the expected stage and score, that a code
 * with a broken check field is refused with a shake that decays over time, and how a sixth digit,
 * delete and BACK are handled. The fixture builds one console with the code page already open and
 * drives it only through pressCodeKey at screen coordinates, so every digit goes through the same
 * hit test a real tap would. reopenCodePage clears the pending-start fields and the entry state,
 * so one console can serve every row of a table.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/records/MemoryCode.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Centre of digit d's button on the keypad.
juce::Point<float> keyCentre (int d) { return { 76.0f + 56.0f * (float) (d % 4), 288.0f + 48.0f * (float) (d / 4) }; }

class CodeKeypad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The same constructor argument the hi-score test uses for its silent copy, which writes
        // no file and calls no hook.
        console = std::make_unique<PuLeNOverlay> (true);
        // The page is opened directly instead of being reached from the title.
        console->screens.codeEntryOpen = true;
    }
    void TearDown() override
    {
        console.reset();
    }
    // Each digit becomes a press at its key's centre, so the digits must be 0 to 7 to land on the
    // two rows of four keys. For example, keyCentre (7) is (76 + 56 * 3, 288 + 48) = (244, 336).
    void type (const memorycode::Digits& digits)
    {
        for (int d : digits)
            console->pressCodeKey (keyCentre (d).x, keyCentre (d).y);
    }
    // OK sits in the third row under the last column, and delete sits under the first column.
    void pressOk() { console->pressCodeKey (244.0f, 388.0f); }
    // Back to the title and onto a freshly opened code page, as between two codes a player types.
    // The table reuses one console: setting one up (sprites, scenes, records) is what costs.
    void reopenCodePage()
    {
        // Returning to phase 0 and clearing the pending fields means a row can't pass on what the
        // previous row left behind. The success checks below expect phase 1 after OK.
        console->enterPhase (0);
        console->play.pendingStart = false;
        console->play.pendingStage = 0;
        console->play.pendingScore = -1;
        console->codeEntry = {};
        console->screens.codeEntryOpen = true;
    }
    void pressDelete() { console->pressCodeKey (76.0f, 388.0f); }

    // Each fixture gets its own settings folder, so records and settings from other tests don't
    // leak in.
    vorna::test::ScopedGameSettingsFolder settings { "keypad" };
    const juce::File& folder = settings.folder;
    std::unique_ptr<PuLeNOverlay> console;
};
} // namespace

// Key 0 is centred at (76, 288) and reaches just short of 24 px across and 23 px down each way. So
// x 99.9 hits and 100 misses, 52.1 hits and 52 misses, and y 311 falls in the gap before the next
// row. Key 1's area likewise starts just past x 108.
TEST (CodeKeypadKeys, HitAreas)
{
    struct Row { float x, y; int digit; };
    const Row table[] = {
        { 76, 288, 0 }, { 244, 288, 3 }, { 76, 336, 4 }, { 244, 336, 7 },
        { 99.9f, 310.9f, 0 }, { 100, 288, -1 }, { 76, 311, -1 }, { 52.1f, 265.1f, 0 }, { 52, 288, -1 },
        { 160, 312, -1 }, { 108.1f, 300, 1 }, { 108.1f, 312, -1 },
    };
    for (const auto& r : table)
        EXPECT_EQ (PuLeNOverlay::codeKeyAt (r.x, r.y), r.digit) << r.x << "," << r.y;
}

// A clear resumes at the next stage (1 to 2, 100 to 101), but a clear at 256 and any time-out stay
// on the same stage. The resume score is whatever the code carries, which can be lower than the
// score on the panel.
TEST_F (CodeKeypad, EveryCodeTheResultsShowResumesItsStage)
{
    // The codes the results panel shows for a few stages and scores, after a clear and a time-out.
    struct Row { int stage; bool timedOut; double score, startScore; int resumeStage, resumeScore; };
    const Row table[] = {
        { 12, true, 9000, 7999, 12, 5000 },
        { 256, false, 123456, 0, 256, 80000 },
        { 1, false, 0, 0, 2, 0 },
        { 100, false, 60000000, 0, 101, 50000000 },
        { 77, true, 2500, 2000, 77, 2000 },
    };
    for (const auto& r : table)
    {
        reopenCodePage();
        type (memorycode::codeForResults (r.stage, r.timedOut, r.score, r.startScore));
        pressOk();
        EXPECT_FALSE (console->screens.codeEntryOpen) << r.stage;
        EXPECT_TRUE (console->play.pendingStart) << r.stage;
        EXPECT_EQ (console->play.pendingStage, r.resumeStage) << r.stage;
        EXPECT_EQ (console->play.pendingScore, r.resumeScore) << r.stage;
        // An accepted code leaves the code page and moves the console to phase 1.
        EXPECT_EQ (console->play.phase, 1) << r.stage;
    }
    // Every stage round-trips.
    for (int stage = 1; stage <= 256; ++stage)
    {
        // ASSERT stops at the first stage that fails, instead of reporting up to 256 failures.
        reopenCodePage();
        type (memorycode::encode (stage, 20000));
        pressOk();
        ASSERT_TRUE (console->play.pendingStart) << stage;
        ASSERT_EQ (console->play.pendingStage, stage);
        ASSERT_EQ (console->play.pendingScore, 20000);
    }
}

TEST_F (CodeKeypad, WrongChecksumShakesAndKeepsTheDigits)
{
    // Change the check field of a valid code: the stage bits stay plausible.
    const auto good = memorycode::encode (40, 10000);
    // The digits are octal places, most significant first. For example, {1, 2, 3, 4, 5} gives
    // 1*4096 + 2*512 + 3*64 + 4*8 + 5 = 5349.
    int word = 0;
    for (int d : good)
        word = word * 8 + d;
    const int plain = memorycode::unscramble (word);
    // The plain word is changed in bit 12 only and then scrambled again, so the result is still a
    // well-formed five-digit code.
    const int bad = memorycode::scramble (plain ^ (1 << 12));
    memorycode::Digits digits {};
    // This undoes the loop above: digit 4 takes bits 0 to 2 and digit 0 takes bits 12 to 14.
    for (int i = 4; i >= 0; --i)
        digits[(size_t) i] = (bad >> (3 * (4 - i))) & 7;
    // This guards that the altered code really is invalid, so the checks below test the refusal
    // and not a code that happens to be valid.
    ASSERT_FALSE (memorycode::decode (digits).has_value());

    type (digits);
    pressOk();
    EXPECT_TRUE (console->screens.codeEntryOpen);
    EXPECT_FALSE (console->play.pendingStart);
    // The shake starts at 0.8 and falls by the elapsed time, 0.8 - 0.5 = 0.3, and then stops at 0
    // instead of going to -0.2. All five digits stay so the player can correct them.
    EXPECT_FLOAT_EQ (console->codeEntry.codeShake, 0.8f);
    EXPECT_EQ (console->codeEntry.codeDigitCount, 5);
    EXPECT_EQ (console->play.phase, 0);
    console->updateCodeEntry (0.5f);
    EXPECT_NEAR (console->codeEntry.codeShake, 0.3f, 1e-5);
    console->updateCodeEntry (0.5f);
    EXPECT_EQ (console->codeEntry.codeShake, 0.0f);
}

TEST_F (CodeKeypad, SixthDigitDeleteAndClose)
{
    type ({ 1, 2, 3, 4, 5 });
    // A sixth digit is dropped: the count stays 5 and slot 4 keeps its 5.
    console->pressCodeKey (keyCentre (6).x, keyCentre (6).y);
    EXPECT_EQ (console->codeEntry.codeDigitCount, 5);
    EXPECT_EQ (console->codeEntry.codeDigits[4], 5);
    pressDelete();
    EXPECT_EQ (console->codeEntry.codeDigitCount, 4);
    // A deleted slot goes back to -1.
    EXPECT_EQ (console->codeEntry.codeDigits[4], -1);
    console->pressCodeKey (keyCentre (6).x, keyCentre (6).y);
    EXPECT_EQ (console->codeEntry.codeDigits[4], 6);

    pressDelete();
    pressOk();   // four digits: OK is ignored
    EXPECT_TRUE (console->screens.codeEntryOpen);
    // No shake either: a short code isn't treated as a wrong one.
    EXPECT_EQ (console->codeEntry.codeShake, 0.0f);

    console->pressCodeKey (76.0f, 311.0f);   // between the rows: nothing, and the page stays
    EXPECT_TRUE (console->screens.codeEntryOpen);
    // A non-finite x is ignored even at the height of the BACK band.
    console->pressCodeKey (std::numeric_limits<float>::infinity(), 420.0f);
    EXPECT_TRUE (console->screens.codeEntryOpen);
    console->pressCodeKey (10.0f, 420.0f);   // the BACK band, any x
    EXPECT_FALSE (console->screens.codeEntryOpen);
}
