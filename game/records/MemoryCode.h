#pragma once

#include <array>
#include <optional>

namespace vorna
{
/** The five-digit memory code that the results screen shows and the code keypad reads back.
    The code is one 15-bit word written as five octal digits, highest first. Before scrambling
    the word holds the stage index (bits 0..7, stage 1..256), a score class (bits 8..11) and a
    check (bits 12..14: the sum of the four 3-bit fields of bits 0..11, mod 8). The scramble
    (an exclusive-or then a rotation within 15 bits) only keeps neighbouring stages from
    showing neighbouring codes; both ends call these functions so they always agree. */
namespace memorycode
{
constexpr int digitCount = 5;
constexpr int wordBits = 15;
constexpr int wordMask = (1 << wordBits) - 1;
constexpr int maxStage = 256;

using Digits = std::array<int, digitCount>;

/** Lowest score of each class 0..15. */
constexpr std::array<int, 16> scoreThresholds { 0,       2000,     5000,     10000,    20000,   40000,
                                                80000,   150000,   300000,   600000,   1200000, 2500000,
                                                5000000, 10000000, 20000000, 50000000 };

/** The highest class whose threshold is not above the score; 0 for anything below 2000. */
int scoreClass (double score);

/** The check field for the 12 low bits: sum of their four 3-bit fields, mod 8. */
int checkOf (int low12);

/** The unscrambled word for a stage (clamped to 1..256) and a class (clamped to 0..15). */
int packWord (int stage, int scoreClassIndex);

int scramble (int word);
int unscramble (int word);

/** The five digits of a stage and a score. */
Digits encode (int stage, double score);

/** What the results screen encodes: after a time-out the stage itself with the score at its
    start, otherwise the next stage (at most 256) with the current score. */
Digits codeForResults (int stage, bool timedOut, double score, double gameOverScore);

struct Decoded
{
    int stage = 1;
    int scoreClass = 0;
    int score = 0; ///< the class's threshold, what a resumed game starts with
};

/** The stage and score of a typed code; nothing when a digit is outside 0..7 or the check
    field does not match. */
std::optional<Decoded> decode (const Digits& digits);
} // namespace memorycode
} // namespace vorna
