/*
 * Drives a headless console through pointer presses, drags, the touch queue, mouse events and
 * keys, and checks what play does with them. The ConsoleInput fixture builds on
 * HeadlessConsoleTest, whose member c is the console under test. startPlay puts it in phase 4 with
 * a given order list and one piece per order. The ManualClock starts at 10000 ms and is advanced
 * by hand, which makes the 250 ms pause guards, the title guard and the menu hover guard exact.
 * Small helpers build positions on a piece, a press-and-release tap, and checks on the popup
 * effects.
 */
#include "game/engine/PuLeNOverlay.h"
#include "support/ConsoleFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vorna;

namespace
{
class ConsoleInput : public vorna::test::HeadlessConsoleTest
{
protected:
    /** Play with the given orders, one piece per order, each put on its own cell. */
    void startPlay (const std::vector<int>& kinds)
    {
        // Phase 4 is the phase in which taps deliver or miss, as the tests below show. Phase 3
        // instead places the pieces.
        c->play.phase = 4;
        c->play.phaseClock = 1.0f;
        setOrders (kinds);
        for (int i = 0; i < (int) kinds.size(); ++i)
            put (i, 1 + i, 2);
        // A 20 s limit with 5 s used leaves room for miss penalties: one miss moves timeUsed from
        // 5 to 5.5.
        c->rules.timeLimit = 20.0f;
        c->rules.timeUsed = 5.0f;
    }

    /** A point on piece i's body (its box is centred 8 px above its foot point). */
    juce::Point<float> on (int i) const
    {
        // The returned point is 8 px above the foot point, which is the centre of the piece's box.
        const auto& p = c->board.pieces[(size_t) i];
        return { p.x, p.y - 8.0f };
    }

    void tap (juce::Point<float> p)
    {
        // Press and release at the same point, with no drag in between, so it counts as a tap
        // rather than a grab.
        c->pointerDown (p.x, p.y);
        c->pointerUp (p.x, p.y);
    }

    bool hasEffect (const juce::String& text) const
    {
        for (const auto& e : c->rules.effects)
            if (e.text == text)
                return true;
        return false;
    }

    /** The size and life of the first popup with a text: the scale sets how big it is drawn,
        the life how long it rises. */
    void expectPopup (const juce::String& text, float scale, float life) const
    {
        // Only the first effect with that text is checked; a second one with other values would go
        // unnoticed.
        for (const auto& e : c->rules.effects)
            if (e.text == text)
            {
                EXPECT_FLOAT_EQ (e.scale, scale) << text;
                EXPECT_FLOAT_EQ (e.life, life) << text;
                return;
            }
        ADD_FAILURE() << "no popup " << text;
    }

    // Starting at 10000 ms keeps the guard deadlines the console computes well above zero.
    test::ManualClock clock { 10000.0 };
    test::ScopedGameSettingsFolder settings { "input" };
};
} // namespace

TEST_F (ConsoleInput, TapOnTheAskedPieceDeliversAndADragGrabs)
{
    startPlay ({ 0, 1, 0 });
    // Tapping the asked piece delivers it: the piece turns inactive and the order cursor moves
    // from 0 to 1.
    tap (on (0));
    EXPECT_FALSE (c->board.pieces[0].active);
    EXPECT_EQ (c->board.orderCursor, 1);

    // The next asked kind is 1: a press dragged 11 px grabs the piece instead of delivering.
    const auto p = on (1);
    // The grab threshold lies between 10 and 11 px of drag. Releasing a grabbed piece only drops
    // it, so it stays active and undelivered.
    c->pointerDown (p.x, p.y);
    c->pointerDrag (p.x + 10.0f, p.y);
    EXPECT_EQ (c->board.heldPiece, -1);
    c->pointerDrag (p.x + 11.0f, p.y);
    EXPECT_EQ (c->board.heldPiece, 1);
    c->pointerUp (p.x + 11.0f, p.y);
    EXPECT_EQ (c->board.heldPiece, -1);
    EXPECT_TRUE (c->board.pieces[1].active);
}

TEST_F (ConsoleInput, EmptyTapIsAMissAndPhaseThreeTapIsNot)
{
    startPlay ({ 0, 1 });
    // A tap on empty ground is a miss: the chain of 3 resets to 0 and 0.5 s is charged. A "!"
    // popup at scale 0.6 and a "-0.5" popup at 0.95 appear, both with life 1, and the miss is
    // counted.
    c->rules.chainCount = 3;
    tap ({ 200.0f, 400.0f });
    EXPECT_EQ (c->rules.chainCount, 0);
    EXPECT_FLOAT_EQ (c->rules.timeUsed, 5.5f);
    EXPECT_TRUE (hasEffect ("!"));
    EXPECT_TRUE (hasEffect ("-0.5"));
    expectPopup ("!", 0.6f, 1.0f);
    expectPopup ("-0.5", 0.95f, 1.0f);
    EXPECT_EQ (c->results.missCount, 1);

    // Never past the limit.
    c->rules.timeUsed = 19.8f;
    // 19.8 + 0.5 would pass the 20 s limit, so the time used is clamped at 20.
    tap ({ 200.0f, 400.0f });
    EXPECT_FLOAT_EQ (c->rules.timeUsed, 20.0f);

    // The wrong piece is a miss too.
    c->rules.effects.clear();
    // Piece 1 is not the kind asked at cursor 0, so tapping it counts as a miss and the piece
    // stays in play.
    tap (on (1));
    EXPECT_TRUE (hasEffect ("!"));
    EXPECT_TRUE (c->board.pieces[1].active);

    // The press that starts play (phase 3) places the pieces and never misses.
    startPlay ({ 0, 1 });
    // The first press in phase 3 moves play to phase 4 and reveals the hidden piece with a 0.5 s
    // appear delay. It charges no time and shows no miss.
    c->play.phase = 3;
    c->board.pieces[0].visible = false;
    c->rules.effects.clear();
    tap ({ 200.0f, 400.0f });
    EXPECT_EQ (c->play.phase, 4);
    EXPECT_TRUE (c->board.pieces[0].visible);
    EXPECT_FLOAT_EQ (c->board.pieces[0].appearDelay, 0.5f);
    EXPECT_FLOAT_EQ (c->rules.timeUsed, 5.0f);
    EXPECT_FALSE (hasEffect ("!"));
}

TEST_F (ConsoleInput, FeverAndBannerTapsOnlyRipple)
{
    startPlay ({ 0, 1 });
    // While the fever timer runs, an empty tap costs nothing; a running cut-in timer works the
    // same way.
    c->play.feverTimer = 5.0f;
    tap ({ 200.0f, 400.0f });
    EXPECT_FLOAT_EQ (c->rules.timeUsed, 5.0f);
    EXPECT_FALSE (hasEffect ("!"));

    c->play.feverTimer = 0.0f;
    c->rules.cutInTimer = 2.0f;   // a magnet-clear banner
    tap ({ 200.0f, 400.0f });
    EXPECT_FLOAT_EQ (c->rules.timeUsed, 5.0f);
    EXPECT_FALSE (hasEffect ("!"));
}

TEST_F (ConsoleInput, OverlappingPiecesTakeTheLowerOne)
{
    startPlay ({ 1, 0 });
    // Piece 1 (asked second) sits 10 px below piece 0 at the same x.
    auto& a = c->board.pieces[0];
    // The tap 4 px above a's foot is 14 px above b's foot. The order list is rewritten so that
    // piece 1, the lower one with the larger y, is the asked kind, and it is the one delivered.
    auto& b = c->board.pieces[1];
    b.x = a.x;
    b.y = a.y + 10.0f;
    c->play.orderKinds = { 0, 1 };
    c->board.pieces[1].type = 0;
    c->board.pieces[0].type = 1;
    tap ({ a.x, a.y - 4.0f });
    EXPECT_FALSE (c->board.pieces[1].active);
    EXPECT_TRUE (c->board.pieces[0].active);
}

TEST_F (ConsoleInput, OniTapCostsAHundredNeverBelowZero)
{
    startPlay ({ 0 });
    // Two chasers stand on the same spot. Each tap costs 100 points, floored at zero: 150 → 50 and
    // then 50 → 0. Stage points fall from 60 to 0, also floored.
    Piece oni;
    oni.chaser = true;
    oni.x = 250.0f;
    oni.y = 380.0f;
    c->board.onis.push_back (oni);
    c->board.onis.push_back (oni);
    c->play.score = 150;
    c->rules.stagePoints = 60;
    tap ({ 250.0f, 380.0f });
    EXPECT_EQ (c->play.score, 50);
    EXPECT_EQ (c->rules.stagePoints, 0);
    EXPECT_TRUE (hasEffect ("-100"));
    expectPopup ("-100", 0.7f, 1.0f);
    tap ({ 250.0f, 380.0f });
    EXPECT_EQ (c->play.score, 0);

    // During a banner the tap is swallowed.
    c->board.onis[0].chaserPose = -1.0f;
    // While a cut-in timer runs, a tap on a chaser changes neither the score nor the time used.
    c->play.score = 500;
    c->rules.cutInTimer = 1.0f;
    tap ({ 250.0f, 380.0f });
    EXPECT_EQ (c->play.score, 500);
    EXPECT_FLOAT_EQ (c->rules.timeUsed, 5.0f);
}

TEST_F (ConsoleInput, PressInTheKingAreaStartsTheMagnet)
{
    startPlay ({ 0, 1 });
    auto& k = c->board.king;
    // The king is made active and sized first, so a press 10 px above its foot falls in its area.
    // Holding the press charges the magnet and releasing it stops the charge.
    k.active = true;
    k.sizeValue = 4.0f;
    k.animClock = -1.0f;
    c->pointerDown (k.x, k.y - 10.0f);
    EXPECT_TRUE (c->shell.magnetCharging);
    c->pointerUp (k.x, k.y - 10.0f);
    EXPECT_FALSE (c->shell.magnetCharging);

    // A magnetised king's box is only a tap target.
    k.magnetised = true;
    // Once magnetised, the press marks the king with the pressed index -2 instead of charging, and
    // the release is not a miss.
    c->pointerDown (k.x, k.y - 10.0f);
    EXPECT_FALSE (c->shell.magnetCharging);
    EXPECT_EQ (c->board.pressedPiece, -2);
    c->pointerUp (k.x, k.y - 10.0f);
    EXPECT_FALSE (hasEffect ("!"));
}

TEST_F (ConsoleInput, PauseGuardsOnTheManualClock)
{
    startPlay ({ 0, 1 });
    c->pauseGame();
    ASSERT_TRUE (c->play.paused);

    // Within 250 ms of pausing the resume button does nothing.
    clock.advance (249.0);
    // Pausing sets the clock reference. At 249 ms the resume button at (240, 330) is not taken; at
    // exactly 250 ms it is button 4, and releasing it resumes.
    c->pausePointerDown (240.0f, 330.0f);
    EXPECT_EQ (c->pressedPauseButton, -1);
    c->pausePointerUp (240.0f, 330.0f);
    EXPECT_TRUE (c->play.paused);

    clock.advance (1.0);
    c->pausePointerDown (240.0f, 330.0f);
    EXPECT_EQ (c->pressedPauseButton, 4);
    c->pausePointerUp (240.0f, 330.0f);
    EXPECT_FALSE (c->play.paused);

    // Play-field presses are ignored for 250 ms after the resume button.
    clock.advance (249.0);
    // After a resume, play-field taps are ignored for 249 ms and accepted from 250 ms on.
    tap (on (0));
    EXPECT_TRUE (c->board.pieces[0].active);
    clock.advance (1.0);
    tap (on (0));
    EXPECT_FALSE (c->board.pieces[0].active);
}

TEST_F (ConsoleInput, OutsideTapResumesAndAReleaseOffTheButtonDoesNot)
{
    startPlay ({ 0 });
    c->pauseGame();
    // (160, 100) counts as button 8, which resumes play just as the resume button does.
    clock.advance (300.0);
    c->pausePointerDown (160.0f, 100.0f);
    EXPECT_EQ (c->pressedPauseButton, 8);
    c->pausePointerUp (160.0f, 100.0f);
    EXPECT_FALSE (c->play.paused);

    c->pauseGame();
    clock.advance (300.0);
    // Pressing one button and releasing on another does nothing: the game stays paused, no button
    // stays pressed, and the phase stays 4.
    c->pausePointerDown (80.0f, 330.0f);   // leave
    c->pausePointerUp (160.0f, 330.0f);    // released on retry
    EXPECT_TRUE (c->play.paused);
    EXPECT_EQ (c->pressedPauseButton, -1);
    EXPECT_EQ (c->play.phase, 4);
}

TEST_F (ConsoleInput, LeavingFromThePauseCapsTheHiScore)
{
    startPlay ({ 0 });
    // Leaving from the pause raises the hi score only to the score the stage began with (3000),
    // not the running 9000. It then returns to the title with the score reset, stage 1, phase
    // clock 3 and a title input guard 400 ms after now.
    c->records.hiScore = 1000;
    c->rules.stageStartScore = 3000;
    c->play.score = 9000;
    c->play.stage = 7;
    c->pauseGame();
    clock.advance (300.0);
    c->pausePointerDown (80.0f, 330.0f);
    c->pausePointerUp (80.0f, 330.0f);
    EXPECT_FALSE (c->play.paused);
    EXPECT_EQ (c->records.hiScore, 3000);
    EXPECT_EQ (c->play.phase, 0);
    EXPECT_EQ (c->play.score, 0);
    EXPECT_EQ (c->play.stage, 1);
    EXPECT_FLOAT_EQ (c->play.phaseClock, 3.0f);
    EXPECT_EQ (c->titleInputGuardMs, clock.now() + 400.0);
}

TEST_F (ConsoleInput, HeldMagnetChargeWaitsForTheResume)
{
    startPlay ({ 0, 1 });
    // Pausing while charging stops the charge but keeps a pending release for a charge of 2.
    // Resuming clears the pending release.
    c->shell.magnetCharging = true;
    c->magnet.magnetCharge = 2;
    c->pauseGame();
    EXPECT_FALSE (c->shell.magnetCharging);
    EXPECT_TRUE (c->magnet.magnetReleasePending);
    c->resumeGame();
    EXPECT_FALSE (c->magnet.magnetReleasePending);

    // Outside play the pending charge is dropped.
    c->shell.magnetCharging = true;
    // If the phase is no longer 4 when play resumes, the pending charge is reset to 0 instead.
    c->magnet.magnetCharge = 2;
    c->pauseGame();
    c->play.phase = 3;
    c->resumeGame();
    EXPECT_EQ (c->magnet.magnetCharge, 0);

    // An empty charge never waits.
    c->play.phase = 4;
    // A charge of 0 leaves nothing to release, so no release is pending.
    c->shell.magnetCharging = true;
    c->magnet.magnetCharge = 0;
    c->pauseGame();
    EXPECT_FALSE (c->magnet.magnetReleasePending);
}

TEST_F (ConsoleInput, PauseLetsGoAndStopsTheMusic)
{
    startPlay ({ 0, 1 });
    // A 20 px drag grabs piece 1. Pausing drops it, ends the held pointer and stops the music.
    const auto p = on (1);
    c->pointerDown (p.x, p.y);
    c->pointerDrag (p.x + 20.0f, p.y);
    ASSERT_EQ (c->board.heldPiece, 1);
    c->apu.setMusicRunning (true);
    c->pauseGame();
    EXPECT_EQ (c->board.heldPiece, -1);
    EXPECT_FALSE (c->play.pointerHeld);
    EXPECT_FALSE (c->apu.musicRunning);
    c->resumeGame();
    EXPECT_TRUE (c->apu.musicRunning);   // play resumes its song
}

TEST_F (ConsoleInput, PauseStripPausesAndADoubleTapDoesNotResume)
{
    startPlay ({ 0 });
    // A tap at y = 20 near the top pauses the game. The touch events that follow 100 ms later fall
    // inside the 250 ms guard, so they do not resume it.
    tap ({ 160.0f, 20.0f });
    ASSERT_TRUE (c->play.paused);
    // The rest of a double tap arrives as a phone touch 100 ms later.
    clock.advance (100.0);
    // From their use in these tests, touch kind 0 is a press and kind 2 is a release.
    c->queueTouch ({ 0, 160.0f, 20.0f });
    c->queueTouch ({ 2, 160.0f, 20.0f });
    c->drainTouches();
    EXPECT_TRUE (c->play.paused);
}

TEST_F (ConsoleInput, TouchesWithUnusablePositionsAreDropped)
{
    startPlay ({ 0, 1 });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A touch with a NaN or infinite coordinate is dropped entirely: no pointer is held and no
    // press is pending.
    c->queueTouch ({ 0, nan, 200.0f });
    c->queueTouch ({ 1, inf, inf });
    c->drainTouches();
    EXPECT_FALSE (c->play.pointerHeld);
    EXPECT_FALSE (c->board.pressPending);

    // A finite press followed by a release that lost its position still ends the gesture.
    const auto p = on (0);
    // A finite press starts a gesture. The later release has NaN coordinates, yet it still ends
    // the gesture and delivers at the press point.
    c->queueTouch ({ 0, p.x, p.y });
    c->drainTouches();
    EXPECT_TRUE (c->play.pointerHeld);
    c->queueTouch ({ 2, nan, nan });
    c->drainTouches();
    EXPECT_FALSE (c->play.pointerHeld);
    EXPECT_FALSE (c->board.pieces[0].active);   // delivered at the press point
}

TEST_F (ConsoleInput, TitleEntranceSkipAndQrScreen)
{
    // On the title a press jumps the phase clock from 1 to 3, skipping the entrance.
    c->play.phase = 0;
    c->play.phaseClock = 1.0f;
    c->pointerDown (100.0f, 100.0f);
    EXPECT_FLOAT_EQ (c->play.phaseClock, 3.0f);

    // With the phone screen open, the same press only closes that screen and leaves the phase
    // clock alone.
    c->shell.phoneScreenOpen = true;
    c->play.phaseClock = 1.0f;
    c->pointerDown (100.0f, 100.0f);
    EXPECT_FALSE (c->shell.phoneScreenOpen);
    EXPECT_FLOAT_EQ (c->play.phaseClock, 1.0f);
}

TEST_F (ConsoleInput, MousePressMapsToTheGameScreen)
{
    // In a 400×480 component the 320×480 game screen is scaled into screenRect. The test maps a
    // game point out by hand and expects screenToGame to bring it back within 1e-3.
    c->setSize (400, 480);
    startPlay ({ 0, 1 });
    const auto screen = c->screenRect().toFloat();
    const auto p = on (0);
    const juce::Point<float> component (screen.getX() + p.x * screen.getWidth() / 320.0f, screen.getY() + p.y * screen.getHeight() / 480.0f);
    const auto g = c->screenToGame (component);
    EXPECT_NEAR (g.x, p.x, 1e-3);
    EXPECT_NEAR (g.y, p.y, 1e-3);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    auto event = [&] (juce::ModifierKeys mods)
    {
        return juce::MouseEvent (source, component, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, c.get(), c.get(), now, component, now, 1, false);
    };
    // A right-button press in the plain window opens the menu and never reaches the game.
    c->mouseDown (event (juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (c->play.pointerHeld);
    EXPECT_TRUE (c->shell.menuOpen);
    c->mouseUp (event ({}));
    // Closing the menu with true must leave play unpaused, so the left press that follows reaches
    // the game.
    c->closeSettingsMenu (true);
    ASSERT_FALSE (c->shell.menuOpen);
    ASSERT_FALSE (c->play.paused);

    // A left press holds the pointer and marks the mouse as the active source. The release clears
    // that flag and delivers piece 0.
    c->mouseDown (event (juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (c->play.pointerHeld);
    EXPECT_TRUE (c->input.activeSourceValid);
    c->mouseUp (event ({}));
    EXPECT_FALSE (c->input.activeSourceValid);
    EXPECT_FALSE (c->board.pieces[0].active);
}

TEST_F (ConsoleInput, EscWithNothingOpenCallsTheCloseHook)
{
    // In a bare window with nothing open, Escape is consumed and calls onClose once. Ctrl+Escape
    // and 'f' are consumed without closing.
    int closes = 0;
    c->onClose = [&closes] { ++closes; };
    c->shell.bareWindowMode = true;
    EXPECT_TRUE (c->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (c->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (c->keyPressed (juce::KeyPress ('f', {}, 'f')));
    EXPECT_EQ (closes, 1);

    // The map's stage window closes first.
    c->screens.mapOpen = true;
    // With the map's stage window 3 open, Escape closes only that window, setting its index to -1,
    // and onClose is not called.
    c->screens.stageWindowIndex = 3;
    c->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (c->screens.stageWindowIndex, -1);
    EXPECT_EQ (closes, 1);
}

TEST_F (ConsoleInput, HoverOverTheMenuPageFollowsThePointerAfterItsGuard)
{
    c->setSize (400, 480);
    c->openSettingsMenu();
    ASSERT_TRUE (c->shell.menuOpen);
    const auto screen = c->screenRect().toFloat();
    const int n = c->menuItemCount();
    ASSERT_GT (n, 0);
    // settingsMenuTop gives the menu's top for its item count. A point top + 98 lands on item 1.
    const int top = routing::settingsMenuTop (n, c->shell.setupMenuShown);
    auto at = [&] (float gx, float gy)
    {
        const juce::Point<float> p (screen.getX() + gx * screen.getWidth() / 320.0f, screen.getY() + gy * screen.getHeight() / 480.0f);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, p, {}, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, c.get(), c.get(), now, p, now, 1, false);
    };

    // Right after the window was placed, hovering changes nothing.
    c->menu.menuGuardUntilMs = clock.now() + 120.0;
    // While the guard deadline lies ahead, moving over an item sets no hover. At the deadline the
    // hover follows the pointer, and leaving the component clears it to -1.
    c->mouseMove (at (160.0f, (float) (top + 38 + 60)));
    EXPECT_EQ (c->menu.menuHover, -1);

    clock.advance (120.0);
    c->mouseMove (at (160.0f, (float) (top + 38 + 60)));
    EXPECT_EQ (c->menu.menuHover, 1);
    c->mouseExit (at (500.0f, 10.0f));
    EXPECT_EQ (c->menu.menuHover, -1);
}
