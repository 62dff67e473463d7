#include "game/graphics/PixelOperations.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
juce::Image pixels (int w, int h, std::initializer_list<juce::uint32> argb, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, w, h, true);
    int i = 0;
    for (auto c : argb)
    {
        image.setPixelAt (i % w, i / w, juce::Colour (c));
        ++i;
    }
    return image;
}

// Premultiplied storage rounds faint colours; compare channels with a tolerance scaled to alpha.
void expectColour (juce::Colour actual, juce::uint32 expected, int tolerance = 0, const char* what = "")
{
    const juce::Colour e (expected);
    EXPECT_EQ (actual.getAlpha(), e.getAlpha()) << what;
    EXPECT_NEAR (actual.getRed(), e.getRed(), tolerance) << what << " " << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), e.getGreen(), tolerance) << what << " " << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), e.getBlue(), tolerance) << what << " " << actual.toDisplayString (true);
}
} // namespace

TEST (PixelOperations, SilhouetteDarkensAllButFaintPixels)
{
    struct Case
    {
        juce::uint32 in, out;
        int tolerance;
    };
    const Case cases[] = {
        { 0xffff0000, 0xff121214, 0 },
        { 0x80f8d048, 0x80121214, 1 },
        { 0x08ffffff, 0x08121214, 16 }, // alpha 8 is above 7
        { 0x00000000, 0x00000000, 0 },
    };
    for (const auto& c : cases)
    {
        auto image = pixels (1, 1, { c.in });
        makeSilhouette (image);
        expectColour (image.getPixelAt (0, 0), c.out, c.tolerance);
    }

    // Faint antialiasing (alpha 1..7) keeps its own colour: its stored pixel does not change at all.
    for (juce::uint32 faint : { 0x01ff0000u, 0x07ff8000u })
    {
        auto image = pixels (1, 1, { faint });
        const auto before = image.getPixelAt (0, 0);
        makeSilhouette (image);
        EXPECT_EQ (image.getPixelAt (0, 0), before);
    }

    auto rgb = pixels (1, 1, { 0xff80c040 }, juce::Image::RGB);
    makeSilhouette (rgb);
    expectColour (rgb.getPixelAt (0, 0), 0xff121214);
}

TEST (PixelOperations, MirroredAndFlippedCopiesMovePixels)
{
    // 3 x 2: A B C / D E F
    const juce::uint32 A = 0xff000001, B = 0xff000002, C = 0x80604020, D = 0xff000004, E = 0x00000000, F = 0xff000006;
    const auto source = pixels (3, 2, { A, B, C, D, E, F });

    const auto mirrored = mirroredCopy (source);
    const auto flipped = flippedCopy (source);
    EXPECT_EQ (mirrored.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (flipped.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (mirrored.getBounds(), source.getBounds());

    struct Case
    {
        int x, y;
        juce::uint32 mirroredExpected, flippedExpected;
    };
    const Case cases[] = { { 0, 0, C, D }, { 1, 0, B, E }, { 2, 0, A, F }, { 0, 1, F, A }, { 1, 1, E, B }, { 2, 1, D, C } };
    for (const auto& c : cases)
    {
        expectColour (mirrored.getPixelAt (c.x, c.y), c.mirroredExpected, 2);
        expectColour (flipped.getPixelAt (c.x, c.y), c.flippedExpected, 2);
    }

    // New images: the source is untouched and an RGB source becomes opaque ARGB.
    expectColour (source.getPixelAt (0, 0), A);
    const auto fromRgb = mirroredCopy (pixels (2, 1, { 0xff102030, 0xff405060 }, juce::Image::RGB));
    EXPECT_EQ (fromRgb.getFormat(), juce::Image::ARGB);
    expectColour (fromRgb.getPixelAt (0, 0), 0xff405060);
}

TEST (PixelOperations, KeyColourBecomesTransparent)
{
    struct Case
    {
        juce::uint32 in, out;
    };
    const Case cases[] = {
        { 0xffffffff, 0x00000000 },
        { 0xfffeffff, 0xfffeffff }, // off-white stays
        { 0xff3c78f8, 0xff3c78f8 },
    };
    for (const auto& c : cases)
    {
        auto image = pixels (1, 1, { c.in });
        keyColourToTransparent (image, juce::Colours::white);
        expectColour (image.getPixelAt (0, 0), c.out, 1);
    }

    // Alpha is not compared: a half-transparent pure white (stored premultiplied as 0x80808080) goes too.
    {
        juce::Image image (juce::Image::ARGB, 1, 1, true);
        {
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
            auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (0, 0));
            p->setARGB (0x80, 0x80, 0x80, 0x80);
        }
        ASSERT_EQ (image.getPixelAt (0, 0), juce::Colour (0x80ffffff));
        keyColourToTransparent (image, juce::Colours::white);
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0u);
    }

    // A star-like picture without alpha: exactly the non-white pixels stay visible.
    auto star = pixels (3, 1, { 0xffffffff, 0xff3c78f8, 0xfffeffff }, juce::Image::RGB);
    keyColourToTransparent (star, juce::Colours::white);
    EXPECT_EQ (star.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (star.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (star.getPixelAt (1, 0).getAlpha(), 255);
    EXPECT_EQ (star.getPixelAt (2, 0).getAlpha(), 255);
}

TEST (PixelOperations, HardenAlphaSplitsAt128)
{
    struct Case
    {
        juce::uint32 in, out;
        int tolerance;
    };
    const Case cases[] = {
        { 0x7fff8000, 0x00000000, 0 },
        { 0x01ffffff, 0x00000000, 0 },
        { 0x80ff8000, 0xffff8000, 2 },
        { 0xc0204060, 0xff204060, 2 },
        { 0xff102030, 0xff102030, 0 },
    };
    for (const auto& c : cases)
    {
        auto image = pixels (1, 1, { c.in });
        hardenAlpha (image);
        expectColour (image.getPixelAt (0, 0), c.out, c.tolerance);
    }
}

TEST (PixelOperations, PaleGreyCopyMapsOpaquePixels)
{
    struct Case
    {
        juce::uint32 in, out;
    };
    const Case cases[] = {
        { 0xffffffff, 0xffe6e6e6 }, // white: 250 capped at 230
        { 0xff000000, 0xff6e6e6e }, // black: 110
        { 0xff0a141e, 0xff787878 }, // L = round(18.1) = 18, v = round(119.9) = 120
        { 0xff3c9c48, 0xffafafaf }, // L = round(18 + 92.04 + 7.92) = 118, v = round(174.9) = 175
        { 0x7fff0000, 0x7fff0000 }, // below 128: copied unchanged
    };
    for (const auto& c : cases)
    {
        const auto source = pixels (1, 1, { c.in });
        const auto grey = paleGreyCopy (source);
        expectColour (grey.getPixelAt (0, 0), c.out, c.in >> 24 == 0xff ? 0 : 2);
        expectColour (source.getPixelAt (0, 0), c.in, 2); // an independent copy
    }
}

TEST (PixelOperations, AdjustSaturationBlendsTowardsLuma)
{
    const auto source = pixels (3, 1, { 0xffc86432, 0x00ff0000, 0x80ff0000 });
    const auto grey = adjustSaturation (source, 0.0f);
    // L = 0.299 x 200 + 0.587 x 100 + 0.114 x 50 = 124.2
    expectColour (grey.getPixelAt (0, 0), 0xff7c7c7c);
    EXPECT_EQ (grey.getPixelAt (1, 0).getARGB(), 0u);
    expectColour (grey.getPixelAt (2, 0), 0x804c4c4c, 3); // L of red = 76.2, truncated, then stored premultiplied
    expectColour (source.getPixelAt (0, 0), 0xffc86432);

    const auto same = adjustSaturation (source, 1.0f);
    expectColour (same.getPixelAt (0, 0), 0xffc86432);
    const auto doubled = adjustSaturation (pixels (1, 1, { 0xffc86432 }), 2.0f);
    expectColour (doubled.getPixelAt (0, 0), 0xffff4b00); // (276.2, 75.8, -24.2) clamped and truncated

    // Each channel is truncated, never rounded up.
    struct Case { uint32_t in; float factor; uint32_t out; };
    const Case cases[] = {
        { 0xff00ff00, 0.0f, 0xff959595 },   // L = 149.685 gives 149
        { 0xff0000ff, 0.0f, 0xff1d1d1d },   // L = 29.07 gives 29
        { 0xff00ff00, 0.5f, 0xff4aca4a },   // (74.8, 202.3, 74.8)
        { 0xff101010, 0.0f, 0xff101010 },   // a grey stays itself
        { 0xff808080, 0.3f, 0xff808080 },
    };
    for (const auto& k : cases)
        EXPECT_EQ (adjustSaturation (pixels (1, 1, { k.in }), k.factor).getPixelAt (0, 0).getARGB(), k.out) << std::hex << k.in;
}

TEST (PixelOperations, NullImagesStayNull)
{
    juce::Image none;
    makeSilhouette (none);
    hardenAlpha (none);
    keyColourToTransparent (none, juce::Colours::white);
    EXPECT_FALSE (none.isValid());
    EXPECT_FALSE (mirroredCopy (none).isValid());
    EXPECT_FALSE (flippedCopy (none).isValid());
    EXPECT_FALSE (paleGreyCopy (none).isValid());
    EXPECT_FALSE (adjustSaturation (none, 0.0f).isValid());
    EXPECT_TRUE (readStageDots (none).empty());
    EXPECT_TRUE (classifyLogoPixels (none).empty());
}

TEST (StageDots, ReadInRowsThenColumnsAndOnlyFullyOpaque)
{
    juce::Image map (juce::Image::ARGB, 8, 4, true);
    map.setPixelAt (5, 1, juce::Colour (0xff71d5d5));
    map.setPixelAt (3, 2, juce::Colour (0xff711874));
    map.setPixelAt (0, 3, juce::Colour (0xfe71d5d5)); // alpha 254: not a dot
    map.setPixelAt (7, 3, juce::Colour (0xffffffff));
    const std::vector<MapCell> expected { { 5, 1 }, { 3, 2 }, { 7, 3 } };
    EXPECT_EQ (readStageDots (map), expected);
}

TEST (LogoPixelClasses, SortByBrightnessAndMarkDarkEdges)
{
    // Row 0 lies on the image's edge; the middle pixel of the 3 x 3 block is surrounded.
    const juce::uint32 d = 0xff1e1e1d; // (30, 30, 29): s = 89, dark
    const auto logo = pixels (5, 4, { d,          d,          d,          0xffffffff, 0x7f000000,
                                      0xff2d2d2e, d,          0xff1e1e1e, 0xfffefefe, 0xff000000,
                                      d,          d,          d,          0xfffdfdfc, 0x80808080,
                                      0xff000000, 0xff000000, 0xff000000, 0xff000000, 0xff000000 });
    const auto classes = classifyLogoPixels (logo);
    const std::vector<std::uint8_t> expected {
        4, 4, 4, 3, 0,   // top row: dark pixels on the edge; white is bright; alpha 127 transparent
        2, 1, 2, 3, 4,   // s = 135 middle; surrounded dark is 1; s = 90 is middle; 762 bright; next to nothing
        4, 1, 1, 2, 2,   // left edge; surrounded darks are 1; s = 758 is middle; alpha 128 counts (s = 384)
        4, 4, 4, 4, 4,   // bottom row on the edge
    };
    ASSERT_EQ (classes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (classes[i], expected[i]) << "pixel " << i % 5 << ", " << i / 5;
}
