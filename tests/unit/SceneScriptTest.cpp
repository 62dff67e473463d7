/*
 * Tests the scene script parser, translation merging, scene queries, song token parsing and the
 * script checker, feeding small inline scripts or the shipped script files to the parser and
 * comparing the resulting Scene fields. Most tests are tables of cases run in a loop, and each
 * case streams its input into the failure message so a failing row can be found. A seeded fuzz
 * test builds random scripts, parses them, merges each with a copy of itself and checks the record
 * invariants. The file tests read the real scripts from the source tree and check that edits to
 * them are caught.
 */
#include "game/story/SceneScript.h"
#include "game/story/SceneScriptCheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorna;
using Scene = SceneScript::Scene;

namespace
{
// Escaped byte sequences in the test literals are decoded as UTF-8 here, so each multi-byte
// sequence becomes one character before the parser sees it.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// Prepends a section header so a body of bare key lines lands in one scene. A wrong scene count
// fails the test but does not stop it; a default Scene is returned instead of calling front() on
// an empty vector.
Scene parseOne (const juce::String& body)
{
    const auto scenes = parseSceneScript ("[s]\n" + body);
    EXPECT_EQ (scenes.size(), 1u);
    return scenes.empty() ? Scene() : scenes.front();
}

// Resolves against VORNA_TEST_SOURCE_DIR, so the file tests read the scripts and font from the
// source tree.
juce::File scriptFolder() { return juce::File (VORNA_TEST_SOURCE_DIR).getChildFile ("resources/game/embed"); }
} // namespace

TEST (SceneScriptGrammar, LinesSectionsAndComments)
{
    // ids is the expected comma-joined list of scene ids in order, and pagesOfLast is the page
    // count of the final scene. An id list ending in a comma, as in "a,b,", means the last scene
    // has an empty id.
    struct Case { const char* text; const char* ids; int pagesOfLast; };
    const Case cases[] = {
        { "[a]\npage=x\n", "a", 1 },
        { "# header\n\n[a]\n# page=hidden\npage=x\n", "a", 1 },
        { "[a]\n  # not a comment\n  #page=y\npage=x\n", "a", 1 },          // indented "#" sets an ignored key
        { "[a]\r\npage=x\r\npage=y\r\n", "a", 2 },                           // CR LF
        { "[a]\rpage=x\rpage=y", "a", 2 },                                   // lone CR
        { "\xef\xbb\xbf[a]\npage=x\n", "a", 1 },                             // byte order mark
        { "page=before any section\n[a]\n", "a", 0 },
        { "[ a ]\n[b\n[]\n", "a,b,", 0 },                                   // trimmed, unclosed, empty
        { "[a]\n[a]\npage=x\n", "a,a", 1 },                                  // duplicates are kept
        { "[a]\nno equals sign\nwhatever=1\nPAGE=x\n", "a", 1 },             // unknown key, key case
    };
    for (const auto& c : cases)
    {
        const auto scenes = parseSceneScript (utf8 (c.text));
        juce::StringArray ids;
        for (const auto& s : scenes)
            ids.add (s.id);
        EXPECT_EQ (ids.joinIntoString (","), juce::String (c.ids)) << c.text;
        // ASSERT rather than EXPECT, so the loop stops before back() is called on an empty result.
        ASSERT_FALSE (scenes.empty()) << c.text;
        EXPECT_EQ (scenes.back().pages.size(), c.pagesOfLast) << c.text;
        // Speakers are kept parallel to pages, one entry per page, even for pages written without
        // a speaker suffix.
        EXPECT_EQ (scenes.back().speakers.size(), scenes.back().pages.size());
    }
}

TEST (SceneScriptGrammar, PageTextsKeepBlanksAndBreakAtBars)
{
    // The leading space in "page= a|b" is kept, each bar becomes a newline, the speaker suffix is
    // lowercased, and "page." with nothing after the dot leaves an empty speaker.
    const auto s = parseOne (utf8 ("page= a|b\npage.Melody=c\npage.=d\nask=q|r\nmenu=Next|Again\ndone=x|y\n"
                                   "page=\xe3\x80\x8c" "a|b|c\n"));
    EXPECT_EQ (s.pages[0], " a\nb");
    EXPECT_EQ (s.speakers[0], "");
    EXPECT_EQ (s.speakers[1], "melody");
    EXPECT_EQ (s.speakers[2], "");
    EXPECT_EQ (s.pages[2], "d");
    EXPECT_EQ (s.ask, "q\nr");
    EXPECT_EQ (s.menu, "Next\nAgain");
    EXPECT_EQ (s.done[0], "x\ny");
    // Three lines means the bars after the leading character still split the text; the parser adds
    // no indent of its own.
    EXPECT_EQ (juce::StringArray::fromLines (s.pages[3]).size(), 3); // the hanging indent is the player's
    // Placeholders in braces pass through the parser unchanged, in either case.
    EXPECT_EQ (parseOne ("page=Saved {N} of {RIVALS}|{n}\n").pages[0], "Saved {N} of {RIVALS}\n{n}"); // filled in when shown
}

// Each case is a single key line and a predicate on the parsed scene. Numbers are read from their
// leading digits and clamped, so "12abc" gives 12, a negative stage gives 0, and both 999 and a
// 20-digit value give 512. Key names match without regard to case. Where an expected value is
// lowercase, the input's case is folded. The choice value splits at its first bar only, and an
// unknown quit word gives sceneQuitYes.
TEST (SceneScriptGrammar, KeyConversions)
{
    struct Case { const char* line; std::function<bool (const Scene&)> holds; };
    const Case cases[] = {
        { "stage=-5", [] (const Scene& s) { return s.stage == 0; } },
        { "stage=999", [] (const Scene& s) { return s.stage == 512; } },
        { "stage=99999999999999999999", [] (const Scene& s) { return s.stage == 512; } },
        { "stage= 12abc", [] (const Scene& s) { return s.stage == 12; } },
        { "stage=x", [] (const Scene& s) { return s.stage == 0; } },
        { "every=300", [] (const Scene& s) { return s.every == 255; } },
        { "When=Before", [] (const Scene& s) { return s.before; } },
        { "when= before ", [] (const Scene& s) { return s.before; } },
        { "when=befor", [] (const Scene& s) { return ! s.before; } },
        { "card=2", [] (const Scene& s) { return s.card; } },
        { "pool=0", [] (const Scene& s) { return ! s.pool; } },
        { "chara= Melody , Rufo ", [] (const Scene& s) { return s.chara == "melody , rufo" && s.charaList().joinIntoString (",") == "melody,rufo"; } },
        { "here=rufo,,honya ,", [] (const Scene& s) { return s.here.joinIntoString (",") == "rufo,honya"; } },
        { "choice=Left only", [] (const Scene& s) { return s.choiceLeft == "Left only" && s.choiceRight.isEmpty(); } },
        { "choice= a | b|c", [] (const Scene& s) { return s.choiceLeft == "a" && s.choiceRight == "b|c"; } },
        { "quit=No", [] (const Scene& s) { return s.quit == sceneQuitNo; } },
        { "quit=none", [] (const Scene& s) { return s.quit == sceneQuitNone; } },
        { "quit=map", [] (const Scene& s) { return s.quit == sceneQuitMap; } },
        { "quit=whatever", [] (const Scene& s) { return s.quit == sceneQuitYes; } },
        { "type=B", [] (const Scene& s) { return s.typeB; } },
        { "bg=Black", [] (const Scene& s) { return s.bg == "black"; } },
        { "name=  Title  ", [] (const Scene& s) { return s.name == "Title"; } },
        { "cap.End = x|y", [] (const Scene& s) { return s.captions["end"] == " x\ny"; } },
        { "rescue=\xef\xbc\x91\xef\xbc\x8c\xef\xbc\x90\xef\xbc\x90\xef\xbc\x90\xe3\x80\x81" "500\xe3\x83\xbb" "500",
          [] (const Scene& s) { return s.rescue == juce::Array<int> { 1, 500 }; } },
        { "rescue=2000,500,1000", [] (const Scene& s) { return s.rescue == juce::Array<int> { 500, 1000, 2000 }; } },
    };
    // Each case parses its own one-scene script, so no state carries over between rows.
    for (const auto& c : cases)
        EXPECT_TRUE (c.holds (parseOne (utf8 (c.line)))) << c.line;
}

TEST (SceneScriptGrammar, RepeatedKeys)
{
    // Scalar keys keep their last value. Songs go in one slot per page at the index of the latest
    // page, with index 0 used before any page. Here C5, D5 and E5 all land at 0 and the last write
    // wins. b and c add pages 1 and 2, F5 fills slot 2, and slot 1 stays empty, giving "E5,,F5".
    const auto s = parseOne ("stage=3\nstage=5\nsong=C5\npage=a\nsong=D5\nsong=E5\nfx=Planes\npage=b\npage=c\nsong=F5\n"
                             "cap.x=1\ncap.x=2\nname=a\nname=b\n");
    EXPECT_EQ (s.stage, 5);
    EXPECT_EQ (s.songs.joinIntoString (","), "E5,,F5"); // the early song was overwritten at index 0
    EXPECT_EQ (s.fx.joinIntoString (","), "planes");
    EXPECT_EQ (s.captions["x"], "2");
    EXPECT_EQ (s.name, "b");
}

TEST (SceneScriptGrammar, SongLinesFoldFullWidth)
{
    // Song values pass through the full-width folding before they are stored, so the stored text
    // uses the plain forms the song tokenizer reads.
    const auto s = parseOne (utf8 ("page=a\nsong=\xef\xbc\xa3\xef\xbc\x95\xef\xbc\x9a\xef\xbc\x92\xe3\x80\x80" "D\xe2\x99\xaf" "4\n"));
    EXPECT_EQ (s.songs[0], "C5:2 D#4");
}

TEST (SceneScriptSong, TokensAndClamping)
{
    // Each expected token is "midi/length", or "R/length" for a rest. Lengths count eighths. The
    // MIDI number is 12 × (octave + 1) plus the semitone, so C4 is 60 and A4 is 69. A lowercase b
    // flattens, so Cb0 is 12 − 1 = 11.
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        { "A4 C5:2", "69/1 72/2" },
        { "R:3 R", "R/3 R/1" },
        { "c#4 Eb4 e4", "61/1 63/1 64/1" },
        { "  C4   D4 ", "60/1 62/1" },
        { "H4 A Rx EB4 hello C4:x", "60/1" },                         // ignored tokens take no time
        { "C4:0 C4:-3", "60/1 60/1" },                                // at least one eighth
        { "C4:99999999999999999999", "60/64" },                      // no beat overflow
        { "C99999999999999999999", "120/1" },                        // octave 9 at most
        { "B9 B#9", "127/1 127/1" },                                  // MIDI range
        { "Cb0", "11/1" },
    };
    for (const auto& c : cases)
    {
        juce::StringArray got;
        for (const auto& t : SceneScript::parseSong (c.text))
            got.add (t.rest ? "R/" + juce::String (t.length) : juce::String (t.midi) + "/" + juce::String (t.length));
        EXPECT_EQ (got.joinIntoString (" "), juce::String (c.expected)) << c.text;
    }
    // The expected values follow equal temperament around A4 = 440 Hz. MIDI 72 is three semitones
    // above A4 plus an octave: 440 × 2^(3/12) ≈ 523.2511.
    EXPECT_NEAR (SceneScript::noteFrequency (69), 440.0, 1e-9);
    EXPECT_NEAR (SceneScript::noteFrequency (72), 523.2511, 1e-3);
    // A MIDI number far outside the normal range must still give a finite frequency.
    EXPECT_TRUE (std::isfinite (SceneScript::noteFrequency (1 << 30)));
}

TEST (SceneScriptMerge, TranslationRules)
{
    // The base has two records with id a. The first has three pages with speakers melody, rufo,
    // melody, a song on the first page, and a two-sided choice.
    const auto base = parseSceneScript (
        "[a]\nstage=4\nchara=melody,rufo\npage.melody=one\nsong=C5\npage.rufo=two\npage.melody=three\nask=q\nname=A\n"
        "cap.t=base\nchoice=L|R\n[b]\npage=x\n[a]\npage=second a\n");
    // The translation changes stage and chara and adds a page speaker. It blanks ask and name,
    // adds a caption and a section with an unknown id. These cases show which fields a translation
    // may replace.
    const auto translated = parseSceneScript (
        "[a]\nstage=99\nchara=neko\npage.neko=uno\npage=dos\nask=\nyes=si\ncap.t=tr\ncap.u=new\nchoice=|D\nname=\n"
        "[zzz]\npage=dropped\n");

    auto merged = base;
    // Merges in place into a copy of the base, so the base itself stays intact.
    mergeSceneTranslation (merged, translated);
    // The unknown section zzz is not added, so the count stays at the base's three records.
    ASSERT_EQ (merged.size(), 3u);
    const auto& a = merged[0];
    // Page texts come from the translation in full: two pages replace three.
    EXPECT_EQ (a.pages.joinIntoString ("/"), "uno/dos");
    EXPECT_EQ (a.speakers.joinIntoString ("/"), "melody/rufo"); // the base's, shortened to the pages
    EXPECT_EQ (a.songs.joinIntoString ("/"), "C5");
    // Stage, chara and songs stay as in the base, while filled text fields such as yes and
    // captions are taken from the translation. Blank translated ask and name leave the base text.
    EXPECT_EQ (a.stage, 4);
    EXPECT_EQ (a.chara, "melody,rufo");
    EXPECT_EQ (a.ask, "q");
    EXPECT_EQ (a.yes, "si");
    EXPECT_EQ (a.captions["t"], "tr");
    EXPECT_EQ (a.captions["u"], "new");
    // A translated choice line replaces both sides, including an empty left side.
    EXPECT_EQ (a.choiceLeft, "");
    EXPECT_EQ (a.choiceRight, "D");
    EXPECT_EQ (a.name, "A");
    EXPECT_EQ (merged[1].pages[0], "x");          // missing in the translation: base text stays
    EXPECT_EQ (merged[2].pages[0], "uno");        // every base record with the id
    // The second a record had one page with no speaker; the translation gives it two pages, and
    // speakers are padded with empty entries to match.
    EXPECT_EQ (merged[2].speakers.joinIntoString ("/"), "/");

    auto longer = parseSceneScript ("[b]\npage=1\npage=2\npage=3\n");
    auto b = parseSceneScript ("[b]\npage.oji=x\n");
    mergeSceneTranslation (b, longer);
    // One base speaker padded to three translated pages gives "oji" followed by two empty
    // speakers.
    EXPECT_EQ (b[0].speakers.joinIntoString ("/"), "oji//");
}

TEST (SceneScriptQueries, WindowKindsAndFlags)
{
    // kind is the expected window enum and tip, song and rescue are the expected query results.
    // Traced rows: an id starting with "tip_" is a tip window. With type=b, demo=chain is the only
    // demo shown making a tip demo. A chara with a song line makes a character window and song
    // scene even when the song is blank. Rescue values stop counting as a rescue scene once
    // when=before or pool=1 is set.
    struct Case { const char* script; int kind; bool tip, song, rescue; };
    const Case cases[] = {
        { "[tip_x]\n", sceneWindowTip, false, false, false },
        { "[x]\ntype=b\ndemo=chain\n", sceneWindowTip, true, false, false },
        { "[x]\ntype=b\ndemo=learn\n", sceneWindowTip, false, false, false },
        { "[x]\ntype=a\ndemo=chain\n", sceneWindowStory, false, false, false },
        { "[hint_x]\nchara=oji\n", sceneWindowHint, false, false, false },
        { "[lore1]\nchara=honya\n", sceneWindowStory, false, false, false },
        { "[uwasa_x]\nchara=honya\n", sceneWindowStory, false, false, false },
        { "[x]\nchara=melody\npage=a\nsong=C5\n", sceneWindowCharacter, false, true, false },
        { "[x]\nchara=melody\npage=a\nsong= \n", sceneWindowCharacter, false, true, false },
        { "[x]\npage=a\nsong=C5\n", sceneWindowStory, false, false, false },
        { "[x]\nrescue=5\n", sceneWindowStory, false, false, true },
        { "[x]\nrescue=5\nwhen=before\n", sceneWindowStory, false, false, false },
        { "[x]\nrescue=5\npool=1\n", sceneWindowStory, false, false, false },
    };
    for (const auto& c : cases)
    {
        // Every script here has one section, so front() is the scene under test.
        const auto s = parseSceneScript (c.script).front();
        EXPECT_EQ ((int) s.windowKind(), c.kind) << c.script;
        EXPECT_EQ (s.isTipDemo(), c.tip) << c.script;
        EXPECT_EQ (s.isSongScene(), c.song) << c.script;
        EXPECT_EQ (s.isRescueScene(), c.rescue) << c.script;
    }
}

TEST (SceneScriptQueries, LanguagesAndFolding)
{
    struct Case { const char* code; int index; };
    // Codes are matched after trimming and case folding, with either separator. Empty and unlisted
    // codes such as "fr" fall to index 5.
    for (auto c : { Case { "ja-JP", 0 }, { " EN_gb ", 1 }, { "zh-Hans", 2 }, { "ko", 3 }, { "es_419", 4 }, { "fr", 5 }, { "", 5 } })
        EXPECT_EQ (gameLanguageIndex (c.code), c.index) << c.code;
    EXPECT_EQ (SceneScript::resourceNameForLanguage (0), "hime_scenes_txt");
    EXPECT_EQ (SceneScript::resourceNameForLanguage (2), "hime_scenes_zh_txt");
    // Index 9 gives the same resource name expected for Spanish, so indexes past the listed
    // languages do not produce a new name.
    EXPECT_EQ (SceneScript::resourceNameForLanguage (9), "hime_scenes_es_txt");
    EXPECT_EQ (foldFullWidth (utf8 ("\xef\xbc\xa1\xef\xbd\x9e\xe3\x80\x80\xe2\x99\xaf\xe3\x81\x82")), utf8 ("A~ #\xe3\x81\x82"));
    // Rumour ids are recognised by prefix; "hint_lore" fails because it starts with the hint
    // prefix.
    EXPECT_TRUE (isRumourId ("lore30"));
    EXPECT_TRUE (isRumourId ("uwasa2_512"));
    EXPECT_FALSE (isRumourId ("hint_lore"));
}

// Random scripts built from the characters that steer the parser must never crash or hang, and
// every record must keep its invariants.
TEST (SceneScriptFuzz, SurvivesRandomInput)
{
    // A fixed seed makes every round repeatable, so a failing input can be rebuilt.
    juce::Random random (20261213);
    // The alphabet mixes the parser's structural characters, digits, note letters, key fragments
    // and a few multi-byte characters the folding and splitting code handles.
    const juce::String alphabet = utf8 ("[]=|#.:, \n\r\r\n-+0123456789abcABCDEFGRbpagesongfxcapstageeveryrescue"
                                        "\xef\xbc\x91\xe3\x80\x81\xe3\x83\xbb\xe3\x80\x8c\xe3\x80\x80\xef\xbb\xbf");
    const char* const keys[] = { "page", "page.x", "song", "fx", "stage", "every", "rescue", "cap.a", "choice", "here", "chara" };
    for (int round = 0; round < 400; ++round)
    {
        juce::String text;
        const int length = random.nextInt (600);
        for (int i = 0; i < length; ++i)
        {
            // About one character in twelve starts a new key line from the list. Section ids are
            // drawn from 0 to 4, so duplicate ids are common.
            if (random.nextInt (12) == 0)
                text << "\n" << keys[random.nextInt (11)] << "=";
            else if (random.nextInt (40) == 0)
                text << "\n[" << juce::String (random.nextInt (5)) << "]\n";
            else
                text += juce::String::charToString (alphabet[random.nextInt (alphabet.length())]);
        }
        auto scenes = parseSceneScript (text);
        // Merging a script with a copy of itself runs the duplicate-id matching and speaker
        // padding on every generated record.
        const auto copy = scenes;
        mergeSceneTranslation (scenes, copy);
        for (const auto& s : scenes)
        {
            ASSERT_EQ (s.speakers.size(), s.pages.size());
            ASSERT_TRUE (s.stage >= 0 && s.stage <= 512);
            ASSERT_TRUE (s.every >= 0 && s.every <= 255);
            for (const auto& song : s.songs)
                for (const auto& t : SceneScript::parseSong (song))
                {
                    // Every song token must fall inside the length and MIDI bounds shown in the
                    // song table, whatever text produced it.
                    ASSERT_TRUE (t.length >= 1 && t.length <= SceneScript::maxSongLength);
                    ASSERT_TRUE (t.rest || (t.midi >= 0 && t.midi <= 127));
                }
            for (auto m : s.rescue)
                ASSERT_GT (m, 0);
        }
    }
}

TEST (SceneScriptFiles, AllFiveScriptsPassTheChecker)
{
    // Languages 0 to 4 are the five shipped scripts; each failure message names the file and lists
    // its problems.
    for (int language = 0; language < 5; ++language)
    {
        const auto problems = SceneScriptCheck::checkScriptFiles (scriptFolder(), language);
        EXPECT_TRUE (problems.isEmpty()) << SceneScriptCheck::scriptFileName (language) << ":\n"
                                         << problems.joinIntoString ("\n");
    }
}

TEST (SceneScriptFiles, CheckerFindsBrokenScripts)
{
    const auto baseText = scriptFolder().getChildFile ("hime_scenes.txt").loadFileAsString();
    const auto enText = scriptFolder().getChildFile ("hime_scenes_en.txt").loadFileAsString();
    const auto base = parseSceneScript (baseText);
    const auto typeface = SceneScriptCheck::loadTypeface (scriptFolder().getChildFile ("PuLeN-DOT.otf"));
    ASSERT_NE (typeface, nullptr);
    const auto font = SceneScriptCheck::glyphFontAdvance (typeface);
    // The unmodified base must pass first, so any problem in a later case comes from that case's
    // edit.
    ASSERT_TRUE (SceneScriptCheck::checkScript (base, 0, nullptr, font).isEmpty());

    // Only the base script (language 0) is checked without a reference. Translations are checked
    // against the parsed base.
    auto problemsOf = [&] (const juce::String& text, int language) {
        const auto scenes = parseSceneScript (text);
        return language == 0 ? SceneScriptCheck::checkScript (scenes, 0, nullptr, font)
                             : SceneScriptCheck::checkScript (scenes, language, &base, font);
    };
    // A case passes if any problem line contains the expected fragment; the wording of the rest of
    // the message is not tested.
    auto mentions = [] (const juce::StringArray& problems, const char* what) {
        for (const auto& p : problems)
            if (p.contains (what))
                return true;
        return false;
    };

    struct Case { juce::String text; int language; const char* what; };
    const Case cases[] = {
        { baseText.replace ("[story20]", "[story21]"), 0, "story21" },
        { enText.replace ("[minna]", "[minna_gone]"), 1, "minna_gone" },
        { enText.upToFirstOccurrenceOf ("[duo2_melody_rufo]", false, false), 1, "duo2_melody_rufo is missing" },
        { enText.replace ("page=Prize time! The|", "page=Prize time! Prize time! Prize time! The|"), 1, "px wide" },
        { enText.replace ("page=Prize time! The|", "page=Prize|time!|The|"), 1, "5 lines" },
        { enText.replace ("done=This one is open now!|", "done=This one|is open now!|"), 1, "done page 1 has 3 lines" },
        { enText.replace ("cap.pair=", "cap.pair=a|b|"), 1, "caption pair" },
        { baseText.replace (utf8 ("page=\xe3\x81\xaf\xe3\x81\x98\xe3\x82\x81"), utf8 ("page=\xe0\xb8\x81")), 0, "no font holds" },
        { enText.replace ("page=Prize time!", utf8 ("page=Prize time \xf0\x9f\x98\x80")), 1, "no font holds" },
        { baseText.replace ("card=1", "card=0"), 0, "card" },
        { baseText.replace ("cap.fever=", "cap.fevers="), 0, "caption fever is missing" },
        { baseText.replace ("song=C5 E5 G5 E5 C5:2", "song=C5 E5 G5 E5 C7:2"), 0, "semitones" },
        { enText.replace ("cap.end=And it's done!", "cap.end="), 1, "caption end is missing" },
    };
    for (const auto& c : cases)
    {
        // If the text to replace no longer appears in the shipped file, replace() returns it
        // unchanged and the case would test nothing, so that is caught first.
        ASSERT_NE (c.text, c.language == 0 ? baseText : enText) << c.what; // the fixture changed something
        const auto problems = problemsOf (c.text, c.language);
        EXPECT_TRUE (mentions (problems, c.what)) << c.what << ":\n" << problems.joinIntoString ("\n");
    }
}

TEST (SceneScriptFiles, WidthRules)
{
    using namespace SceneScriptCheck;
    auto widthProblems = [] (const char* script, int language) {
        juce::StringArray found;
        for (const auto& p : checkScript (parseSceneScript (utf8 (script)), language))
            if (p.contains ("wide") || p.contains ("lines"))
                found.add (p.fromFirstOccurrenceOf (": ", false, false).upToFirstOccurrenceOf (" is", false, false)
                           .upToFirstOccurrenceOf (" has", false, false));
        return found.joinIntoString (",");
    };
    // Twelve kana fit a line; after a corner bracket the later lines lose a cell to the indent.
    const char* twelve = "\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82"
                         "\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82";
    EXPECT_EQ (widthProblems ((std::string ("[story10]\npage=") + twelve + "|" + twelve + "\n").c_str(), 0), "");
    EXPECT_EQ (widthProblems ((std::string ("[story10]\npage=\xe3\x80\x8c|") + twelve + "\n").c_str(), 0), "page 1 line 2");
    // The friend count is measured at its widest, 9,999,999.
    EXPECT_EQ (widthProblems ("[story10]\npage=Wow! {N} friends!\n", 1), "page 1 line 1");
    EXPECT_EQ (widthProblems ("[story10]\npage=Wow! {N}|friends!\n", 1), "");
    // Gatherings and the ending have two lines a page, normal scenes four.
    EXPECT_EQ (widthProblems ("[x]\nchara=rufo,oji,neko\npage=a|b|c\n[y]\npage=a|b|c|d\n[ending]\npage=a|b|c\n", 1),
               "page 1,page 1");
    // Two kana at 10 each give 20 in the Japanese table.
    EXPECT_EQ (lineAdvance (utf8 ("\xe3\x81\x82\xe3\x81\x84"), 0, ruleAdvance), 20);
    EXPECT_EQ (lineAdvance ("il %", 1, ruleAdvance), 4 + 4 + 5 + 7);
    // ruleAdvance returns −1 for a character the given language's table lacks. The checker reports
    // such characters as problems.
    EXPECT_EQ (ruleAdvance (0x00BF, 4), 6);
    EXPECT_EQ (ruleAdvance (0x00BF, 1), -1);       // only the Spanish table has it
    EXPECT_EQ (ruleAdvance (0x4E2D, 0), -1);       // no Han outside the ten base kanji in Japanese
    EXPECT_EQ (ruleAdvance (0x4E2D, 2), 10);
    EXPECT_EQ (ruleAdvance (0xD55C, 3), 10);
    EXPECT_EQ (ruleAdvance (0x300E, 3), 5);
}
