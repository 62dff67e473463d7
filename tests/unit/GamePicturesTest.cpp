// The pixel rules the game puts on the generated pictures, checked on the embedded files.
#include "game/graphics/EmbeddedResources.h"
#include "game/graphics/PixelOperations.h"

#include <gtest/gtest.h>

#include <map>

using namespace vorna;

namespace
{
juce::Image load (const char* name, const char* extension)
{
    auto image = loadEmbeddedImage (name, extension);
    EXPECT_TRUE (image.isValid()) << name;
    return image;
}

bool isStageDot (const juce::Image& map, int x, int y)
{
    return map.getPixelAt (x, y).getAlpha() == 255;
}
} // namespace

TEST (StageMapPicture, HoldsExactly256StageDotsInRowsUpTo24)
{
    const auto map = load ("map_pos_seisou", "png");
    ASSERT_EQ (map.getBounds(), juce::Rectangle<int> (0, 0, 20, 26));
    EXPECT_EQ (map.getFormat(), juce::Image::ARGB);

    const auto dots = readStageDots (map);
    EXPECT_EQ (dots.size(), 256u);
    for (const auto& d : dots)
        EXPECT_LE (d.row, 24) << d.column << ", " << d.row;
}

TEST (StageMapPicture, EyesAndSparkleMarksAreStageDots)
{
    const auto map = load ("map_pos_seisou", "png");
    ASSERT_TRUE (map.isValid());

    // Eyes: columns 7 and 12 in rows 15 and 16; (7, 15) has the eye colour, (8, 15) the skin colour,
    // which must match the colours the finale paints the blinking creature with.
    for (auto [x, y] : { std::pair { 7, 15 }, { 7, 16 }, { 12, 15 }, { 12, 16 }, { 8, 15 } })
        EXPECT_TRUE (isStageDot (map, x, y)) << x << ", " << y;
    EXPECT_EQ (map.getPixelAt (7, 15), juce::Colour (0xff711874));
    EXPECT_EQ (map.getPixelAt (8, 15), juce::Colour (0xff71d5d5));
    EXPECT_EQ (map.getPixelAt (12, 16), map.getPixelAt (7, 15));

    // Sparkle marks: plus shapes around (16, 3) and (2, 20); the arms share the colour of the cell
    // above the centre (the sparkle paints them with it).
    for (auto [cx, cy] : { std::pair { 16, 3 }, { 2, 20 } })
    {
        EXPECT_TRUE (isStageDot (map, cx, cy));
        const auto arm = map.getPixelAt (cx, cy - 1);
        for (auto [dx, dy] : { std::pair { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 } })
        {
            EXPECT_TRUE (isStageDot (map, cx + dx, cy + dy)) << cx + dx << ", " << cy + dy;
            EXPECT_EQ (map.getPixelAt (cx + dx, cy + dy), arm);
        }
    }
}

TEST (TitleLogoPicture, HasEveryPixelClass)
{
    const auto logo = load ("pulen_logo_clean", "png");
    ASSERT_EQ (logo.getBounds(), juce::Rectangle<int> (0, 0, 138, 55));

    const auto classes = classifyLogoPixels (logo);
    std::map<int, int> counts;
    for (auto c : classes)
        ++counts[c];
    // The outline's edge and its inside (the rainbow sweep paints the inside), the letters' colours
    // and the white gleam.
    EXPECT_GT (counts[logoTransparent], 500);
    EXPECT_GT (counts[logoDarkEdge], 300);
    EXPECT_GT (counts[logoDarkInside], 300);
    EXPECT_GT (counts[logoMiddle], 1500);
    EXPECT_GT (counts[logoBright], 20);

    // No pixel sits between the classes: opaque or fully transparent only (the art has no soft edge).
    for (int y = 0; y < logo.getHeight(); ++y)
        for (int x = 0; x < logo.getWidth(); ++x)
        {
            const auto a = logo.getPixelAt (x, y).getAlpha();
            EXPECT_TRUE (a == 0 || a == 255) << x << ", " << y;
        }
}

TEST (TitleLogoPicture, LargeLogoIsTheSamePictureEightTimesLarger)
{
    const auto small = load ("pulen_logo_clean", "png");
    const auto large = load ("pulen_logo_orig", "png");
    ASSERT_EQ (large.getBounds(), juce::Rectangle<int> (0, 0, 1200, 490));
    ASSERT_TRUE (small.isValid());
    const int left = (1200 - 138 * 8) / 2, top = (490 - 55 * 8) / 2;
    for (int y = 0; y < small.getHeight(); y += 3)
        for (int x = 0; x < small.getWidth(); x += 3)
            EXPECT_EQ (large.getPixelAt (left + 8 * x + 4, top + 8 * y + 4), small.getPixelAt (x, y)) << x << ", " << y;
    EXPECT_EQ (large.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (large.getPixelAt (1199, 489).getAlpha(), 0);
}

TEST (SharePictures, ColourAndGreyscaleArtwork)
{
    const auto colour = load ("share_color", "jpg");
    const auto line = load ("share_line", "jpg");
    ASSERT_EQ (colour.getBounds(), juce::Rectangle<int> (0, 0, 1280, 816));
    ASSERT_EQ (line.getBounds(), juce::Rectangle<int> (0, 0, 1280, 816));

    int saturated = 0, samples = 0, white = 0;
    for (int y = 0; y < 816; y += 8)
        for (int x = 0; x < 1280; x += 8)
        {
            ++samples;
            saturated += colour.getPixelAt (x, y).getSaturation() > 0.3f ? 1 : 0;
            const auto p = line.getPixelAt (x, y);
            EXPECT_EQ (p.getRed(), p.getGreen()) << x << ", " << y;
            EXPECT_EQ (p.getGreen(), p.getBlue()) << x << ", " << y;
            white += p.getRed() >= 235 ? 1 : 0;
        }
    EXPECT_GT (saturated, samples / 2);  // a colourful scene
    EXPECT_GT (white, samples * 3 / 4);  // line art on white
}

// The device skins against the engine's table: picture size, the glass, every button, and
// transparent surroundings where clicks pass through (the shell's hit test needs alpha above 23).
TEST (DeviceSkinPictures, MatchTheSkinTable)
{
    struct Button
    {
        float x, y;
    };
    struct Skin
    {
        const char* name;
        int width;
        juce::Rectangle<float> glass, screen;
        std::vector<Button> buttonCentres;
    };
    const auto rr = [] (float x, float y, float w, float h) { return Button { x + w / 2, y + h / 2 }; };
    const auto poly = [] (std::initializer_list<float> xy) {
        float sx = 0, sy = 0;
        int n = 0;
        for (auto it = xy.begin(); it != xy.end(); it += 2, ++n)
        {
            sx += *it;
            sy += *(it + 1);
        }
        return Button { sx / (float) n, sy / (float) n };
    };
    const Skin skins[] = {
        { "skin1", 396, { 80, 109, 237, 364 }, { 80, 113.25f, 237, 355.5f },
          { rr (144, 538, 43, 88), rr (208, 537, 44, 89), { 199, 46 }, rr (7, 230, 14, 49), rr (376, 230, 14, 49) } },
        { "skin2", 467, { 122, 151, 226, 385 }, { 122, 174, 226, 339 },
          { { 111.2f, 587.1f }, { 170.4f, 603.6f }, { 232.5f, 609 }, { 294.6f, 604.4f }, { 356.2f, 588.3f },
            { 238.5f, 83 }, { 434, 252.5f }, { 51, 365.5f }, { 411.5f, 532 }, { 236, 672.5f } } },
        { "skin3", 393, { 89, 140, 216, 321 }, { 90, 140, 214, 321 },
          { rr (132, 499, 110, 92), rr (1, 217, 35, 133), rr (355, 220, 37, 127), { 65.5f, 79 }, { 326, 75 } } },
        { "skin4", 465, { 118, 151, 236, 389 }, { 118, 168.5f, 236, 354 },
          { { 152.6f, 599 }, { 192.5f, 616.6f }, { 235.5f, 623.5f }, { 278.7f, 616.4f }, { 319.6f, 599.9f },
            { 127.6f, 604.9f }, { 166.6f, 623.7f }, { 213.3f, 636.3f }, { 258.3f, 636.7f }, { 305, 624 },
            { 345.3f, 605.1f }, { 236.5f, 104 }, { 433, 294 }, { 235, 568.5f } } },
        { "skin5", 369, { 69, 134, 219, 405 }, { 72, 216, 214, 321 },
          { poly ({ 128, 559, 226, 559, 226, 628, 177, 671, 128, 628 }), poly ({ 42, 559, 114, 559, 114, 640, 80, 640, 46, 610 }),
            poly ({ 240, 559, 313, 559, 307, 610, 272, 640, 240, 640 }), poly ({ 178, 1, 223, 33, 213, 95, 178, 117, 143, 95, 135, 33 }),
            rr (302, 339, 67, 133), { 32, 357 } } },
        { "skin6", 377, { 71, 178, 235, 355 }, { 74, 183.75f, 229, 343.5f },
          { { 190, 621 }, { 187.5f, 106.5f }, rr (9, 237, 19, 94), rr (14, 386, 20, 86), rr (345, 242, 24, 81),
            rr (342, 382, 23, 88), { 80, 45.5f }, { 188.5f, 20.5f }, { 296.5f, 45.5f } } },
        { "skin7", 357, { 77, 118, 205, 351 }, { 80, 142.25f, 201, 301.5f },
          { { 177, 592 }, poly ({ 75, 599, 130, 598, 167, 678, 160, 682, 72, 681, 66, 612 }),
            poly ({ 224, 597, 280, 599, 289, 612, 284, 681, 194, 682, 187, 678 }), { 177.5f, 50.5f },
            rr (324, 186, 33, 125), rr (0, 177, 27, 66), rr (0, 270, 27, 68) } },
    };

    for (const auto& skin : skins)
    {
        SCOPED_TRACE (skin.name);
        const auto image = load (skin.name, "png");
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, skin.width, 700));
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
        EXPECT_NEAR (skin.screen.getWidth() * 3.0f, skin.screen.getHeight() * 2.0f, 0.01f); // 2:3

        // Corners are see-through: clicks there pass to what lies below.
        for (auto [x, y] : { std::pair { 0, 0 }, { skin.width - 1, 0 }, { 0, 699 }, { skin.width - 1, 699 } })
            EXPECT_LE (image.getPixelAt (x, y).getAlpha(), 23) << x << ", " << y;

        // The glass is opaque and dark; so is the frame around it.
        const auto g = skin.glass;
        const auto centre = image.getPixelAt ((int) g.getCentreX(), (int) g.getCentreY());
        EXPECT_EQ (centre.getAlpha(), 255);
        EXPECT_LT (centre.getBrightness(), 0.15f);
        EXPECT_EQ (image.getPixelAt ((int) g.getX() - 6, (int) g.getCentreY()).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt ((int) g.getRight() + 6, (int) g.getCentreY()).getAlpha(), 255);

        // Every button's face is drawn where the table puts it.
        for (const auto& b : skin.buttonCentres)
            EXPECT_EQ (image.getPixelAt ((int) b.x, (int) b.y).getAlpha(), 255) << b.x << ", " << b.y;
    }
}
