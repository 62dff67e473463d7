// The finale's picture: sky, hill, rows of creatures, the rising map creature, fireworks, the
// thank-you, the text box, the controls and the screenshot flash.

#include "game/engine/PuLeNOverlay.h"
#include "game/engine/CharacterNames.h"
#include "game/engine/Characters.h"
#include "game/engine/Orderings.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/Palette.h"
#include "game/graphics/PixelSnap.h"
#include "game/graphics/SceneCastPainters.h"
#include "game/story/Finale.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{

    // Fills one 2×2 block at (x, y). It leaves the context colour set to c, so any fill drawn
    // after it without a new setColour also uses c.
    void finaleBlock (juce::Graphics& g, int x, int y, juce::Colour c)
    {
        g.setColour (c);
        g.fillRect (x, y, 2, 2);
    }

    // Xor-shift, multiply, xor-shift over 32 bits; the unsigned multiply wraps modulo 2^32.
    // Callers feed it a fixed index, so the result is the same on every frame and drawings built
    // from it stay still between repaints.
    uint32_t hashMix (uint32_t h, int shiftA, uint32_t mul, int shiftB)
    {
        h ^= h >> shiftA;
        h *= mul;
        h ^= h >> shiftB;
        return h;
    }

    // A 12-column by 9-row icon in which each '#' becomes a 2×2 block in drawFinaleControls,
    // giving a 24×18 pixel picture. The pressed variant differs only in rows 4 and 5, where the
    // middle ring is filled solid.
    constexpr const char* cameraNormal[9] { "...####.....", "############", "#..........#", "#...####...#", "#..#....#..#",
                                            "#..#....#..#", "#...####...#", "#..........#", "############" };
    constexpr const char* cameraPressed[9] { "...####.....", "############", "#..........#", "#...####...#", "#..######..#",
                                             "#..######..#", "#...####...#", "#..........#", "############" };
    // Indexed modulo 5 in drawThankYou by glyph position plus a clock term, so each glyph steps
    // through these colours over time.
    constexpr uint32_t thankYouColours[5] { 0xFFE7005B, 0xFFF87800, 0xFFF8B800, 0xFF00B8D8, 0xFF9878F8 };
} // namespace

// Paints back to front, so every later call covers the earlier ones: the thank-you and fireworks
// sit behind the hill, and the text box and the white flash go over the cast.
void PuLeNOverlay::drawFinale (juce::Graphics& g)
{
    const auto& f = finale;
    const float t = f.clock;
    drawFinaleSky (g);
    drawFireworks (g);
    drawThankYou (g);
    drawFinaleHill (g);
    drawHillPosRow (g);
    drawFrontPosRow (g);

    // G is the time since the dance began and is negative before it, which keeps the window test
    // below false.
    const float G = t - finale::danceStart;
    // In stage 2, from 5 to 8.9 s into the dance, four creatures run left at 180 px/s, spaced 34
    // px apart. Member i starts off-screen at 340 + 34(i+1) and is skipped until it passes x =
    // 340. For example, i = 0 appears about 0.19 s after G = 5.
    if (f.stage == 2 && G >= 5.0f && G < 8.9f)
    {
        for (int i = 0; i < 4; ++i)
        {
            const float x = 340.0f - 180.0f * (G - 5.0f) + 34.0f * (float) (i + 1);
            if (x < -20.0f || x > 340.0f)
                continue;
            // step advances every 0.1 s and is offset by i, so neighbours are out of phase.
            // Members 0–2 keep fixed sprites; member 3 switches between air and ground sprites on
            // odd and even steps. Every member is raised 2 px on odd steps.
            const int step = i + (int) (G / 0.1f);
            const juce::Image* picture = i == 0 ? &sprites.posChibi : (i == 1 ? &sprites.posChibiT2 : (i == 2 ? &sprites.posChibiT3 : nullptr));
            if (picture == nullptr)
                picture = (step % 2 == 1) ? &sprites.posAir : &sprites.posGround;
            // The shadow sits at y 390, just above the sprite's bottom edge at 360 + 32 = 392.
            drawDropShadow (g, (float) pixelsnap::snapEven (x), 390.0f, 16);
            g.setColour (juce::Colours::black);
            drawSpriteSquare (g, *picture, (float) (pixelsnap::snapEven (x) - 16), (float) (360 - 2 * (step % 2)), 32);
        }
    }
    // The chasers are drawn before the sorted cast, so any cast member who overlaps them covers
    // them.
    if (f.stage == 2)
        drawRufoChasers (g);

    // The cast, nearest last; the map creature goes in before the first member in front of it.
    CastPose poses[9];
    // depth is filled for all nine positions, including hidden ones, so the sort can look up any
    // position index. order holds only the visible positions.
    std::vector<float> depth (9);
    std::vector<int> order;
    for (int pos = 0; pos < 9; ++pos)
    {
        poses[pos] = finaleCastPose (pos);
        depth[(size_t) pos] = poses[pos].y;
        if (poses[pos].visible)
            order.push_back (pos);
    }
    insertionSortCastByDepth (order, depth);
    bool creatureDrawn = false;
    for (const int pos : order)
    {
        // The creature's clip and baseline are at y 316. Members standing lower than that are
        // drawn after the creature and cover it; members higher up are covered by it. If no member
        // is below 316, the creature is drawn after the whole cast.
        if (! creatureDrawn && poses[pos].y > 316.0f)
        {
            drawGiantCreature (g);
            creatureDrawn = true;
        }
        drawFinaleCastMember (g, pos, poses[pos]);
        drawFinaleCastProps (g, pos, poses[pos]);
        // Position 8 gets sparkles around its head only after the song starts, through stage 3,
        // and never while position 8 is the speaker.
        if (pos == 8 && t >= finale::songStart && f.stage <= 3 && f.speaker != 8)
        {
            const int px = pixelsnap::snapEven (poses[pos].x);
            const int top = pixelsnap::snapEven (poses[pos].y - poses[pos].hop) - 32;
            // There are four sparkle slots at fixed offsets around the head. The arms table makes
            // each sparkle's cross grow to two blocks per side and then shrink back.
            static constexpr int dx[4] { -24, 22, -20, 26 }, dy[4] { 0, 6, 14, 20 }, arms[5] { 0, 1, 2, 1, 0 };
            for (int b = 0; b < 4; ++b)
            {
                // Each slot's phase runs at 1.4 per second and wraps at 2.4, so a sparkle repeats
                // every 2.4 / 1.4 ≈ 1.71 s and shows for 0.36 / 1.4 ≈ 0.26 s. The slots are
                // staggered by 0.6 of phase.
                const float q = std::fmod (0.6f * (float) b + 1.4f * t, 2.4f);
                if (q >= 0.36f)
                    continue;
                // q / 0.072 maps the visible 0.36 of phase onto indices 0–4; jlimit guards
                // rounding at the edge. For example, q = 0.15 gives index 2, arm length 2, and a
                // plus of 9 blocks.
                const int a = arms[juce::jlimit (0, 4, (int) (q / 0.072f))];
                const int cx = px + dx[b], cy = top + 2 + dy[b];
                const juce::Colour white (0xFFFCFCFC);
                finaleBlock (g, cx, cy, white);
                for (int m = 1; m <= a; ++m)
                {
                    finaleBlock (g, cx - 2 * m, cy, white);
                    finaleBlock (g, cx + 2 * m, cy, white);
                    finaleBlock (g, cx, cy - 2 * m, white);
                    finaleBlock (g, cx, cy + 2 * m, white);
                }
            }
        }
    }
    if (! creatureDrawn)
        drawGiantCreature (g);

    // Darts launch at G = 1.6, 4.4 and 7.2 s and each flies for 2.2 s. x falls 150 px/s, and y
    // follows 256 − 90k + 20k². At k = 1 the dart is at (142, 186); at k = 2.2 it is at about
    // (−38, 154), still rising, because the lowest y comes at k = 2.25.
    if (f.stage == 2)
        for (float dartTime : { 1.6f, 4.4f, 7.2f })
        {
            const float k = G - dartTime;
            if (k >= 0.0f && k < 2.2f)
                drawPaperDart (g, (int) (292.0f - 150.0f * k), (int) (256.0f - 90.0f * k + 20.0f * k * k), false);
        }
    drawKickedBall (g);
    drawPaintDrops (g);
    drawFinaleTextBox (g);
    // Between songStart and 5.367 s, the whole frame is filled white. Since this is the last fill
    // in the method, it hides everything painted above.
    if (t >= finale::songStart && t < 5.367f)
        g.fillAll (juce::Colours::white);
    // Leaves the context colour black, as the other finale painters here do on exit.
    g.setColour (juce::Colours::black);
}

// Draws 40 stars at hash-fixed positions. x is (h % 158)·2 + 2, so it is even and lies in 2..316;
// y is even and lies in 6..204. Star colour comes from bit 4 of the hash, is then pulled by sky
// progress, and is dimmed to 55% while progress is below one half.
void PuLeNOverlay::drawFinaleSky (juce::Graphics& g)
{
    const float t = finale.clock;
    const float p = finale::skyProgress (t);
    g.fillAll (juce::Colours::black);
    for (uint32_t i = 0; i < 40; ++i)
    {
        const uint32_t h = hashMix (i * 0x9E3779B1u, 13, 0x85EBCA77u, 16);
        // Only stars with h % 4 == 0 twinkle. They hide while floor(h % 7 + 2t) is a multiple of
        // 3, which is one third of the time, with the on/off state changing every 0.5 s.
        if (h % 4 == 0 && ((int) ((float) (h % 7) + 2.0f * t)) % 3 == 0)
            continue;
        auto c = (h & 16u) != 0 ? juce::Colour (252, 252, 252) : juce::Colour (164, 228, 252);
        c = finale::saturateColour (c, p);
        if (p < 0.5f)
            c = c.withMultipliedBrightness (0.55f);
        g.setColour (c);
        g.fillRect ((int) (h % 158) * 2 + 2, (int) ((h >> 8) % 100) * 2 + 6, 2, 2);
    }
}

void PuLeNOverlay::drawFinaleHill (juce::Graphics& g)
{
    const auto& f = finale;
    const float t = f.clock;
    const float p = finale::skyProgress (t);
    const auto tint = [p] (uint32_t argb) { return finale::saturateColour (juce::Colour (argb), p); };

    g.setColour (tint (0xFF004058));
    // Far ridge as a parabola over x: top = 228 + 8u², rounded down to even. That gives 228 at the
    // centre and 236 at the left edge, filled down to y 262.
    for (int x = 0; x < 320; x += 2)
    {
        const float u = (float) (x - 160) / 160.0f;
        const int top = (228 + (int) (8.0f * u * u)) & ~1;
        g.fillRect (x, top, 2, 262 - top);
    }
    g.setColour (tint (0xFF005800));
    // Ground fills from 262 to 480, and a 2-px light strip marks its top edge.
    g.fillRect (0, 262, 320, 218);
    g.setColour (tint (0xFF00A800));
    g.fillRect (0, 262, 320, 2);
    // 26 specks are drawn in the light ground colour still set from the strip. x is even in
    // 0..318, and y is even in 268..326.
    for (uint32_t i = 0; i < 26; ++i)
    {
        uint32_t h = 0x47EBE5CBu - i * 0x7A143589u;
        h ^= h >> 15;
        g.fillRect ((int) (h % 160) * 2, (int) ((h >> 9) % 30) * 2 + 268, 2, 2);
    }

    // The disc and its motes appear only in stages 3 and 4.
    if (f.stage != 3 && f.stage != 4)
        return;
    // z is −1 until stage4Time is set. After that it counts up, and the disc becomes lit 0.9 s in.
    const float z = f.stage4Time >= 0.0f ? t - f.stage4Time : -1.0f;
    const bool lit = z >= 0.9f;
    uint32_t disc = lit ? 0xFFB8F8B8 : 0xFF58D854;
    // When lit, the disc flashes near-white in one of every three 1/15-s slots.
    if (lit && ((int) (15.0f * t)) % 3 == 0)
        disc = 0xFFFCFCFC;
    // Five stacked 2-px rows, each centred on x 160; for example 134 + 52 / 2 = 160. The top and
    // bottom rows and the 4-px end caps are then redrawn in the rim colour.
    const int rows[5][3] { { 148, 312, 24 }, { 138, 314, 44 }, { 134, 316, 52 }, { 138, 318, 44 }, { 148, 320, 24 } };
    g.setColour (tint (disc));
    for (const auto& r : rows)
        g.fillRect (r[0], r[1], r[2], 2);
    g.setColour (tint (0xFFF8D878));
    g.fillRect (148, 312, 24, 2);
    g.fillRect (148, 320, 24, 2);
    const int ends[6][2] { { 138, 314 }, { 178, 314 }, { 134, 316 }, { 182, 316 }, { 138, 318 }, { 178, 318 } };
    for (const auto& e : ends)
        g.fillRect (e[0], e[1], 4, 2);

    // These offsets trace an ellipse around (160, 312). k steps at 10 per second, or 25 when lit.
    // The dots sit 8 entries apart (two, opposite each other) or 4 apart when lit (four, at
    // quarters).
    static constexpr int ring[16][2] { { -12, 0 }, { -4, 0 }, { 4, 0 }, { 10, 0 }, { 20, 2 }, { 24, 4 }, { 20, 6 }, { 10, 8 },
                                       { 2, 8 }, { -6, 8 }, { -12, 8 }, { -22, 6 }, { -26, 4 }, { -22, 2 }, { -16, 0 }, { -8, 0 } };
    const int k = ((int) (t * (lit ? 25.0f : 10.0f))) % 16;
    const int dots = lit ? 4 : 2;
    for (int i = 0; i < dots; ++i)
    {
        const auto& o = ring[(k + i * (lit ? 4 : 8)) % 16];
        // Lit dots take rainbow colours, and the index shifts 20 times a second and wraps at 7.
        const uint32_t c = lit ? rainbowColours[(size_t) ((2 * i + (int) (20.0f * t)) % 7)] : 0xFFFCFCFC;
        g.setColour (tint (c));
        g.fillRect (160 + o[0], 312 + o[1], 2, 2);
    }
    static constexpr int rise[10] { -20, -8, 4, 14, 22, -14, -2, 10, 18, -24 };
    const int count = lit ? 10 : 5;
    const bool evenFrame = ((int) (20.0f * t)) % 2 == 0;
    for (int j = 0; j < count; ++j)
    {
        // Each mote has a phase u in [0, 1), offset by j. Over 1.2 s it rises 24 px, or 40 px in
        // 0.8 s when lit. Above 80% of the rise, it hides on even 20 Hz frames.
        const float u = std::fmod ((float) j * (lit ? 0.1f : 0.2f) + t / (lit ? 0.8f : 1.2f), 1.0f);
        if (u > 0.8f && evenFrame)
            continue;
        g.setColour (tint (j % 2 == 1 ? 0xFFFCFCFC : 0xFFF8D878));
        // & ~1 rounds y down to even so the mote stays on the 2-px grid.
        g.fillRect (160 + rise[j], (314 - (int) (u * (lit ? 40.0f : 24.0f))) & ~1, 2, 2);
    }
}

// Nine sprites at x = 36i rise from behind the far ridge once the song starts. Each starts 0.1 s
// after the previous one and rises over 0.2 s while r goes from 0 to 1.
void PuLeNOverlay::drawHillPosRow (juce::Graphics& g)
{
    const auto& f = finale;
    const float t = f.clock;
    if (t < finale::songStart)
        return;
    const float a = t - finale::songStart;
    for (int i = 0; i < 9; ++i)
    {
        if (a < 0.1f * (float) i)
            continue;
        const float r = std::min ((a - 0.1f * (float) i) / 0.2f, 1.0f);
        const float e = (float) (36 * i + 16 - 160) / 160.0f;
        // line is the ridge top under the sprite's centre, plus 2. For i = 0, e is −0.9, 8e²
        // truncates to 6, and line = 236. Clipping to y < line hides whatever is still below the
        // ridge.
        const int line = ((228 + (int) (8.0f * e * e)) & ~1) + 2;
        float m = 0.0f;
        bool flipped = false;
        if (f.grandTime >= 0.0f)
        {
            // After grandTime is set, all nine hop in a wave. Each cycle is 0.6 s with a 0.4-s,
            // 16-px sine arc, and each index starts 0.07 s after the one before.
            const float w = std::fmod (0.07f * (float) i + t - f.grandTime, 0.6f);
            m = w < 0.4f ? 16.0f * std::sin (juce::MathConstants<float>::pi * w / 0.4f) : 0.0f;
        }
        else
        {
            // Otherwise the hops follow a 0.6-s beat, with odd indices shifted one beat. Each hop
            // lasts 0.34 s and is 8 px in stage 3, 10 px otherwise. In stage 3 odd beats are
            // skipped, so even and odd members alternate.
            const float fb = (a - 0.6f * (float) (i % 2)) / 0.6f;
            const float q = 0.6f * (fb - std::floor (fb));
            const bool oddBeat = ((int) std::floor (fb)) % 2 != 0;
            if (q >= 0.34f || (f.stage == 3 && oddBeat))
                m = 0.0f;
            else
                m = (f.stage == 3 ? 8.0f : 10.0f) * std::sin (juce::MathConstants<float>::pi * q / 0.34f);
            if (f.stage == 2)
            {
                // In stage 2, members take turns 0.9 s apart for a 0.5-s flip. m peaks at 26 px at
                // w = 0.25, and the flipped sprite shows from 0.12 to 0.38 s. Only the
                // default-sprite positions use that flipped picture.
                const float w = t - finale::danceStart - 0.9f * (float) i;
                if (w >= 0.0f && w < 0.5f)
                {
                    m = 26.0f * std::sin (juce::MathConstants<float>::twoPi * w);
                    flipped = w > 0.12f && w < 0.38f;
                }
            }
        }
        const juce::Image* picture;
        int height = 32;
        switch (i)
        {
            case 4:
                // The centre member is 40 px tall and changes sprite 2.5 times a second. This uses
                // play.gameClock, not the finale clock.
                picture = ((int) (2.5f * play.gameClock)) % 2 == 1 ? &sprites.kingAir : &sprites.kingGround;
                height = 40;
                break;
            case 0: case 8: picture = &sprites.posChibi; break;
            case 1: case 7: picture = &sprites.posChibiT2; break;
            case 2: case 6: picture = &sprites.posChibiT3; break;
            default: picture = flipped ? &sprites.posAirFlipped : (m > 2.0f ? &sprites.posAir : &sprites.posGround); break;
        }
        const int top = pixelsnap::snapEven ((float) line - m - r * (float) height);
        // The saved state restores the clip at the end of each iteration, so each sprite gets its
        // own ridge line.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (0, 0, 320, line);
        g.setColour (juce::Colours::black);
        if (picture->isValid())
            g.drawImage (*picture, 36 * i, top, 32, height, 0, 0, picture->getWidth(), picture->getHeight());
    }
}

void PuLeNOverlay::drawFrontPosRow (juce::Graphics& g)
{
    const auto& f = finale;
    // Six front sprites appear only in stage 2.
    if (f.stage != 2)
        return;
    const float t = f.clock;
    const float G = t - finale::danceStart;
    const float s = t - finale::songStart;
    static constexpr int entries[6][3] { { 40, 452, 0 }, { 92, 440, 1 }, { 150, 458, 3 }, { 208, 442, 2 }, { 262, 454, 0 }, { 300, 438, 1 } };
    for (int d = 0; d < 6; ++d)
    {
        const float gg = G - 0.4f;
        // r rises over 0.25 s, starting 0.4 s after the dance begins and staggered 0.12 s per
        // member. It falls again from G = 8.9, staggered 0.08 s. The two factors multiply, so r
        // stays in 0..1.
        const float r = juce::jlimit (0.0f, 1.0f, (gg - 0.12f * (float) d) * 4.0f)
                      * (1.0f - juce::jlimit (0.0f, 1.0f, (G - 8.9f - 0.08f * (float) d) * 4.0f));
        if (r <= 0.0f)
            continue;
        const float fb = (s - 0.6f * (float) (d % 2)) / 0.6f;
        const int nb = (int) std::floor (fb);
        const float q = 0.6f * (fb - (float) nb);
        // w is the phase within a two-beat 1.2-s cycle. The double modulo gives a parity of 0 or 1
        // even when nb is negative before the song. Because w < 0.36 only happens on parity-0
        // beats, each member hops once every 1.2 s, and odd members hop a beat after even ones.
        const float w = std::fmod (0.6f * (float) (((nb % 2) + 2) % 2) + q, 1.2f);
        float u = 0.0f;
        bool flipped = false;
        const int kind = entries[d][2];
        if (r >= 1.0f)
        {
            if (w < 0.36f)
                u = 12.0f * std::sin (juce::MathConstants<float>::pi * w / 0.36f);
            // Kind 3 does a 26-px flip on one pair of beats in every three; nb / 2 truncates
            // toward zero. Members still rising or sinking (r < 1) do not hop.
            if (kind == 3 && ((nb / 2) % 3) == 1)
            {
                u = w < 0.5f ? 26.0f * std::sin (juce::MathConstants<float>::twoPi * w) : 0.0f;
                flipped = w > 0.12f && w < 0.38f;
            }
        }
        const juce::Image* picture = kind == 0 ? &sprites.posChibi : kind == 1 ? &sprites.posChibiT2 : kind == 2 ? &sprites.posChibiT3
                                   : flipped ? &sprites.posAirFlipped : (u > 2.0f ? &sprites.posAir : &sprites.posGround);
        const int x = entries[d][0], y = entries[d][1];
        juce::Graphics::ScopedSaveState save (g);
        // Clipping at the member's baseline y means that at r = 0 the sprite's top is y and
        // nothing shows. The drop shadow is drawn only once the member has fully risen.
        g.reduceClipRegion (0, 0, 320, y);
        if (r >= 1.0f)
            drawDropShadow (g, (float) x, (float) (y - 2), 16);
        g.setColour (juce::Colours::black);
        drawSpriteSquare (g, *picture, (float) (x - 16), (float) pixelsnap::snapEven ((float) y - u - 32.0f * r), 32);
    }
}

void PuLeNOverlay::drawGiantCreature (juce::Graphics& g)
{
    const auto& f = finale;
    const float t = f.clock;
    const auto& map = sprites.mapImage;
    // The creature appears 1.3 s after stage4Time, and only if the map image loaded.
    if (f.stage4Time < 0.0f || t - f.stage4Time < 1.3f || ! map.isValid())
        return;
    const float D = t - f.stage4Time;
    // r rises from 0 to 1 over one second.
    const float r = juce::jlimit (0.0f, 1.0f, D - 1.3f);
    int x = 160;
    // After 3.6 s, until the grand phase, the creature sways ±2 px, switching every 0.15 s.
    if (r >= 1.0f && D >= 3.6f && f.grandTime < 0.0f)
        x += ((int) std::floor ((D - 2.4f) / 0.15f)) % 2 != 0 ? -2 : 2;
    const float s = t - finale::songStart;
    // L is the phase within a 0.6-s beat since the song started. The floor keeps it in [0, 0.6)
    // even when s is negative.
    const float L = s - 0.6f * std::floor (s / 0.6f);
    float hop = 0.0f;
    if (r >= 1.0f)
    {
        if (f.grandTime < 0.0f)
        {
            // Between 2.4 and 3.6 s it hops twice per beat on a 0.3-s cycle. Before 2.4 s it hops
            // once per beat with different curve settings. After 3.6 s it only sways.
            if (D < 3.6f)
                hop = D >= 2.4f ? finale::hopCurve (std::fmod (L, 0.3f), 4.0f, 0.2f) : finale::hopCurve (L, 6.0f, 0.3f);
        }
        else
        {
            // In the grand phase, the first 1.8 s are three 20-px hops on a 0.6-s cycle, followed
            // by 12-px hops every 1.2 s.
            const float m = t - f.grandTime;
            if (m < 1.8f)
            {
                const float w = std::fmod (m, 0.6f);
                hop = w < 0.42f ? 20.0f * std::sin (juce::MathConstants<float>::pi * w / 0.42f) : 0.0f;
            }
            else
            {
                const float w = std::fmod (m - 1.8f, 1.2f);
                hop = w < 0.36f ? 12.0f * std::sin (juce::MathConstants<float>::pi * w / 0.36f) : 0.0f;
            }
        }
    }
    const int W = map.getWidth();
    // At r = 0, top is 268 + 52 = 320, below the 316 clip, so the creature is hidden. At r = 1,
    // top is 268. x − W centres the image, which is drawn 2W px wide.
    const int top = 316 - 48 + 2 * (int) std::floor ((1.0f - r) * 26.0f + 0.5f) - pixelsnap::snapEven (hop);
    // The creature blinks during the last 0.15 s of every 2.6-s cycle.
    const bool blinking = r >= 1.0f && std::fmod (t, 2.6f) > 2.45f;
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (0, 0, 320, 316);
    for (int i = 0; i < map.getHeight(); ++i)
        for (int j = 0; j < W; ++j)
        {
            auto c = map.getPixelAt (j, i);
            // Pixels under half alpha are skipped; the rest are drawn fully opaque.
            if (c.getAlpha() < 128)
                continue;
            if (ending::isSparkleMarkCell (j, i))
            {
                // The seed changes every 0.15 s. Columns 10 and up use a different seed from the
                // columns left of 10, so the two sides flicker independently, each hiding when h %
                // 4 == 0.
                const uint32_t n = (uint32_t) ((j >= 10 ? 1 : 0) + 2 * (int) (t / 0.15f));
                uint32_t h = n * 0x9E3779B1u + 0x538453D7u;
                h ^= h >> 15;
                if (h % 4 == 0)
                    continue;
            }
            if (blinking && (j == 7 || j == 12) && (i == 15 || i == 16))
                c = juce::Colour (0xFF71D5D5);
            g.setColour (c.withAlpha ((juce::uint8) 255));
            g.fillRect (x - W + 2 * j, top + 2 * i, 2, 2);
        }
    if (blinking)
    {
        g.setColour (juce::Colour (0xFF711874));
        // x − W + 14 and + 24 match image columns 7 and 12, and top + 32 matches row 16, the cells
        // recoloured during a blink.
        g.fillRect (x - W + 14, top + 32, 2, 2);
        g.fillRect (x - W + 24, top + 32, 2, 2);
    }
}

void PuLeNOverlay::drawFireworks (juce::Graphics& g)
{
    const auto& f = finale;
    const float t = f.clock;
    for (const auto& r : f.rockets)
    {
        const float q = juce::jlimit (0.0f, 1.0f, r.age / r.flightTime);
        // The rocket eases out as it rises. At q = 0.5 it has covered 1 − 0.25 = 75% of the way to
        // burstY.
        const float y = r.startY + (r.burstY - r.startY) * (1.0f - (1.0f - q) * (1.0f - q));
        const int sx = pixelsnap::snapEven (r.x), sy = pixelsnap::snapEven (y);
        // A rocket with 9 rings gets a 6×6 head and six trail blocks instead of three. Trail
        // blocks are spaced 4 px apart and flicker at 30 Hz, alternating by parity.
        const bool big = r.rings == 9;
        g.setColour (juce::Colour (0xFFFCFCFC));
        if (big)
            g.fillRect (sx - 2, sy - 2, 6, 6);
        else
            g.fillRect (sx, sy, 2, 2);
        g.setColour (juce::Colour (0xFFF8B800));
        for (int k = 1; k <= (big ? 6 : 3); ++k)
            if ((k + (int) (30.0f * t)) % 2 == 0)
                g.fillRect (sx, sy + 4 * k, 2, 2);
    }
    const bool evenFrame = ((int) (20.0f * t)) % 2 == 0;
    for (const auto& s : f.sparks)
    {
        const int sx = pixelsnap::snapEven (s.x), sy = pixelsnap::snapEven (s.y);
        // Flash-coloured sparks are drawn as a fixed white cross with arms 18 px long and never
        // fade.
        if (s.colour == finale::flashColour)
        {
            g.setColour (juce::Colours::white);
            g.fillRect (sx - 8, sy, 18, 2);
            g.fillRect (sx, sy - 8, 2, 18);
            continue;
        }
        // Other sparks blink on even 20 Hz frames after 70% of their life. Before 45% of their
        // life they are drawn as a 5-block plus. The colour index is capped at 6.
        const float fr = s.age / s.life;
        if (fr > 0.7f && evenFrame)
            continue;
        g.setColour (juce::Colour (rainbowColours[(size_t) std::min<uint32_t> (s.colour, 6)]));
        g.fillRect (sx, sy, 2, 2);
        if (fr < 0.45f)
        {
            g.fillRect (sx - 2, sy, 2, 2);
            g.fillRect (sx + 2, sy, 2, 2);
            g.fillRect (sx, sy - 2, 2, 2);
            g.fillRect (sx, sy + 2, 2, 2);
        }
    }
}

void PuLeNOverlay::drawThankYou (juce::Graphics& g)
{
    const auto& f = finale;
    if (f.grandTime < 0.0f)
        return;
    const float t = f.clock;
    struct Dot { int x, y, glyph; };
    std::vector<Dot> dots;
    const bool savedBase = glyphFont.baseGlyphsOnly;
    // baseGlyphsOnly is forced on while the dots are gathered and then restored, so the font's
    // setting elsewhere is unchanged.
    glyphFont.baseGlyphsOnly = true;
    int pen = 0, glyphIndex = 0;
    forEachCodePoint (juce::String (juce::CharPointer_UTF8 ("\xe3\x81\x82\xe3\x82\x8a\xe3\x81\x8c\xe3\x81\xa8\xe3\x81\x86")).toRawUTF8(),
                      [&] (uint32_t cp) {
                          if (const auto* glyph = findGlyph (fontContext(), cp))
                          {
                              // Each glyph is 13 rows of 10 bits, where bit c is column c. Each
                              // set bit becomes a dot at pen + c. glyphIndex counts every code
                              // point, including ones with no glyph, so colours stay tied to
                              // position in the string.
                              for (int r = 0; r < 13; ++r)
                                  for (int c = 0; c < 10; ++c)
                                      if ((glyph->rows[r] >> c) & 1u)
                                          dots.push_back ({ pen + c, r, glyphIndex });
                              pen += glyph->advance;
                          }
                          ++glyphIndex;
                      });
    glyphFont.baseGlyphsOnly = savedBase;
    if (dots.empty())
        return;
    int minX = dots.front().x, maxX = dots.front().x;
    for (const auto& d : dots)
    {
        minX = std::min (minX, d.x);
        maxX = std::max (maxX, d.x);
    }
    // Centres the dot span after scaling by 6. For example, with minX 0 and maxX 49, the midpoint
    // is 150, so left is 10 and the text covers x 10..310.
    const int left = (160 - (6 * minX + 6 * maxX + 6) / 2) & ~1;
    // Dots fly from (160, 76) to their targets over 0.4 s with a cubic ease-out; at q = 0.5, e is
    // 0.875.
    const float q = juce::jlimit (0.0f, 1.0f, (t - f.grandTime) / 0.4f);
    const float e = 1.0f - (1.0f - q) * (1.0f - q) * (1.0f - q);
    for (size_t k = 0; k < dots.size(); ++k)
    {
        const auto& d = dots[k];
        const float tx = (float) (left + 6 * d.x), ty = (float) (30 + 6 * d.y);
        const int x = pixelsnap::snapEven (160.0f + (tx - 160.0f) * e);
        const int y = pixelsnap::snapEven (76.0f + (ty - 76.0f) * e);
        uint32_t hk = (uint32_t) k * 0x9E3779B1u;
        hk ^= hk >> 13;
        uint32_t colour = thankYouColours[(size_t) ((d.glyph + (int) (1.5f * (t - f.grandTime))) % 5)];
        // Once settled, each dot flashes near-white in one of every 17 slots of 1/6 s. The per-dot
        // hash spreads these flashes apart in time. Settled dots are also drawn as a plus.
        if (q >= 1.0f && ((int) (hk % 17) + (int) (6.0f * t)) % 17 == 0)
            colour = 0xFFFCFCFC;
        g.setColour (juce::Colour (colour));
        g.fillRect (x, y, 2, 2);
        if (q >= 1.0f)
        {
            g.fillRect (x - 2, y, 2, 2);
            g.fillRect (x + 2, y, 2, 2);
            g.fillRect (x, y - 2, 2, 2);
            g.fillRect (x, y + 2, 2, 2);
        }
    }
}

void PuLeNOverlay::drawFinaleTextBox (juce::Graphics& g)
{
    const auto& f = finale;
    if (! f.boxShown || f.lineIndex < 0 || f.stage == 2)
        return;
    g.setColour (juce::Colours::black);
    // The box opens in two brief steps, a small panel until 0.035 s and a medium one until 0.07 s,
    // before the full 248×144 panel.
    if (f.boxTime < 0.035f)
    {
        drawPanel (g, 20, 342, 280, 62, true);
        return;
    }
    if (f.boxTime < 0.07f)
    {
        drawPanel (g, 28, 334, 264, 58, true);
        return;
    }
    drawPanel (g, 36, 328, 248, 144, true);

    juce::String name;
    // Speakers −2 and 8 take fixed UI strings, and 0–7 map through castOrder. Any other value
    // draws no name.
    if (f.speaker == -2)
        name = uiString (42);
    else if (f.speaker == 8)
        name = uiString (0);
    else if (f.speaker >= 0 && f.speaker < 8)
        name = characterDisplayName (finale::castOrder[f.speaker]);
    if (name.isNotEmpty())
        drawTextLeft (g, name, 80, 340, 0xFFF7F7F7, 2);   // in the base glyphs, as every left-aligned text

    if (f.typeDelay <= 0.0f)
    {
        int n = (int) f.typedChars;
        for (int i = 0; i < f.lines.size() && i < 2 && n > 0; ++i)
        {
            const auto& line = f.lines[i];
            const auto shown = line.substring (0, std::min (n, line.length()));
            const int left = 40 + 20 * (i < (int) f.lineIndents.size() ? f.lineIndents[(size_t) i] : 0);
            drawText (g, shown, left + textWidth (shown, 2) / 2, 380 + 40 * i, 0xFFF7F7F7, 2);
            n -= line.length();
        }
    }
    // The prompt blinks with a 0.267-s half-period once typing is done in stage 3. Its y is 428
    // for one line; for two lines it would be 468, so it is capped at 450.
    if (isFinaleTypingDone() && f.stage == 3 && f.finaleMarkTime < 0.0f && ((int) (f.clock / 0.267f)) % 2 == 0)
        drawMiniPos (g, 144, std::min (40 * f.lines.size() + 388, 450), 0xFFF7F7F7, 0xFF000000, -1.0f, 0);
    g.setColour (juce::Colours::black);
}

void PuLeNOverlay::drawFinaleControls (juce::Graphics& g)
{
    const auto& f = finale;
    if (! f.active)
        return;
    const float flash = finaleShow.screenshotFlash;
    const bool underWay = flash >= 0.0f;
    // A negative flash means no screenshot is under way. In that case the icon "winks" pressed for
    // 0.12 s in each 2.4-s cycle, followed by three sparkle blocks until 0.3 s.
    const float wink = std::fmod (play.gameClock + 1.2f, 2.4f);
    const bool pressed = (flash >= 0.0f && flash < 0.12f) || (! underWay && wink < 0.12f);
    g.setColour (juce::Colour (0xFFF7F7F7));
    const auto* rows = pressed ? cameraPressed : cameraNormal;
    // The pressed icon is drawn 2 px lower.
    const int top = pressed ? 10 : 8;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c)
            if (rows[r][c] == '#')
                g.fillRect (252 + 2 * c, top + 2 * r, 2, 2);
    if (! underWay && wink >= 0.12f && wink < 0.3f)
    {
        g.fillRect (272, 0, 2, 2);
        g.fillRect (276, 2, 2, 2);
        g.fillRect (278, 6, 2, 2);
    }

    if (isFinaleCloseOffered())
    {
        // The close mark hops only once closing is ready; before that it is drawn still.
        if (isFinaleCloseReady())
            drawMiniPos (g, 294, 10 - idleHop (play.gameClock), 0xFFF7F7F7, 0xFF000000, play.gameClock, 0);
        else
            drawMiniPos (g, 294, 10, 0xFFF7F7F7, 0xFF000000, -1.0f, 0);
    }

    // A full white flash covers the first 0.1 s of a screenshot.
    if (flash >= 0.0f && flash < 0.1f)
        g.fillAll (juce::Colours::white);

    if (finaleShow.savedMessageTime >= 0.0f)
    {
        const auto text = uiString (27);
        const int w = textWidth (text, 2);
        // The panel is at least 160 px wide, rounded down to even, and centred on the 320-px
        // width.
        const int panel = std::max (w + 48, 160) & ~1;
        drawPanel (g, ((320 - panel) / 2) & ~1, 120, panel, 48, false);
        drawText (g, text, 160, 132, 0xFFF7F7F7, 2);
    }
    g.setColour (juce::Colours::black);
}
} // namespace vorna
