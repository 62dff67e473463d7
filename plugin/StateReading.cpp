/*
 * Turns stored plug-in state into parameter values. parseStateXml checks the JUCE binary header,
 * the length, the UTF-8, the absence of DOCTYPE and the nesting depth before parsing the XML.
 * readStoredValue turns a stored property into a finite float. settleStoredParameters walks the
 * state's children and matches them to ranged parameters by id. It drops duplicates, snaps or
 * defaults each value and writes it back. It returns the normalised values for the caller to
 * apply.
 */
#include "plugin/StateReading.h"

#include "editor/PresetFiles.h"
#include "editor/XmlNesting.h"

#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace vorna
{
namespace
{
    // JUCE's state wrapper: "VC2!" read as a little-endian 32-bit number.
    constexpr juce::uint32 stateMagic = 0x21324356;
} // namespace

std::unique_ptr<juce::XmlElement> parseStateXml (const void* data, int sizeInBytes)
{
    // The header takes 8 bytes, so at least one byte of text must follow.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return nullptr;

    // A length with its top bit set reads as negative, as it does in JUCE's reader.
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return nullptr;
    // The text is cut to the bytes actually present. A declared 1000 in a 500-byte block reads
    // 492.
    const int bytes = std::min (sizeInBytes - 8, length);
    // The same size limit applies as for preset files.
    if ((juce::int64) bytes > maxPresetFileBytes)
        return nullptr;

    const auto* utf8 = static_cast<const char*> (data) + 8;
    if (! isWellFormedUtf8 (utf8, (size_t) bytes))
        return nullptr;
    const auto text = juce::String::fromUTF8 (utf8, bytes);
    // A DOCTYPE anywhere, in any letter case, rejects the whole state.
    if (text.containsIgnoreCase ("<!DOCTYPE") || ! xmlNestingWithin (text, maxPresetXmlDepth))
        return nullptr;
    return juce::parseXML (text);
}

std::optional<float> readStoredValue (const juce::var& value)
{
    double number = 0.0;
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        // Bools become 0 or 1 through the var's numeric conversion.
        number = (double) value;
    }
    else if (value.isString())
    {
        const auto text = value.toString().trim().toStdString();
        const char* begin = text.data();
        const char* const end = begin + text.size();
        // from_chars takes a minus sign but no plus sign; one sign at most.
        if (begin != end && *begin == '+')
        {
            ++begin;
            if (begin != end && (*begin == '+' || *begin == '-'))
                return std::nullopt;
        }
        const auto result = std::from_chars (begin, end, number, std::chars_format::general);
        // The whole trimmed string must parse. "1.5dB", "" and "+-1" are rejected, while "+2.5"
        // gives 2.5.
        if (result.ec != std::errc() || result.ptr != end)
            return std::nullopt;
    }
    else
    {
        return std::nullopt;
    }

    const auto f = (float) number;
    // A value such as 1e300 is finite as a double but becomes infinite as a float, so both forms
    // are checked.
    if (! std::isfinite (number) || ! std::isfinite (f))
        return std::nullopt;
    return f;
}

std::vector<std::pair<juce::RangedAudioParameter*, float>> settleStoredParameters (juce::ValueTree& state,
                                                                                   const juce::AudioProcessor& processor)
{
    static const juce::Identifier idAttribute { "id" }, valueAttribute { "value" };

    std::map<juce::String, juce::RangedAudioParameter*> byId;
    // Parameters that are not ranged cannot be matched and are ignored.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            byId.emplace (ranged->paramID, ranged);

    std::vector<std::pair<juce::RangedAudioParameter*, float>> settled;
    std::set<juce::RangedAudioParameter*> seen;
    // i advances only when a child stays. After a removal, the next child shifts into slot i.
    for (int i = 0; i < state.getNumChildren();)
    {
        auto child = state.getChild (i);
        const auto found = byId.find (child.getProperty (idAttribute).toString());
        if (found == byId.end())
        {
            ++i;
            continue;
        }
        auto* p = found->second;
        // The first child for a parameter wins, and later ones are removed from the tree.
        if (! seen.insert (p).second)
        {
            state.removeChild (i, nullptr);
            continue;
        }

        const auto stored = readStoredValue (child.getProperty (valueAttribute));
        // Readable values are clamped and snapped to the range. Unreadable ones fall back to the
        // parameter's default.
        const float real = stored.has_value() ? p->getNormalisableRange().snapToLegalValue (*stored)
                                              : p->convertFrom0to1 (p->getDefaultValue());
        // The tree is rewritten to hold the settled value. Children with unknown ids stay
        // unchanged.
        child.setProperty (valueAttribute, real, nullptr);
        settled.emplace_back (p, p->convertTo0to1 (real));
        ++i;
    }
    return settled;
}
} // namespace vorna
