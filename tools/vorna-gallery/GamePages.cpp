// Gallery pages of the game's sprite set and generated pictures.
#include "GalleryPages.h"

#include "game/engine/Characters.h"
#include "game/engine/DeviceSkins.h"
#include "game/graphics/EmbeddedResources.h"
#include "game/graphics/SpriteSet.h"

namespace vorna::gallery
{
namespace
{
juce::Font labelFont (float h)
{
    return juce::Font (juce::FontOptions (h));
}

void checkerboard (juce::Graphics& g, juce::Rectangle<int> r)
{
    for (int y = r.getY(); y < r.getBottom(); y += 6)
        for (int x = r.getX(); x < r.getRight(); x += 6)
        {
            g.setColour (((x - r.getX()) / 6 + (y - r.getY()) / 6) % 2 == 0 ? juce::Colour (0xffd8d8d8) : juce::Colour (0xfff0f0f0));
            g.fillRect (juce::Rectangle<int> (x, y, 6, 6).getIntersection (r));
        }
}

// Draws a picture into a box, whole-number enlarged when small (pixel art stays crisp), else
// shrunk to fit.
void drawFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> box)
{
    if (! image.isValid())
        return;
    const auto w = image.getWidth(), h = image.getHeight();
    const auto scale = juce::jmin ((float) box.getWidth() / (float) w, (float) box.getHeight() / (float) h);
    const auto whole = scale >= 1.0f ? std::floor (scale) : scale;
    const auto dest = juce::Rectangle<float> ((float) w * whole, (float) h * whole).withCentre (box.toFloat().getCentre());
    checkerboard (g, dest.getSmallestIntegerContainer());
    g.setImageResamplingQuality (whole >= 1.0f ? juce::Graphics::lowResamplingQuality : juce::Graphics::highResamplingQuality);
    g.drawImage (image, dest);
}

// Every sprite and variant of the sprite set, loaded the way the console loads them; a picture that
// is not embedded yet shows as an empty, labelled cell.
juce::Image paintSpriteSheet()
{
    SpriteSet sprites;
    loadSpriteSet (sprites, characterKeys);

    struct Cell
    {
        juce::String label;
        juce::Image image;
    };
    std::vector<Cell> cells;
    sprites.forEachImage ([&] (const juce::String& label, const juce::Image& image) { cells.push_back ({ label, image }); });

    const int columns = 10, cellW = 128, cellH = 112, top = 40;
    const int rows = ((int) cells.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, columns * cellW, top + rows * cellH, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xfff8f0d8));
    g.setColour (juce::Colour (0xff201828));
    g.setFont (labelFont (16.0f));
    int present = 0;
    for (const auto& c : cells)
        present += c.image.isValid() ? 1 : 0;
    g.drawText ("Sprite set: " + juce::String (present) + " of " + juce::String ((int) cells.size()) + " pictures, "
                    + juce::String ((int) sprites.stageDots.size()) + " stage dots, "
                    + juce::String ((int) sprites.logoPixelClasses.size()) + " logo pixels classified, typeface "
                    + (sprites.gameTypeface != nullptr ? "loaded" : "missing"),
                8, 8, columns * cellW - 16, 24, juce::Justification::centredLeft);

    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto x = (int) (i % (size_t) columns) * cellW, y = top + (int) (i / (size_t) columns) * cellH;
        juce::Rectangle<int> cell (x + 4, y + 4, cellW - 8, cellH - 8);
        g.setColour (juce::Colour (0xffe8e0c8));
        g.fillRect (cell);
        drawFitted (g, cells[i].image, cell.withTrimmedBottom (16).reduced (4));
        g.setColour (cells[i].image.isValid() ? juce::Colour (0xff201828) : juce::Colour (0xffc8321e));
        g.setFont (labelFont (10.0f));
        const auto size = cells[i].image.isValid() ? " " + juce::String (cells[i].image.getWidth()) + "x" + juce::String (cells[i].image.getHeight())
                                                   : juce::String (" (missing)");
        g.drawFittedText (cells[i].label + size, cell.removeFromBottom (16), juce::Justification::centred, 1, 0.7f);
    }
    return sheet;
}

// The generated pictures with what the game reads from them: the device skins with their glass,
// screen and button outlines, the stage map with each dot's stage number, the logo's pixel classes.
juce::Image paintGamePictureSheet()
{
    SpriteSet sprites;
    loadSpriteSet (sprites, characterKeys);

    juce::Image sheet (juce::Image::ARGB, 2900, 1560, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff58a058));

    // Device skins with the glass (yellow) and screen (red) rectangles of the skin table.
    int x = 10;
    for (const auto& skin : skinTable())
    {
        int size = 0;
        const auto* data = getNamedResource (skin.resourceName, size);
        const auto picture = decodeImageBytes (data, size);
        if (! picture.isValid())
            continue;
        g.drawImageAt (picture, x, 10);
        g.setColour (juce::Colours::yellow);
        g.drawRect (skin.glassRect.translated ((float) x, 10.0f), 1.0f);
        g.setColour (juce::Colours::red);
        g.drawRect (skin.screenRect.translated ((float) x, 10.0f), 1.0f);
        g.setColour (juce::Colours::white);
        for (const auto& button : skin.buttons)
            g.strokePath (shapeToPath (button), juce::PathStrokeType (1.0f), juce::AffineTransform::translation ((float) x, 10.0f));
        x += picture.getWidth() + 10;
    }

    // The stage map, 14 px a cell as on the map screen, each dot with its stage number.
    const int mapX = 10, mapY = 740;
    if (sprites.mapImage.isValid())
    {
        g.setColour (juce::Colour (0xff101014));
        g.fillRect (mapX, mapY, 20 * 28, 26 * 28);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (sprites.mapImage, { (float) mapX, (float) mapY, 20.0f * 28, 26.0f * 28 });
        g.setFont (labelFont (10.0f));
        for (size_t i = 0; i < sprites.stageDots.size(); ++i)
        {
            const auto& d = sprites.stageDots[i];
            g.setColour (juce::Colours::black);
            g.drawText (juce::String ((int) i + 1), mapX + d.column * 28, mapY + d.row * 28, 28, 28, juce::Justification::centred);
        }
        g.drawImage (sprites.mapImageGrey, { (float) mapX + 580, (float) mapY, 20.0f * 14, 26.0f * 14 });
    }

    // The logo's pixel classes: transparent, dark inside, middle, bright, dark edge.
    const juce::Colour classColours[] = { juce::Colour (0x00000000), juce::Colour (0xff2040dc), juce::Colour (0xffc8c8c8),
                                          juce::Colour (0xffffffff), juce::Colour (0xffe7005b) };
    const int logoX = 900, logoY = 740;
    if (sprites.logoClean.isValid())
    {
        g.drawImage (sprites.logoClean, { (float) logoX, (float) logoY, 138.0f * 6, 55.0f * 6 });
        const auto w = sprites.logoClean.getWidth();
        for (size_t i = 0; i < sprites.logoPixelClasses.size(); ++i)
        {
            g.setColour (classColours[sprites.logoPixelClasses[i] % 5]);
            g.fillRect (logoX + (int) (i % (size_t) w) * 6, logoY + 340 + (int) (i / (size_t) w) * 6, 6, 6);
        }
        g.setOpacity (1.0f); // images take the current colour's opacity
        g.drawImage (sprites.logoGreyImage, { (float) logoX, (float) logoY + 680, 138.0f * 2, 55.0f * 2 });
    }
    // The share card's artwork, colour over line art.
    g.setOpacity (1.0f);
    g.drawImage (sprites.sharePhotoColour, { 1800.0f, 740.0f, 640.0f, 408.0f });
    g.drawImage (sprites.sharePhotoLine, { 1800.0f, 1160.0f, 480.0f, 306.0f });
    return sheet;
}

const RegisterGalleryPage spritePage ("game-sprites", paintSpriteSheet);
const RegisterGalleryPage picturePage ("game-pictures", paintGamePictureSheet);
} // namespace
} // namespace vorna::gallery
