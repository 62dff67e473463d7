/*
 * Unit tests for the story finale driven through a PuLeNOverlay console and the free functions in
 * finale and storysound. The helpers build a console with no saved state or scenes, a one-scene
 * ending script and a scoped pictures folder. runFinale advances the finale in small fixed steps
 * because the finale only moves when updateFinale is called. The tests check the pure timing and
 * shape tables first, then the full timeline stage by stage, typing, taps, screenshots and, with
 * an open audio device, how the finale clock follows the chip's song.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/story/Finale.h"
#include "game/story/StorySounds.h"
#include "platform/SpecialFolders.h"
#include "sound/SoundTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace finaletest
{
// Builds a console whose state comes only from the test. stopTimer keeps the console's own timer
// from advancing anything, so only explicit updateFinale calls move the finale. Records, story
// progress and scenes are cleared so saved data cannot change stages or seen marks.
std::unique_ptr<PuLeNOverlay> makeFinaleConsole()
{
    auto c = std::make_unique<PuLeNOverlay> (true);
    c->stopTimer();
    c->records = {};
    c->story = {};
    c->scenes.clear();
    c->language = 1;
    return c;
}

/** A scene "ending" with the given pages: "key:text" (text lines split at '|') and a tag each. */
PuLeNOverlay::Scene endingScene (std::initializer_list<std::pair<const char*, const char*>> pages)
{
    // The pages, speakers and fx lists are filled in parallel, so index i in each describes the
    // same page. For example, { "rufo:Line one", "" } adds speaker "rufo", page "Line one" and an
    // empty tag.
    PuLeNOverlay::Scene s;
    s.id = "ending";
    for (const auto& [page, tag] : pages)
    {
        // The text before the first ':' becomes the speaker key and the rest becomes the page. '|'
        // stands for a line break, so "a|b" becomes the two lines "a" and "b".
        const auto p = juce::String::fromUTF8 (page);
        s.speakers.add (p.upToFirstOccurrenceOf (":", false, false));
        s.pages.add (p.fromFirstOccurrenceOf (":", false, false).replaceCharacter ('|', '\n'));
        s.fx.add (tag);
    }
    return s;
}

// The loop stops early once the finale turns inactive. The last step is clamped so the clock lands
// on until instead of overshooting. The 1e-5 margin stops a float remainder from causing one extra
// tiny step.
void runFinale (PuLeNOverlay& c, float until, float dt = 0.01f)
{
    while (c.finale.active && c.finale.clock < until - 1e-5f)
        c.updateFinale (std::min (dt, until - c.finale.clock));
}

/** A pictures folder of our own while it lives; unavailable means "no pictures folder". */
struct PicturesRoot
{
    // Each instance gets a fresh temporary root, so files from one test never show up in another.
    juce::File root = test::makeTempFolder ("finalepics");
    explicit PicturesRoot (bool available)
    {
        // An empty juce::File as the third root is how the platform layer is given no pictures
        // folder. The app-data and docs roots still point inside the temporary root.
        platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"),
                                  available ? root.getChildFile ("Pictures") : juce::File());
    }
    // The folder roots are cleared before the files are deleted, so later tests do not inherit
    // paths that no longer exist.
    ~PicturesRoot()
    {
        platform::clearFolderRoots();
        root.deleteRecursively();
    }
    // The subfolder where screenshots are expected to be written under the pictures root.
    juce::File folder() const { return root.getChildFile ("Pictures").getChildFile ("PuLeN"); }
};

// Offsets follow the PNG format: bytes 1 to 3 spell "PNG", and byte 25 is the IHDR colour type,
// where 2 means truecolour without alpha. The 26-byte minimum keeps b[25] in range, and a file
// that cannot be read counts as not RGB.
bool isRgbPng (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 26)
        return false;
    const auto* b = static_cast<const uint8_t*> (bytes.getData());
    return b[1] == 'P' && b[2] == 'N' && b[3] == 'G' && b[25] == 2;
}
} // namespace finaletest

using namespace finaletest;

TEST (StoryFinale, ClockFollowsTheSong)
{
    // Each row holds the inputs to followSong: frame step, finale clock, clock at song start, song
    // position, chip render count and last seen count. expected is the step the finale should
    // take.
    struct Row { float dt, clock, start; double song; int count, seen; float expected; };
    // In the first row clock + dt − start = 10.016 − 5.3 = 4.716, which matches the song, so the
    // full 0.016 is expected. In the row with dt 0.2 the song lags by 0.15, and 0.2 − 0.15 = 0.05
    // is below half a frame, so 0.1 is expected. In the row with dt 0.5 the song lags by 0.13, and
    // 0.5 − 0.13 = 0.37 stays above 0.25, so 0.37 is expected.
    const Row rows[] = {
        { 0.016f, 10.0f, 5.3f, 4.716, 5, 4, 0.016f },           // in step
        { 0.016f, 10.0f, 5.3f, 4.716 + 0.1, 5, 4, 0.016f },     // within 0.12 s: no correction
        { 0.016f, 10.0f, 5.3f, 4.716 + 0.5, 5, 4, 0.516f },     // song ahead: catch up at once
        { 0.016f, 10.0f, 5.3f, 4.716 - 0.5, 5, 4, 0.008f },     // song behind: at most half speed
        { 0.016f, 10.0f, 5.3f, 4.716 - 0.13, 5, 4, 0.008f },
        { 0.2f, 10.0f, 5.3f, 4.9 - 0.15, 5, 4, 0.1f },          // never below half the frame
        { 0.5f, 10.0f, 5.3f, 5.2 - 0.13, 5, 4, 0.37f },         // dt + e when that is more than half
        { 0.016f, 10.0f, 5.3f, 4.716 - 0.5, 4, 4, 0.016f },     // a chip that has not rendered: no slowing
    };
    for (const auto& r : rows)
        EXPECT_NEAR (finale::followSong (r.dt, r.clock, r.start, r.song, r.count, r.seen), r.expected, 1e-4)
            << r.song;

    // The result is the next bar after the mark, but never earlier than the second argument. With
    // the mark at 27 and now at 31, the bar at 29.3 has already passed, so 31 is returned. A mark
    // exactly on a bar moves 2.4 s on, from 29.3 to 31.7.
    EXPECT_FLOAT_EQ (finale::barAfterMark (27.0f, 27.0f), 29.3f);
    EXPECT_FLOAT_EQ (finale::barAfterMark (27.0f, 31.0f), 31.0f);
    EXPECT_FLOAT_EQ (finale::barAfterMark (29.3f, 29.3f), 31.7f);   // on a bar: the next one
}

TEST (StoryFinale, SmallTables)
{
    // From these three values, each tick adds 0.07 s (3.19 to 3.47 over four ticks). Each chip
    // index starts 0.36 s later (3.47 to 4.91 over four chips).
    EXPECT_NEAR (finale::colourTickTime (4, 0), 3.19f, 1e-5);
    EXPECT_NEAR (finale::colourTickTime (4, 4), 3.47f, 1e-5);
    EXPECT_NEAR (finale::colourTickTime (8, 4), 4.91f, 1e-5);

    struct Key { const char* key; int pos; };
    // The eight names map to positions 0 to 7, and "hime" and "vevore" share 8. "all", unknown
    // keys and the empty key all give -2, the value the timeline test later expects for an "all"
    // page.
    for (const auto& k : { Key { "rufo", 0 }, Key { "oji", 1 }, Key { "melody", 2 }, Key { "pano", 3 }, Key { "neko", 4 },
                           Key { "tabizuki", 5 }, Key { "succer", 6 }, Key { "honya", 7 }, Key { "hime", 8 },
                           Key { "vevore", 8 }, Key { "all", -2 }, Key { "nobody", -2 }, Key { "", -2 } })
        EXPECT_EQ (finale::speakerForKey (k.key), k.pos) << k.key;

    // The progress moves in thirds over 5.0 to 5.5 s rather than smoothly, and it stays clamped at
    // 1 afterwards.
    for (auto [t, p] : { std::pair { 5.0f, 0.0f }, { 5.35f, 1.0f / 3.0f }, { 5.45f, 2.0f / 3.0f }, { 5.5f, 1.0f }, { 9.0f, 1.0f } })
        EXPECT_NEAR (finale::skyProgress (t), p, 1e-5) << t;

    // 0.8726646 rad is π·0.1/0.36, so the hop height is 18·sin(π·t/duration). It is exactly zero
    // before the start and at the end of the hop.
    EXPECT_NEAR (finale::hopCurve (0.1f, 18.0f, 0.36f), 18.0f * std::sin (0.8726646f), 1e-3);
    EXPECT_EQ (finale::hopCurve (-0.01f, 18.0f, 0.36f), 0.0f);
    EXPECT_EQ (finale::hopCurve (0.36f, 18.0f, 0.36f), 0.0f);

    // Index 8 sits at a fixed centre point, unlike indices 0 to 7, whose x depends on the time
    // argument.
    EXPECT_NEAR (finale::castHome (3, 19.9f).x, 130.4f, 1e-3);
    EXPECT_NEAR (finale::castHome (0, 19.9f).x, 20.0f, 1e-3);
    EXPECT_NEAR (finale::castHome (7, 25.0f).x, 300.0f, 1e-3);
    EXPECT_EQ (finale::castHome (8, 25.0f), juce::Point<float> (160.0f, 96.0f));

    // Rufo's run is active at 2.4 s and over by 8.8 s. The facing value changes along the path,
    // from 3 at 2.4 s to 2 at 6.0 s.
    const auto run1 = finale::rufoRunPath (2.4f);
    EXPECT_TRUE (run1.active);
    EXPECT_NEAR (run1.x, 155.0f, 1e-3);
    EXPECT_EQ (run1.facing, 3);
    EXPECT_FALSE (finale::rufoRunPath (8.8f).active);
    EXPECT_EQ (finale::rufoRunPath (6.0f).facing, 2);

    // At amount 0 the colour becomes a grey with equal channels. At amount 1 it is returned bit
    // for bit.
    const auto grey = finale::saturateColour (juce::Colour (0xFF3CBCFC), 0.0f);
    EXPECT_EQ (grey.getRed(), grey.getGreen());
    EXPECT_EQ (finale::saturateColour (juce::Colour (0xFF3CBCFC), 1.0f).getARGB(), 0xFF3CBCFCu);
}

TEST (StoryFinale, BurstRingsAndSparks)
{
    std::vector<EndingParticle> sparks;
    storytime::StoryRandom rng { 256 };
    // With base speeds 140 and 92, the bounds below are ±8 %: 140·0.92 = 128.8, 140·1.08 = 151.2,
    // 92·0.92 = 84.64 and 92·1.08 = 99.36. The outer ring uses colour 4 and the inner ring colour
    // 1.
    finale::burst (sparks, rng, 100.0f, 180.0f, 4, 1, 2, 1.0f);
    // The 22 outer sparks come first, then the 16 inner ones, then a single flash appended last.
    ASSERT_EQ (sparks.size(), 22u + 16u + 1u);
    for (size_t i = 0; i < 38; ++i)
    {
        const float speed = std::hypot (sparks[i].vx, sparks[i].vy);
        if (i < 22)
        {
            EXPECT_EQ (sparks[i].colour, 4u);
            EXPECT_GE (speed, 128.8f - 1e-3f);
            EXPECT_LE (speed, 151.2f + 1e-3f);
        }
        else
        {
            EXPECT_EQ (sparks[i].colour, 1u);
            EXPECT_GE (speed, 84.64f - 1e-3f);
            EXPECT_LE (speed, 99.36f + 1e-3f);
        }
    }
    EXPECT_EQ (sparks.back().colour, finale::flashColour);
    EXPECT_FLOAT_EQ (sparks.back().life, 0.1f);
    // A step of 0.11 s is longer than the flash's 0.1 s life, so only the flash is removed and the
    // 38 ring sparks remain.
    finale::moveSparks (sparks, 0.11f);
    EXPECT_EQ (sparks.size(), 38u);   // the flash has gone
}

TEST (StoryFinale, SungPhraseStaysOnTheChordsAndOffTheBarEnd)
{
    // The sweep checks several rules at starts every 0.13 s. The phrase begins at least 0.05 s
    // ahead. Its beat, counted in 0.6 s steps, never falls on the fourth beat of a bar. The five
    // notes rise, hold, return to the first note and end below it.
    for (double s = 0.0; s < 40.0; s += 0.13)
    {
        const auto p = storysound::singPhraseAt (s);
        EXPECT_GE (p.beat, s + 0.05 - 1e-9);
        EXPECT_NE (((long) std::lround (p.beat / 0.6)) % 4, 3) << s;
        EXPECT_GT (p.notes[1], p.notes[0]);
        EXPECT_LT (p.notes[4], p.notes[0]);
        EXPECT_EQ (p.notes[1], p.notes[2]);
        EXPECT_EQ (p.notes[3], p.notes[0]);
    }
    // The chord index is looked up at whole 2.4 s bars after a 4.8 s lead-in: 0 at the start, 1
    // two bars in and 3 twelve bars in.
    EXPECT_EQ (storysound::finaleChordAt (0.0), 0);
    EXPECT_EQ (storysound::finaleChordAt (4.8 + 2.4 * 2), 1);
    EXPECT_EQ (storysound::finaleChordAt (4.8 + 2.4 * 12), 3);
}

TEST (StoryFinale, TimelineWithoutSound)
{
    // This redirects settings to a scoped folder, so the seen marks written below do not touch
    // real settings.
    test::ScopedGameSettingsFolder settings ("finaletimeline");
    auto c = makeFinaleConsole();
    c->silent = false;   // writes its seen marks, but has no audio device: no sound
    c->scenes.push_back (endingScene ({ { "all:Yay!", "yatta" }, { "rufo:Line one", "" }, { "all:Now!", "finale" },
                                        { "all:Thanks!", "arigato" } }));
    // The finale clock does not start at zero. It begins at 0.45 s.
    c->startFinale (false, 1);
    ASSERT_TRUE (c->finale.active);
    EXPECT_FLOAT_EQ (c->finale.clock, 0.45f);
    EXPECT_TRUE (c->screens.finaleActive);
    // The grey frames used before the colour ticks must already be built when the finale starts.
    EXPECT_TRUE (c->finaleShow.greyFrames[0][0][0].isValid());

    // Chip 4's fifth colour tick is due at colourTickTime(4, 4) = 3.47 s, so it has four ticks at
    // 3.46 and five at 3.48. Its colour time is only set by that tick.
    runFinale (*c, 3.46f);
    EXPECT_EQ (c->finale.ticks[4], 4);
    EXPECT_EQ (c->finale.colourTime[4], 0.0f);
    runFinale (*c, 3.48f);
    EXPECT_EQ (c->finale.ticks[4], 5);
    EXPECT_NEAR (c->finale.colourTime[4], 3.57f, 0.011f);
    EXPECT_EQ (c->finale.stage, 0);

    // Stage 1 begins by 5.31 s with the burst over the princess. Besides the two burst rings and
    // the flash, at least ten more sparks are present.
    runFinale (*c, 5.31f);
    EXPECT_EQ (c->finale.stage, 1);
    EXPECT_GE (c->finale.sparks.size(), 22u + 16u + 10u + 1u);   // the burst over the princess
    runFinale (*c, 5.56f);
    // The first page's key is "all", which gives speaker -2.
    EXPECT_EQ (c->finale.lineIndex, 0);
    EXPECT_EQ (c->finale.speaker, -2);
    EXPECT_TRUE (c->finale.boxShown);
    // By stage 2 the text box is hidden and fireworks are in the air.
    runFinale (*c, 10.11f);
    EXPECT_EQ (c->finale.stage, 2);
    EXPECT_FALSE (c->finale.boxShown);
    EXPECT_FALSE (c->finale.rockets.empty() && c->finale.sparks.empty());
    runFinale (*c, 18.71f);
    EXPECT_GE (c->finale.kickTime, 0.0f);
    // Stage 3 shows page 1 (rufo, speaker 0). After one 0.01 s step, its 0.53 s speaker-change
    // delay has 0.52 s left.
    runFinale (*c, 19.71f);
    EXPECT_EQ (c->finale.stage, 3);
    EXPECT_EQ (c->finale.lineIndex, 1);
    EXPECT_EQ (c->finale.speaker, 0);
    EXPECT_NEAR (c->finale.typeDelay, 0.53f - 0.01f, 0.011f);

    // A tap finishes the page; the next, once typed, reaches the finale page and asks the song to end.
    c->finaleTap (160.0f, 300.0f);
    EXPECT_TRUE (c->isFinaleTypingDone());
    c->finaleTap (160.0f, 300.0f);
    EXPECT_GE (c->finale.finaleMarkTime, 0.0f);
    EXPECT_EQ (c->finale.lineIndex, 1);   // the finale page waits for stage 4
    const float mark = c->finale.finaleMarkTime;
    // The song's end is fixed on the first update after the mark, as the first bar after the mark
    // seen from the clock at that update.
    c->updateFinale (0.01f);
    EXPECT_FLOAT_EQ (c->finale.songEndTime, finale::barAfterMark (mark, mark + 0.01f));

    // Stage 4 starts at the song's end and shows the finale page, index 2, which was held back
    // until then.
    runFinale (*c, c->finale.songEndTime + 0.01f);
    EXPECT_EQ (c->finale.stage, 4);
    EXPECT_EQ (c->finale.lineIndex, 2);
    // The grand finale comes 4.8 s after the song ends. The big rocket is already launched a
    // second before it.
    const float grand = c->finale.songEndTime + 4.8f;
    runFinale (*c, grand - 0.99f);
    EXPECT_TRUE (c->finale.bigRocketLaunched);
    runFinale (*c, grand + 0.01f);
    EXPECT_EQ (c->finale.stage, 5);
    EXPECT_EQ (c->finale.lineIndex, 3);
    // No rocket left at stage 5 may have 9 rings.
    for (const auto& r : c->finale.rockets)
        EXPECT_NE (r.rings, 9);
    // Reaching stage 5 in a first viewing marks the scene as seen and sets the continue stage to
    // 257.
    EXPECT_TRUE (c->story.hasSeen ("ending"));
    EXPECT_EQ (c->story.continueStage, 257);

    // The close is offered 6 s after the grand finale and accepted 0.4 s later.
    runFinale (*c, c->finale.grandTime + 6.05f);
    EXPECT_TRUE (c->isFinaleCloseOffered());
    EXPECT_FALSE (c->isFinaleCloseReady());
    // A tap on the close spot while it is offered but not ready leaves the finale running.
    c->finaleTap (300.0f, 20.0f);
    EXPECT_TRUE (c->finale.active);
    runFinale (*c, c->finale.closeShownTime + 0.41f);
    c->finaleTap (300.0f, 20.0f);
    EXPECT_FALSE (c->finale.active);
    EXPECT_FALSE (c->screens.finaleActive);
    // Closing after a first viewing returns to phase 0 and leaves the album closed, unlike the
    // replay below.
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_FALSE (c->screens.memoriesOpen);
}

TEST (StoryFinale, TypingSpeedAndSpeakerDelay)
{
    auto c = makeFinaleConsole();
    // Pages 1 and 2 have the same speaker, so only page 1 follows a speaker change.
    c->scenes.push_back (endingScene ({ { "all:x", "" }, { "rufo:abcdefghijklmnopqrst|abcdefghijkl", "" },
                                        { "rufo:abcdefghijklmnopqrst|abcdefghijkl", "" } }));
    c->startFinale (false, 1);
    runFinale (*c, 19.0f);
    // The stage is forced to 3 so showFinaleLine can be called directly without waiting for the
    // timeline.
    c->finale.stage = 3;
    ASSERT_TRUE (c->showFinaleLine (1));
    EXPECT_NEAR (c->finale.typeDelay, 0.53f, 1e-5);   // a character steps forward first
    // 20 + 12 letters give 32. The line break from '|' is not counted.
    EXPECT_FLOAT_EQ (c->finale.totalChars, 32.0f);
    ASSERT_TRUE (c->showFinaleLine (2));
    EXPECT_NEAR (c->finale.typeDelay, 0.1f, 1e-5);    // the same speaker goes on at once
    float typed = 0.0f;
    while (! c->isFinaleTypingDone() && typed < 2.0f)
    {
        c->updateFinale (0.001f);
        typed += 0.001f;
    }
    // Typing takes the 0.1 s delay plus 32 characters at 150 per second, about 0.313 s in total.
    EXPECT_NEAR (typed, 0.1f + 32.0f / 150.0f, 0.003f);
    // Indices past the last page or below zero are refused rather than clamped.
    EXPECT_FALSE (c->showFinaleLine (3));
    EXPECT_FALSE (c->showFinaleLine (-1));
}

TEST (StoryFinale, WithoutTheSceneTheFinaleStillRunsToItsEnd)
{
    auto c = makeFinaleConsole();
    // With no scenes loaded there is no ending scene, so the scene index is -1 and no page or box
    // is ever shown.
    c->startFinale (true, 2);
    EXPECT_EQ (c->finale.sceneIndex, -1);
    runFinale (*c, 19.8f);
    EXPECT_EQ (c->finale.lineIndex, -1);
    EXPECT_FALSE (c->finale.boxShown);
    // Without a finale page to tap, the mark that ends the song is still set on its own by about
    // 19.7 s.
    EXPECT_GE (c->finale.finaleMarkTime, 19.7f);
    // Larger 0.05 s steps are used to run through the rest of the timeline quickly.
    runFinale (*c, c->finale.songEndTime + 4.81f, 0.05f);
    EXPECT_EQ (c->finale.stage, 5);
    // A replay writes no seen mark and can be closed at any moment, back to the album.
    EXPECT_FALSE (c->story.hasSeen ("ending2"));
    c->finaleTap (300.0f, 20.0f);
    EXPECT_FALSE (c->finale.active);
    EXPECT_TRUE (c->screens.memoriesOpen);
}

TEST (StoryFinale, TapRocketsAfterTheGrandFinale)
{
    auto c = makeFinaleConsole();
    c->startFinale (false, 1);
    // The clock and stage are set by hand to a point 6 s after the grand finale, where taps launch
    // rockets.
    c->finale.stage = 5;
    c->finale.clock = 40.0f;
    c->finale.grandTime = 34.0f;
    struct Row { float x, y, rocketX, burstY; };
    // Each row gives a tap and the expected launch point. x is kept within 30 to 290. A tap at y
    // 180 bursts where tapped, a tap low on screen (300) bursts at 160, and taps high up (50 or
    // 100) burst at 120.
    for (const auto& r : { Row { 100.0f, 180.0f, 100.0f, 180.0f }, Row { 100.0f, 300.0f, 100.0f, 160.0f },
                           Row { 100.0f, 50.0f, 100.0f, 120.0f }, Row { 5.0f, 180.0f, 30.0f, 180.0f },
                           Row { 301.0f, 100.0f, 290.0f, 120.0f } })
    {
        // The rockets are cleared before each tap so that index 0 is the one just launched.
        c->finale.rockets.clear();
        c->finaleTap (r.x, r.y);
        ASSERT_EQ (c->finale.rockets.size(), 1u);
        const auto& rocket = c->finale.rockets[0];
        EXPECT_FLOAT_EQ (rocket.x, r.rocketX);
        EXPECT_FLOAT_EQ (rocket.burstY, r.burstY);
        EXPECT_FLOAT_EQ (rocket.startY, 234.0f);
        EXPECT_FLOAT_EQ (rocket.flightTime, 0.7f);
        EXPECT_EQ (rocket.rings, 2);
    }
    // Before grandTime + 5.7 a tap launches nothing.
    c->finale.rockets.clear();
    // 39.6 is grandTime + 5.6, still before the 5.7 s point at which tap rockets begin.
    c->finale.clock = 39.6f;
    c->finaleTap (100.0f, 180.0f);
    EXPECT_TRUE (c->finale.rockets.empty());
}

TEST (StoryFinale, ScreenshotIsAnRgbPictureWithoutControls)
{
    test::ScopedGameSettingsFolder settings ("finaleshot");
    PicturesRoot pictures (true);
    // Unlike makeFinaleConsole, scenes are left in place. Only the timer, records and story are
    // reset.
    auto c = std::make_unique<PuLeNOverlay>();
    c->stopTimer();
    c->records = {};
    c->story = {};
    c->startFinale (true, 1);
    runFinale (*c, 6.0f);

    const auto shot = c->renderFinaleScreenshot();
    // 960 × 1440 is three times a 320 × 480 view. The pixel probe below maps point (x, 10) to (3x
    // + 1, 31).
    EXPECT_EQ (shot.getWidth(), 960);
    EXPECT_EQ (shot.getHeight(), 1440);
    EXPECT_EQ (shot.getFormat(), juce::Image::RGB);
    // No camera: its top bar would be light at (252..275, 10).
    for (int x = 253; x < 275; x += 4)
        EXPECT_NE (shot.getPixelAt (3 * x + 1, 31).getARGB(), 0xFFF7F7F7u);

    // The first tap on the camera starts a flash at 0. The picture is written only after the flash
    // has run for more than 0.1 s.
    c->finaleTap (250.0f, 20.0f);
    EXPECT_FLOAT_EQ (c->finaleShow.screenshotFlash, 0.0f);
    c->updateFinale (0.05f);
    c->finaleTap (250.0f, 20.0f);   // a second tap during the flash does nothing
    EXPECT_NEAR (c->finaleShow.screenshotFlash, 0.05f, 1e-5);
    EXPECT_FALSE (pictures.folder().exists());
    // 0.05 + 0.06 s takes the flash past the point where the file is written, and the folder is
    // created then.
    c->updateFinale (0.06f);
    ASSERT_TRUE (pictures.folder().isDirectory());
    const auto files = pictures.folder().findChildFiles (juce::File::findFiles, false, "PuLeN_*.png");
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (isRgbPng (files[0]));
    const auto decoded = juce::ImageFileFormat::loadFrom (files[0]);
    EXPECT_EQ (decoded.getWidth(), 960);
    EXPECT_EQ (decoded.getHeight(), 1440);
    EXPECT_GE (c->finaleShow.savedMessageTime, 0.0f);
    // A negative flash value means the flash has ended.
    runFinale (*c, c->finale.clock + 0.3f);
    EXPECT_LT (c->finaleShow.screenshotFlash, 0.0f);

    // A second shot in the same second gets a name of its own.
    c->finaleTap (250.0f, 20.0f);
    runFinale (*c, c->finale.clock + 0.2f);
    EXPECT_EQ (pictures.folder().getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST (StoryFinale, WithoutAPicturesFolderNothingIsWrittenAndNothingSaved)
{
    test::ScopedGameSettingsFolder settings ("finalenoshot");
    PicturesRoot none (false);
    auto c = std::make_unique<PuLeNOverlay>();
    c->stopTimer();
    c->startFinale (true, 1);
    c->finaleTap (250.0f, 20.0f);
    // 0.4 s covers the whole flash. With no folder, both the flash and the saved message stay
    // negative.
    runFinale (*c, c->finale.clock + 0.4f);
    EXPECT_LT (c->finaleShow.savedMessageTime, 0.0f);
    EXPECT_LT (c->finaleShow.screenshotFlash, 0.0f);
    // The search is recursive over the whole temporary root, so a PNG written anywhere under it
    // would fail the test.
    EXPECT_EQ (none.root.findChildFiles (juce::File::findFiles, true, "*.png").size(), 0);
}

TEST (StoryFinale, PhaseChangeEndsTheFinale)
{
    auto c = makeFinaleConsole();
    c->startFinale (false, 1);
    // Entering any other phase stops the finale and its screen. Later updates then return false
    // instead of advancing it.
    c->enterPhase (1);
    EXPECT_FALSE (c->finale.active);
    EXPECT_FALSE (c->screens.finaleActive);
    EXPECT_FALSE (c->updateFinale (0.1f));
}

TEST (StoryFinale, WithADeviceTheClockFollowsTheChipsSong)
{
    test::ScopedGameSettingsFolder settings ("finalesong");
    test::StandInCards cards;
    PuLeNOverlay c;
    c.stopTimer();
    c.scenes.clear();
    // Sound effects are switched on and a real device is opened, so the song is rendered by the
    // chip.
    c.sound.seOn = true;
    c.updateAudioDevice();
    ASSERT_TRUE (test::pumpUntil ([&c] { return c.sound.audioDevice.getState() == GameAudioDevice::State::open; }));
    ASSERT_TRUE (c.canPlaySound());

    c.startFinale (false, 1);
    // Before the song starts the finale keeps its own time.
    EXPECT_FLOAT_EQ (c.finaleTickStep (0.016f), 0.016f);
    // By 5.4 s the song has started, and elapsed is the finale's own time since that start.
    while (c.finale.clock < 5.4f)
        c.updateFinale (0.016f);
    {
        // The song fields are shared with the audio side and are read and written only under
        // apu.lock. renderCount is atomic and is bumped without the lock.
        const juce::ScopedLock hold (c.apu.lock);
        ASSERT_TRUE (c.apu.songActive);
        EXPECT_EQ (c.apu.songKind, 1);
    }
    const float elapsed = c.finale.clock - c.finale.songStartClock;

    // The song ran ahead: the finale catches up at once.
    {
        const juce::ScopedLock hold (c.apu.lock);
        // Setting the song position by hand makes the lead or lag exact, without waiting for real
        // audio.
        c.apu.shortSongSeconds = elapsed + 0.5;
    }
    EXPECT_NEAR (c.finaleTickStep (0.016f), 0.5f, 0.002f);

    // The song lags: at most half speed, and only while the chip renders.
    {
        const juce::ScopedLock hold (c.apu.lock);
        c.apu.shortSongSeconds = elapsed - 0.5;
    }
    // A new render is needed before slowing down. The second call sees no new render, so it takes
    // the full step.
    c.apu.renderCount.fetch_add (1);
    EXPECT_NEAR (c.finaleTickStep (0.016f), 0.008f, 1e-5);
    EXPECT_NEAR (c.finaleTickStep (0.016f), 0.016f, 1e-5);   // no render since: no slowing

    // Paused: the finale's own time.
    c.play.paused = true;
    // While paused, a fresh render does not pull the clock either.
    c.apu.renderCount.fetch_add (1);
    EXPECT_FLOAT_EQ (c.finaleTickStep (0.016f), 0.016f);
    c.play.paused = false;

    // The finale's sounds reach the chip: the colour ticks already have, the boom does too.
    c.apu.clearEvents();
    c.playFireworkBoom (true);
    size_t queued = 0;
    {
        const juce::ScopedLock hold (c.apu.lock);
        for (const auto& v : c.apu.voices)
            queued += v.events.size();
    }
    EXPECT_EQ (queued, 2u);
    // The device is closed against the same apu it was opened with before the console is
    // destroyed.
    c.sound.audioDevice.close (c.apu);
}
