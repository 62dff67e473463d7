// Checks of the generated sprite pictures in resources/game/embed: formats and sizes, the pixel
// rules the game's painters rely on, and the look the content guide fixes.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>
#include "support/TestHelpers.h"

namespace
{
using vorna::test::embedFolder;
// Each key names eight walk frames (four facings × two steps) and one picture, key.png.
const char* const characterKeys[] = { "tabizuki", "oji", "neko", "pano", "honya", "succer", "melody", "rufo" };
const char* const facings[] = { "front", "back", "left", "right" };


juce::MemoryBlock bytesOf (const juce::String& fileName)
{
    juce::MemoryBlock data;
    embedFolder().getChildFile (fileName).loadFileAsData (data);
    return data;
}

// Decodes by the file's content, not its extension. Missing or unreadable bytes give an invalid
// image, which the tests check with isValid.
juce::Image load (const juce::String& fileName)
{
    const auto data = bytesOf (fileName);
    return juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
}

// For example ("neko", "left", 2) gives "neko_left2.gif".
juce::String walkFrame (const char* key, const char* facing, int frame)
{
    return juce::String (key) + "_" + facing + juce::String (frame) + ".gif";
}

// Drops the alpha byte, so 0xFF201828 becomes 0x201828 and can be compared with the palette
// constants.
uint32_t rgbOf (juce::Colour c) { return c.getARGB() & 0xFFFFFFu; }

// 8 keys × 4 facings × 2 frames gives 64 walk GIFs, plus the 37 named PNGs, for 101 pictures that
// are each expected to be 16×16.
std::vector<juce::String> sprites16()
{
    std::vector<juce::String> names;
    for (auto* key : characterKeys)
        for (auto* facing : facings)
            for (int f = 1; f <= 2; ++f)
                names.push_back (walkFrame (key, facing, f));
    for (auto* n : { "oni_s1", "oni_s2", "oni_s3", "oni_w1", "oni_w2", "oni_atk", "pos_ground", "pos_air", "pos_land",
                     "pos_held", "posflip1", "posflip2", "posflip3", "posflip4", "posflip5", "nyoki1", "nyoki2",
                     "nyoki3", "nyoki4", "nyoki5", "nyoki6", "nyoki7", "dust1", "dust2", "dust3", "dust4", "dust5",
                     "dust6", "pos_peek", "kingpos1", "kingpos2", "vevore1", "vevore2", "poschibi",
                     "poschibi_white", "poschibi_t2", "poschibi_t3" })
        names.push_back (juce::String (n) + ".png");
    return names;
}

/** Offset of the first image block's graphic control extension in a GIF, -1 when it has none. */
int graphicControlOffset (const juce::MemoryBlock& gif)
{
    // A GIF starts with a 6-byte header and a 7-byte screen descriptor, so 13 bytes come before
    // any colour table.
    const auto* b = static_cast<const uint8_t*> (gif.getData());
    const int size = (int) gif.getSize();
    if (size < 13)
        return -1;
    int pos = 13;
    // Byte 10 is the packed field. Its top bit marks a global colour table, and its low three bits
    // n give 2^(n+1) entries of 3 bytes each. For example n = 7 gives 256·3 = 768 bytes, so the
    // blocks start at byte 781.
    if ((b[10] & 0x80) != 0)
        pos += 3 * (1 << ((b[10] & 7) + 1));
    // Walks the extension blocks, which start with 0x21, until something else appears, such as an
    // image descriptor.
    while (pos + 1 < size && b[pos] == 0x21)
    {
        if (b[pos + 1] == 0xF9)
            return pos;
        // Skips the introducer and the label, then each sub-block by its length byte, up to the
        // zero-length terminator.
        pos += 2;
        while (pos < size && b[pos] != 0)
            pos += b[pos] + 1;
        ++pos;
    }
    return -1;
}

// The control extension is 0x21, 0xF9, a block size and then a packed byte at +3. The low bit of
// that packed byte is the transparent-colour flag.
bool hasTransparentIndex (const juce::MemoryBlock& gif)
{
    const int gce = graphicControlOffset (gif);
    return gce >= 0 && (static_cast<const uint8_t*> (gif.getData())[gce + 3] & 1) != 0;
}

/** Transparent pixels that no path of transparent pixels joins to the picture's border. */
int enclosedClearPixels (const juce::Image& img)
{
    const int w = img.getWidth(), h = img.getHeight();
    // One flag per pixel in row-major order marks the clear pixels that can be reached from the
    // border.
    std::vector<char> outside ((size_t) (w * h), 0);
    std::vector<std::pair<int, int>> todo;
    auto clear = [&] (int x, int y) { return img.getPixelAt (x, y).getAlpha() == 0; };
    // Seeds every border pixel. Corners are pushed twice, which does no harm because a pixel that
    // is already marked is skipped.
    for (int x = 0; x < w; ++x)
        for (int y : { 0, h - 1 })
            todo.push_back ({ x, y });
    for (int y = 0; y < h; ++y)
        for (int x : { 0, w - 1 })
            todo.push_back ({ x, y });
    while (! todo.empty())
    {
        auto [x, y] = todo.back();
        todo.pop_back();
        // Stops at out-of-range positions, at pixels already reached and at pixels that are not
        // fully clear. Pixels with partial alpha therefore count as walls.
        if (x < 0 || y < 0 || x >= w || y >= h || outside[(size_t) (y * w + x)] || ! clear (x, y))
            continue;
        // The pixel is marked before its neighbours are pushed, so each pixel spreads only once.
        outside[(size_t) (y * w + x)] = 1;
        todo.push_back ({ x + 1, y });
        todo.push_back ({ x - 1, y });
        todo.push_back ({ x, y + 1 });
        todo.push_back ({ x, y - 1 });
    }
    // Any clear pixel the fill never reached is closed in by non-clear pixels.
    int enclosed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (clear (x, y) && ! outside[(size_t) (y * w + x)])
                ++enclosed;
    return enclosed;
}

// Looks only at fully opaque pixels and drops their alpha. As a set it holds each colour once, so
// count() is 0 or 1.
std::set<uint32_t> opaqueColours (const juce::Image& img)
{
    std::set<uint32_t> colours;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            if (img.getPixelAt (x, y).getAlpha() == 255)
                colours.insert (rgbOf (img.getPixelAt (x, y)));
    return colours;
}

// With mirrorB, a's column x is compared with b's column width − 1 − x; at width 16, column 0
// pairs with column 15.
bool samePixels (const juce::Image& a, const juce::Image& b, bool mirrorB = false)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (mirrorB ? a.getWidth() - 1 - x : x, y).getARGB())
                return false;
    return true;
}
} // namespace

TEST (GameArtFiles, EveryPictureHasItsFormatAndSize)
{
    struct Expect
    {
        juce::String name;
        int width, height;
    };
    std::vector<Expect> table;
    for (auto& n : sprites16())
        table.push_back ({ n, 16, 16 });
    for (auto* n : { "star_blue.gif", "star_orange.gif", "star_pink.gif" })
        table.push_back ({ n, 16, 16 });
    table.push_back ({ "pos_king_ground.png", 16, 20 });
    table.push_back ({ "pos_king_air.png", 16, 20 });
    table.push_back ({ "crown.png", 9, 9 });
    table.push_back ({ "medal_gold.png", 28, 28 });
    table.push_back ({ "medal_empty.png", 28, 28 });
    table.push_back ({ "medal_mini_gold.png", 12, 12 });
    table.push_back ({ "medal_mini_empty.png", 12, 12 });
    table.push_back ({ "tutorial_bubble.png", 144, 32 });

    for (auto& e : table)
    {
        SCOPED_TRACE (e.name.toStdString());
        const auto data = bytesOf (e.name);
        // The header bytes are read only after the file is known to be longer than 4 bytes; a
        // missing file fails here.
        ASSERT_GT (data.getSize(), 4u);
        const auto* b = static_cast<const uint8_t*> (data.getData());
        if (e.name.endsWith (".gif"))
        {
            EXPECT_EQ (juce::String::fromUTF8 ((const char*) b, 6), "GIF89a");
        }
        else
        {
            // Bytes 24 and 25 are the bit depth and colour type in the IHDR chunk. The 8-byte
            // signature, the length, "IHDR", the width and the height come to 24 bytes. A colour
            // type of 6 means RGBA.
            ASSERT_GT (data.getSize(), 26u);
            EXPECT_EQ (std::vector<uint8_t> (b, b + 8), (std::vector<uint8_t> { 0x89, 'P', 'N', 'G', 13, 10, 26, 10 }));
            EXPECT_EQ (b[24], 8) << "bit depth";
            EXPECT_EQ (b[25], 6) << "RGBA";
        }
        const auto img = load (e.name);
        ASSERT_TRUE (img.isValid());
        EXPECT_EQ (img.getWidth(), e.width);
        EXPECT_EQ (img.getHeight(), e.height);
    }
}

// Each walk frame must mark a transparent index and decode with alpha, and its top-left pixel must
// be clear. The stars must have neither of these.
TEST (GameArtFiles, WalkFramesAreGifsWithATransparentIndexAndStarsHaveNone)
{
    for (auto* key : characterKeys)
        for (auto* facing : facings)
            for (int f = 1; f <= 2; ++f)
            {
                const auto name = walkFrame (key, facing, f);
                SCOPED_TRACE (name.toStdString());
                EXPECT_TRUE (hasTransparentIndex (bytesOf (name)));
                const auto img = load (name);
                ASSERT_TRUE (img.isValid());
                EXPECT_TRUE (img.hasAlphaChannel());
                EXPECT_EQ (img.getPixelAt (0, 0).getAlpha(), 0);
            }

    for (auto* name : { "star_blue.gif", "star_orange.gif", "star_pink.gif" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (hasTransparentIndex (bytesOf (name)));
        EXPECT_FALSE (load (name).hasAlphaChannel());
    }
}

// For each star, the test copies every pixel that is not pure white into an empty ARGB image. That
// copy must show at least 90 pixels, the star's own colour and the outline colour. None of its
// clear pixels may be closed in, so all the white connects to the border.
TEST (GameArtFiles, StarsSitOnPureWhiteThatOnlySurroundsThem)
{
    const std::map<juce::String, uint32_t> starColour { { "star_blue.gif", 0x4890F0 },
                                                        { "star_orange.gif", 0xF89830 },
                                                        { "star_pink.gif", 0xF878B8 } };
    for (auto& [name, colour] : starColour)
    {
        SCOPED_TRACE (name.toStdString());
        const auto img = load (name);
        ASSERT_TRUE (img.isValid());
        // The game keys out exactly white: treat white as clear and check what is left.
        juce::Image keyed (juce::Image::ARGB, 16, 16, true);
        int visible = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const auto c = img.getPixelAt (x, y);
                EXPECT_EQ (c.getAlpha(), 255);
                if (rgbOf (c) != 0xFFFFFF)
                {
                    keyed.setPixelAt (x, y, c);
                    ++visible;
                }
            }
        EXPECT_GE (visible, 90);
        EXPECT_EQ (rgbOf (img.getPixelAt (0, 15)), 0xFFFFFFu);
        EXPECT_EQ (rgbOf (img.getPixelAt (15, 0)), 0xFFFFFFu);
        EXPECT_EQ (enclosedClearPixels (keyed), 0) << "white inside the star would turn into a hole";
        EXPECT_EQ (opaqueColours (keyed).count (colour), 1u);
        EXPECT_EQ (opaqueColours (keyed).count (0x201828), 1u);
    }
}

TEST (GameArtSprites, PixelsAreOpaqueOrClearAndOutlinesAreTheSharedDarkNotBlack)
{
    // Adds the eight pictures of other sizes and the eight character pictures to the 101 sprites.
    auto names = sprites16();
    for (auto* n : { "pos_king_ground.png", "pos_king_air.png", "crown.png", "medal_gold.png", "medal_empty.png",
                     "medal_mini_gold.png", "medal_mini_empty.png", "tutorial_bubble.png" })
        names.push_back (n);
    for (auto* key : characterKeys)
        names.push_back (juce::String (key) + ".png");
    // Dust has no outline, the white icon is only sampled for its light and dark cells and the
    // empty medal is a dotted grey circle.
    const std::set<juce::String> noOutline { "dust1.png", "dust2.png", "dust3.png", "dust4.png", "dust5.png", "dust6.png",
                                             "poschibi_white.png", "medal_empty.png", "medal_mini_empty.png" };
    for (auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        const auto img = load (name);
        ASSERT_TRUE (img.isValid());
        bool outline = false, opaque = false;
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x)
            {
                const auto c = img.getPixelAt (x, y);
                // Alpha must be exactly 0 or 255. Because this is an ASSERT, the first pixel with
                // partial alpha ends the whole test.
                ASSERT_TRUE (c.getAlpha() == 0 || c.getAlpha() == 255) << x << "," << y;
                if (c.getAlpha() == 255)
                {
                    opaque = true;
                    EXPECT_NE (rgbOf (c), 0u) << "pure black at " << x << "," << y;
                    outline = outline || rgbOf (c) == 0x201828;
                }
            }
        EXPECT_TRUE (opaque);
        // Every picture outside the exempt set must use the shared outline colour 0x201828 at
        // least once.
        if (noOutline.count (name) == 0)
        {
            EXPECT_TRUE (outline);
        }
    }
}

TEST (GameArtCharacters, UseTheSharedPaletteAndTheirOwnAccents)
{
    // Each character may use the shared colours plus its own accents. Every opaque colour in every
    // walk frame must be in that allowed set. The front frames must also show the character's
    // signature colour.
    const std::set<uint32_t> shared { 0x201828, 0xF8C8A0, 0xD8986C, 0xF8F8F0, 0xF8F0D8, 0xC8C8C8, 0x909090, 0x585858, 0xF09090 };
    const std::map<juce::String, std::set<uint32_t>> accents {
        { "tabizuki", { 0xA06030, 0x704020, 0xD83838, 0xA02830, 0x3C9C48, 0x287034 } },
        { "oji", { 0x9C6B3C, 0x6E4826, 0xC83040 } },
        { "neko", { 0xF08838, 0xC0601C, 0x504868, 0x6A6078, 0xE8E060, 0xF090A0 } },
        { "pano", { 0x6890D8, 0x4868A8, 0xE0A048, 0xA86828, 0x8A5A30 } },
        { "honya", { 0x8058B8, 0x5C3C8C, 0x5C4460, 0x7A6480, 0xC83848, 0x3898A0 } },
        { "succer", { 0x2868D0, 0x1848A0, 0xC86830, 0x904818 } },
        { "melody", { 0xF070A8, 0xC04880, 0xF8E060, 0xD8B030 } },
        { "rufo", { 0x7088A8, 0x4A5E80, 0xA0B4D0, 0xD83030, 0xA01C28, 0xF8C800 } },
    };
    // The first accent of each character is the one the guide names; it must show from the front.
    const std::map<juce::String, uint32_t> signature { { "tabizuki", 0x3C9C48 }, { "oji", 0xF8F8F0 }, { "neko", 0xF08838 },
                                                       { "pano", 0xF8F8F0 }, { "honya", 0x8058B8 }, { "succer", 0x2868D0 },
                                                       { "melody", 0xF070A8 }, { "rufo", 0xD83030 } };
    for (auto* key : characterKeys)
    {
        auto allowed = shared;
        allowed.insert (accents.at (key).begin(), accents.at (key).end());
        for (auto* facing : facings)
            for (int f = 1; f <= 2; ++f)
            {
                const auto name = walkFrame (key, facing, f);
                SCOPED_TRACE (name.toStdString());
                const auto colours = opaqueColours (load (name));
                for (auto c : colours)
                    EXPECT_EQ (allowed.count (c), 1u) << std::hex << c;
                if (juce::String (facing) == "front")
                {
                    EXPECT_EQ (colours.count (signature.at (key)), 1u);
                }
            }
    }
}

// Frame 2 must differ from frame 1 in every facing, and the right-facing frames must not be an
// exact mirror of the left-facing ones.
TEST (GameArtCharacters, SecondFramesStepAndRightSidesAreDrawnApart)
{
    for (auto* key : characterKeys)
    {
        SCOPED_TRACE (key);
        for (auto* facing : facings)
            EXPECT_FALSE (samePixels (load (walkFrame (key, facing, 1)), load (walkFrame (key, facing, 2)))) << facing;
        for (int f = 1; f <= 2; ++f)
            EXPECT_FALSE (samePixels (load (walkFrame (key, "right", f)), load (walkFrame (key, "left", f)), true));
    }
}

// The picture is 640 pixels high, which is 20 cells of 32 pixels. Its width must be a multiple of
// 32 between 267 and 500, giving 9 to 15 columns.
TEST (GameArtCharacters, PicturesAreTheFrontSpriteScaledByAWholeNumber)
{
    constexpr int scale = 32;
    for (auto* key : characterKeys)
    {
        SCOPED_TRACE (key);
        const auto picture = load (juce::String (key) + ".png");
        const auto front = load (walkFrame (key, "front", 1));
        ASSERT_TRUE (picture.isValid() && front.isValid());
        EXPECT_EQ (picture.getHeight(), 640);
        EXPECT_GE (picture.getWidth(), 267);
        EXPECT_LE (picture.getWidth(), 500);
        ASSERT_EQ (picture.getWidth() % scale, 0);
        const int cols = picture.getWidth() / scale;

        // Every block of the picture is one flat colour.
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                ASSERT_EQ (picture.getPixelAt (x, y).getARGB(),
                           picture.getPixelAt (x / scale * scale, y / scale * scale).getARGB()) << x << "," << y;

        // The sprite stands in rows 2..17 of the grid at some column offset.
        bool found = false;
        // Tries every column offset from −16 to cols. A sprite column that falls outside the grid
        // must be clear there.
        for (int offset = -16; offset <= cols && ! found; ++offset)
        {
            bool same = true;
            for (int y = 0; y < 16 && same; ++y)
                for (int x = 0; x < 16 && same; ++x)
                {
                    const auto s = front.getPixelAt (x, y);
                    const int gx = x + offset;
                    if (gx < 0 || gx >= cols)
                        same = s.getAlpha() == 0;
                    else
                    {
                        // Reads the top-left pixel of the grid cell, with the sprite shifted down
                        // two cells. A clear sprite pixel may show as clear or as the floor-shadow
                        // grey there, and an opaque one must match exactly.
                        const auto p = picture.getPixelAt (gx * scale, (y + 2) * scale);
                        same = s.getAlpha() == 0 ? p.getAlpha() == 0 || rgbOf (p) == 0xC8C8C8 // floor shadow
                                                 : p.getARGB() == s.getARGB();
                    }
                }
            found = same;
        }
        EXPECT_TRUE (found);
    }
}

// Sorts the visible pixels into green (G > 160 and R < 96), red (R > 192 and G < 128) and other.
// It also requires a pixel with a channel of at least 191.25 in each row from row 2 down.
TEST (GameArtKing, HasEveryFlashColourClassAndABrightPixelInEveryFilledRow)
{
    for (auto* name : { "pos_king_ground.png", "pos_king_air.png" })
    {
        SCOPED_TRACE (name);
        const auto img = load (name);
        ASSERT_TRUE (img.isValid());
        int green = 0, red = 0, other = 0;
        for (int y = 0; y < img.getHeight(); ++y)
        {
            bool bright = false;
            for (int x = 0; x < img.getWidth(); ++x)
            {
                const auto c = img.getPixelAt (x, y);
                if (c.getAlpha() == 0)
                    continue;
                if (c.getGreen() > 160 && c.getRed() < 96)
                    ++green;
                else if (c.getRed() > 192 && c.getGreen() < 128)
                    ++red;
                else
                    ++other;
                bright = bright || std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) >= 0.75 * 255;
            }
            // The magnet gauge fills at most 18 rows from the bottom; each step must show.
            if (y >= 2)
            {
                EXPECT_TRUE (bright) << "row " << y;
            }
        }
        EXPECT_GT (green, 0);
        EXPECT_GT (red, 0);
        EXPECT_GT (other, 100);
        EXPECT_TRUE (opaqueColours (img).count (0xF8D048) && opaqueColours (img).count (0xF8C800));
    }
}

// Every pixel with alpha of at least 128 must fall in the window x 5–10, y 4–11. At least 30 of
// them must be brighter than half, and at least 4 must be darker.
TEST (GameArtIcons, WhiteMiniPosLiesInsideTheSampledWindow)
{
    const auto img = load ("poschibi_white.png");
    ASSERT_TRUE (img.isValid());
    int bright = 0, dark = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const auto c = img.getPixelAt (x, y);
            if (c.getAlpha() < 128)
                continue;
            EXPECT_TRUE (x >= 5 && x <= 10 && y >= 4 && y <= 11) << x << "," << y;
            if (std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) / 255.0f > 0.5f)
                ++bright;
            else
                ++dark;
        }
    EXPECT_GE (bright, 30);
    EXPECT_GE (dark, 4); // the eyes
}

TEST (GameArtIcons, PosIconsCrownAndPrincessCarryTheirColours)
{
    // Each picture must contain every colour listed for it; other colours are not checked.
    const std::vector<std::pair<const char*, std::vector<uint32_t>>> table {
        { "pos_ground.png", { 0xF8D048, 0xD88820 } }, { "pos_land.png", { 0xF8D048, 0xD88820 } },
        { "pos_held.png", { 0xF8D048, 0xD88820 } },   { "pos_air.png", { 0xA8D8F8, 0x4878C8 } },
        { "poschibi.png", { 0xF8D048 } },             { "poschibi_t2.png", { 0xA8D8F8 } },
        { "poschibi_t3.png", { 0xF8D048, 0xF8C800 } }, { "crown.png", { 0xF8C800, 0xB07800 } },
        { "vevore1.png", { 0xF8A8C8, 0xF8C800 } },    { "vevore2.png", { 0xF8A8C8, 0xF8C800 } },
        { "oni_w1.png", { 0xC03060, 0x701838 } },
    };
    for (auto& [name, colours] : table)
    {
        SCOPED_TRACE (name);
        const auto present = opaqueColours (load (name));
        for (auto c : colours)
            EXPECT_EQ (present.count (c), 1u) << std::hex << c;
    }
}

// Each silhouette must close in at least two clear pixels.
TEST (GameArtOni, SilhouettesKeepTheirEyesAsHoles)
{
    for (auto* name : { "oni_s3.png", "oni_w1.png", "oni_w2.png", "oni_atk.png" })
        EXPECT_GE (enclosedClearPixels (load (name)), 2) << name;
}

// Every visible dot of the empty medal must be opaque in the gold medal. The number of dots must
// be at least the image width. Gold must show at (w/2, w/2 + w/4), which is (14, 21) at 28 pixels
// and (6, 9) at 12 pixels. The empty medal's centre must be clear.
TEST (GameArtMedals, GoldFillsExactlyTheEmptyMedalsCircle)
{
    for (auto [gold, empty] : { std::pair { "medal_gold.png", "medal_empty.png" },
                                std::pair { "medal_mini_gold.png", "medal_mini_empty.png" } })
    {
        SCOPED_TRACE (gold);
        const auto g = load (gold), e = load (empty);
        ASSERT_TRUE (g.isValid() && e.isValid());
        int dots = 0;
        for (int y = 0; y < e.getHeight(); ++y)
            for (int x = 0; x < e.getWidth(); ++x)
                if (e.getPixelAt (x, y).getAlpha() > 0)
                {
                    ++dots;
                    EXPECT_EQ (g.getPixelAt (x, y).getAlpha(), 255) << x << "," << y;
                }
        EXPECT_GE (dots, e.getWidth());
        const int c = g.getWidth() / 2;
        EXPECT_EQ (rgbOf (g.getPixelAt (c, c + g.getWidth() / 4)), 0xF8C800u);
        EXPECT_EQ (e.getPixelAt (c, c).getAlpha(), 0);
    }
}

TEST (GameArtPanel, NineSliceMiddleRepeatsAndCarriesLightText)
{
    const auto img = load ("tutorial_bubble.png");
    ASSERT_TRUE (img.isValid());
    ASSERT_EQ (img.getWidth(), 144);
    ASSERT_EQ (img.getHeight(), 32);
    // Columns 8 to 135 must match column 8, and rows 8 to 23 must match row 8, so the middle can
    // be stretched by repeating it.
    for (int y = 0; y < 32; ++y)
        for (int x = 8; x < 136; ++x)
            ASSERT_EQ (img.getPixelAt (x, y).getARGB(), img.getPixelAt (8, y).getARGB()) << x << "," << y;
    for (int y = 8; y < 24; ++y)
        for (int x = 0; x < 144; ++x)
            ASSERT_EQ (img.getPixelAt (x, y).getARGB(), img.getPixelAt (x, 8).getARGB()) << x << "," << y;
    // The panel must mirror left to right and top to bottom.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 144; ++x)
        {
            ASSERT_EQ (img.getPixelAt (x, y).getARGB(), img.getPixelAt (143 - x, y).getARGB());
            ASSERT_EQ (img.getPixelAt (x, y).getARGB(), img.getPixelAt (x, 31 - y).getARGB());
        }
    EXPECT_EQ (img.getPixelAt (0, 0).getAlpha(), 0); // rounded corners
    // The centre must be opaque with a perceived brightness below 0.2.
    const auto inside = img.getPixelAt (72, 16);
    EXPECT_EQ (inside.getAlpha(), 255);
    EXPECT_LT (inside.getPerceivedBrightness(), 0.2f); // the game writes 0xFFF7F7F7 text on it
}

TEST (GameArtEffects, DustDriftsRightAndThePopOutLipCoversTheRisingFeet)
{
    // The mean x of visible pixels must rise strictly from dust1 to dust6. Starting at −1 means
    // the first frame only needs some visible pixels.
    double previous = -1.0;
    for (int f = 1; f <= 6; ++f)
    {
        const auto img = load ("dust" + juce::String (f) + ".png");
        double sum = 0.0;
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (img.getPixelAt (x, y).getAlpha() > 0)
                {
                    sum += x;
                    ++n;
                }
        ASSERT_GT (n, 0) << f;
        EXPECT_GT (sum / n, previous) << "dust" << f;
        previous = sum / n;
    }

    // The piece rises with its feet on row 12: every hole frame has its front lip below that.
    for (int f = 1; f <= 7; ++f)
    {
        const auto img = load ("nyoki" + juce::String (f) + ".png");
        int lip = 0;
        // Each pop-out frame must have some visible pixel in rows 12 to 15.
        for (int y = 12; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                lip += img.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        EXPECT_GT (lip, 0) << "nyoki" << f;
    }
}
