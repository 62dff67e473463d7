/*
 * Finds resources embedded in BinaryData by identifier and decodes embedded images with JUCE's
 * image formats. A lookup first finds the identifier by string comparison in namedResourceList,
 * then fetches the bytes with that table entry. A missing identifier yields null and zero size,
 * which decodeImageBytes turns into an invalid image. The index accessors return null outside the
 * table.
 */
#include "game/graphics/EmbeddedResources.h"

#include "BinaryData.h"

#include <cstring>

namespace vorna
{
namespace
{
int indexOfIdentifier (const char* identifier)
{
    if (identifier == nullptr || *identifier == 0)
        return -1;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (std::strcmp (BinaryData::namedResourceList[i], identifier) == 0)
            return i;

    return -1;
}
} // namespace

const char* getNamedResource (const char* identifier, int& numBytes)
{
    // Cleared first, so every failure reports zero bytes.
    numBytes = 0;
    const auto index = indexOfIdentifier (identifier);
    if (index < 0)
        return nullptr;

    // Ask with the table's own spelling, so the hash switch can only land on this entry.
    int size = 0;
    const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[index], size);
    if (data == nullptr)
        return nullptr;

    numBytes = size;
    return data;
}

int numEmbeddedResources()
{
    return BinaryData::namedResourceListSize;
}

const char* embeddedResourceIdentifier (int index)
{
    return index >= 0 && index < BinaryData::namedResourceListSize ? BinaryData::namedResourceList[index] : nullptr;
}

const char* embeddedResourceFileName (int index)
{
    return index >= 0 && index < BinaryData::namedResourceListSize ? BinaryData::originalFilenames[index] : nullptr;
}

juce::Image decodeImageBytes (const void* data, int numBytes)
{
    // Four bytes or fewer are rejected before any format is tried.
    if (data == nullptr || numBytes <= 4)
        return {};

    // loadFrom rewinds the stream for each format's recogniser and again before decoding.
    return juce::ImageFileFormat::loadFrom (data, (size_t) numBytes);
}

juce::Image loadEmbeddedImage (const juce::String& name, const juce::String& extension)
{
    // The name and extension are joined with an underscore, so "logo" and "png" give "logo_png".
    const auto identifier = name + "_" + extension;
    int size = 0;
    const auto* data = getNamedResource (identifier.toRawUTF8(), size);
    return decodeImageBytes (data, size);
}
} // namespace vorna
