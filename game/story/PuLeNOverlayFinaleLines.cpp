// The finale's line player over the scene "ending": pages, speakers, typing and the mark that
// asks the song to finish.

#include "game/engine/PuLeNOverlay.h"

namespace vorna
{
// Loads page `page` of the finale's scene into the line player and restarts its typing. It returns
// false and changes nothing when the scene index or the page is out of range, so stepping past the
// last page just returns false.
bool PuLeNOverlay::showFinaleLine (int page)
{
    auto& f = finale;
    if (f.sceneIndex < 0 || f.sceneIndex >= (int) scenes.size())
        return false;
    const auto& scene = scenes[(size_t) f.sceneIndex];
    if (page < 0 || page >= scene.pages.size())
        return false;

    f.lineIndex = page;
    f.lineTime = 0.0f;
    // Each newline-separated row of the page becomes one line, and totalChars sums their lengths
    // so isFinaleTypingDone knows where typing ends.
    f.lines = juce::StringArray::fromLines (scene.pages[page]);
    // A page that starts with the character 0x300C indents every row after its first by one. A
    // three-row quoted page therefore gets indents 0, 1, 1.
    const bool quoted = scene.pages[page].startsWith (juce::String::charToString ((juce::juce_wchar) 0x300C));
    f.lineIndents.clear();
    f.totalChars = 0.0f;
    for (int i = 0; i < f.lines.size(); ++i)
    {
        f.lineIndents.push_back (quoted && i > 0 ? 1 : 0);
        f.totalChars += (float) f.lines[i].length();
    }
    f.typedChars = 0.0f;
    // Base pause before typing starts. A speaker change or the first opening of the box below can
    // raise it.
    f.typeDelay = 0.1f;
    f.doneTime = 0.0f;
    // fx entries run parallel to pages, and a page past the end of fx gets an empty tag.
    f.lineTag = page < scene.fx.size() ? scene.fx[page] : juce::String();
    f.singTime = -1.0f;
    f.singStarted = false;

    const int speaker = finale::speakerForKey (page < scene.speakers.size() ? scene.speakers[page] : juce::String());
    // The same speaker carries on, with speakerTime capped at 1 rather than restarted.
    if (speaker == f.speaker)
        f.speakerTime = std::min (f.speakerTime, 1.0f);
    else
    {
        // The outgoing speaker, when in 0..8, is marked as having spoken before the new one
        // replaces it.
        if (f.speaker >= 0 && f.speaker <= 8)
            f.spoken[f.speaker] = true;
        f.prevSpeaker = f.speaker;
        f.speakerTime = f.prevSpeakerTime = 0.0f;
        f.speaker = speaker;
        // A new speaker lengthens the pause to 0.53 s, or 0.88 s for speaker 8. A negative (no)
        // speaker keeps the 0.1 s set above.
        if (speaker >= 0)
            f.typeDelay = 0.08f + (speaker == 8 ? 0.8f : 0.45f);
    }
    // On the first page shown the box opens, and typing waits at least 0.12 s.
    if (! f.boxShown)
    {
        f.boxShown = true;
        f.boxTime = 0.0f;
        f.typeDelay = std::max (f.typeDelay, 0.12f);
    }
    // A "kick" tag restarts kickTime, and a "finale" tag asks for the song ending while this page
    // is showing.
    if (f.lineTag == "kick")
        f.kickTime = 0.0f;
    else if (f.lineTag == "finale")
        markFinale();
    return true;
}

// Both conditions are needed. An empty page (totalChars 0) counts as done only once the start
// pause has run out.
bool PuLeNOverlay::isFinaleTypingDone() const { return finale.typeDelay <= 0.0f && finale.typedChars >= finale.totalChars; }

// True only when a next page exists and its fx entry is exactly "finale".
bool PuLeNOverlay::nextPageIsFinale() const
{
    const auto& f = finale;
    if (f.sceneIndex < 0 || f.sceneIndex >= (int) scenes.size())
        return false;
    const auto& scene = scenes[(size_t) f.sceneIndex];
    const int next = f.lineIndex + 1;
    return next < scene.pages.size() && next < scene.fx.size() && scene.fx[next] == "finale";
}

bool PuLeNOverlay::showNextFinaleLine() { return showFinaleLine (finale.lineIndex + 1); }

void PuLeNOverlay::advanceFinaleLine()
{
    auto& f = finale;
    // Once the finale mark is set, further advances do nothing.
    if (f.finaleMarkTime >= 0.0f)
        return;
    const bool hasNext = f.sceneIndex >= 0 && f.sceneIndex < (int) scenes.size()
                      && f.lineIndex + 1 < scenes[(size_t) f.sceneIndex].pages.size();
    // On the last page, or on the page before a "finale"-tagged one, the mark is set instead of
    // showing another line. The tagged page itself is therefore not shown through this path.
    if (nextPageIsFinale() || ! hasNext)
        markFinale();
    else
        showNextFinaleLine();
}

void PuLeNOverlay::markFinale()
{
    auto& f = finale;
    // The first call records the mark at the current finale clock, and later calls return early.
    if (f.finaleMarkTime >= 0.0f)
        return;
    f.finaleMarkTime = f.clock;
    const juce::ScopedLock hold (apu.lock);
    // The ending is requested, under the apu lock, only for an active song of kind 1 that is not
    // set to play once.
    if (apu.songActive && apu.songKind == 1 && ! apu.playOnce)
        apu.requestSongEnding();
}
} // namespace vorna
