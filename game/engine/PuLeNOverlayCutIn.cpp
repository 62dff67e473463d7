// The magnet-clear banner's sound and the MAX MAGNET cut-in's timeline: haptic beats, the
// ring and letter bursts, fireworks, the bonus and the particles' motion. The table of events
// lives in CutInTimeline; here the console acts on what one frame's interval fires.

#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/GameTexts.h"
#include "game/sound/CutInSounds.h"

namespace vorna
{
// Drives the MAX MAGNET cut-in frame by frame. advanceCutIn asks cutin::eventsBetween for the
// events in the interval that ends at the elapsed time, acts on each one, and then moves the
// particles. Letter bursts need the pixel layout of a UI string, which layoutCutInText builds once
// and caches in cutInShow behind a flag. Bursts and fireworks draw from board.rng, so they share
// its sequence with the rest of the board. The magnet-clear and super-king sounds are gated by
// canPlaySound.
void PuLeNOverlay::advanceCutIn (float step, float elapsed)
{
    auto& particles = cutInShow.cutInParticles;
    // The interval starts at elapsed minus step, with a negative step clamped to zero so the
    // interval is never reversed. For example, a step of 0.016 at elapsed 1.0 fires the events
    // between 0.984 and 1.0.
    const double previous = (double) elapsed - (double) std::max (0.0f, step);

    // Which events come back also depends on rules.cutInSeenBefore.
    for (const auto& fired : cutin::eventsBetween (previous, (double) elapsed, rules.cutInSeenBefore))
    {
        switch (fired.event)
        {
            case cutin::Event::haptic:
                sendHapticEvent (fired.value, 0.0f);
                break;
            case cutin::Event::ringBurst:
                cutin::addRingBurst (particles, board.rng);
                break;
            case cutin::Event::letterBurst:
                // Builds the layout first so the pixel list and column range are filled; after the
                // first build this call only returns the cache.
                layoutCutInText();
                cutin::addLetterBurst (particles, board.rng, cutInShow.cutInTextPixels, cutInShow.cutInTextMinCol,
                                       cutInShow.cutInTextMaxCol);
                break;
            case cutin::Event::firework:
                cutin::addFirework (particles, board.rng);
                // A nonzero value adds a noise burst and a haptic to the particles; a zero value
                // adds only the particles.
                if (fired.value != 0)
                {
                    // The cut-in mutes the ordinary recipes, not its own fireworks.
                    if (! silent && (sound.bgmOn || sound.seOn) && sound.audioDevice.isOpen())
                        apu.queueNoise (0.0, 0.16, 0.09f, 1.0f);
                    sendHapticEvent (cutin::fireworkHaptic, 0.0f);
                }
                break;
            case cutin::Event::bonus:
                // The bonus counts toward both the running score and the stage points.
                play.score += fired.value;
                rules.stagePoints += fired.value;
                break;
        }
    }

    // Particles move after the events are handled, so particles added in this frame also move in
    // it.
    cutin::moveParticles (particles, std::max (0.0f, step));
}

void PuLeNOverlay::resetCutInParticles()
{
    // Only the particles are cleared; the cached text layout and its flag stay as they are.
    cutInShow.cutInParticles.clear();
}

const std::vector<CutInTextPixel>& PuLeNOverlay::layoutCutInText()
{
    auto& show = cutInShow;
    if (show.cutInTextLaidOut)
        return show.cutInTextPixels;

    show.cutInTextLaidOut = true;
    show.cutInTextPixels.clear();
    // The extreme starting values let the first lit pixel set both bounds. If no glyph has lit
    // pixels, max stays -1, below min.
    show.cutInTextMinCol = 0x100000;
    show.cutInTextMaxCol = -1;

    const auto font = fontContext();
    const juce::String line = uiString (14);
    int pen = 0;
    int n = 0;
    // n counts every code point, including those with no glyph, so letter indices follow string
    // positions; pen advances only for glyphs that are found.
    forEachCodePoint (line.toStdString(), [&] (uint32_t codePoint)
    {
        if (const Glyph* glyph = findGlyph (font, codePoint))
        {
            // A glyph has 13 rows of up to 10 bits, and bit j of row r lights column pen + j. For
            // example, with pen at 20, bit 2 of row 3 gives the pixel (22, 3, n).
            for (int r = 0; r < 13; ++r)
                for (int j = 0; j < 10; ++j)
                    if ((glyph->rows[r] >> j) & 1)
                    {
                        show.cutInTextPixels.push_back ({ pen + j, r, n });
                        show.cutInTextMinCol = std::min (show.cutInTextMinCol, pen + j);
                        show.cutInTextMaxCol = std::max (show.cutInTextMaxCol, pen + j);
                    }
            pen += glyph->advance;
        }
        ++n;
    });
    return show.cutInTextPixels;
}

void PuLeNOverlay::playMagnetClearSound (double delay, double span)
{
    if (canPlaySound())
        recipes::magnetClear (apu, delay, span);
}

void PuLeNOverlay::playSuperKingSound()
{
    if (canPlaySound())
        recipes::superKing (apu);
}
} // namespace vorna
