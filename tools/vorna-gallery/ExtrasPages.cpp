// Gallery pages of the MEMORIES album (both pages of a seven-scene album from the shipped
// script), the ranking list (score and time-attack tabs offline, the player ranked low) and
// the name entry (empty, typed, refused).

#include "GalleryConsole.h"
#include "GalleryPages.h"

#include <functional>

namespace
{
using namespace vorna;

std::unique_ptr<PuLeNOverlay> makeExtrasConsole()
{
    auto c = gallery::freshConsole();
    c->ranking = {};
    c->play.phase = 0;
    c->play.phaseClock = 3.0f;
    c->play.gameClock = 0.1f;
    return c;
}

/** The frames side by side in one row. */
juce::Image extrasSheet (const std::vector<juce::Image>& frames)
{
    return gallery::contactSheet (frames, (int) frames.size());
}

void seeSomeScenes (PuLeNOverlay& c)
{
    // Seven scenes of the shipped script, spread over the first world and its end.
    int taken = 0;
    for (const auto& s : c.scenes)
    {
        if (taken == 7)
            break;
        if (s.stage > 0 && (taken < 3 || s.id.startsWith ("tip_") || s.id.startsWith ("hint_") || s.chara.isNotEmpty()))
        {
            c.story.addSeen (s.id);
            ++taken;
        }
    }
    c.story.addSeen ("ending");
}

juce::Image albumPages()
{
    auto c = makeExtrasConsole();
    seeSomeScenes (*c);
    c->screens.memoriesOpen = true;
    std::vector<juce::Image> frames;
    frames.push_back (gallery::renderedFrame (*c));
    c->memories.memoriesPage = 1;
    frames.push_back (gallery::renderedFrame (*c));
    return extrasSheet (frames);
}

juce::Image rankingLists()
{
    auto c = makeExtrasConsole();
    c->screens.rankingOpen = true;
    c->ranking.playerName = "KAI";
    c->records.rescued = { 0, 0, 4, 0, 0, 0, 0, 0 };
    c->records.hiScore = 5000;   // below every rival: the own row on the last line
    c->rankingScreen.rankingRevealTime = 1.0f;
    std::vector<juce::Image> frames;
    frames.push_back (gallery::renderedFrame (*c));
    c->rankingScreen.rankingMode = 1;
    c->ranking.bestTimeAttack = 8500;
    frames.push_back (gallery::renderedFrame (*c));
    c->rankingScreen.rankingRevealTime = 0.2f;   // rows still appearing, no name yet
    c->ranking.playerName = {};
    frames.push_back (gallery::renderedFrame (*c));
    return extrasSheet (frames);
}

juce::Image nameEntries()
{
    auto c = makeExtrasConsole();
    c->screens.rankingOpen = true;
    c->openNameEntry();
    std::vector<juce::Image> frames;
    frames.push_back (gallery::renderedFrame (*c));
    c->pressNameKey (10);
    c->pressNameKey (0);
    c->play.pointerHeld = true;
    c->rankingScreen.nameKeyPressed = 8;
    c->board.pointerX = 60.0f;
    c->board.pointerY = 270.0f;
    frames.push_back (gallery::renderedFrame (*c));
    c->play.pointerHeld = false;
    c->pressNameKey (8);
    c->pressNameKey (3);   // refused: the bars shake red
    c->play.gameClock = 0.4f;
    frames.push_back (gallery::renderedFrame (*c));
    return extrasSheet (frames);
}

/** One screen in each game language (ja, en, zh, ko, es), side by side. */
juce::Image inEveryLanguage (const std::function<void (PuLeNOverlay&)>& show)
{
    std::vector<juce::Image> frames;
    for (int language = 0; language < 5; ++language)
    {
        auto c = makeExtrasConsole();
        c->language = language;
        c->loadScenes();
        show (*c);
        frames.push_back (gallery::renderedFrame (*c));
    }
    return extrasSheet (frames);
}

const RegisterGalleryPage memoriesLanguages ("game-memories-languages", [] {
    return inEveryLanguage ([] (PuLeNOverlay& c) {
        seeSomeScenes (c);
        c.screens.memoriesOpen = true;
    });
});

const RegisterGalleryPage rankingLanguages ("game-ranking-languages", [] {
    return inEveryLanguage ([] (PuLeNOverlay& c) {
        c.screens.rankingOpen = true;
        c.ranking.playerName = "KAI";
        c.records.hiScore = 5000;
        c.rankingScreen.rankingRevealTime = 1.0f;
    });
});

const RegisterGalleryPage nameEntryLanguages ("game-name-entry-languages", [] {
    return inEveryLanguage ([] (PuLeNOverlay& c) {
        c.screens.rankingOpen = true;
        c.openNameEntry();
    });
});

const RegisterGalleryPage memoriesPage ("game-memories", [] { return albumPages(); });
const RegisterGalleryPage rankingPage ("game-ranking", [] { return rankingLists(); });
const RegisterGalleryPage nameEntryPage ("game-name-entry", [] { return nameEntries(); });
} // namespace
