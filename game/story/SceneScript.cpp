/*
 * Turns the hand-edited scene script into Scene records and answers small questions about them.
 * parse splits the text into lines, opens a new Scene at each [id] header and passes every
 * key=value line to applyKey. applyKey writes the matching field through small readers that clamp
 * numbers, lowercase words and turn "|" into line breaks. mergeTranslation then lays the text
 * fields of a parsed translation over the base records with the same id, while the base keeps
 * every structural field. parseSong, noteFrequency and foldFullWidth serve song lines, and the
 * language helpers map locale codes to script resources.
 */
#include "game/story/SceneScript.h"

#include "game/engine/Orderings.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
// Leading decimal integer with an optional sign; saturates instead of overflowing, since
// only clamped values are kept.
int64_t leadingNumber (const juce::String& text)
{
    // Reads digits after one optional sign and stops at the first other character, so "  -12abc"
    // gives -12 and text with no digits gives 0; each step is capped at 2^40, far beyond any clamp
    // range used here.
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }
    int64_t value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = std::min<int64_t> (value * 10 + (int64_t) (*p - '0'), (int64_t) 1 << 40);
        ++p;
    }
    return negative ? -value : value;
}

int32_t clampedNumber (const juce::String& text, int32_t lo, int32_t hi)
{
    // Out-of-range values land on the nearest bound: a stage of "600" becomes 512 and "-3" becomes
    // 0.
    return (int32_t) juce::jlimit<int64_t> (lo, hi, leadingNumber (text));
}

// Any nonzero leading number counts as true, so "1" and "-2" set a flag while "yes" or an empty
// value read as 0 and clear it.
bool flag (const juce::String& text) { return leadingNumber (text) != 0; }

// Keyword comparisons such as "before" or "b" therefore ignore case and surrounding blanks.
juce::String word (const juce::String& text) { return text.trim().toLowerCase(); }

// Script text uses "|" for a line break inside one key=value line.
juce::String pageText (const juce::String& text) { return text.replaceCharacter ('|', '\n'); }

juce::StringArray wordList (const juce::String& text)
{
    juce::StringArray items;
    // Splits on commas only; trimming and dropping empties turns " Rufo, ,oji" into rufo and oji.
    items.addTokens (word (text), ",", {});
    items.trim();
    items.removeEmptyStrings();
    return items;
}

// Song and fx lines belong to the page written just above them.
void storeAtPage (juce::StringArray& list, int pageCount, const juce::String& value)
{
    // A song or fx given before any page goes to index 0; with three pages written it lands at
    // index 2. The list is padded with empty strings so indices keep matching pages, and a second
    // value for the same page replaces the first.
    const int index = std::max (0, pageCount - 1);
    while (list.size() <= index)
        list.add ({});
    list.set (index, value);
}

juce::Array<int> rescueMilestones (const juce::String& value)
{
    // After full-width folding, two further separator characters are rewritten as commas so they
    // split like plain commas.
    const auto folded = SceneScript::foldFullWidth (value)
                            .replace (juce::String::fromUTF8 ("\xe3\x80\x81"), ",")
                            .replace (juce::String::fromUTF8 ("\xe3\x83\xbb"), ",");
    juce::StringArray items;
    items.addTokens (folded, ",", {});
    juce::Array<int> result;
    for (const auto& item : items)
    {
        const auto n = clampedNumber (item, 0, std::numeric_limits<int32_t>::max());
        // Zero, negative and repeated milestones are dropped: "500,100,500,0" keeps 100 and 500
        // before the list goes to sortIntsAscending.
        if (n > 0 && ! result.contains (n))
            result.add (n);
    }
    sortIntsAscending (result);
    return result;
}

void applyKey (SceneScript::Scene& s, const juce::String& key, const juce::String& value)
{
    // The caller passes the key already trimmed and lowercased, but values arrive untrimmed, so
    // each branch trims or folds as its field needs. Unknown keys are ignored, and a repeated
    // scalar key overwrites the earlier one.
    if (key == "name")
        s.name = value.trim();
    else if (key == "stage")
        s.stage = clampedNumber (value, 0, 512);
    else if (key == "when")
        s.before = word (value) == "before";
    else if (key == "card")
        s.card = flag (value);
    else if (key == "chara")
        s.chara = word (value);
    else if (key == "page")
    {
        // A plain page gets an empty speaker so that speakers stays index-aligned with pages.
        s.pages.add (pageText (value));
        s.speakers.add ({});
    }
    else if (key.startsWith ("page."))
    {
        s.pages.add (pageText (value));
        // The speaker is the key text after "page.", already lowercased by the caller: page.Rufo
        // gives rufo.
        s.speakers.add (key.substring (5).trim());
    }
    else if (key == "song")
        storeAtPage (s.songs, s.pages.size(), SceneScript::foldFullWidth (value));
    else if (key == "pool")
        s.pool = flag (value);
    else if (key == "here")
        s.here = wordList (value);
    else if (key == "auto")
        s.autoAdvance = flag (value);
    else if (key == "fx")
        storeAtPage (s.fx, s.pages.size(), word (value));
    else if (key == "ask")
        s.ask = pageText (value);
    else if (key == "yes")
        s.yes = pageText (value);
    else if (key == "no")
        s.no = pageText (value);
    else if (key == "choice")
    {
        // Text before the first "|" is the left button and the rest is the right; with no bar the
        // right choice is empty.
        const int bar = value.indexOfChar ('|');
        s.choiceLeft = (bar < 0 ? value : value.substring (0, bar)).trim();
        s.choiceRight = bar < 0 ? juce::String() : value.substring (bar + 1).trim();
    }
    else if (key == "quit")
    {
        const auto w = word (value);
        // Only "no", "none" and "map" are recognised; any other word, including an empty value,
        // gives sceneQuitYes.
        s.quit = w == "no" ? sceneQuitNo : w == "none" ? sceneQuitNone : w == "map" ? sceneQuitMap : sceneQuitYes;
    }
    else if (key == "type")
        s.typeB = word (value) == "b";
    else if (key == "demo")
        s.demo = word (value);
    else if (key == "bg")
        s.bg = word (value);
    else if (key == "menu")
        s.menu = pageText (value);
    else if (key == "every")
        s.every = clampedNumber (value, 0, 255);
    else if (key == "roulette")
        s.roulette = flag (value);
    else if (key == "minna")
        s.minna = flag (value);
    else if (key == "rescue")
        s.rescue = rescueMilestones (value);
    else if (key == "done")
        s.done.add (pageText (value));
    else if (key.startsWith ("cap."))
        s.captions.set (key.substring (4).trim(), pageText (value));
}
} // namespace

std::vector<SceneScript::Scene> SceneScript::parse (const juce::String& text)
{
    std::vector<Scene> scenes;

    // A byte order mark left by an editor would otherwise glue itself to the first line.
    auto body = text;
    if (body[0] == (juce::juce_wchar) 0xFEFF)
        body = body.substring (1);

    juce::StringArray lines;
    lines.addLines (body);

    for (auto line : lines)
    {
        // Trailing carriage returns from CRLF text are removed so keys and ids don't end in a
        // stray \r.
        while (line.endsWithChar ('\r'))
            line = line.dropLastCharacters (1);

        // Only lines whose very first character is "#" are comments; an indented "#" line still
        // goes on to the key check.
        if (line.isEmpty() || line[0] == '#')
            continue;

        if (line[0] == '[')
        {
            // The id runs to the first "]", or to the end of the line when there is none:
            // "[story10] extra" gives story10. Duplicate ids each become a record of their own.
            const auto rest = line.substring (1);
            const int close = rest.indexOfChar (']');
            Scene scene;
            scene.id = (close < 0 ? rest : rest.substring (0, close)).trim();
            scenes.push_back (std::move (scene));
            continue;
        }

        const int eq = line.indexOfChar ('=');
        // Key lines before the first header, and lines with no "=", are dropped without error.
        if (scenes.empty() || eq < 0)
            continue;

        // Only the first "=" splits the line, so a value may itself contain "=".
        applyKey (scenes.back(), line.substring (0, eq).trim().toLowerCase(), line.substring (eq + 1));
    }
    return scenes;
}

void SceneScript::mergeTranslation (std::vector<Scene>& base, const std::vector<Scene>& translated)
{
    // Each translated record updates every base record with its id; a translated id the base lacks
    // changes nothing.
    for (const auto& t : translated)
    {
        for (auto& b : base)
        {
            if (b.id != t.id)
                continue;

            // Pages are replaced as a whole, but the speakers stay those of the base, padded with
            // empty entries or cut to the new page count so both lists keep the same length.
            if (! t.pages.isEmpty())
            {
                b.pages = t.pages;
                while (b.speakers.size() < b.pages.size())
                    b.speakers.add ({});
                b.speakers.removeRange (b.pages.size(), b.speakers.size() - b.pages.size());
            }
            // Text is taken over only when the translation gives it; stage, chara, songs, fx and
            // flags always stay as in the base.
            if (! t.done.isEmpty())
                b.done = t.done;
            if (t.ask.isNotEmpty()) b.ask = t.ask;
            if (t.yes.isNotEmpty()) b.yes = t.yes;
            if (t.no.isNotEmpty()) b.no = t.no;
            if (t.menu.isNotEmpty()) b.menu = t.menu;
            // Both choice labels are replaced together, so a translation naming only one side
            // clears the other.
            if (t.choiceLeft.isNotEmpty() || t.choiceRight.isNotEmpty())
            {
                b.choiceLeft = t.choiceLeft;
                b.choiceRight = t.choiceRight;
            }
            // Captions merge by mark: translated marks overwrite or add, and base marks the
            // translation omits keep their text.
            for (int i = 0; i < t.captions.size(); ++i)
                b.captions.set (t.captions.getAllKeys()[i], t.captions.getAllValues()[i]);
            if (t.name.isNotEmpty())
                b.name = t.name;
        }
    }
}

std::vector<SceneScript::SongToken> SceneScript::parseSong (const juce::String& songText)
{
    std::vector<SongToken> tokens;
    juce::StringArray parts;
    parts.addTokens (songText, " ", {});

    for (const auto& part : parts)
    {
        if (part.isEmpty())
            continue;

        const int colon = part.indexOfChar (':');
        const auto name = colon < 0 ? part : part.substring (0, colon);
        SongToken token;
        // A token is name[:length]. A missing length is 1, and "C4:0" or "C4:200" clamp to 1 or
        // maxSongLength.
        token.length = colon < 0 ? 1 : clampedNumber (part.substring (colon + 1), 1, maxSongLength);

        // Only an exact "R" is a rest; a name that does not start with a letter A to G, in either
        // case, is skipped entirely.
        if (name == "R")
        {
            tokens.push_back (token);
            continue;
        }

        auto p = name.getCharPointer();
        // Semitones above C for each letter, indexed by the letter minus 'A'.
        static constexpr int semitones[] = { 9, 11, 0, 2, 4, 5, 7 }; // A..G
        const auto letter = juce::CharacterFunctions::toUpperCase (*p);
        if (letter < 'A' || letter > 'G')
            continue;
        ++p;
        int accidental = 0;
        if (*p == '#') { accidental = 1; ++p; }
        else if (*p == 'b') { accidental = -1; ++p; }
        // A note needs an octave digit right after the letter and accidental, so "C" or "C#x" is
        // dropped.
        if (*p < '0' || *p > '9')
            continue;
        int octave = 0;
        while (*p >= '0' && *p <= '9')
        {
            octave = std::min (octave * 10 + (int) (*p - '0'), 1000);
            ++p;
        }
        octave = std::min (octave, (int) maxSongOctave);

        // MIDI number with C0 at 12: A4 gives 9 + 48 + 12 = 69, and C#4 gives 0 + 1 + 48 + 12 =
        // 61. The highest, B#9, comes to 132 and is cut to 127.
        const int midi = semitones[letter - 'A'] + accidental + 12 * octave + 12;
        if (midi >= 0)
        {
            token.rest = false;
            token.midi = std::min (midi, 127);
        }
        tokens.push_back (token);
    }
    return tokens;
}

double SceneScript::noteFrequency (int32_t midi) noexcept
{
    // Equal temperament around A4: MIDI 81 gives 440 * 2^(12/12) = 880 Hz. Numbers outside 0..127
    // are clamped first.
    return 440.0 * std::pow (2.0, (juce::jlimit (0, 127, (int) midi) - 69) / 12.0);
}

juce::String SceneScript::foldFullWidth (const juce::String& text)
{
    juce::String result;
    // Reserves the input's UTF-8 size up front; folded characters only get shorter in UTF-8.
    result.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        // U+FF01..U+FF5E sits 0xFEE0 above ASCII 0x21..0x7E, so a full-width A at U+FF21 becomes
        // U+0041.
        if (c >= 0xFF01 && c <= 0xFF5E)
            c -= 0xFEE0;
        else if (c == 0x3000)
            c = ' ';
        else if (c == 0x266F)
            c = '#';
        result += juce::String::charToString (c);
    }
    return result;
}

int32_t SceneScript::gameLanguageIndex (const juce::String& languageCode)
{
    // Codes match by prefix after lowercasing, so "EN-us" gives 1 and "zh_TW" gives 2; anything
    // else, including an empty code, gives 5.
    const auto code = languageCode.trim().toLowerCase().replaceCharacter ('_', '-');
    if (code.startsWith ("ja")) return 0;
    if (code.startsWith ("en")) return 1;
    if (code.startsWith ("ko")) return 3;
    if (code.startsWith ("es")) return 4;
    if (code.startsWith ("zh")) return 2;
    return 5;
}

juce::String SceneScript::resourceNameForLanguage (int32_t language)
{
    static const char* const codes[] = { "ja", "en", "zh", "ko", "es" };
    // Indices outside 0..4 are clamped: 1 gives "hime_scenes_en_txt", and 0 or below gives the
    // base resource.
    const int l = juce::jlimit (0, 4, (int) language);
    return l == 0 ? juce::String ("hime_scenes_txt") : "hime_scenes_" + juce::String (codes[l]) + "_txt";
}

bool SceneScript::isRumourId (const juce::String& id) { return id.startsWith ("lore") || id.startsWith ("uwasa"); }

int SceneScript::findScene (const std::vector<Scene>& scenes, const juce::String& id)
{
    // Linear scan; with duplicate ids the earliest record wins.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].id == id)
            return (int) i;
    return -1;
}

juce::StringArray SceneScript::Scene::charaList() const
{
    juce::StringArray items;
    items.addTokens (chara, ",", {});
    items.trim();
    items.removeEmptyStrings();
    return items;
}

bool SceneScript::Scene::isTipDemo() const
{
    // Only type B scenes with one of these four demos count; the learn demo does not.
    return typeB && (demo == "stack" || demo == "chain" || demo == "king" || demo == "time");
}

bool SceneScript::Scene::isSongScene() const
{
    // Needs a chara and at least one non-empty song; the padding entries from storeAtPage are
    // empty and do not count.
    if (chara.isEmpty() || isTipDemo())
        return false;
    for (const auto& s : songs)
        if (s.isNotEmpty())
            return true;
    return false;
}

SceneWindowKind SceneScript::Scene::windowKind() const
{
    // The checks run in this order, so a tip_ id beats a cast, and a hint_ id gets the hint window
    // even when chara is set.
    if (isTipDemo() || (typeB && demo == "learn") || id.startsWith ("tip_"))
        return sceneWindowTip;
    if (id.startsWith ("hint_"))
        return sceneWindowHint;
    if (chara.isEmpty() || isRumourId (id))
        return sceneWindowStory;
    return sceneWindowCharacter;
}

// A rescue list alone is not enough: before-scenes, pool scenes and type B scenes never count.
bool SceneScript::Scene::isRescueScene() const { return ! rescue.isEmpty() && ! before && ! pool && ! typeB; }
} // namespace vorna
