/*
 * Works out an oni's picture and shake and the box a piece is drawn in, and paints pieces,
 * including colour creeping back up a faded piece. drawColourReturn relies on colourReturnRows and
 * drawPiecePicture and reads the colour picture as 16 x 16 rows drawn at twice size into the 32 x
 * 32 box.
 */
#include "game/graphics/PiecePainter.h"

#include <cmath>

namespace vorna
{
int oniFrameIndex (float age, float attackTimer, int walkFrame)
{
    if (age < 0.55f)
        return std::min ((int) std::floor (age / 0.19f), 2);
    if (attackTimer >= 0.0f)
        return 3;
    return 4 + (walkFrame & 1);
}

int oniShakeOffset (float age, int oniState, bool chainOpen, float gameClock)
{
    if (age < 0.55f || ! (oniState == 1 || chainOpen))
        return 0;
    // Steps of 45 ms: clock 0.1 s is step 2, giving -2.
    const auto step = (int64_t) std::floor (gameClock * 1000.0f / 45.0f);
    return (step % 2) != 0 ? 2 : -2;
}

bool deliveryChainOpen (int phase, int chainCount, float playClock, float lastDeliveryTime)
{
    return phase == 4 && chainCount > 0 && playClock - lastDeliveryTime <= 5.0f;
}

juce::Rectangle<int> pieceBox (float x, float y, float lift, int shake, int hop)
{
    return { (int) std::lround (x - 16.0f) + shake, (int) std::lround (y - 24.0f - lift) - hop, 32, 32 };
}

void drawPiecePicture (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> box)
{
    if (! picture.isValid())
        return;
    // Low resampling keeps the pixels sharp when stretched.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (picture, box.getX(), box.getY(), box.getWidth(), box.getHeight(), 0, 0, picture.getWidth(),
                 picture.getHeight());
}

int colourReturnRows (float p)
{
    if (p <= 0.0f)
        return 0;
    if (p >= 1.0f)
        return 16;
    // Any progress shows at least one row and only p >= 1 shows all 16; e.g. p 0.5 gives 8, p 0.01
    // gives 1.
    return juce::jlimit (1, 15, (int) std::floor (16.0f * p));
}

void drawColourReturn (juce::Graphics& g, const juce::Image& faded, const juce::Image& colour,
                       juce::Rectangle<int> box, float p)
{
    const int r = colourReturnRows (p);
    if (r >= 16)
    {
        drawPiecePicture (g, colour, box);
        return;
    }
    drawPiecePicture (g, faded, box);
    if (r == 0 || ! colour.isValid())
        return;
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The bottom r source rows are doubled into the bottom 2r pixels of the box.
    g.drawImage (colour, box.getX(), box.getY() + 32 - 2 * r, 32, 2 * r, 0, 16 - r, 16, r);
    const juce::Image::BitmapData data (colour, juce::Image::BitmapData::readOnly);
    g.setColour (juce::Colour (0xFFFCFCFC));
    for (int i = 0; i < 16 && i < data.width; ++i)
        if (data.getPixelColour (i, 15 - r).getAlpha() > 127)
            g.fillRect (box.getX() + 2 * i, box.getY() + 30 - 2 * r, 2, 2);
}
} // namespace vorna
