/*
 * Checks the stereo use-case buttons. applyStereoUseCase writes st_mode, st_focus and st_width
 * through StereoParameters, may set the processor's reset request, and may call showGuide with a
 * guide index. litStereoUseCases decides which of the eight buttons light for a given focus,
 * width, mode and off flag. The fixture wires a real VORNAProcessor's parameters into those calls
 * and records every guide request. Further tests cover gesture order, indices outside the table,
 * and the lighting tolerances.
 */
#include "editor/StereoUseCases.h"
#include "plugin/VORNAProcessor.h"
#include "support/ParameterHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;
using vorna::test::GestureRecorder;
using vorna::test::real;
using vorna::test::setReal;

namespace
{
// Members are initialised in declaration order. The processor must exist before modeAttachment and
// parameters take references to its parameters, and modeAttachment must exist before parameters
// takes it.
class StereoFixture : public ::testing::Test
{
protected:
    // Converts a parameter id into the host index that GestureRecorder events carry.
    int indexOf (const char* id) { return processor.parameters.getParameter (id)->getParameterIndex(); }

    VORNAProcessor processor;
    int modeCallbacks = 0;
    // The attachment's callback counts each mode change it is told about.
    PolledParameterAttachment modeAttachment { *processor.parameters.getParameter ("st_mode"), [this] (float) { ++modeCallbacks; }, nullptr };
    StereoParameters parameters { modeAttachment, *processor.parameters.getParameter ("st_focus"),
                                  *processor.parameters.getParameter ("st_width") };
    std::vector<int> guides;
    // Records every guide index passed in, so a test can check how many guide calls were made and
    // which.
    std::function<void (int)> showGuide = [this] (int g) { guides.push_back (g); };
};
} // namespace

TEST_F (StereoFixture, EveryUseCaseSetsItsRowAndItsExtra)
{
    struct Row { int mode; float focus, width; int guide; bool reset; };
    // One row per table index, 0 to 7. A guide of -1 means no guide call is expected, and only
    // THRU requests a reset.
    const Row expected[] = {
        { 0, 0.0f, 0.0f, -1, true },       // THRU
        { 5, 0.0f, 80.5f, -1, false },     // MASTER
        { 0, 0.0f, -100.0f, 5, false },    // MONO
        { 0, 68.0f, 0.0f, 0, false },      // VOX
        { 1, -70.0f, 46.0f, 1, false },    // LESS VOX
        { 4, 100.0f, 100.0f, 4, false },   // STRINGS
        { 2, 0.0f, 46.0f, 2, false },      // LEAD1
        { 3, 0.0f, 72.0f, 3, false },      // LEAD2
    };
    for (int i = 0; i < 8; ++i)
    {
        // The starting values match no row, so each use case has to write all three parameters for
        // the checks to pass.
        setReal (processor, "st_mode", 3.0f);
        setReal (processor, "st_focus", 33.0f);
        setReal (processor, "st_width", -12.0f);
        processor.stereoResetRequest = false;
        guides.clear();

        // A valid index returns true.
        EXPECT_TRUE (applyStereoUseCase (i, parameters, processor.stereoResetRequest, showGuide));
        const auto& e = expected[i];
        EXPECT_EQ (real (processor, "st_mode"), (float) e.mode) << i;
        EXPECT_NEAR (real (processor, "st_focus"), e.focus, 1e-3) << i;
        EXPECT_NEAR (real (processor, "st_width"), e.width, 1e-3) << i;
        EXPECT_EQ (processor.stereoResetRequest.load(), e.reset) << i;
        // Expects either no guide call or exactly one, with the row's guide.
        EXPECT_EQ (guides, e.guide < 0 ? std::vector<int>() : std::vector<int> { e.guide }) << i;

        // After applying it, exactly its own button is lit (THRU and MONO ignore the mode).
        const auto lit = litStereoUseCases (real (processor, "st_focus"), real (processor, "st_width"), real (processor, "st_mode"), false);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ (lit[(size_t) j], j == i) << i << " lights " << j;
    }
}

// modeButtonUseCases lists table indices. The k-th entry must name a use case whose mode is k, and
// the choice parameter's k-th name must equal that use case's name.
TEST_F (StereoFixture, ModeButtonsSetTheModeOfTheirOwnName)
{
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("st_mode"));
    ASSERT_NE (mode, nullptr);
    const char* names[] = { "VOX", "LESS VOX", "LEAD1", "LEAD2", "STRINGS" };
    for (size_t k = 0; k < modeButtonUseCases.size(); ++k)
    {
        const auto& u = stereoUseCases[(size_t) modeButtonUseCases[k]];
        EXPECT_STREQ (u.name, names[k]);
        EXPECT_EQ (u.mode, (int) k);
        EXPECT_EQ (mode->choices[u.mode], names[k]);
    }
}

// Applying VOX when its values are already set begins no mode gesture. Focus and width still get
// one begin each, even though they do not change.
TEST_F (StereoFixture, GesturesModeOnlyWhenChangedFocusAndWidthAlways)
{
    setReal (processor, "st_mode", 0.0f);
    setReal (processor, "st_focus", 68.0f);
    setReal (processor, "st_width", 0.0f);
    GestureRecorder gestures (processor);

    applyStereoUseCase (3, parameters, processor.stereoResetRequest, showGuide);   // VOX, already set
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf ("st_mode")), 0);
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf ("st_focus")), 1);
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf ("st_width")), 1);
    EXPECT_TRUE (gestures.balanced());

    gestures.clear();
    // LEAD2 changes the mode from 0 to 3, so this time the mode gesture begins.
    applyStereoUseCase (7, parameters, processor.stereoResetRequest, showGuide);   // LEAD2
    EXPECT_EQ (gestures.count (GestureRecorder::Event::begin, indexOf ("st_mode")), 1);
    EXPECT_TRUE (gestures.balanced());
    // Mode first, then focus, then width.
    std::vector<int> order;
    // Collects only the begin events, in the order they were recorded.
    for (const auto& e : gestures.events())
        if (e.kind == GestureRecorder::Event::begin)
            order.push_back (e.index);
    EXPECT_EQ (order, (std::vector<int> { indexOf ("st_mode"), indexOf ("st_focus"), indexOf ("st_width") }));
}

TEST_F (StereoFixture, IndicesOutsideTheTableSetNothing)
{
    GestureRecorder gestures (processor);
    // Indices -1, 8 and 100 are outside the table. They must return false and leave no gestures,
    // no reset request and no guide calls.
    for (int index : { -1, 8, 100 })
        EXPECT_FALSE (applyStereoUseCase (index, parameters, processor.stereoResetRequest, showGuide));
    EXPECT_TRUE (gestures.events().empty());
    EXPECT_FALSE (processor.stereoResetRequest.load());
    EXPECT_TRUE (guides.empty());
}

// Each case checks one button against a focus, width, mode and off flag.
TEST (StereoUseCaseLighting, Rules)
{
    enum { thru, master, mono, vox, lessVox, strings, lead1, lead2 };
    struct Case { float f, w, m; bool off; int litButton; bool lit; };
    // Focus and width count as a match while within just under 0.05, so 68.049 lights but 68.05
    // does not. The mode is rounded, so 2.4 counts as 2 and 2.5 counts as 3. The off flag darkens
    // every button, THRU included.
    const Case cases[] = {
        { 0.0f, 0.0f, 3.0f, false, thru, true },       // THRU whatever the mode
        { 0.0f, 0.0f, 3.0f, false, vox, false },
        { 68.0f, 0.0f, 0.0f, false, vox, true },
        { 68.0f, 0.0f, 1.0f, false, vox, false },      // VOX needs its own mode
        { 68.049f, -0.049f, 0.0f, false, vox, true },
        { 68.05f, 0.0f, 0.0f, false, vox, false },
        { 0.0f, -100.0f, 4.0f, false, mono, true },    // MONO whatever the mode
        { 0.0f, 80.5f, 5.0f, false, master, true },
        { 0.0f, 80.5f, 0.0f, false, master, false },
        { 0.0f, 46.0f, 2.4f, false, lead1, true },     // the mode is rounded
        { 0.0f, 46.0f, 2.5f, false, lead1, false },
        { 0.0f, 72.0f, 2.5f, false, lead2, true },
        { -70.0f, 46.0f, 1.0f, false, lessVox, true },
        { 100.0f, 100.0f, 4.0f, false, strings, true },
        { 100.0f, 100.0f, 4.0f, true, strings, false },   // highlight off after a preset load
        { 0.0f, 0.0f, 0.0f, true, thru, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (litStereoUseCases (c.f, c.w, c.m, c.off)[(size_t) c.litButton], c.lit)
            << "f " << c.f << " w " << c.w << " m " << c.m << " off " << c.off << " button " << c.litButton;
}
