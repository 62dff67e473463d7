// The console's drawing-kit members: the shapes come from DrawingKit and DrawingKitPanels;
// these add the sprites, the interface texts and the game clock.

#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/PixelFonts.h"

namespace vorna
{
void PuLeNOverlay::drawPanel (juce::Graphics& g, int x, int y, int width, int height, bool fillWithColour)
{
    // The panel is nine-sliced from the tutorial bubble sprite. Callers set the Graphics colour
    // first, such as black for the vibration row and green for the captions.
    drawNineSlicePanel (g, sprites.tutorialBubble, x, y, width, height, fillWithColour);
}

int PuLeNOverlay::dialogueBoxY() const
{
    DialogueBoxFacts f;
    f.lowWindow = scenePlayback.lowWindow;
    // Roulette phase 2 counts as the result being shown.
    f.rouletteResultShown = scenePlayback.roulettePhase == 2;
    f.rouletteTarget = scenePlayback.rouletteTarget;
    return dialogueBoxTop (f, sprites.stageDots);
}

void PuLeNOverlay::drawRoundButton (juce::Graphics& g, const RoundButton& b, bool pressed, bool light, int r)
{
    drawRoundButtonShape (g, b, pressed, light, r, play.gameClock);
    // Only kind 5 gets the three small figures drawn over its shape.
    if (b.kind != 5)
        return;
    // When pressed, the figures move down 2 px along with the button face.
    const int d = pressed ? 2 : 0;
    const uint32_t disc = light ? 0xFFF2F2F2 : 0xFF111111;
    struct Trio { int dx, dy, phase; };
    // The left and right figures sit 2 px higher with animation phases 2 and 4. The centre one,
    // with phase 0, is drawn last so it lies on top.
    for (const auto t : { Trio { -14, -2, 2 }, Trio { 14, -2, 4 }, Trio { 0, 0, 0 } })
        drawMiniPos (g, even (b.x + t.dx - 6), even (b.y + d - 8 + t.dy), disc, disc, play.gameClock, t.phase);
}

void PuLeNOverlay::drawVibrationRow (juce::Graphics& g, bool pressed)
{
    const bool on = shell.hapticsOn;
    const int p = pressed ? 2 : 0;
    const auto label = uiString (41);
    const int lw = textWidth (label, 2);
    const int w = 36 + lw;   // room for "OFF": three characters of 12
    // Centres a row w+62 px wide on x 160. For example, lw 48 gives w 84 and 160-73 = 87, which is
    // then made even.
    const int x0 = even (160 - (w + 62) / 2);
    const uint32_t textColour = on ? 0xFFF2F2F2 : 0xFF8C8C8C;

    g.setColour (juce::Colours::black);
    drawPanel (g, x0 - 16, 380 + p, even (w + 95), 56, false);
    fillPixelCircle (g, x0 + 20, 408 + p, 10, on ? 0xFFF2F2F2 : 0xFF3C3C3C);
    drawVibrationIcon (g, x0 + 8, 398 + p, on ? 0xFF111111 : 0xFF8C8C8C);
    drawText (g, label, x0 + 50 + lw / 2, 392 + p, textColour, 2);
    drawBigText (g, on ? "ON" : "OFF", x0 + lw + 64, 400 + p, 2, textColour, 1, 0);
}

void PuLeNOverlay::drawMiniPos (juce::Graphics& g, int x, int y, uint32_t light, uint32_t dark, float time, int phase)
{
    // The grid is sampled from the white chibi sprite on first use and then reused on every later
    // call while the flag stays set.
    if (! miniPosGridReady)
    {
        miniPosGrid = sampleMiniPosGrid (sprites.posChibiWhite);
        miniPosGridReady = true;
    }
    drawMiniPosGrid (g, miniPosGrid, x, y, light, dark, time, phase);
}

void PuLeNOverlay::drawBlurredFrame (juce::Graphics& g)
{
    drawBlurredImage (g, currentFrame());
}
} // namespace vorna
