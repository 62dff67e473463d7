/*
 * Holds the scripts of the four demonstration clips and the pure functions that read them: mark
 * tables, pointer keyframe tracks, big-moment times and clip lengths, looked up by clip id 1..4,
 * with any other id giving empty or default data. A scene's caption marks are built from a clip's
 * mark table plus the scene's caption texts. A pointer's position at clip time t is eased between
 * the keyframes of the first track that covers t. The remaining helpers answer timing questions as
 * functions of clip time alone, with no state: fever, beat, slowed time, magnet level and small
 * sprite motions.
 */
#include "game/story/TipClip.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
// These ids must match the case numbers in easeCurve, where any other value falls back to linear.
constexpr int easeL = 0, easeS = 1, easeO = 2, easeI = 3;

// Mark tables: {time, position, new position of a position mark, caption key}.
constexpr ClipMarkRow stackClipMarks[] = {
    { 0.3f, 0, 0, "title" }, { 2.3f, 0, 1, nullptr }, { 2.7f, 1, 1, "pair" },  { 4.2f, 1, 1, "grab" },
    { 6.7f, 1, 1, "carry" }, { 8.54f, 1, 1, "merge" }, { 8.7f, 1, 1, "again" }, { 10.5f, 1, 1, "end" },
};
constexpr ClipMarkRow chainClipMarks[] = {
    { 0.3f, 0, 0, "title" }, { 2.3f, 0, 2, nullptr }, { 2.7f, 2, 2, "tap" },
    { 5.6f, 2, 2, "star" },  { 7.4f, 2, 2, "fever" },  { 8.8f, 2, 2, "end" },
};
constexpr ClipMarkRow kingClipMarks[] = {
    { 0.3f, 0, 0, "title" },   { 2.3f, 0, 2, nullptr },  { 2.7f, 2, 2, "grab" },
    { 3.7f, 2, 2, "merge" },   { 5.9f, 2, 3, nullptr },  { 6.3f, 3, 3, "wait" },
    { 9.1f, 3, 3, "dock" },    { 10.9f, 3, 3, "press" }, { 12.7f, 3, 3, "release" },
    { 14.5f, 3, 3, "end" },
};
// The "-" row at 9.7 s leaves a text-less mark between "also" and "try", and the last position row
// moves the caption back from 2 to 1 just before "end".
constexpr ClipMarkRow timeClipMarks[] = {
    { 0.3f, 0, 0, "title" }, { 2.3f, 0, 2, nullptr }, { 2.7f, 2, 2, "link" }, { 4.6f, 2, 2, "gain" },
    { 6.9f, 2, 2, "more" },  { 8.4f, 2, 2, "also" },  { 9.7f, 2, 2, "-" },    { 10.1f, 2, 2, "try" },
    { 10.5f, 2, 1, nullptr }, { 10.9f, 1, 1, "end" },
};

// These are the times at which the guide hops, read through tipClipBigMoments; the king clip has
// four and the others one each.
constexpr float stackClipMoments[] = { 7.7f };
constexpr float chainClipMoments[] = { 6.75f };
constexpr float kingClipMoments[] = { 4.9f, 5.35f, 8.8f, 14.41f };
constexpr float timeClipMoments[] = { 6.4f };

TipClipTrack clipTrack (int scale, bool mirrored, std::vector<Keyframe> keys, std::vector<PressSpan> presses)
{
    return { scale, mirrored, std::move (keys), std::move (presses) };
}

// Slot 0 stays an empty vector, so tipClipTracks can send any unknown id there. Each keyframe is
// {time, x, y, easing of the segment ending there} and each press span is {start, end}.
std::vector<std::vector<TipClipTrack>> buildClipTracks()
{
    std::vector<std::vector<TipClipTrack>> all (5);
    // The pointer enters from off-screen (x -24) at 3.7 s and eases out to 68, 250 by 4.1 s. Two
    // consecutive keys at the same point make it rest, as from 4.1 to 5.9 s.
    all[1] = { clipTrack (2, false,
                      { { 3.7f, -24, 300, easeL }, { 4.1f, 68, 250, easeO }, { 5.9f, 68, 250, easeL }, { 6.7f, 184, 250, easeS },
                        { 7.7f, 202, 250, easeL }, { 8.0f, 202, 250, easeL }, { 8.4f, 100, 346, easeS }, { 9.0f, 100, 346, easeL },
                        { 9.4f, 176, 350, easeS }, { 9.55f, 176, 350, easeL }, { 9.95f, 336, 492, easeI } },
                      { { 4.2f, 7.9f }, { 8.7f, 9.5f } }) };
    all[2] = { clipTrack (2, false,
                      { { 2.7f, 340, 360, easeL }, { 3.1f, 68, 282, easeO }, { 3.2f, 68, 282, easeL }, { 3.5f, 196, 218, easeS },
                        { 3.6f, 196, 218, easeL }, { 3.9f, 260, 314, easeS }, { 4.0f, 260, 314, easeL }, { 4.3f, 132, 346, easeS },
                        { 4.4f, 132, 346, easeL }, { 4.7f, 228, 378, easeS }, { 4.9f, 228, 378, easeL }, { 5.3f, 256, 340, easeS },
                        { 6.3f, 256, 340, easeL }, { 6.6f, 158, 350, easeS }, { 6.9f, 158, 350, easeL }, { 7.3f, 340, 390, easeI } },
                      { { 3.1f, 3.2f }, { 3.5f, 3.6f }, { 3.9f, 4.0f }, { 4.3f, 4.4f }, { 4.7f, 4.8f }, { 6.75f, 6.85f } }) };
    // The king clip's two tracks do not overlap in time: the first ends at 5.9 s and the second
    // starts at 10.4 s. So tipClipPointerAt, which takes the first covering track, finds at most
    // one of them at any t.
    all[3] = { clipTrack (2, false,
                      { { 2.9f, 340, 200, easeL }, { 3.3f, 68, 250, easeO }, { 3.7f, 68, 250, easeL }, { 4.9f, 150, 250, easeL },
                        { 5.0f, 150, 250, easeL }, { 5.35f, 164, 316, easeS }, { 5.6f, 164, 316, easeL }, { 5.9f, 340, 300, easeI } },
                      { { 3.35f, 5.55f } }),
               // The giant mirrored hand that holds the magnet.
               clipTrack (6, true,
                      { { 10.4f, 330, 520, easeL }, { 10.85f, 236, 404, easeO }, { 13.4f, 236, 404, easeL }, { 13.8f, 330, 520, easeI } },
                      { { 10.9f, 13.3f } }) };
    all[4] = { clipTrack (2, false,
                      { { 2.7f, 340, 360, easeL }, { 3.1f, 68, 282, easeO }, { 3.5f, 68, 282, easeL }, { 4.1f, 196, 218, easeS },
                        { 4.5f, 196, 218, easeL }, { 5.1f, 260, 314, easeS }, { 5.5f, 260, 314, easeL }, { 6.1f, 132, 346, easeS },
                        { 6.46f, 132, 346, easeL }, { 6.86f, 340, 330, easeI } },
                      { { 3.3f, 3.4f }, { 4.3f, 4.4f }, { 5.3f, 5.4f }, { 6.3f, 6.4f } }) };
    return all;
}

// Trailing empty lines are dropped because every kept line adds at least 1 to a mark's reading
// weight, even at width 0.
juce::StringArray clipCaptionLines (const juce::String& text)
{
    auto lines = juce::StringArray::fromLines (text);
    while (! lines.isEmpty() && lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);
    return lines;
}

// Both the ASCII space and U+3000 end the first word when tipClipEndLine swaps that word for the
// back text.
bool isEndLineSpace (juce::juce_wchar c) { return c == ' ' || c == 0x3000; }
} // namespace

//==============================================================================
int tipClipIdForDemo (const juce::String& demo)
{
    // The comparison is exact and case-sensitive, so "Stack" gives 0.
    if (demo == "stack") return tipclip::stack;
    if (demo == "chain") return tipclip::chain;
    if (demo == "king") return tipclip::king;
    if (demo == "time") return tipclip::time;
    return 0;
}

int tipClipBackgroundFor (const juce::String& bg)
{
    // The word is trimmed and lowered first, so " White " gives 1.
    const auto word = bg.trim().toLowerCase();
    if (word == "white") return 1;
    if (word == "black") return 2;
    return 0;
}

float tipClipLength (int clip)
{
    switch (clip)
    {
        case tipclip::stack: return 10.5f;
        case tipclip::chain: return 8.8f;
        case tipclip::time: return 10.9f;
        // The king clip and any unknown id share this length, which matches the time of the last
        // row of kingClipMarks.
        default: return 14.5f;
    }
}

std::span<const ClipMarkRow> tipClipMarkTable (int clip)
{
    switch (clip)
    {
        case tipclip::stack: return stackClipMarks;
        case tipclip::chain: return chainClipMarks;
        case tipclip::king: return kingClipMarks;
        case tipclip::time: return timeClipMarks;
        default: return {};
    }
}

const std::vector<TipClipTrack>& tipClipTracks (int clip)
{
    static const auto tracks = buildClipTracks();
    // The static is built on the first call. Ids outside 1..4 read slot 0, the empty vector,
    // rather than indexing past the end.
    return tracks[(size_t) (clip >= 1 && clip <= 4 ? clip : 0)];
}

std::span<const float> tipClipBigMoments (int clip)
{
    switch (clip)
    {
        case tipclip::stack: return stackClipMoments;
        case tipclip::chain: return chainClipMoments;
        case tipclip::king: return kingClipMoments;
        case tipclip::time: return timeClipMoments;
        default: return {};
    }
}

//==============================================================================
float easeCurve (int type, float u)
{
    // Clamping makes u < 0 give the segment's start and u > 1 give its end. At u = 0.5: smoothstep
    // 0.5, ease-out 0.75, ease-in 0.25, linear 0.5.
    u = std::clamp (u, 0.0f, 1.0f);
    switch (type)
    {
        case 1: return u * u * (3.0f - 2.0f * u);
        case 2: return 1.0f - (1.0f - u) * (1.0f - u);
        case 3: return u * u;
        default: return u;
    }
}

bool trackCovers (const TipClipTrack& clipTrack, float t)
{
    // Both ends are inclusive; keyframes are taken to ascend in time.
    return ! clipTrack.keyframes.empty() && clipTrack.keyframes.front().time <= t && t <= clipTrack.keyframes.back().time;
}

juce::Point<float> trackPosition (const TipClipTrack& clipTrack, float t)
{
    const auto& keys = clipTrack.keyframes;
    if (keys.empty())
        return {};
    if (keys.size() == 1)
        return { keys[0].x, keys[0].y };
    // The loop finds the first key k >= 1 whose time is at or after t, stopping at the last key.
    // Example on the stack track: t = 7.2 lies between {6.7, 184, 250} and {7.7, 202, 250,
    // linear}, so u = 0.5 and x = 184 + 18 * 0.5 = 193.
    size_t k = 1;
    while (k < keys.size() - 1 && t > keys[k].time)
        ++k;
    // This can only happen at the last key, so a t past the track holds the final point. A t
    // before the first key gives u < 0, which easeCurve clamps to 0, yielding the first point.
    if (t > keys[k].time)
        return { keys[k].x, keys[k].y };
    const auto& p = keys[k - 1];
    const auto& q = keys[k];
    const float span = q.time - p.time;
    // Two keys at the same time would divide by zero; u = 1 jumps straight to the later key
    // instead.
    const float u = juce::exactlyEqual (span, 0.0f) ? 1.0f : (t - p.time) / span;
    const float e = easeCurve (q.easing, u);
    return { p.x + (q.x - p.x) * e, p.y + (q.y - p.y) * e };
}

bool trackPressed (const TipClipTrack& clipTrack, float t)
{
    // Spans are half-open, so at t equal to a span's end the hand is already released.
    return std::any_of (clipTrack.presses.begin(), clipTrack.presses.end(),
                        [t] (const PressSpan& s) { return s.start <= t && t < s.end; });
}

bool tipClipPointerAt (int clip, float t, float& x, float& y)
{
    // The first track in order that covers t wins; x and y are left untouched when no track does.
    for (const auto& tr : tipClipTracks (clip))
        if (trackCovers (tr, t))
        {
            const auto p = trackPosition (tr, t);
            x = p.x;
            y = p.y;
            return true;
        }
    return false;
}

int markIndexAt (const std::vector<CaptionBubble>& marks, float t)
{
    int index = -1;
    // Every mark is scanned, so the result is the last index with time <= t, which is the mark in
    // force when times ascend. Before the first mark, for example t = 0.2 against 0.3, the result
    // is -1.
    for (int i = 0; i < (int) marks.size(); ++i)
        if (marks[(size_t) i].time <= t)
            index = i;
    return index;
}

int firstPositionMark (const std::vector<CaptionBubble>& marks)
{
    for (int i = 0; i < (int) marks.size(); ++i)
        if (marks[(size_t) i].positionMark)
            return i;
    return -1;
}

//==============================================================================
juce::String tipClipEndLine (const juce::String& menu, const juce::String& next, const juce::String& again,
                             const juce::String& back, bool replayOverAlbum)
{
    const juce::String ideographicSpace = juce::String::charToString ((juce::juce_wchar) 0x3000);
    juce::StringArray words;
    if (menu.isEmpty())
        words.addArray ({ next, again });
    else
        words = juce::StringArray::fromLines (menu);

    juce::String line;
    if (words.size() >= 2)
    {
        // Only the first two words are used. Each is preceded by U+3000, with two between them:
        // "Next" and "Again" give U+3000 Next U+3000 U+3000 Again.
        line = ideographicSpace + words[0] + ideographicSpace + ideographicSpace + words[1];
    }
    else if (words.size() == 1)
    {
        // Leading ASCII spaces are trimmed, then exactly one U+3000 is ensured at the start.
        line = words[0].trimCharactersAtStart (" ");
        if (! line.startsWith (ideographicSpace))
            line = ideographicSpace + line;
    }

    if (replayOverAlbum && line.isNotEmpty())
    {
        // The first word runs from after the leading ideographic space to the next space.
        int start = line.startsWith (ideographicSpace) ? 1 : 0;
        int end = start;
        // With the two-word line above, start is 1 and the scan stops at index 5, the next U+3000.
        // The result is U+3000 + back + U+3000 U+3000 Again.
        while (end < line.length() && ! isEndLineSpace (line[end]))
            ++end;
        line = line.substring (0, start) + back + line.substring (end);
    }
    return line;
}

std::vector<CaptionBubble> buildTipClipMarks (int clip, const juce::StringPairArray& captions,
                                              const juce::String& endLine,
                                              const std::function<int (const juce::String&)>& widthAtSize1)
{
    std::vector<CaptionBubble> marks;
    // The text a position mark carries on when its own caption is missing.
    auto isTextMark = [] (const CaptionBubble& m) { return ! m.positionMark && ! m.lines.isEmpty(); };

    for (const auto& row : tipClipMarkTable (clip))
    {
        CaptionBubble mark;
        mark.time = row.time;
        mark.position = row.position;
        // Every mark starts with previousPosition equal to its position. Only a position mark then
        // moves position to toPosition, so previousPosition keeps the old value.
        mark.previousPosition = row.position;

        if (row.key == nullptr)
        {
            mark.positionMark = true;
            mark.position = row.toPosition;
            marks.push_back (std::move (mark));
            // Position marks carry no text and need no caption key.
            continue;
        }

        const juce::String key (row.key);
        juce::String text;
        if (key == "-")
        {
            // "-" adds a mark with no lines at the row's position, so from its time on the mark in
            // force has no caption.
            marks.push_back (std::move (mark));
            continue;
        }
        if (key == "end")
        {
            mark.endMark = true;
            // The end mark is kept even when its caption is missing; it then holds only the end
            // line.
            text = captions.containsKey (key) ? captions[key] : juce::String();
        }
        else if (captions.containsKey (key))
        {
            text = captions[key];
        }
        else
        {
            const auto n = marks.size();
            // A missing caption right after a position mark repeats the text of the mark before
            // that, so the caption carries on at the new position. Otherwise the row yields no
            // mark at all, and the indices of later marks shift down.
            if (n >= 2 && marks[n - 1].positionMark && isTextMark (marks[n - 2]))
                text = marks[n - 2].lines.joinIntoString ("\n");
            else
                continue;
        }

        mark.lines = clipCaptionLines (text);
        for (const auto& line : mark.lines)
            mark.readingWeight += (widthAtSize1 (line) + 10) / 10;
        if (mark.endMark)
            mark.lines.add (endLine);
        marks.push_back (std::move (mark));
    }
    return marks;
}

//==============================================================================
bool tipClipFeverAt (int clip, float t)
{
    // The chain clip's fever starts where its slowed stretch ends. The king clip is in fever from
    // the start and leaves it at 8.3 s.
    return (clip == tipclip::chain && t >= 6.75f) || (clip == tipclip::king && t < 8.3f);
}

bool tipClipBeatAt (int clip, float t)
{
    // The beat starts at 0.37 s in every clip, and the king clip drops it from 13.3 s to 14.5 s.
    return t >= 0.37f && ! (clip == tipclip::king && t >= 13.3f && t < 14.5f);
}

float chainClipWarpedTime (float t)
{
    if (t <= 4.8f)
        return t;
    // Between 4.8 and 6.75 s the clip plays at 0.6 speed. At 6.75 s this gives 4.8 + 0.6 * 1.95 =
    // 5.97, so the last branch carries on from 5.97 at full speed with no jump.
    if (t <= 6.75f)
        return 4.8f + 0.6f * (t - 4.8f);
    return t - 6.75f + 5.97f;
}

int magnetLevelAt (float t)
{
    if (t < 10.92f || t >= 13.3f)
        return 0;
    // The level rises by one every 0.16 s from 10.92 s: 10.92 gives 1, 11.08 gives 2, and level 8
    // is reached at 12.04 s and held until 13.3 s. The 0.0001 pushes a t that lands on a step
    // boundary into the new level.
    return std::min (8, 1 + (int) std::floor ((t - 10.92f + 0.0001f) / 0.16f));
}

int idleHop (float t)
{
    // The cycle is 2.4 s long, shifted by 1.2 s. fmod keeps the sign of its argument, so negative
    // times are wrapped into 0..2.4 on the next line.
    float p = std::fmod (t + 1.2f, 2.4f);
    if (p < 0.0f)
        p += 2.4f;
    const float pi = juce::MathConstants<float>::pi;
    float d = 0.0f;
    // Each cycle has a 6 px hop over 0.22 s, 0.02 s at rest and a 2 px rebound over 0.14 s, then
    // stays still for the rest of the cycle.
    if (p < 0.22f)
        d = 6.0f * std::sin (pi * p / 0.22f);
    else if (p >= 0.24f && p < 0.38f)
        d = 2.0f * std::sin (pi * (p - 0.24f) / 0.14f);
    return nearestEven (d);
}

float jumpArc (float x)
{
    // The arc peaks at 1 for x = 0.5.
    return x > 0.0f && x < 1.0f ? 4.0f * x * (1.0f - x) : 0.0f;
}

int nearestEven (float v)
{
    // Halves round up: 2.9 gives 2, 3.0 gives 4 and -1.0 gives 0.
    return 2 * (int) std::floor (v / 2.0f + 0.5f);
}
} // namespace vorna
