#pragma once

#include "game/engine/FloatingEffect.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vorna
{
/** The demonstration clips of the story: short scripted animations of a miniature board that
    teach one rule each. This header holds the clip's state, its records and the tables that
    script the four clips; TipClipEngine runs them, TipClipScripts fires their timed events and
    the clip painter (game/graphics) draws them. Times are seconds of clip time, positions are
    pixels of the 320 x 480 game screen. */

/** One mark of a clip: from its time on, its caption (or none) is shown at its position. */
struct CaptionBubble
{
    float time = 0.0f;
    int32_t position = 0;          // 0 centred, 1 top, 2 bottom, 3 middle
    int32_t previousPosition = 0;  // a position mark moves from here; equals position otherwise
    bool positionMark = false;     // moves the caption and the guide only, no text
    bool endMark = false;          // the closing caption, whose last line is the end line
    juce::StringArray lines;
    int32_t readingWeight = 0;     // sum of (width at size 1 + 10) / 10 over the text lines
};

struct Keyframe
{
    float time = 0.0f;
    float x = 0.0f, y = 0.0f;
    int32_t easing = 0;            // of the segment that ends here: 0 linear, 1 smooth, 2 out, 3 in
};

struct PressSpan
{
    float start = 0.0f, end = 0.0f;  // [start, end)
};

/** A pointer track: where one hand is and when it presses. */
struct TipClipTrack
{
    int32_t pixelScale = 2;        // 2 the normal hand, 6 the giant hand
    bool mirrored = false;
    std::vector<Keyframe> keyframes;
    std::vector<PressSpan> presses;
};

struct ConfettiPiece
{
    float x = 0.0f, y = 0.0f;
    float fallSpeed = 0.0f;        // px/s
    float angle = 0.0f;            // radians
    int32_t colourIndex = 0;       // 0..5
    int32_t size = 2;              // 2 or 3 px
};

namespace tipclip
{
    inline constexpr int stack = 1, chain = 2, king = 3, time = 4;
    /** The clip random state's seed at every scene start, so a clip scatters the same way
        on every first run. */
    inline constexpr juce::int64 randomSeed = 0x2C1E5EEDLL;
    /** Where a press during the title, and every replay, starts the clip. */
    inline constexpr float afterTitle = 2.3f;
    /** The scene states a clip runs in (shared with the scene player). */
    inline constexpr int closingState = 6, playingState = 7, finishedState = 8;
} // namespace tipclip

/** The clip's fields of the scene playback block, in their order, at their reset values. */
struct TipClipState
{
    int32_t tipClipId = 0;         // 1..4; 0 the scene has no clip
    int32_t clipBackground = 0;    // 1 white, 2 black, 0 white but black while the fever runs
    float clipClock = 0.0f;
    float clipPrevClock = 0.0f;
    float markHoldTimer = 0.0f;
    float clipEndTimer = 0.0f;
    float confettiDebt = 0.0f;
    int32_t currentMark = -1;
    int32_t replayRequest = -1;
    int32_t centredCaptionWidth = 0;
    bool clipFeverMusic = false;
    bool clipBeatStarted = false;
    bool clipReplayed = false;
    bool pauseTapped = false;
    float pauseWaitTimer = 0.0f;
    float pauseFlashTimer = -1.0f;
    bool pauseShown = false;
    std::vector<CaptionBubble> marks;
    std::vector<FloatingEffect> clipEffects;
    std::vector<ConfettiPiece> confetti;
    juce::Random clipRandom { tipclip::randomSeed };
};

/** Where the end caption's last line and its replay button are (the button is the second
    word; the cursor sits in the space before a word). */
struct EndLineLayout
{
    int32_t lineTop = 0;
    int32_t firstCursorX = 0;
    int32_t secondCursorX = -1;    // -1 when the line has fewer than two words
    int32_t buttonX = 0, buttonY = 0, buttonWidth = 0, buttonHeight = 0;   // zero without a second word

    bool hasButton() const { return secondCursorX >= 0 && buttonWidth > 0; }
    bool buttonContains (int x, int y) const
    {
        return hasButton() && x >= buttonX && y >= buttonY && x < buttonX + buttonWidth && y < buttonY + buttonHeight;
    }
};

//==============================================================================
// Tables.

/** One row of a clip's mark table; key nullptr is a position mark, "-" an empty caption,
    "end" the end caption. */
struct ClipMarkRow
{
    float time = 0.0f;
    int32_t position = 0;
    int32_t toPosition = 0;        // a position mark's new position
    const char* key = nullptr;
};

/** The clip of a demo= word (case-sensitive), 0 for anything else. */
int tipClipIdForDemo (const juce::String& demo);
/** The background of a bg= word (trimmed, any case): "white" 1, "black" 2, else 0. */
int tipClipBackgroundFor (const juce::String& bg);
/** Length of the clip clock: 10.5, 8.8, 14.5 (also for unknown ids), 10.9. */
float tipClipLength (int clip);
std::span<const ClipMarkRow> tipClipMarkTable (int clip);
/** The pointer tracks of a clip, built once per process; empty for clip 0. */
const std::vector<TipClipTrack>& tipClipTracks (int clip);
/** The big moments at which the guide hops. */
std::span<const float> tipClipBigMoments (int clip);

//==============================================================================
// Pure helpers.

float easeCurve (int type, float u);
bool trackCovers (const TipClipTrack& track, float t);
juce::Point<float> trackPosition (const TipClipTrack& track, float t);
bool trackPressed (const TipClipTrack& track, float t);
/** Position of the first track that covers t; false when none. */
bool tipClipPointerAt (int clip, float t, float& x, float& y);

/** Index of the last mark with time <= t, -1 when none. */
int markIndexAt (const std::vector<CaptionBubble>& marks, float t);
/** Index of the first position mark, -1 when none. */
int firstPositionMark (const std::vector<CaptionBubble>& marks);

/** The end caption's last line: the scene's menu= lines (or Next / Again of the game texts),
    the first word turned into Back when the clip replays over the open album. */
juce::String tipClipEndLine (const juce::String& menu, const juce::String& next, const juce::String& again,
                             const juce::String& back, bool replayOverAlbum);

/** The marks of a clip built from its table and the scene's captions. widthAtSize1 gives a
    line's width in the glyph font at pixel size 1 (for the reading weight). */
std::vector<CaptionBubble> buildTipClipMarks (int clip, const juce::StringPairArray& captions,
                                              const juce::String& endLine,
                                              const std::function<int (const juce::String&)>& widthAtSize1);

/** Whether the clip's fever runs at clip time t (its music, its confetti, its dark frame). */
bool tipClipFeverAt (int clip, float t);
/** Whether the clip's drum beat runs at clip time t. */
bool tipClipBeatAt (int clip, float t);
/** The chain clip's slow-motion time: real up to 4.8 s, 0.6 speed up to 6.75 s. */
float chainClipWarpedTime (float t);
/** The king clip's magnet level 0..8 at t. */
int magnetLevelAt (float t);

/** Bobbing offset of an idle sprite (even pixels). */
int idleHop (float t);
/** 4x(1 - x) inside 0 < x < 1, else 0. */
float jumpArc (float x);
/** 2 floor(v / 2 + 0.5): the nearest even pixel. */
int nearestEven (float v);
} // namespace vorna
