// The MAX MAGNET cut-in picture and the count-up title shared with the magnet-clear banner.
// The choreography itself is pure (game/engine/CutInPicture); these members only paint it.

#include "game/engine/CutInPicture.h"
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PlayHud.h"

namespace vorna
{
namespace
{
// Paints a timed cut-in from one clock value t. drawCutIn clears the 320x480 frame to white, then
// layers the order queue, the timer, the king, two actors with shadows and landing dust, the
// particles, a pixel text line and finally the count-up banner, each inside its own window of t.
// Poses, layouts and counted values come from cutinpicture functions; these members only choose
// sprites, colours and clip regions. Rotated actor pictures are built once per key, scale and
// angle and kept in cutInShow.rotatedSprites. layoutCutInText has to run before the text pixels
// and column bounds in cutInShow are read, which drawCutIn does on every frame the line shows.
constexpr std::array<uint32_t, 5> fiveRainbowColours { 0xFFE7005B, 0xFFF87800, 0xFF00AB00, 0xFF0078F8, 0xFF9878F8 };
constexpr std::array<uint32_t, 4> lightBlinkColours { 0xFFF8F8F8, 0xFFF8B800, 0xFFF87800, 0xFFF7B5F7 };
constexpr uint32_t amber = 0xFFF8B800;
constexpr uint32_t ink = 0xFF111111;

using cutinpicture::even;
} // namespace

// Thin wrapper over the pure choreography; drawCutIn uses the returned bool as the actor's
// visibility and reads the pose only when it is true.
bool PuLeNOverlay::cutInActorPose (int actor, float t, CutInPose& pose) const
{
    return cutinpicture::actorPose (actor, t, pose);
}

// Memoizes rotated copies in cutInShow.rotatedSprites under rotationKey(key, scale, angle); the
// first request builds one with rotateSprite and later frames reuse it. The sprite itself is not
// part of the key, so a key must always name the same picture, as drawCutInActor's sprite key
// does.
const juce::Image& PuLeNOverlay::rotatedSprite (const juce::Image& sprite, int key, int scale, int angle)
{
    const auto cacheKey = cutinpicture::rotationKey (key, scale, angle);
    auto found = cutInShow.rotatedSprites.find (cacheKey);
    if (found == cutInShow.rotatedSprites.end())
        found = cutInShow.rotatedSprites.emplace (cacheKey, cutinpicture::rotateSprite (sprite, scale, angle)).first;
    return found->second;
}

void PuLeNOverlay::drawRotatedSprite (juce::Graphics& g, const juce::Image& sprite, int key, float x, float y, int scale,
                                      int angle)
{
    const auto& r = rotatedSprite (sprite, key, scale, angle);
    // The rotated image is treated as square (its width serves for both sides) and drawn at twice
    // its size, centred on the even-snapped point: for n = 40 the 80x80 box starts 40 left of and
    // 40 above it.
    const int n = r.getWidth();
    // Low resampling is nearest-neighbour, which keeps the doubled pixels hard-edged.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImage (r, even (x) - n, even (y) - n, 2 * n, 2 * n, 0, 0, n, n);
}

void PuLeNOverlay::drawCutInActor (juce::Graphics& g, int actor, const CutInPose& pose, float clipBottom)
{
    const int key = cutinpicture::actorSpriteKey (actor, pose);
    const juce::Image* sprite = nullptr;
    // Keys 1 to 4 name fixed pictures and every other key falls back to the second vevore frame;
    // the same key also feeds the rotation cache.
    switch (key)
    {
        case 1: sprite = &sprites.posPeek; break;
        case 2: sprite = &sprites.posGround; break;
        case 3: sprite = &sprites.posAir; break;
        case 4: sprite = &sprites.vevoreFrames[0]; break;
        default: sprite = &sprites.vevoreFrames[1]; break;
    }
    if (! sprite->isValid())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    // A clipBottom of 0 or less means no clip; the saved state restores the caller's clip
    // afterwards.
    if (clipBottom > 0.0f)
        g.reduceClipRegion (0, 0, 320, (int) clipBottom);
    drawRotatedSprite (g, *sprite, key, pose.x, pose.y, pose.scale, pose.angle);
}

void PuLeNOverlay::drawLandingDust (juce::Graphics& g, float x, float y, float age)
{
    // Dust lives 0.3 s in six frames: age 0.15 gives frame 3, and jlimit keeps the index within
    // 0..5.
    if (age < 0.0f || age >= 0.3f)
        return;
    const int f = juce::jlimit (0, 5, (int) (age / 0.3f * 6.0f));
    g.setColour (juce::Colours::black);
    // The mirrored puff sits left of x and the plain one right of it, both 24 px above y.
    drawSpriteSquare (g, sprites.dustFramesMirrored[f], x - 30.0f, y - 24.0f, 32);
    drawSpriteSquare (g, sprites.dustFrames[f], x - 2.0f, y - 24.0f, 32);
}

void PuLeNOverlay::drawCutInKing (juce::Graphics& g, float t)
{
    const auto king = cutinpicture::kingLayout (t);
    if (! king.visible)
        return;
    const auto& picture = kingFrameAt (sprites.kingGround, sprites.kingAir, play.gameClock);
    // The shadow is drawn before the picture check, so it still appears when the king picture is
    // missing.
    if (king.shadow)
        drawDropShadow (g, 160.0f, 300.0f, 40);
    if (! picture.isValid())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    if (king.clipped)
        g.reduceClipRegion (0, 0, 320, 234);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);

    // Rows 9..19 are the body, drawn 6x; the head rows above stretch or squash with the landing.
    const int bottom = even (king.base);
    const int w = picture.getWidth();
    // A 20-row picture gives 11 body rows, 66 px tall; shorter pictures lose body rows, and the
    // count never goes negative.
    const int bodyRows = std::max (0, std::min (picture.getHeight(), 20) - 9);
    // 96 px wide from x 112 keeps the king centred on x 160.
    g.drawImage (picture, 112, bottom - 6 * bodyRows, 96, 6 * bodyRows, 0, 9, w, bodyRows);
    int top = bottom - 6 * bodyRows;
    // Head rows are stacked upward from the body one source row at a time, each king.headRow px
    // tall, so a picture with 9 or more rows gets a head 9 x headRow tall.
    for (int row = std::min (8, picture.getHeight() - 1); row >= 0; --row)
    {
        top -= king.headRow;
        g.drawImage (picture, 112, top, 96, king.headRow, 0, row, w, 1);
    }
    // Shimmer only at headRow 6, the body's own scale, when the head is neither stretched nor
    // squashed.
    if (king.headRow == 6)
        drawKingShimmerOver (g, picture, 160.0f, (float) (bottom - 24), 96, true, play.gameClock);
}

void PuLeNOverlay::drawCutInTime (juce::Graphics& g)
{
    // Phase 3 shows the full limit rather than the time left; the colour is green while a gain
    // flashes, red at 5.05 or below, ink otherwise.
    const float v = play.phase == 3 ? rules.timeLimit : rules.timeLeft;
    const uint32_t colour = rules.timeGainFlash > 0.0f ? 0xFF1A9E46 : v <= 5.05f ? 0xFFDD2222 : ink;
    drawBigText (g, cutinpicture::timeText (v).toStdString(), 160, 16, 2, colour, 0, 0xFFFFFFFF);
}

void PuLeNOverlay::drawCutInText (juce::Graphics& g, int top, int pixelW, int pixelH, int mode, float shine, float t)
{
    const auto& show = cutInShow;
    const int origin = cutinpicture::lineOriginX (show.cutInTextMinCol, show.cutInTextMaxCol, pixelW);
    for (const auto& p : show.cutInTextPixels)
    {
        // Modes 2 and above cycle five colours by (2 x character + floor(5t)) mod 5: character 1
        // at t = 0.5 gets (2 + 2) mod 5 = 4, and the whole line steps one colour every 0.2 s.
        uint32_t colour = mode == 0 ? ink
                        : mode == 1 ? 0xFFF87800
                                    : fiveRainbowColours[(size_t) ((2 * p.character + (int) (5.0f * t)) % 5)];
        // A shine of -7.5 or below turns the sweep off; otherwise cells whose column + row lies
        // within 3 above shine turn white, giving a diagonal band.
        if (shine > -7.5f)
        {
            const float band = (float) (p.column + p.row) - shine;
            if (band >= 0.0f && band < 3.0f)
                colour = 0xFFF8F8F8;
        }
        g.setColour (juce::Colour (colour));
        g.fillRect (pixelW * p.column + origin, top + pixelH * p.row, pixelW, pixelH);
    }
}

void PuLeNOverlay::drawCutIn (juce::Graphics& g, float t)
{
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, 320, 480);
    drawOrderQueue (g, false);
    drawCutInTime (g);

    // A repeat viewing skips both the actors and the king.
    const bool repeated = rules.cutInSeenBefore;
    CutInPose pose[2];
    bool visible[2] {};
    for (int i = 0; i < 2; ++i)
        visible[i] = ! repeated && cutInActorPose (i, t, pose[i]);

    if (! repeated)
        drawCutInKing (g, t);

    // Actors show with shadow and dust from 2.0 to 4.8, are hidden until 5.6, are clipped to y <
    // 234 while the text is up until 6.4, and are drawn plain before 2.0 and from 6.4.
    if (t >= 2.0f && t < 4.8f)
        for (int i = 0; i < 2; ++i)
            if (visible[i])
            {
                drawDropShadow (g, (float) even (pose[i].x), (float) even (pose[i].shadowY), 12);
                drawCutInActor (g, i, pose[i], 0.0f);
                if (pose[i].landedAt >= 0.0f)
                    drawLandingDust (g, (float) even (pose[i].x), (float) even (pose[i].shadowY), t - pose[i].landedAt);
            }

    // Particles: flashes as amber crosses, the rest blinking out in their last 30 %.
    for (const auto& p : cutInShow.cutInParticles)
    {
        const int px = even (p.x), py = even (p.y);
        // A negative colour marks a flash particle, drawn as a 20 px amber cross with no fade.
        if (p.colour < 0)
        {
            g.setColour (juce::Colour (amber));
            g.fillRect (px - 10, py - 2, 20, 4);
            g.fillRect (px - 2, py - 10, 4, 20);
            continue;
        }
        // life is floored at 1e-6 so a zero life cannot divide by zero; past 70 % the particle
        // skips every other 1/20 s tick, and past 55 % it shrinks from 4 to 2 px.
        const float u = p.age / std::max (p.life, 1.0e-6f);
        if (u > 0.7f && ((int) (20.0f * play.gameClock)) % 2 == 0)
            continue;
        // The colour index is capped at 6.
        g.setColour (juce::Colour (rainbowColours[(size_t) std::min ((int) p.colour, 6)]));
        if (u < 0.55f)
            g.fillRect (px - 2, py - 2, 4, 4);
        else
            g.fillRect (px, py, 2, 2);
    }

    if (t >= 3.6f && t < 6.4f)
    {
        // Layout runs before any cutInShow text field is read.
        layoutCutInText();
        const auto& show = cutInShow;
        const auto line = cutinpicture::lineLayout (t, repeated, show.cutInTextMaxCol);
        // The trail is three 4 px amber squares under the line, fading through alpha 0.75, 0.5 and
        // 0.25.
        if (line.trail)
            for (int i = 1; i <= 3; ++i)
            {
                g.setColour (juce::Colour (amber).withAlpha ((float) (1.0 - 0.25 * i)));
                g.fillRect (158, line.top + 13 * line.pixelW + 4 + 6 * i, 4, 4);
            }
        drawCutInText (g, line.top, line.pixelW, line.pixelH, line.mode, line.shine, t);
        if (t >= 5.6f)
        {
            drawSparkle (g, cutinpicture::lineColumnX (13, show.cutInTextMinCol, show.cutInTextMaxCol), 234, 1.6f * t);
            drawSparkle (g, cutinpicture::lineColumnX (25, show.cutInTextMinCol, show.cutInTextMaxCol), 254, 1.6f * t + 0.5f);
            drawSparkle (g, cutinpicture::lineColumnX (47, show.cutInTextMinCol, show.cutInTextMaxCol), 234, 1.6f * t + 1.0f);
        }
        // Only 0.16 s of the 0.3 s dust runs here, so frames 0 to 3 show (age 0.16 gives index 3).
        if (t >= 4.8f && t < 4.96f)
        {
            const int left = cutin::lineLeft (show.cutInTextMinCol, show.cutInTextMaxCol);
            drawLandingDust (g, (float) (left + 8), 300.0f, t - 4.8f);
            drawLandingDust (g, (float) (left + 6 * show.cutInTextMaxCol - 8), 300.0f, t - 4.8f);
        }
    }

    if (t >= 5.6f && t < 6.4f)
        for (int i = 0; i < 2; ++i)
            if (visible[i])
                drawCutInActor (g, i, pose[i], 234.0f);

    if (t < 2.0f || t >= 6.4f)
        for (int i = 0; i < 2; ++i)
            if (visible[i])
                drawCutInActor (g, i, pose[i], 0.0f);

    // The banner runs on the same t: hidden until 7.7, counting from 7.9 to 9.5.
    drawMagnetClearBanner (g, uiString (15), cutin::bonusPoints, t, 7.7f, 7.9f, 9.5f, 200, 6, ink);
    g.setColour (juce::Colours::black);
}

void PuLeNOverlay::drawMagnetClearBanner (juce::Graphics& g, const juce::String& title, int target, float t,
                                          float showFrom, float countFrom, float countTo, int y, int scale,
                                          uint32_t colour)
{
    if (t < showFrom)
        return;
    drawText (g, title, 160, y, colour, 2);

    const int value = cutinpicture::bannerValue (target, t, countFrom, countTo);
    uint32_t numberColour = colour;
    const bool counted = t >= countTo;
    // Once the count is done, the number blinks through a palette picked by brightness, stepping
    // every 0.1 s: the light colours at 0.5 or more, else the five rainbow colours.
    if (counted)
    {
        const int i = (int) (10.0f * play.gameClock);
        numberColour = juce::Colour (colour).getBrightness() >= 0.5f ? lightBlinkColours[(size_t) (i % 4)]
                                                                     : fiveRainbowColours[(size_t) (i % 5)];
    }
    const auto digits = std::to_string (value);
    drawBigText (g, digits, 160, y + 32, scale, numberColour, 0, 0);

    // Sparkles show on alternate 1/6 s ticks, 6 px outside the number's width, with x rounded to
    // even: w = 60 gives 2 x round(62) = 124 and 2 x round(98) = 196.
    if (counted && ((int) (6.0f * play.gameClock)) % 2 == 0)
    {
        const int w = bigTextWidth (digits, scale);
        const float clock = play.gameClock;
        drawSparkle (g, 2 * (int) std::floor ((160.0f - w / 2.0f - 6.0f) / 2.0f + 0.5f), y + 30, 1.6f * clock);
        drawSparkle (g, 2 * (int) std::floor ((160.0f + w / 2.0f + 6.0f) / 2.0f + 0.5f), y + 7 * scale + 30,
                     1.6f * clock + 0.7f);
    }
}
} // namespace vorna
