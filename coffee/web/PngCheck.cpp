/*
 * Checks that a byte block is a plain PNG: the signature, each chunk's length and CRC, an 8-bit
 * RGB or RGBA non-interlaced header first and within the size limits, one unbroken run of data
 * chunks, and an end chunk with nothing after it. The data must be a zlib stream that inflates to
 * exactly the rows, with valid filter bytes and a matching Adler-32. It returns the width and
 * height, or nothing on any failure.
 */
#include "coffee/web/PngCheck.h"

#include <array>

namespace vorna
{
namespace
{
juce::uint32 bigEndian (const unsigned char* p)
{
    return (static_cast<juce::uint32> (p[0]) << 24) | (static_cast<juce::uint32> (p[1]) << 16)
           | (static_cast<juce::uint32> (p[2]) << 8) | p[3];
}

// Table-driven CRC-32 over a chunk's type and body; the table is built once, on the first call.
juce::uint32 crc32 (const unsigned char* p, size_t n)
{
    static const auto table = []
    {
        std::array<juce::uint32, 256> t {};
        for (juce::uint32 i = 0; i < 256; ++i)
        {
            juce::uint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    juce::uint32 c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Both sums are reduced at every byte, so neither can overflow.
juce::uint32 adler32 (const unsigned char* p, size_t n)
{
    juce::uint32 a = 1, b = 0;
    for (size_t i = 0; i < n; ++i)
    {
        a = (a + p[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}
} // namespace

std::optional<juce::Point<int>> checkPlainPng (const void* data, size_t size, int maxWidth, int maxHeight)
{
    static const unsigned char signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size < sizeof (signature) || memcmp (bytes, signature, sizeof (signature)) != 0)
        return std::nullopt;

    juce::uint32 width = 0, height = 0, channels = 0;
    juce::MemoryBlock compressed;
    bool sawHeader = false, sawData = false, dataEnded = false, sawEnd = false;

    for (size_t at = sizeof (signature); at < size;)
    {
        // Each chunk needs 12 bytes for its length, type and CRC besides its body.
        if (sawEnd || size - at < 12)
            return std::nullopt; // bytes after the end, or a cut chunk
        const auto length = bigEndian (bytes + at);
        // Compared against the remaining bytes so that a huge length cannot overflow a sum; size -
        // at is at least 12 here.
        if (length > size - at - 12)
            return std::nullopt;
        const auto* type = bytes + at + 4;
        const auto* body = bytes + at + 8;
        // The stored CRC follows the body and covers the four type bytes plus the body.
        if (crc32 (type, length + 4) != bigEndian (body + length))
            return std::nullopt;
        const juce::String name (reinterpret_cast<const char*> (type), 4);

        if (! sawHeader)
        {
            // IHDR first: 8-bit RGB or RGBA, standard compression and filters, no interlace.
            if (name != "IHDR" || length != 13)
                return std::nullopt;
            width = bigEndian (body);
            height = bigEndian (body + 4);
            if (width == 0 || height == 0 || width > static_cast<juce::uint32> (maxWidth) || height > static_cast<juce::uint32> (maxHeight))
                return std::nullopt;
            if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return std::nullopt;
            channels = body[9] == 6 ? 4 : 3;
            sawHeader = true;
        }
        else if (name == "IDAT")
        {
            if (dataEnded)
                return std::nullopt; // the pixel data must be one run of chunks
            sawData = true;
            compressed.append (body, length);
        }
        else if (name == "IEND")
        {
            if (length != 0)
                return std::nullopt;
            sawEnd = true;
        }
        else if ((type[0] & 0x20) == 0)
        {
            return std::nullopt; // any other critical chunk (a palette, a second header)
        }
        // Any non-IDAT chunk after the data closes the run, so a later IDAT is refused.
        if (sawData && name != "IDAT")
            dataEnded = true;
        at += 12 + length;
    }
    if (! sawEnd || ! sawData)
        return std::nullopt;

    // The pixel data: a zlib stream without a preset dictionary whose inflated bytes are exactly
    // the rows, each led by a known filter type, and whose checksum matches.
    const auto* z = static_cast<const unsigned char*> (compressed.getData());
    const auto zsize = compressed.getSize();
    // Requires the deflate method, a window code of at most 7, a header check divisible by 31 and
    // a clear dictionary bit; six bytes is the two-byte header plus the four-byte checksum.
    if (zsize < 6 || (z[0] & 0x0f) != 8 || (z[0] >> 4) > 7 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[1] & 0x20) != 0)
        return std::nullopt;

    const size_t rowBytes = 1 + static_cast<size_t> (width) * channels;
    const size_t expected = rowBytes * height;
    // One spare byte catches a stream that inflates too far: width 2 RGB gives rowBytes 7, height
    // 3 gives 21 expected, and reading 22 means surplus data.
    juce::MemoryBlock pixels (expected + 1);
    juce::GZIPDecompressorInputStream inflater (new juce::MemoryInputStream (compressed, false), true,
                                                juce::GZIPDecompressorInputStream::zlibFormat);
    size_t got = 0;
    while (got < expected + 1)
    {
        // Reads at most 64 KiB at a time, which keeps the int cast in range.
        const int n = inflater.read (static_cast<char*> (pixels.getData()) + got, static_cast<int> (std::min<size_t> (expected + 1 - got, 1 << 16)));
        if (n <= 0)
            break;
        got += static_cast<size_t> (n);
    }
    if (got != expected)
        return std::nullopt;

    const auto* rows = static_cast<const unsigned char*> (pixels.getData());
    // Each row's leading filter byte must be 0 to 4.
    for (size_t y = 0; y < height; ++y)
        if (rows[y * rowBytes] > 4)
            return std::nullopt;

    // The checksum closes the stream (bytes after it are refused with it).
    if (adler32 (rows, expected) != bigEndian (z + zsize - 4))
        return std::nullopt;

    return juce::Point<int> (static_cast<int> (width), static_cast<int> (height));
}
} // namespace vorna
