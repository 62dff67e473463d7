// The scene screen: sceneBackdrop, the cast above the window, the dialogue window with its opening
// and closing frames, name plate, typed lines, page cursor and answer buttons.

#include "game/engine/CharacterNames.h"
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"

#include <cmath>

namespace vorna
{
using SP = ScenePlayback;

namespace
{
// Paints the scene screen in layers from scenePlayback: a backdrop (a dotted sky tile when
// roulettePhase is 0, otherwise the map), then the cast, the dialogue window and the answer
// buttons. The share card and tip clip take over the whole screen and return early. Comparisons
// such as state <= afterEntrance and state > windowOpening depend on the order of the
// ScenePlayback states. The window's opening and closing are one- or two-frame panels timed in
// thirtieths of a second, and the blinking states hide the cast on alternate 30 Hz frames.
constexpr uint32_t sceneTextColour = 0xFFF7F7F7;

// Returns black when there is no scene or the window kind is not listed.
uint32_t sceneWindowColour (const SceneScript::Scene* scene)
{
    if (scene == nullptr)
        return 0xFF000000;
    switch (scene->windowKind())
    {
        case sceneWindowTip: return 0xFF007800;
        case sceneWindowHint: return 0xFF0000BC;
        case sceneWindowCharacter: return 0xFFA80020;
        case sceneWindowStory: return 0xFF000000;
    }
    return 0xFF000000;
}

void fillSceneRect (juce::Graphics& g, int x, int y, int w, int h, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    g.fillRect (x, y, w, h);
}

// Decelerating curve: u = 0.5 gives 0.75.
float sceneEaseOut (float u) { return 1.0f - (1.0f - u) * (1.0f - u); }
} // namespace

// Without a main character, this returns a ui string; kind 1 picks uiString (2) instead of 0.
// Otherwise it returns the name of the clamped effective speaker.
juce::String PuLeNOverlay::speakerPlateText (int kind) const
{
    const auto& p = scenePlayback;
    if (p.mainCharacter < 0)
        return uiString (kind == 1 ? 2 : 0);
    return characterDisplayName (juce::jlimit (0, 7, p.effectiveSpeaker()));
}

// The scene's own label wins. Map-quit scenes that ask something fall back to uiString (20), and
// everything else falls back to uiString (3) or (4) by side.
juce::String PuLeNOverlay::choiceLabel (int side) const
{
    const Scene* scene = currentScene();
    if (scene != nullptr)
    {
        const auto& own = side == 0 ? scene->choiceLeft : scene->choiceRight;
        if (own.isNotEmpty())
            return own;
        if (scene->quit == sceneQuitMap && scene->ask.isNotEmpty())
            return uiString (20);
    }
    return uiString (side == 0 ? 3 : 4);
}

void PuLeNOverlay::drawMiniPosPlain (juce::Graphics& g, int x, int y, uint32_t colour)
{
    drawMiniPos (g, x, y, colour, colour, -1.0f, 0);
}

// Lines before firstNewLine are shown whole. Each later line spends its length from the floor of
// revealed, and drawing stops during a type pause or once the budget is used up. For example,
// revealed 7.5 over new lines "Hello" and "World" shows "Hello" and "Wo".
void PuLeNOverlay::drawDialogueLines (juce::Graphics& g, uint32_t colour, int top, int bottom)
{
    const auto& p = scenePlayback;
    const int boxY = dialogueBoxY();
    g.saveState();
    g.reduceClipRegion (36, top, 248, bottom - top + 1);
    int count = (int) std::floor (p.revealed);
    for (int i = 0; i < p.lines.size(); ++i)
    {
        auto text = p.lines[i];
        if (i >= p.firstNewLine)
        {
            if (p.typePause > 0.0f || count < 1)
                break;
            const int length = text.length();
            text = text.substring (0, std::min (length, count));
            count -= length;
        }
        // Rounding 20 × (i − scroll) and then doubling keeps the 40-pixel line spacing on even
        // pixels while scrolling.
        const int y0 = boxY + 2 * (int) std::lround (20.0f * ((float) i - p.scroll));
        // Skips lines whose baseline lies below the clip or more than 26 pixels above it.
        if (y0 + 52 > bottom || y0 + 78 < top)
            continue;
        const int left = i < (int) p.lineIndent.size() && p.lineIndent[(size_t) i] == 1 ? 60 : 40;
        // Left-aligned in the language's own glyphs: centred on the left edge plus half the width.
        drawText (g, text, left + textWidth (text, 2) / 2, y0 + 52, colour, 2);
    }
    g.restoreState();
}

void PuLeNOverlay::drawSceneScreen (juce::Graphics& g)
{
    const auto& p = scenePlayback;
    const Scene* scene = currentScene();
    const bool hasMain = p.mainCharacter >= 0;

    if (p.state == SP::shareCard)
    {
        if (screens.shareCardOpen)
            drawShareCard (g);
        return;
    }
    if (p.clip.tipClipId >= 1)
    {
        drawTipClip (g);
        return;
    }

    if (p.roulettePhase == 0)
    {
        fillSceneRect (g, 0, 0, 320, 480, 0xFF3CBCFC);
        static constexpr int dots[8][2] = { { 2, 2 }, { 20, 4 }, { 12, 10 }, { 28, 12 }, { 6, 18 }, { 22, 20 }, { 14, 26 }, { 30, 28 } };
        g.setColour (juce::Colour (0xFFBCBCBCu));
        for (int ty = 0; ty < 480; ty += 32)
            for (int tx = 0; tx < 320; tx += 32)
                for (const auto& d : dots)
                    g.fillRect (tx + d[0], ty + d[1], 2, 2);
    }
    else
    {
        drawMap (g);
    }
    if (p.state == SP::rouletteSpinning)
        return;

    // Flips every 1/30 s of stateClock.
    const bool frameBlink = ((int) std::floor (p.stateClock * 30.0f)) % 2 == 0;
    const bool blinkStates = p.state == SP::afterEntrance || p.state == SP::closing || p.state == SP::beforeRoulette;
    const int princessFrame = ((int) std::floor (play.gameClock * 2.5f)) & 1;   // 0 or 1 even for a negative clock
    const auto& princess = sprites.vevoreFrames[princessFrame];

    // Until the entrance is over, the cast owns the screen and no window is drawn.
    if (p.state <= SP::afterEntrance && p.lowWindow)
    {
        drawGatheringCast (g, true);
        return;
    }
    if (p.state <= SP::afterEntrance && p.castOnStage)
    {
        drawDuoCast (g, true);
        return;
    }
    if (p.state == SP::entrance)
    {
        if (hasMain)
        {
            drawCharaIntro (g, p.mainCharacter, frameBlink);
        }
        else
        {
            if (p.stateClock >= 0.3f || frameBlink)
                drawSpriteSquare (g, princess, 96, 236, 128);
            if (p.stateClock >= 0.3f)
                drawText (g, uiString (1), 10 + textWidth (uiString (1), 6) / 2, 110, sceneTextColour, 6);
        }
        return;
    }
    // Over 0.6 s the main figure shrinks from scale 8 to 4 and its baseline rises from 364 to 112,
    // ending on the steady draw below. At e = 0.5 the scale is 6 and the baseline 238.
    if (p.state == SP::afterEntrance)
    {
        const float e = sceneEaseOut (juce::jlimit (0.0f, 1.0f, p.stateClock / 0.6f));
        if (hasMain)
        {
            const int s = juce::jlimit (4, 8, (int) std::lround (8.0f - 4.0f * e));
            drawCastMember (g, p.mainCharacter, s, (int) std::lround (364.0f - 252.0f * e));
            return;
        }
        if (scene != nullptr && scene->card)
        {
            // The card figure goes from scale 8 to 2 and from y 300 to 64. At the end it is 32
            // pixels at 144, 48, which matches the steady draw.
            const int s = juce::jlimit (2, 8, (int) std::lround (8.0f - 6.0f * e));
            const int y = (int) std::lround (300.0f - 236.0f * e);
            drawSpriteSquare (g, princess, (float) (160 - 8 * s), (float) even (y - 8 * s), 16 * s);
            return;
        }
    }

    const bool hidden = blinkStates && ! frameBlink;
    if (p.lowWindow)
        drawGatheringCast (g, p.roulettePhase == 0 && ! hidden);
    else if (p.castOnStage)
        drawDuoCast (g, p.roulettePhase == 0 && ! hidden);
    else if (p.roulettePhase == 0 && ! hidden)
    {
        if (! hasMain)
            drawSpriteSquare (g, princess, 144, 48, 32);
        else
            drawCastMember (g, p.mainCharacter, 4, 112);
    }
    if (p.state == SP::afterEntrance)
        return;

    const int boxY = dialogueBoxY();
    // Roulette phase 2 and the low window use the shorter panel, 144 pixels high instead of 260.
    const bool small = p.roulettePhase == 2 || p.lowWindow;
    const uint32_t windowColour = sceneWindowColour (scene);
    const auto drawPlate = [&]
    {
        if (! hasMain)
        {
            const auto plate = speakerPlateText (p.state == SP::windowOpening && p.stateClock < 0.105f ? 1 : 0);
            drawText (g, plate, 80 + textWidth (plate, 2) / 2, boxY + 12, sceneTextColour, 2);
        }
        else
        {
            drawTextLeft (g, speakerPlateText (0), 80, boxY + 12, sceneTextColour, 2);
        }
    };

    // Only the first 1/30 s redraws the full window, clipped to 96 pixels high; later frames leave
    // it out.
    if (p.state == SP::closing || p.state == SP::beforeRoulette)
    {
        if (p.stateClock < 1.0f / 30.0f)
        {
            g.setColour (juce::Colour (windowColour));
            drawPanel (g, 36, boxY, 248, 100, true);
            g.saveState();
            g.reduceClipRegion (36, boxY, 248, 96);
            drawPlate();
            drawDialogueLines (g, sceneTextColour, boxY + 46, boxY + 96);
            g.restoreState();
        }
        return;
    }
    // Two frames of larger panels close in on the final 36, 248 rectangle: first at 20 and 280
    // wide, then at 28 and 264 wide.
    if (p.state == SP::windowOpening && p.stateClock < 0.07f)
    {
        g.setColour (juce::Colour (windowColour));
        if (p.stateClock < 0.035f)
            drawPanel (g, 20, boxY + (small ? 14 : 28), 280, small ? 62 : 114, true);
        else
            drawPanel (g, 28, boxY + (small ? 6 : 14), 264, small ? 58 : 106, true);
        return;
    }

    g.setColour (juce::Colour (windowColour));
    drawPanel (g, 36, boxY, 248, small ? 144 : 260, true);
    drawPlate();
    if (p.state == SP::windowOpening)
        return;

    drawDialogueLines (g, sceneTextColour, boxY + 46, boxY + (small ? 124 : 204));

    // The page cursor blinks every 0.267 s once the page is fully shown, except on ask and answer
    // pages.
    if (p.state == SP::page && isPageFullyShown() && ! p.askPage && ! p.answerPage
        && ((int) std::floor (p.shownTime / 0.267f)) % 2 == 0)
    {
        const int lowest = boxY + (small ? 122 : 238);
        // The cursor sits 40 pixels lower per new line. Two lines give boxY + 140, capped at boxY
        // + 122 in the short window.
        const int y = std::min (lowest, boxY + 60 + 40 * (p.lines.size() - p.firstNewLine));
        drawMiniPos (g, 144, y, sceneTextColour, 0xFF000000, -1.0f, 0);
    }

    const bool mapButton = scene != nullptr && scene->quit == sceneQuitMap && scene->ask.isNotEmpty();
    const bool cursorOn = ((int) std::floor (p.stateClock / 0.267f)) % 2 == 0;
    const auto rightLabel = [&]
    {
        const auto label = choiceLabel (1);
        const int w = textWidth (label, 2);
        // The right label starts at 212 if it ends before 295. Otherwise it is centred in the
        // right panel, but never left of 182.
        const int left = w + 212 < 295 ? 212 : std::max (even ((132 - w) / 2 + 172), 182);
        drawText (g, label, left + w / 2, 38, sceneTextColour, 2);
    };
    // The map button is a single centred panel. Otherwise the left panel comes first, the right
    // panel and the left label follow after 1/30 s, and the right label after 2/30 s.
    if (p.state == SP::buttons)
    {
        g.setColour (juce::Colours::black);
        if (mapButton)
        {
            drawPanel (g, 80, 400, 160, 60, false);
            if (p.stateClock * 30.0f >= 1.0f)
            {
                const auto label = choiceLabel (0);
                const int w = textWidth (label, 2);
                // Centres a group about w + 18 wide on 160, with the cursor at its left edge and
                // the text 20 pixels in.
                const int left = even (160 - (w >= 2 ? w + 18 : 20) / 2);
                drawText (g, label, left + 20 + w / 2, 418, sceneTextColour, 2);
                if (cursorOn)
                    drawMiniPos (g, left, 424, sceneTextColour, 0xFF000000, -1.0f, 0);
            }
            return;
        }
        drawPanel (g, 16, 20, 132, 64, false);
        if (p.stateClock * 30.0f >= 1.0f)
        {
            drawPanel (g, 172, 20, 132, 64, false);
            const auto label = choiceLabel (0);
            const int w = textWidth (label, 2);
            // Ends the left label at 138, but never starts it right of 60.
            const int left = std::min (even (138 - w), 60);
            drawText (g, label, left + w / 2, 38, sceneTextColour, 2);
            if (cursorOn)
                drawMiniPos (g, 40, 46, sceneTextColour, 0xFF000000, -1.0f, 0);
        }
        if (p.stateClock * 30.0f >= 2.0f)
            rightLabel();
        return;
    }
    // For one frame after a press, the right panel and its label are redrawn.
    if (p.state == SP::buttonPressed && p.stateClock < 1.0f / 30.0f && ! mapButton)
    {
        g.setColour (juce::Colours::black);
        drawPanel (g, 172, 20, 132, 64, false);
        rightLabel();
    }
}
} // namespace vorna
