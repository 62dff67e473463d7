// The share card in game pixels, its device-resolution pass and the 960 x 1440 export picture.

#include "game/engine/Characters.h"
#include "game/engine/CharacterNames.h"
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/PixelFonts.h"
#include "game/records/ShareCard.h"

#include <cmath>

namespace vorna
{
namespace
{
// Paints the share card at 320×480 game pixels in two layouts: layout 2 is a cream framed list,
// and any other layout is the white card with artwork and a portrait grid. exportMode and
// suppressLargeLogo, set through ScopedValueSetter, change what drawShareCard and
// drawShareCardChrome paint. Export drops the camera, mini figure and notice, and the smooth
// artwork and large logo are drawn separately at the target size over the pixel art.
// drawShareCardOver does that second pass on screen, while renderShareCardImage stacks card,
// artwork, logo and clean-logo layers into a 960×1440 picture, three times the game size.
constexpr uint32_t white = 0xFFFFFFFF, ink = 0xFF111111, cream = 0xFFF3EAD2, frameRed = 0xFFC8321E,
                   countRed = 0xFFD02828, dotColour = 0xFFB8AB8A, darkGrey = 0xFF222222, grey44 = 0xFF444444,
                   grey66 = 0xFF666666, grey88 = 0xFF888888, dateOrange = 0xFFFF8A24, noticeText = 0xFFF7F7F7;

/** The artwork layout 1 shows now: none before 0.1 s, the line art, then the colour art (the
    alternate look keeps the line art); the export takes the final one at once. */
const juce::Image* artworkInView (const PuLeNOverlay& c)
{
    const auto& card = c.shareCard;
    if (card.layout != 1)
        return nullptr;
    const auto& line = c.sprites.sharePhotoLine;
    const auto& colour = c.sprites.sharePhotoColour;
    const auto* chosen = &colour;
    if (card.exportMode)
        chosen = card.altStyle ? &line : &colour;
    else if (card.age < 0.1f)
        return nullptr;
    else if (card.age < 0.24f || card.altStyle)
        chosen = &line;
    // An invalid image yields nullptr, so callers draw no artwork.
    return chosen->isValid() ? chosen : nullptr;
}

// Resets resampling to low afterwards so later pixel art stays sharp.
void drawWhole (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, bool smooth)
{
    g.setImageResamplingQuality (smooth ? juce::Graphics::highResamplingQuality : juce::Graphics::lowResamplingQuality);
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
}

// Keeps the logo's aspect ratio: a 70×30 logo at width 140 is 60 high. An invalid logo gives 0.
float largeLogoHeight (const juce::Image& logo, float width)
{
    return logo.isValid() ? width * (float) logo.getHeight() / (float) logo.getWidth() : 0.0f;
}

// Each row is a zero-terminated string, and each '#' becomes a 2×2 block.
void drawPattern (juce::Graphics& g, const char* const* rows, int count, int x, int y, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    for (int r = 0; r < count; ++r)
        for (int col = 0; rows[r][col] != 0; ++col)
            if (rows[r][col] == '#')
                g.fillRect (x + 2 * col, y + 2 * r, 2, 2);
}

struct ShareCardLines
{
    juce::String hiScore, medals;
};

// Sums the stars of all 256 stage entries and counts a stage when its value is above zero.
ShareCardLines scoreLines (const PuLeNOverlay& c)
{
    int stars = 0, stages = 0;
    for (int i = 0; i < 256; ++i)
    {
        stars += c.records.stageStars[(size_t) i];
        stages += c.records.stageStars[(size_t) i] > 0 ? 1 : 0;
    }
    return { "HI-SCORE " + juce::String (c.records.hiScore),
             "MEDAL " + juce::String (stars) + "/768   STAGE " + juce::String (stages) + "/256" };
}

// Shows the colour walk frame once the rescue count is at least 1, otherwise the grey icon; the
// index is not clamped here.
const juce::Image& portraitOf (const PuLeNOverlay& c, int character)
{
    return c.records.rescued[(size_t) character] >= 1 ? c.sprites.walkFrames[character][0][0] : c.sprites.greyIcons[character];
}
} // namespace

void PuLeNOverlay::drawShareCard (juce::Graphics& g)
{
    // Any layout other than 2 uses the white card.
    const bool first = shareCard.layout != 2;
    const auto lines = scoreLines (*this);

    if (first)
    {
        g.fillAll (juce::Colour (white));
        if (const auto* art = artworkInView (*this))
            drawWhole (g, *art, { 0.0f, 0.0f, 320.0f, 204.0f }, true);
    }
    else
    {
        g.fillAll (juce::Colour (cream));
        g.setColour (juce::Colour (frameRed));
        g.drawRect (2, 2, 316, 476, 2);
    }
    drawShareCardChrome (g);

    if (first)
    {
        drawTinyText (g, sharecard::cardDate (juce::Time::getCurrentTime()).toStdString(), 312, 208, dateOrange, 2);
        drawText (g, uiString (25), 160, 220, ink, 2);
        drawShareCardTotal (g, 250, countRed);
        drawTinyText (g, lines.hiScore.toStdString(), 160, 286, darkGrey, 0);
        drawTinyText (g, lines.medals.toStdString(), 160, 300, grey66, 0);
        for (int i = 0; i < 8; ++i)
        {
            const int character = characterJoinOrder[(size_t) i];
            // Four columns 76 pixels apart and two rows 60 apart.
            const int x = 30 + 76 * (i % 4), y = 316 + 60 * (i / 4);
            drawSpriteSquare (g, portraitOf (*this, character), (float) x, (float) y, 32);
            // Counts are capped at 99999 here and at 999999 in the list layout.
            drawText (g, sharecard::formatThousandsCapped (records.rescued[(size_t) character], 99999), x + 16, y + 32, countRed, 2);
        }
        drawText (g, "#PuLeN", 160, 440, grey88, 2);
    }
    else
    {
        drawText (g, uiString (25), 160, 120, ink, 2);
        drawShareCardTotal (g, 150, frameRed);
        g.setColour (juce::Colour (dotColour));
        for (int r = 0; r < 8; ++r)
            for (int x = 18; x <= 302; x += 4)
                g.fillRect (x, 212 + 30 * r, 2, 2);
        for (int r = 0; r < 8; ++r)
        {
            const int character = characterJoinOrder[(size_t) r];
            drawSpriteSquare (g, portraitOf (*this, character), 18.0f, (float) even (183 + 30 * r), 32);
            drawTextLeft (g, characterDisplayName (character), 56, 186 + 30 * r, ink, 2);
            const auto count = sharecard::formatThousandsCapped (records.rescued[(size_t) character], 999999);
            // Right-aligns the count so it ends at x 306.
            drawTextLeft (g, count, 306 - textWidth (count, 2), 186 + 30 * r, frameRed, 2);
        }
        drawTinyText (g, lines.hiScore.toStdString(), 12, 430, darkGrey, 1);
        drawTinyText (g, lines.medals.toStdString(), 12, 444, grey44, 1);
        drawTinyText (g, sharecard::cardDate (juce::Time::getCurrentTime()).toStdString(), 12, 460, dateOrange, 1);
        drawTextLeft (g, "#PuLeN", 308 - textWidth ("#PuLeN", 2), 446, grey88, 2);
    }

    if (! shareCard.exportMode)
    {
        drawShareCardNotice (g);
        // Outside export, the card turns white for the first 0.1 s of a flash.
        if (shareCard.flash >= 0.0f && shareCard.flash < 0.1f)
            g.fillAll (juce::Colour (white));
    }
}

// Draws the logo, then, outside export, the camera box at 286, 44 and the mini figure box at 286,
// 8.
void PuLeNOverlay::drawShareCardChrome (juce::Graphics& g)
{
    const bool first = shareCard.layout != 2;
    if (first)
    {
        const auto& logo = sprites.logoOriginal;
        if (! shareCard.suppressLargeLogo && logo.isValid())
            drawWhole (g, logo, { 6.0f, 6.0f, 140.0f, largeLogoHeight (logo, 140.0f) }, true);
    }
    else if (const auto& logo = sprites.logoClean; logo.isValid())
    {
        drawWhole (g, logo, { 6.0f, 6.0f, 2.0f * (float) logo.getWidth(), 2.0f * (float) logo.getHeight() }, false);
    }

    if (shareCard.exportMode)
        return;

    const uint32_t box = first ? white : cream;
    g.setColour (juce::Colour (box));
    g.fillRect (286, 44, 28, 28);
    g.fillRect (286, 8, 28, 28);

    bool pressed = false, sparkles = false;
    // Once the card is 0.24 s old and no flash runs, a 2.4 s cycle presses the camera for its
    // first 0.12 s, moving it down 2 pixels, and shows sparkles from 0.12 to 0.3 s.
    if (shareCard.age >= 0.24f && shareCard.flash < 0.0f)
    {
        const float cycle = std::fmod (play.gameClock, 2.4f);
        pressed = cycle < 0.12f;
        sparkles = cycle >= 0.12f && cycle < 0.3f;
    }
    const int down = pressed ? 2 : 0;
    drawPattern (g, sharecard::cameraRows (pressed), sharecard::cameraRowCount, 288, 48 + down, ink);
    if (sparkles)
        for (const auto& p : { juce::Point<int> (308, 40), { 312, 42 }, { 314, 46 } })
            g.fillRect (p.x, p.y + down, 2, 2);

    const bool guarded = shareCard.guard > 0.0f;
    const int hop = guarded || shareCard.flash >= 0.0f ? 0 : idleHop (play.gameClock);
    // While guarded, the hop stops and a −1 clock goes to drawMiniPos.
    drawMiniPos (g, 294, 14 - hop, box, ink, guarded ? -1.0f : play.gameClock, 0);
}

void PuLeNOverlay::drawShareCardTotal (juce::Graphics& g, int y, uint32_t colour)
{
    const auto total = sharecard::formatThousandsCapped (totalRescued(), 9999999);
    const auto word = uiString (26);
    const int digitsWidth = sharecard::bigNumberWidth (total);
    const int wordWidth = word.isEmpty() ? 0 : textWidth (word, 2);
    // Digits, a 2-pixel gap and the word are centred together on 160. Digits 60 wide with a word
    // 30 wide give a group of 92 starting at even (114).
    const int groupWidth = digitsWidth + (wordWidth > 0 ? 2 + wordWidth : 0);
    const int x = even (160 - groupWidth / 2);
    sharecard::drawBigNumber (g, total, x, y, colour);
    if (wordWidth > 0)
        drawText (g, word, x + digitsWidth + 2 + wordWidth / 2, y + 4, colour, 2);
}

void PuLeNOverlay::drawShareCardNotice (juce::Graphics& g)
{
    if (shareCard.savedTime < 0.0f)
        return;
    const auto text = uiString (27);
    // The panel is at least 160 wide and otherwise 46 wider than the text.
    const int width = even (std::max (160, textWidth (text, 2) + 46));
    g.setColour (juce::Colours::black);
    drawPanel (g, 160 - width / 2, 420, width, 48, false);
    drawText (g, text, 160, 432, noticeText, 2);
}

// Paints over the scaled card at device resolution, with s as device pixels per game pixel. It is
// skipped during the first 0.1 s of a flash. Without artwork, a white backing one unit larger on
// each side sits behind the logo.
void PuLeNOverlay::drawShareCardOver (juce::Graphics& g, juce::Rectangle<float> area)
{
    if (! isShareCardActive() || (shareCard.flash >= 0.0f && shareCard.flash < 0.1f))
        return;

    const float s = area.getWidth() / 320.0f;
    if (shareCard.layout != 2)
    {
        const auto& logo = sprites.logoOriginal;
        const float logoHeight = largeLogoHeight (logo, 140.0f);
        if (const auto* art = artworkInView (*this))
        {
            drawWhole (g, *art, { area.getX(), area.getY(), 320.0f * s, 204.0f * s }, true);
        }
        else if (logo.isValid())
        {
            g.setColour (juce::Colours::white);
            g.fillRect (juce::Rectangle<float> (area.getX() + 5.0f * s, area.getY() + 5.0f * s, 142.0f * s, (logoHeight + 2.0f) * s));
        }
        if (logo.isValid())
            drawWhole (g, logo, { area.getX() + 6.0f * s, area.getY() + 6.0f * s, 140.0f * s, logoHeight * s }, true);
    }

    // The chrome and notice go into a reused 320×480 layer, cleared each time with the large logo
    // suppressed. The layer is stretched without smoothing so its pixels stay square.
    auto& layer = shareCard.overlayLayer;
    if (! layer.isValid())
        layer = juce::Image (juce::Image::ARGB, 320, 480, true);
    layer.clear (layer.getBounds());
    {
        juce::Graphics lg (layer);
        const juce::ScopedValueSetter<bool> suppress (shareCard.suppressLargeLogo, true);
        drawShareCardChrome (lg);
        drawShareCardNotice (lg);
    }
    drawWhole (g, layer, area, false);
}

juce::Image PuLeNOverlay::renderShareCardImage()
{
    // Both flags are set only for this call and restored when it returns.
    const juce::ScopedValueSetter<bool> exporting (shareCard.exportMode, true);
    const juce::ScopedValueSetter<bool> suppress (shareCard.suppressLargeLogo, true);

    juce::Image card (juce::Image::ARGB, 320, 480, true);
    {
        juce::Graphics g (card);
        drawShareCard (g);
    }
    // The top layer holds the clean logo for layout 2 and is drawn last, so it lies above
    // everything else.
    juce::Image top (juce::Image::ARGB, 320, 480, true);
    if (shareCard.layout == 2 && sprites.logoClean.isValid())
    {
        juce::Graphics g (top);
        drawWhole (g, sprites.logoClean, { 6.0f, 6.0f, 2.0f * (float) sprites.logoClean.getWidth(),
                                           2.0f * (float) sprites.logoClean.getHeight() }, false);
    }

    // An RGB picture filled white, so transparent parts of the layers end up white.
    juce::Image out (juce::Image::RGB, 960, 1440, true);
    juce::Graphics g (out);
    g.fillAll (juce::Colours::white);
    drawWhole (g, card, { 0.0f, 0.0f, 960.0f, 1440.0f }, false);
    if (shareCard.layout != 2)
    {
        if (const auto* art = artworkInView (*this))
            drawWhole (g, *art, { 0.0f, 0.0f, 960.0f, 612.0f }, true);
        const auto& logo = sprites.logoOriginal;
        if (logo.isValid())
            drawWhole (g, logo, { 18.0f, 18.0f, 420.0f, 3.0f * largeLogoHeight (logo, 140.0f) }, true);
    }
    drawWhole (g, top, { 0.0f, 0.0f, 960.0f, 1440.0f }, false);
    return out;
}
} // namespace vorna
