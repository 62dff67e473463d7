/*
 * Scene player rules that work on a ScenePlayback block alone. A plain page advances through
 * typingStep until isPageFullyShown is true, then pageMoveDue decides what follows; completePage
 * jumps straight to that end. Sung pages call parseSong once for each run of pages with song lines
 * and prepareSungPage for each page. After that, revealAt turns song time into shown characters
 * and songNotesFrom queues the notes. setUpCast fills the gathering's slots, and castRunInPosition
 * animates them from their clocks.
 */
#include "game/story/ScenePages.h"

#include "game/engine/Characters.h"
#include "game/records/ShareCard.h"

#include <algorithm>
#include <cmath>

namespace vorna::scenepages
{
float secondsPerCharacter (int language) noexcept
{
    return (language == 1 || language == 4) ? 1.0f / 150.0f : 1.0f / 90.0f;
}

float entranceLength (bool castOnStage, bool gathering, float longestRunIn, bool hasMainCharacter) noexcept
{
    if (castOnStage)
        return 1.0f;
    if (gathering)
        return std::max (0.7f, longestRunIn);
    return hasMainCharacter ? 1.6f : 1.13f;
}

float afterEntranceWait (bool castOnStage, bool gathering, bool hasMainCharacter, bool card) noexcept
{
    if (castOnStage || gathering)
        return 0.3f;
    if (! hasMainCharacter)
        return card ? 0.6f : 0.3f;
    return 0.9f;
}

float runInDuration (const juce::String& key) noexcept
{
    struct Row { const char* key; float seconds; };
    static constexpr Row rows[] = { { "neko", 0.45f }, { "succer", 0.8f }, { "tabizuki", 0.9f }, { "pano", 0.8f },
                                    { "melody", 0.96f }, { "oji", 1.4f }, { "honya", 0.55f } };
    for (const auto& r : rows)
        if (key == r.key)
            return r.seconds;
    return 0.7f;
}

juce::String fillPlaceholders (const juce::String& text, int64_t rescued, const juce::String& rivals)
{
    if (! text.containsChar ('{'))
        return text;
    const auto count = sharecard::formatThousandsCapped (rescued, 9999999);
    return text.replace ("{N}", count).replace ("{n}", count).replace ("{RIVALS}", rivals);
}

PageLines splitPage (const juce::String& text)
{
    PageLines out;
    out.lines.addLines (text);
    const bool hanging = text.startsWith (juce::String::charToString ((juce::juce_wchar) 0x300C));
    for (int i = 0; i < out.lines.size(); ++i)
    {
        // Only lines after the first get indent 1, and only when the page opens with the bracket.
        out.indent.push_back (hanging && i > 0 ? 1 : 0);
        out.characters += out.lines[i].length();
    }
    return out;
}

bool typingStep (ScenePlayback& p, float dt, int language) noexcept
{
    // Scrolling and typing run side by side, each first waiting out its own pause. Scroll moves
    // 7.5 per second toward firstNewLine and never passes it.
    if (p.scrollPause > 0.0f)
        p.scrollPause -= dt;
    else if (p.scroll < (float) p.firstNewLine)
        p.scroll = std::min (p.scroll + 7.5f * dt, (float) p.firstNewLine);

    // Typing adds dt divided by secondsPerCharacter, so 0.1 s at 90 a second reveals 9 characters,
    // capped at pageChars.
    if (p.typePause > 0.0f)
        p.typePause -= dt;
    else if (p.revealed < (float) p.pageChars)
        p.revealed = std::min (p.revealed + dt / secondsPerCharacter (language), (float) p.pageChars);

    const bool done = p.revealed >= (float) p.pageChars && p.scroll >= (float) p.firstNewLine;
    if (done)
        return false;
    p.tickClock += dt;
    constexpr float tickPeriod = 1.0f / 30.0f;
    // The tick sounds at most 30 times a second and never during a typing pause; fmod keeps the
    // leftover time toward the next tick.
    if (p.typePause <= 0.0f && p.tickClock >= tickPeriod)
    {
        p.tickClock = std::fmod (p.tickClock, tickPeriod);
        return true;
    }
    return false;
}

bool isPageFullyShown (const ScenePlayback& p) noexcept
{
    if (p.songPage && p.songActive)
        return false;
    return p.typePause <= 0.0f && p.scrollPause <= 0.0f && p.revealed >= (float) p.pageChars
           && p.scroll >= (float) p.firstNewLine;
}

PageMove pageMoveDue (const ScenePlayback& p, bool autoAdvance) noexcept
{
    const float t = p.shownTime;
    const float n = (float) p.pageChars;
    // Ask pages show their buttons after 0.23 s, and answer pages close after 1.26 s plus 0.02 s
    // per character, whatever autoAdvance says.
    if (p.askPage)
        return t >= 0.23f ? PageMove::buttons : PageMove::stay;
    if (p.answerPage)
        return t >= 1.26f + 0.02f * n ? PageMove::close : PageMove::stay;
    if (! autoAdvance)
        return PageMove::stay;
    // For a 20-character page, due is 0.7 + 0.6 = 1.3 s before moving to the next queued page, or
    // 2.1 s when it is the last page and the scene closes.
    const float due = 0.7f + 0.03f * n + (p.pageQueue.isEmpty() ? 0.8f : 0.0f);
    if (t < due)
        return PageMove::stay;
    return p.pageQueue.isEmpty() ? PageMove::close : PageMove::nextPage;
}

void completePage (ScenePlayback& p) noexcept
{
    p.typePause = 0.0f;
    p.scrollPause = 0.0f;
    p.revealed = (float) p.pageChars;
    p.scroll = (float) p.firstNewLine;
    // Members still running in get clock 99, which is past every run duration, so
    // castRunInPosition draws them at their slot.
    for (int i = 0; i < p.castCount; ++i)
        if (p.cast[i].present && p.cast[i].runDuration > p.cast[i].arrivalClock)
            p.cast[i].arrivalClock = 99.0f;
}

//==============================================================================
bool pageInPlayingSong (const ScenePlayback& p, int page) noexcept
{
    return p.songActive && p.songFirstPage >= 0 && page >= p.songFirstPage
           && page - p.songFirstPage + 1 < (int) p.songPageStarts.size();
}

bool parseSong (ScenePlayback& p, const SceneScript::Scene& scene, int page)
{
    p.songStarts.clear();
    p.songLengths.clear();
    p.songNotes.clear();
    p.songPageStarts.clear();
    int32_t position = 0;
    // Parsing stops at the first page without a song line, so one run of consecutive sung pages
    // forms a single song.
    for (int k = page; k < scene.pages.size() && k < scene.songs.size() && scene.songs[k].isNotEmpty(); ++k)
    {
        p.songPageStarts.push_back (position);
        for (const auto& token : SceneScript::parseSong (scene.songs[k]))
        {
            // Rests and tokens with a negative midi advance the position but add no note.
            // Positions count beats and are later multiplied by beat.
            if (! token.rest && token.midi >= 0)
            {
                p.songStarts.push_back (position);
                p.songLengths.push_back (token.length);
                p.songNotes.push_back (token.midi);
            }
            position += token.length;
        }
    }
    p.songPageStarts.push_back (position);
    p.songFirstPage = page;
    p.songActive = ! p.songNotes.empty();
    // The clock starts negative, so song time 0 arrives songFirstNoteDelay seconds after parsing.
    p.songClock = -(float) songFirstNoteDelay;
    return p.songActive;
}

std::vector<int32_t> revealSteps (const juce::String& text, int32_t n, int32_t m, bool japanese)
{
    std::vector<int32_t> steps;
    if (m <= 0)
        return steps;
    if (! japanese)
    {
        // Even spread with rounding: 10 characters over 4 notes gives 3, 5, 8, 10.
        for (int i = 0; i < m; ++i)
            steps.push_back ((int32_t) std::lround ((double) (i + 1) * n / m));
        return steps;
    }

    static const juce::String small = juce::String::fromUTF8 ("ぁぃぅぇぉゃゅょゎァィゥェォャュョヮ");
    static const juce::String marks = juce::String::fromUTF8 ("　 、。！？!?♪「」…");
    std::vector<int32_t> syllables;
    int32_t k = 0;
    for (auto ch = text.getCharPointer(); ! ch.isEmpty(); ++ch)
    {
        const auto c = *ch;
        if (c == '\n' || c == '\r')
            continue;   // lines are counted without their breaks
        ++k;
        // A small character or mark joins the syllable before it by moving that syllable's end. As
        // the very first character it is counted but starts no syllable.
        if (small.containsChar (c) || marks.containsChar (c))
        {
            if (! syllables.empty())
                syllables.back() = k;
        }
        else
        {
            syllables.push_back (k);
        }
    }
    // Each note except the last shows through its own syllable, reusing the last syllable when
    // notes outnumber syllables; the last note always shows every character. For あ、い with 2 notes,
    // the syllable ends are 2 and 3, so the steps are 2, 3.
    for (int i = 0; i < m; ++i)
    {
        if (i == m - 1 || syllables.empty())
            steps.push_back (n);
        else
            steps.push_back (syllables[(size_t) std::min (i, (int) syllables.size() - 1)]);
    }
    return steps;
}

void prepareSungPage (ScenePlayback& p, int page, const juce::String& pageText, bool japanese)
{
    p.typePause = 0.0f;
    p.scrollPause = 0.0f;
    p.revealSteps.clear();
    p.noteTimes.clear();
    const int k = page - p.songFirstPage;
    // A page outside the parsed song keeps empty lists, so revealAt returns 0 for it.
    if (k < 0 || k + 1 >= (int) p.songPageStarts.size())
        return;
    const int32_t b0 = p.songPageStarts[(size_t) k], b1 = p.songPageStarts[(size_t) k + 1];
    for (size_t i = 0; i < p.songStarts.size(); ++i)
        if (p.songStarts[i] >= b0 && p.songStarts[i] < b1)
            p.noteTimes.push_back (beat * (float) p.songStarts[i]);
    p.pageSongEnd = beat * (float) b1;
    p.revealSteps = revealSteps (pageText, p.pageChars, (int32_t) p.noteTimes.size(), japanese);
}

int32_t revealAt (const ScenePlayback& p, float songTime) noexcept
{
    size_t i = 0;
    while (i < p.noteTimes.size() && p.noteTimes[i] <= songTime)
        ++i;
    // Nothing is shown before the first note or when there are no steps. When more notes than
    // steps have started, the last step holds.
    if (i == 0 || p.revealSteps.empty())
        return 0;
    return p.revealSteps[std::min (i, p.revealSteps.size()) - 1];
}

std::vector<QueuedNote> songNotesFrom (const ScenePlayback& p, double a, double b)
{
    std::vector<QueuedNote> out;
    for (size_t i = 0; i < p.songNotes.size(); ++i)
    {
        const double t = p.songStarts[i] * (double) beat;
        const double d = p.songLengths[i] * (double) beat - 0.03;
        // Worked case: a note at t = 1.2 s lasting 0.45 s, asked from a = 1.4 with b = 0.5, is
        // queued at delay 0.5 with duration 0.25.
        if (a >= t + d)
            continue;
        QueuedNote n;
        n.frequency = SceneScript::noteFrequency (p.songNotes[i]);
        n.delay = b + (std::max (a, t) - a);
        n.duration = a > t ? d - (a - t) : d;
        out.push_back (n);
    }
    return out;
}

//==============================================================================
int slotX (int slot) noexcept
{
    static constexpr int xs[] = { 124, 196, 52, 268 };
    // Wrapping puts any slot, negative ones too, on one of the four x places, so slots 4..7 reuse
    // them.
    return xs[((slot % 4) + 4) % 4];
}

int slotY (int slot) noexcept { return slot < 4 ? 292 : 204; }

namespace
{
    bool isKey (int character, const char* key) noexcept
    {
        return character >= 0 && character < (int) characterKeys.size() && juce::String (characterKeys[(size_t) character]) == key;
    }
} // namespace

CastPose castRunInPosition (const ScenePlayback& p, int slot)
{
    CastPose pose;
    if (slot < 0 || slot >= 8)
        return pose;
    const auto& s = p.cast[slot];
    const float t = (float) slotX (slot), v = (float) slotY (slot);
    const float u = s.arrivalClock / std::max (s.runDuration, 0.05f);
    const float w = juce::jlimit (0.0f, 1.0f, u);
    const float pi = juce::MathConstants<float>::pi;
    if (w >= 1.0f)
    {
        pose.x = t;
        pose.y = v;
        return pose;
    }

    // melody hops in an arc from just right of an arrived pano, peaking 70 px above the straight
    // path at mid-run. Without an arrived pano it runs in like the others.
    if (isKey (s.character, "melody"))
    {
        for (int j = 0; j < p.castCount; ++j)
        {
            const auto& o = p.cast[j];
            if (o.present && o.arrivalClock >= o.runDuration && isKey (o.character, "pano"))
            {
                const float f = (float) slotX (j), g = (float) slotY (j);
                pose.x = (t - (f + 10.0f)) * w + f + 10.0f;
                pose.y = (v - g) * w + g - 70.0f * std::sin (pi * w);
                pose.facing = t >= f ? 3 : 2;
                return pose;
            }
        }
    }

    // The others ease out: at w = 0.5, r² covers 0.75 of the way and r³ (neko, honya) covers
    // 0.875, while oji moves linearly.
    float r = 1.0f - w;
    r = (isKey (s.character, "neko") || isKey (s.character, "honya")) ? r * r * r : r * r;
    const bool oji = isKey (s.character, "oji");
    const float l = oji ? w : 1.0f - r;
    // Slots left of x 160 enter from -40 and face 3, the others from 360 and face 2. Slot 1 (x
    // 196) at 0.75 of its run stands at 360 - 164 × 0.75 = 237.
    const float start = t >= 160.0f ? 360.0f : -40.0f;
    pose.x = (t - start) * l + start;
    pose.y = v;
    if (isKey (s.character, "succer"))
        pose.y -= 8.0f * std::sin (4.0f * pi * w);
    pose.facing = t < 160.0f ? 3 : 2;
    pose.frame = (int) std::floor (s.arrivalClock / (oji ? 0.1f : 0.25f)) & 1;
    // pano bobs 2 px on alternate 0.2 s steps. melody's bob follows a sine over each 0.24 s and is
    // rounded down to an even value by clearing the low bit.
    if (isKey (s.character, "pano"))
        pose.bob = ((int) std::floor (s.arrivalClock / 0.2f)) % 2 != 0 ? 0 : 2;
    else if (isKey (s.character, "melody"))
        pose.bob = ((int) (8.0f * std::sin (pi * std::fmod (s.arrivalClock, 0.24f) / 0.24f))) & ~1;
    return pose;
}

int characterIndexOf (const juce::String& key) noexcept
{
    const auto k = key.trim();
    for (size_t i = 0; i < characterKeys.size(); ++i)
        if (k == characterKeys[i])
            return (int) i;
    return -1;
}

int mainCharacterOf (const SceneScript::Scene& scene)
{
    if (scene.chara.isEmpty() || scene.isTipDemo())
        return -1;
    const auto names = scene.charaList();
    if (names.isEmpty())
        return -1;
    // One unknown name rejects the whole cast, so the first name's index is returned only when
    // every name resolves.
    for (const auto& n : names)
        if (characterIndexOf (n) < 0)
            return -1;
    return characterIndexOf (names[0]);
}

int slotOf (const ScenePlayback& p, int character) noexcept
{
    if (character < 0)
        return -1;
    for (int i = 0; i < p.castCount; ++i)
        if (p.cast[i].character == character)
            return i;
    return -1;
}

void setUpCast (ScenePlayback& p, const SceneScript::Scene& scene, int mainCharacter)
{
    p.mainCharacter = mainCharacter;
    if (mainCharacter < 0)
        return;
    const auto names = scene.charaList();
    const auto firstSpeaker = scene.speakers.isEmpty() ? juce::String() : scene.speakers[0];
    if (names.size() == 2)
    {
        p.secondCharacter = characterIndexOf (names[1]);
        if (p.secondCharacter >= 0)
            p.speaker = characterIndexOf (firstSpeaker);
    }
    p.castOnStage = p.secondCharacter >= 0 || scene.isSongScene() || isRumourId (scene.id);
    // Three or more names make a gathering, which overrides castOnStage and the second character;
    // only the first 8 names get slots.
    if (names.size() >= 3)
    {
        p.castOnStage = false;
        p.lowWindow = true;
        p.secondCharacter = -1;
        p.castCount = std::min (names.size(), 8);
        for (int i = 0; i < p.castCount; ++i)
        {
            auto& slot = p.cast[i];
            slot.character = characterIndexOf (names[i]);
            slot.runDuration = runInDuration (names[i].trim());
            // Names listed in here start their run at clock 0. The rest start at 99 and appear
            // already standing at their slot.
            slot.present = scene.here.contains (names[i].trim());
            slot.arrivalClock = slot.present ? 0.0f : 99.0f;
        }
        p.speaker = characterIndexOf (firstSpeaker);
    }
}
} // namespace vorna::scenepages
