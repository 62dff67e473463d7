// Gallery pages of the play screen's painters: the order queue, kings and their effects, the
// floating effects, the timer and the score bar, composed the way the play field layers them.
#include "GalleryPages.h"

#include "game/engine/Characters.h"
#include "game/graphics/DrawingKit.h"
#include "game/graphics/FloatingEffects.h"
#include "game/graphics/KingPainters.h"
#include "game/graphics/OrderQueueLayout.h"
#include "game/graphics/OrderQueuePainter.h"
#include "game/graphics/PixelFonts.h"
#include "game/graphics/PlayFieldLayers.h"
#include "game/graphics/PlayFieldRules.h"
#include "game/graphics/PlayHud.h"
#include "game/graphics/SpriteSet.h"

#include <algorithm>
#include <cmath>

namespace vorna::gallery
{
namespace
{
// Builds the sprite set on the first call only, through a static initialiser, and returns that
// same instance to every page painted later in the process.
const SpriteSet& gallerySprites()
{
    static const SpriteSet sprites = [] {
        SpriteSet s;
        loadSpriteSet (s, characterKeys);
        return s;
    }();
    return sprites;
}

// Settings for one play-screen picture. Each registered page below starts from these defaults,
// changes a few of them, and hands the struct to paintPlayScreen.
struct Scenario
{
    int stage = 12;
    bool fever = false;
    int slots = 12;
    int cursor = 3;
    int kingMembers = 0;          // 0: no active king
    int rows = 0;                 // rainbow rows of the charge
    std::vector<int> waiting;     // members of the waiting kings
    float timeLeft = 14.2f;
    int score = 4380;
    bool banner = false;
    int magnetCharge = 0;
    bool starItem = false;
};

// Paints a 320 x 480 frame in a fixed layer order: fever stripes, the faint wanted picture, the
// order queue, waiting kings, board pieces, the active king with its charge, then the timer and
// star item, floating effects, and the HUD texts last. Each layer covers the ones before it.
juce::Image paintPlayScreen (const Scenario& sc)
{
    const auto& sprites = gallerySprites();
    juce::Image frame (juce::Image::ARGB, 320, 480, true);
    juce::Graphics g (frame);
    // In fever the screen turns dark: text becomes light and the paper black, matching the fill
    // two lines below.
    const uint32_t textColour = sc.fever ? 0xFFF2F2F2 : 0xFF111111;
    const uint32_t paper = sc.fever ? 0xFF000000 : 0xFFFFFFFF;
    g.fillAll (juce::Colour (sc.fever ? 0xFF000000 : 0xFFFFFFFF));
    // A fixed clock puts every animated painter on the same phase, so repeated runs give the same
    // picture.
    const float clock = 12.34f;

    if (sc.fever)
    {
        // The stripes cover six tenths of the width, 6 * 320 / 10 = 192 pixels. Integer division
        // splits them into seven bands (0..27, 27..54, ... 164..192) that meet without gaps.
        const int w = (int) std::lround (6.0f * 320.0f / 10.0f);
        for (int i = 0; i < 7; ++i)
        {
            // Each band's hue is one seventh further round and drifts with the clock; fmod keeps
            // it within 0..1.
            g.setColour (juce::Colour::fromHSV (std::fmod (0.5f * clock + (float) i / 7.0f, 1.0f), 0.62f, 1.0f, 0.85f));
            g.fillRect (i * w / 7, 0, (i + 1) * w / 7 - i * w / 7, 130);
        }
    }

    OrderQueueFacts facts;
    facts.stage = sc.stage;
    facts.kindCount = sc.slots;
    facts.cursor = sc.cursor;
    facts.gameClock = clock;
    facts.magnetCharge = sc.magnetCharge;
    for (int i = 0; i < sc.slots; ++i)
        facts.slots.push_back ({ (i * 5 + 1) % 8, i < sc.cursor, 1.0f, false });

    // The big picture of the wanted character, faint behind everything.
    if (orderPictureShown (sc.stage, false, sc.cursor < sc.slots, false))
    {
        // Because claimed is i < cursor, this count equals slots - cursor; for example, 20 - 6 =
        // 14 on the fever page.
        int unclaimed = 0;
        for (const auto& s : facts.slots)
            unclaimed += s.claimed ? 0 : 1;
        const int clearance = orderListClearanceFor (unclaimed, 1, 16, 288);
        g.setOpacity (orderPictureOpacity (sc.stage, sc.fever, false));
        // Indexes the slot under the cursor; every scenario below keeps cursor below slots.
        drawSpriteSquare (g, sprites.walkFrames[facts.slots[(size_t) sc.cursor].kind][0][0], 16.0f,
                          84.0f + (float) clearance, 288);
        g.setOpacity (1.0f);
    }
    drawOrderQueue (g, sprites, facts, false);

    // Waiting kings at the right of the board, the nearest first.
    KingPictures pictures { &sprites.kingGround, &sprites.kingAir, clock };
    std::vector<KingQueueEntry> waiting;
    for (size_t i = 0; i < sc.waiting.size(); ++i)
    {
        KingQueueEntry k;
        k.members = sc.waiting[i];
        // The size grows by ten per member and is clamped to 8..256, so 9 members give 90 and 12
        // give 120.
        k.sizeValue = std::clamp ((float) k.members * 10.0f, 8.0f, 256.0f);
        // Entries step 66 pixels left from x 292 (292, 226, 160), so the first one sits nearest
        // the right edge.
        k.x = 292.0f - 66.0f * (float) i;
        k.y = 424.0f;
        waiting.push_back (k);
    }
    drawKingQueueViews (g, pictures, waiting, sc.kingMembers > 0 ? kingScale (128) : 12, true);

    // A few pieces on the board.
    for (int i = 0; i < 6; ++i)
    {
        // Six pieces 38 pixels apart, cycling through three rows 26 pixels apart. The 32-pixel
        // square is centred on x and sits 24 pixels above y.
        const float x = 64.0f + 38.0f * (float) i, y = 200.0f + 26.0f * (float) (i % 3);
        drawSpriteSquare (g, sprites.walkFrames[i % 8][0][i % 2], x - 16.0f, y - 24.0f, 32);
    }

    if (sc.kingMembers > 0)
    {
        // More than 16 members draw at 128, more than 8 at 96, otherwise 64. The pages here give
        // 12 → 96, 26 → 128 and 20 → 128.
        const int size = sc.kingMembers > 16 ? 128 : sc.kingMembers > 8 ? 96 : 64;
        const auto& picture = kingFrameAt (sprites.kingGround, sprites.kingAir, clock);
        // The king moves to x 110 when waiting kings are listed, and stays at 160 when none are.
        const float kx = sc.waiting.empty() ? 160.0f : 110.0f;
        drawDropShadow (g, kx, 360.0f, 7 * size / 16);
        drawKingPicture (g, picture, kx, 360.0f, size);
        if (sc.rows > 0)
        {
            drawKingRainbowRows (g, picture, 160.0f, 360.0f, size, sc.rows, clock, false);
            drawMagnetSparks (g, 160.0f, 360.0f, size, sc.rows, 0.5f, false, clock, {});
            const int e = kingScale (size);
            // The charge number goes above the king: the baseline, minus 20 steps of the king's
            // scale, minus 18 more pixels.
            drawBigText (g, juce::String (sc.magnetCharge).toStdString(), 160, kingBaseline (360.0f, e) - 20 * e - 18, 2,
                         0xFFE07818, 0, 0);
        }
        // The shimmer needs members * 10 to reach 256, which means 26 or more members (25 gives
        // 250), and no charge rows.
        if (sc.kingMembers * 10 >= 256 && sc.rows == 0)
            drawKingShimmerOver (g, picture, kx, 360.0f, size, true, 0.2f);
    }

    drawPlayTimer (g, sc.timeLeft, false, textColour, paper);
    if (sc.starItem)
        drawStarItem (g, sprites.starSprites, 250.0f, 330.0f, 12.0f, clock);

    if (sc.banner)
    {
        // One banner, one small text and one cross burst, plus three particles fanning out with vx
        // of -40, 0 and 40. The middle particle rises fastest, and each starts 0.06 s after the
        // previous one.
        std::vector<FloatingEffect> effects;
        FloatingEffect b;
        b.kind = effectKind::banner;
        b.text = "3 CHAIN!";
        b.life = 0.9f;
        b.age = 0.2f;
        effects.push_back (b);
        FloatingEffect t;
        t.kind = effectKind::smallText;
        t.text = "POS! 100";
        t.x = 102.0f;
        t.y = 180.0f;
        t.age = 0.3f;
        t.colour = sc.fever ? 0xFFF2F2F2 : 0xFF111111;
        effects.push_back (t);
        FloatingEffect c;
        c.kind = effectKind::crossBurst;
        c.x = 240.0f;
        c.y = 226.0f;
        c.life = 0.4f;
        c.age = 0.1f;
        effects.push_back (c);
        for (int i = 0; i < 3; ++i)
        {
            FloatingEffect p;
            p.kind = effectKind::particle;
            p.x = 140.0f;
            p.y = 230.0f;
            p.vx = -40.0f + 40.0f * (float) i;
            p.vy = i == 1 ? -75.0f : -55.0f;
            p.life = 0.7f;
            p.age = 0.25f;
            p.delay = 0.06f * (float) i;
            p.variant = 1;
            effects.push_back (p);
        }
        FloatingEffectsContext context;
        context.stars = sprites.starSprites;
        context.fever = sc.fever;
        drawFloatingEffects (g, effects, context);
    }

    HudFacts hud;
    hud.phase = 4;
    hud.fever = sc.fever;
    hud.displayedScore = sc.score;
    hud.score = sc.score;
    hud.hiScore = 12000;
    drawHudTexts (g, hudTexts (hud));
    return frame;
}

// Five slots with the cursor on the second one, the star item shown, and no king of any kind.
const RegisterGalleryPage earlyStage ("play-screen-early", [] {
    Scenario s;
    s.stage = 3;
    s.slots = 5;
    s.cursor = 1;
    s.timeLeft = 19.7f;
    s.starItem = true;
    s.score = 120;
    return paintPlayScreen (s);
});

// Fever with the banner and a 12-member king, which draws at size 96 with no charge rows.
const RegisterGalleryPage fever ("play-screen-fever", [] {
    Scenario s;
    s.fever = true;
    s.slots = 20;
    s.cursor = 6;
    s.banner = true;
    s.kingMembers = 12;
    return paintPlayScreen (s);
});

// Three waiting kings of 9, 12 and 5 members. The active king's 26 members pass the shimmer
// threshold.
const RegisterGalleryPage kingsWaiting ("play-screen-kings", [] {
    Scenario s;
    s.stage = 40;
    s.slots = 30;
    s.cursor = 9;
    s.kingMembers = 26;
    s.waiting = { 9, 12, 5 };
    return paintPlayScreen (s);
});

// The only page with rows above 0, so it alone draws the rainbow rows, the sparks and the magnet
// charge of 5 above the king.
const RegisterGalleryPage hurry ("play-screen-hurry", [] {
    Scenario s;
    s.stage = 300;
    s.slots = 16;
    s.cursor = 10;
    s.timeLeft = 4.3f;
    s.kingMembers = 20;
    s.rows = 8;
    s.magnetCharge = 5;
    s.banner = true;
    return paintPlayScreen (s);
});
} // namespace
} // namespace vorna::gallery
