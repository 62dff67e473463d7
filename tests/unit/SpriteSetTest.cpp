/*
 * Tests loadSpriteSet by feeding it a fixture source that records every resource id it is asked
 * for. The tests then check the order of those requests, that every image field gets filled, and
 * the exact pixels of each derived variant. They also check that reloading from an empty source
 * clears every field, and that the embedded resource table loads. fixtures() holds tiny hand-made
 * pictures under chosen ids, and any other id gets a plain picture while `everything` is set.
 * countImages walks the set through forEachImage and counts its valid or its invalid images.
 */
#include "game/graphics/EmbeddedResources.h"
#include "game/graphics/SpriteSet.h"

#include <gtest/gtest.h>

#include <map>

using namespace vorna;

namespace
{
// The character keys in load order; index 0 is tabizuki and index 7 is rufo, which is why the
// fields checked at [0] come from the tabizuki pictures.
const std::array<const char*, 8> keys { "tabizuki", "oji", "neko", "pano", "honya", "succer", "melody", "rufo" };

// Clears a w x h ARGB image to one colour; with alpha 0 the result is a transparent canvas on
// which the fixtures then set single pixels.
juce::Image filled (int w, int h, juce::uint32 argb)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colour (argb));
    return image;
}

// Small pictures under resource names; any other name gets a plain 2 x 2 picture when `everything`.
struct FixtureSource
{
    // Keyed by "name_extension", the same id the image lambda in source() builds, e.g.
    // "pos_air_png".
    std::map<juce::String, juce::Image> images;
    // Returned for any font identifier; it stays empty in these fixtures, which is why no typeface
    // is expected.
    juce::MemoryBlock font;
    bool everything = true;
    // Every id asked of the source, image and font alike, in call order, so the load order itself
    // can be compared.
    juce::StringArray requests;

    // Both lambdas capture this, so the FixtureSource must stay alive for as long as loadSpriteSet
    // uses the returned source.
    SpriteSource source()
    {
        return { [this] (const juce::String& name, const juce::String& extension) {
                    const auto id = name + "_" + extension;
                    requests.add (id);
                    if (auto it = images.find (id); it != images.end())
                        return it->second.createCopy();
                    // An invalid juce::Image stands for a missing picture; clearing `everything`
                    // makes every unknown id missing.
                    return everything ? filled (2, 2, 0xff3c9c48) : juce::Image();
                },
                 [this] (const char* identifier) {
                     requests.add (identifier);
                     return font;
                 } };
    }
};

// Each picture is built so that its derived variant shows a pixel-level difference the tests can
// check.
FixtureSource fixtures()
{
    FixtureSource f;
    // POS in the air: opaque top row, faint bottom row (hardened away); then flipped.
    auto air = filled (2, 2, 0xffff0000);
    // Alpha 0x60 on the bottom row: the hardened image must drop these pixels to fully
    // transparent.
    air.setPixelAt (0, 1, juce::Colour (0x600000ff));
    air.setPixelAt (1, 1, juce::Colour (0x600000ff));
    f.images["pos_air_png"] = air;
    // POS held: green left column; then mirrored.
    auto held = filled (2, 1, 0x00000000);
    held.setPixelAt (0, 0, juce::Colour (0xff00ff00));
    f.images["pos_held_png"] = held;
    auto dust = filled (3, 1, 0x00000000);
    dust.setPixelAt (0, 0, juce::Colour (0xfff8f8f0));
    f.images["dust1_png"] = dust;
    // Oni: one opaque red pixel and one faint one.
    auto oni = filled (2, 1, 0xffc03060);
    // Alpha 0x05: the silhouette test expects this faint pixel to keep alpha 5.
    oni.setPixelAt (1, 0, juce::Colour (0x05c03060));
    f.images["oni_s1_png"] = oni;
    f.images["tabizuki_front1_gif"] = filled (1, 1, 0xffffffff);
    f.images["tabizuki_front2_gif"] = filled (1, 1, 0xff000000);
    // 398 x 640 portrait, which the small-portrait check expects to shrink to 27 x 44.
    f.images["tabizuki_png"] = filled (398, 640, 0xff3c9c48);
    auto star = filled (2, 1, 0xffffffff);
    star.setPixelAt (1, 0, juce::Colour (0xff3c78f8));
    // Converted to RGB so the picture has no alpha channel; the white pixel must then be keyed out
    // by colour.
    f.images["star_blue_gif"] = star.convertedToFormat (juce::Image::RGB);
    auto map = filled (6, 3, 0x00000000);
    // Two opaque dots, (5, 1) and (3, 2), expected as stage dots in that order: row 1 comes before
    // row 2.
    map.setPixelAt (5, 1, juce::Colour (0xff71d5d5));
    map.setPixelAt (3, 2, juce::Colour (0xff711874));
    // Same colour as the (5, 1) dot but with alpha 0xfe, and it is not among the expected stage
    // dots.
    map.setPixelAt (0, 2, juce::Colour (0xfe71d5d5));
    f.images["map_pos_seisou_png"] = map;
    // A dark 3 x 3 block with a white top-left corner, expected to give class 3 at the corner, 1
    // at the centre and 4 elsewhere.
    auto logo = filled (3, 3, 0xff101010);
    logo.setPixelAt (0, 0, juce::Colour (0xffffffff));
    f.images["pulen_logo_clean_png"] = logo;
    return f;
}

int countImages (const SpriteSet& s, bool valid)
{
    int n = 0;
    // Adds one for each image whose validity equals `valid`, so passing false counts the fields
    // left empty.
    s.forEachImage ([&] (const juce::String&, const juce::Image& image) { n += image.isValid() == valid ? 1 : 0; });
    return n;
}
} // namespace

TEST (SpriteSet, AskForEveryPictureInLoadOrder)
{
    auto f = fixtures();
    SpriteSet sprites;
    loadSpriteSet (sprites, keys, f.source());

    juce::StringArray expected;
    // Each key asks for 4 facings x 2 frames of walk gifs, in front, back, left, right order, then
    // its png portrait.
    for (auto* key : keys)
    {
        for (auto* facing : { "front", "back", "left", "right" })
            for (int frame = 1; frame <= 2; ++frame)
                expected.add (juce::String (key) + "_" + facing + juce::String (frame) + "_gif");
        expected.add (juce::String (key) + "_png");
    }
    // The fixed list follows the per-key pictures and ends with the font identifier; addTokens
    // splits on spaces and treats no character as a quote.
    expected.addTokens ("oni_s1_png oni_s2_png oni_s3_png oni_w1_png oni_w2_png oni_atk_png "
                        "pos_ground_png pos_air_png pos_land_png pos_held_png "
                        "posflip1_png posflip2_png posflip3_png posflip4_png posflip5_png "
                        "nyoki1_png nyoki2_png nyoki3_png nyoki4_png nyoki5_png nyoki6_png nyoki7_png "
                        "dust1_png dust2_png dust3_png dust4_png dust5_png dust6_png "
                        "pos_king_ground_png pos_king_air_png pos_peek_png crown_png vevore1_png vevore2_png "
                        "poschibi_white_png tutorial_bubble_png poschibi_png poschibi_t2_png poschibi_t3_png "
                        "medal_gold_png medal_empty_png medal_mini_gold_png medal_mini_empty_png map_pos_seisou_png "
                        "star_blue_gif star_orange_gif star_pink_gif pulen_logo_clean_png "
                        "share_color_jpg share_line_jpg pulen_logo_orig_png PuLeNDOT_otf",
                        " ", "");
    EXPECT_EQ (f.requests, expected);

    // Every image field is filled.
    EXPECT_EQ (countImages (sprites, false), 0);
    // With no image left invalid, this is the total number of image fields forEachImage visits.
    EXPECT_EQ (countImages (sprites, true), 165);
}

TEST (SpriteSet, DerivesTheVariants)
{
    auto f = fixtures();
    SpriteSet s;
    loadSpriteSet (s, keys, f.source());

    // Grey icons and grey walk frames come from the front frames.
    EXPECT_EQ (s.greyIcons[0].getPixelAt (0, 0), juce::Colour (0xffe6e6e6));
    EXPECT_EQ (s.greyWalkFrames[0][0].getPixelAt (0, 0), juce::Colour (0xffe6e6e6));
    EXPECT_EQ (s.greyWalkFrames[0][1].getPixelAt (0, 0), juce::Colour (0xff6e6e6e));
    EXPECT_EQ (s.walkFrames[0][0][0].getPixelAt (0, 0), juce::Colour (0xffffffff)); // the frame itself stays

    // Small portrait: 398 x 640 gives 27 x 44.
    EXPECT_EQ (s.smallPortraits[0].getBounds(), juce::Rectangle<int> (0, 0, 27, 44));
    // 44 / 640 = 0.06875, and 398 x 0.06875 is about 27.4, which gives a width of 27.
    EXPECT_EQ (smallPortraitWidth (398, 640), 27);
    // A width of 1 still gives 1, so a very narrow portrait never shrinks to zero width.
    EXPECT_EQ (smallPortraitWidth (1, 640), 1);

    // Oni silhouettes keep faint pixels.
    EXPECT_EQ (s.oniStandFrames[0].getPixelAt (0, 0), juce::Colour (0xff121214));
    EXPECT_EQ (s.oniStandFrames[0].getPixelAt (1, 0).getAlpha(), 5);
    EXPECT_NE (s.oniStandFrames[0].getPixelAt (1, 0).getRed(), 0x12);

    // POS in the air: hardened, then flipped.
    EXPECT_EQ (s.posAir.getPixelAt (0, 1).getARGB(), 0u);
    EXPECT_EQ (s.posAirFlipped.getPixelAt (0, 0).getARGB(), 0u);
    EXPECT_EQ (s.posAirFlipped.getPixelAt (1, 1), juce::Colour (0xffff0000));
    // Held POS and dust: mirrored.
    EXPECT_EQ (s.posHeldMirrored.getPixelAt (1, 0), juce::Colour (0xff00ff00));
    EXPECT_EQ (s.posHeldMirrored.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (s.dustFramesMirrored[0].getPixelAt (2, 0), juce::Colour (0xfff8f8f0));
    EXPECT_EQ (s.dustFrames[0].getPixelAt (0, 0), juce::Colour (0xfff8f8f0));

    // Star: white keyed out of a picture without alpha.
    EXPECT_EQ (s.starSprites[0].getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (s.starSprites[0].getPixelAt (1, 0), juce::Colour (0xff3c78f8));

    // Map: grey copy and stage dots in reading order.
    const std::vector<MapCell> dots { { 5, 1 }, { 3, 2 } };
    EXPECT_EQ (s.stageDots, dots);
    EXPECT_EQ (s.mapImageGrey.getPixelAt (5, 1), juce::Colour (0xffb7b7b7)); // L of 71d5d5 = 183.1

    // Logo: grey twin and classes (3 x 3 dark block with a white corner).
    EXPECT_EQ (s.logoGreyImage.getPixelAt (1, 1), juce::Colour (0xff101010));
    // Classes are listed in row-major order, so index 0 is the white corner and index 4 is the
    // centre pixel.
    const std::vector<std::uint8_t> classes { 3, 4, 4, 4, 1, 4, 4, 4, 4 };
    EXPECT_EQ (s.logoPixelClasses, classes);

    // No font bytes: no typeface.
    EXPECT_TRUE (s.gameTypeface == nullptr);
}

// A full load comes first, so every cleared field shows that the second load overwrote it rather
// than skipped it.
TEST (SpriteSet, MissingPicturesLeaveEveryFieldEmpty)
{
    auto f = fixtures();
    SpriteSet s;
    loadSpriteSet (s, keys, f.source());
    ASSERT_EQ (countImages (s, false), 0);

    // Loading again from nothing replaces every field.
    FixtureSource nothing;
    // With `everything` off, every id has neither a fixture nor a fallback picture, and the font
    // bytes stay empty.
    nothing.everything = false;
    loadSpriteSet (s, keys, nothing.source());
    EXPECT_EQ (countImages (s, true), 0);
    EXPECT_TRUE (s.stageDots.empty());
    EXPECT_TRUE (s.logoPixelClasses.empty());
    EXPECT_TRUE (s.gameTypeface == nullptr);
}

TEST (SpriteSet, LoadsTheEmbeddedPictures)
{
    SpriteSet s;
    loadSpriteSet (s, keys);

    // A field is filled exactly when its picture is in the table (the set fills up as art lands).
    const auto has = [] (const char* id) {
        int size = 0;
        return getNamedResource (id, size) != nullptr;
    };
    // Key 7 (rufo), facing 3 (right), frame index 1 (frame 2), which matches the id
    // "rufo_right2_gif".
    EXPECT_EQ (s.walkFrames[7][3][1].isValid(), has ("rufo_right2_gif"));
    EXPECT_EQ (s.portraits[2].isValid(), has ("neko_png"));
    EXPECT_EQ (s.posHeldMirrored.isValid(), has ("pos_held_png"));
    EXPECT_EQ (s.starSprites[2].isValid(), has ("star_pink_gif"));
    EXPECT_EQ (s.medalMiniEmpty.isValid(), has ("medal_mini_empty_png"));
    EXPECT_EQ (s.gameTypeface != nullptr, has ("PuLeNDOT_otf"));

    ASSERT_TRUE (s.mapImage.isValid());
    // The real map gives 256 dots; the loop requires each one to come strictly after the previous
    // one in row-then-column order.
    ASSERT_EQ (s.stageDots.size(), 256u);
    for (size_t i = 1; i < s.stageDots.size(); ++i)
    {
        const auto& a = s.stageDots[i - 1];
        const auto& b = s.stageDots[i];
        EXPECT_TRUE (a.row < b.row || (a.row == b.row && a.column < b.column)) << "dot " << i;
    }
    EXPECT_TRUE (s.mapImageGrey.isValid());
    // One class per logo pixel, as the 3 x 3 fixture logo gave 9.
    EXPECT_EQ (s.logoPixelClasses.size(), (size_t) (138 * 55));
    EXPECT_TRUE (s.logoGreyImage.isValid());
    EXPECT_EQ (s.sharePhotoColour.getWidth(), 1280);
    EXPECT_EQ (s.sharePhotoLine.getHeight(), 816);
    EXPECT_EQ (s.logoOriginal.getWidth(), 1200);
}
