#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>

namespace vorna
{
/** One particle, popup or banner of the play screen; aged and removed by the loop. */
struct FloatingEffect
{
    int32_t kind = 0;               // 0 particle, 1 small text, 2 red cross, 3 rising bonus, 4 banner, 5 glyph text
    juce::String text;
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float age = 0.0f;
    float life = 1.0f;
    float delay = 0.0f;
    float wobble = 0.0f;
    int32_t variant = 0;            // particle star sprite; banner colour choice
    uint32_t colour = 0;
    float scale = 1.0f;             // kind 1: size of the text, 1 the font's own
    bool quick = false;             // chain banner of a quick chain
};
} // namespace vorna
