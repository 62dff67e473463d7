/*
 * SetUp stops the preset backup before pointing the appdata, documents and pictures roots into a
 * temp folder, and TearDown clears the roots again, so root() and user() always resolve inside
 * that folder. LaunchRecorder replaces the process launcher for its lifetime. The static helpers
 * write preset XML files, and the member helpers read parameters or push them away from their
 * defaults.
 */
#pragma once

// Shared by the preset tests: a preset root in a fresh folder, a processor, and a launcher
// that records instead of starting programs.
#include "platform/Launcher.h"
#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "plugin/VORNAProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace vorna::test
{
class LaunchRecorder
{
public:
    LaunchRecorder()
    {
        // Each launch is stored and reported as a success. The destructor restores an empty
        // launcher.
        platform::setLauncher ([this] (const juce::StringArray& arguments) {
            calls.push_back (arguments);
            return true;
        });
    }
    ~LaunchRecorder() { platform::setLauncher ({}); }

    // One argument vector per launch, in call order.
    std::vector<juce::StringArray> calls;
};

struct PresetFixture : ::testing::Test
{
    // Members initialise in declaration order, so base exists before documents is taken from it.
    juce::File base = makeTempFolder ("presets");
    juce::File documents = base.getChildFile ("docs");
    VORNAProcessor processor;

    void SetUp() override
    {
        // The processor's once-per-process backup must not race the folders set up here.
        PresetBackup::stopAndWait();
        platform::setFolderRoots (base.getChildFile ("appdata"), documents, base.getChildFile ("pics"));
    }
    void TearDown() override { platform::clearFolderRoots(); }

    juce::File root() const { return getPresetRootFolder(); }
    juce::File user() const { return getUserPresetFolder(); }

    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }
    // Reads the raw, unnormalised value from the parameter's atomic.
    float plain (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    juce::Array<juce::RangedAudioParameter*> allParameters()
    {
        juce::Array<juce::RangedAudioParameter*> list;
        for (auto* p : processor.getParameters())
            list.add (dynamic_cast<juce::RangedAudioParameter*> (p));
        return list;
    }

    /** Moves every parameter away from its default. */
    void moveEveryParameter()
    {
        for (auto* p : allParameters())
        {
            const auto& range = p->getNormalisableRange();
            // The target lands on the far side of the midpoint from the default, e.g. a default of
            // 0.2 gives 0.83. Snapping keeps stepped parameters on a legal value before converting
            // back.
            const auto away = range.convertFrom0to1 (p->getDefaultValue() < 0.5f ? 0.83f : 0.17f);
            p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (away)));
        }
    }

    static juce::File writeText (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        // Written as plain bytes with no byte-order mark and line endings left unchanged.
        f.replaceWithText (text, false, false, nullptr);
        return f;
    }

    /** A preset document holding PARAM elements for the given id/value pairs. */
    static juce::String presetText (std::initializer_list<std::pair<const char*, const char*>> values,
                                    const juce::String& rootTag = "VORNAPreset", const juce::String& extraStateAttributes = {})
    {
        // extraStateAttributes is pasted in raw, so it must start with a space. Ids and values are
        // not escaped: {"depth","44"} gives <PARAM id="depth" value="44"/>.
        juce::String s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootTag + " app=\"VORNA\">\n<VORNA"
                         + extraStateAttributes + ">\n";
        for (const auto& [id, value] : values)
            s << "<PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";
        return s + "</VORNA>\n</" + rootTag + ">\n";
    }
};
} // namespace vorna::test
