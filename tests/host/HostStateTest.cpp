// State chunks as a host hands them to the built bundle: damaged trailers and in-between
// parameter values.
#include "plugin/VORNAProcessor.h"
#include "support/HostRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using vorna::test::HostRunner;

namespace
{
// A chunk ends with the private data, a 64-bit size, and then this marker. The helpers below
// locate the size field by counting back from the end.
constexpr const char* marker = "JUCEPrivateData";
// Length of the marker text without a terminator, counted by hand, so it must change together with
// the marker.
constexpr size_t markerSize = 15;

/** A file in this test case's own HOME: cases run as parallel processes and must not share one. */
juce::File tempFile (const juce::String& name)
{
    // Names are fixed per case; the per-process HOME keeps them apart between test processes.
    return vorna::test::testHome().getChildFile ("vorna-host-state-" + name);
}

// Overwrites the 8 bytes just before the marker, stored little-endian on any machine. For a
// 300-byte chunk these are bytes 277 to 284.
void writeSizeField (juce::MemoryBlock& chunk, juce::uint64 value)
{
    const auto at = chunk.getSize() - markerSize - sizeof (juce::uint64);
    const auto le = juce::ByteOrder::swapIfBigEndian (value);
    chunk.copyFrom (&le, (int) at, sizeof (le));
}

juce::uint64 readSizeField (const juce::MemoryBlock& chunk)
{
    juce::uint64 v = 0;
    // memcpy reads the field wherever it falls, since the chunk gives no alignment for it.
    std::memcpy (&v, static_cast<const char*> (chunk.getData()) + chunk.getSize() - markerSize - sizeof (v), sizeof (v));
    return juce::ByteOrder::swapIfBigEndian (v);
}

using vorna::test::paramNamed;
} // namespace

TEST (HostState, DamagedStateTrailersLeaveTheHostRunningAndTheStateRestored)
{
    // A chunk saved after program 3, then damaged the ways a corrupted project file damages it.
    const auto saved = tempFile ("good.bin");
    ASSERT_TRUE (HostRunner::info ({ "--program", "3", "--save-chunk", saved.getFullPathName() }).isObject())
        << HostRunner::lastOutput();
    juce::MemoryBlock good;
    ASSERT_TRUE (saved.loadFileAsData (good));
    // A chunk this small could not hold both the plug-in's data and the trailer the cases damage.
    ASSERT_GT (good.getSize(), 100u);
    ASSERT_EQ (juce::String (static_cast<const char*> (good.getData()) + good.getSize() - markerSize, markerSize),
               juce::String (marker));
    const auto privateSize = readSizeField (good);
    // A size between 1 and 199 is taken as a sound trailer, so the damaged values below are known
    // to differ from it.
    ASSERT_GT (privateSize, 0u);
    ASSERT_LT (privateSize, 200u);
    const auto total = (juce::uint64) good.getSize();
    // Start of the private data. For a 300-byte chunk with a size of 40, this is 300 - 15 - 8 - 40
    // = 237.
    const auto privateStart = good.getSize() - markerSize - 8 - (size_t) privateSize;

    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> damage;
    };
    // Each case damages a copy of the good chunk. The first leaves it intact, so the expectations
    // are first shown to hold at all.
    const Case cases[] = {
        { "intact", [] (juce::MemoryBlock&) {} },
        { "size all ones", [] (juce::MemoryBlock& c) { writeSizeField (c, ~(juce::uint64) 0); } },
        { "size top bit", [&] (juce::MemoryBlock& c) { writeSizeField (c, privateSize | 0x8000000000000000ull); } },
        { "size of the whole chunk", [&] (juce::MemoryBlock& c) { writeSizeField (c, total); } },
        { "size up to the start", [&] (juce::MemoryBlock& c) { writeSizeField (c, total - markerSize - 8); } },
        { "size one byte too large", [&] (juce::MemoryBlock& c) { writeSizeField (c, total - markerSize - 16 + 1); } },
        { "size off by a flipped bit", [&] (juce::MemoryBlock& c) { writeSizeField (c, privateSize ^ 0x10000u); } },
        { "size zero", [] (juce::MemoryBlock& c) { writeSizeField (c, 0); } },
        { "private data flipped", [&] (juce::MemoryBlock& c) {
              // Every third byte of the private data is XORed with 0x5a, which keeps its length
              // and the size field as they are.
              for (size_t i = privateStart; i < privateStart + (size_t) privateSize; i += 3)
                  static_cast<char*> (c.getData())[i] ^= (char) 0x5a;
          } },
        { "marker damaged", [] (juce::MemoryBlock& c) { static_cast<char*> (c.getData())[c.getSize() - 4] ^= 0x20; } },
        { "cut inside the trailer", [] (juce::MemoryBlock& c) { c.setSize (c.getSize() - 20); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh copy per case, so one case's damage never reaches the next.
        auto chunk = good;
        c.damage (chunk);
        const auto file = tempFile ("damaged.bin");
        ASSERT_TRUE (file.replaceWithData (chunk.getData(), chunk.getSize()));

        const auto info = HostRunner::info ({ "--load-chunk", file.getFullPathName() });
        // Any damage must still end in a report; a host that died or hung leaves no object.
        ASSERT_TRUE (info.isObject()) << "exit " << HostRunner::lastExitCode() << "\n" << HostRunner::lastOutput();
        // The plug-in's own data in front of the trailer is whole: its state comes back.
        EXPECT_EQ ((int) info["currentProgram"], 3);
        // Depth starting with "82" is program 3's value, so this shows the plug-in's own data was
        // read.
        EXPECT_TRUE (paramNamed (info, "Depth")["text"].toString().startsWith ("82"));
        file.deleteFile();
    }
    saved.deleteFile();
}

TEST (HostState, RestoringSetsEveryParameterToItsSavedNormalisedValue)
{
    // The saving instance holds random legal values; the restoring one holds in-between
    // normalised values that round to those same values (0.535 on a switch that was saved on),
    // which the restore must not take for "already there".
    VORNAProcessor local;
    // A fixed seed gives the same values on every run, so a failure repeats.
    juce::Random random (1405);
    juce::StringArray saveArgs, restoreArgs;
    for (int i = 0; i < 55; ++i)
    {
        // The cast gives access to the range. All 55 are expected to be ranged parameters, and the
        // assert stops the test otherwise.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (local.getParameters()[i]);
        ASSERT_NE (p, nullptr);
        const auto& range = p->getNormalisableRange();
        // A random position is turned into a value by the parameter's own conversion, then back to
        // a normalised value for the saving instance.
        const float legal = p->convertFrom0to1 (random.nextFloat());
        const float normalised = p->convertTo0to1 (legal);

        // An in-between value on the same step: a third of an interval off, inside the range.
        float nearby = legal;
        // On a stepped range, the value moves a third of a step up, or down when up would pass the
        // end. With a step of 1, a value of 3 and an end of 10, it becomes 3.34. Continuous ranges
        // take another random value instead.
        if (range.interval > 0.0f)
            nearby = legal + (legal + range.interval * 0.34f <= range.end ? 0.34f : -0.34f) * range.interval;
        else
            nearby = p->convertFrom0to1 (random.nextFloat());
        // The range's own conversion is used here rather than the parameter's, so the in-between
        // value is passed on as it stands.
        float between = range.convertTo0to1 (nearby);
        // For switches, the in-between value stays on the saved side of 0.5: 0.535 when saved on,
        // 0.465 when saved off.
        if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr)
            between = normalised > 0.5f ? 0.535f : 0.465f;

        // Nine decimals keep the normalised value close enough for the 1e-6 comparison below.
        saveArgs.addArray ({ "--set", juce::String (i) + "=" + juce::String (normalised, 9) });
        restoreArgs.addArray ({ "--set", juce::String (i) + "=" + juce::String (between, 9) });
    }

    const auto stateFile = tempFile ("inbetween.bin");
    saveArgs.addArray ({ "--save-state", stateFile.getFullPathName() });
    const auto saved = HostRunner::info (saveArgs);
    ASSERT_TRUE (saved.isObject()) << HostRunner::lastOutput();

    // The in-between values come first in the arguments, then the restore, which must overwrite
    // each of them.
    restoreArgs.addArray ({ "--restore", stateFile.getFullPathName() });
    const auto restored = HostRunner::info (restoreArgs);
    ASSERT_TRUE (restored.isObject()) << HostRunner::lastOutput();

    // Counts the parameters whose restored value is more than 1e-6 from the saved one; none may
    // be.
    int inBetweenBefore = 0;
    for (int i = 0; i < 55; ++i)
    {
        const auto& want = (*saved["parameters"].getArray())[i];
        const auto& got = (*restored["parameters"].getArray())[i];
        EXPECT_NEAR ((double) got["value"], (double) want["value"], 1e-6) << want["name"].toString();
        inBetweenBefore += std::abs ((double) got["value"] - (double) want["value"]) > 1e-6;
    }
    EXPECT_EQ (inBetweenBefore, 0);
    stateFile.deleteFile();
}

//==============================================================================
// Damaged and crafted project states, handed over as a host restores a project file.
namespace
{
/** The plug-in's own parameters come first in the host's list; the wrapper's program and
    bypass parameters follow them. */
constexpr size_t numPluginParameters = 55;

/** A state chunk in JUCE's wrapper around the given XML text, as copyXmlToBinary writes it. */
juce::MemoryBlock stateChunk (const juce::String& text)
{
    // Layout: a 4-byte magic number, the 4-byte UTF-8 length, the text and one zero byte, so "abc"
    // gives 4 + 4 + 3 + 1 = 12 bytes.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String chunkText (const juce::MemoryBlock& chunk)
{
    // Skips the 8-byte header and drops the trailing zero byte, 9 bytes in all. It expects a chunk
    // of that layout with no private-data trailer after the text.
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

/** The plug-in's own chunk after the given host arguments. */
juce::MemoryBlock savedChunk (const juce::StringArray& args)
{
    // Returns an empty block when the host gives no report, which the callers' size asserts catch.
    const auto file = tempFile ("saved-chunk.bin");
    auto all = args;
    all.addArray ({ "--save-chunk", file.getFullPathName() });
    juce::MemoryBlock chunk;
    if (HostRunner::info (all).isObject())
        file.loadFileAsData (chunk);
    file.deleteFile();
    return chunk;
}

/** The state's text with one parameter's stored value replaced by the given text. */
juce::String withValue (const juce::String& text, const juce::String& id, const juce::String& value)
{
    // Returns an empty string when the text is not XML. Every direct child with the matching id is
    // changed, including duplicates.
    auto xml = juce::parseXML (text);
    if (xml == nullptr)
        return {};
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == id)
            child->setAttribute ("value", value);
    // Single-line output keeps the text compact when it is put back into a chunk.
    return xml->toString (juce::XmlElement::TextFormat().singleLine());
}

/** Hands the chunks to one instance in order; the host's view afterwards (void when it died). */
juce::var loadChunks (const std::vector<juce::MemoryBlock>& chunks, const juce::String& command = "info",
                      juce::StringArray extra = {})
{
    // Each chunk becomes a numbered file, passed as "--load-chunk" in the given order; the extra
    // arguments follow all of them.
    juce::StringArray args;
    std::vector<juce::File> files;
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        files.push_back (tempFile ("chunk-" + juce::String ((int) i) + ".bin"));
        // JUCE deletes a file given no bytes; an empty chunk is an empty file.
        files.back().replaceWithData (chunks[i].getData(), chunks[i].getSize());
        if (chunks[i].isEmpty())
            files.back().create();
        args.addArray ({ "--load-chunk", files.back().getFullPathName() });
    }
    args.addArray (extra);
    const auto info = HostRunner::run (command, args);
    // The files are removed whether or not the host produced a report.
    for (auto& f : files)
        f.deleteFile();
    return info;
}

// Empty when the report has no parameter array, as happens when the host died and the report is
// void.
std::vector<double> valuesIn (const juce::var& info)
{
    std::vector<double> values;
    if (auto* arr = info["parameters"].getArray())
        for (const auto& p : *arr)
            values.push_back ((double) p["value"]);
    return values;
}

// Each normalised value must be finite and within 0 to 1, and each text must read as a finite
// number.
void expectEveryValueFiniteAndInRange (const juce::var& info)
{
    ASSERT_NE (info["parameters"].getArray(), nullptr);
    for (const auto& p : *info["parameters"].getArray())
    {
        const double v = p["value"];
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0 && v <= 1.0) << p["name"].toString() << " = " << v;
        EXPECT_TRUE (std::isfinite (p["text"].toString().getDoubleValue())) << p["name"].toString();
    }
}
} // namespace

TEST (HostState, DamagedValuesRestoreAsDefaultsAndTheRestOfTheState)
{
    const auto current = savedChunk ({ "--program", "3" });
    // The damaged states are built from this one, so their untouched values must match its own
    // restore: program 5, Width 0.75 and Trim On 0.
    const auto base = savedChunk ({ "--program", "5", "--set", "Width=0.75", "--set", "Trim On=0" });
    ASSERT_GT (current.getSize(), 100u) << HostRunner::lastOutput();
    ASSERT_GT (base.getSize(), 100u) << HostRunner::lastOutput();
    const auto baseText = chunkText (base);
    // The reference values come from loading the undamaged base chunk alone.
    const auto expected = valuesIn (loadChunks ({ base }));
    ASSERT_GE (expected.size(), 55u);

    struct Case
    {
        const char* id;      // the stored parameter
        const char* name;    // its name as the host lists it
        const char* value;   // what the damaged file holds
        const char* expect;  // "default", "min", "max"
    };
    // Anything that cannot be read or is not finite as a float falls back to the default; 1e39 is
    // beyond float range. Finite values outside the range clamp: 1000 to the top and -1e30 to the
    // bottom.
    const Case cases[] = {
        { "st_width", "Width", "nan", "default" },      { "st_width", "Width", "inf", "default" },
        { "st_width", "Width", "-inf", "default" },     { "st_width", "Width", "1e999", "default" },
        { "st_width", "Width", "", "default" },         { "st_width", "Width", "wide", "default" },
        { "st_width", "Width", "12abc", "default" },    { "st_width", "Width", "1e39", "default" },
        { "st_width", "Width", "base64:AAAA", "default" },
        { "st_width", "Width", "1000", "max" },         { "st_width", "Width", "-1e30", "min" },
        { "trim_on", "Trim On", "nan", "default" },     { "trim_on", "Trim On", "5", "max" },
        { "trim_on", "Trim On", "-3", "min" },          { "depth", "Depth", "-inf", "default" },
        { "lim_gain", "Lim Gain", "NaN", "default" },   { "xover_lo", "Xover Lo", "1e999", "default" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = \"" + c.value + "\"");
        // The current state goes in first, so a damaged value that kept the old setting instead of
        // the default would show.
        const auto info = loadChunks ({ current, stateChunk (withValue (baseText, c.id, c.value)) });
        ASSERT_TRUE (info.isObject()) << "exit " << HostRunner::lastExitCode() << "\n" << HostRunner::lastOutput();
        expectEveryValueFiniteAndInRange (info);

        const auto values = valuesIn (info);
        ASSERT_EQ (values.size(), expected.size());
        const auto& params = *info["parameters"].getArray();
        // Only the plug-in's own parameters are compared. Every one except the damaged one must
        // equal the base restore.
        for (size_t i = 0; i < numPluginParameters; ++i)
        {
            const auto& p = params[(int) i];
            if (p["name"].toString() != c.name)
            {
                EXPECT_NEAR (values[i], expected[i], 1e-6) << p["name"].toString() << ": the rest restores";
                continue;
            }
            // A default is compared as the normalised default the host lists. Min and max are the
            // ends of the normalised range, 0 and 1.
            const double want = juce::String (c.expect) == "default" ? (double) p["default"]
                                                                     : (juce::String (c.expect) == "max" ? 1.0 : 0.0);
            EXPECT_NEAR (values[i], want, 1e-6) << c.name;
        }
        // The damaged value does not cost the program: the base's program 5 is still restored.
        EXPECT_EQ ((int) info["currentProgram"], 5);
    }

    // Every value unreadable at once: all defaults, and the audio stays finite.
    auto xml = juce::parseXML (baseText);
    ASSERT_NE (xml, nullptr);
    for (auto* child : xml->getChildIterator())
        child->setAttribute ("value", "nan");
    const auto out = tempFile ("all-nan.wav");
    const auto rendered = loadChunks ({ current, stateChunk (xml->toString (juce::XmlElement::TextFormat().singleLine())) },
                                      "render", { "--seconds", "1", "--out", out.getFullPathName() });
    ASSERT_TRUE (rendered.isObject()) << HostRunner::lastOutput();
    expectEveryValueFiniteAndInRange (rendered);
    // With every value unreadable, each of the 55 falls back to its own default.
    for (int i = 0; i < (int) numPluginParameters; ++i)
    {
        const auto& p = (*rendered["parameters"].getArray())[i];
        EXPECT_NEAR ((double) p["value"], (double) p["default"], 1e-6) << p["name"].toString();
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (out));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    // The reader is released before the loop below reads the samples already copied into the
    // buffer.
    reader.reset();
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << ch << " / " << i;
    // The magnitude over all channels must pass 0.01, so the fallback state still passes sound
    // rather than silence.
    EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.01f);
    out.deleteFile();
}

TEST (HostState, CraftedStatesAreRefusedWithoutHarmAndAValidStateStillRestoresExactly)
{
    const auto current = savedChunk ({ "--program", "3", "--set", "Width=0.2" });
    // A second state that differs from the first in program, Trim On and Width.
    const auto later = savedChunk ({ "--program", "6", "--set", "Trim On=0", "--set", "Width=0.9" });
    ASSERT_GT (current.getSize(), 100u) << HostRunner::lastOutput();
    ASSERT_GT (later.getSize(), 100u) << HostRunner::lastOutput();
    const auto currentValues = valuesIn (loadChunks ({ current }));
    const auto laterValues = valuesIn (loadChunks ({ later }));
    ASSERT_GE (currentValues.size(), 55u);
    // If the two states matched, a crafted state that got through could not be told apart from one
    // that was refused.
    ASSERT_NE (currentValues, laterValues);

    // Built from the later state, so a crafted state that got through would show in the values.
    const auto text = chunkText (later);
    // The root element's opening tag, up to its first '>' including its attributes.
    const auto root = text.fromFirstOccurrenceOf ("<VORNA", true, false).upToFirstOccurrenceOf (">", true, false);
    // Everything between the root's opening and closing tags, so crafted states can add to the
    // real parameters.
    const auto paramsOnly = text.fromFirstOccurrenceOf (root, false, false).upToLastOccurrenceOf ("</VORNA>", false, false);
    const juce::String header ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ");

    // 4096 random bytes from a fixed seed, with no header at all.
    juce::MemoryBlock random (4096);
    juce::Random rng (37);
    rng.fillBitsRandomly (random.getData(), random.getSize());

    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
    };
    // 3 << 20 is 3,145,728 characters. The repeated case adds 5000 elements whose value is "nan",
    // and the nesting case opens and closes 50,000 levels.
    const Case cases[] = {
        { "not XML", stateChunk ("this is not a plug-in state at all") },
        { "random bytes", random },
        { "empty", {} },
        { "empty text", stateChunk ({}) },
        { "wrapper only", stateChunk (" ") },
        { "foreign root", stateChunk (text.replace ("<VORNA ", "<OTHER ").replace ("</VORNA>", "</OTHER>")) },
        { "a megabyte attribute", stateChunk (text.replace ("<VORNA ", "<VORNA presetName=\"" + juce::String::repeatedString ("x", 3 << 20) + "\" x=\"")) },
        { "repeated parameter elements", stateChunk (header + root + paramsOnly
                                                     + juce::String::repeatedString ("<PARAM id=\"depth\" value=\"nan\"/>", 5000)
                                                     + "</VORNA>") },
        { "deep nesting", stateChunk (header + root + paramsOnly + juce::String::repeatedString ("<a>", 50000)
                                      + juce::String::repeatedString ("</a>", 50000) + "</VORNA>") },
        { "document type", stateChunk ("<!DOCTYPE VORNA [<!ENTITY e \"1\">]>" + text.fromFirstOccurrenceOf ("?>", false, false)) },
    };

    // Collects every chunk in order for the final run, which begins with the current state.
    std::vector<juce::MemoryBlock> everything { current };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each crafted chunk is loaded after the current state. The values must then equal the
        // current state's exactly, not just nearly.
        const auto info = loadChunks ({ current, c.chunk });
        ASSERT_TRUE (info.isObject()) << "exit " << HostRunner::lastExitCode() << "\n" << HostRunner::lastOutput().substring (0, 2000);
        expectEveryValueFiniteAndInRange (info);
        const auto values = valuesIn (info);
        ASSERT_EQ (values.size(), currentValues.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ (values[i], currentValues[i]) << (*info["parameters"].getArray())[(int) i]["name"].toString();
        // Program 3 from the current state stays selected, so the refusal touched nothing.
        EXPECT_EQ ((int) info["currentProgram"], 3);
        everything.push_back (c.chunk);
    }

    // After every one of them in a row, a valid state restores every parameter exactly.
    everything.push_back (later);
    // One instance takes the current state, every crafted chunk in turn and then the later state,
    // so damage left behind by any of them would show.
    const auto info = loadChunks (everything);
    ASSERT_TRUE (info.isObject()) << HostRunner::lastOutput().substring (0, 2000);
    const auto values = valuesIn (info);
    ASSERT_EQ (values.size(), laterValues.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (values[i], laterValues[i]) << i;
    EXPECT_EQ ((int) info["currentProgram"], 6);
}

TEST (HostState, AStateSavedByAnEarlierBuildRestoresEveryParameterExactly)
{
    // Saved by an earlier build, with its own report after restoring it (tests/data/earlier-state).
    const juce::File data (VORNA_TEST_SOURCE_DIR "/tests/data/earlier-state");
    // The stored chunk and the report that was taken after restoring it are read from the test
    // data folder.
    juce::MemoryBlock chunk;
    ASSERT_TRUE (data.getChildFile ("chunk.bin").loadFileAsData (chunk));
    const auto expected = juce::JSON::parse (data.getChildFile ("restored.json"));
    ASSERT_NE (expected["parameters"].getArray(), nullptr);
    const auto& want = *expected["parameters"].getArray();

    // Restored over another program, so a value the restore missed would show.
    const auto before = loadChunks ({}, "info", { "--program", "2" });
    const auto info = loadChunks ({ chunk }, "info", { "--program", "2" });
    ASSERT_TRUE (before.isObject()) << HostRunner::lastOutput();
    ASSERT_TRUE (info.isObject()) << "exit " << HostRunner::lastExitCode() << "\n" << HostRunner::lastOutput();
    ASSERT_NE (info["parameters"].getArray(), nullptr);
    const auto& got = *info["parameters"].getArray();
    // The lists must have the same length, so each index names the same parameter in both reports.
    ASSERT_EQ (got.size(), want.size());

    int differedBefore = 0;
    for (int i = 0; i < want.size(); ++i)
    {
        const auto name = want[i]["name"].toString();
        EXPECT_EQ (got[i]["name"].toString(), name);
        // Values must match exactly, not within a tolerance.
        EXPECT_EQ ((double) got[i]["value"], (double) want[i]["value"]) << name;
        // Counts the parameters whose value without the chunk differs from the expected one.
        differedBefore += std::not_equal_to<double>() (before["parameters"][i]["value"], want[i]["value"]);
    }
    // More than 55 * 3 / 4 = 41 parameters must differ, so most of the exact matches above come
    // from the restore itself.
    EXPECT_GT (differedBefore, (int) numPluginParameters * 3 / 4);
    EXPECT_EQ ((int) info["currentProgram"], (int) expected["currentProgram"]);
}
