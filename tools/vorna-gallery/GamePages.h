#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna::gallery
{
/** Every sprite and variant of the game's sprite set, loaded the way the console loads them; a
    picture that is not embedded yet shows as an empty, labelled cell. */
juce::Image paintSpriteSheet();

/** The generated pictures with what the game reads from them: the device skins with their glass and
    screen rectangles, the stage map with each dot's stage number, the logo's pixel classes. */
juce::Image paintGamePictureSheet();
} // namespace vorna::gallery
