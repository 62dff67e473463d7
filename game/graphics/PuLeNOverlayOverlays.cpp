// The screens laid over every frame, in their fixed order, and the three of them drawn here:
// the pause screen, the phone-play prompt and the phone-remote screen.

#include "game/engine/PuLeNOverlay.h"

#include "game/graphics/DrawingKit.h"
#include "game/graphics/OverlayScreens.h"
#include "game/graphics/PixelFonts.h"
#include "platform/Clock.h"

namespace vorna
{
void PuLeNOverlay::drawOverlayScreens (juce::Graphics& g)
{
    using overlay::Section;
    overlay::Facts f;
    f.phase = play.phase;
    f.finaleActive = screens.finaleActive;
    f.finaleClock = screens.finaleClock;
    f.mapOpen = screens.mapOpen;
    f.stageWindowIndex = screens.stageWindowIndex;
    f.stageDotCount = (int) sprites.stageDots.size();
    f.stageWindowAge = play.gameClock - stageMap.stageWindowOpenedAt;
    f.rouletteRunning = roulette.running;
    f.shareCardOpen = screens.shareCardOpen;
    f.memoriesOpen = screens.memoriesOpen;
    f.rankingOpen = screens.rankingOpen;
    f.practiceOpen = screens.practiceSelectOpen;
    f.sceneActive = screens.sceneActive;
    f.sceneReplay = scenePlayback.replay;
    f.sceneState = scenePlayback.state;
    f.sceneRoulettePhase = scenePlayback.roulettePhase;
    f.sceneStageWindowOpen = scenePlayback.stageWindowOpen;
    f.codeEntryOpen = screens.codeEntryOpen;
    f.phonePromptState = yesNo.state;
    f.phoneScreenOpen = shell.phoneScreenOpen;
    f.remoteUrlKnown = remote.remoteUrl.isNotEmpty();
    f.menuOpen = shell.menuOpen;
    f.paused = play.paused;

    for (auto section : overlay::sectionsFor (f))
    {
        switch (section)
        {
            case Section::finaleFade:
                // The fade's alpha comes from the finale clock and is laid over the whole 320×480
                // screen.
                g.setColour (juce::Colour ((uint8_t) 0, (uint8_t) 0, (uint8_t) 0, (uint8_t) overlay::finaleFadeAlpha (screens.finaleClock)));
                g.fillRect (0, 0, 320, 480);
                break;
            case Section::map: drawMap (g); break;
            case Section::mapStageWindow:
                // The blurred frame goes down first, so the window is drawn over the blur.
                drawBlurredFrame (g);
                drawStageWindow (g, true);
                break;
            case Section::mapStageWindowZoom:
                drawBlurredFrame (g);
                drawStageWindowZoom (g, f.stageWindowAge / 0.18f);
                break;
            case Section::mapShareCard:
            case Section::sceneShareCard: drawShareCard (g); break;
            case Section::album: drawMemories (g); break;
            case Section::ranking: drawRankingScreens (g); break;
            case Section::practice: drawPracticeScreen (g); break;
            case Section::scene: drawSceneScreen (g); break;
            case Section::sceneStageWindow:
                drawBlurredFrame (g);
                // The play button is hidden while a scene is being replayed.
                drawStageWindow (g, ! f.sceneReplay);
                break;
            case Section::sceneStageWindowZoom:
                drawBlurredFrame (g);
                drawStageWindowZoom (g, f.stageWindowAge / 0.18f);
                break;
            case Section::memoryCode: drawCodeEntry (g); break;
            case Section::phonePrompt: drawPhonePrompt (g); break;
            case Section::phoneScreen: drawPhoneScreen (g); break;
            case Section::settingsMenu: drawSettingsMenu (g); break;
            case Section::pauseScreen:
                drawPauseScreen (g);
                drawLessonOverlay (g, true);
                break;
        }
    }
}

void PuLeNOverlay::drawPauseScreen (juce::Graphics& g)
{
    // Time attack hides the board fully; otherwise 0x8c gives about 55% black.
    g.setColour (juce::Colour (play.timeAttack ? 0xff000000u : 0x8c000000u));
    g.fillRect (0, 0, 320, 480);
    drawBigText (g, "PAUSE", 160, 232, 2, 0xfff2f2f2, 0, 0);

    // The game clock stands still while paused, so the marker bobs on the wall clock.
    const bool raised = ((juce::int64) std::floor (platform::nowMilliseconds() / 500.0)) % 2 == 0;
    // Button 4 gets a down marker 44 pixels above it. The marker rises and falls every 500 ms of
    // wall-clock time.
    for (const auto& b : pauseButtons())
    {
        drawRoundButton (g, { b.id, b.x, b.y }, pressedPauseButton == b.id, true, 14);
        if (b.id == 4)
            drawDownMarker (g, b.x, b.y - 44, raised ? 1 : 0);
    }
    // The vibration row appears only when onHaptic is set, and looks pressed while button 7 is
    // pressed.
    if (onHaptic)
        drawVibrationRow (g, pressedPauseButton == 7);
}

// State 1 shows a flat box for its first frame (under 1/30 s) and then the panel. State 3 reverses
// this. Any other state shows the full prompt with its three lines, the two choices and a cursor.
void PuLeNOverlay::drawPhonePrompt (juce::Graphics& g)
{
    constexpr float frameTime = 1.0f / 30.0f;
    const int state = yesNo.state;
    auto flat = [&g] { g.setColour (juce::Colours::black); g.fillRect (16, 136, 288, 164); };
    auto panel = [this, &g] { g.setColour (juce::Colours::black); drawPanel (g, 8, 128, 304, 180, true); };

    if (state == 1)
    {
        yesNo.clock < frameTime ? flat() : panel();
        return;
    }
    if (state == 3)
    {
        yesNo.clock < frameTime ? panel() : flat();
        return;
    }
    panel();
    constexpr uint32_t light = 0xfff7f7f7;
    for (int i = 0; i < 3; ++i)
    {
        const auto line = uiString (49 + i);
        const int w = textWidth (line, 2);
        // Each line is centred on x = 160, with its left edge rounded down to an even pixel.
        drawTextLeft (g, line, (160 - w / 2) & ~1, 140 + 40 * i, light, 2);
    }
    drawTextLeft (g, uiString (3), 72, 260, light, 2);
    drawTextLeft (g, uiString (4), 196, 260, light, 2);
    // The cursor sits at x = 52 beside the first choice when hover is 0, and at x = 176 beside the
    // second otherwise.
    if (((int) std::floor (play.gameClock / 0.267f)) % 2 == 0)
        drawMiniPos (g, yesNo.hover == 0 ? 52 : 176, 268, light, 0xff000000, -1.0f, 0);
}

void PuLeNOverlay::drawPhoneScreen (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xb8000000));
    g.fillRect (0, 0, 320, 480);
    g.setColour (juce::Colours::white);
    g.fillRect (34, 84, 252, 288);

    const int n = (int) remote.qrModules.size();
    const auto q = overlay::qrLayoutFor (n);
    g.setColour (juce::Colours::black);
    // Columns are capped at n, so a longer row cannot draw past the square code.
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < (int) remote.qrModules[(size_t) r].size() && k < n; ++k)
            if (remote.qrModules[(size_t) r][(size_t) k])
                g.fillRect (q.left + k * q.module, 126 + r * q.module, q.module, q.module);

    // codeSide is the code's height in pixels; the caption and URL are placed just below it.
    const int codeSide = q.module * n;
    const auto sans = juce::Font::getDefaultSansSerifFontName();
    g.setFont (juce::FontOptions (sans, 13.0f, juce::Font::bold));
    g.drawText (uiString (22), juce::Rectangle<int> (34, 96, 252, 18), juce::Justification::centred, false);
    g.setFont (juce::FontOptions (sans, 11.0f, juce::Font::plain));
    g.drawText (uiString (23), juce::Rectangle<int> (34, 136 + codeSide, 252, 14), juce::Justification::centred, false);
    const juce::Font urlFont (juce::FontOptions (sans, 12.0f, juce::Font::plain));
    // The URL's font height is worked out from its measured width at 12 pt, so the height is
    // chosen to suit the URL's length.
    g.setFont (urlFont.withHeight (overlay::pairingUrlFontHeight (juce::GlyphArrangement::getStringWidth (urlFont, remote.remoteUrl))));
    g.drawText (remote.remoteUrl, juce::Rectangle<int> (34, 154 + codeSide, 252, 16), juce::Justification::centred, false);
}
} // namespace vorna
