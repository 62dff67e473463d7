#pragma once

#include <array>

namespace vorna
{
/** The eight characters' keys, in character order 0..7; resource names, record files and
    scene scripts all use them. */
inline constexpr std::array<const char*, 8> characterKeys { "tabizuki", "oji", "neko", "pano",
                                                            "honya", "succer", "melody", "rufo" };

/** The order in which characters join a world's stages (and share derived rescue counts). */
inline constexpr std::array<int, 8> characterJoinOrder { 7, 1, 6, 3, 2, 0, 5, 4 };
} // namespace vorna
