// Gallery pages of the play field as the console draws it: real stages set up and played for a
// few seconds by the board rules, with a few things placed by hand that need a player (groups,
// kings, the magnet, the fever).
#include "GalleryConsole.h"
#include "GalleryPages.h"

#include <functional>

namespace
{
using vorna::PuLeNOverlay;
using vorna::gallery::pairTwo;
using vorna::gallery::runFrames;

juce::Image playField (int stage, float seconds, const std::function<void (PuLeNOverlay&)>& setup)
{
    PuLeNOverlay c (true);
    c.stopTimer();
    vorna::gallery::enterPlay (c, stage, 7919 * stage, 12340, 58210);
    runFrames (c, seconds);
    setup (c);
    return vorna::gallery::renderedFrame (c);
}

/** Kings placed by hand land on pieces; the rules keep pieces off kings, so move them away. */
void moveOffKings (PuLeNOverlay& c)
{
    for (auto& p : c.board.pieces)
        if (p.visible && ! p.gone && p.onBoard && c.isCellUnderKing (p.col, p.row))
            c.respawnPiece (p);
}

vorna::KingQueueEntry kingOf (int members)
{
    vorna::KingQueueEntry k;
    k.active = true;
    k.members = members;
    k.sizeValue = vorna::kingSizeValue (members);
    return k;
}

const RegisterGalleryPage early ("play-field-early", [] {
    return playField (4, 1.5f, [] (PuLeNOverlay& c) {
        pairTwo (c);
        c.addFloatingText ("Super King POS!", 160.0f, 220.0f, 0xFF111111, 1.6f);
        c.rules.effects.back().age = 0.3f;
    });
});

const RegisterGalleryPage fever ("play-field-fever", [] {
    return playField (30, 3.0f, [] (PuLeNOverlay& c) {
        for (int i = 0; i < 3; ++i)
            pairTwo (c);
        c.play.feverTimer = 6.0f;
        runFrames (c, 0.4f);
        if (! c.board.groups.empty())
        {
            c.board.heldGroup = 0;
            c.board.groups[0].held = true;
            c.board.groups[0].x = 150.0f;
            c.board.groups[0].y = 300.0f;
            c.board.groups[0].hop = 14.0f;
            for (size_t i = 1; i < c.board.groups.size(); ++i)
            {
                c.board.groups[i].x = 110.0f + 70.0f * (float) i;
                c.board.groups[i].y = 260.0f + 40.0f * (float) i;
            }
        }
        vorna::FloatingEffect banner;
        banner.kind = 4;
        banner.text = "FEVER!!";
        banner.life = 1.2f;
        banner.age = 0.2f;
        c.rules.effects.push_back (banner);
    });
});

const RegisterGalleryPage kings ("play-field-kings", [] {
    return playField (40, 2.0f, [] (PuLeNOverlay& c) {
        c.board.king = kingOf (20);
        c.board.king.x = 260.0f;
        c.board.king.y = 414.0f;
        c.insertQueuedKing (kingOf (12));
        c.insertQueuedKing (kingOf (6));
        c.placeQueuedKings();
        for (auto& k : c.board.kingQueue)
            k.animClock = -1.0f;
        c.layoutKingQueue();
        c.rules.magnetFlashTimer = -1.0f;
        moveOffKings (c);
    });
});

const RegisterGalleryPage hurry ("play-field-hurry", [] {
    return playField (60, 3.0f, [] (PuLeNOverlay& c) {
        c.rules.timeLeft = 4.3f;
        c.board.king = kingOf (18);
        c.board.king.x = 250.0f;
        c.board.king.y = 414.0f;
        moveOffKings (c);
        c.shell.magnetCharging = true;
        c.magnet.magnetCharge = 7;
        c.magnet.magnetGain = 1;
        c.rules.chainFlashTimer = 0.5f;
        c.play.gameClock = 20.0f;
    });
});
} // namespace
