// Gallery pages of the title (the plain logo and each rainbow mode), the stage intro card, the
// order presentation and the share card in each style with its export picture.

#include "GalleryConsole.h"
#include "GalleryPages.h"

#include "game/graphics/TitleScreen.h"

namespace
{
using namespace vorna;

std::unique_ptr<PuLeNOverlay> makeConsole()
{
    auto c = gallery::freshConsole();
    c->records.hiScore = 123450;
    return c;
}

juce::Image frameOf (PuLeNOverlay& c, int phase, float phaseClock, float gameClock)
{
    c.play.phase = phase;
    c.play.phaseClock = phaseClock;
    c.play.gameClock = gameClock;
    return gallery::renderedFrame (c);
}

void finishFirstWorld (PuLeNOverlay& c)
{
    for (int i = 0; i < 256; ++i)
        c.records.stageStars[(size_t) i] = 3;
    c.records.crownEarned = true;
}

// The plain title with its start line, then the three rainbow modes while their bands sweep.
juce::Image titleModes()
{
    std::vector<juce::Image> frames;
    auto plain = makeConsole();
    frames.push_back (frameOf (*plain, 0, 3.0f, 1.0f));
    for (int mode = 4; mode <= 6; ++mode)
    {
        auto c = makeConsole();
        finishFirstWorld (*c);
        c->play.titleVariant = mode;
        frames.push_back (frameOf (*c, 0, mode == 4 ? 6.0f : 3.1f, 2.0f));
    }
    return gallery::contactSheet (frames, 4);
}

// The logo itself four times enlarged: plain, its grey twin, then modes 4, 5 and 6.
juce::Image logoZoom()
{
    auto c = makeConsole();
    const auto& logo = c->sprites.logoClean;
    const int w = logo.getWidth() * 4, h = logo.getHeight() * 4;
    juce::Image sheet (juce::Image::ARGB, w + 20, (h + 10) * 5 + 10, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colours::white);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    std::vector<juce::Image> pictures { logo, c->sprites.logoGreyImage };
    for (int mode = 4; mode <= 6; ++mode)
    {
        const auto step = titlescreen::rainbowStep (2.0f, mode == 4 ? 6.0f : 3.1f, mode, logo.getWidth(), logo.getHeight());
        pictures.push_back (titlescreen::recolourLogo (logo, c->sprites.logoPixelClasses, mode, step));
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        g.drawImage (pictures[i], 10, 10 + (int) i * (h + 10), w, h, 0, 0, logo.getWidth(), logo.getHeight());
    return sheet;
}

// Phase 1's card, the stage title cards, the presentation in flight and settled (grey above 256).
juce::Image stageIntro()
{
    std::vector<juce::Image> frames;
    auto c = makeConsole();
    c->play.pendingStart = true;
    c->play.pendingStage = 42;
    frames.push_back (frameOf (*c, 1, 0.5f, 0.0f));

    c->play.stage = 12;
    c->play.orderKinds = { 7, 1, 1, 6, 3, 7, 2, 0, 5, 4, 4, 1 };
    c->play.presentation = buildPresentationCues (c->play.orderKinds, false, -1);
    frames.push_back (frameOf (*c, 2, 1.0f, 0.0f));
    c->play.timeAttack = true;
    frames.push_back (frameOf (*c, 2, 1.0f, 0.0f));
    c->play.timeAttack = false;

    const auto& cues = c->play.presentation.cues;
    frames.push_back (frameOf (*c, 2, cues[3].showFrom + 0.2f, 0.0f));
    frames.push_back (frameOf (*c, 2, cues[6].showFrom + 0.1f, 0.2f));
    frames.push_back (frameOf (*c, 2, c->play.presentation.end - 0.05f, 0.0f));
    c->play.stage = 300;
    frames.push_back (frameOf (*c, 2, c->play.presentation.end - 0.05f, 0.0f));
    return gallery::contactSheet (frames, 4);
}

std::unique_ptr<PuLeNOverlay> cardConsole (int style)
{
    auto c = makeConsole();
    c->records.rescued = { 321, 1234567, 88, 0, 4096, 12, 777, 1500 };
    for (int i = 0; i < 140; ++i)
        c->records.stageStars[(size_t) i] = (uint8_t) (1 + i % 3);
    c->screens.mapOpen = true;
    c->shareCard.style = style == 1 ? 2 : 1;
    for (int guard = 0; guard < 500 && c->shareCard.style != style; ++guard)
        c->openShareCard();
    for (int i = 0; i < 60; ++i)
        c->updateShareCard (0.016f);
    c->play.gameClock = 1.0f;
    return c;
}

juce::Image cardFrame (PuLeNOverlay& c)
{
    juce::Image img (juce::Image::ARGB, 320, 480, true);
    juce::Graphics g (img);
    c.drawShareCard (g);
    return img;
}

// Each style in game pixels, then style 2 with the "saved" notice, then style 1 on a screen
// twice the size with the device-resolution pass on top.
juce::Image shareCards()
{
    std::vector<juce::Image> frames;
    for (int style = 1; style <= 3; ++style)
    {
        auto c = cardConsole (style);
        frames.push_back (cardFrame (*c));
    }
    auto noticed = cardConsole (2);
    noticed->shareCard.savedTime = 0.5f;
    frames.push_back (cardFrame (*noticed));
    return gallery::contactSheet (frames, 4);
}

juce::Image shareCardOnScreen()
{
    auto c = cardConsole (1);
    juce::Image screen (juce::Image::ARGB, 640, 960, true);
    juce::Graphics g (screen);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (cardFrame (*c), juce::Rectangle<float> (0.0f, 0.0f, 640.0f, 960.0f));
    c->drawShareCardOver (g, { 0.0f, 0.0f, 640.0f, 960.0f });
    return screen;
}

juce::Image shareExport (int style)
{
    auto c = cardConsole (style);
    return c->renderShareCardImage();
}

// A first title and one with every row (CONTINUE, MAP, MEMORIES, PRACTICE, the trophy), both with
// the memory-code button (vevore, bottom left); then the code page a tap on it opens.
juce::Image titleControls()
{
    std::vector<juce::Image> frames;
    auto first = makeConsole();
    frames.push_back (frameOf (*first, 0, 3.0f, 0.3f));
    auto c = makeConsole();
    c->records.stageStars.fill (1);
    for (const char* seen : { "story10", "tip_stack" })
        c->story.addSeen (seen);
    frames.push_back (frameOf (*c, 0, 3.0f, 1.0f));
    c->titleInputGuardMs = 0.0;
    c->pointerDown (32.0f, 420.0f);
    c->pointerUp (32.0f, 420.0f);
    frames.push_back (frameOf (*c, 0, 3.0f, 1.0f));
    return gallery::contactSheet (frames, 3);
}

const RegisterGalleryPage titlePage ("game-title", [] { return titleModes(); });
const RegisterGalleryPage titleControlsPage ("game-title-controls", [] { return titleControls(); });
const RegisterGalleryPage logoPage ("game-title-logo", [] { return logoZoom(); });
const RegisterGalleryPage introPage ("game-stage-intro", [] { return stageIntro(); });
const RegisterGalleryPage cardPage ("game-share-card", [] { return shareCards(); });
const RegisterGalleryPage screenPage ("game-share-card-screen", [] { return shareCardOnScreen(); });
const RegisterGalleryPage export1 ("game-share-card-export-1", [] { return shareExport (1); });
const RegisterGalleryPage export2 ("game-share-card-export-2", [] { return shareExport (2); });
const RegisterGalleryPage export3 ("game-share-card-export-3", [] { return shareExport (3); });
} // namespace
