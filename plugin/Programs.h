#pragma once

#include <array>

namespace vorna
{
/** One factory program. Row 0 is the full reset and carries only its name. */
struct FactoryProgram
{
    const char* name;
    float depth, gainH, gainM, gainL;
    bool lowCutOn;
    float lowCutHz, width;
    int stereoMode;
    float limiterGain; // applied with its sign inverted
};

inline constexpr int numFactoryPrograms = 9;

inline constexpr std::array<FactoryProgram, numFactoryPrograms> factoryPrograms { {
    { "VORNA Full Reset", 0, 0, 0, 0, false, 20, 0, 0, 0 },
    { "Gentle", 40, 1, 0.5f, 1, false, 20, 0, 0, 0 },
    { "Classic", 62, 0, 0, 0, false, 20, 0, 0, 0 },
    { "Slam", 82, 2, 1, 2, false, 20, 0, 0, 0 },
    { "Bright", 68, 6, 1, -1, false, 20, 0, 0, 0 },
    { "Warm", 68, -2, 1, 5, false, 20, 0, 0, 0 },
    { "Vox", 58, 2, -0.5f, 0, false, 20, 0, 0, 0 },
    { "Drums", 74, 3, 1, 4, false, 20, 0, 0, 0 },
    { "Synth", 80, 4, 2, 2, false, 20, 0, 0, 0 },
} };

/** IDs that programs 1..8 return to their defaults after writing their row. */
inline constexpr std::array<const char*, 13> programResetList { {
    "ride_mode", "ride_auto", "even", "even_auto", "ride_flat", "breath_dip",
    "breath_cut", "fz_auto", "eq_auto", "gp_on", "gp_mute", "declip_on", "denoise_on",
} };
} // namespace vorna
