// Gallery pages of the console's own frames: one frame of each play phase through the frame
// renderer, the drawing kit on a frame, and the volume popup's stages.

#include "GalleryConsole.h"
#include "GalleryPages.h"

#include "game/engine/SideBar.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/PixelFonts.h"
#include "game/sound/SoundConsole.h"
#include "game/sound/VolumePopupPainter.h"

namespace
{
using namespace vorna;

// The console walked to a phase on a seeded stage and run for a moment.
juce::Image phaseFrame (int phase)
{
    // Phase 0 renders the untouched console; any other phase is reached through enterPhase(2)
    // first, then the requested phase unless it is 2, followed by 30 updates of 0.016 s, 0.48 s in
    // all, without moving the game clock.
    PuLeNOverlay console (true);
    console.stopTimer();
    console.board.rng.setSeed (20261213);
    console.play.stage = 3;
    if (phase > 0)
    {
        console.enterPhase (2);
        if (phase != 2)
            console.enterPhase (phase);
        for (int i = 0; i < 30; ++i)
            console.update (0.016f);
    }
    return gallery::renderedFrame (console);
}

juce::Image phases()
{
    // Eight cells for phases 0 to 7; each number is drawn at its cell's middle below the frame,
    // e.g. phase 3 at 3 × 340 + 170 = 1190.
    constexpr int cellW = 340, cellH = 520;
    juce::Image sheet (juce::Image::ARGB, cellW * 8, cellH, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff404040));
    for (int phase = 0; phase < 8; ++phase)
    {
        g.drawImageAt (phaseFrame (phase), phase * cellW + 10, 10);
        drawBigText (g, std::to_string (phase), phase * cellW + 170, 496, 2, 0xFFF2F2F2, 0, 0);
    }
    return sheet;
}

// The drawing kit on two frames: the buttons, markers and icons on white, and the pause-style
// panel over the blurred first frame.
juce::Image kit()
{
    PuLeNOverlay console (true);
    console.stopTimer();
    console.play.gameClock = 0.12f;
    // The kit draws straight into the console's current frame; each pass sits in its own block so
    // its Graphics is gone before the frame is copied or drawn over.
    auto& frame = console.currentFrame();
    {
        juce::Graphics g (frame);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        console.drawPanel (g, 16, 16, 288, 72, false);
        console.drawText (g, console.uiString (41), 160, 40, 0xFFF2F2F2, 2);

        // Each kind is drawn twice, the upper row with both flags off and the lower row with the
        // second flag set and the first set on odd i, at x = 30, 82, and so on up to 290.
        const int kinds[] = { 1, 2, 3, 4, 5, 6 };
        for (int i = 0; i < 6; ++i)
        {
            const int x = 30 + 52 * i;
            console.drawRoundButton (g, { kinds[i], x, 130 }, false, false, 11);
            console.drawRoundButton (g, { kinds[i], x, 186 }, i % 2 == 1, true, 11);
        }
        g.setColour (juce::Colour (0xFF111111));
        g.fillRect (0, 220, 320, 60);
        // The first marker gets −1.0 and the others 0.3, 0.6 and 0.9, at x = 24, 64, 104 and 144.
        for (int i = 0; i < 4; ++i)
            console.drawMiniPos (g, 24 + 40 * i, 236, 0xFFF2F2F2, 0xFF3C3C3C, i == 0 ? -1.0f : 0.3f * (float) i, i);
        drawSparkle (g, 200, 250, 0.1f);
        drawSparkle (g, 240, 250, 0.2f);
        drawDownMarker (g, 290, 250, 0);
        drawDropShadow (g, 60, 300, 28);
        drawHoverShadow (g, 120, 300, 20.0f, 40.0f);
        fillPixelCircle (g, 200, 310, 8, 0xFFDD2222);
        // Haptics are on here and off before the second frame's row, so the two frames show the
        // vibration row in both states.
        console.shell.hapticsOn = true;
        console.drawVibrationRow (g, false);
    }
    // Copied before the blur, so the first cell keeps the unblurred drawing.
    const auto first = frame.createCopy();
    {
        juce::Graphics g (frame);
        console.drawBlurredFrame (g);
        g.setColour (juce::Colours::black);
        console.drawPanel (g, 40, 120, 240, 160, false);
        console.drawRoundButton (g, { 2, 160, 200 }, true, true, 24);
        console.shell.hapticsOn = false;
        console.drawVibrationRow (g, true);
    }
    // Two cells 340 px apart, at x = 10 and 350, on a 680 px sheet.
    juce::Image sheet (juce::Image::ARGB, 680, 500, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff404040));
    g.drawImageAt (first, 10, 10);
    g.drawImageAt (frame, 350, 10);
    return sheet;
}

// The popup's three drawing stages, then the open popup in four switch and level states.
juce::Image volumePopups()
{
    constexpr float s = 4.0f;
    // The first field runs 1, 2, 3 across the first three views and is 3 in all later ones.
    const volume::PopupView views[] = {
        { 1, true, 10, true, 10 }, { 2, true, 10, true, 10 }, { 3, true, 15, false, 10 },
        { 3, true, 6, true, 9 },   { 3, false, 10, true, 1 }, { 3, false, 10, false, 10 },
    };
    // At scale 4 each popup cell is four times popupWidth plus 20 px, leaving 10 px on either
    // side.
    const int cellW = (int) (s * volume::popupWidth) + 20;
    juce::Image sheet (juce::Image::ARGB, cellW * 6, (int) (s * volume::popupHeight) + 20, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff404040));
    for (int i = 0; i < 6; ++i)
        volume::drawPopup (g, { (float) (i * cellW + 10), 10.0f }, s, views[i]);
    return sheet;
}

// The popup as the console paints it beside its bare screen.
juce::Image volumePopupInConsole()
{
    PuLeNOverlay console (true);
    console.stopTimer();
    console.shell.bareWindowMode = true;
    console.setSize (352, 480);
    console.sound.bgmOn = true;
    console.sound.bgmLevel = 12;
    console.sound.seLevel = 5;
    const auto m = computeSideBarMetrics (console.screenRect(), 352, 480, true);
    const auto speaker = console.speakerButtonRect();
    // The popup is placed left of the speaker button by 37 side-bar units plus 4 px; at a scale of
    // 1.5 that is 37 × 1.5 + 4 = 59.5 px.
    sound::openVolumePopup (console, -10000.0, (float) speaker.getX() - 37.0f * m.scale - 4.0f, (float) speaker.getY());
    // The frame is rendered after the popup opens, then painted into a fresh 352 x 480 image
    // matching setSize.
    console.renderFrame();
    juce::Image image (juce::Image::ARGB, 352, 480, true);
    juce::Graphics g (image);
    console.paint (g);
    return image;
}

const RegisterGalleryPage phasePage ("game-console-phases", [] { return phases(); });
const RegisterGalleryPage kitPage ("game-drawing-kit", [] { return kit(); });
const RegisterGalleryPage popupPage ("game-volume-popup", [] { return volumePopups(); });
const RegisterGalleryPage popupConsolePage ("game-volume-popup-console", [] { return volumePopupInConsole(); });
} // namespace
