// Gallery pages of the scene screen as the console plays it: a page in each window style and
// language, a duo, a gathering with its effects, the entrances and the answer buttons.
#include "GalleryConsole.h"
#include "GalleryPages.h"

#include <functional>

namespace scenegallery
{
using vorna::PuLeNOverlay;
using vorna::ScenePlayback;
using vorna::gallery::runFrames;

// Returns a console with its timer stopped, so it moves only through the taps and `runFrames`
// calls below. The language is set before `loadScenes` runs, and 1234 goes into the first rescued
// record before the caller gets ownership.
std::unique_ptr<PuLeNOverlay> consoleIn (int language)
{
    auto c = std::make_unique<PuLeNOverlay> (true);
    c->stopTimer();
    c->language = language;
    c->loadScenes();
    c->records.rescued[0] = 1234;
    return c;
}

/** Starts a scene, goes to its page `page` fully typed, then lets `setup` adjust it. */
juce::Image scenePage (int language, const juce::String& id, int page, float extra,
                       const std::function<void (PuLeNOverlay&)>& setup = {})
{
    auto c = consoleIn (language);
    // A negative index means the id is not among the loaded scenes, as the check below relies on.
    int index = vorna::SceneScript::findScene (c->scenes, id);
    // Only ids starting with "tip_" get a substitute, such as "tip_gallery" in `windowStyles`.
    if (index < 0 && id.startsWith ("tip_"))
    {
        // No plain tip scene has pages: a hint's pages in the tip window.
        auto copy = c->scenes[(size_t) vorna::SceneScript::findScene (c->scenes, "hint_otetsuki")];
        // The copy is renamed to the requested id and appended, so it takes the last slot. With 50
        // scenes loaded, for example, it lands at index 50.
        copy.id = id;
        c->scenes.push_back (copy);
        index = (int) c->scenes.size() - 1;
    }
    c->play.stage = 20;
    c->playScene (index, ScenePlayback::returnNextStage, 0, false);
    // Pages are reached by tapping: one tap after the start, then two for each page. Page 2
    // therefore takes 1 + 2·2 = 5 taps.
    c->sceneTap (0, 0);
    for (int i = 0; i < page; ++i)
    {
        c->sceneTap (0, 0);
        c->sceneTap (0, 0);
    }
    // `extra` is seconds of play after the last tap. `entranceAt` hands its seconds to `runFrames`
    // the same way.
    runFrames (*c, extra);
    // `setup` runs after the frames, so what it changes shows in the rendered frame.
    if (setup)
        setup (*c);
    return vorna::gallery::renderedFrame (*c);
}

// Lays the frames side by side on a dark strip with an 8 px margin and 328 px per frame, 496 px
// high. Four frames give a strip 8 + 4·328 = 1320 px wide. Each frame is drawn at its own size.
juce::Image sheet (const std::vector<juce::Image>& frames)
{
    juce::Image out (juce::Image::ARGB, 8 + (int) frames.size() * 328, 496, true);
    juce::Graphics g (out);
    g.fillAll (juce::Colour (0xFF202020));
    for (size_t i = 0; i < frames.size(); ++i)
        g.drawImageAt (frames[i], 8 + (int) i * 328, 8);
    return out;
}

// One sheet for a language: a story page, page 1 of a tip (reached through the hint copy above), a
// hint and a character page.
juce::Image windowStyles (int language)
{
    return sheet ({ scenePage (language, "story10", 0, 2.0f), scenePage (language, "tip_gallery", 1, 2.0f),
                    scenePage (language, "hint_ranking", 0, 2.0f), scenePage (language, "chara_neko", 0, 2.0f) });
}

// Languages 0 to 4 are registered under the suffixes ja, en, zh, ko and es, one sheet each.
const RegisterGalleryPage styles[] = {
    { "scene-screen-ja", [] { return windowStyles (0); } },
    { "scene-screen-en", [] { return windowStyles (1); } },
    { "scene-screen-zh", [] { return windowStyles (2); } },
    { "scene-screen-ko", [] { return windowStyles (3); } },
    { "scene-screen-es", [] { return windowStyles (4); } },
};

// The duo's first page 0.05 s after it starts, its second page after a full second, then a song
// scene in language 0.
const RegisterGalleryPage duo ("scene-duo", [] {
    return sheet ({ scenePage (1, "duo_melody_rufo", 0, 0.05f), scenePage (1, "duo_melody_rufo", 1, 1.0f),
                    scenePage (0, "song_march", 0, 0.6f) });
});

const RegisterGalleryPage gathering ("scene-gathering", [] {
    // The run-in of a newcomer, the paper darts, the whistle and everyone hopping.
    return sheet ({ scenePage (1, "gather_all", 2, 0.3f), scenePage (1, "gather_all", 11, 0.45f),
                    scenePage (1, "gather_all", 14, 0.3f), scenePage (1, "gather_all", 19, 0.2f) });
});

// Sets no stage and taps nothing, so each frame is the scene's opening after `seconds` of play.
// "story10" is caught at 0.6, 1.4 and 1.8 s.
juce::Image entranceAt (int language, const juce::String& id, float seconds)
{
    auto c = consoleIn (language);
    c->playScene (vorna::SceneScript::findScene (c->scenes, id), ScenePlayback::returnNextStage, 0, false);
    runFrames (*c, seconds);
    return vorna::gallery::renderedFrame (*c);
}

const RegisterGalleryPage entrances ("scene-entrances", [] {
    return sheet ({ entranceAt (1, "story10", 0.6f), entranceAt (1, "story10", 1.4f), entranceAt (1, "chara_oji", 1.0f),
                    entranceAt (1, "duo_melody_rufo", 0.5f), entranceAt (1, "story10", 1.8f) });
});

const RegisterGalleryPage buttons ("scene-buttons", [] {
    const auto atButtons = [] (int language, const char* id, int quit)
    {
        auto c = consoleIn (language);
        c->play.stage = 20;
        // The quit value is written into the scene before it plays, so the buttons shown follow
        // it.
        c->scenes[(size_t) vorna::SceneScript::findScene (c->scenes, id)].quit = quit;
        c->playScene (vorna::SceneScript::findScene (c->scenes, id), ScenePlayback::returnNextStage, 0, false);
        c->sceneTap (0, 0);
        // Taps and plays half a second per round until the buttons come up. It stops after 40
        // rounds (20 s of play) at most.
        for (int i = 0; i < 40 && c->scenePlayback.state != ScenePlayback::buttons; ++i)
        {
            c->sceneTap (0, 0);
            runFrames (*c, 0.5f);
        }
        // 0.1 s more lets the buttons settle before the frame is taken.
        runFrames (*c, 0.1f);
        return vorna::gallery::renderedFrame (*c);
    };
    // The map kind in languages 1 and 0, then yes in 1 and no in 4.
    return sheet ({ atButtons (1, "story10", vorna::sceneQuitMap), atButtons (0, "story10", vorna::sceneQuitMap),
                    atButtons (1, "story10", vorna::sceneQuitYes), atButtons (4, "story10", vorna::sceneQuitNo) });
});
} // namespace scenegallery
