// The scene's characters: the self-introduction card, one figure at the top, the one- or
// two-character cast above the window and the gathering with its run-ins and page effects.

#include "game/engine/CharacterNames.h"
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/DrawingKit.h"
#include "game/engine/Characters.h"
#include "game/engine/Orderings.h"
#include "game/graphics/SceneCastPainters.h"

#include <cmath>

namespace vorna
{
using SP = ScenePlayback;

namespace
{
// Draws the scene's characters from scenePlayback and the game clock: single figures scaled about
// the screen's centre x of 160, the name card whose figure appears in two steps, the one or two
// figures above the window with their walk-in, and the gathering of slots drawn back row first.
// Each draw that indexes sprites.walkFrames clamps the character to 0–7 first. The second index
// there is the facing and the third is the animation frame. Talking figures swap frames 0 and 1
// every 220 ms of game clock, and the speaker bobs 4 pixels during the first 0.16 s of a page.
constexpr uint32_t castWhite = 0xFFF7F7F7, castGrey = 0xFFBCBCBC;

// Fills one solid block; every cast effect is built from these small blocks on even coordinates.
void castBlock (juce::Graphics& g, int x, int y, int w, int h, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    g.fillRect (x, y, w, h);
}
} // namespace

// Paints an 8×5 cell pattern where each cell is a 2×2 block, so 16×10 pixels. The origin is
// snapped to even. Facing left reads the columns from 7 − c to mirror the pattern. '#' cells are
// white, '+' cells grey and '.' cells are skipped.
void drawPaperDart (juce::Graphics& g, int x, int y, bool facingRight)
{
    static constexpr const char* rows[] = { "#.......", "###.....", "#####+..", "########", "..++++.." };
    const int ox = even (x), oy = even (y);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c)
        {
            const char cell = rows[r][facingRight ? c : 7 - c];
            if (cell != '.')
                castBlock (g, ox + 2 * c, oy + 2 * r, 2, 2, cell == '#' ? castWhite : castGrey);
        }
}

scenepages::CastPose PuLeNOverlay::castRunInPosition (int slot) const
{
    return scenepages::castRunInPosition (scenePlayback, slot);
}

namespace
{
// Counts 220 ms ticks of the clock and keeps the low bit. For example, 0.5 s gives floor(2.27) =
// 2, so frame 0, and 0.7 s gives 3, so frame 1.
int castTalkFrame (float gameClock) { return ((int) std::floor (gameClock * 1000.0f / 220.0f)) & 1; }
} // namespace

// Draws a 16·scale square whose horizontal centre is 160 and whose bottom sits on baseline. At
// scale 4 that is 64 pixels with its left edge at 128 and its top at baseline − 64. The figure
// always uses facing 0 with the talk animation.
void PuLeNOverlay::drawCastMember (juce::Graphics& g, int character, int scale, int baseline)
{
    const int c = juce::jlimit (0, 7, character);
    drawSpriteSquare (g, sprites.walkFrames[c][0][castTalkFrame (play.gameClock)], (float) (160 - 8 * scale),
                      (float) even (baseline - 16 * scale), 16 * scale);
}

void PuLeNOverlay::drawPrincessScaled (juce::Graphics& g, int top, int scale)
{
    // 2.5 frames per second, so each pose lasts 0.4 s.
    const int frame = ((int) std::floor (play.gameClock * 2.5f)) & 1;
    drawSpriteSquare (g, sprites.vevoreFrames[frame], (float) (160 - 8 * scale), (float) even (top), 16 * scale);
}

// The name appears from 0.3 s, or earlier on frames where force is set. The figure appears from
// 0.5 s, first as a 160-pixel square and then, from 0.62 s, as a 128-pixel square. Both squares
// are centred on x 160 (80 + 80, 96 + 64). The figure holds frame 0 until 0.8 s and then talks.
void PuLeNOverlay::drawCharaIntro (juce::Graphics& g, int character, bool force)
{
    const auto& p = scenePlayback;
    const int c = juce::jlimit (0, 7, character);
    const auto name = characterDisplayName (c);
    // Names wider than 300 pixels at size 6 drop to size 4 and are moved 12 pixels lower.
    const int size = std::max (0, textWidth (name, 6)) <= 300 ? 6 : 4;
    const int w = textWidth (name, size);
    const int drop = size == 4 ? 12 : 0;
    if (p.stateClock >= 0.3f || force)
    {
        drawTextLeft (g, name, even ((320 - w) / 2), 110 + drop, castWhite, size);
        const Scene* scene = currentScene();
        // Scenes whose id starts with "again_" add uiString (48) above the name.
        if (scene != nullptr && scene->id.startsWith ("again_"))
            drawText (g, uiString (48), 160, 76 + drop, castWhite, 2);
    }
    if (p.stateClock < 0.5f)
        return;
    const int frame = p.stateClock < 0.8f ? 0 : castTalkFrame (play.gameClock);
    const auto& sprite = sprites.walkFrames[c][0][frame];
    if (p.stateClock < 0.62f)
        drawSpriteSquare (g, sprite, 80, 204, 160);
    else
        drawSpriteSquare (g, sprite, 96, 236, 128);
}

// Draws a 64-pixel square centred on x with its top at 48 − bob. Only the effective speaker
// animates, and for that speaker the caller's bob is replaced here, not combined.
void PuLeNOverlay::drawDuoMember (juce::Graphics& g, int character, int x, int bob)
{
    const auto& p = scenePlayback;
    const int c = juce::jlimit (0, 7, character);
    int frame = 0;
    if (character == p.effectiveSpeaker())
    {
        const bool talking = p.state == SP::page && ! isPageFullyShown();
        // After the window has opened, the speaker bobs 4 pixels for the first 0.16 s of each
        // page.
        bob = p.state > SP::windowOpening && p.pageClock < 0.16f ? 4 : 0;
        // During a song page the speaker also bobs for 0.1 s after each note time it has passed.
        if (p.songPage && p.songActive)
            for (float t : p.noteTimes)
                if (p.songClock >= t && p.songClock - t < 0.1f)
                    bob = std::max (bob, 4);
        frame = (talking || p.songActive) ? castTalkFrame (play.gameClock) : 0;
    }
    drawSpriteSquare (g, sprites.walkFrames[c][0][frame], (float) even (x - 32), (float) even (48 - bob), 64);
}

// During the entrance, an eased factor f = 1 − (1 − u)² moves the main figure from x −40 to 160
// when alone, or to 96 when paired. The second figure moves from 360 to 224. They use facings 3
// and 2, with steps every 0.12 s. For example, u = 0.5 gives f = 0.75, so the main figure is at 62
// and the second at 258.
void PuLeNOverlay::drawDuoCast (juce::Graphics& g, bool visible)
{
    const auto& p = scenePlayback;
    if (! visible)
        return;
    const bool single = p.secondCharacter < 0;
    const int main = juce::jlimit (0, 7, p.mainCharacter);
    if (p.state == SP::entrance)
    {
        const float u = juce::jlimit (0.0f, 1.0f, p.stateClock);
        const float f = 1.0f - (1.0f - u) * (1.0f - u);
        const int frame = ((int) std::floor (p.stateClock / 0.12f)) & 1;
        const float x1 = (single ? 200.0f : 136.0f) * f - 40.0f;
        drawSpriteSquare (g, sprites.walkFrames[main][3][frame], (float) even ((int) std::lround (x1) - 32), 48, 64);
        if (! single)
        {
            const float x2 = 360.0f - 136.0f * f;
            drawSpriteSquare (g, sprites.walkFrames[juce::jlimit (0, 7, p.secondCharacter)][2][frame],
                              (float) even ((int) std::lround (x2) - 32), 48, 64);
        }
        return;
    }
    const int bob = p.state == SP::afterEntrance && p.stateClock < 0.16f ? 4 : 0;
    drawDuoMember (g, p.mainCharacter, single ? 160 : 96, bob);
    if (! single)
        drawDuoMember (g, p.secondCharacter, 224, bob);

    if (p.songActive && p.songPage)
    {
        // Finds the most recent note reached, since noteTimes is scanned from the start and the
        // last match wins.
        int last = -1;
        for (int i = 0; i < (int) p.noteTimes.size(); ++i)
            if (p.songClock >= p.noteTimes[(size_t) i])
                last = i;
        if (last >= 0)
        {
            const float e = p.songClock - p.noteTimes[(size_t) last];
            // The note mark shows for 0.4 s and rises from y 40 to y 24. It sits on the speaker's
            // column and alternates left (x − 34) and right (x + 26) by the parity of the note's
            // index.
            if (e < 0.4f)
            {
                const int x = (! single && p.effectiveSpeaker() == p.secondCharacter) ? 224 : (single ? 160 : 96);
                const auto note = juce::String::fromUTF8 ("\xe2\x99\xaa");
                const int left = last % 2 == 0 ? x - 34 : x + 26;
                drawText (g, note, left + textWidth (note, 2) / 2, even ((int) (40.0f - 40.0f * e)), castWhite, 2);
            }
        }
    }
}

// Draws each present slot in back-row-first order so nearer figures cover farther ones, then adds
// the whistle and throw effects on top. A slot counts as running while its runDuration exceeds its
// arrivalClock, and running slots keep the pose's frame and bob.
void PuLeNOverlay::drawGatheringCast (juce::Graphics& g, bool visible)
{
    const auto& p = scenePlayback;
    if (! visible)
        return;
    std::vector<int> order;
    for (int i = 0; i < p.castCount; ++i)
        if (p.cast[i].present)
            order.push_back (i);
    sortLayeredCast (order);   // the back row (slots 4 and up, higher on the screen) first

    const int speakerSlot = scenepages::slotOf (p, p.effectiveSpeaker());
    const bool talking = p.state == SP::page && ! isPageFullyShown();
    const Scene* scene = currentScene();
    // The page index is bounds-checked before it is used on the scene's speakers list.
    const bool nekoNamed = scene != nullptr && p.pageIndex >= 0 && p.pageIndex < scene->speakers.size()
                           && scene->speakers[p.pageIndex] == "neko";

    for (int s : order)
    {
        const auto& slot = p.cast[s];
        auto pose = castRunInPosition (s);
        const bool running = slot.runDuration > slot.arrivalClock;
        int frame = pose.frame, bob = pose.bob;
        if (! running)
        {
            if (s == speakerSlot && talking)
                frame = castTalkFrame (play.gameClock);
            if (p.allhopTimer >= 0.0f)
            {
                // The hop wave reaches each slot 0.06 s later for every 72 pixels of slotX beyond
                // 52; slotX 196 starts 0.12 s late. Each hop lasts 0.36 s and rises along a half
                // sine to 12 pixels.
                const float h = p.allhopTimer - 0.06f * ((float) (scenepages::slotX (s) - 52) / 72.0f);
                if (h > 0.0f && h < 0.36f)
                    bob = even ((int) (12.0f * std::sin (juce::MathConstants<float>::pi * h / 0.36f)));
            }
            if (s == speakerSlot && p.state > SP::windowOpening && p.pageClock < 0.16f)
                bob = std::max (bob, 4);
        }
        const int c = juce::jlimit (0, 7, slot.character);
        const int x = (int) std::lround (pose.x), y = (int) std::lround (pose.y);
        drawSpriteSquare (g, sprites.walkFrames[c][pose.facing][frame], (float) even (x - 32), (float) even (y - bob - 64), 64);

        const juce::String key (characterKeys[(size_t) c]);
        if (running && key == "tabizuki")
            for (int i = 0; i < 3; ++i)
            {
                // Three white marks above a running figure each rise 20 pixels over a 0.39 s
                // cycle, offset from one another by 0.13 s.
                const float rise = 20.0f * std::fmod (0.13f * (float) i + slot.arrivalClock, 0.39f) / 0.39f;
                castBlock (g, even ((int) (pose.x + 6.0f * (float) i - 6.0f)), even ((int) (pose.y - 66.0f - rise)), 4, 4, castWhite);
            }
        if (running && key == "neko")
        {
            // The grey trail sits behind the runner: to its right when it faces 2, otherwise to
            // its left. Each block steps 8 pixels farther out and 2 pixels higher.
            const bool left = pose.facing == 2;
            const int base = (int) (left ? pose.x + 34.0f : pose.x - 44.0f);
            const int sign = left ? 1 : -1;
            for (int i = 0; i < 3; ++i)
                castBlock (g, even (base + sign * 8 * i), even ((int) pose.y - 4 - 2 * i), 4, 4, castGrey);
        }
        // The dart is held while a throw is active during the run-in, or while this slot speaks on
        // a page whose speaker entry is "neko".
        if (key == "neko" && ((p.throwTimer >= 0.0f && running) || (s == speakerSlot && nekoNamed)))
            drawPaperDart (g, (int) (pose.x - 8.0f), (int) (pose.y - (float) bob - 44.0f), pose.facing != 2);
        // Four 2-pixel rows, 14, 10, 6 and 2 wide, each shifted 2 pixels right and down, form the
        // marker above the standing speaker.
        if (s == speakerSlot && ! running && p.state == SP::page)
            for (int i = 0; i < 4; ++i)
                castBlock (g, even (x - 7) + 2 * i, even (y - bob - 76) + 2 * i, 14 - 4 * i, 2, castWhite);
    }

    // Up to three zigzag marks, each made of four 4×2 blocks, start 0.15 s apart. They begin 22
    // pixels right of and 40 above the slot and rise 50 pixels per second until 0.9 s.
    if (p.whistleTimer >= 0.0f && p.whistleTimer < 0.9f && p.whistleSlot >= 0 && p.whistleSlot < p.castCount)
    {
        const auto pose = castRunInPosition (p.whistleSlot);
        for (int i = 0; i < 3; ++i)
        {
            const float h = p.whistleTimer - 0.15f * (float) i;
            if (h < 0.0f)
                continue;
            const int m = even ((int) (pose.x + 6.0f * (float) i + 22.0f));
            const int o = even ((int) (pose.y - 40.0f - 50.0f * h));
            castBlock (g, m, o, 4, 2, castWhite);
            castBlock (g, m + 4, o + 2, 4, 2, castWhite);
            castBlock (g, m + 8, o, 4, 2, castWhite);
            castBlock (g, m + 12, o + 2, 4, 2, castWhite);
        }
    }

    // Six darts launch 0.09 s apart from 72 pixels above the thrower with fixed velocities and
    // fall under 60·l². For example, dart 0 at l = 1 is at x + 150, y − 132. A dart is drawn only
    // while it is within x −20…340 and below y −20.
    if (p.throwTimer >= 0.0f && p.throwTimer < 1.4f && p.throwerSlot >= 0 && p.throwerSlot < p.castCount)
    {
        const auto pose = castRunInPosition (p.throwerSlot);
        static constexpr float vx[] = { 150, 210, 120, -150, -210, -120 };
        static constexpr float vy[] = { -120, -40, -200, -110, -50, -190 };
        for (int i = 0; i < 6; ++i)
        {
            const float l = p.throwTimer - 0.09f * (float) i;
            if (l < 0.0f)
                continue;
            const float px = vx[i] * l + pose.x;
            const float py = vy[i] * l + (pose.y - 72.0f) + 60.0f * l * l;
            if (px >= -20.0f && px <= 340.0f && py >= -20.0f)
                drawPaperDart (g, (int) px, (int) py, vx[i] > 0.0f);
        }
    }
}
} // namespace vorna
