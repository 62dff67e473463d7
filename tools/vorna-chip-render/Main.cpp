// Renders the game's songs, backing beat and sound effects offline into WAV files, through
// the chip's own device callback, so the music can be listened to without a sound card.
#include "game/sound/OfflineDevice.h"
#include "game/sound/SoundRecipes.h"

#include <functional>
#include <iostream>
#include <map>

using namespace vorna;

namespace
{
// Prints only the fixed usage text; main() adds the recipe names after it when too few arguments
// are given, but not when a key or name is unknown.
void usage()
{
    std::cerr << "usage: vorna-chip-render <what> <out.wav> [--seconds S] [--from MS] [--layers N] [--tempo T]\n"
                 "  what: main | main-second | main-fever | short | short-ending | beat | beat-fever | beat-second |\n"
                 "        beat-hold | fanfare | fanfare-repeat | recipes | <recipe name>\n"
                 "  main starts at its pickup and plays through its second half; main-second and main-fever\n"
                 "  switch those parts on after --from (default 5000 ms); short-ending asks for the ending\n"
                 "  after --from. Recipes: ";
}

using Recipe = std::function<void (PuLeNApu&)>;

// Builds a fresh table on each call; being a std::map, it is iterated in key order, so "recipes"
// renders its 27 entries alphabetically rather than in the order listed here.
std::map<std::string, Recipe> recipeTable()
{
    // These two locals reach the table only as copies held by the ping entry, so they live on
    // after recipeTable returns.
    float lastPing = -10.0f;
    int counter = 0;
    // The ping lambda captures by value and is mutable, so each table keeps its own counter and
    // lastPing between calls on that entry; a reference capture would point into this finished
    // stack frame.
    return {
        { "decide", [] (PuLeNApu& a) { recipes::decide (a); } },
        { "chain", [] (PuLeNApu& a) { recipes::chain (a, 3); } },
        { "denied", [] (PuLeNApu& a) { recipes::denied (a); } },
        { "score-tick", [] (PuLeNApu& a) { recipes::scoreTick (a, 0); } },
        { "record", [] (PuLeNApu& a) { recipes::record (a); } },
        { "rising-tick", [] (PuLeNApu& a) { recipes::risingTick (a, 8); } },
        { "result-star", [] (PuLeNApu& a) { recipes::resultStar (a, 3); } },
        { "open", [] (PuLeNApu& a) { recipes::open (a); } },
        { "success-chime", [] (PuLeNApu& a) { recipes::successChime (a); } },
        { "button-blip", [] (PuLeNApu& a) { recipes::buttonBlip (a); } },
        { "grab", [] (PuLeNApu& a) { recipes::grab (a); } },
        { "release", [] (PuLeNApu& a) { recipes::release (a, false); } },
        { "reach", [] (PuLeNApu& a) { recipes::reach (a); } },
        { "pos", [] (PuLeNApu& a) { recipes::pos (a); } },
        { "tap", [] (PuLeNApu& a) { recipes::tap (a); } },
        { "time-gain", [] (PuLeNApu& a) { recipes::timeGain (a); } },
        { "star", [] (PuLeNApu& a) { recipes::star (a); } },
        { "fever", [] (PuLeNApu& a) { recipes::fever (a); } },
        { "magnet-charge", [] (PuLeNApu& a) { recipes::magnetCharge (a, 6); } },
        { "magnet-release", [] (PuLeNApu& a) { recipes::magnetRelease (a, { 0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f }, 0.6f); } },
        { "ping", [=] (PuLeNApu& a) mutable { recipes::ping (a, 60.0f, 0.0f, counter, lastPing); } },
        { "menu-click", [] (PuLeNApu& a) { recipes::menuClick (a); } },
        { "type-tick", [] (PuLeNApu& a) { recipes::typeTick (a); } },
        { "scene-whoosh", [] (PuLeNApu& a) { recipes::sceneWhoosh (a); } },
        { "low-cue", [] (PuLeNApu& a) { recipes::lowCue (a); } },
        { "success-arpeggio", [] (PuLeNApu& a) { recipes::successArpeggio (a); } },
        { "sparkle-chime", [] (PuLeNApu& a) { recipes::sparkleChime (a); } },
    };
}
} // namespace

int main (int argc, char** argv)
{
    // With fewer than two arguments it prints usage followed by every recipe name and exits with
    // 2, the same code as any other usage error.
    if (argc < 3)
    {
        usage();
        for (const auto& r : recipeTable())
            std::cerr << r.first << " ";
        std::cerr << "\n";
        return 2;
    }
    const std::string what = argv[1];
    // A relative output path resolves against the working directory.
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    double seconds = -1.0, fromMs = 5000.0, tempo = 1.0;
    int layers = 3;
    // Options are read as key and value pairs, so a trailing key with no value is ignored, and an
    // unknown key ends with usage and 2. A value that is not a number reads as 0, which for
    // --seconds means the mode's default, because every default test is seconds > 0.
    for (int i = 3; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        const double v = juce::String (argv[i + 1]).getDoubleValue();
        if (key == "--seconds")
            seconds = v;
        else if (key == "--from")
            fromMs = v;
        else if (key == "--layers")
            layers = (int) v;
        else if (key == "--tempo")
            tempo = v;
        else
        {
            usage();
            return 2;
        }
    }

    PuLeNApu apu;
    apu.setAcceptingEvents (true);
    OfflineDevice device (44100.0, 2, 512);
    device.attach (&apu);
    // Turns seconds into sample frames at 44100 per second, e.g. 1.5 s gives 66150 frames; that
    // rate must match the one given to the device and to writeWavFile.
    const auto runSeconds = [&] (double s) { device.run ((int) std::lround (s * 44100.0)); };
    const auto songMs = [&] { const juce::ScopedLock l (apu.lock); return apu.songPosMs; };

    const auto recipes = recipeTable();
    if (what == "main" || what == "main-second" || what == "main-fever")
    {
        // --layers and --tempo are used only here and in the beat branch; the short, fanfare and
        // recipe modes ignore them.
        apu.setSongLayers (layers);
        apu.playMainSong (0.0);
        apu.setMusicRunning (true);
        apu.setTempo (tempo);
        if (what == "main")
        {
            // By default this is (71040 - 1440) / 1000 / tempo + 0.05, i.e. 69.65 s at tempo 1 and
            // 34.85 s at tempo 2.
            runSeconds (seconds > 0 ? seconds : (71040.0 - 1440.0) / 1000.0 / tempo + 0.05);
        }
        else
        {
            // Play up to the switch, then the part for the rest.
            while (songMs() < fromMs)
                runSeconds (0.01);
            // The loop above advances 441 frames at a time, so the part switches on after the
            // first step whose song position reaches --from, at most one such step late.
            if (what == "main-second")
                apu.setSongSecondPart (true);
            else
                apu.setFever (true);
            runSeconds (seconds > 0 ? seconds : 34.0);
        }
    }
    else if (what == "short" || what == "short-ending")
    {
        apu.playShortSong (0.0, false);
        apu.setMusicRunning (true);
        if (what == "short")
        {
            runSeconds (seconds > 0 ? seconds : 43.3);
        }
        else
        {
            while (songMs() < fromMs)
                runSeconds (0.01);
            apu.requestSongEnding();
            runSeconds (seconds > 0 ? seconds : 14.0);
        }
    }
    else if (what.rfind ("beat", 0) == 0)
    {
        // Any name that starts with "beat" arrives here. Each flag below is true only for its own
        // exact name, so "beat" or an unknown beat name plays with all three off, for 0.24 / tempo
        // * 64 s, or 15.36 s at tempo 1.
        apu.setBeatStart (0.0);
        apu.setBeatLayers (layers);
        apu.setTempo (tempo);
        apu.setMusicRunning (true);
        apu.setFever (what == "beat-fever");
        apu.setSongSecondPart (what == "beat-second");
        apu.setSongHold (what == "beat-hold");
        runSeconds (seconds > 0 ? seconds : 0.24 / tempo * 64);
    }
    else if (what == "fanfare" || what == "fanfare-repeat")
    {
        const bool repeat = what == "fanfare-repeat";
        // The repeated fanfare starts at 4.3 and defaults to 6.5 s, while the first one starts at
        // 0 and runs 10.5 s.
        recipes::cutInFanfare (apu, repeat ? 4.3 : 0.0, repeat);
        runSeconds (seconds > 0 ? seconds : (repeat ? 6.5 : 10.5));
    }
    else if (what == "recipes")
    {
        // Every recipe is fired in turn and given 1.2 s, 32.4 s in all, and --seconds is ignored.
        for (const auto& r : recipes)
        {
            r.second (apu);
            runSeconds (1.2);
        }
    }
    else if (auto it = recipes.find (what); it != recipes.end())
    {
        // A single recipe by name defaults to 1.5 s. The mode names above are tested first, so
        // they would win over a recipe of the same name.
        it->second (apu);
        runSeconds (seconds > 0 ? seconds : 1.5);
    }
    else
    {
        usage();
        return 2;
    }

    device.stop();
    // A failed write exits with 1, apart from the 2 used for usage errors.
    if (! writeWavFile (out, device.output(), 44100.0))
    {
        std::cerr << "cannot write " << out.getFullPathName() << "\n";
        return 1;
    }
    // The length printed is sample frames over 44100, so 66150 frames show as 1.5 s.
    std::cout << out.getFullPathName() << ": " << device.output().getNumSamples() / 44100.0 << " s\n";
    return 0;
}
