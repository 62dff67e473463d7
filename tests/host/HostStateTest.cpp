// State chunks as a host hands them to the built bundle: damaged trailers and in-between
// parameter values.
#include "plugin/VORNAProcessor.h"
#include "support/HostRunner.h"

#include <gtest/gtest.h>

using vorna::test::HostRunner;

namespace
{
constexpr const char* marker = "JUCEPrivateData";
constexpr size_t markerSize = 15;

juce::File tempFile (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vorna-host-state-" + name);
}

void writeSizeField (juce::MemoryBlock& chunk, juce::uint64 value)
{
    const auto at = chunk.getSize() - markerSize - sizeof (juce::uint64);
    const auto le = juce::ByteOrder::swapIfBigEndian (value);
    chunk.copyFrom (&le, (int) at, sizeof (le));
}

juce::uint64 readSizeField (const juce::MemoryBlock& chunk)
{
    juce::uint64 v = 0;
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
    ASSERT_GT (good.getSize(), 100u);
    ASSERT_EQ (juce::String (static_cast<const char*> (good.getData()) + good.getSize() - markerSize, markerSize),
               juce::String (marker));
    const auto privateSize = readSizeField (good);
    ASSERT_GT (privateSize, 0u);
    ASSERT_LT (privateSize, 200u);
    const auto total = (juce::uint64) good.getSize();
    const auto privateStart = good.getSize() - markerSize - 8 - (size_t) privateSize;

    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> damage;
    };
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
              for (size_t i = privateStart; i < privateStart + (size_t) privateSize; i += 3)
                  static_cast<char*> (c.getData())[i] ^= (char) 0x5a;
          } },
        { "marker damaged", [] (juce::MemoryBlock& c) { static_cast<char*> (c.getData())[c.getSize() - 4] ^= 0x20; } },
        { "cut inside the trailer", [] (juce::MemoryBlock& c) { c.setSize (c.getSize() - 20); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto chunk = good;
        c.damage (chunk);
        const auto file = tempFile ("damaged.bin");
        ASSERT_TRUE (file.replaceWithData (chunk.getData(), chunk.getSize()));

        const auto info = HostRunner::info ({ "--load-chunk", file.getFullPathName() });
        ASSERT_TRUE (info.isObject()) << "exit " << HostRunner::lastExitCode() << "\n" << HostRunner::lastOutput();
        // The plug-in's own data in front of the trailer is whole: its state comes back.
        EXPECT_EQ ((int) info["currentProgram"], 3);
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
    juce::Random random (1405);
    juce::StringArray saveArgs, restoreArgs;
    for (int i = 0; i < 55; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (local.getParameters()[i]);
        ASSERT_NE (p, nullptr);
        const auto& range = p->getNormalisableRange();
        const float legal = p->convertFrom0to1 (random.nextFloat());
        const float normalised = p->convertTo0to1 (legal);

        // An in-between value on the same step: a third of an interval off, inside the range.
        float nearby = legal;
        if (range.interval > 0.0f)
            nearby = legal + (legal + range.interval * 0.34f <= range.end ? 0.34f : -0.34f) * range.interval;
        else
            nearby = p->convertFrom0to1 (random.nextFloat());
        float between = range.convertTo0to1 (nearby);
        if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr)
            between = normalised > 0.5f ? 0.535f : 0.465f;

        saveArgs.addArray ({ "--set", juce::String (i) + "=" + juce::String (normalised, 9) });
        restoreArgs.addArray ({ "--set", juce::String (i) + "=" + juce::String (between, 9) });
    }

    const auto stateFile = tempFile ("inbetween.bin");
    saveArgs.addArray ({ "--save-state", stateFile.getFullPathName() });
    const auto saved = HostRunner::info (saveArgs);
    ASSERT_TRUE (saved.isObject()) << HostRunner::lastOutput();

    restoreArgs.addArray ({ "--restore", stateFile.getFullPathName() });
    const auto restored = HostRunner::info (restoreArgs);
    ASSERT_TRUE (restored.isObject()) << HostRunner::lastOutput();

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
