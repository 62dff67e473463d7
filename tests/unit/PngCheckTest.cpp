// The check every page frame passes before the PNG reader sees it.
#include "coffee/web/PngCheck.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

using namespace vorna;

namespace
{
// Bitwise CRC-32 as PNG chunks carry it, taken over the chunk type and body together, starting
// from all ones and inverted at the end.
juce::uint32 crcOf (const juce::MemoryBlock& typeAndBody)
{
    juce::uint32 c = 0xffffffffu;
    for (size_t i = 0; i < typeAndBody.getSize(); ++i)
    {
        c ^= static_cast<unsigned char> (typeAndBody[i]);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

// Writes v as four bytes, most significant first, the byte order of PNG lengths, sizes and CRCs.
void putBig (juce::MemoryOutputStream& out, juce::uint32 v)
{
    out.writeByte (static_cast<char> (v >> 24)); out.writeByte (static_cast<char> (v >> 16));
    out.writeByte (static_cast<char> (v >> 8)); out.writeByte (static_cast<char> (v));
}

/** A PNG made by hand, so each part can be spoiled on purpose. */
struct HandPng
{
    // The defaults give a valid 3 by 2, 8-bit image of colour type 6, not interlaced; each other
    // field changes one thing in the output.
    int width = 3, height = 2, colourType = 6, bitDepth = 8, interlace = 0;
    int filter = 0;          // filter byte of every row
    bool extraPalette = false;
    bool splitData = false;  // pixel data in two chunks with a text chunk between
    int spoilCrcOf = -1;     // index of the chunk whose CRC is wrong
    int cutBytes = 0;        // bytes cut from the end
    juce::String extraType;  // another chunk before the data

    juce::MemoryBlock make() const
    {
        // Only colour type 6 gets four bytes per pixel, so rows for every other type, including
        // the palette and grey types, keep three bytes per pixel.
        const int channels = colourType == 6 ? 4 : 3;
        juce::MemoryOutputStream raw;
        for (int y = 0; y < height; ++y)
        {
            // Each row is a filter byte followed by byte values 40 * y + x, so pixel (1, 1) of the
            // RGB image is 43, 44, 45.
            raw.writeByte (static_cast<char> (filter));
            for (int x = 0; x < width * channels; ++x)
                raw.writeByte (static_cast<char> (40 * y + x));
        }
        juce::MemoryOutputStream z;
        {
            // The inner scope ends the compressor, which flushes its remaining output into z
            // before z is read below.
            juce::GZIPCompressorOutputStream zip (z, 9);
            zip.write (raw.getData(), raw.getDataSize());
        }

        juce::MemoryOutputStream out;
        const unsigned char sig[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        out.write (sig, sizeof (sig));
        int index = 0;
        // Writes one chunk: length, type and body, then the CRC of type and body. Chunks are
        // numbered in writing order, and the one numbered spoilCrcOf gets its lowest CRC bit
        // flipped; with the default settings IHDR is 0, IDAT 1 and IEND 2.
        auto chunk = [&] (const char* type, const void* body, size_t n)
        {
            juce::MemoryBlock tb (type, 4);
            tb.append (body, n);
            putBig (out, static_cast<juce::uint32> (n));
            out.write (tb.getData(), tb.getSize());
            putBig (out, crcOf (tb) ^ (index++ == spoilCrcOf ? 1u : 0u));
        };
        juce::MemoryOutputStream ihdr;
        putBig (ihdr, static_cast<juce::uint32> (width));
        putBig (ihdr, static_cast<juce::uint32> (height));
        // After width and height the header holds bit depth, colour type, compression method,
        // filter method and interlace flag.
        for (int b : { bitDepth, colourType, 0, 0, interlace })
            ihdr.writeByte (static_cast<char> (b));
        chunk ("IHDR", ihdr.getData(), ihdr.getDataSize());
        if (extraPalette)
            chunk ("PLTE", "\0\0\0", 3);
        // A lower-case first letter marks gAMA as ancillary, which the check lets pass; ZZZZ
        // starts upper case, so it is a critical chunk the check does not know.
        if (extraType.isNotEmpty())
            chunk (extraType.toRawUTF8(), "x", 1);
        const auto* zb = static_cast<const char*> (z.getData());
        // The first four compressed bytes go in one IDAT and the rest in a second, with a tEXt
        // chunk between them.
        if (splitData)
        {
            chunk ("IDAT", zb, 4);
            chunk ("tEXt", "a\0b", 3);
            chunk ("IDAT", zb + 4, z.getDataSize() - 4);
        }
        else
            chunk ("IDAT", zb, z.getDataSize());
        chunk ("IEND", nullptr, 0);
        // Cutting 1 byte spoils the IEND CRC; cutting 20 removes the 12-byte IEND and 8 bytes from
        // the end of the IDAT, its CRC and four data bytes.
        juce::MemoryBlock block (out.getData(), out.getDataSize() - static_cast<size_t> (cutBytes));
        return block;
    }
};
} // namespace

TEST (PngCheck, PlainPngsPassAndDecode)
{
    HandPng rgba;
    const auto bytes = rgba.make();
    // The last two arguments are the largest width and height allowed; the result is the image
    // size when every check passes.
    const auto size = checkPlainPng (bytes.getData(), bytes.getSize(), 10, 10);
    ASSERT_TRUE (size.has_value());
    EXPECT_EQ (*size, juce::Point<int> (3, 2));
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize()).isValid());

    HandPng rgb;
    rgb.colourType = 2;
    const auto rgbBytes = rgb.make();
    EXPECT_TRUE (checkPlainPng (rgbBytes.getData(), rgbBytes.getSize(), 3, 2).has_value());
    const auto image = juce::ImageFileFormat::loadFrom (rgbBytes.getData(), rgbBytes.getSize());
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), juce::Colour (43, 44, 45).getARGB());

    HandPng ancillary;
    ancillary.extraType = "gAMA";
    const auto ancillaryBytes = ancillary.make();
    EXPECT_TRUE (checkPlainPng (ancillaryBytes.getData(), ancillaryBytes.getSize(), 10, 10).has_value());

    // What the JUCE writer makes passes too.
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::ARGB, 195, 398, true), png);
    EXPECT_TRUE (checkPlainPng (png.getData(), png.getDataSize(), 195, 398).has_value());
    // The limits are inclusive: 195 by 398 passes at exactly that size and fails when either limit
    // is one smaller.
    EXPECT_FALSE (checkPlainPng (png.getData(), png.getDataSize(), 194, 398).has_value());
    EXPECT_FALSE (checkPlainPng (png.getData(), png.getDataSize(), 195, 397).has_value());
}

TEST (PngCheck, SpoiledFilesAreRefusedByTable)
{
    struct Row
    {
        const char* what;
        std::function<void (HandPng&)> spoil;
    };
    // Each row changes one setting of the otherwise valid default image, and every result must be
    // refused.
    const Row rows[] = {
        { "header CRC", [] (HandPng& p) { p.spoilCrcOf = 0; } },
        { "data CRC", [] (HandPng& p) { p.spoilCrcOf = 1; } },
        { "end CRC", [] (HandPng& p) { p.spoilCrcOf = 2; } },
        { "cut end", [] (HandPng& p) { p.cutBytes = 1; } },
        { "cut inside the data", [] (HandPng& p) { p.cutBytes = 20; } },
        { "unknown filter", [] (HandPng& p) { p.filter = 5; } },
        { "16 bits", [] (HandPng& p) { p.bitDepth = 16; } },
        { "palette type", [] (HandPng& p) { p.colourType = 3; } },
        { "grey", [] (HandPng& p) { p.colourType = 0; } },
        { "interlaced", [] (HandPng& p) { p.interlace = 1; } },
        { "palette chunk", [] (HandPng& p) { p.extraPalette = true; } },
        { "unknown critical chunk", [] (HandPng& p) { p.extraType = "ZZZZ"; } },
        { "split data", [] (HandPng& p) { p.splitData = true; } },
        { "too wide", [] (HandPng& p) { p.width = 11; } },
        { "too high", [] (HandPng& p) { p.height = 11; } },
        { "empty", [] (HandPng& p) { p.width = 0; } },
    };
    for (const auto& row : rows)
    {
        HandPng png;
        row.spoil (png);
        const auto bytes = png.make();
        EXPECT_FALSE (checkPlainPng (bytes.getData(), bytes.getSize(), 10, 10).has_value()) << row.what;
    }
    // A null pointer with no bytes, and a signature with no chunks after it, are refused as well.
    EXPECT_FALSE (checkPlainPng (nullptr, 0, 10, 10).has_value());
    EXPECT_FALSE (checkPlainPng ("\x89PNG\r\n\x1a\n", 8, 10, 10).has_value());
}
