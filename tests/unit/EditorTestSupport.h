#pragma once

#include "editor/EditorLayout.h"
#include "editor/VORNAEditor.h"
#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "plugin/VORNAProcessor.h"
#include "support/TestSupport.h"
#include "ui/ThemePalette.h"

#include <gtest/gtest.h>

namespace vorna::test
{
/** A processor, fresh settings and preset folders, skin 0 and this edition's rack table. */
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = makeTempFolder ("editor");
        platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"), root.getChildFile ("pics"));
        applyThemePalette (0);
    }

    void TearDown() override
    {
        setRackSectionTable (nullptr);
        platform::clearFolderRoots();
    }

    juce::File settingsFile (const char* name) const { return getSettingsFolder().getChildFile (name); }

    void writeSetting (const char* name, const juce::String& text) const
    {
        getSettingsFolder().createDirectory();
        ASSERT_TRUE (settingsFile (name).replaceWithText (text));
    }

    std::unique_ptr<VORNAEditor> makeEditor() { return std::make_unique<VORNAEditor> (processor); }

    /** Paints a component alone (no children) into an image the size of its bounds. */
    static juce::Image paintAlone (juce::Component& c, std::function<void (juce::Graphics&)> paint)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    juce::File root;
    VORNAProcessor processor;
};

/** A rack whose 160 units below the title band are split into two sections, so folding has
    something to do and the bottom bar appears. */
inline const RackSectionTable& twoSectionTable()
{
    static const RackSectionTable table { {
        { "TRIM", "trim_on", { 0, 64, 980, 0 } },
        { "EVEN", "even_on", { 0, 64, 980, 0 } },
        { "EQ", "eq_on", { 0, 64, 980, 0 } },
        { "multiband", "comp_on", { 0, 64, 980, 80 } },
        { "STEREO", "st_on", { 0, 144, 980, 80 } },
        { "LIMITER", "lim_on", { 0, 224, 980, 0 } },
    } };
    return table;
}

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods, int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, pos, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, pos, now, clicks, false);
}

/** A press and release on a component, through its public Component interface. */
inline void pressAndRelease (juce::Component& c, const juce::MouseEvent& e)
{
    c.mouseDown (e);
    c.mouseUp (e);
}

inline juce::ModifierKeys leftButton (int extra = 0) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra); }
} // namespace vorna::test
