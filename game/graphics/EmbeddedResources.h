#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The one way into the game's embedded files (resources/game/embed/, compiled in as BinaryData).

    Identifiers are the file names with "." turned into "_" and "-" dropped ("PuLeN-DOT.otf" is
    "PuLeNDOT_otf"). The generated BinaryData lookup switches on a hash of the name alone, so a name
    that is not in the table but shares a hash with an entry would get that entry's bytes; every
    lookup here first finds the whole name in the identifier list. */

/** The bytes of the resource whose identifier equals the name, with their count; nullptr and a count
    of 0 when the name is null, empty or not in the table. */
const char* getNamedResource (const char* identifier, int& numBytes);

/** Number of embedded resources, and the identifier and original file name of entry i (nullptr out
    of range). */
int numEmbeddedResources();
const char* embeddedResourceIdentifier (int index);
const char* embeddedResourceFileName (int index);

/** Decodes bytes with the first of JUCE's default image formats (PNG, JPEG, GIF) that accepts them;
    a null image when there are 4 bytes or fewer or no format accepts them. Nothing is cached. */
juce::Image decodeImageBytes (const void* data, int numBytes);

/** The image of the resource name + "_" + extension ("pos_air", "png" reads pos_air_png); a null
    image when it is missing, empty or undecodable. */
juce::Image loadEmbeddedImage (const juce::String& name, const juce::String& extension);
} // namespace vorna
