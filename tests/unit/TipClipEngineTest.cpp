/*
 * Tests the tip-clip engine through its free functions. The areas covered are the fixed per-clip
 * tables of marks, pointer tracks and events, the easing and timing helpers, caption marks built
 * from a string table, and the playing, waiting, replaying and closing scene flow. ClipRecorder
 * implements TipClipSink and logs each cue with the clip clock at which it came, chip calls as
 * strings, and counts of closes and finishes. ClipRun owns a clip state plus the scene fields the
 * engine reaches through a ClipSceneLink; it starts the clip on construction and advances both
 * clocks one frame at a time. Script cues are compared as sorted lists, so frame size may shift
 * when cues fire but not which ones fire.
 */
#include "game/story/TipClipEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using namespace vorna;

namespace
{
/** Records what a clip asks of the world. */
struct ClipRecorder : TipClipSink
{
    // One requested cue; ordering and equality ignore at, so sorted lists compare what was asked
    // for, not when.
    struct Cue
    {
        ClipCue cue;
        int argument;
        float value;
        float at;   // the clip clock when it was asked for
        bool operator< (const Cue& o) const { return std::tie (cue, argument, value) < std::tie (o.cue, o.argument, o.value); }
        bool operator== (const Cue& o) const { return cue == o.cue && argument == o.argument && juce::exactlyEqual (value, o.value); }
    };
    std::vector<Cue> cues;
    std::vector<std::string> chip;
    int closes = 0, finishes = 0;
    // Set by ClipRun so each cue is stamped with the current clip clock; while null, cues are
    // stamped 0.
    const TipClipState* clip = nullptr;

    void cue (ClipCue c, int argument, float value) override { cues.push_back ({ c, argument, value, clip ? clip->clipClock : 0.0f }); }
    void chipReset() override { chip.push_back ("reset"); }
    void chipFever (bool on) override { chip.push_back (on ? "fever on" : "fever off"); }
    void chipDrumsOnly (bool on) override { chip.push_back (on ? "drums on" : "drums off"); }
    void chipBeatStart() override { chip.push_back ("beat start"); }
    void chipMusicRunning (bool on) override { chip.push_back (on ? "music on" : "music off"); }
    void closeScene() override { ++closes; }
    void finishScene() override { ++finishes; }

    // Counts the recorded cues of one kind, whatever their argument or value.
    int count (ClipCue c) const
    {
        return (int) std::count_if (cues.begin(), cues.end(), [c] (const Cue& x) { return x.cue == c; });
    }
};

/** A clip scene: the clip block with the scene fields it shares and a recorder. */
struct ClipRun
{
    TipClipState clip;
    // Scene state, clock and music flag that the engine reaches through link(); tests read them
    // back after engine calls, for example stateClock dropping to 0 after a replay tap.
    int32_t state = 0;
    float stateClock = 0.0f;
    bool musicRunning = false;
    ClipRecorder sink;

    ClipSceneLink link() { return { state, stateClock, musicRunning }; }

    explicit ClipRun (int id, const juce::StringPairArray& captions = fullCaptions(), const juce::String& endLine = defaultEndLine())
    {
        // Set before startTipClip, so cues fired while the clip starts already carry a clock.
        sink.clip = &clip;
        // Measures caption text at 6 px per character, the width rule from which the
        // reading-weight numbers below are worked out.
        auto marks = buildTipClipMarks (id, captions, endLine, [] (const juce::String& s) { return 6 * s.length(); });
        startTipClip (clip, link(), id, 0, std::move (marks), 120, sink);
    }

    void frame (float dt)
    {
        // The scene clock moves first, so the engine step sees stateClock already advanced by dt.
        stateClock += dt;
        updateTipClipScene (clip, link(), dt, sink);
    }

    /** Frames of dt until the clip finishes (or a limit). */
    void runToEnd (float dt, float limit = 60.0f)
    {
        // limit counts summed dt, not frames, so a clip that keeps playing (the time clip without
        // its pause tap) stops after 60 s of steps.
        for (float t = 0.0f; state == tipclip::playingState && t < limit; t += dt)
            frame (dt);
    }

    // Empty menu text, so the default words apply, and the album flag is off.
    static juce::String defaultEndLine() { return tipClipEndLine ({}, "Next", "Again", "Back", false); }

    static juce::StringPairArray fullCaptions()
    {
        // Passing false makes key comparison case-sensitive.
        juce::StringPairArray captions (false);
        // Every caption key the clips use gets two lines, so each caption mark carries text and a
        // reading weight.
        for (const char* key : { "title", "pair", "grab", "carry", "merge", "again", "tap", "star", "fever", "wait",
                                 "dock", "press", "release", "link", "gain", "more", "also", "try", "end" })
            captions.set (key, juce::String ("Caption ") + key + "\nsecond line");
        return captions;
    }
};

// Builds the cues a complete run must produce: one tap per position mark, plus every cue event in
// the clip's event list.
std::vector<ClipRecorder::Cue> expectedClipCues (int clip)
{
    std::vector<ClipRecorder::Cue> cues;
    // The time clip jumps over its last position mark (10.5 s) from its wait at 10.499 s.
    for (const auto& row : tipClipMarkTable (clip))
        if (row.key == nullptr && ! (clip == tipclip::time && row.time > 10.499f))
            cues.push_back ({ ClipCue::tap, 0, 0.0f, 0.0f });
    for (const auto& e : tipClipEvents (clip))
        if (e.action == ClipAction::cue)
            cues.push_back ({ e.cue, e.argument, e.value, 0.0f });
    // Sorted so that only which cues fired is compared, not their order.
    std::sort (cues.begin(), cues.end());
    return cues;
}

// Keeps only cues that come from the clip's script; the whoosh, menu click and pause blip come
// from the scene start and from taps, which expectedClipCues does not list.
std::vector<ClipRecorder::Cue> scriptClipCues (const ClipRecorder& r)
{
    std::vector<ClipRecorder::Cue> cues;
    for (const auto& c : r.cues)
        if (c.cue != ClipCue::sceneWhoosh && c.cue != ClipCue::menuClick && c.cue != ClipCue::pauseBlip)
            cues.push_back (c);
    std::sort (cues.begin(), cues.end());
    return cues;
}

// Lets the time clip finish unattended: once its clock is at least 10.1 s, one tap at (160, 20),
// inside the pause area checked in TimeClipWaitsForThePauseTap, releases it.
void tapClipPauseWhenWaiting (ClipRun& run)
{
    if (run.clip.tipClipId == tipclip::time && run.state == tipclip::playingState && run.clip.clipClock >= 10.1f
        && ! run.clip.pauseTapped)
        tipClipTap (run.clip, run.link(), 160, 20, {}, run.sink);
}
} // namespace

//==============================================================================
TEST (TipClipTables, DemoWordsBackgroundsAndLengths)
{
    // Demo words match only in exact lower case; "Stack", an unknown word and an empty word all
    // give 0.
    const std::tuple<const char*, int> demos[] = { { "stack", 1 }, { "chain", 2 }, { "king", 3 }, { "time", 4 },
                                                   { "Stack", 0 }, { "learn", 0 }, { "", 0 } };
    for (const auto& [word, id] : demos)
        EXPECT_EQ (tipClipIdForDemo (word), id) << word;

    // Background words are trimmed and matched without regard to case; anything else gives 0.
    const std::tuple<const char*, int> backgrounds[] = { { "white", 1 }, { " Black ", 2 }, { "WHITE", 1 }, { "auto", 0 }, { "", 0 } };
    for (const auto& [word, bg] : backgrounds)
        EXPECT_EQ (tipClipBackgroundFor (word), bg) << word;

    EXPECT_FLOAT_EQ (tipClipLength (1), 10.5f);
    EXPECT_FLOAT_EQ (tipClipLength (2), 8.8f);
    EXPECT_FLOAT_EQ (tipClipLength (3), 14.5f);
    EXPECT_FLOAT_EQ (tipClipLength (4), 10.9f);
    // An id outside 1–4 gets 14.5 s, the same length as the king clip.
    EXPECT_FLOAT_EQ (tipClipLength (9), 14.5f);
}

TEST (TipClipTables, MarkTablesAreOrderedAndEndAtTheClipLength)
{
    for (int clip = 1; clip <= 4; ++clip)
    {
        const auto rows = tipClipMarkTable (clip);
        ASSERT_FALSE (rows.empty());
        // Times must rise strictly, so no two marks share a moment.
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_LT (rows[i - 1].time, rows[i].time) << clip;
        EXPECT_STREQ (rows.back().key, "end");
        EXPECT_FLOAT_EQ (rows.back().time, tipClipLength (clip));
        // Every position mark moves from the position in force before it.
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i].key == nullptr)
            {
                EXPECT_EQ (rows[i].position, rows[i - 1].key == nullptr ? rows[i - 1].toPosition : rows[i - 1].position);
            }
    }
}

TEST (TipClipTables, TracksAreOrderedAndPressOnlyWhereTheyRun)
{
    for (int clip = 1; clip <= 4; ++clip)
    {
        const auto& tracks = tipClipTracks (clip);
        ASSERT_FALSE (tracks.empty());
        for (const auto& tr : tracks)
        {
            for (size_t i = 1; i < tr.keyframes.size(); ++i)
                EXPECT_LE (tr.keyframes[i - 1].time, tr.keyframes[i].time);
            for (const auto& p : tr.presses)
            {
                EXPECT_LT (p.start, p.end);
                // Only each press's start is checked against the track's coverage.
                EXPECT_TRUE (trackCovers (tr, p.start)) << clip;
            }
        }
    }
    // Clip 0 has no tracks; the king clip has two, the second drawn at scale 6 and mirrored.
    EXPECT_TRUE (tipClipTracks (0).empty());
    ASSERT_EQ (tipClipTracks (3).size(), 2u);
    EXPECT_EQ (tipClipTracks (3)[1].pixelScale, 6);
    EXPECT_TRUE (tipClipTracks (3)[1].mirrored);
}

TEST (TipClipTables, EventTimesFallInsideTheClip)
{
    for (int clip = 1; clip <= 4; ++clip)
        for (const auto& e : tipClipEvents (clip))
        {
            EXPECT_GT (e.time, 0.0f);
            EXPECT_LE (e.time, tipClipLength (clip)) << clip;
        }
    // The chain clip's star leaves ten sparks, 0.11 s of slowed time apart.
    const auto chain = tipClipEvents (2);
    // The chain clip's table holds ten trailSpark events; ChainClipSlowMotionBannersAndTrail
    // counts the same ten sparks during play.
    EXPECT_EQ (std::count_if (chain.begin(), chain.end(), [] (const ClipEvent& e) { return e.action == ClipAction::trailSpark; }), 10);
    EXPECT_NEAR (posHopLandingTime(), 0.743122f, 1.0e-5f);
}

TEST (TipClipTracks, EasingCurvesAndPositions)
{
    // The cases pin each curve: 0 is linear; 1 gives 0.15625 at 0.25, matching 3u² − 2u³; 2 gives
    // 0.75 at 0.5, matching 1 − (1 − u)²; 3 gives 0.25 at 0.5, matching u². u is clamped to 0..1,
    // and the unknown type 7 acts as linear.
    const std::tuple<int, float, float> cases[] = {
        { 0, 0.25f, 0.25f }, { 1, 0.5f, 0.5f }, { 1, 0.25f, 0.15625f }, { 2, 0.5f, 0.75f },
        { 3, 0.5f, 0.25f },  { 3, -1.0f, 0.0f }, { 2, 2.0f, 1.0f },     { 7, 0.3f, 0.3f },
    };
    for (const auto& [type, u, expected] : cases)
        EXPECT_FLOAT_EQ (easeCurve (type, u), expected) << type << " " << u;

    float x = 0, y = 0;
    // Stack clip: at a keyframe, between two (ease-out to 4.1 s), and not before the track.
    ASSERT_TRUE (tipClipPointerAt (1, 4.1f, x, y));
    EXPECT_FLOAT_EQ (x, 68.0f);
    EXPECT_FLOAT_EQ (y, 250.0f);
    ASSERT_TRUE (tipClipPointerAt (1, 3.9f, x, y));
    // 0.75 is the ease-out value at u = 0.5, which puts the previous keyframe (x −24, 92 px from
    // 68) at 3.7 s, just after the 3.69 s that finds no track.
    EXPECT_NEAR (x, -24.0f + 92.0f * 0.75f, 1.0e-3f);
    EXPECT_FALSE (tipClipPointerAt (1, 3.69f, x, y));
    EXPECT_FALSE (tipClipPointerAt (1, 9.96f, x, y));
    // King clip: the giant hand is the only track after the first ends.
    ASSERT_TRUE (tipClipPointerAt (3, 12.0f, x, y));
    EXPECT_FLOAT_EQ (x, 236.0f);
    EXPECT_FLOAT_EQ (y, 404.0f);
    // The giant hand is pressed at 10.9 s and released by 13.3 s, the span over which
    // magnetLevelAt climbs and holds below.
    EXPECT_TRUE (trackPressed (tipClipTracks (3)[1], 10.9f));
    EXPECT_FALSE (trackPressed (tipClipTracks (3)[1], 13.3f));
}

TEST (TipClipHelpers, HopsArcsWarpAndLevels)
{
    // Hops are 0 at and before 0 s; 1.31 s and 3.71 s give the same 6, 2.4 s apart, and 1.7 s is
    // back to 0.
    const std::tuple<float, int> hops[] = { { 0.0f, 0 }, { -1.2f, 0 }, { 1.31f, 6 }, { 1.2f + 0.31f, 2 }, { 1.2f + 0.5f, 0 }, { 3.71f, 6 } };
    for (const auto& [t, h] : hops)
        EXPECT_EQ (idleHop (t), h) << t;
    // jumpArc peaks at 1 at mid-jump and is 0 at both ends and outside 0..1.
    EXPECT_FLOAT_EQ (jumpArc (0.5f), 1.0f);
    EXPECT_FLOAT_EQ (jumpArc (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (jumpArc (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (jumpArc (-0.5f), 0.0f);

    // The warped clock equals real time up to 4 s and then lags, with 5.8 s reading 5.4; from 6.75
    // s on it runs one to one, 0.78 s behind (6.75 → 5.97, 7.75 → 6.97).
    EXPECT_FLOAT_EQ (chainClipWarpedTime (4.0f), 4.0f);
    EXPECT_NEAR (chainClipWarpedTime (5.8f), 5.4f, 1e-5f);
    EXPECT_NEAR (chainClipWarpedTime (6.75f), 5.97f, 1e-5f);
    EXPECT_NEAR (chainClipWarpedTime (7.75f), 6.97f, 1e-5f);

    // The magnet level is 0 at 10.9 s, climbs to 8 by 12.04 s, holds through 13.29 s and falls to
    // 0 at 13.3 s.
    const std::tuple<float, int> levels[] = { { 10.9f, 0 }, { 10.92f, 1 }, { 11.08f, 2 }, { 12.04f, 8 }, { 13.29f, 8 }, { 13.3f, 0 } };
    for (const auto& [t, level] : levels)
        EXPECT_EQ (magnetLevelAt (t), level) << t;
}

//==============================================================================
TEST (TipClipMarks, BuiltFromTheCaptionsWithTheEndLine)
{
    const auto endLine = ClipRun::defaultEndLine();
    auto marks = buildTipClipMarks (1, ClipRun::fullCaptions(), endLine, [] (const juce::String& s) { return 6 * s.length(); });
    // One built mark per table row.
    ASSERT_EQ (marks.size(), tipClipMarkTable (1).size());
    EXPECT_TRUE (marks[1].positionMark);
    EXPECT_EQ (marks[1].previousPosition, 0);
    EXPECT_EQ (marks[1].position, 1);
    // Position marks carry no caption lines.
    EXPECT_TRUE (marks[1].lines.isEmpty());
    const auto& end = marks.back();
    EXPECT_TRUE (end.endMark);
    ASSERT_EQ (end.lines.size(), 3);
    // The end mark holds the caption's two lines followed by the end line.
    EXPECT_EQ (end.lines[2], endLine);
    // "Caption end" 11 characters x 6 = 66 -> 7; "second line" 11 -> 7: the end line is not counted.
    EXPECT_EQ (end.readingWeight, 14);
}

TEST (TipClipMarks, MissingCaptionsAreSkippedOrCarriedOverAPositionMark)
{
    juce::StringPairArray captions (false);
    captions.set ("title", "Title");
    captions.set ("merge", "Merge|it");
    // With case-sensitive keys, "Dock" is never found when "dock" is looked up.
    captions.set ("Dock", "wrong case");
    auto width = [] (const juce::String& s) { return 6 * s.length(); };
    const auto king = buildTipClipMarks (3, captions, "", width);
    // title, position mark, (grab carried: title), merge, position, (wait carried: merge), release..
    juce::StringArray texts;
    for (const auto& m : king)
        texts.add (m.positionMark ? "<pos>" : m.lines.joinIntoString ("/"));
    EXPECT_EQ (texts.joinIntoString (","), "Title,<pos>,Title,Merge|it,<pos>,Merge|it,");
    EXPECT_TRUE (king.back().endMark);
    ASSERT_EQ (king.back().lines.size(), 1);   // only the (empty) end line
    // The empty end line adds nothing, so the weight is 0.
    EXPECT_EQ (king.back().readingWeight, 0);

    // The time clip's "-" row always adds a mark without lines.
    const auto time = buildTipClipMarks (4, captions, "", width);
    EXPECT_TRUE (std::any_of (time.begin(), time.end(), [] (const CaptionBubble& m) {
        return ! m.positionMark && ! m.endMark && m.lines.isEmpty() && std::abs (m.time - 9.7f) < 1e-4f;
    }));
}

TEST (TipClipMarks, EndLines)
{
    // sp is the separator character from which the expected end lines are built.
    const juce::String sp = juce::String::charToString (0x3000);
    // Menu text supplies up to two words, one per line, and later lines are ignored. Leading
    // spaces or a leading sp are dropped, and a single word gives no second part. With album set,
    // the first word of the first part becomes the back word ("Go on" → "Back on").
    const std::tuple<juce::String, bool, juce::String> cases[] = {
        { "", false, sp + "Next" + sp + sp + "Again" },
        { "", true, sp + "Back" + sp + sp + "Again" },
        { "Go on\nOnce more\nignored", false, sp + "Go on" + sp + sp + "Once more" },
        { "Go on\nOnce more", true, sp + "Back on" + sp + sp + "Once more" },
        { "   Close", false, sp + "Close" },
        { sp + "Close", false, sp + "Close" },
        { "Close", true, sp + "Back" },
    };
    for (const auto& [menu, album, expected] : cases)
        EXPECT_EQ (tipClipEndLine (menu, "Next", "Again", "Back", album), expected) << menu;
}

//==============================================================================
TEST (TipClipEngine, StartSetsUpTheChipAndTheFirstMusicStep)
{
    // The chain clip's start only resets the chip and plays one scene whoosh.
    ClipRun chain (2);
    EXPECT_EQ (chain.state, tipclip::playingState);
    EXPECT_EQ (chain.sink.chip, std::vector<std::string> ({ "reset" }));
    EXPECT_EQ (chain.sink.count (ClipCue::sceneWhoosh), 1);

    // The king clip opens in its fever.
    ClipRun king (3);
    EXPECT_EQ (king.sink.chip, std::vector<std::string> ({ "reset", "fever on" }));
    EXPECT_TRUE (king.clip.clipFeverMusic);
}

TEST (TipClipEngine, EveryEventFiresExactlyOnceWhateverTheFrameSteps)
{
    // Steps range from 1/60 s up to 40 s, some of them mixed, so several events can fall into one
    // frame, or a single frame can cross the whole clip.
    const std::vector<std::vector<float>> patterns = {
        { 1.0f / 60.0f }, { 0.25f }, { 0.016f, 0.25f, 0.001f, 0.1f }, { 3.0f }, { 40.0f },
    };
    for (int clip = 1; clip <= 4; ++clip)
        for (const auto& steps : patterns)
        {
            ClipRun run (clip);
            size_t i = 0;
            // guard stops a clip that never finishes, and the assertion below then reports it.
            for (int guard = 0; run.state == tipclip::playingState && guard < 100000; ++guard)
            {
                run.frame (steps[i++ % steps.size()]);
                // The time clip only finishes after its pause tap.
                tapClipPauseWhenWaiting (run);
            }
            ASSERT_EQ (run.state, tipclip::finishedState) << clip;
            // Equal sorted lists mean each script cue fired exactly once, whatever the step size.
            EXPECT_EQ (scriptClipCues (run.sink), expectedClipCues (clip)) << "clip " << clip << " step " << steps[0];
        }
}

TEST (TipClipEngine, FineStepsFireInTimeOrderAtTheirTimes)
{
    for (int clip = 1; clip <= 4; ++clip)
    {
        ClipRun run (clip);
        for (int guard = 0; run.state == tipclip::playingState && guard < 100000; ++guard)
        {
            // Steps of 1/120 s, finer than a 60 Hz frame.
            run.frame (1.0f / 120.0f);
            tapClipPauseWhenWaiting (run);
        }
        float last = 0.0f;
        for (const auto& c : run.sink.cues)
        {
            EXPECT_GE (c.at, last) << clip;
            last = c.at;
        }
    }
}

TEST (TipClipEngine, EventsOverAnyPartitionMatchOnePass)
{
    // Effects (bursts, popups, banners) do not depend on how the clock is cut, only the random
    // sprite choice does; compare everything but the particle's sprite.
    auto describe = [] (const std::vector<FloatingEffect>& list) {
        juce::StringArray s;
        for (const auto& e : list)
            s.add (juce::String (e.kind) + " " + e.text + " " + juce::String (e.x) + "," + juce::String (e.y) + " " + juce::String (e.life));
        return s.joinIntoString (";");
    };
    for (int clip = 1; clip <= 4; ++clip)
    {
        TipClipState whole;
        whole.tipClipId = clip;
        ClipRecorder wholeCues;
        // One call from −1 s to 20 s, past every clip's length (14.5 s at most), fires the whole
        // script in one pass.
        runTipClipEvents (whole, -1.0f, 20.0f, wholeCues);

        // Seeded per clip, so the cuts repeat on every run; each piece lasts from 0.001 s to just
        // under 0.701 s.
        juce::Random cuts (clip);
        TipClipState parts;
        parts.tipClipId = clip;
        ClipRecorder partCues;
        float t = -1.0f;
        while (t < 20.0f)
        {
            const float next = std::min (20.0f, t + 0.001f + cuts.nextFloat() * 0.7f);
            runTipClipEvents (parts, t, next, partCues);
            t = next;
        }
        EXPECT_EQ (scriptClipCues (partCues), scriptClipCues (wholeCues)) << clip;
        if (clip != 2)   // the chain banners replace each other, so only one pass keeps the last
        {
            EXPECT_EQ (describe (parts.clipEffects), describe (whole.clipEffects)) << clip;
        }
    }
}

TEST (TipClipEngine, TapDuringTheTitleSeeksOnceToTheBoard)
{
    for (int clip = 1; clip <= 4; ++clip)
    {
        ClipRun run (clip);
        run.frame (0.5f);
        // A tap during the title jumps the clock to 2.3 s and the first position mark, and sets
        // markHoldTimer to at least 1e8.
        tipClipTap (run.clip, run.link(), 100, 100, {}, run.sink);
        EXPECT_FLOAT_EQ (run.clip.clipClock, 2.3f);
        EXPECT_EQ (run.clip.currentMark, 1);
        EXPECT_GE (run.clip.markHoldTimer, 1.0e8f);
        EXPECT_EQ (run.sink.count (ClipCue::tap), 1);   // the position mark's tap
        // The king clip's seek plays no button blip; the other clips play one.
        EXPECT_EQ (run.sink.count (ClipCue::buttonBlip), clip == 3 ? 0 : 1);
        // A second tap after 2.3 s does nothing; the next frame fires nothing at 2.3 again.
        tipClipTap (run.clip, run.link(), 100, 100, {}, run.sink);
        run.frame (1.0f / 60.0f);
        EXPECT_EQ (run.sink.count (ClipCue::tap), 1);
        EXPECT_EQ (run.sink.count (ClipCue::buttonBlip), clip == 3 ? 0 : 1);
    }
}

TEST (TipClipEngine, CaptionHoldsTheClipUntilRead)
{
    juce::StringPairArray captions (false);
    captions.set ("title", "A long\ntitle\ncaption");
    // Reading weight: 3 lines of (60 + 10) / 10 = 7 -> 21; hold 0.4 + 4.2 = 4.6 s after 0.3 + 1/15.
    auto marks = buildTipClipMarks (1, captions, "", [] (const juce::String&) { return 60; });
    ASSERT_EQ (marks[0].readingWeight, 21);
    TipClipState clip;
    int32_t state = 0;
    float stateClock = 0.0f;
    bool music = false;
    ClipRecorder sink;
    startTipClip (clip, { state, stateClock, music }, 1, 0, marks, 0, sink);

    // Steps of 0.01 s; wall counts elapsed time while clipClock may stall.
    const float dt = 1.0f / 100.0f;
    float wall = 0.0f;
    while (clip.clipClock < 2.3f && wall < 10.0f)
    {
        stepTipClip (clip, { state, stateClock, music }, dt, sink);
        wall += dt;
        // Between 2.5 s and 4.9 s of wall time, the clock must stay pinned at 2.299 s, just below
        // 2.3, while the title caption is held.
        if (wall > 2.5f && wall < 4.9f)
        {
            EXPECT_GE (clip.clipClock, 2.299f - 1.0e-5f) << wall;
            EXPECT_LT (clip.clipClock, 2.3f) << wall;
        }
    }
    EXPECT_NEAR (wall, 0.3f + 1.0f / 15.0f + 4.6f + 0.02f, 0.03f);

    // A caption with no lines never holds.
    juce::StringPairArray none (false);
    auto bare = buildTipClipMarks (4, none, "", [] (const juce::String&) { return 0; });
    TipClipState quick;
    // The same scene variables are reused; quick is a fresh clip state running the time clip.
    startTipClip (quick, { state, stateClock, music }, 4, 0, bare, 0, sink);
    for (int i = 0; i < 240; ++i)
        stepTipClip (quick, { state, stateClock, music }, 1.0f / 60.0f, sink);
    // 240 steps of 1/60 s make 4 s, and the clip clock matches, so nothing held it.
    EXPECT_NEAR (quick.clipClock, 4.0f, 1.0e-3f);
}

TEST (TipClipEngine, TimeClipWaitsForThePauseTap)
{
    ClipRun run (4);
    // 30 s of frames is far past the clip's 10.9 s length, yet it stays playing at 10.499 s
    // because nothing has tapped pause.
    for (int i = 0; i < 60 * 30; ++i)
        run.frame (1.0f / 60.0f);
    EXPECT_EQ (run.state, tipclip::playingState);
    EXPECT_FLOAT_EQ (run.clip.clipClock, 10.499f);
    EXPECT_GT (run.clip.pauseWaitTimer, 5.0f);

    // Presses outside the pause area (inclusive 124..219, 0..43) are ignored.
    for (auto [x, y] : { std::pair { 123.9f, 20.0f }, { 220.0f, 20.0f }, { 160.0f, 44.0f }, { 160.0f, 300.0f } })
        tipClipTap (run.clip, run.link(), x, y, {}, run.sink);
    EXPECT_FALSE (run.clip.pauseTapped);
    // (219.5, 43.9) is just inside the right and bottom edges, where 220 and 44 above fell
    // outside.
    tipClipTap (run.clip, run.link(), 219.5f, 43.9f, {}, run.sink);
    EXPECT_TRUE (run.clip.pauseTapped);
    EXPECT_EQ (run.sink.count (ClipCue::menuClick), 1);
    // The flash timer starts from 0 when the tap is accepted.
    EXPECT_FLOAT_EQ (run.clip.pauseFlashTimer, 0.0f);

    // Half a second of stillness (taps ignored), then one blip, the jump to 10.9 s and the end.
    const float before = run.clip.clipClock;
    // 29 frames are about 0.48 s, short of half a second, so the clock must not move and repeated
    // taps must add no menu click.
    for (int i = 0; i < 29; ++i)
    {
        run.frame (1.0f / 60.0f);
        tipClipTap (run.clip, run.link(), 160, 20, {}, run.sink);
    }
    EXPECT_FLOAT_EQ (run.clip.clipClock, before);
    EXPECT_EQ (run.sink.count (ClipCue::menuClick), 1);
    EXPECT_EQ (run.sink.count (ClipCue::pauseBlip), 0);
    // Two more frames pass 0.5 s: one pause blip, the pause shown, and a jump to the clip's 10.9 s
    // end, which finishes it.
    run.frame (1.0f / 60.0f);
    run.frame (1.0f / 60.0f);
    EXPECT_EQ (run.sink.count (ClipCue::pauseBlip), 1);
    EXPECT_TRUE (run.clip.pauseShown);
    EXPECT_FLOAT_EQ (run.clip.clipClock, 10.9f);
    EXPECT_EQ (run.state, tipclip::finishedState);
}

TEST (TipClipEngine, EndLineReplayButtonAndClosing)
{
    EndLineLayout layout;
    // With this layout the replay button covers x 140 to 220 and y 300 to 342.
    layout.secondCursorX = 150;
    layout.buttonX = 140;
    layout.buttonY = 300;
    layout.buttonWidth = 80;
    layout.buttonHeight = 42;

    ClipRun run (2);
    run.runToEnd (1.0f / 60.0f);
    ASSERT_EQ (run.state, tipclip::finishedState);
    for (int i = 0; i < 30; ++i)
        run.frame (1.0f / 60.0f);

    // (219.9, 341.9) is just inside the button's right and bottom edges.
    tipClipTap (run.clip, run.link(), 219.9f, 341.9f, layout, run.sink);
    EXPECT_EQ (run.clip.replayRequest, 1);
    // The replay tap resets the scene clock, which then times the delay before the restart.
    EXPECT_FLOAT_EQ (run.stateClock, 0.0f);
    EXPECT_EQ (run.sink.count (ClipCue::menuClick), 1);
    // Taps in the quarter second before the restart do nothing.
    run.frame (0.1f);
    tipClipTap (run.clip, run.link(), 10, 10, layout, run.sink);
    EXPECT_EQ (run.sink.count (ClipCue::menuClick), 1);
    EXPECT_EQ (run.sink.closes, 0);
    const int blips = run.sink.count (ClipCue::buttonBlip);
    // At a stateClock of 0.2 s the clip is still finished; the next 0.1 s crosses a quarter
    // second, and the clip restarts at 2.3 s with its effects cleared and one more button blip.
    run.frame (0.1f);
    EXPECT_EQ (run.state, tipclip::finishedState);
    run.frame (0.1f);
    EXPECT_EQ (run.state, tipclip::playingState);
    EXPECT_TRUE (run.clip.clipReplayed);
    EXPECT_FLOAT_EQ (run.clip.clipClock, 2.3f);
    EXPECT_EQ (run.clip.replayRequest, -1);
    EXPECT_EQ (run.sink.count (ClipCue::buttonBlip), blips + 1);
    EXPECT_TRUE (run.clip.clipEffects.empty());

    // A press off the button closes; after that the scene finishes half a second into closing.
    run.runToEnd (1.0f / 60.0f);
    // x 139 is one pixel left of the button, so this press closes instead of replaying.
    tipClipTap (run.clip, run.link(), 139, 320, layout, run.sink);
    EXPECT_EQ (run.sink.closes, 1);
    EXPECT_EQ (run.clip.replayRequest, -1);

    // Without a second word there is no button: every press closes.
    ClipRun single (1);
    single.runToEnd (1.0f / 60.0f);
    tipClipTap (single.clip, single.link(), 160, 320, {}, single.sink);
    EXPECT_EQ (single.sink.closes, 1);
}

TEST (TipClipEngine, ClosingFinishesAfterHalfASecond)
{
    ClipRun run (1);
    run.runToEnd (0.1f);
    // Forcing the closing state with a zero scene clock isolates the timing of finishScene.
    run.state = tipclip::closingState;
    run.stateClock = 0.0f;
    // 29 frames reach about 0.483 s, under half a second, so no finish yet; two more frames reach
    // about 0.517 s.
    for (int i = 0; i < 29; ++i)
        run.frame (1.0f / 60.0f);
    EXPECT_EQ (run.sink.finishes, 0);
    run.frame (1.0f / 60.0f);
    run.frame (1.0f / 60.0f);
    EXPECT_GE (run.sink.finishes, 1);
}

TEST (TipClipEngine, MusicFollowsTheFeverAndTheBeat)
{
    ClipRun chain (2);
    chain.runToEnd (1.0f / 60.0f);
    // The chain clip starts its music with drums and a beat origin, and adds the fever afterwards.
    EXPECT_EQ (chain.sink.chip, std::vector<std::string> ({ "reset", "drums on", "beat start", "music on", "fever on" }));

    ClipRun king (3);
    king.runToEnd (1.0f / 60.0f);
    // The king clip falls silent while its magnet releases (13.3 to 14.5 s); its beat comes
    // back on at the end without a second origin.
    EXPECT_EQ (king.sink.chip, std::vector<std::string> ({ "reset", "fever on", "drums on", "beat start", "music on",
                                                            "fever off", "music off", "drums on", "music on" }));
    // Running just past 13.3 s shows the music stopped in the middle of the clip.
    ClipRun silent (3);
    while (silent.clip.clipClock < 13.35f)
        silent.frame (1.0f / 60.0f);
    EXPECT_FALSE (silent.musicRunning);

    // A replay starts the beat again without a second origin.
    ClipRun replay (3);
    // The replay is triggered directly: the request is set, the scene clock is already past a
    // quarter second, and one 0.01 s frame follows.
    replay.runToEnd (0.05f);
    replay.clip.replayRequest = 1;
    replay.stateClock = 0.3f;
    replay.frame (0.01f);
    // The beat origin from the first run is not repeated.
    EXPECT_EQ (std::count (replay.sink.chip.begin(), replay.sink.chip.end(), "beat start"), 1);
    EXPECT_EQ (replay.sink.chip.back(), "fever on");
    EXPECT_TRUE (replay.clip.clipFeverMusic);
}

TEST (TipClipEngine, ConfettiIsCappedAndStopsWithTheFever)
{
    ClipRun chain (2);
    // The largest confetti count seen in any frame must be above 10, proving that some confetti
    // spawned, and at most 80 at once.
    size_t most = 0;
    while (chain.state == tipclip::playingState)
    {
        chain.frame (1.0f / 60.0f);
        most = std::max (most, chain.clip.confetti.size());
        if (chain.clip.clipClock < 6.75f)
        {
            EXPECT_TRUE (chain.clip.confetti.empty());
        }
        for (const auto& p : chain.clip.confetti)
        {
            EXPECT_LE (p.y, 428.0f);
            EXPECT_TRUE (p.size == 2 || p.size == 3);
            EXPECT_TRUE (p.colourIndex >= 0 && p.colourIndex <= 5);
        }
    }
    EXPECT_GT (most, 10u);
    EXPECT_LE (most, 80u);

    // The king clip's confetti stops at 8.3 s; what falls lands past 428 within 300 / 46 s.
    ClipRun king (3);
    // A tap at (0, 0) skips the title, as any tap does in TapDuringTheTitleSeeksOnceToTheBoard.
    tipClipTap (king.clip, king.link(), 0, 0, {}, king.sink);
    while (king.clip.clipClock < 8.3f)
        king.frame (1.0f / 60.0f);
    const auto left = king.clip.confetti.size();
    EXPECT_GT (left, 0u);
    EXPECT_LE (left, 80u);
    // Only the confetti is stepped, for seven seconds, which is more than 300 / 46 ≈ 6.5 s.
    for (int i = 0; i < 60 * 7; ++i)
        updateClipConfetti (king.clip, 1.0f / 60.0f);
    EXPECT_TRUE (king.clip.confetti.empty());
}

TEST (TipClipEngine, FreshRunsScatterAlikeAndReplaysDifferently)
{
    // Summarises the random-driven parts: effect variant and wobble, confetti x and colour.
    auto particles = [] (const TipClipState& c) {
        juce::StringArray s;
        for (const auto& e : c.clipEffects)
            s.add (juce::String (e.kind) + ":" + juce::String (e.variant) + ":" + juce::String (e.wobble));
        for (const auto& p : c.confetti)
            s.add (juce::String (p.x) + "/" + juce::String (p.colourIndex));
        return s.joinIntoString (" ");
    };
    ClipRun a (2), b (2);
    for (int i = 0; i < 60 * 6; ++i)
    {
        a.frame (1.0f / 60.0f);
        b.frame (1.0f / 60.0f);
    }
    EXPECT_EQ (particles (a.clip), particles (b.clip));
    // Two fresh runs start from the same seed, so identical frames give an identical scatter.
    EXPECT_EQ (a.clip.clipRandom.getSeed(), b.clip.clipRandom.getSeed());

    // The replay runs the same clock again, but its random state runs on.
    a.runToEnd (1.0f / 60.0f);
    const auto seedAtEnd = a.clip.clipRandom.getSeed();
    a.clip.replayRequest = 1;
    a.stateClock = 0.25f;
    // A zero-length frame at a stateClock of 0.25 triggers the restart; the seed stays where the
    // first run left it rather than starting over.
    a.frame (0.0f);
    EXPECT_EQ (a.clip.clipRandom.getSeed(), seedAtEnd);
    ClipRun fresh (2);
    // The fresh run taps past the title, so both clocks run on from 2.3 s.
    tipClipTap (fresh.clip, fresh.link(), 0, 0, {}, fresh.sink);
    for (int i = 0; i < 60 * 3; ++i)
    {
        a.frame (1.0f / 60.0f);
        fresh.frame (1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ (a.clip.clipClock, fresh.clip.clipClock);
    // Same clock but a different random state, so the particles must differ.
    EXPECT_NE (particles (a.clip), particles (fresh.clip));
}

TEST (TipClipEngine, ChainClipSlowMotionBannersAndTrail)
{
    ClipRun run (2);
    tipClipTap (run.clip, run.link(), 0, 0, {}, run.sink);
    while (run.clip.clipClock < 4.85f)
        run.frame (1.0f / 60.0f);
    // Exactly one chain banner (chain 5) after the fifth delivery.
    auto banners = [&run] {
        juce::StringArray s;
        for (const auto& e : run.clip.clipEffects)
            if (e.kind == 4)
                s.add (e.text);
        return s;
    };
    EXPECT_EQ (banners(), juce::StringArray ({ "5 CHAIN!!" }));

    // Effects age at 0.6 speed in the slow motion while the clock runs at full speed.
    FloatingEffect probe;
    // A probe with a 100 s life cannot expire during the 0.1 s frame, so its age can be read
    // afterwards.
    probe.kind = 9;
    probe.life = 100.0f;
    run.clip.clipEffects.push_back (probe);
    const float clockBefore = run.clip.clipClock;
    run.frame (0.1f);
    EXPECT_NEAR (run.clip.clipClock - clockBefore, 0.1f, 1e-5f);
    // 0.1 s of clip clock ages effects by only 0.06 s, the 0.6 speed.
    EXPECT_NEAR (run.clip.clipEffects.back().age, 0.06f, 1e-5f);
    run.clip.clipEffects.pop_back();

    int sparks = 0;
    while (run.clip.clipClock < 6.75f)
    {
        run.frame (1.0f / 60.0f);
        // New effects join after the ageing, so a spark of this frame has age 0.
        sparks += (int) std::count_if (run.clip.clipEffects.begin(), run.clip.clipEffects.end(),
                                       [] (const FloatingEffect& e) { return juce::exactlyEqual (e.vx, 18.0f) && juce::exactlyEqual (e.age, 0.0f); });
        EXPECT_LE (banners().size(), 2);
    }
    // Sparks are recognised by a horizontal speed of 18 and age 0, so each one is counted once, on
    // its first frame.
    EXPECT_EQ (sparks, 10);
    EXPECT_EQ (banners(), juce::StringArray ({ "FEVER!!" }));

    // No spark joins a full list.
    TipClipState full;
    full.tipClipId = 2;
    // 48 long-lived effects form a list the engine treats as full.
    full.clipEffects.resize (48);
    for (auto& e : full.clipEffects)
        e.life = 100.0f;
    ClipRecorder sink;
    // The event window spans the time range in which the sparks appeared above, yet none is added.
    runTipClipEvents (full, 4.9f, 6.7f, sink);
    EXPECT_EQ (std::count_if (full.clipEffects.begin(), full.clipEffects.end(), [] (const FloatingEffect& e) { return juce::exactlyEqual (e.vx, 18.0f); }), 0);
}

TEST (TipClipEngine, TimeClipBannersAndTimeGains)
{
    TipClipState c;
    c.tipClipId = 4;
    ClipRecorder sink;
    // One event window, 6.0 s to 6.4 s, fires a chain banner and a time-gain popup together with
    // their cues; kind 0 effects are left out of the check.
    runTipClipEvents (c, 6.0f, 6.4f, sink);
    juce::StringArray kinds;
    for (const auto& e : c.clipEffects)
        if (e.kind != 0)
            kinds.add (juce::String (e.kind) + " " + e.text);
    EXPECT_EQ (kinds.joinIntoString (","), "4 4 CHAIN!!,3 +2.7");
    EXPECT_EQ (sink.count (ClipCue::timeGain), 1);
    EXPECT_EQ (sink.count (ClipCue::chain), 1);
}
