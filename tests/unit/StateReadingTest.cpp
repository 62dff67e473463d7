/*
 * Tests how stored plug-in state is read back. readStoredValue yields a float only for a whole,
 * finite number. parseStateXml unwraps a block made of a magic, a length, UTF-8 text and a closing
 * zero, and refuses bad lengths, another magic, a document type, too much depth or size, and
 * malformed UTF-8. settleStoredParameters clamps, snaps or defaults each known PARAM and removes
 * repeats.
 */
#include "editor/PresetFiles.h"
#include "plugin/StateReading.h"
#include "plugin/VORNAProcessor.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

using namespace vorna;

namespace
{
// Writes the magic, a 32-bit length, the UTF-8 text and then a zero byte. The length defaults to
// the text's byte count; passing one lets a test name a length that disagrees with the data.
juce::MemoryBlock wrapState (const juce::String& text, std::optional<juce::uint32> length = {})
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // The cast to int keeps the bit pattern, so 0x80000010u is written with its top bit set.
    out.writeInt ((int) length.value_or ((juce::uint32) text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::XmlElement> parseBlock (const juce::MemoryBlock& b)
{
    return parseStateXml (b.getData(), (int) b.getSize());
}
} // namespace

TEST (StateReading, StoredValuesReadOnlyAsWholeFiniteNumbers)
{
    // Text is read whole with surrounding spaces allowed. 1e-50 underflows to 0, while 1e39
    // overflows float and is refused, as are hex, commas, trailing letters and doubled signs.
    // Non-text vars are read too: a double, an int, and true as 1; NaN, 1e300, void and binary
    // data are refused.
    const struct { juce::var value; std::optional<float> expected; } cases[] = {
        { "1.5", 1.5f },       { " -2 ", -2.0f },     { "+3", 3.0f },         { "1e3", 1000.0f },
        { "-0.1000000014901161", -0.1f },             { "20", 20.0f },        { "1e-50", 0.0f },
        { "nan", {} },         { "NaN", {} },         { "inf", {} },          { "-inf", {} },
        { "1e999", {} },       { "1e39", {} },        { "", {} },             { "wide", {} },
        { "12abc", {} },       { "0x10", {} },        { "--1", {} },          { "+-1", {} },
        { "1,5", {} },         { juce::var (2.5), 2.5f },                     { juce::var (3), 3.0f },
        { juce::var (true), 1.0f },                   { juce::var (std::numeric_limits<double>::quiet_NaN()), {} },
        { juce::var (1.0e300), {} },                  { juce::var(), {} },
        { juce::var (juce::MemoryBlock (4, true)), {} },
    };
    for (const auto& c : cases)
    {
        const auto got = readStoredValue (c.value);
        // ASSERT stops the case before an empty expected value would be dereferenced.
        ASSERT_EQ (got.has_value(), c.expected.has_value()) << c.value.toString();
        if (got.has_value())
        {
            // "-0.1000000014901161" equals -0.1f because that text is the float's own value
            // written as a double.
            EXPECT_FLOAT_EQ (*got, *c.expected) << c.value.toString();
        }
    }
}

TEST (StateReading, TheWrapperIsReadAsJuceReadsItAndRefusedBeforeTheParserWhenTooLargeOrTooDeep)
{
    const juce::String good ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VORNA presetName=\"x\"><PARAM id=\"depth\" value=\"10\"/></VORNA>");
    // Wraps levels - 1 nested <a> elements in VORNA, so the total depth equals levels; nested
    // (maxPresetXmlDepth) is the deepest document accepted.
    const auto nested = [] (int levels) {
        return "<VORNA>" + juce::String::repeatedString ("<a>", levels - 1) + juce::String::repeatedString ("</a>", levels - 1)
               + "</VORNA>";
    };

    ASSERT_NE (parseBlock (wrapState (good)), nullptr);
    EXPECT_EQ (parseBlock (wrapState (good))->getTagName(), "VORNA");
    // A length beyond the data reads the data that is there, as JUCE's reader does.
    EXPECT_NE (parseBlock (wrapState (good, 100000)), nullptr);
    EXPECT_NE (parseBlock (wrapState (nested (maxPresetXmlDepth))), nullptr);

    // Each block below is expected to give null, named so a failure shows which one.
    const struct { const char* name; juce::MemoryBlock block; } refused[] = {
        { "one level too deep", wrapState (nested (maxPresetXmlDepth + 1)) },
        { "tens of thousands of levels", wrapState (nested (60000)) },
        { "larger than a preset file", wrapState (good.replace ("\"x\"", "\"" + juce::String::repeatedString ("x", (int) maxPresetFileBytes) + "\"")) },
        { "document type", wrapState ("<!DOCTYPE VORNA><VORNA/>") },
        { "length zero", wrapState (good, 0u) },
        { "length with the top bit", wrapState (good, 0x80000010u) },
        { "not XML", wrapState ("plain words") },
        { "eight bytes", juce::MemoryBlock (wrapState (good).getData(), 8) },
        { "another magic", [&] { auto b = wrapState (good); static_cast<char*> (b.getData())[0] = 'W'; return b; }() },
    };
    for (const auto& c : refused)
        EXPECT_EQ (parseBlock (c.block), nullptr) << c.name;
    // Null data is refused even when a nonzero size is given.
    EXPECT_EQ (parseStateXml (nullptr, 100), nullptr);
}

TEST (StateReading, TextThatIsNotWellFormedUtf8IsRefused)
{
    // The wrapper around raw bytes, with the length field naming exactly them.
    const auto wrapBytes = [] (const std::string& text, std::optional<juce::uint32> length = {}) {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) length.value_or ((juce::uint32) text.size()));
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    };
    const std::string good = "<VORNA presetName=\"x\"><PARAM id=\"depth\" value=\"10\"/></VORNA>";

    const struct { const char* name; juce::MemoryBlock block; bool accepted; } cases[] = {
        { "plain", wrapBytes (good), true },
        { "Japanese in a name", wrapBytes ("<VORNA presetName=\"\xE3\x82\xA6\xE3\x82\xA9\"/>"), true },
        { "length reaching the closing zero", wrapBytes (good, (juce::uint32) good.size() + 100), true },
        { "a sequence cut off at the end", wrapBytes (good + "\xE3\x81"), false },
        { "a sequence cut off inside the text", wrapBytes ("<VORNA>\xE3\x81"), false },
        { "a sequence cut off inside a value", wrapBytes ("<VORNA presetName=\"\xE3"), false },
        { "a lead byte before the closing zero", wrapBytes (good + "\xE3", (juce::uint32) good.size() + 100), false },
        { "a lone continuation byte", wrapBytes ("<VORNA presetName=\"\x81\"/>"), false },
        { "an overlong form", wrapBytes ("<VORNA presetName=\"\xC0\xAF\"/>"), false },
        { "a surrogate", wrapBytes ("<VORNA presetName=\"\xED\xA0\x80\"/>"), false },
        { "Latin-1", wrapBytes ("<VORNA presetName=\"caf\xE9\"/>"), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseBlock (c.block) != nullptr, c.accepted) << c.name;
}

TEST (StateReading, StoredParametersSettleIntoTheirRangesWithTheFirstOfEachKept)
{
    VORNAProcessor p;
    juce::ValueTree state ("VORNA");
    // Appends a PARAM child with the given id, and a value property only when the value is not
    // void.
    const auto add = [&state] (const juce::String& id, const juce::var& value) {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        if (! value.isVoid())
            child.setProperty ("value", value, nullptr);
        state.appendChild (child, nullptr);
    };
    add ("depth", "40");
    add ("st_width", "1000");   // above the range: its end
    add ("trim_gain", "-1e30"); // below: its start
    add ("gain_l", "nan");      // unreadable: the default
    add ("gain_m", {});         // no value at all: the default
    add ("depth", "nan");       // a second depth: removed
    add ("no_such_id", "nan");  // not ours: left alone
    add ("eq_q", "0.333");      // snapped to the parameter's steps

    // One pair per kept known parameter: depth, st_width, trim_gain, gain_l, gain_m and eq_q, six
    // in all.
    const auto settled = settleStoredParameters (state, p);
    ASSERT_EQ (settled.size(), 6u);
    // Eight children went in; the second depth is removed, and the unknown id stays untouched,
    // leaving seven.
    EXPECT_EQ (state.getNumChildren(), 7);

    const auto stored = [&state] (const char* id) {
        return (float) state.getChildWithProperty ("id", id).getProperty ("value");
    };
    EXPECT_FLOAT_EQ (stored ("depth"), 40.0f);
    // The range ends for width and trim, 100 and -30, come from the processor's parameters; the
    // two gains fall back to their default of 0.
    EXPECT_FLOAT_EQ (stored ("st_width"), 100.0f);
    EXPECT_FLOAT_EQ (stored ("trim_gain"), -30.0f);
    EXPECT_FLOAT_EQ (stored ("gain_l"), 0.0f);
    EXPECT_FLOAT_EQ (stored ("gain_m"), 0.0f);
    EXPECT_EQ (state.getChildWithProperty ("id", "no_such_id").getProperty ("value").toString(), "nan");
    // Every normalised value is finite and within 0 to 1, and equals the conversion of the value
    // left in the tree, so the returned pairs and the rewritten state agree.
    for (const auto& [parameter, normalised] : settled)
    {
        EXPECT_TRUE (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f) << parameter->paramID;
        EXPECT_FLOAT_EQ (normalised, parameter->convertTo0to1 ((float) state.getChildWithProperty ("id", parameter->paramID).getProperty ("value")))
            << parameter->paramID;
    }
    const auto* eqQ = p.parameters.getParameter ("eq_q");
    // The expected value comes from the parameter's own range, so the test follows whatever step
    // size eq_q has.
    EXPECT_FLOAT_EQ (stored ("eq_q"), eqQ->getNormalisableRange().snapToLegalValue (0.333f));
}
