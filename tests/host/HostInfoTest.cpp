/*
 * Runs the built plug-in through the host runner's info command and checks what a host sees:
 * identity, category and tail, the parameter list against the processor's own table, the program
 * names, and which bus layouts are accepted. Other cases set Output by its text and pick a
 * program, and save state in one host process and load it in another, comparing texts. Each case
 * starts a fresh host process, and a report that is not a JSON object fails at once with the
 * host's output attached.
 */
#include "plugin/VORNAProcessor.h"
#include "support/HostRunner.h"

#include <gtest/gtest.h>

using vorna::test::HostRunner;

TEST (HostInfo, IdentityParametersProgramsTailAndLayouts)
{
    const auto info = HostRunner::info ({ "--rate", "48000", "--block", "512" });
    ASSERT_TRUE (info.isObject()) << HostRunner::lastOutput();

    EXPECT_EQ (info["name"].toString(), "VORNA");
    EXPECT_EQ (info["vendor"].toString(), "QUIRSO");
    EXPECT_EQ (info["version"].toString(), "1.28.30");
    EXPECT_TRUE (info["category"].toString().contains ("Fx"));
    EXPECT_TRUE (info["category"].toString().contains ("Dynamics"));
    EXPECT_DOUBLE_EQ ((double) info["tail"], 0.1);

    const auto* params = info["parameters"].getArray();
    ASSERT_NE (params, nullptr);
    // 57 entries: the 55 compared against the table below, then Bypass at 55 and Program at 56,
    // which the loop leaves out.
    ASSERT_EQ (params->size(), 57);
    // The host sees the table in order, with the processor's own defaults and texts.
    VORNAProcessor local;
    for (int i = 0; i < 55; ++i)
    {
        const auto& spec = vorna::parameterTable()[(size_t) i];
        auto* mine = local.getParameters()[i];
        const auto& seen = (*params)[i];
        EXPECT_EQ (seen["name"].toString(), juce::String (spec.name)) << i;
        EXPECT_NEAR ((double) seen["default"], mine->getDefaultValue(), 1e-6) << spec.id;
        // The default text comes from formatting the default value with getText, allowing up to
        // 256 characters, just as the host formats it.
        EXPECT_EQ (seen["defaultText"].toString(), mine->getText (mine->getDefaultValue(), 256)) << spec.id;
        EXPECT_EQ (seen["text"].toString(), mine->getCurrentValueAsText()) << spec.id;
    }
    // Index 54 is the last entry compared from the table and the only one of the first 55 that is
    // not automatable, as the loop below checks for indices 0 to 53.
    EXPECT_EQ ((*params)[54]["name"].toString(), "Output");
    EXPECT_FALSE ((bool) (*params)[54]["automatable"]);
    for (int i = 0; i < 54; ++i)
        EXPECT_TRUE ((bool) (*params)[i]["automatable"]) << i;
    EXPECT_EQ ((*params)[54]["text"].toString(), "-0.1 dB");
    EXPECT_EQ ((*params)[55]["name"].toString(), "Bypass");
    EXPECT_EQ ((*params)[56]["name"].toString(), "Program");

    const auto* programs = info["programs"].getArray();
    ASSERT_NE (programs, nullptr);
    // Index 3 is the program the other cases select with "--program 3"; index 5 is the one the
    // state test saves.
    const char* programNames[] = { "VORNA Full Reset", "Gentle", "Classic", "Slam", "Bright", "Warm", "Vox", "Drums", "Synth" };
    ASSERT_EQ (programs->size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ ((*programs)[i].toString(), programNames[i]);

    const auto layouts = info["layouts"];
    // Layout keys read input/output: one input channel may feed two outputs, but two inputs may
    // not be folded into one output.
    EXPECT_TRUE ((bool) layouts["mono/mono"]);
    EXPECT_TRUE ((bool) layouts["stereo/stereo"]);
    EXPECT_TRUE ((bool) layouts["mono/stereo"]);
    EXPECT_FALSE ((bool) layouts["stereo/mono"]);
    EXPECT_FALSE ((bool) layouts["quad/quad"]);
    EXPECT_FALSE ((bool) layouts["stereo/5.1"]);
}

namespace
{
using vorna::test::paramNamed;
} // namespace

TEST (HostInfo, OutputGainTextsAndProgramSelection)
{
    // A text this low lands at the floor, which the plug-in shows as "-inf" rather than a number.
    const auto floor = HostRunner::info ({ "--set-text", "Output=-59.5" });
    ASSERT_TRUE (floor.isObject()) << HostRunner::lastOutput();
    EXPECT_EQ (paramNamed (floor, "Output")["text"].toString(), "-inf");

    // After both switches, the report still shows Output at 12.0 dB. Depth's text beginning with
    // "82" marks program 3, the same sign the state tests use to tell that program 3 came back.
    const auto top = HostRunner::info ({ "--set-text", "Output=12", "--program", "3" });
    ASSERT_TRUE (top.isObject()) << HostRunner::lastOutput();
    EXPECT_EQ (paramNamed (top, "Output")["text"].toString(), "12.0 dB");
    EXPECT_EQ ((int) top["currentProgram"], 3);
    EXPECT_TRUE (paramNamed (top, "Depth")["text"].toString().startsWith ("82"));
}

TEST (HostInfo, StateSavedByOneInstanceRestoresInAnother)
{
    const auto dir = juce::File::createTempFile ("vorna-state");
    const auto stateFile = dir.withFileExtension (".bin");
    // Program 5 is selected, then L Threshold is changed, so the saved state differs from the
    // program's stored values.
    const auto saved = HostRunner::info ({ "--program", "5", "--set-text", "L Threshold=-40", "--save-state",
                                           stateFile.getFullPathName() });
    ASSERT_TRUE (saved.isObject()) << HostRunner::lastOutput();
    ASSERT_TRUE (stateFile.existsAsFile());

    const auto restored = HostRunner::info ({ "--load-state", stateFile.getFullPathName() });
    ASSERT_TRUE (restored.isObject()) << HostRunner::lastOutput();
    EXPECT_EQ ((int) restored["currentProgram"], 5);
    // Only these five texts are compared, including L Threshold, whose value differs from program
    // 5's own.
    for (const char* name : { "Depth", "L Gain", "H Gain", "L Threshold", "Output" })
        EXPECT_EQ (paramNamed (restored, name)["text"].toString(), paramNamed (saved, name)["text"].toString()) << name;
    stateFile.deleteFile();
}
