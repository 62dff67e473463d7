#pragma once

#include "game/story/ScenePlayback.h"
#include "game/story/SceneScript.h"

#include <cstdint>
#include <vector>

namespace vorna
{
/** The scene player's rules that need nothing of the console: timings of the entrance, the
    page's lines, the typewriter, when a page moves on, the sung pages' reveal and notes, the
    gathering's run-ins. */
namespace scenepages
{
    /** One scene beat: 0.24 s (125 a minute). */
    inline constexpr float beat = 0.24f;
    /** Lead of song time 0 over the parse, and of the first queued note. */
    inline constexpr double songLeadMs = 980.0;
    inline constexpr double songFirstNoteDelay = 0.96;

    /** Seconds per typed character: 150 a second for English and Spanish, 90 for the others. */
    float secondsPerCharacter (int language) noexcept;

    /** How long the entrance (state 0) lasts. */
    float entranceLength (bool castOnStage, bool gathering, float longestRunIn, bool hasMainCharacter) noexcept;
    /** The wait after the entrance (state 1). */
    float afterEntranceWait (bool castOnStage, bool gathering, bool hasMainCharacter, bool card) noexcept;

    /** Seconds a gathering member takes to run in, by character key. */
    float runInDuration (const juce::String& characterKey) noexcept;

    /** "{N}" and "{n}" become the rescued count (thousands separated, capped at 9,999,999),
        "{RIVALS}" the rivals' text. */
    juce::String fillPlaceholders (const juce::String& text, int64_t rescued, const juce::String& rivals);

    /** A page's lines; a page opening with the corner bracket indents its later lines. */
    struct PageLines
    {
        juce::StringArray lines;
        std::vector<int32_t> indent;
        int32_t characters = 0;   // code points of all lines
    };
    PageLines splitPage (const juce::String& text);

    /** Typing and scrolling of a page that is not sung, over dt; true when the typing tick sounds. */
    bool typingStep (ScenePlayback& p, float dt, int language) noexcept;

    /** No sung page still playing, no pause left, every character shown and every old line gone. */
    bool isPageFullyShown (const ScenePlayback& p) noexcept;

    /** What a fully shown page does at its shownTime. */
    enum class PageMove { stay, buttons, nextPage, close };
    PageMove pageMoveDue (const ScenePlayback& p, bool autoAdvance) noexcept;

    /** The finished press skip: pauses gone, every character shown, old lines gone, every
        member still running in arrives. */
    void completePage (ScenePlayback& p) noexcept;

    //==============================================================================
    // Sung pages.

    /** Whether page p lies in the song already playing (then nothing is parsed again). */
    bool pageInPlayingSong (const ScenePlayback& p, int page) noexcept;
    /** Parses the song from page `page` on into the block's song lists; true when it has a note. */
    bool parseSong (ScenePlayback& p, const SceneScript::Scene& scene, int page);
    /** noteTimes, pageSongEnd and revealSteps of page `page` of the parsed song. */
    void prepareSungPage (ScenePlayback& p, int page, const juce::String& pageText, bool japanese);
    /** Characters shown after each of m notes: spread evenly, or by syllables in Japanese. */
    std::vector<int32_t> revealSteps (const juce::String& pageText, int32_t characters, int32_t notes, bool japanese);
    /** The reveal at a song time: the step of the last note that has started, 0 before the first. */
    int32_t revealAt (const ScenePlayback& p, float songTime) noexcept;

    /** One note of the song as queued on pulse 1. */
    struct QueuedNote
    {
        double delay = 0.0;      // seconds from now (before the chip's own lead)
        double duration = 0.0;
        double frequency = 0.0;
    };
    /** The notes to queue so that song time `from` sounds `delay` seconds from now; notes that
        ended before `from` are left out and one under way is shortened. */
    std::vector<QueuedNote> songNotesFrom (const ScenePlayback& p, double from, double delay);

    //==============================================================================
    // The gathering.

    /** Slot places: x of the standing point, y of the feet. */
    int slotX (int slot) noexcept;
    int slotY (int slot) noexcept;

    struct CastPose
    {
        float x = 0.0f, y = 0.0f;
        int facing = 0, frame = 0, bob = 0;
    };
    /** Where a gathering slot is drawn during and after its run-in. */
    CastPose castRunInPosition (const ScenePlayback& p, int slot);

    /** The cast of a scene at its start: main and second character, speaker, castOnStage, the
        gathering's slots. keyIndex maps a character key to 0..7 (-1 none). */
    void setUpCast (ScenePlayback& p, const SceneScript::Scene& scene, int mainCharacter);
    /** The first cast slot holding a character, -1 none. */
    int slotOf (const ScenePlayback& p, int character) noexcept;

    /** Index 0..7 of a character key (trimmed), -1 none. */
    int characterIndexOf (const juce::String& key) noexcept;
    /** The scene's main character: -1 without chara, for a tip demo, or when a name is no key. */
    int mainCharacterOf (const SceneScript::Scene& scene);
} // namespace scenepages
} // namespace vorna
