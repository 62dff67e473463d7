#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorna
{
/** The most child elements a state's root may hold: one per parameter (55 today), with room
    for a later version's. A state with more is refused whole. */
inline constexpr int maxStateChildren = 256;

/** The XML of a state blob in JUCE's wrapper ("VC2!", a 32-bit text length, UTF-8 text), read
    as getXmlFromBinary reads it, but refused before the parser sees it when the text is larger
    than a preset file may be, is not well-formed UTF-8, declares a document type, or nests
    deeper than preset files may: a host hands over whatever bytes a project file holds, and
    the parser recurses once per element level. */
std::unique_ptr<juce::XmlElement> parseStateXml (const void* data, int sizeInBytes);

/** A stored "value" as a number: a decimal number in C-locale form with nothing else around it
    but blanks, finite once held in a float. Nothing for anything else ("nan", "inf", "1e999",
    empty text, words, binary data). */
std::optional<float> readStoredValue (const juce::var& value);

/** Makes the parameter children of a loaded state safe for the parameter tree. The first child
    naming a parameter keeps a value inside the parameter's range (snapped to it; a value that
    cannot be read becomes the default); later children naming the same parameter are removed,
    since the tree would otherwise apply them after the first. Children naming no parameter are
    left alone. Returns each parameter found with the normalised value it now holds. */
std::vector<std::pair<juce::RangedAudioParameter*, float>> settleStoredParameters (juce::ValueTree& state,
                                                                                   const juce::AudioProcessor& processor);
} // namespace vorna
