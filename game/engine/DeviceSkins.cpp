/*
 * Holds seven device frames, each with an image resource name, a pixel size, two rectangles, a
 * colour and its pressable buttons, and turns button shapes into juce::Path for drawing and
 * hit-testing. The table is built once on the first call to skinTable; skinAt and
 * skinSizeAtUnitScale clamp the index into range. A button's x, y, w, h and param mean different
 * things for each kind, and only shapeToPath reads them all.
 */
#include "game/engine/DeviceSkins.h"

#include <cmath>

namespace vorna
{
namespace
{
// x and y are the top-left corner, param is the corner radius, and the press direction defaults to
// straight down; the side keys in the table pass right or left.
SkinButton rr (float x, float y, float w, float h, float corner, juce::Point<float> dir = { 0.0f, 1.0f })
{
    SkinButton b;
    b.kind = SkinButton::roundedRect;
    b.x = x; b.y = y; b.w = w; b.h = h; b.param = corner;
    b.pressDirection = dir;
    return b;
}

// x and y are the centre and w and h are the radii, not the full size.
SkinButton ell (float cx, float cy, float rx, float ry)
{
    SkinButton b;
    b.kind = SkinButton::ellipse;
    b.x = cx; b.y = cy; b.w = rx; b.h = ry;
    return b;
}

// The press direction is straight down rotated by the tilt; for example 20 degrees gives about
// (-0.34, 0.94).
SkinButton tilted (float cx, float cy, float w, float h, float tiltDegrees)
{
    SkinButton b;
    b.kind = SkinButton::tiltedRoundedRect;
    b.x = cx; b.y = cy; b.w = w; b.h = h; b.param = tiltDegrees;
    const float t = tiltDegrees * 3.1415927f / 180.0f;
    b.pressDirection = { -std::sin (t), std::cos (t) };
    return b;
}

SkinButton poly (std::initializer_list<juce::Point<float>> points)
{
    SkinButton b;
    b.kind = SkinButton::polygon;
    b.points = points;
    return b;
}

std::vector<DeviceSkin> buildTable()
{
    using R = juce::Rectangle<float>;
    const juce::Point<float> right { 1.0f, 0.0f }, left { -1.0f, 0.0f };
    // The order of each row's buttons is the index that skinButtonIndexAt returns.
    std::vector<DeviceSkin> t (7);

    t[0] = { "skin1_png", 396, 700, R (80, 109, 237, 364), R (80, 113.25f, 237, 355.5f), 0xff000000,
             { rr (144, 538, 43, 88, 20), rr (208, 537, 44, 89, 20), ell (199, 46, 44, 44),
               rr (7, 230, 14, 49, 6, right), rr (376, 230, 14, 49, 6, left) } };
    t[1] = { "skin2_png", 467, 700, R (122, 151, 226, 385), R (122, 174, 226, 339), 0xff000000,
             { tilted (111.2f, 587.1f, 60.8f, 64.4f, 20.1f), tilted (170.4f, 603.6f, 64.5f, 65.2f, 10.9f),
               tilted (232.5f, 609, 63, 64, 0), tilted (294.6f, 604.4f, 64.8f, 65.4f, -9.8f),
               tilted (356.2f, 588.3f, 66.1f, 64.7f, -19.7f), ell (238.5f, 83, 26, 26), ell (434, 252.5f, 14, 41.5f),
               ell (51, 365.5f, 20, 18.5f), ell (411.5f, 532, 21.5f, 19), ell (236, 672.5f, 26, 22.5f) } };
    t[2] = { "skin3_png", 393, 700, R (89, 140, 216, 321), R (90, 140, 214, 321), 0xff000000,
             { rr (132, 499, 110, 92, 26), rr (1, 217, 35, 133, 16, right), rr (355, 220, 37, 127, 16, left),
               ell (65.5f, 79, 9.5f, 10), ell (326, 75, 10, 10) } };
    t[3] = { "skin4_png", 465, 700, R (118, 151, 236, 389), R (118, 168.5f, 236, 354), 0xff000000,
             { tilted (152.6f, 599, 24.1f, 52.3f, 26.9f), tilted (192.5f, 616.6f, 24.5f, 52, 14.9f),
               tilted (235.5f, 623.5f, 23, 53, 0), tilted (278.7f, 616.4f, 23.7f, 52.2f, -14.8f),
               tilted (319.6f, 599.9f, 23.7f, 52.3f, -27.1f), tilted (127.6f, 604.9f, 41.9f, 79.9f, 20.6f),
               tilted (166.6f, 623.7f, 52.2f, 83.4f, 15.8f), tilted (213.3f, 636.3f, 54.5f, 80.4f, 7.4f),
               tilted (258.3f, 636.7f, 53.8f, 80.8f, -9), tilted (305, 624, 52.5f, 83.1f, -16.9f),
               tilted (345.3f, 605.1f, 43.3f, 81.1f, -21), ell (236.5f, 104, 29.5f, 29.5f), ell (433, 294, 18, 57),
               ell (235, 568.5f, 25, 21.5f) } };
    t[4] = { "skin5_png", 369, 700, R (69, 134, 219, 405), R (72, 216, 214, 321), 0xff000000,
             { poly ({ { 128, 559 }, { 226, 559 }, { 226, 628 }, { 177, 671 }, { 128, 628 } }),
               poly ({ { 42, 559 }, { 114, 559 }, { 114, 640 }, { 80, 640 }, { 46, 610 } }),
               poly ({ { 240, 559 }, { 313, 559 }, { 307, 610 }, { 272, 640 }, { 240, 640 } }),
               poly ({ { 178, 1 }, { 223, 33 }, { 213, 95 }, { 178, 117 }, { 143, 95 }, { 135, 33 } }),
               rr (302, 339, 67, 133, 14), ell (32, 357, 4, 4) } };
    t[5] = { "skin6_png", 377, 700, R (71, 178, 235, 355), R (74, 183.75f, 229, 343.5f), 0xff000000,
             { ell (190, 621, 63, 63), ell (187.5f, 106.5f, 21.5f, 21.5f), rr (9, 237, 19, 94, 9, right),
               rr (14, 386, 20, 86, 10, right), rr (345, 242, 24, 81, 12, left), rr (342, 382, 23, 88, 11, left),
               ell (80, 45.5f, 22, 20.5f), ell (188.5f, 20.5f, 21.5f, 20.5f), ell (296.5f, 45.5f, 21.5f, 20.5f) } };
    t[6] = { "skin7_png", 357, 700, R (77, 118, 205, 351), R (80, 142.25f, 201, 301.5f), 0xff0e0f0c,
             { ell (177, 592, 30, 30),
               poly ({ { 75, 599 }, { 130, 598 }, { 167, 678 }, { 160, 682 }, { 72, 681 }, { 66, 612 } }),
               poly ({ { 224, 597 }, { 280, 599 }, { 289, 612 }, { 284, 681 }, { 194, 682 }, { 187, 678 } }),
               ell (177.5f, 50.5f, 47, 47), rr (324, 186, 33, 125, 12, left), rr (0, 177, 27, 66, 10, right),
               rr (0, 270, 27, 68, 10, right) } };
    return t;
}
} // namespace

const DeviceSkin& skinAt (int index)
{
    const auto& table = skinTable();
    // An out-of-range index gives the first or the last skin.
    return table[(size_t) juce::jlimit (0, (int) table.size() - 1, index)];
}

const std::vector<DeviceSkin>& skinTable()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static const std::vector<DeviceSkin> table = buildTable();
    return table;
}

juce::Path shapeToPath (const SkinButton& b)
{
    juce::Path p;
    switch (b.kind)
    {
        case SkinButton::ellipse:
            // The centre and radii are turned into the bounding box.
            p.addEllipse (b.x - b.w, b.y - b.h, 2.0f * b.w, 2.0f * b.h);
            break;
        case SkinButton::tiltedRoundedRect:
            // The rectangle is built around the origin with corners at 18% of its shorter side. It
            // is rotated first and then moved, so it turns about its own centre.
            p.addRoundedRectangle (-b.w / 2.0f, -b.h / 2.0f, b.w, b.h, 0.18f * std::min (b.w, b.h));
            p.applyTransform (juce::AffineTransform::rotation (b.param * 3.1415927f / 180.0f).translated (b.x, b.y));
            break;
        case SkinButton::polygon:
            // A polygon with no points gives an empty path, which no point hits.
            if (! b.points.empty())
            {
                p.startNewSubPath (b.points.front());
                for (size_t i = 1; i < b.points.size(); ++i)
                    p.lineTo (b.points[i]);
                p.closeSubPath();
            }
            break;
        default:
            p.addRoundedRectangle (b.x, b.y, b.w, b.h, b.param);
            break;
    }
    return p;
}

int skinButtonIndexAt (const DeviceSkin& skin, juce::Point<float> skinPoint)
{
    // Where shapes overlap, the first button in table order wins; -1 means no hit.
    for (size_t i = 0; i < skin.buttons.size(); ++i)
        if (shapeToPath (skin.buttons[i]).contains (skinPoint, 1.0f))
            return (int) i;
    return -1;
}

juce::Point<float> skinSizeAtUnitScale (int skin)
{
    const auto& table = skinTable();
    const auto& s = table[(size_t) juce::jlimit (0, (int) table.size() - 1, skin)];
    // Scales the skin so its screen rectangle is 320 wide. For example a 396 x 700 skin whose
    // screen is 237 wide comes out about 534.7 x 945.1.
    const float k = 320.0f / s.screenRect.getWidth();
    return { (float) s.width * k, (float) s.height * k };
}

juce::Point<float> largestSkinSizeAtUnitScale()
{
    // Width and height are maxed separately, starting from (0, 0), so the result may be larger
    // than any single skin.
    juce::Point<float> largest;
    for (int i = 0; i < (int) skinTable().size(); ++i)
    {
        const auto s = skinSizeAtUnitScale (i);
        largest = { std::max (largest.x, s.x), std::max (largest.y, s.y) };
    }
    return largest;
}
} // namespace vorna
