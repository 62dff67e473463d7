// The pixel rules the game puts on the generated pictures, checked on the embedded files.
#include "game/engine/DeviceSkins.h"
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

// The device skins against the engine's skin table: picture size, the glass, every button, and
// transparent surroundings where clicks pass through (the shell's hit test needs alpha above 23).
TEST (DeviceSkinPictures, MatchTheSkinTable)
{
    ASSERT_EQ (skinTable().size(), 7u);
    for (const auto& skin : skinTable())
    {
        SCOPED_TRACE (skin.resourceName);
        int size = 0;
        const auto* data = getNamedResource (skin.resourceName, size);
        const auto image = decodeImageBytes (data, size);
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, skin.width, skin.height));
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB);

        // Corners are see-through: clicks there pass to what lies below.
        for (auto [x, y] : { std::pair { 0, 0 }, { skin.width - 1, 0 }, { 0, skin.height - 1 }, { skin.width - 1, skin.height - 1 } })
            EXPECT_LE (image.getPixelAt (x, y).getAlpha(), 23) << x << ", " << y;

        // The glass is opaque and dark; so is the frame around it.
        const auto g = skin.glassRect;
        const auto centre = image.getPixelAt ((int) g.getCentreX(), (int) g.getCentreY());
        EXPECT_EQ (centre.getAlpha(), 255);
        EXPECT_LT (centre.getBrightness(), 0.15f);
        EXPECT_EQ (image.getPixelAt ((int) g.getX() - 6, (int) g.getCentreY()).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt ((int) g.getRight() + 6, (int) g.getCentreY()).getAlpha(), 255);

        // Every button's face is drawn inside its outline.
        for (size_t i = 0; i < skin.buttons.size(); ++i)
        {
            const auto outline = shapeToPath (skin.buttons[i]);
            const auto middle = outline.getBounds().getCentre();
            ASSERT_TRUE (outline.contains (middle)) << "button " << i;
            EXPECT_EQ (image.getPixelAt ((int) middle.x, (int) middle.y).getAlpha(), 255) << "button " << i;
        }
    }
}
