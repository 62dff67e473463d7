/*
 * Checks a parsed scene script for structure and fit: each section must have the shape the game
 * expects, and every text must fit its window in the game's font. checkScriptFiles loads the base
 * script, plus a translation when one is asked for, and hands them to checkScript. A base script
 * is matched by position against the fixed table from requirements and checked by checkBase. A
 * translation is matched by position against the base and checked by checkTranslation. Every scene
 * then goes through checkTexts, which measures lines with an AdvanceFunction, either ruleAdvance
 * or glyphFontAdvance over a real typeface; problems collect as "id: message" strings.
 */
#include "game/story/SceneScriptCheck.h"

#include "game/graphics/GlyphFont.h"

#include <algorithm>

namespace vorna::SceneScriptCheck
{
namespace
{
using Scene = SceneScript::Scene;

// What the game reads from one section of the base script.
struct Requirement
{
    juce::String id;
    int stage = 0;
    bool before = false;
    // Allowed page count, inclusive at both ends.
    int minPages = 0, maxPages = 0;
    juce::String chara;         // exact chara= value, empty for none
    // Each flag must match the scene exactly, true or false; ask only demands that an ask text be
    // present.
    bool card = false, ask = false, pool = false, roulette = false, minna = false, typeB = false, autoAdvance = false;
    // Compared only when ask is set.
    int quit = sceneQuitYes;
    int every = 0;
    // Exact number of done= pages the section must have.
    int donePages = 0;
    juce::String demo;
    juce::StringArray captions; // marks that must hold a caption
    bool dialogue = false;      // every page is page.<one of the chara keys>
    juce::StringArray speakers; // exact speakers, when given
    juce::StringArray fx;       // exact fx list, when given
    // fx names that must appear on some page, in any position.
    juce::StringArray fxPresent;
    // Must equal the parsed here= list exactly, order included; an empty list means no here= line.
    juce::StringArray here;
    // Milestones as the comma-joined ascending text that checkBase builds, empty for none.
    juce::String rescue;
    // Zero-based page indices: {1, 2, 3, 4} means every page but the first must carry a song and
    // the first must not.
    juce::Array<int> songPages; // pages that carry a song
};

// Splits a literal on spaces, so a whole list can be written in the table as one string.
juce::StringArray words (const char* text) { return juce::StringArray::fromTokens (text, " ", {}); }

std::vector<Requirement> requirements()
{
    std::vector<Requirement> list;
    // add returns a reference into list, which the next push_back may move; each caller finishes
    // with its reference before calling add again.
    auto add = [&list] (const char* id, int stage, int minPages, int maxPages) -> Requirement& {
        Requirement r;
        r.id = id;
        r.stage = stage;
        r.minPages = minPages;
        r.maxPages = maxPages;
        list.push_back (r);
        return list.back();
    };

    // The add calls must follow the section order of the base script, since checkScript pairs them
    // by index and stops at the first mismatch.
    auto& story10 = add ("story10", 10, 4, 4);
    story10.card = story10.ask = true;
    story10.quit = sceneQuitMap;
    add ("story20", 220, 2, 2);
    auto& roulette = add ("roulette", 15, 2, 2);
    roulette.every = 10;
    roulette.roulette = true;
    roulette.donePages = 1;
    add ("minna", 13, 3, 3).minna = true;
    auto& mile = add ("minna_mile", 14, 4, 4);
    mile.minna = true;
    mile.rescue = "500,1000,2000,5000,10000,20000,50000,100000,200000,500000,1000000";

    struct Tip { const char* id; int stage; const char* demo; const char* marks; };
    // Each tip demo is a type B before-scene of two to four pages that must caption every listed
    // mark.
    for (auto t : { Tip { "tip_stack", 3, "stack", "title pair grab carry merge end" },
                    Tip { "tip_chain", 6, "chain", "title tap star fever end" },
                    Tip { "tip_time", 7, "time", "title link gain more also try end" },
                    Tip { "tip_king", 9, "king", "title grab wait dock press release end" } })
    {
        auto& r = add (t.id, t.stage, 2, 4);
        r.before = r.typeB = true;
        r.demo = t.demo;
        r.captions = words (t.marks);
    }

    struct Staged { const char* id; int stage; };
    for (auto s : { Staged { "lore30", 30 }, { "lore90", 90 }, { "lore180", 180 }, { "lore210", 210 }, { "uwasa_hikari", 200 } })
        add (s.id, s.stage, 2, 5).chara = "honya";
    for (auto s : { Staged { "lore60", 60 }, { "lore120", 120 }, { "lore150", 150 }, { "lore240", 240 } })
        add (s.id, s.stage, 1, 4);
    for (auto s : { Staged { "hint_otetsuki", 7 }, { "hint_ranking", 11 }, { "hint_guide", 12 }, { "hint_charge", 16 },
                    { "hint_fever", 18 }, { "hint_241", 22 }, { "hint_queue", 24 }, { "hint_hurry", 33 }, { "hint_miss", 39 },
                    { "hint_medal", 48 }, { "hint_beat", 54 } })
        add (s.id, s.stage, 2, 5);

    const char* const introOrder[] = { "rufo", "oji", "melody", "pano", "neko", "tabizuki", "succer", "honya" };
    const int introStages[] = { 21, 27, 36, 42, 51, 57, 63, 66 };
    // Builds chara_rufo at stage 21 through chara_honya at stage 66, each naming its own character
    // as chara.
    for (int i = 0; i < 8; ++i)
        add (("chara_" + juce::String (introOrder[i])).toRawUTF8(), introStages[i], 2, 2).chara = introOrder[i];

    for (auto id : { "hint_fast", "hint_drag", "hint_double", "hint_nokori", "hint_posbonus" })
        add (id, 14, 2, 2).pool = true;

    for (auto pair : { "melody_rufo", "neko_oji", "pano_honya", "melody_neko", "neko_succer", "melody_pano", "honya_oji",
                       "rufo_succer", "tabizuki_pano", "melody_rufo2", "neko_honya", "pano_oji", "melody_succer",
                       "rufo_melody", "rufo_oji", "oji_rufo" })
    {
        auto& r = add (("duo_" + juce::String (pair)).toRawUTF8(), 21, 5, 7);
        r.pool = r.dialogue = true;
        // The cast is the id with everything from the first "2" cut off and "_" turned into a
        // comma: "melody_rufo2" needs chara "melody,rufo".
        r.chara = juce::String (pair).upToFirstOccurrenceOf ("2", false, false).replaceCharacter ('_', ',');
    }

    // Twenty pages with dialogue set, so every page must name one of the eight as its speaker.
    auto& gather = add ("gather_all", 21, 20, 20);
    gather.pool = gather.autoAdvance = gather.dialogue = true;
    gather.chara = "rufo,honya,tabizuki,neko,melody,succer,oji,pano";
    gather.here = words ("rufo honya");
    gather.fxPresent = words ("whistle planes allhop");

    for (auto id : { "song_yubisaki", "song_march" })
    {
        auto& r = add (id, 21, 5, 5);
        r.pool = true;
        r.chara = "melody";
        r.songPages = { 1, 2, 3, 4 };
    }

    for (auto s : { Staged { "uwasa_honya", 21 }, { "uwasa_king", 21 }, { "uwasa_map", 99 }, { "uwasa_door", 123 } })
    {
        auto& r = add (s.id, s.stage, 3, 3);
        r.pool = true;
        r.chara = "honya";
    }

    for (auto key : { "rufo", "oji", "melody", "pano", "neko", "tabizuki", "succer", "honya" })
        for (auto suffix : { "", "2" })
        {
            // Two sections per character, such as again_rufo and again_rufo2, all at stage 101.
            auto& r = add (("again_" + juce::String (key) + suffix).toRawUTF8(), 101, 2, 3);
            r.pool = true;
            r.chara = key;
        }

    // Zero pages are allowed here, while the listed captions must all hold text.
    auto& learn = add ("learn", 0, 0, 4);
    learn.typeB = true;
    learn.demo = "learn";
    learn.captions = words ("title_order order_intro order_try order_miss order_ok good again pos_tap king_star chain_cut king_more");

    add ("color256", 0, 3, 3).before = true;

    auto& ending = add ("ending", 0, 15, 15);
    ending.chara = "rufo,oji,melody,pano,neko,tabizuki,succer,honya";
    // Fifteen speakers for the fifteen pages; the parsed speakers must equal this list exactly.
    ending.speakers = words ("all rufo oji melody pano neko tabizuki succer honya honya hime hime hime all all");
    // Empty entries mean no fx on that page; checkBase pads the scene's list with empties before
    // comparing, so missing trailing fx lines still match.
    ending.fx = juce::StringArray ({ "yatta", "", "", "sing", "bread", "", "", "kick", "", "", "", "", "", "finale", "arigato" });

    add ("story257", 257, 3, 3).before = true;
    for (auto s : { Staged { "hint_l2color", 260 }, { "hint_l2page", 264 }, { "hint_l2memo", 330 } })
        add (s.id, s.stage, 2, 2);
    for (auto s : { Staged { "uwasa2_pulen", 270 }, { "uwasa2_512", 300 }, { "uwasa2_iro", 360 }, { "uwasa2_book", 420 } })
        add (s.id, s.stage, 2, 3).chara = "honya";
    add ("story480", 480, 2, 2);
    for (auto pair : { "neko_rufo", "pano_melody", "oji_tabizuki", "succer_honya", "melody_rufo" })
    {
        auto& r = add (("duo2_" + juce::String (pair)).toRawUTF8(), 258, 3, 5);
        r.pool = r.dialogue = true;
        // Only oji_tabizuki names its cast in the other order; the rest map "a_b" to "a,b".
        r.chara = juce::String (pair) == "oji_tabizuki" ? "tabizuki,oji" : juce::String (pair).replaceCharacter ('_', ',');
    }
    return list;
}

bool isBaseGlyph (juce::juce_wchar c)
{
    // Characters drawn in every language: printable ASCII, a few punctuation marks, two kana
    // ranges, four full-width forms and the kanji listed below.
    if (c >= 0x20 && c <= 0x7E) return true;
    if (c == 0x2026 || c == 0x266A || (c >= 0x3000 && c <= 0x3002) || c == 0x300C || c == 0x300D || c == 0x301C) return true;
    if (c >= 0x3041 && c <= 0x3094) return true;
    if (c >= 0x30A1 && c <= 0x30FC) return true;
    if (c == 0xFF01 || c == 0xFF08 || c == 0xFF09 || c == 0xFF1F) return true;
    static const juce::String kanji = juce::String::fromUTF8 ("\xe5\x90\x8d\xe5\xa0\xb4\xe5\xa7\xab\xe6\x95\x91\xe6\xa5\xbd"
                                                              "\xe7\x99\xbb\xe7\xa7\x81\xe8\x85\xb9\xe9\x9d\xa2\xe9\xac\xbc");
    return kanji.containsChar (c);
}

int asciiAdvance (juce::juce_wchar c)
{
    // Example: "Hi il" measures 6 + 4 + 5 + 4 + 4 = 23 px.
    if (c == ' ') return 5;
    if (c == 'i' || c == 'j' || c == 'l') return 4;
    if (c == '%') return 7;
    return 6; // most glyphs are 5 or 6 wide: measure with the wider
}

struct Texts
{
    // Holds references only, so a Texts value must not outlive the scene, measuring function and
    // problem list it was built from.
    const Scene& scene;
    int language;
    const AdvanceFunction& advance;
    juce::StringArray& problems;

    void report (const juce::String& what) { problems.add (scene.id + ": " + what); }

    // Placeholders take their widest form: the capped friend count and the longer rivals' name.
    juce::String expanded (const juce::String& text) const
    {
        // One name per game language index 0..4; language 5 is clamped to the last.
        static const char* const rivals[] = {
            "\xe3\x81\x9b\xe3\x81\x8b\xe3\x81\x84\xe3\x81\xae\xe3\x80\x80\xe3\x81\xbf\xe3\x82\x93\xe3\x81\xaa",
            "players worldwide",
            "\xe5\x85\xa8\xe4\xb8\x96\xe7\x95\x8c\xe7\x9a\x84\xe7\x8e\xa9\xe5\xae\xb6",
            "\xec\xa0\x84 \xec\x84\xb8\xea\xb3\x84 \xec\xb9\x9c\xea\xb5\xac\xeb\x93\xa4",
            "la Banda Zeruzeru" };
        // Measuring the widest forms means a line that fits here fits for any real count.
        return text.replace ("{N}", "9,999,999").replace ("{n}", "9,999,999")
                   .replace ("{RIVALS}", juce::String::fromUTF8 (rivals[juce::jlimit (0, 4, language)]));
    }

    void glyphs (const juce::String& text, const juce::String& where)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            // Newlines are line breaks rather than glyphs; any other character with a negative
            // advance is one the measuring function cannot draw.
            if (c != '\n' && advance (c, language) < 0)
                report (where + " has a character no font holds: U+" + juce::String::toHexString ((int) c).toUpperCase()
                        + " \"" + juce::String::charToString (c) + "\"");
        }
    }

    // Lines split at "|" only; a page opening with a corner bracket indents its later lines.
    void box (const juce::String& text, int maxLines, const juce::String& where, int maxAdvance = maxLineAdvance)
    {
        // Glyphs are checked on the raw text and widths on the expanded text, so placeholders
        // count at their widest.
        glyphs (text, where);
        const auto lines = juce::StringArray::fromLines (expanded (text));
        if (lines.size() > maxLines)
            report (where + " has " + juce::String (lines.size()) + " lines, at most " + juce::String (maxLines) + " fit");
        const bool hanging = text.startsWith (juce::String::fromUTF8 ("\xe3\x80\x8c"));
        for (int i = 0; i < lines.size(); ++i)
        {
            // Later lines of a hanging page start 10 px in: a second line measuring 200 px counts
            // as 210.
            const int width = lineAdvance (lines[i], language, advance) + (hanging && i > 0 ? 10 : 0);
            if (width > maxAdvance)
                report (where + " line " + juce::String (i + 1) + " is " + juce::String (width) + " px wide, at most "
                        + juce::String (maxAdvance) + " fit: \"" + lines[i] + "\"");
        }
    }
};

// Japanese songs show one syllable per note: small kana and marks join the syllable before.
int syllables (const juce::String& text)
{
    static const juce::String joining = juce::String::fromUTF8 (
        "\xe3\x81\x81\xe3\x81\x83\xe3\x81\x85\xe3\x81\x87\xe3\x81\x89\xe3\x82\x83\xe3\x82\x85\xe3\x82\x87\xe3\x82\x8e"
        "\xe3\x82\xa1\xe3\x82\xa3\xe3\x82\xa5\xe3\x82\xa7\xe3\x82\xa9\xe3\x83\xa3\xe3\x83\xa5\xe3\x83\xa7\xe3\x83\xae"
        "\xe3\x80\x80 \xe3\x80\x81\xe3\x80\x82\xef\xbc\x81\xef\xbc\x9f!?\xe2\x99\xaa\xe3\x80\x8c\xe3\x80\x8d\xe2\x80\xa6\n");
    // Counts characters outside the joining set; the set also holds the space, the newline and
    // ASCII "!" and "?", so "la la\nla" counts six.
    int n = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (! joining.containsChar (p.getAndAdvance()))
            ++n;
    return n;
}

// Three or more cast names make a gathering unless the scene is a tip demo.
bool isGathering (const Scene& s) { return s.charaList().size() >= 3 && ! s.isTipDemo(); }

void checkTexts (const Scene& s, int language, const AdvanceFunction& advance, juce::StringArray& problems)
{
    Texts t { s, language, advance, problems };
    const bool ending = s.id == "ending";
    // Gatherings and the ending get a two-line window; other pages may take four lines.
    const int pageLines = (isGathering (s) || ending) ? 2 : 4;
    for (int i = 0; i < s.pages.size(); ++i)
    {
        // A blank page is reported but still measured.
        if (s.pages[i].trim().isEmpty())
            t.report ("page " + juce::String (i + 1) + " is empty");
        t.box (s.pages[i], pageLines, "page " + juce::String (i + 1));
    }
    for (int i = 0; i < s.done.size(); ++i)
        t.box (s.done[i], 2, "done page " + juce::String (i + 1));
    // Question and answer pages share the four-line limit and are checked only when present.
    for (auto [text, label] : { std::pair { s.ask, "ask" }, { s.yes, "yes" }, { s.no, "no" } })
        if (text.isNotEmpty())
            t.box (text, 4, label);
    if (s.choiceLeft.isNotEmpty() || s.choiceRight.isNotEmpty())
    {
        // Each button is one line, the left capped at 40 px and the right at 50 px; once either is
        // set both are measured, so an empty side passes.
        t.box (s.choiceLeft, 1, "left choice", 40);
        t.box (s.choiceRight, 1, "right choice", 50);
    }
    for (int i = 0; i < s.captions.size(); ++i)
        t.box (s.captions.getAllValues()[i], 2, "caption " + s.captions.getAllKeys()[i]);
    if (s.menu.isNotEmpty())
    {
        // The end line is an ideographic space, the first word, two ideographic spaces and the second.
        const auto words = juce::StringArray::fromLines (s.menu);
        const auto space = juce::String::charToString ((juce::juce_wchar) 0x3000);
        // With one word, words[1] is an empty string, so the line is still measured before the
        // word count is reported.
        t.box (space + words[0] + space + space + words[1], 1, "menu");
        if (words.size() != 2)
            t.report ("menu needs two words separated by |");
    }
    if (s.name.isNotEmpty())
    {
        // The album shows the part in brackets for stage-noted, pool and rescue scenes, else the
        // part before them, and cuts a title at 225 px at size 2.
        auto title = s.name;
        const int open = title.indexOfChar ('('), close = title.lastIndexOfChar (')');
        // The bracket must open after the first character and before the last ")"; otherwise the
        // whole name is measured. With pool set, "Night (Walk)" measures "Walk"; without it, and
        // without U+9762 before the bracket, it measures "Night ".
        if (0 < open && open < close)
            title = (title.substring (0, open).containsChar ((juce::juce_wchar) 0x9762) || s.pool || s.isRescueScene())
                        ? title.substring (open + 1, close)
                        : title.substring (0, open);
        // Glyphs are checked over the full name even though only one part is measured for width.
        t.glyphs (s.name, "name");
        if (lineAdvance (title, language, advance) > 112)
            t.report ("album title \"" + title + "\" is too wide");
    }
}

void checkBase (const Scene& s, const Requirement& r, juce::StringArray& problems)
{
    auto report = [&] (const juce::String& what) { problems.add (s.id + ": " + what); };
    // Each mismatch is reported separately, so one wrong section can produce several lines.
    if (s.stage != r.stage) report ("stage " + juce::String (s.stage) + ", expected " + juce::String (r.stage));
    if (s.before != r.before) report (r.before ? "must play before the stage" : "must play after the stage");
    if (s.pages.size() < r.minPages || s.pages.size() > r.maxPages)
        report (juce::String (s.pages.size()) + " pages, expected " + juce::String (r.minPages) + " to " + juce::String (r.maxPages));
    if (s.chara != r.chara) report ("chara \"" + s.chara + "\", expected \"" + r.chara + "\"");
    if (s.card != r.card) report ("card flag");
    if (s.ask.isNotEmpty() != r.ask) report ("ask page");
    // An ask needs a yes page unless its quit is sceneQuitMap, whose single button opens the map.
    if (r.ask && (s.yes.isEmpty() && s.quit != sceneQuitMap)) report ("answer pages");
    if (s.pool != r.pool) report ("pool flag");
    if (s.roulette != r.roulette) report ("roulette flag");
    if (s.minna != r.minna) report ("minna flag");
    if (s.typeB != r.typeB) report ("type");
    if (s.autoAdvance != r.autoAdvance) report ("auto flag");
    // quit is compared only for sections that ask.
    if (r.ask && s.quit != r.quit) report ("quit");
    if (s.every != r.every) report ("every");
    if (s.done.size() != r.donePages) report (juce::String (s.done.size()) + " done pages, expected " + juce::String (r.donePages));
    if (s.demo != r.demo) report ("demo \"" + s.demo + "\", expected \"" + r.demo + "\"");
    // Type B sections must leave bg at its default of auto.
    if (r.typeB && s.bg != "auto") report ("bg must be auto");
    for (const auto& mark : r.captions)
        if (! s.captions.containsKey (mark) || s.captions[mark].trim().isEmpty())
            report ("caption " + mark + " is missing");
    if (r.dialogue)
    {
        const auto cast = s.charaList();
        for (int i = 0; i < s.pages.size(); ++i)
            if (! cast.contains (s.speakers[i]))
                report ("page " + juce::String (i + 1) + " needs a speaker of " + s.chara);
    }
    if (! r.speakers.isEmpty() && s.speakers != r.speakers)
        report ("speakers " + s.speakers.joinIntoString (",") + ", expected " + r.speakers.joinIntoString (","));
    if (! r.fx.isEmpty())
    {
        // Pads a copy with empty entries up to the expected length; extra fx beyond it still fail
        // the comparison.
        auto fx = s.fx;
        while (fx.size() < r.fx.size()) fx.add ({});
        if (fx != r.fx) report ("fx " + s.fx.joinIntoString (",") + ", expected " + r.fx.joinIntoString (","));
    }
    for (const auto& f : r.fxPresent)
        if (! s.fx.contains (f)) report ("fx " + f + " is missing");
    if (s.here != r.here) report ("here");
    juce::StringArray rescue;
    // The parsed milestones are already unique and ascending, so a scene matches "500,1000" when
    // it lists exactly those values in any order, repeats included.
    for (auto m : s.rescue) rescue.add (juce::String (m));
    if (rescue.joinIntoString (",") != r.rescue) report ("rescue milestones");

    // lowest starts above any MIDI note and highest below, so the span check runs only once a note
    // was seen.
    int lowest = 200, highest = -1;
    // Also covers songs written past the last page; StringArray's operator[] gives an empty string
    // for an index past the end.
    for (int i = 0; i < std::max (s.songs.size(), s.pages.size()); ++i)
    {
        const bool wanted = r.songPages.contains (i);
        const auto song = s.songs[i];
        if (song.isNotEmpty() != wanted)
        {
            report (wanted ? "page " + juce::String (i + 1) + " needs a song" : "page " + juce::String (i + 1) + " has a stray song");
            continue;
        }
        if (! wanted)
            continue;
        const auto tokens = SceneScript::parseSong (song);
        juce::StringArray raw;
        raw.addTokens (song, " ", {});
        raw.removeEmptyStrings();
        // parseSong drops tokens it cannot read, so fewer tokens than space-separated words means
        // part of the line never plays.
        if ((int) tokens.size() != raw.size())
            report ("song of page " + juce::String (i + 1) + " has tokens the player ignores");
        const auto notes = (int) std::count_if (tokens.begin(), tokens.end(), [] (const auto& t) { return ! t.rest; });
        // Each note carries one syllable of its page, so a six-syllable page needs six notes;
        // rests do not count.
        if (notes != syllables (s.pages[i]))
            report ("song of page " + juce::String (i + 1) + " has " + juce::String (notes) + " notes for "
                    + juce::String (syllables (s.pages[i])) + " syllables");
        for (const auto& token : tokens)
            if (! token.rest)
            {
                lowest = std::min (lowest, (int) token.midi);
                highest = std::max (highest, (int) token.midi);
            }
    }
    // Singable: one octave and a fourth.
    if (highest >= 0 && highest - lowest > 17)
        report ("melody spans " + juce::String (highest - lowest) + " semitones");
}

void checkTranslation (const Scene& s, const Scene& b, juce::StringArray& problems)
{
    auto report = [&] (const juce::String& what) { problems.add (s.id + ": " + what); };
    // Counts must match the base, since after mergeTranslation the base speakers, songs and fx
    // stay indexed by page.
    if (s.pages.size() != b.pages.size())
        report (juce::String (s.pages.size()) + " pages, the base has " + juce::String (b.pages.size()));
    if (s.done.size() != b.done.size())
        report (juce::String (s.done.size()) + " done pages, the base has " + juce::String (b.done.size()));
    // A text is required only where the base has one; for the choice, only the left label is
    // compared.
    for (auto [mine, theirs, label] : { std::tuple { &s.ask, &b.ask, "ask" }, { &s.yes, &b.yes, "yes" }, { &s.no, &b.no, "no" },
                                        { &s.menu, &b.menu, "menu" }, { &s.choiceLeft, &b.choiceLeft, "choice" },
                                        { &s.name, &b.name, "name" } })
        if (theirs->isNotEmpty() && mine->isEmpty())
            report (juce::String (label) + " is missing");
    for (const auto& mark : b.captions.getAllKeys())
        if (! s.captions.containsKey (mark) || (s.captions[mark].isEmpty() != b.captions[mark].isEmpty()))
            report ("caption " + mark + " is missing");
    // Marks the base lacks are reported as well.
    for (const auto& mark : s.captions.getAllKeys())
        if (! b.captions.containsKey (mark))
            report ("caption " + mark + " is not in the base script");
}
} // namespace

int ruleAdvance (juce::juce_wchar c, int language)
{
    // ASCII goes by asciiAdvance, then come per-language extras for languages 2, 3 and 4, then the
    // base glyph set at 10 px; -1 marks a character the language cannot draw. A Hangul syllable
    // gives 10 under language 3 and -1 under language 1.
    if (c >= 0x20 && c <= 0x7E)
        return asciiAdvance (c);
    if (language == 2)
    {
        if (c >= 0x4E00 && c <= 0x9FFF) return 10; // the Chinese table is cut from the script itself
        for (auto mark : { 0x2014, 0x201C, 0x201D, 0x3001, 0x300A, 0x300B, 0xFF0C, 0xFF1A, 0xFF1B })
            if (c == (juce::juce_wchar) mark)
                return 10;
    }
    if (language == 3)
    {
        if (c >= 0xAC00 && c <= 0xD7A3) return 10;
        if (c == 0x300E || c == 0x300F) return 5;
    }
    if (language == 4)
    {
        if (c == 0xA1) return 5;
        if (c == 0xBF) return 6;
        // Accented letters come from the typeface's Latin-1 range.
        if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) return 6;
    }
    return isBaseGlyph (c) ? 10 : -1;
}

AdvanceFunction glyphFontAdvance (juce::Typeface::Ptr typeface)
{
    // Rasterised glyphs are cached in the state, as in the game, so each is made once.
    auto state = std::make_shared<GlyphFontState>();
    // state and typeface are captured by value, so every copy of the returned function shares one
    // cache and keeps the reference-counted typeface alive.
    return [state, typeface] (juce::juce_wchar c, int language) {
        const auto* glyph = findGlyph ({ *state, language, typeface.get() }, (uint32_t) c);
        // A character for which findGlyph returns nothing measures -1, which the text checks
        // report.
        return glyph != nullptr ? (int) glyph->advance : -1;
    };
}

juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    // An unreadable or empty file gives a null typeface.
    if (! file.loadFileAsData (data) || data.isEmpty())
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

int lineAdvance (const juce::String& line, int language, const AdvanceFunction& advance)
{
    int sum = 0;
    for (auto p = line.getCharPointer(); ! p.isEmpty();)
        sum += std::max (0, advance (p.getAndAdvance(), language));
    return sum;
}

juce::StringArray checkScript (const std::vector<Scene>& scenes, int language, const std::vector<Scene>* base,
                               const AdvanceFunction& advance)
{
    juce::StringArray problems;
    const auto reqs = requirements();
    // A translation is walked in the base's order; a base check uses the requirement table
    // instead.
    const auto& order = base != nullptr ? *base : scenes;

    if (base == nullptr)
    {
        // Runs to the longer of the two lists, so missing and surplus sections are both reported.
        for (size_t i = 0; i < std::max (reqs.size(), scenes.size()); ++i)
        {
            if (i >= scenes.size()) { problems.add ("section " + reqs[i].id + " is missing"); continue; }
            if (i >= reqs.size()) { problems.add ("section " + scenes[i].id + " is not one the game knows"); continue; }
            if (scenes[i].id != reqs[i].id)
            {
                problems.add ("section " + juce::String ((int) i + 1) + " is " + scenes[i].id + ", expected " + reqs[i].id);
                break; // everything after a shift would be reported twice
            }
            checkBase (scenes[i], reqs[i], problems);
        }
    }
    else
    {
        for (size_t i = 0; i < std::max (order.size(), scenes.size()); ++i)
        {
            if (i >= scenes.size()) { problems.add ("section " + order[i].id + " is missing"); continue; }
            if (i >= order.size()) { problems.add ("section " + scenes[i].id + " is not in the base script"); continue; }
            if (scenes[i].id != order[i].id)
            {
                problems.add ("section " + juce::String ((int) i + 1) + " is " + scenes[i].id + ", the base has " + order[i].id);
                break;
            }
            checkTranslation (scenes[i], order[i], problems);
        }
    }

    // Texts are checked for every scene, including those after a mismatch that stopped the
    // structure checks.
    for (const auto& s : scenes)
    {
        // Gatherings and the ending read the speakers and chara of the base even in a translation.
        auto shaped = s;
        // A translated id absent from the base keeps its own chara.
        if (base != nullptr)
            if (const int b = SceneScript::findScene (*base, s.id); b >= 0)
                shaped.chara = (*base)[(size_t) b].chara;
        checkTexts (shaped, language, advance, problems);
    }
    return problems;
}

juce::String scriptFileName (int language)
{
    // 0 gives "hime_scenes.txt" and 3 gives "hime_scenes_ko.txt"; indices above 4 clamp to 4.
    static const char* const codes[] = { "", "_en", "_zh", "_ko", "_es" };
    return "hime_scenes" + juce::String (codes[juce::jlimit (0, 4, language)]) + ".txt";
}

juce::StringArray checkScriptFiles (const juce::File& folder, int language, const AdvanceFunction& givenAdvance)
{
    // When no measuring function is given, the font file in the same folder is loaded and measured
    // through the glyph cache.
    const auto advance = givenAdvance ? givenAdvance : glyphFontAdvance (loadTypeface (folder.getChildFile ("PuLeN-DOT.otf")));
    const auto baseFile = folder.getChildFile (scriptFileName (0));
    // The base script is needed even for a translation, which is checked against it.
    if (! baseFile.existsAsFile())
        return { "missing " + baseFile.getFullPathName() };
    const auto base = SceneScript::parse (baseFile.loadFileAsString());
    // Language 0 is the base script itself, checked against the requirement table.
    if (language == 0)
        return checkScript (base, 0, nullptr, advance);

    const auto file = folder.getChildFile (scriptFileName (language));
    if (! file.existsAsFile())
        return { "missing " + file.getFullPathName() };
    return checkScript (SceneScript::parse (file.loadFileAsString()), language, &base, advance);
}
} // namespace vorna::SceneScriptCheck
