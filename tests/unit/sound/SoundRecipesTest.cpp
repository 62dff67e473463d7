// Every sound-effect recipe queues exactly its notes; the gate keeps all of them quiet.
#include "unit/sound/SoundTestSupport.h"

#include <cmath>
#include <functional>

using namespace vorna;
using vorna::test::StandInCards;
using vorna::test::StandInConsole;

namespace
{
// Flattened form of one queued event. The defaults (not held, no slide, endVolume -1, centre pan,
// not music, rate 1) are what a plain tone must show in expectNotes.
struct Note
{
    int voice;
    double freq;
    double start;
    double length;
    float volume;
    float duty;
    bool held = false;
    double slideTo = 0.0;
    float endVolume = -1.0f;
    float pan = 0.0f;
    bool music = false;
    float rate = 1.0f;
};

Note tone (int v, double f, double s, double l, float vol, float duty) { return { v, f, s, l, vol, duty }; }
// Noise always goes to voice 3 with frequency 440 and duty 0.5. Only the rate varies between noise
// expectations.
Note noise (double s, double l, float vol, float rate)
{
    Note n { 3, 440.0, s, l, vol, 0.5f };
    n.rate = rate;
    return n;
}
Note heldNoise (double s, double l, float vol, float rate)
{
    auto n = noise (s, l, vol, rate);
    n.held = true;
    return n;
}
// A glide is a held note whose slideTo is the target frequency.
Note glide (int v, double from, double to, double s, double l, float vol, float duty, float pan = 0.0f)
{
    Note n { v, from, s, l, vol, duty, true, to };
    n.pan = pan;
    return n;
}
Note music (Note n)
{
    n.music = true;
    return n;
}
Note panned (Note n, float pan)
{
    n.pan = pan;
    return n;
}

// The queued notes in voice order, then queue order, as start offsets from the call.
std::vector<Note> queuedNotes (const PuLeNApu& apu)
{
    // Walks voices 0..3 and each voice's events in queue order. This is the order that expectNotes
    // sorts its expectations into.
    std::vector<Note> out;
    for (int v = 0; v < 4; ++v)
        for (const auto& e : apu.voices[v].events)
        {
            // Subtracting the clock and eventLead turns an absolute start into an offset from the
            // call, so a note queued at once reads 0. The integer held and music flags become
            // bools.
            Note n { v, e.freq, e.startTime - apu.clock - PuLeNApu::eventLead, e.duration, e.volume, e.duty, e.held != 0,
                     e.slideTo, e.endVolume, e.pan, e.music != 0, e.noiseRate };
            out.push_back (n);
        }
    return out;
}

// The stable sort by voice only keeps each recipe's listed order within a voice. Expectations may
// therefore mix voices, but must list each voice's notes in queue order.
void expectNotes (const std::vector<Note>& expected, const PuLeNApu& apu, const std::string& name)
{
    auto sorted = expected;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const Note& a, const Note& b) { return a.voice < b.voice; });
    const auto got = queuedNotes (apu);
    // A count mismatch stops this recipe before any index is compared.
    ASSERT_EQ (got.size(), sorted.size()) << name;
    for (size_t i = 0; i < got.size(); ++i)
    {
        const auto& e = sorted[i];
        const auto& g = got[i];
        SCOPED_TRACE (name + " note " + std::to_string (i));
        EXPECT_EQ (g.voice, e.voice);
        EXPECT_NEAR (g.freq, e.freq, 1e-6);
        EXPECT_NEAR (g.start, e.start, 1e-9);
        EXPECT_NEAR (g.length, e.length, 1e-9);
        EXPECT_NEAR (g.volume, e.volume, 1e-7);
        EXPECT_FLOAT_EQ (g.duty, e.duty);
        EXPECT_EQ (g.held, e.held);
        EXPECT_NEAR (g.slideTo, e.slideTo, 1e-6);
        EXPECT_FLOAT_EQ (g.endVolume, e.endVolume);
        EXPECT_NEAR (g.pan, e.pan, 1e-7);
        EXPECT_EQ (g.music, e.music);
        EXPECT_NEAR (g.rate, e.rate, 1e-6);
    }
}

struct Recipe
{
    std::string name;
    std::function<void (StandInConsole&)> play;
    std::vector<Note> notes;
};

// Builds a new table on each call. Each entry pairs a call on a console with the notes it must
// queue.
std::vector<Recipe> recipeTable()
{
    using C = StandInConsole;
    std::vector<Recipe> r;
    r.push_back ({ "decide", [] (C& c) { sound::playDecideSound (c); },
                   { tone (1, 523, 0, 0.06, 0.08f, 0.125f), tone (1, 659, 0.035, 0.06, 0.08f, 0.125f),
                     tone (1, 784, 0.07, 0.06, 0.08f, 0.125f), tone (1, 1047, 0.105, 0.06, 0.08f, 0.125f) } });
    // Chain level 1 gives three tones, and level 3 adds a fourth at 1407 Hz, 0.17 s.
    r.push_back ({ "chain 1", [] (C& c) { sound::playChainSound (c, 1); },
                   { tone (1, 523, 0, 0.04, 0.08f, 0.125f), tone (1, 784, 0.04, 0.04, 0.08f, 0.125f),
                     tone (1, 1047, 0.08, 0.08, 0.08f, 0.125f) } });
    r.push_back ({ "chain 3", [] (C& c) { sound::playChainSound (c, 3); },
                   { tone (1, 523, 0, 0.04, 0.08f, 0.125f), tone (1, 784, 0.04, 0.04, 0.08f, 0.125f),
                     tone (1, 1047, 0.08, 0.08, 0.08f, 0.125f), tone (1, 1407, 0.17, 0.1, 0.07f, 0.125f) } });
    r.push_back ({ "denied", [] (C& c) { sound::playDeniedSound (c); }, { noise (0, 0.1, 0.1f, 0.5f), noise (0.1, 0.12, 0.08f, 0.3f) } });
    r.push_back ({ "score tick, no song", [] (C& c) { sound::playScoreTick (c); }, { tone (0, 880, 0, 0.018, 0.04f, 0.125f) } });
    r.push_back ({ "record", [] (C& c) { sound::playRecordSound (c); },
                   { tone (1, 784, 0, 0.09, 0.08f, 0.125f), tone (1, 988, 0.07, 0.09, 0.08f, 0.125f),
                     tone (1, 1175, 0.14, 0.09, 0.08f, 0.125f), tone (1, 1568, 0.21, 0.09, 0.08f, 0.125f) } });
    // The tick's frequency depends on the level: 3 gives 750 Hz and 40 gives 1140 Hz. Length and
    // volume stay the same.
    r.push_back ({ "rising tick 3", [] (C& c) { sound::playRisingTick (c, 3); }, { tone (0, 750, 0, 0.018, 0.035f, 0.125f) } });
    r.push_back ({ "rising tick 40", [] (C& c) { sound::playRisingTick (c, 40); }, { tone (0, 1140, 0, 0.018, 0.035f, 0.125f) } });
    r.push_back ({ "result star 0", [] (C& c) { sound::playResultStarSound (c, 0); },
                   { tone (1, 1568, 0, 0.05, 0.08f, 0.125f), tone (1, 2093, 0.05, 0.14, 0.08f, 0.125f) } });
    r.push_back ({ "result star 2", [] (C& c) { sound::playResultStarSound (c, 2); },
                   { tone (1, 1760, 0, 0.05, 0.08f, 0.125f), tone (1, 2349, 0.05, 0.14, 0.08f, 0.125f) } });
    r.push_back ({ "result star 5", [] (C& c) { sound::playResultStarSound (c, 5); },
                   { tone (1, 1976, 0, 0.05, 0.08f, 0.125f), tone (1, 2637, 0.05, 0.3, 0.08f, 0.125f),
                     tone (2, 523, 0.05, 0.3, 0.07f, 0.5f) } });
    {
        // Six triangle tones 20 ms apart, each 1.22 times the last, for example 330, 402.6 and
        // 491.2 Hz.
        std::vector<Note> n;
        for (int i = 0; i < 6; ++i)
            n.push_back (tone (2, 330 * std::pow (1.22, i), 0.02 * i, 0.04, 0.06f, 0.5f));
        r.push_back ({ "open", [] (C& c) { sound::playOpenSound (c); }, n });
    }
    r.push_back ({ "success chime", [] (C& c) { sound::playSuccessChime (c); },
                   { tone (1, 1047, 0, 0.07, 0.08f, 0.125f), tone (1, 1319, 0.055, 0.07, 0.08f, 0.125f),
                     tone (1, 1568, 0.11, 0.07, 0.08f, 0.125f), tone (1, 2093, 0.165, 0.32, 0.07f, 0.125f),
                     tone (2, 523, 0.165, 0.32, 0.07f, 0.5f) } });
    r.push_back ({ "button blip", [] (C& c) { sound::playButtonBlip (c); }, { tone (2, 440, 0, 0.04, 0.05f, 0.5f) } });
    r.push_back ({ "grab", [] (C& c) { sound::playGrabSound (c); },
                   { tone (2, 330, 0, 0.05, 0.06f, 0.5f), tone (2, 520, 0.05, 0.07, 0.06f, 0.5f) } });
    r.push_back ({ "release", [] (C& c) { sound::playReleaseSound (c); }, { noise (0, 0.08, 0.07f, 0.25f) } });
    // Setting feverTimer turns the release from a noise burst into a single triangle tone.
    r.push_back ({ "release in fever", [] (C& c) { c.facts.feverTimer = 2.0f; sound::playReleaseSound (c); },
                   { tone (2, 369.99, 0, 0.06, 0.08f, 0.5f) } });
    {
        std::vector<Note> n;
        // Ten noise bursts 55 ms apart with the rate rising 0.15 each time (1.0 up to 2.35),
        // joined by three pulse tones 0.16 s apart.
        for (int i = 0; i < 10; ++i)
            n.push_back (noise (0.055 * i, 0.035, 0.05f, (float) (1 + 0.15 * i)));
        n.push_back (tone (1, 784, 0.1, 0.08, 0.06f, 0.25f));
        n.push_back (tone (1, 988, 0.26, 0.08, 0.06f, 0.25f));
        n.push_back (tone (1, 1175, 0.42, 0.08, 0.06f, 0.25f));
        r.push_back ({ "reach", [] (C& c) { sound::playReachSound (c); }, n });
    }
    r.push_back ({ "pos", [] (C& c) { sound::playPosSound (c); },
                   { tone (1, 392, 0, 0.09, 0.08f, 0.5f), tone (1, 523, 0.07, 0.09, 0.08f, 0.5f), tone (1, 659, 0.14, 0.09, 0.08f, 0.5f),
                     tone (1, 784, 0.21, 0.09, 0.08f, 0.5f), noise (0, 0.15, 0.06f, 0.6f) } });
    r.push_back ({ "tap", [] (C& c) { sound::playTapSound (c); }, { tone (2, 240, 0, 0.03, 0.03f, 0.5f) } });
    r.push_back ({ "time gain", [] (C& c) { sound::playTimeGainSound (c); },
                   { tone (2, 784, 0, 0.09, 0.06f, 0.5f), tone (2, 1047, 0.05, 0.09, 0.06f, 0.5f), tone (2, 1319, 0.1, 0.09, 0.06f, 0.5f) } });
    r.push_back ({ "star", [] (C& c) { sound::playStarSound (c); },
                   { tone (0, 1568, 0.05, 0.07, 0.07f, 0.125f), tone (0, 1319, 0.1, 0.07, 0.07f, 0.125f), tone (0, 1047, 0.15, 0.07, 0.07f, 0.125f),
                     tone (0, 1319, 0.2, 0.07, 0.07f, 0.125f), tone (0, 2093, 0.25, 0.07, 0.07f, 0.125f) } });
    {
        std::vector<Note> n;
        const double f[] = { 523, 659, 784, 1047, 1319, 1568 };
        for (int i = 0; i < 6; ++i)
            n.push_back (tone (1, f[i], 0.04 * i, 0.08, 0.09f, 0.125f));
        r.push_back ({ "fever", [] (C& c) { sound::playFeverSound (c); }, n });
    }
    r.push_back ({ "magnet charge 4", [] (C& c) { sound::playMagnetChargeSound (c, 4); }, { tone (0, 480, 0, 0.05, 0.05f, 0.25f) } });
    {
        std::vector<Note> n;
        // Only 20 tones are expected, although 25 times are passed. The start is computed in float
        // and then widened to match a float product to 1e-9, because at i = 19, 0.01 × i in double
        // differs by more than that.
        for (int i = 0; i < 20; ++i)
            n.push_back (tone (1, 1400 - 55 * i, (double) (0.01f * (float) i), 0.07, 0.05f, 0.125f));
        // The noise length is written as 0.8 × 0.5, with the second factor matching the 0.5 passed
        // to the call.
        n.push_back (noise (0, 0.8 * 0.5, 0.05f, 0.5f));
        r.push_back ({ "magnet release of 25", [] (C& c)
                       {
                           std::vector<float> t;
                           for (int i = 0; i < 25; ++i)
                               t.push_back (0.01f * i);
                           sound::playMagnetReleaseSound (c, t, 0.5f);
                       },
                       n });
    }
    r.push_back ({ "menu click", [] (C& c) { sound::playMenuClick (c); },
                   { tone (0, 3100, 0, 0.07, 0.06f, 0.5f), tone (1, 5100, 0, 0.07, 0.05f, 0.5f) } });
    r.push_back ({ "type tick", [] (C& c) { sound::playTypeTick (c); }, { noise (0, 0.009, 0.05f, 3.0f) } });
    // Nine held noise steps with rising rate and volume, an unheld tail from 0.26 s, and a silent
    // held noise at 0.46 s.
    r.push_back ({ "scene whoosh", [] (C& c) { sound::playSceneWhoosh (c); },
                   { heldNoise (0, 0.09, 0.055f, 0.0733f), heldNoise (0.09, 0.01, 0.06f, 0.147f), heldNoise (0.1, 0.02, 0.062f, 0.294f),
                     heldNoise (0.12, 0.02, 0.064f, 0.392f), heldNoise (0.14, 0.01, 0.066f, 0.587f), heldNoise (0.15, 0.05, 0.07f, 0.785f),
                     heldNoise (0.2, 0.02, 0.074f, 1.174f), heldNoise (0.22, 0.02, 0.078f, 1.174f), heldNoise (0.24, 0.02, 0.082f, 1.174f),
                     noise (0.26, 0.8, 0.045f, 0.0733f), heldNoise (0.46, 0.6, 0.0f, 1.0f) } });
    r.push_back ({ "low cue", [] (C& c) { sound::playLowCue (c); }, { tone (2, 49, 0, 0.28, 0.3f, 0.5f), noise (0, 0.16, 0.1f, 0.22f) } });
    {
        std::vector<Note> n;
        // The top line is on voice 1, the line under it on voice 0 starts 10 ms later, and the
        // bass on the triangle comes every 0.14 s. All of these are music notes, while the two
        // noise hits are not.
        const double s[] = { 0, 0.09, 0.18, 0.27, 0.44, 0.56 }, l[] = { 0.09, 0.09, 0.09, 0.15, 0.11, 0.55 };
        const double top[] = { 523, 659, 784, 1047, 988, 1319 }, under[] = { 392, 523, 659, 784, 784, 1047 };
        for (int i = 0; i < 6; ++i)
            n.push_back (music (tone (1, top[i], s[i], l[i], 0.085f, 0.25f)));
        for (int i = 0; i < 6; ++i)
            n.push_back (music (tone (0, under[i], s[i] + 0.01, l[i], 0.05f, 0.25f)));
        const double b[] = { 131, 196, 262, 196 };
        for (int i = 0; i < 4; ++i)
            n.push_back (music (tone (2, b[i], 0.14 * i, 0.13, 0.1f, 0.5f)));
        n.push_back (noise (0, 0.05, 0.08f, 1.6f));
        n.push_back (noise (0.56, 0.1, 0.09f, 0.9f));
        r.push_back ({ "success arpeggio", [] (C& c) { sound::playSuccessArpeggio (c); }, n });
    }
    r.push_back ({ "sparkle chime", [] (C& c) { sound::playSparkleChime (c); },
                   { glide (1, 1568, 3136, 0, 0.08, 0.07f, 0.125f), tone (1, 3136, 0.08, 0.8, 0.07f, 0.125f),
                     tone (0, 4698.6, 0.14, 0.6, 0.035f, 0.125f), noise (0.08, 0.2, 0.03f, 3.0f) } });
    // With gameClock set, a ping at x 320 glides up from 0.75 of 987.77 Hz with pan 0.5, then
    // holds 987.77 Hz with pan -0.4.
    r.push_back ({ "ping at x 320", [] (C& c) { c.facts.gameClock = 5.0f; sound::playPing (c, 320.0f); },
                   { glide (2, 0.75 * 987.77, 987.77, 0, 0.045, 0.036f, 0.5f, 0.5f), panned (tone (2, 987.77, 0.045, 0.1, 0.034f, 0.5f), -0.4f) } });
    return r;
}

// Every test in the fixture starts only once effects are switched on, and SetUp fails the test
// otherwise.
struct SoundRecipes : ::testing::Test
{
    StandInCards cards;
    StandInConsole console;
    void SetUp() override { ASSERT_TRUE (console.switchEffectsOnAndWait()); }
};
} // namespace

TEST_F (SoundRecipes, EveryRecipeQueuesExactlyItsNotes)
{
    // The queues are cleared and feverTimer is reset before each recipe, because "release in
    // fever" leaves feverTimer at 2 and would change the release and score-tick recipes that
    // follow.
    for (const auto& recipe : recipeTable())
    {
        console.clearQueues();
        console.facts.feverTimer = 0.0f;
        recipe.play (console);
        expectNotes (recipe.notes, console.apu, recipe.name);
    }
}

TEST_F (SoundRecipes, TheGateKeepsEveryRecipeQuiet)
{
    // Each closure sets one condition that must mute every recipe. The cut-in case needs both the
    // active flag and time left.
    const std::vector<std::pair<std::string, std::function<void (StandInConsole&)>>> closures = {
        { "guest mode", [] (StandInConsole& c) { c.facts.guestMode = true; } },
        { "game-select menu", [] (StandInConsole& c) { c.facts.gameSelectOpen = true; } },
        { "cut-in running", [] (StandInConsole& c) { c.facts.cutInActive = true; c.facts.cutInTimer = 3.0f; } },
    };
    for (const auto& [why, close] : closures)
    {
        StandInConsole c;
        ASSERT_TRUE (c.switchEffectsOnAndWait());
        c.clearQueues();
        close (c);
        for (const auto& recipe : recipeTable())
        {
            recipe.play (c);
            // Recipes play one after another without clearing, so any queued note at all breaks
            // the count of 0.
            EXPECT_EQ (c.queued(), 0u) << why << ": " << recipe.name;
        }
    }

    // Both switches off: no device at all.
    StandInConsole off;
    // This console never switches effects on, so no recipe may queue anything.
    for (const auto& recipe : recipeTable())
        recipe.play (off);
    EXPECT_EQ (off.queued(), 0u);

    // A cut-in that has run out no longer mutes.
    StandInConsole after;
    ASSERT_TRUE (after.switchEffectsOnAndWait());
    after.clearQueues();
    after.facts.cutInActive = true;
    after.facts.cutInTimer = 0.0f;
    sound::playButtonBlip (after);
    EXPECT_EQ (after.queued(), 1u);
}

// With countToneOn set, both kinds of tick are dropped.
TEST_F (SoundRecipes, TallyToneSilencesTheTicks)
{
    console.clearQueues();
    console.facts.countToneOn = true;
    sound::playScoreTick (console);
    sound::playRisingTick (console, 2);
    EXPECT_EQ (console.queued(), 0u);
}

// Each case sets song state and expects the voice of the single score tick. With no song or music
// off it uses voice 0. With fever, section 3, section 4, or section 0 before 1920 ms it uses voice
// 2. Section 0 at 5000 ms and section 2 use voice 1.
TEST_F (SoundRecipes, ScoreTickStaysClearOfTheSong)
{
    struct Case
    {
        bool song;
        bool musicOn;
        float fever;
        int section;
        double pos;
        int voice;
    };
    const Case cases[] = { { false, true, 0, 0, 5000, 0 }, { true, false, 0, 0, 5000, 0 }, { true, true, 1.0f, 0, 5000, 2 },
                           { true, true, 0, 3, 45000, 2 }, { true, true, 0, 4, 1600, 2 }, { true, true, 0, 0, 1500, 2 },
                           { true, true, 0, 0, 5000, 1 }, { true, true, 0, 2, 45000, 1 } };
    for (const auto& c : cases)
    {
        console.clearQueues();
        // songKind 0 is written with the other song fields under the lock, so the tick reads them
        // as one state.
        console.sound.bgmOn = c.musicOn;
        console.facts.feverTimer = c.fever;
        {
            const juce::ScopedLock l (console.apu.lock);
            console.apu.songActive = c.song;
            console.apu.songKind = 0;
            console.apu.songSection = c.section;
            console.apu.songPosMs = c.pos;
        }
        sound::playScoreTick (console);
        const auto notes = queuedNotes (console.apu);
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].voice, c.voice) << c.section << " " << c.pos;
    }
}

// Both pings are at x 80, 0.1 s apart. The first pans to -0.25, with its second note at 0.2 and
// 0.1 s long. The counter then reads 2.
TEST_F (SoundRecipes, QuickSecondPingIsQuieterShorterAndEchoesFromTheOtherSide)
{
    console.clearQueues();
    console.facts.gameClock = 10.0f;
    sound::playPing (console, 80.0f);
    console.facts.gameClock = 10.1f;
    sound::playPing (console, 80.0f);
    const auto notes = queuedNotes (console.apu);
    ASSERT_EQ (notes.size(), 4u);
    // First ping: B5, full; the second: C#6 at 0.75 with a 0.07 s echo.
    EXPECT_NEAR (notes[0].slideTo, 987.77, 1e-6);
    EXPECT_NEAR (notes[0].volume, 0.036f, 1e-7);
    EXPECT_NEAR (notes[0].pan, -0.25f, 1e-7);
    EXPECT_NEAR (notes[1].pan, 0.2f, 1e-7);
    EXPECT_NEAR (notes[1].length, 0.1, 1e-9);
    EXPECT_NEAR (notes[2].slideTo, 1108.73, 1e-6);
    EXPECT_NEAR (notes[2].volume, 0.036f * 0.75f, 1e-7);
    EXPECT_NEAR (notes[3].volume, 0.034f * 0.75f, 1e-7);
    EXPECT_NEAR (notes[3].length, 0.07, 1e-9);
    EXPECT_EQ (console.sound.pingCounter, 2);
}

// A cut-in with time left opens the fanfare's gate, and the full score's events are all queued.
TEST_F (SoundRecipes, CutInFanfarePlaysThroughItsOwnGateAndSkipsForARepeat)
{
    console.facts.cutInActive = true;
    console.facts.cutInTimer = 11.0f;
    sound::startCutInFanfare (console, 0.0, false);
    const auto full = queuedNotes (console.apu);
    EXPECT_EQ (full.size(), recipes::cutInScore (false).size());

    // A repeat from 4.3 s shifts every note so none starts before the call.
    sound::startCutInFanfare (console, 4.3, true);
    const auto repeat = queuedNotes (console.apu);
    for (const auto& n : repeat)
    {
        EXPECT_GE (n.start, -1e-9);
        // The 5.6 .. 6.4 s phrase of the first cut-in is not there.
        EXPECT_FALSE (n.voice == 1 && n.start > 5.6 - 4.3 - 1e-9 && n.start < 6.4 - 4.3 - 1e-9 && ! n.music) << n.freq;
    }
    EXPECT_LT (repeat.size(), full.size());

    // This console has effects off, so the fanfare queues nothing even when called directly.
    StandInConsole closed;
    sound::startCutInFanfare (closed, 0.0, false);
    EXPECT_EQ (closed.queued(), 0u);
}

TEST (CutInScore, OffsetRuleDropsShortensAndInterpolates)
{
    recipes::ScoreEvent held;
    held.held = true;
    held.start = 4.0;
    held.length = 1.0;
    held.freq = 400.0;
    held.slideTo = 1600.0;
    held.volume = 0.02f;
    held.endVolume = 0.06f;
    recipes::ScoreEvent out;
    double delay = -1.0;

    ASSERT_TRUE (recipes::offsetEvent (held, 4.5, out, delay));
    EXPECT_DOUBLE_EQ (delay, 0.0);
    EXPECT_NEAR (out.length, 0.5, 1e-12);
    EXPECT_NEAR (out.freq, 800.0, 1e-9); // halfway up an exponential glide
    EXPECT_NEAR (out.volume, 0.04f, 1e-7);
    EXPECT_FALSE (recipes::offsetEvent (held, 5.0, out, delay));
    ASSERT_TRUE (recipes::offsetEvent (held, 3.0, out, delay));
    EXPECT_DOUBLE_EQ (delay, 1.0);
    EXPECT_EQ (out.freq, 400.0);

    // A hit that is not held is dropped once the cut passes its start, even inside its length. A
    // cut exactly at its start keeps it with no delay.
    auto hit = held;
    hit.held = false;
    EXPECT_FALSE (recipes::offsetEvent (hit, 4.1, out, delay));
    ASSERT_TRUE (recipes::offsetEvent (hit, 4.0, out, delay));
    EXPECT_DOUBLE_EQ (delay, 0.0);
}

TEST (CutInScore, ScoreHoldsItsParts)
{
    // The repeat score drops nine events. The full score holds 40 effect tones on voice 0 from 7.9
    // s and 32 held music notes on voice 0. midiHz puts 69 at 440 Hz, with three semitones up
    // giving about 523.25 Hz.
    const auto full = recipes::cutInScore (false);
    const auto repeat = recipes::cutInScore (true);
    EXPECT_EQ (full.size() - repeat.size(), 9u); // five tones and four drum hits
    int rising = 0, leadNotes = 0;
    for (const auto& e : full)
    {
        rising += (e.voice == 0 && ! e.music && e.start >= 7.9 - 1e-9) ? 1 : 0;
        leadNotes += (e.voice == 0 && e.music && e.held) ? 1 : 0;
    }
    EXPECT_EQ (rising, 40);
    EXPECT_EQ (leadNotes, 32);
    EXPECT_NEAR (recipes::midiHz (69), 440.0, 1e-12);
    EXPECT_NEAR (recipes::midiHz (72), 523.2511306, 1e-6);
}
