/*
 * Checks the embedded resource table and the lookups built on it. The table must hold exactly the
 * files of the embed folder, each under an identifier derived from its file name, and also every
 * identifier on the game's list. getNamedResource accepts only whole, exact names and reports size
 * 0 on a miss, even where BinaryData's hashed lookup would return some other resource.
 * loadEmbeddedImage joins a name and an extension into such an identifier, and decodeImageBytes
 * decodes raw bytes with whichever image format accepts them.
 */
#include "game/graphics/EmbeddedResources.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cstring>
#include "support/TestHelpers.h"

using namespace vorna;

namespace
{
using vorna::test::embedFolder;

// A 2 x 2 GIF89a: red, blue / transparent, red.
const unsigned char tinyGif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0xff,
                                  0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                  0x01, 0x00, 0x00, 0x02, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00,
                                  0x00, 0x08, 0x07, 0x00, 0x01, 0x04, 0x10, 0x00, 0x20, 0x20, 0x00, 0x3b };

// Encodes the picture with the given format, failing the calling test if the write fails, and
// returns the bytes for the decoding cases.
juce::MemoryBlock encoded (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}
} // namespace

TEST (EmbeddedResources, EveryFileOfTheFolderIsEmbeddedUnderItsOwnName)
{
    juce::StringArray files;
    // Hidden files, whose names start with a dot, are not expected in the table.
    for (const auto& f : embedFolder().findChildFiles (juce::File::findFiles, false))
        if (! f.getFileName().startsWith ("."))
            files.add (f.getFileName());

    ASSERT_GT (numEmbeddedResources(), 0);
    EXPECT_EQ (numEmbeddedResources(), files.size());

    for (int i = 0; i < numEmbeddedResources(); ++i)
    {
        const juce::String fileName (embeddedResourceFileName (i));
        const juce::String identifier (embeddedResourceIdentifier (i));
        EXPECT_TRUE (files.contains (fileName)) << fileName;
        // The identifier is the file name with dots turned into underscores and hyphens dropped,
        // so "skin1.png" becomes "skin1_png".
        EXPECT_EQ (identifier, fileName.replaceCharacter ('.', '_').removeCharacters ("-"));

        int size = 0;
        const auto* data = getNamedResource (identifier.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << identifier;
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (embedFolder().getChildFile (fileName).loadFileAsData (onDisk));
        // The sizes are compared first, so the memcmp below never reads past either buffer.
        ASSERT_EQ ((size_t) size, onDisk.getSize()) << identifier;
        EXPECT_EQ (std::memcmp (data, onDisk.getData(), onDisk.getSize()), 0) << identifier;
    }
    // Indices out of range, below zero or equal to the count, give null rather than a neighbour's
    // name.
    EXPECT_EQ (embeddedResourceIdentifier (-1), nullptr);
    EXPECT_EQ (embeddedResourceIdentifier (numEmbeddedResources()), nullptr);
}

// The game's whole table: every identifier it asks for, spelled as the files are named.
TEST (EmbeddedResources, HoldsTheGamesTable)
{
    const char* const expected[] = {
        "rufo_back1_gif", "rufo_back2_gif", "rufo_front1_gif", "rufo_front2_gif", "rufo_left1_gif", "rufo_left2_gif",
        "rufo_right1_gif", "rufo_right2_gif", "honya_back1_gif", "honya_back2_gif", "honya_front1_gif",
        "honya_front2_gif", "honya_left1_gif", "honya_left2_gif", "honya_right1_gif", "honya_right2_gif",
        "melody_back1_gif", "melody_back2_gif", "melody_front1_gif", "melody_front2_gif", "melody_left1_gif",
        "melody_left2_gif", "melody_right1_gif", "melody_right2_gif", "neko_back1_gif", "neko_back2_gif",
        "neko_front1_gif", "neko_front2_gif", "neko_left1_gif", "neko_left2_gif", "neko_right1_gif",
        "neko_right2_gif", "oji_back1_gif", "oji_back2_gif", "oji_front1_gif", "oji_front2_gif", "oji_left1_gif",
        "oji_left2_gif", "oji_right1_gif", "oji_right2_gif", "pano_back1_gif", "pano_back2_gif", "pano_front1_gif",
        "pano_front2_gif", "pano_left1_gif", "pano_left2_gif", "pano_right1_gif", "pano_right2_gif",
        "succer_back1_gif", "succer_back2_gif", "succer_front1_gif", "succer_front2_gif", "succer_left1_gif",
        "succer_left2_gif", "succer_right1_gif", "succer_right2_gif", "tabizuki_back1_gif", "tabizuki_back2_gif",
        "tabizuki_front1_gif", "tabizuki_front2_gif", "tabizuki_left1_gif", "tabizuki_left2_gif",
        "tabizuki_right1_gif", "tabizuki_right2_gif", "oni_atk_png", "oni_s1_png", "oni_s2_png", "oni_s3_png",
        "oni_w1_png", "oni_w2_png", "pos_air_png", "pos_ground_png", "pos_held_png", "pos_land_png",
        "pos_king_ground_png", "pos_king_air_png", "pos_peek_png", "star_blue_gif", "star_orange_gif",
        "star_pink_gif", "pulen_logo_clean_png", "rufo_png", "honya_png", "melody_png", "neko_png", "oji_png",
        "pano_png", "succer_png", "tabizuki_png", "posflip1_png", "posflip2_png", "posflip3_png", "posflip4_png",
        "posflip5_png", "nyoki1_png", "nyoki2_png", "nyoki3_png", "nyoki4_png", "nyoki5_png", "nyoki6_png",
        "nyoki7_png", "dust1_png", "dust2_png", "dust3_png", "dust4_png", "dust5_png", "dust6_png", "kingpos1_png",
        "kingpos2_png", "crown_png", "vevore1_png", "vevore2_png", "tutorial_bubble_png", "share_color_jpg",
        "share_line_jpg", "pulen_logo_orig_png", "skin1_png", "skin2_png", "skin3_png", "skin4_png", "skin5_png",
        "skin6_png", "skin7_png", "poschibi_white_png", "hime_scenes_txt", "hime_scenes_en_txt", "hime_scenes_zh_txt",
        "hime_scenes_ko_txt", "hime_scenes_es_txt", "poschibi_png", "map_pos_seisou_png", "poschibi_t2_png",
        "poschibi_t3_png", "medal_gold_png", "medal_empty_png", "medal_mini_gold_png", "medal_mini_empty_png",
        "PuLeNDOT_otf",
    };
    // The table must hold as many entries as the list, and each listed name must be found with
    // more than four bytes.
    EXPECT_EQ (numEmbeddedResources(), (int) std::size (expected));
    for (const auto* id : expected)
    {
        int size = 0;
        EXPECT_NE (getNamedResource (id, size), nullptr) << id;
        EXPECT_GT (size, 4) << id;
    }
}

TEST (EmbeddedResources, LookupComparesWholeNames)
{
    struct Case
    {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        { "skin1_png", true },
        { "map_pos_seisou_png", true },
        { "skin1", false },        // no extension
        { "skin1_png ", false },   // trailing space
        { "SKIN1_PNG", false },    // names are case-sensitive
        { "skin1.png", false },    // the file name is not the identifier
        { "nosuch_png", false },
        { "", false },
        { nullptr, false },
    };
    for (const auto& c : cases)
    {
        // Size starts non-zero so the test can see a miss reset it to 0, the null name included.
        int size = 12345;
        const auto* data = getNamedResource (c.name, size);
        EXPECT_EQ (data != nullptr, c.found) << (c.name != nullptr ? c.name : "(null)");
        if (c.found)
        {
            EXPECT_GT (size, 4) << c.name;
        }
        else
        {
            EXPECT_EQ (size, 0) << (c.name != nullptr ? c.name : "(null)");
        }
    }
}

// The generated lookup switches on h = m h + c over the name's bytes. Raising one byte by one and
// lowering the next by m keeps h, so such a name collides with a real identifier.
TEST (EmbeddedResources, ANameThatSharesAHashGetsNothing)
{
    bool demonstrated = false;
    // Stops at the first identifier for which a collision has been shown.
    for (int i = 0; i < numEmbeddedResources() && ! demonstrated; ++i)
    {
        const std::string real (embeddedResourceIdentifier (i));
        int realSize = 0;
        const auto* realData = BinaryData::getNamedResource (real.c_str(), realSize);

        // Tries each multiplier from 31 to 63, since the test does not assume which one the
        // generated lookup uses.
        for (int multiplier = 31; multiplier < 64 && ! demonstrated; ++multiplier)
            for (size_t k = 0; k + 1 < real.size(); ++k)
            {
                const int a = real[k] + 1, b = real[k + 1] - multiplier;
                // Forged names stay within printable non-space ASCII, 33 to 126; any pair that
                // would leave that range is skipped.
                if (a < 33 || a > 126 || b < 33 || b > 126)
                    continue;
                auto forged = real;
                forged[k] = (char) a;
                forged[k + 1] = (char) b;

                int rawSize = 0;
                // The first forged name for a multiplier shows whether it is the table's
                // multiplier. With the wrong one the raw lookup misses, and the break moves on to
                // the next multiplier.
                if (BinaryData::getNamedResource (forged.c_str(), rawSize) != realData)
                    break; // not this table's multiplier

                demonstrated = true; // the generated lookup hands out a foreign resource ...
                int size = 99;
                // The checked lookup compares whole names, so it must still refuse the forged name
                // and report size 0.
                EXPECT_EQ (getNamedResource (forged.c_str(), size), nullptr) << forged << " collides with " << real;
                EXPECT_EQ (size, 0);
                // The image loader must refuse the forged name too, once it is split at its last
                // underscore into a name and an extension.
                EXPECT_FALSE (loadEmbeddedImage (juce::String (forged).upToLastOccurrenceOf ("_", false, false),
                                                 juce::String (forged).fromLastOccurrenceOf ("_", false, false))
                                  .isValid());
                break;
            }
    }
    // Fails if no identifier and multiplier gave a colliding printable name, so the checks above
    // cannot pass unexercised.
    EXPECT_TRUE (demonstrated) << "no colliding name could be built for this table";
}

TEST (EmbeddedResources, LoadsImagesByNameAndExtension)
{
    struct Case
    {
        const char* name;
        const char* extension;
        int width, height; // 0 x 0: a null image
    };
    // Identifiers are the name, an underscore and the extension. A wrong extension, an empty pair
    // or a name that already carries its extension finds nothing and gives a 0 x 0 image.
    const Case cases[] = {
        { "skin1", "png", 396, 700 },
        { "skin7", "png", 357, 700 },
        { "map_pos_seisou", "png", 20, 26 },
        { "pulen_logo_clean", "png", 138, 55 },
        { "share_color", "jpg", 1280, 816 },
        { "share_line", "jpg", 1280, 816 },
        { "skin1", "gif", 0, 0 },     // no such identifier
        { "pos_air", "gif", 0, 0 },   // the POS pieces are PNG
        { "nosuch", "png", 0, 0 },
        { "", "", 0, 0 },
        { "skin1_png", "", 0, 0 },    // "skin1_png_"
    };
    for (const auto& c : cases)
    {
        const auto image = loadEmbeddedImage (c.name, c.extension);
        EXPECT_EQ (image.getWidth(), c.width) << c.name << "." << c.extension;
        EXPECT_EQ (image.getHeight(), c.height) << c.name << "." << c.extension;
    }

    // A spare picture the game never asks for still decodes once it is in the table.
    int size = 0;
    // Checked only when kingpos1_png is in the table.
    if (getNamedResource ("kingpos1_png", size) != nullptr)
    {
        EXPECT_EQ (loadEmbeddedImage ("kingpos1", "png").getBounds(), juce::Rectangle<int> (0, 0, 16, 16));
    }
}

TEST (EmbeddedResources, DecodesWithTheFirstFormatThatAcceptsTheBytes)
{
    // A 3 x 2 picture cleared to transparent with two pixels set; it is encoded below as PNG and
    // JPEG.
    juce::Image picture (juce::Image::ARGB, 3, 2, true);
    picture.setPixelAt (0, 0, juce::Colours::red);
    picture.setPixelAt (2, 1, juce::Colours::blue);
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const auto pngBytes = encoded (png, picture);
    const auto jpegBytes = encoded (jpeg, picture);
    const char garbage[] = "this is not a picture at all";

    struct Case
    {
        const char* what;
        const void* data;
        int size;
        int width; // 0: null image
    };
    // Bytes no format accepts, a PNG cut to four bytes, a zero size and a null pointer all decode
    // to a null image of width 0.
    const Case cases[] = {
        { "png", pngBytes.getData(), (int) pngBytes.getSize(), 3 },
        { "jpeg", jpegBytes.getData(), (int) jpegBytes.getSize(), 3 },
        { "gif", tinyGif, (int) sizeof (tinyGif), 2 },
        { "garbage", garbage, (int) sizeof (garbage), 0 },
        { "four bytes of a png", pngBytes.getData(), 4, 0 },
        { "empty", pngBytes.getData(), 0, 0 },
        { "null", nullptr, 100, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (decodeImageBytes (c.data, c.size).getWidth(), c.width) << c.what;

    const auto png2 = decodeImageBytes (pngBytes.getData(), (int) pngBytes.getSize());
    EXPECT_EQ (png2.getPixelAt (0, 0), juce::Colours::red);
    // PNG keeps alpha, so a pixel never set stays fully transparent.
    EXPECT_EQ (png2.getPixelAt (1, 0).getAlpha(), 0);

    const auto gif = decodeImageBytes (tinyGif, (int) sizeof (tinyGif));
    EXPECT_EQ (gif.getPixelAt (0, 0), juce::Colour (0xffff0000));
    EXPECT_EQ (gif.getPixelAt (1, 0), juce::Colour (0xff0000ff));
    EXPECT_EQ (gif.getPixelAt (0, 1).getAlpha(), 0); // the transparent colour index
}
