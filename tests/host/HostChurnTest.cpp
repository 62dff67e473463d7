// Instances opened, played and closed in a row, as plug-in validators do, through JUCE's own
// VST3 hosting: its Linux run loop calls a plug-in's descriptor callbacks in rounds, and an earlier
// callback of a round may delete the last instance and with it the run loop state that the later
// ones use. Our JUCE skips those (scripts/patches); a host without that fix may still call one, so
// a plug-in must leave its message queue alone unless it has something to report.
#include "support/HostRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using vorna::test::HostRunner;

namespace
{
/** A file in this test case's own HOME: cases run as parallel processes and must not share one. */
juce::File churnFile (const juce::String& name)
{
    return vorna::test::testHome().getChildFile ("vorna-host-churn-" + name);
}
} // namespace

TEST (HostChurn, InstancesOpenedPlayedAndClosedInARowLeaveTheHostRunning)
{
    // Each deletion waits 30 ms in the queue, longer than any steady poll would leave the
    // plug-in's descriptor quiet, and is then dispatched in one round with whatever it posted.
    const int rounds = 200;
    const auto info = HostRunner::run ("churn", { "--rounds", juce::String (rounds), "--seconds", "0.05", "--signal",
                                                  "noise:-20", "--delete-wait", "30" });
    ASSERT_TRUE (info.isObject()) << "exit " << HostRunner::lastExitCode() << "\n" << HostRunner::lastOutput();
    EXPECT_EQ ((int) info["rounds"], rounds);
}

TEST (HostChurn, InstancesDeletedAsTheirOwnUpdateIsDueLeaveTheHostRunning)
{
    // A state with AUTO GAIN armed: its result is the plug-in's own update, due once the music
    // has played for some seconds, with no editor open.
    const auto saved = churnFile ("plain.bin");
    ASSERT_TRUE (HostRunner::info ({ "--save-chunk", saved.getFullPathName() }).isObject()) << HostRunner::lastOutput();
    juce::MemoryBlock chunk;
    ASSERT_TRUE (saved.loadFileAsData (chunk));
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("limAuto", 1);
    juce::MemoryBlock armed;
    juce::AudioProcessor::copyXmlToBinary (*xml, armed);
    const auto armedFile = churnFile ("armed.bin");
    ASSERT_TRUE (armedFile.replaceWithData (armed.getData(), armed.getSize()));

    // The first round finds when the update lands; the others stop playing at blocks spread
    // over the 60 ms before it and delete the instance with the request just raised, its update
    // about to be posted or already waiting.
    const int rounds = 30;
    const auto info = HostRunner::run ("churn", { "--race-update", "--rounds", juce::String (rounds), "--seconds", "30",
                                                  "--signal", "demo", "--load-chunk", armedFile.getFullPathName(),
                                                  "--delete-wait", "30" });
    ASSERT_TRUE (info.isObject()) << "exit " << HostRunner::lastExitCode() << "\n" << HostRunner::lastOutput();
    EXPECT_EQ ((int) info["rounds"], rounds);
    EXPECT_GT ((int) info["updateBlock"], 0) << "the update works with no editor";
    EXPECT_GT ((int) info["raceWindowBlocks"], 1);

    saved.deleteFile();
    armedFile.deleteFile();
}
