// The board scene's picture over the play field of stage 256: darkened still, medals and their
// fountain, counter, rings, burst, letterbox, text box, skip button and fades.

#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PixelSnap.h"
#include "game/graphics/StageMapPainter.h"
#include "game/story/BoardScene.h"
#include "game/story/Endings.h"

#include <cmath>

namespace vorna
{
namespace
{

    void bsImageAt (juce::Graphics& g, const juce::Image& image, int x, int y)
    {
        // Skips drawing when the image is invalid or nothing could be painted.
        if (image.isValid() && ! g.isClipEmpty())
            g.drawImageAt (image, x, y);
    }
} // namespace

// Paints the numbered layers in order, so later ones cover earlier ones. It reads boardScene and
// the board's pieces, and caches the darkened still in boardSceneDarkFrame and boardSceneDarkLevel
// between frames.
void PuLeNOverlay::drawBoardScene (juce::Graphics& g)
{
    const auto& b = boardScene;
    if (! b.active)
        return;
    const float T = b.clock;
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    // 1. The darkened still: one palette row per 0.1 s, computed at most three times.
    if (const int level = boardscene::stillLevel (T); level > 0)
    {
        // The still is rebuilt only when its level changes or the cached image is invalid;
        // otherwise the stored frame is reused.
        if (level != boardSceneDarkLevel || ! boardSceneDarkFrame.isValid())
        {
            boardSceneDarkFrame = makeDarkenedFrame (level);
            boardSceneDarkLevel = level;
        }
        bsImageAt (g, boardSceneDarkFrame, 0, 0);
    }

    // 2. Sparkles over pieces whose colour has just come back.
    for (const auto& cue : b.cues)
    {
        // Each sparkle starts 0.3 s after its cue and lasts 0.36 s, with e passed as its age. Only
        // the first piece with the cue's id is used.
        const float e = T - cue.cueTime - 0.3f;
        if (e < 0.0f || e >= 0.36f)
            continue;
        for (const auto& p : board.pieces)
            if (p.id == cue.pieceId)
            {
                drawSparkle (g, pixelsnap::snapEven (p.x + 8.0f), pixelsnap::snapEven (p.y - 30.0f) - boardScenePieceHop (p.id), e);
                break;
            }
    }

    // 3. Two rainbow rings at the speed of the colour wave.
    const float f = (T - boardscene::colourWaveStart) * boardscene::waveSpeed;
    // f is the outer ring's radius. The second ring runs 4 px inside it and is skipped while that
    // radius is under 2.
    if (f > 0.0f && f < 420.0f)
        for (int i = 0; i < 2; ++i)
        {
            const float r = f - 4.0f * (float) i;
            if (r < 2.0f)
                continue;
            // About π·r dots on a 2π·r circumference puts them roughly 2 px apart, with at least
            // 12 dots on small rings.
            const int n = std::max (12, (int) (juce::MathConstants<float>::pi * r));
            for (int k = 0; k < n; ++k)
            {
                const float a = juce::MathConstants<float>::twoPi * (float) k / (float) n;
                // 14k / n runs from 0 to 13, so the seven colours wrap twice around each ring. The
                // colours shift 20 steps a second, and the inner ring is one colour ahead.
                g.setColour (juce::Colour (rainbowColours[(size_t) ((i + (14 * k) / n + (int) (20.0f * T)) % 7)]));
                g.fillRect (pixelsnap::snapEven (160.0f + r * std::cos (a)), pixelsnap::snapEven (280.0f + r * std::sin (a)), 2, 2);
            }
        }

    // 4. The burst.
    const bool oddFrame = ((int) (20.0f * T)) % 2 != 0;
    for (const auto& p : b.particles)
    {
        // Particles past 60% of their life are drawn only on odd 20 Hz frames, so they blink out.
        if (p.age > 0.6f * p.life && ! oddFrame)
            continue;
        g.setColour (juce::Colour (rainbowColours[(size_t) (p.colourIndex % 7)]));
        g.fillRect (pixelsnap::snapEven (p.x), pixelsnap::snapEven (p.y), 2, 2);
    }

    // 5. The letterbox, in steps of 8 px.
    if (const float p = boardscene::letterbox (T); p > 0.0f)
    {
        g.setColour (juce::Colours::black);
        // Ceiling steps mean any p above 0 shows at least 8 px. For p = 0.5 the top bar is 72 px
        // and the bottom bar 32 px.
        g.fillRect (0, 0, 320, std::min (136, 8 * (int) std::ceil (17.0f * p)));
        const int hb = std::min (56, 8 * (int) std::ceil (7.0f * p));
        g.fillRect (0, 480 - hb, 320, hb);
    }

    // 6. The fountain of small medals spiralling into each big one.
    if (T >= 1.0f && T < 4.0f)
    {
        static constexpr int fountainSlots[6] { 0, 1, 2, 3, 2, 1 };
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 255; ++j)
            {
                // Medal i emits its 255 small medals over 0.8 s from 1 + 0.8i (i = 1, j = 0 gives
                // 1.8), and each one flies for 0.6 s. Because later j start later, the first one
                // not yet emitted ends the loop.
                const float e = 1.0f + 0.8f * ((float) i + (float) j / 255.0f);
                const float q = (T - e) / 0.6f;
                if (q < 0.0f)
                    break;
                if (q >= 1.0f)
                    continue;
                const float golden = 0.618034f * (float) j;
                // The radius shrinks to 0 along (1 − q)^1.5 from a start of 220–280 px. The
                // fractional part of 0.618j spreads those starts, and the 2.39996 angle step keeps
                // successive medals from lining up.
                const float r = std::pow (1.0f - q, 1.5f) * (220.0f + 60.0f * (golden - std::floor (golden)));
                const float theta = 2.39996f * (float) j + 2.1f * (float) i + 2.8f * q;
                // The slots go 0 to 3 and back, so the spin ping-pongs, advancing 20 frames a
                // second.
                const auto& frame = medalSpinFrames[(size_t) fountainSlots[(j + (int) (20.0f * T)) % 6]];
                if (! frame.isValid())
                    continue;
                g.setColour (juce::Colours::black);
                // The three fountains centre on x 92, 160 and 228.
                bsImageAt (g, frame, pixelsnap::snapEven (92.0f + 68.0f * (float) i + r * std::cos (theta) - (float) frame.getWidth() / 2.0f),
                           pixelsnap::snapEven (256.0f + r * std::sin (theta) - 7.0f));
            }
    }

    // 7. The three medals: filling, popping, spinning, then sliding together.
    const auto& gold = sprites.medalGold;
    if (T >= 0.7f && T < 5.7f)
    {
        static constexpr int spinSlots[9] { 0, 1, 2, 3, 4, 3, 2, 1, 0 };
        for (int i = 0; i < 3; ++i)
        {
            // The medals appear 0.1 s apart.
            if (T < 0.7f + 0.1f * (float) i)
                continue;
            const auto c = boardscene::medalCentre (i, T);
            g.setColour (juce::Colours::black);
            // Filling ends at 2.4, 3.2 and 4.0 s for medals 0, 1 and 2.
            const float full = 0.8f * (float) (i + 1) + 1.6f;
            if (T < full)
            {
                if (sprites.medalEmpty.isValid())
                    g.drawImage (sprites.medalEmpty, c.x - 28, c.y - 28, 56, 56, 0, 0, sprites.medalEmpty.getWidth(),
                                 sprites.medalEmpty.getHeight());
                // Each medal takes its own 255-wide share of the ramp. A ramp of 382 gives medal 1
                // a share of 127, or 13 rows, drawn from the bottom of the gold picture upward at
                // double height.
                const int rows = juce::jlimit (0, 255, tripleRamp (T) - 255 * i) * 28 / 255;
                if (rows > 0 && gold.isValid())
                    g.drawImage (gold, c.x - 28, c.y + 28 - 2 * rows, 56, 2 * rows, 0, 28 - rows, 28, rows);
            }
            else if (T < full + 0.12f)
            {
                // For 0.12 s the full medal pops out at 84 px instead of 56.
                if (gold.isValid())
                    g.drawImage (gold, c.x - 42, c.y - 42, 84, 84, 0, 0, gold.getWidth(), gold.getHeight());
            }
            else
            {
                const float s = T - full - 0.12f;
                // For 0.36 s the medal steps every 0.04 s through slots 5 to 9 and back to 5, then
                // rests on slot 5.
                const int slot = 5 + (s < 0.36f ? spinSlots[juce::jlimit (0, 8, (int) (s / 0.04f))] : 0);
                const auto& frame = medalSpinFrames[(size_t) slot];
                if (frame.isValid())
                    bsImageAt (g, frame, pixelsnap::snapEven ((float) c.x - (float) frame.getWidth() / 2.0f), c.y - 28);
            }
        }
    }

    // 8. A glint crossing the medals.
    if (T >= 4.7f && T < 5.1f && gold.isValid())
    {
        g.setColour (juce::Colour (0xFFFCFCFC));
        // k sweeps 0 to 132 over 0.4 s. The test 0 ≤ band ≤ 3 lights a four-pixel diagonal, and
        // the 34i term reaches each later medal later.
        const int k = (int) (132.0f * (T - 4.7f) / 0.4f);
        for (int i = 0; i < 3; ++i)
            for (int v = 0; v < 28; ++v)
                for (int u = 0; u < 28; ++u)
                {
                    const int band = u - v + 35 + 34 * i - k;
                    // Only the glint pixels that fall on solid gold are drawn, doubled, at the
                    // medals' resting spots 68 px apart.
                    if (band >= 0 && band <= 3 && gold.getPixelAt (u, v).getAlpha() > 127)
                        g.fillRect (64 + 68 * i + 2 * u, 228 + 2 * v, 2, 2);
                }
    }

    // 9. Twinkles and the star where the medals meet.
    for (int i = 0; i < 3; ++i)
    {
        // The twinkles start 0.09 s apart, one over each medal.
        const float e = T - (4.92f + 0.09f * (float) i);
        if (e >= 0.0f && e < 0.36f)
            drawSparkle (g, 108 + 68 * i, 238, e);
    }
    if (T >= 5.1f && T < 5.4f)
    {
        static constexpr int arms[5] { 1, 3, 5, 3, 1 };
        // The cross grows 1, 3, 5 arms and shrinks back, one step every 0.07 s.
        const int a = arms[juce::jlimit (0, 4, (int) ((T - 5.1f) / 0.07f))];
        g.setColour (juce::Colour (0xFFFCFCFC));
        g.fillRect (146, 236, 2, 2);
        for (int m = 1; m <= a; ++m)
        {
            g.fillRect (146 - 2 * m, 236, 2, 2);
            g.fillRect (146 + 2 * m, 236, 2, 2);
            g.fillRect (146, 236 - 2 * m, 2, 2);
            g.fillRect (146, 236 + 2 * m, 2, 2);
        }
    }

    // 10. The medal counter.
    if (T >= 1.0f && T < 5.4f)
    {
        const auto text = juce::String (b.medalRamp);
        const int n = text.length();
        // Each digit is 12 px plus 18 for the medal icon; the total is centred on 160 and the left
        // edge is cleared to an even pixel.
        const int x = (160 - (12 * n + 18) / 2) & ~1;
        drawMedalPixels (g, x, 300);
        uint32_t colour = 0xFFF7F7F7;
        if (T >= 4.2f)
        {
            static constexpr uint32_t counterColours[4] { 0xFFF8F8F8, 0xFFF8B800, 0xFFF87800, 0xFFF7B5F7 };
            // From 4.2 s the counter cycles four colours ten times a second.
            colour = counterColours[((int) (10.0f * T)) % 4];
            drawSparkle (g, x - 8, 296, T - 4.2f);
            drawSparkle (g, x + 24 + 12 * n, 312, T - 4.2f + 2.22f);
        }
        drawBigText (g, text.toStdString(), x + 20, 300, 2, colour, 0, 0);
    }

    // 11. The white flash as the colour bursts out.
    if (T >= 5.7f && T < 5.7f + 1.0f / 15.0f)
        g.fillAll (juce::Colours::white);

    // 12. The princess's text box.
    if (b.textStart >= 0.0f)
    {
        const int n = b.pageLines;
        // Each line adds 40 px, growing the box upward; its bottom stays at 408 + 64 = 472.
        const int top = 408 - 40 * n;
        const int H = 40 * n + 64;
        const float e = T - b.textStart;
        // The guide blinks every 1/30 s for its first 0.3 s, then stays on. Once endAt is set, it
        // blinks for 0.3 s and then disappears.
        bool guide = e >= 0.3f || ((int) (30.0f * e)) % 2 == 0;
        if (b.endAt >= 0.0f)
        {
            const float fe = T - b.endAt;
            guide = fe < 0.3f && ((int) (30.0f * fe)) % 2 == 0;
        }
        g.setColour (juce::Colours::black);
        if (guide)
            drawSpriteSquare (g, sprites.vevoreFrames[((int) (2.5f * play.gameClock)) % 2], 144.0f, (float) (top - 36), 32);
        if (b.textState == 1 || b.textState == 3)
        {
            // State 1 shows the small rectangle for its first 1/30 s, then the panel. State 3
            // shows the panel first, then the small rectangle.
            const bool small = (b.textState == 1 && b.textTimer < 1.0f / 30.0f) || (b.textState == 3 && b.textTimer >= 1.0f / 30.0f);
            g.setColour (juce::Colours::black);
            if (small)
                g.fillRect (44, top + 8, 232, std::max (0, 40 * n + 48));
            else
                drawPanel (g, 36, top, 248, H, true);
        }
        else if (b.textState == 2)
        {
            g.setColour (juce::Colours::black);
            drawPanel (g, 36, top, 248, H, true);
            const auto name = uiString (0);
            drawText (g, name, 80 + textWidth (name, 2) / 2, top + 12, 0xFFF7F7F7, 2);
            // R is the number of revealed characters, spent line by line, so lines the reveal
            // hasn't reached are not drawn.
            int R = (int) b.revealed;
            // When the first line opens with the character 0x300C, the following lines are
            // indented 20 px.
            const bool indent = b.lines.size() > 0 && b.lines[0].startsWith (juce::String::charToString ((juce::juce_wchar) 0x300C));
            for (int k = 0; k < b.lines.size() && R >= 1; ++k)
            {
                const auto& line = b.lines[k];
                const auto shown = line.substring (0, std::min (R, line.length()));
                const int left = indent && k >= 1 ? 60 : 40;
                drawText (g, shown, left + textWidth (shown, 2) / 2, top + 52 + 40 * k, 0xFFF7F7F7, 2);
                R -= line.length();
            }
            // The prompt appears once the whole page is revealed and blinks on a 0.267 s period of
            // typeTimer.
            if (b.revealed >= (float) b.pageChars && ((int) (b.typeTimer / 0.267f)) % 2 == 0)
                drawMiniPos (g, 144, std::min (top + 40 * n + 42, top + 40 * b.lines.size() + 60), 0xFFF7F7F7, 0xFF000000, -1.0f, 0);
        }
    }

    // 13. The skip button of a replay.
    if (b.replay && ! b.finishing && T >= -1.2f && sprites.posChibiWhite.isValid())
        drawMiniPos (g, 294, 10 - idleHop (play.gameClock), 0xFFF7F7F7, 0xFF000000, play.gameClock, 0);

    // 14. Fades of a replay.
    if (const int level = boardscene::fadeLevelAt (T, b.finishing, b.finishAt); level > 0)
        drawDarkenedFrame (g, level);
    // Leaves the graphics colour black for whatever is painted next.
    g.setColour (juce::Colours::black);
}
} // namespace vorna
