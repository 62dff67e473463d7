/*
 * Decodes the game's pictures and pixel typeface into a SpriteSet through a SpriteSource, whose
 * two callbacks fetch an image by name and extension and raw bytes by identifier; embedded() wires
 * both to the built-in resources. loadSpriteSet works in numbered stages in which later steps
 * derive from images loaded just before them: grey copies, silhouettes, hardened alpha, flipped
 * and mirrored copies, the grey map and its stage dots, and the logo's grey twin and pixel
 * classes. A missing resource is not reported here; the field it would fill is simply left as
 * loaded.
 */
#include "game/graphics/SpriteSet.h"

#include "game/graphics/EmbeddedResources.h"

namespace vorna
{
SpriteSource SpriteSource::embedded()
{
    // An unknown identifier yields an empty block, which the loader treats as having no typeface.
    return { [] (const juce::String& name, const juce::String& extension) { return loadEmbeddedImage (name, extension); },
             [] (const char* identifier) {
                 int size = 0;
                 const auto* data = getNamedResource (identifier, size);
                 return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
             } };
}

// Keeps the aspect ratio at 44 px tall: a 120 x 160 portrait gives 120 * 44 / 160 = 33. A
// non-positive height, or a result of 0, gives 1.
int smallPortraitWidth (int width, int height)
{
    return height > 0 ? juce::jmax (1, width * 44 / height) : 1;
}

void loadSpriteSet (SpriteSet& s, const std::array<const char*, 8>& keys, const SpriteSource& source)
{
    const auto png = [&] (const juce::String& name) { return source.image (name, "png"); };
    static constexpr const char* facingNames[] = { "front", "back", "left", "right" };

    // 1. Characters: walk frames, portrait and its small copy, grey icons.
    for (int c = 0; c < SpriteSet::numCharacters; ++c)
    {
        // Walk frames are named key + "_" + facing name + frame number counted from 1, as gif; for
        // example, facing 2 frame 0 is <key>_left1.gif.
        const juce::String key (keys[(size_t) c]);
        for (int facing = 0; facing < SpriteSet::numFacings; ++facing)
            for (int frame = 0; frame < SpriteSet::numWalkFrames; ++frame)
                s.walkFrames[c][facing][frame] = source.image (key + "_" + facingNames[facing] + juce::String (frame + 1), "gif");

        s.portraits[c] = png (key);
        // Cleared first so that a missing portrait leaves no small copy from an earlier load.
        s.smallPortraits[c] = {};
        if (s.portraits[c].isValid())
            s.smallPortraits[c] = s.portraits[c].rescaled (smallPortraitWidth (s.portraits[c].getWidth(), s.portraits[c].getHeight()),
                                                           44, juce::Graphics::lowResamplingQuality);

        // All grey forms come from facing 0, so they depend on the walk frames loaded just above.
        s.greyIcons[c] = paleGreyCopy (s.walkFrames[c][0][0]);
        s.greyWalkFrames[c][0] = paleGreyCopy (s.walkFrames[c][0][0]);
        s.greyWalkFrames[c][1] = paleGreyCopy (s.walkFrames[c][0][1]);
    }

    // 2.-4. Oni as silhouettes, POS pieces with hard edges, and their flipped and mirrored forms.
    for (int i = 0; i < 3; ++i)
        s.oniStandFrames[i] = png ("oni_s" + juce::String (i + 1));
    for (int i = 0; i < 2; ++i)
        s.oniWalkFrames[i] = png ("oni_w" + juce::String (i + 1));
    s.oniAttackFrame = png ("oni_atk");
    s.posGround = png ("pos_ground");
    s.posAir = png ("pos_air");
    s.posLand = png ("pos_land");
    s.posHeld = png ("pos_held");

    // Modified in place through pointers to the fields, after every frame has loaded.
    for (auto* oni : { &s.oniStandFrames[0], &s.oniStandFrames[1], &s.oniStandFrames[2], &s.oniWalkFrames[0], &s.oniWalkFrames[1], &s.oniAttackFrame })
        makeSilhouette (*oni);
    for (auto* pos : { &s.posGround, &s.posAir, &s.posLand, &s.posHeld })
        hardenAlpha (*pos);

    // Derived after hardenAlpha, so the flipped and mirrored copies carry the hard edges too.
    s.posAirFlipped = flippedCopy (s.posAir);
    s.posHeldMirrored = mirroredCopy (s.posHeld);

    // 5. Piece animations.
    for (int i = 0; i < 5; ++i)
        s.posFlipFrames[i] = png ("posflip" + juce::String (i + 1));
    for (int i = 0; i < 7; ++i)
        s.nyokiFrames[i] = png ("nyoki" + juce::String (i + 1));
    for (int i = 0; i < 6; ++i)
    {
        s.dustFrames[i] = png ("dust" + juce::String (i + 1));
        s.dustFramesMirrored[i] = mirroredCopy (s.dustFrames[i]);
    }

    // 6. Kings, figures, icons, medals and the map.
    s.kingGround = png ("pos_king_ground");
    s.kingAir = png ("pos_king_air");
    s.posPeek = png ("pos_peek");
    s.crownSprite = png ("crown");
    s.vevoreFrames[0] = png ("vevore1");
    s.vevoreFrames[1] = png ("vevore2");
    s.posChibiWhite = png ("poschibi_white");
    s.tutorialBubble = png ("tutorial_bubble");
    s.posChibi = png ("poschibi");
    s.posChibiT2 = png ("poschibi_t2");
    s.posChibiT3 = png ("poschibi_t3");
    s.medalGold = png ("medal_gold");
    s.medalEmpty = png ("medal_empty");
    s.medalMiniGold = png ("medal_mini_gold");
    s.medalMiniEmpty = png ("medal_mini_empty");
    s.mapImage = png ("map_pos_seisou");

    // 7. The map's grey copy and its stage dots.
    s.mapImageGrey = adjustSaturation (s.mapImage, 0.0f);
    s.stageDots = readStageDots (s.mapImage);

    // 8. Star items: their white background keyed out.
    static constexpr const char* starNames[] = { "star_blue", "star_orange", "star_pink" };
    for (int i = 0; i < 3; ++i)
    {
        s.starSprites[i] = source.image (starNames[i], "gif");
        // White pixels become transparent, so the stars can sit on any background.
        keyColourToTransparent (s.starSprites[i], juce::Colours::white);
    }

    // 9. The title logo, its grey twin and its pixel classes.
    s.logoClean = png ("pulen_logo_clean");
    s.logoGreyImage = adjustSaturation (s.logoClean, 0.0f);
    // Classes are computed row-major from logoClean, the layout recolourLogo reads; if their count
    // differs from width x height, recolouring is skipped.
    s.logoPixelClasses = classifyLogoPixels (s.logoClean);

    // 10. Share-card pictures.
    s.sharePhotoColour = source.image ("share_color", "jpg");
    s.sharePhotoLine = source.image ("share_line", "jpg");
    s.logoOriginal = png ("pulen_logo_orig");

    // 11. The pixel typeface, from its bytes in memory.
    s.gameTypeface = nullptr;
    const auto font = source.bytes ("PuLeNDOT_otf");
    if (font.getSize() > 0)
        s.gameTypeface = juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize());
}
} // namespace vorna
