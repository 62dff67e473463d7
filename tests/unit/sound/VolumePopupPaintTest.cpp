#include "game/engine/PuLeNOverlay.h"
#include "game/engine/SideBar.h"
#include "game/sound/SoundConsole.h"
#include "game/sound/VolumePopupPainter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
constexpr uint32_t black = 0xFF000000, white = 0xFFFFFFFF, grey = 0xFF7B7B7B, red = 0xFFE7005A, cream = 0xFFFFE7AD;
const juce::Point<float> origin { 10.0f, 20.0f };
constexpr float s = 2.0f;

juce::Image paint (const volume::PopupView& view)
{
    juce::Image img (juce::Image::ARGB, 100, 180, true);
    juce::Graphics g (img);
    volume::drawPopup (g, origin, s, view);
    return img;
}

// The colour of popup unit (u, v).
uint32_t unit (const juce::Image& img, int u, int v)
{
    return img.getPixelAt ((int) origin.x + 2 * u, (int) origin.y + 2 * v).getARGB();
}
} // namespace

TEST (VolumePopupPaint, StagesGrowTheBoxThenTheBorderThenTheSliders)
{
    struct Row { int stage; uint32_t inside, corner, track; };
    const Row rows[] = {
        { 1, black, black, black },
        { 2, black, white, black },
        { 3, black, white, grey },
    };
    for (const auto& r : rows)
    {
        const auto img = paint ({ r.stage, true, 15, false, 10 });
        EXPECT_EQ (unit (img, 3, 3), r.inside) << r.stage;
        EXPECT_EQ (unit (img, 0, 0), r.corner) << r.stage;
        EXPECT_EQ (unit (img, 36, 69), r.corner) << r.stage;
        EXPECT_EQ (unit (img, 25, 30), r.track) << r.stage;   // the effects track above its knob
        EXPECT_EQ (img.getPixelAt ((int) origin.x + 74, (int) origin.y).getAlpha(), 0) << r.stage;   // 37 units wide
    }
    const auto none = paint ({ 0, true, 15, true, 15 });
    EXPECT_EQ (unit (none, 3, 3) >> 24, 0u);
}

TEST (VolumePopupPaint, KnobsTracksIconsAndSlashes)
{
    // Music on at 15, effects off (its stored level 10 is not shown).
    const auto img = paint ({ 3, true, 15, false, 10 });
    EXPECT_EQ (volume::knobRow (15), 16);
    EXPECT_EQ (volume::knobRow (0), 61);

    // Music: a white knob with a cream centre at the top, the track filled white below it.
    EXPECT_EQ (unit (img, 7, 16), white);
    EXPECT_EQ (unit (img, 16, 19), white);
    EXPECT_EQ (unit (img, 10, 17), cream);
    EXPECT_EQ (unit (img, 11, 40), white);
    EXPECT_EQ (unit (img, 11, 4), white);   // the note's stem
    EXPECT_EQ (unit (img, 8, 47), grey);    // a tick
    EXPECT_EQ (unit (img, 14, 32), grey);

    // Effects off: a red knob with a white centre at the bottom, grey icon with a red slash.
    EXPECT_EQ (unit (img, 21, 61), red);
    EXPECT_EQ (unit (img, 25, 62), white);
    EXPECT_EQ (unit (img, 25, 4), grey);
    EXPECT_EQ (unit (img, 21, 12), red);
    EXPECT_EQ (unit (img, 29, 6), black);   // no sound waves while off
    EXPECT_EQ (unit (img, 22, 47), grey);

    // Both on at their levels: the effects waves show and no slash is drawn.
    const auto on = paint ({ 3, true, 6, true, 9 });
    EXPECT_EQ (unit (on, 29, 6), white);
    EXPECT_EQ (unit (on, 21, 12), black);
    EXPECT_EQ (unit (on, 21, volume::knobRow (9)), white);
    EXPECT_EQ (unit (on, 22, volume::knobRow (9) + 1), cream);
    EXPECT_EQ (unit (on, 7, volume::knobRow (6)), white);
    EXPECT_EQ (unit (on, 11, volume::knobRow (6) - 2), grey);   // the empty track above the knob
}

TEST (VolumePopupPaint, ConsoleDrawsTheOpenPopupBesideTheSideBarAndEndsItsClosing)
{
    vorna::test::ScopedGameSettingsFolder settings { "volumepopup" };
    vorna::test::ManualClock clock (5000.0);
    PuLeNOverlay console (true);
    console.stopTimer();
    console.shell.bareWindowMode = true;
    console.setSize (352, 480);
    const auto m = computeSideBarMetrics (console.screenRect(), 352, 480, true);
    sound::openVolumePopup (console, 5000.0, 150.0f, 100.0f);
    console.sound.bgmOn = true;
    console.sound.bgmLevel = 15;
    clock.advance (200.0);

    auto frame = [&console]
    {
        juce::Image img (juce::Image::ARGB, 352, 480, true);
        juce::Graphics g (img);
        console.paint (g);
        return img;
    };
    const auto open = frame();
    const auto knob = [&m] (int u, int v) { return juce::Point<int> (150 + (int) (m.scale * (float) u), 100 + (int) (m.scale * (float) v)); };
    EXPECT_EQ (open.getPixelAt (knob (10, 17).x, knob (10, 17).y).getARGB(), cream);
    EXPECT_EQ (open.getPixelAt (knob (0, 0).x, knob (0, 0).y).getARGB(), white);

    sound::closeVolumePopup (console, clock.now());
    clock.advance (60.0);   // stage 2: the border without the sliders
    const auto closing = frame();
    EXPECT_EQ (closing.getPixelAt (knob (0, 0).x, knob (0, 0).y).getARGB(), white);
    EXPECT_EQ (closing.getPixelAt (knob (10, 17).x, knob (10, 17).y).getARGB(), black);
    clock.advance (200.0);
    frame();
    EXPECT_FALSE (console.sound.volumePopupVisible);
}
