/*
 * Renders each play frame into the current frame image. drawPlayScreen chooses a colour scheme
 * from the fever timer and fills the background. It then draws the ending, the finale or the
 * screen for the current phase, adds effects and the lesson overlay, and draws the overlay screens
 * last. renderFrame calls it and then, unless the game is paused or a menu or phone screen is
 * open, darkens the result during the early ending and during any running transition. Darkening
 * draws a darkened copy of the frame back over itself.
 */
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"

namespace vorna
{
PuLeNOverlay::FrameScheme PuLeNOverlay::frameSchemeFor (bool fever)
{
    FrameScheme s;
    // With fever off, the scheme keeps FrameScheme's own default members.
    if (fever)
    {
        s.background = 0xFF000000;
        s.text = 0xFFF2F2F2;
        s.paper = 0xFF000000;
    }
    return s;
}

int PuLeNOverlay::fadeLevel (float clock)
{
    // Maps a clock to a darkening level of 1 to 4. For example, 0.0 gives 1, 0.15 gives 1+1=2, and
    // 0.35 gives 1+3=4. Anything from 0.3 up is clamped to 4, and negative clocks are clamped to
    // 1.
    return juce::jlimit (1, 4, 1 + (int) (10.0f * clock));
}

void PuLeNOverlay::drawPlayScreen()
{
    auto& frame = currentFrame();
    juce::Graphics g (frame);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    frameScheme = frameSchemeFor (play.feverTimer > 0.0f);
    g.fillAll (juce::Colour (frameScheme.background));

    // The ending only takes over from 0.4 on; below that, renderFrame darkens the normal screen
    // instead, reaching level 4 near 0.39.
    if (screens.endingActive && screens.endingClock >= 0.4f)
    {
        drawEnding (g);
    }
    else if (screens.finaleActive && screens.finaleClock >= 0.45f)
    {
        drawFinale (g);
        drawFinaleControls (g);
    }
    else
    {
        switch (play.phase)
        {
            case 0: drawTitleScreen (g); break;
            case 1: drawStageIntro (g); break;
            case 2: drawOrderPresentation (g); break;
            case 3:
            case 4: drawPlayField (g); break;
            default: drawEndScreens (g); break;
        }
        // The play effects lie over the field and the end screens, but never over the cut-in.
        if (play.phase >= 3 && ! (rules.cutInActive && rules.cutInTimer > 0.0f))
            drawFloatingEffects (g, rules.effects, false);
        // The lesson overlay is drawn here with overPause false; the paused special case is left
        // to the other call.
        if (play.phase >= 3 && play.phase <= 5)
            drawLessonOverlay (g, false);
    }
    drawOverlayScreens (g);
}

void PuLeNOverlay::drawDarkenedFrame (juce::Graphics& g, int level)
{
    // A level of 0 or below, or an empty clip, draws nothing.
    if (level <= 0 || g.isClipEmpty())
        return;
    g.drawImageAt (makeDarkenedFrame (level), 0, 0);
}

juce::Image PuLeNOverlay::makeDarkenedFrame (int level)
{
    return makeDarkenedCopy (currentFrame(), level);
}

void PuLeNOverlay::renderFrame()
{
    drawPlayScreen();

    const bool covered = play.paused || shell.menuOpen || shell.phoneScreenOpen;
    // While covered, no fade is applied on top of the covering screen.
    if (covered)
        return;
    if (screens.endingActive && screens.endingClock < 0.4f)
    {
        juce::Graphics g (currentFrame());
        drawDarkenedFrame (g, fadeLevel (screens.endingClock));
    }
    // This can run after the ending fade as well, so the two darkenings stack on the same frame.
    if (play.transitionClock >= 0.0f)
    {
        juce::Graphics g (currentFrame());
        drawDarkenedFrame (g, fadeLevel (play.transitionClock));
    }
}
} // namespace vorna
