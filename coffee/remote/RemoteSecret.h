#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorna::remotesecret
{
/** Characters in a secret: eleven of the 64 URL-safe ones carry 66 random bits, few enough
    for the address to stay on one line of the pairing panels. */
inline constexpr size_t length = 11;

/** The secret spelt by these bytes: the low six bits of each pick one of A-Z a-z 0-9 - _
    (256 is a multiple of 64, so uniform bytes give uniform characters). */
std::string fromBytes (const std::array<uint8_t, length>& bytes);

/** A fresh secret from the system's random source (getrandom, else /dev/urandom); empty
    when neither can be read. */
std::string generate();

/** Whether given is the secret. The time taken depends only on the lengths, never on where
    the texts differ; an empty secret matches nothing. */
bool matches (std::string_view given, std::string_view secret) noexcept;
} // namespace vorna::remotesecret
