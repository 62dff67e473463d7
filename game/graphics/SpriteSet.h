#pragma once

#include "game/graphics/PixelOperations.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vorna
{
/** Every picture the game console draws, decoded once when the console is built (painters only draw
    these and never decode). Null images stay null when a picture is missing; painters skip them.

    Indices: character 0..7 in the order of the console's character keys (tabizuki, oji, neko, pano,
    honya, succer, melody, rufo); facing 0 front, 1 back, 2 left, 3 right; walk frame 0 or 1. */
struct SpriteSet
{
    static constexpr int numCharacters = 8, numFacings = 4, numWalkFrames = 2;

    juce::Image walkFrames[numCharacters][numFacings][numWalkFrames];
    juce::Image portraits[numCharacters];
    juce::Image smallPortraits[numCharacters];     // portraits scaled to 44 px tall
    juce::Image greyIcons[numCharacters];          // pale grey front frame 0
    juce::Image greyWalkFrames[numCharacters][2];  // pale grey front frames 0 and 1

    juce::Image oniStandFrames[3], oniWalkFrames[2], oniAttackFrame; // silhouettes

    juce::Image posGround, posAir, posLand, posHeld; // hard alpha
    juce::Image posAirFlipped, posHeldMirrored;
    juce::Image posFlipFrames[5];
    juce::Image nyokiFrames[7];
    juce::Image dustFrames[6], dustFramesMirrored[6];

    juce::Image kingGround, kingAir, posPeek, crownSprite;
    juce::Image vevoreFrames[2];
    juce::Image posChibiWhite, tutorialBubble, posChibi, posChibiT2, posChibiT3;
    juce::Image medalGold, medalEmpty, medalMiniGold, medalMiniEmpty;

    juce::Image mapImage, mapImageGrey;
    std::vector<MapCell> stageDots; // stage order: reading order of the map's opaque pixels

    juce::Image starSprites[3]; // blue, orange, pink; white keyed out

    juce::Image logoClean, logoGreyImage;
    std::vector<std::uint8_t> logoPixelClasses; // LogoPixelClass per logoClean pixel, row-major

    juce::Image sharePhotoColour, sharePhotoLine, logoOriginal;

    juce::Typeface::Ptr gameTypeface; // the embedded pixel typeface; null without it

    /** Calls f (label, image) for every image field, in the order of the fields above; labels name the
        field and its indices ("walkFrames[2][3][1]"). For review sheets and checks. */
    template <typename Function>
    void forEachImage (Function&& f) const;
};

template <typename Function>
void SpriteSet::forEachImage (Function&& f) const
{
    const auto indexed = [&f] (const char* name, const juce::Image* images, int count) {
        for (int i = 0; i < count; ++i)
            f (juce::String (name) + "[" + juce::String (i) + "]", images[i]);
    };
    for (int c = 0; c < numCharacters; ++c)
        for (int facing = 0; facing < numFacings; ++facing)
            for (int frame = 0; frame < numWalkFrames; ++frame)
                f ("walkFrames[" + juce::String (c) + "][" + juce::String (facing) + "][" + juce::String (frame) + "]",
                   walkFrames[c][facing][frame]);
    indexed ("portraits", portraits, numCharacters);
    indexed ("smallPortraits", smallPortraits, numCharacters);
    indexed ("greyIcons", greyIcons, numCharacters);
    for (int c = 0; c < numCharacters; ++c)
        for (int frame = 0; frame < 2; ++frame)
            f ("greyWalkFrames[" + juce::String (c) + "][" + juce::String (frame) + "]", greyWalkFrames[c][frame]);
    indexed ("oniStandFrames", oniStandFrames, 3);
    indexed ("oniWalkFrames", oniWalkFrames, 2);
    f (juce::String ("oniAttackFrame"), oniAttackFrame);
    f (juce::String ("posGround"), posGround);
    f (juce::String ("posAir"), posAir);
    f (juce::String ("posLand"), posLand);
    f (juce::String ("posHeld"), posHeld);
    f (juce::String ("posAirFlipped"), posAirFlipped);
    f (juce::String ("posHeldMirrored"), posHeldMirrored);
    indexed ("posFlipFrames", posFlipFrames, 5);
    indexed ("nyokiFrames", nyokiFrames, 7);
    indexed ("dustFrames", dustFrames, 6);
    indexed ("dustFramesMirrored", dustFramesMirrored, 6);
    f (juce::String ("kingGround"), kingGround);
    f (juce::String ("kingAir"), kingAir);
    f (juce::String ("posPeek"), posPeek);
    f (juce::String ("crownSprite"), crownSprite);
    indexed ("vevoreFrames", vevoreFrames, 2);
    f (juce::String ("posChibiWhite"), posChibiWhite);
    f (juce::String ("tutorialBubble"), tutorialBubble);
    f (juce::String ("posChibi"), posChibi);
    f (juce::String ("posChibiT2"), posChibiT2);
    f (juce::String ("posChibiT3"), posChibiT3);
    f (juce::String ("medalGold"), medalGold);
    f (juce::String ("medalEmpty"), medalEmpty);
    f (juce::String ("medalMiniGold"), medalMiniGold);
    f (juce::String ("medalMiniEmpty"), medalMiniEmpty);
    f (juce::String ("mapImage"), mapImage);
    f (juce::String ("mapImageGrey"), mapImageGrey);
    indexed ("starSprites", starSprites, 3);
    f (juce::String ("logoClean"), logoClean);
    f (juce::String ("logoGreyImage"), logoGreyImage);
    f (juce::String ("sharePhotoColour"), sharePhotoColour);
    f (juce::String ("sharePhotoLine"), sharePhotoLine);
    f (juce::String ("logoOriginal"), logoOriginal);
}

/** Where the loader gets its pictures and the typeface's bytes: the embedded resources by default,
    small fixtures in tests. */
struct SpriteSource
{
    std::function<juce::Image (const juce::String& name, const juce::String& extension)> image;
    std::function<juce::MemoryBlock (const char* identifier)> bytes;

    static SpriteSource embedded();
};

/** Fills every field of the set in the console's load order, replacing what was there. */
void loadSpriteSet (SpriteSet& sprites, const std::array<const char*, 8>& characterKeys,
                    const SpriteSource& source = SpriteSource::embedded());

/** Width of the 44 px tall copy of a picture: max(1, width x 44 / height), integer division. */
int smallPortraitWidth (int width, int height);
} // namespace vorna
