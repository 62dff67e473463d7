/*
 * Tests the factory programs and the saved state of VORNAProcessor. The program tests pick
 * programs by index and compare every parameter, the preset name and the processor's flags with
 * what each program should leave. The state tests build blobs with getStateInformation, or build
 * them by hand, and feed them to fresh processors. A valid blob is the 4-byte magic, a 4-byte
 * little-endian text length, the XML text and one zero byte. Each refused blob must leave every
 * parameter unchanged and clear only the pending-work flags. The helpers stateOf and snapshot turn
 * a processor into a blob or a list of values that can be compared.
 */
#include "unit/ProcessorTestSupport.h"
#include "plugin/Programs.h"
#include "plugin/VORNAProcessor.h"
#include "support/ParameterHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;
using vorna::test::real;
using vorna::test::setReal;

namespace
{
using vorna::test::presetName;

// Returns the blob by value, so each call gives its own copy that a test can edit freely.
juce::MemoryBlock stateOf (VORNAProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

// Every parameter's real value, for "nothing changed" checks.
std::vector<float> snapshot (VORNAProcessor& p)
{
    std::vector<float> v;
    // The values follow parameterTable's order, so two snapshots can be compared element by
    // element with ==.
    for (const auto& spec : parameterTable())
        v.push_back (real (p, spec.id));
    return v;
}
} // namespace

TEST (Programs, FreshProcessorIsTheFullReset)
{
    VORNAProcessor p;
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (presetName (p), "VORNA Full Reset");
    EXPECT_FALSE (p.undoManager.canUndo());
    for (const auto& spec : parameterTable())
        EXPECT_NEAR (real (p, spec.id), spec.defaultValue, 1e-4 + std::abs (spec.defaultValue) * 1e-6) << spec.id;
}

TEST (Programs, NamesAndOutOfRangeIndices)
{
    VORNAProcessor p;
    for (int i = 0; i < numFactoryPrograms; ++i)
        EXPECT_EQ (p.getProgramName (i), juce::String (factoryPrograms[(size_t) i].name));
    EXPECT_TRUE (p.getProgramName (-1).isEmpty());
    // 9 is past the last program; the clamp test below shows stored programs stop at 8.
    EXPECT_TRUE (p.getProgramName (9).isEmpty());

    p.setCurrentProgram (4);
    const auto before = snapshot (p);
    // Each bad index must leave program 4 ("Bright"), every parameter and the preset name exactly
    // as they were.
    for (int bad : { -1, 9, 1000 })
    {
        p.setCurrentProgram (bad);
        EXPECT_EQ (p.getCurrentProgram(), 4);
        EXPECT_EQ (snapshot (p), before);
        EXPECT_EQ (presetName (p), "Bright");
    }
}

TEST (Programs, SlamWritesItsRowAndResetListAndKeepsTheRest)
{
    VORNAProcessor p;
    // Move the reset-list IDs and some untouched ones away from their defaults first.
    setReal (p, "thresh_l", -40.0f);
    setReal (p, "xover_lo", 200.0f);
    setReal (p, "trim_gain", 5.0f);
    setReal (p, "eq_on", 1.0f);
    setReal (p, "eq_air_freq", 5000.0f);
    setReal (p, "lim_gain", 7.0f);
    // Moves each reset-list parameter to the far end from its default: a normalised default above
    // 0.5 goes to 0, any other goes to 1. This way every one is surely off its default before the
    // program loads.
    for (const auto* id : programResetList)
    {
        auto* r = p.parameters.getParameter (id);
        r->setValueNotifyingHost (r->getDefaultValue() > 0.5f ? 0.0f : 1.0f);
    }

    p.setCurrentProgram (3);

    struct Expect { const char* id; float v; };
    // eq_on, eq_air_freq and lim_gain were moved above and the row sets them back. thresh_l,
    // xover_lo and trim_gain keep the values set above, which shows that the program leaves alone
    // any ID outside its row and the reset list.
    const Expect row[] = { { "depth", 82 }, { "gain_h", 2 }, { "gain_m", 1 }, { "gain_l", 2 }, { "eq_on", 0 },
                           { "eq_freq", 20 }, { "eq_q", 1.2f }, { "eq_lc_on", 1 }, { "eq_air_on", 1 },
                           { "eq_air_gain", 0 }, { "eq_air_freq", 2000 }, { "eq_air_q", 0.4f }, { "eq_air_slope", 0 },
                           { "st_width", 0 }, { "st_focus", 0 }, { "st_mode", 0 }, { "lim_gain", 0 },
                           { "thresh_l", -40 }, { "xover_lo", 200 }, { "trim_gain", 5 } };
    for (const auto& e : row)
        EXPECT_NEAR (real (p, e.id), e.v, 1e-3) << e.id;
    for (const auto* id : programResetList)
        EXPECT_NEAR (real (p, id), findParamSpec (id)->defaultValue, 1e-4) << id;

    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_EQ (presetName (p), "Slam");
}

TEST (Programs, FullResetReturnsEveryParameterAndRequestsTrimClear)
{
    VORNAProcessor p;
    setReal (p, "out_gain", 5.0f);
    setReal (p, "lim_ceil", -3.0f);
    p.setCurrentProgram (8);
    // Clears the flag that program 8 may have raised, so the check after program 0 shows that
    // program 0 raises it itself.
    p.trimResetRequest = false;

    p.setCurrentProgram (0);
    for (const auto& spec : parameterTable())
        EXPECT_NEAR (real (p, spec.id), spec.defaultValue, 1e-4 + std::abs (spec.defaultValue) * 1e-6) << spec.id;
    EXPECT_TRUE (p.trimResetRequest.load());
    EXPECT_EQ (presetName (p), "VORNA Full Reset");
}

TEST (Programs, PresetNameIsUndoableAndNotifiesOncePerChange)
{
    VORNAProcessor p;
    struct Counter : juce::ValueTree::Listener
    {
        int n = 0;
        // Adds 1 only for presetName changes, since the bool comparison counts as 0 or 1.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override { n += id == juce::Identifier ("presetName"); }
    } counter;
    p.parameters.state.addListener (&counter);

    p.undoManager.beginNewTransaction();
    p.setPresetNameProperty ("Alpha");
    // The second set of the same value must not notify again, so the count stays at 1.
    p.setPresetNameProperty ("Alpha");
    EXPECT_EQ (counter.n, 1);
    // Undo brings back the default name, which shows the property was written through undoManager
    // inside the open transaction.
    p.undoManager.undo();
    EXPECT_EQ (presetName (p), "VORNA Full Reset");
    p.parameters.state.removeListener (&counter);
}

TEST (State, BlobLayoutIsMagicLengthXmlAndZero)
{
    VORNAProcessor p;
    const auto b = stateOf (p);
    // Size is 4 magic + 4 length + text + 1 zero byte; a 100-byte XML text gives 109 bytes, so
    // anything of 9 or fewer holds no text.
    ASSERT_GT (b.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (b.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ ((size_t) length, b.getSize() - 9);
    EXPECT_EQ (bytes[b.getSize() - 1], 0);
    const juce::String xml (juce::CharPointer_UTF8 (bytes + 8), (size_t) length);
    EXPECT_TRUE (xml.startsWith ("<?xml"));
    auto parsed = juce::parseXML (xml);
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->hasTagName ("VORNA"));
    EXPECT_EQ (parsed->getIntAttribute ("program", -1), 0);
    EXPECT_NE (parsed->getChildByAttribute ("id", "depth"), nullptr);
}

TEST (State, RoundTripThroughAFreshInstance)
{
    VORNAProcessor a;
    a.setCurrentProgram (5);
    juce::Random random (7);
    // Sets random normalised values on every parameter, so the round trip checks values that are
    // not defaults.
    for (auto* param : a.getParameters())
        param->setValueNotifyingHost (random.nextFloat());
    a.parameters.state.setProperty ("limAuto", true, nullptr);
    a.parameters.state.setProperty ("outAuto", true, nullptr);
    a.parameters.state.setProperty ("outTarget", 1, nullptr);
    a.parameters.state.setProperty ("rackMask", 5, nullptr);
    a.parameters.state.setProperty ("quirsoOrigin", "x", nullptr);
    const auto blob = stateOf (a);

    VORNAProcessor b;
    const int generation = b.stateGeneration;
    b.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (b.getCurrentProgram(), 5);
    // The program number travels in the XML but is taken out of the tree once it has been applied.
    EXPECT_FALSE (b.parameters.state.hasProperty ("program"));
    for (const auto& spec : parameterTable())
        EXPECT_FLOAT_EQ (real (b, spec.id), real (a, spec.id)) << spec.id;
    EXPECT_EQ (b.parameters.state.getProperty ("rackMask"), juce::var (5));
    EXPECT_EQ (b.parameters.state.getProperty ("quirsoOrigin").toString(), "x");
    EXPECT_EQ (presetName (b), "Warm");
    EXPECT_TRUE (b.limAuto.load());
    EXPECT_TRUE (b.outAuto.load());
    // Loading outAuto as true also sets outAutoLatched.
    EXPECT_TRUE (b.outAutoLatched.load());
    EXPECT_EQ (b.outTarget.load(), 1);
    // A successful load raises stateGeneration by exactly one and leaves nothing to undo.
    EXPECT_EQ (b.stateGeneration.load(), generation + 1);
    EXPECT_FALSE (b.undoManager.canUndo());
}

TEST (State, RefusedBlobsChangeNothingButDropPendingWork)
{
    VORNAProcessor source;
    source.setCurrentProgram (2);
    const auto good = stateOf (source);

    juce::MemoryOutputStream foreignXml;
    {
        juce::XmlElement other ("OTHER");
        other.setAttribute ("program", 4);
        juce::MemoryBlock b;
        juce::AudioProcessor::copyXmlToBinary (other, b);
        foreignXml.write (b.getData(), b.getSize());
    }

    auto topBitLength = good;
    // Byte 7 is the high byte of the little-endian length, so this makes the length at least 2^31.
    static_cast<unsigned char*> (topBitLength.getData())[7] |= 0x80;

    juce::MemoryBlock notXml;
    notXml.append ("VC2!", 4);
    // swapIfBigEndian stores the length little-endian on any host, as the layout needs.
    const uint32_t len = juce::ByteOrder::swapIfBigEndian ((uint32_t) 5);
    notXml.append (&len, 4);
    // Five '<' plus the explicit "\0" as the terminator: 6 bytes of text that is not XML.
    notXml.append ("<<<<<\0", 6);

    // Empty; header only; wrong magic; oversized length; text that is not XML; a well-formed
    // copyXmlToBinary blob whose root is OTHER.
    const std::vector<juce::MemoryBlock> bad {
        juce::MemoryBlock(),
        juce::MemoryBlock (good.getData(), 8),
        juce::MemoryBlock ("RIFF0000garbage", 15),
        topBitLength,
        notXml,
        foreignXml.getMemoryBlock(),
    };

    for (size_t i = 0; i < bad.size(); ++i)
    {
        VORNAProcessor p;
        // Program 7 is "Drums". The three pending flags are set so the test can show that a
        // refused load clears them.
        p.setCurrentProgram (7);
        p.parameters.state.setProperty ("rackMask", 3, nullptr);
        p.autoSettleFired = true;
        p.autoGainFired = true;
        p.presetNoteShown = true;
        const auto before = snapshot (p);
        const int generation = p.stateGeneration;

        p.setStateInformation (bad[i].getData(), (int) bad[i].getSize());

        EXPECT_EQ (snapshot (p), before) << i;
        EXPECT_EQ (p.getCurrentProgram(), 7) << i;
        EXPECT_EQ (presetName (p), "Drums") << i;
        EXPECT_EQ (p.parameters.state.getProperty ("rackMask"), juce::var (3)) << i;
        EXPECT_EQ (p.stateGeneration.load(), generation) << i;
        EXPECT_FALSE (p.autoSettleFired.load()) << i;
        EXPECT_FALSE (p.autoGainFired.load()) << i;
        EXPECT_FALSE (p.presetNoteShown.load()) << i;
    }
}

TEST (State, LengthLargerThanTheDataUsesWhatIsThere)
{
    VORNAProcessor a;
    a.setCurrentProgram (6);
    auto blob = stateOf (a);
    // Claim far more text than the block holds; the text that is there still parses.
    const uint32_t huge = juce::ByteOrder::swapIfBigEndian ((uint32_t) 0x00ffffff);
    // Overwrites the length field at offset 4 with about 16.7 million. The load must fall back to
    // the bytes that are really there.
    memcpy (static_cast<char*> (blob.getData()) + 4, &huge, 4);

    VORNAProcessor b;
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (b.getCurrentProgram(), 6);
    EXPECT_NEAR (real (b, "depth"), 58.0f, 1e-3);
}

TEST (State, StoredProgramAndTargetAreClamped)
{
    VORNAProcessor a;
    auto tree = a.parameters.copyState();
    tree.setProperty ("program", 42, nullptr);
    tree.setProperty ("outTarget", -3, nullptr);
    juce::MemoryBlock blob;
    // Written with copyXmlToBinary, not with the "VC2!" header, so this load also takes that plain
    // form.
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), blob);

    VORNAProcessor b;
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    // The stored program 42 clamps down to 8, and outTarget -3 clamps up to 0.
    EXPECT_EQ (b.getCurrentProgram(), 8);
    EXPECT_EQ (b.outTarget.load(), 0);
}

TEST (State, AirAnalysisRequestFollowsAutoEq)
{
    for (bool autoEq : { false, true })
    {
        VORNAProcessor a;
        setReal (a, "eq_auto", autoEq ? 1.0f : 0.0f);
        const auto blob = stateOf (a);
        VORNAProcessor b;
        // Starts each run with the opposite value, so the load itself must set airAnalysisRequest
        // to match eq_auto.
        b.airAnalysisRequest = ! autoEq;
        b.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (b.airAnalysisRequest.load(), autoEq);
    }
}
