// The title screen, the stage intro card and the order presentation (phases 0, 1 and 2).

#include "game/engine/PuLeNOverlay.h"
#include "game/engine/ScreenButtons.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PlayHud.h"
#include "game/graphics/TitleScreen.h"
#include "game/records/StageRules.h"

#include <cmath>

namespace vorna
{
namespace
{
constexpr uint32_t menuGrey = 0xFF888888;

// Always centred on x 160 at size 2, with drawBigText's last two arguments left at 0.
void bigCentred (juce::Graphics& g, const juce::String& text, int y, uint32_t colour)
{
    drawBigText (g, text.toStdString(), 160, y, 2, colour, 0, 0);
}
} // namespace

bool PuLeNOverlay::hasProgress() const
{
    return StageRules { records, story }.hasProgress();
}

// The rainbow needs the per-pixel classes, so without them the logo stays plain. Otherwise it is
// earned by the crown, by any stars at index 255, or by at least one star on each of indices
// 0..254, and the first zero ends the scan.
bool PuLeNOverlay::titleLogoIsRainbow() const
{
    if (sprites.logoPixelClasses.empty())
        return false;
    if (records.crownEarned || records.stageStars[255] > 0)
        return true;
    for (int i = 0; i < 255; ++i)
        if (records.stageStars[(size_t) i] == 0)
            return false;
    return true;
}

int PuLeNOverlay::titleHiScoreShown() const
{
    return titlescreen::hiScoreShown (records.hiScore, play.titleHiScoreCountUp, play.phase);
}

float PuLeNOverlay::presentationTimeScale() const
{
    return titlescreen::presentationTimeScale (play.orderKinds.size());
}

// A plain logo swaps to its grey twin during blink windows, when that twin loaded. A rainbow logo
// is cached in titleLogo and rebuilt only when the step key or titleVariant changes or the cache
// is empty, so recolourLogo's per-pixel loop does not run every frame.
const juce::Image& PuLeNOverlay::titleLogoImage()
{
    const auto& logo = sprites.logoClean;
    if (! titleLogoIsRainbow())
    {
        if (sprites.logoGreyImage.isValid() && titlescreen::blinkShowsGrey (play.gameClock))
            return sprites.logoGreyImage;
        return logo;
    }

    const int mode = play.titleVariant;
    const auto step = titlescreen::rainbowStep (play.gameClock, play.phaseClock, mode, logo.getWidth(), logo.getHeight());
    if (step.key != titleLogo.key || mode != titleLogo.mode || ! titleLogo.recoloured.isValid())
    {
        titleLogo.recoloured = titlescreen::recolourLogo (logo, sprites.logoPixelClasses, mode, step);
        titleLogo.key = step.key;
        titleLogo.mode = mode;
    }
    return titleLogo.recoloured;
}

void PuLeNOverlay::drawTitleScreen (juce::Graphics& g)
{
    const auto& logo = sprites.logoClean;
    if (! logo.isValid())
        return;

    const int w = logo.getWidth(), h = logo.getHeight();
    const int y = titlescreen::logoTop (play.phaseClock);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (titleLogoImage(), titlescreen::logoLeft (w), y, 2 * w, 2 * h, 0, 0, w, h);
    // logoTop clamps to 56, so the rest is drawn once 520 - 260 t reaches 56, at about t = 1.78 s.
    if (y != 56)
        return;

    const float t = play.phaseClock;
    // Toggles every half second: t = 0.7 gives int (1.4) = 1, so the text is hidden; t = 1.2 gives
    // 2, so it is shown.
    const bool blinkOn = ((int) (2.0f * t)) % 2 == 0;
    const bool progress = hasProgress();
    if (blinkOn)
        bigCentred (g, progress ? "CONTINUE" : "PUSH START", 272, frameScheme.text);
    if (t > 2.4f && progress)
        bigCentred (g, "MAP", 300, menuGrey);
    if (t > 2.4f && hasReplayableScenes())
    {
        bigCentred (g, "MEMORIES", memoriesRowY(), menuGrey);
        bigCentred (g, "PRACTICE", practiceRowY(), menuGrey);
        // NEW blinks beside PRACTICE until the story records "practice_opened" as seen.
        if (! story.hasSeen ("practice_opened") && blinkOn)
            drawBigText (g, "NEW", 212, practiceRowY(), 2, frameScheme.red, 1, 0);
    }
    if (t > 2.4f && isRankingAvailable())
        drawRankingButton (g, ! ranking.rankingOpened);
    if (t > 2.4f)
    {
        // vevore floats here as on the memory-code page she opens.
        const float clock = play.gameClock;
        // abs (sin) keeps the lift between 0 and 6 px, so the sprite bounces above its shadow
        // without dipping. Its two frames alternate every 0.4 s.
        const float hover = 6.0f * std::abs (std::sin (2.2f * clock));
        const float left = (float) screenbuttons::titleCodeButtonX, top = (float) screenbuttons::titleCodeButtonY;
        drawHoverShadow (g, left + 16.0f, top + 34.0f, hover, 6.0f);
        drawSpriteSquare (g, sprites.vevoreFrames[(int) std::floor (2.5 * clock) % 2], left, top - hover, 32);
    }

    drawBigText (g, "HI-SCORE", 312, 448, 2, frameScheme.red, 2, 0);
    drawBigText (g, scoreText (titleHiScoreShown()).toStdString(), 312, 464, 2, frameScheme.text, 2, 0);

    // The world rank needs board 0 fetched and a positive hi-score, and ranks below 1 are not
    // drawn.
    if (isRankingAvailable() && isBoardFetched (0) && records.hiScore > 0 && t > 2.4f)
    {
        bool fromBoard = false;
        const int rank = rankForValue (0, records.hiScore, fromBoard);
        if (rank >= 1)
        {
            drawBigText (g, "WORLD", 8, 448, 2, frameScheme.red, 1, 0);
            drawBigText (g, ("#" + juce::String (rank)).toStdString(), 8, 464, 2, frameScheme.text, 1, 0);
        }
    }

    if (records.crownEarned)
        drawSpriteSquare (g, sprites.crownSprite, 196.0f, 446.0f, 18);
}

void PuLeNOverlay::drawStageIntro (juce::Graphics& g)
{
    // Shows the pending stage's number, or 1 when no start is pending.
    const int n = play.pendingStart ? play.pendingStage : 1;
    bigCentred (g, "BONUS GAME", 228, frameScheme.text);
    bigCentred (g, "STAGE " + juce::String (n), 256, frameScheme.text);
}

void PuLeNOverlay::drawOrderPresentation (juce::Graphics& g)
{
    // For the first 1.7 s of the phase, unless the intro was already shown, only a heading is
    // drawn. A non-negative lesson shows PRACTICE and the lesson title; otherwise the stage number
    // is shown, with TIME ATTACK above it in that mode.
    if (play.phaseClock < 1.7f && ! play.introShown)
    {
        if (play.lesson >= 0)
        {
            bigCentred (g, "PRACTICE", 200, frameScheme.red);
            drawText (g, lessonTitle (play.lesson), 160, 222, frameScheme.text, 2);
        }
        else
        {
            if (play.timeAttack)
                bigCentred (g, "TIME ATTACK", 200, frameScheme.red);
            bigCentred (g, "STAGE " + juce::String (play.stage), 228, frameScheme.text);
        }
        return;
    }

    // Stages above 256 use the grey walk frames. The kind is clamped to 0..numCharacters-1, so an
    // out-of-range kind still picks a picture.
    const bool grey = play.stage > 256;
    const auto picture = [this, grey] (int kind, int frame) -> const juce::Image& {
        const int c = juce::jlimit (0, SpriteSet::numCharacters - 1, kind);
        return grey ? sprites.greyWalkFrames[c][frame] : sprites.walkFrames[c][0][frame];
    };

    const float pc = play.phaseClock;
    const int s = orderSlotIconSize();
    const auto& cues = play.presentation.cues;
    // First pass: each cue whose flight has ended rests in its strip slot as a still frame 0.
    for (const auto& cue : cues)
        if (pc >= cue.showTo)
            drawSpriteSquare (g, picture (cue.kind, 0), orderSlotX (cue.index) - (float) s / 2.0f,
                              orderSlotY (cue.index) - (float) s / 2.0f, s);

    // Second pass: only the first cue still in flight is drawn, alternating two walk frames every
    // 160 ms of game clock. The loop then breaks, so at most one icon flies at a time.
    for (const auto& cue : cues)
    {
        if (! (cue.showFrom <= pc && pc < cue.showTo))
            continue;
        const int frame = ((int) (play.gameClock * 1000.0f / 160.0f)) % 2;
        const auto flight = titlescreen::iconFlight (cue.firstOfKind, pc - cue.showFrom, presentationTimeScale(),
                                                     orderSlotX (cue.index), orderSlotY (cue.index), s);
        drawSpriteSquare (g, picture (cue.kind, frame), flight.x - (float) flight.size / 2.0f,
                          flight.y - (float) flight.size / 2.0f, flight.size);
        break;
    }

    drawLessonOverlay (g, false);
}
} // namespace vorna
