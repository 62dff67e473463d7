#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace vorna
{
/** Which button of a scene's question returns to the title. */
enum SceneQuit : int32_t
{
    sceneQuitNone = 0, // both answers continue the story
    sceneQuitYes = 1,  // the left button returns to the title
    sceneQuitNo = 2,   // the right button returns to the title
    sceneQuitMap = 3   // one "To Map" button that opens the stage map
};

/** Colour family of the dialogue window. */
enum SceneWindowKind : int32_t
{
    sceneWindowStory = 0,
    sceneWindowTip = 1,
    sceneWindowHint = 2,
    sceneWindowCharacter = 3
};

/** The story's scene script: a hand-edited UTF-8 text of [section] blocks and key=value lines.
    The records carry no game state, so the console only holds a list of them. */
class SceneScript
{
public:
    struct Scene
    {
        juce::String id;
        juce::String name;
        int32_t stage = 0;
        bool before = false;
        bool card = false;
        juce::String chara;
        juce::StringArray pages;
        juce::StringArray speakers; // one per page, empty for a plain page=
        juce::StringArray songs;    // indexed by page
        bool pool = false;
        juce::StringArray here;
        bool autoAdvance = false;
        juce::StringArray fx;       // indexed by page
        juce::String ask;
        juce::String yes;
        juce::String no;
        juce::String choiceLeft;
        juce::String choiceRight;
        int32_t quit = sceneQuitYes;
        bool typeB = false;
        juce::String demo;
        juce::String bg { "auto" };
        juce::String menu;
        juce::StringPairArray captions { false }; // case-sensitive marks
        int32_t every = 0;
        bool roulette = false;
        juce::StringArray done;
        bool minna = false;
        juce::Array<int> rescue;

        juce::StringArray charaList() const;
        bool isTipDemo() const;
        bool isSongScene() const;
        SceneWindowKind windowKind() const;
        bool isRescueScene() const;
    };

    /** One token of a song line after clamping: a note or a rest. */
    struct SongToken
    {
        bool rest = true;
        int32_t length = 1; // eighth notes, 1..maxSongLength
        int32_t midi = -1;  // 0..127 for a note
    };

    /** Longest note or rest a song token may hold (eight bars of eighths). */
    static constexpr int32_t maxSongLength = 64;
    /** Highest octave digit a note may name; higher octaves are brought down to it. */
    static constexpr int32_t maxSongOctave = 9;

    /** Parses a whole script; never fails, unreadable lines are skipped. */
    static std::vector<Scene> parse (const juce::String& text);

    /** Updates base records in place from the translated records with the same id. */
    static void mergeTranslation (std::vector<Scene>& base, const std::vector<Scene>& translated);

    /** Reads a song line into notes and rests; ignored tokens are left out. */
    static std::vector<SongToken> parseSong (const juce::String& songText);

    /** Frequency of a MIDI note, A4 (69) = 440 Hz. */
    static double noteFrequency (int32_t midi) noexcept;

    /** Full-width ASCII forms, the ideographic space and the sharp sign as plain ASCII. */
    static juce::String foldFullWidth (const juce::String& text);

    /** 0 ja, 1 en, 2 zh, 3 ko, 4 es, 5 unknown. */
    static int32_t gameLanguageIndex (const juce::String& languageCode);

    /** Resource name of the script for a game language; the base script for Japanese. */
    static juce::String resourceNameForLanguage (int32_t language);

    static bool isRumourId (const juce::String& id);

    /** Index of the first scene with the id, -1 when none. */
    static int findScene (const std::vector<Scene>& scenes, const juce::String& id);
};

// The names the rest of the game uses for these operations.
inline std::vector<SceneScript::Scene> parseSceneScript (const juce::String& text) { return SceneScript::parse (text); }
inline void mergeSceneTranslation (std::vector<SceneScript::Scene>& base, const std::vector<SceneScript::Scene>& translated)
{
    SceneScript::mergeTranslation (base, translated);
}
inline juce::String foldFullWidth (const juce::String& text) { return SceneScript::foldFullWidth (text); }
inline int32_t gameLanguageIndex (const juce::String& code) { return SceneScript::gameLanguageIndex (code); }
inline bool isRumourId (const juce::String& id) { return SceneScript::isRumourId (id); }
} // namespace vorna
