/*
 * Turns a stage and a score into five octal digits and back. encode picks the score class, packs
 * stage, class and a check field into a 15-bit word, scrambles it and splits it into digits
 * highest first. decode reverses each step in the opposite order and rejects any code whose check
 * field does not match. The xor mask and rotation are fixed constants shared by both directions.
 */
#include "game/records/MemoryCode.h"

#include <algorithm>
#include <cmath>

namespace vorna::memorycode
{
namespace
{
// Our own pair; changing either makes every code a player wrote down invalid.
constexpr int xorMask = 0x4E35;
// The rotation is applied after the xor. unscramble undoes the rotation first and the xor second.
constexpr int rotateLeftBy = 11;

// Rotation is done within 15 bits. With bits reduced to 0, the right shift by 15 of a masked word
// is 0, so the word comes back unchanged.
int rotateLeft (int word, int bits)
{
    word &= wordMask;
    bits %= wordBits;
    return ((word << bits) | (word >> (wordBits - bits))) & wordMask;
}
} // namespace

int scoreClass (double score)
{
    // Every comparison with NaN is false, so NaN lands here along with negative scores.
    if (! (score >= 0.0)) // negative or NaN
        return 0;

    int index = 0;
    // The thresholds ascend, so the last one passed is the highest class. A score of 7000 passes
    // 0, 2000 and 5000, giving class 2.
    for (int i = 0; i < (int) scoreThresholds.size(); ++i)
        if (score >= (double) scoreThresholds[(size_t) i])
            index = i;
    return index;
}

int checkOf (int low12)
{
    return ((low12 & 7) + ((low12 >> 3) & 7) + ((low12 >> 6) & 7) + ((low12 >> 9) & 7)) & 7;
}

int packWord (int stage, int scoreClassIndex)
{
    const int s = std::clamp (stage, 1, maxStage);
    const int k = std::clamp (scoreClassIndex, 0, 15);
    // The stage is stored minus one so that 256 fits in 8 bits: stage 256 becomes 255, and decode
    // adds the one back.
    const int low12 = (s - 1) | (k << 8);
    return low12 | (checkOf (low12) << 12);
}

int scramble (int word)
{
    return rotateLeft ((word & wordMask) ^ xorMask, rotateLeftBy);
}

int unscramble (int word)
{
    // Rotating left by 15 - 11 = 4 undoes the left rotation by 11. The xor comes last because
    // scramble applied it first, so unscramble(scramble(w)) == w for any 15-bit w.
    return rotateLeft (word, wordBits - rotateLeftBy) ^ xorMask;
}

Digits encode (int stage, double score)
{
    const int code = scramble (packWord (stage, scoreClass (score)));
    Digits digits {};
    for (int i = 0; i < digitCount; ++i)
        digits[(size_t) i] = (code >> (3 * (digitCount - 1 - i))) & 7;
    return digits;
}

Digits codeForResults (int stage, bool timedOut, double score, double gameOverScore)
{
    if (timedOut)
        return encode (std::clamp (stage, 1, maxStage), gameOverScore);
    // The next stage is capped at 256, so clearing stage 256 encodes 256 again.
    return encode (std::clamp (std::min (stage + 1, maxStage), 1, maxStage), score);
}

std::optional<Decoded> decode (const Digits& digits)
{
    int code = 0;
    for (const int d : digits)
    {
        if (d < 0 || d > 7)
            return std::nullopt;
        code = (code << 3) | d;
    }

    const int word = unscramble (code);
    const int low12 = word & 0xFFF;
    // The mask is below 0x8000 and the rotation stays within 15 bits, so word >> 12 is exactly the
    // 3-bit check field.
    if ((word >> 12) != checkOf (low12))
        return std::nullopt;

    Decoded result;
    // The stage comes out in 1..256 and the class in 0..15, so indexing the thresholds cannot
    // overrun. The score returned is the class threshold, not the original score.
    result.stage = (low12 & 0xFF) + 1;
    result.scoreClass = low12 >> 8;
    result.score = scoreThresholds[(size_t) result.scoreClass];
    return result;
}
} // namespace vorna::memorycode
