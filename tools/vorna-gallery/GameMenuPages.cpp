// Gallery pages of the screens laid over the game: the MENU page (bare, skin-shell and the
// first-run setup page), the pause screen, the phone-play prompt, the phone-remote screen and
// the game-select menu.

#include "GalleryPages.h"

#include "game/engine/PuLeNOverlay.h"

#include <qrcodegen/qrcodegen.hpp>

namespace
{
using vorna::PuLeNOverlay;

// The bare window as the coffee-break window shows it, at twice the game's pixels.
juce::Image paintBare (PuLeNOverlay& console)
{
    // Forces bare mode whatever the setup chose, at 704 x 960, the 352 x 480 bare size
    // GameConsolePages uses, doubled, into a transparent image.
    console.shell.bareWindowMode = true;
    console.setSize (704, 960);
    juce::Image image (juce::Image::ARGB, 704, 960, true);
    juce::Graphics g (image);
    console.paint (g);
    return image;
}

// Several consoles side by side, one per language or state.
juce::Image sideBySide (const std::vector<std::function<void (PuLeNOverlay&)>>& setups)
{
    juce::Image sheet (juce::Image::ARGB, 704 * (int) setups.size(), 960, true);
    juce::Graphics g (sheet);
    for (size_t i = 0; i < setups.size(); ++i)
    {
        // A new console per cell, so no state carries from one setup to the next; the setup runs
        // before paintBare.
        PuLeNOverlay console (true);
        setups[i] (console);
        g.drawImageAt (paintBare (console), 704 * (int) i, 0);
    }
    return sheet;
}

void playing (PuLeNOverlay& c)
{
    // Only assigns fields, without enterPhase, so no phase-entry code runs; the pages see phase 4
    // on stage 7 with a fixed score.
    c.play.phase = 4;
    c.play.stage = 7;
    c.play.score = 12340;
}

void menuIn (PuLeNOverlay& c, int language)
{
    playing (c);
    c.language = language;
    c.sound.bgmOn = true;
    // Language and music are set before openSettingsMenu, and the hovers after it, so the chosen
    // hovers stand whatever opening the menu sets.
    c.openSettingsMenu();
    c.menu.menuHover = 1;
    c.menu.skinHover = 2;
}

std::vector<std::vector<bool>> qrOf (const char* text)
{
    // Medium error correction; the square grid is stored row by row as modules[y][x], true for a
    // dark module as qrcodegen's getModule reports.
    const auto code = qrcodegen::QrCode::encodeText (text, qrcodegen::QrCode::Ecc::MEDIUM);
    std::vector<std::vector<bool>> modules ((size_t) code.getSize(), std::vector<bool> ((size_t) code.getSize()));
    for (int y = 0; y < code.getSize(); ++y)
        for (int x = 0; x < code.getSize(); ++x)
            modules[(size_t) y][(size_t) x] = code.getModule (x, y);
    return modules;
}

const RegisterGalleryPage menuPages ("game-menu-languages", [] {
    // Five cells in language order 1, 0, 2, 3, 4.
    return sideBySide ({ [] (auto& c) { menuIn (c, 1); }, [] (auto& c) { menuIn (c, 0); }, [] (auto& c) { menuIn (c, 2); },
                         [] (auto& c) { menuIn (c, 3); }, [] (auto& c) { menuIn (c, 4); } });
});

// The game screen of a console laid out inside a device skin (the frame alone, at twice its
// pixels, so the page shows the MENU's own content in that mode).
juce::Image paintShell (const std::function<void (PuLeNOverlay&)>& setup)
{
    PuLeNOverlay console (true);
    console.shell.shellWindowMode = true;
    console.shell.skinShellActive = true;
    console.shell.skinIndex = console.shell.chosenSkin = 2;
    // The console is sized to the 620 x 1130 skin cell that GameConsolePages uses, and laid out
    // before the zoom is set and the setup runs.
    console.setSize (620, 1130);
    console.updateLayout();
    console.shell.zoom = 1.25f;
    setup (console);
    console.renderFrame();
    // Only the console's frame is kept, rescaled to 640 x 960 so two fit the 1280 x 960 sheet side
    // by side.
    return console.currentFrame().rescaled (640, 960, juce::Graphics::lowResamplingQuality);
}

const RegisterGalleryPage menuShell ("game-menu-skin-shell", [] {
    juce::Image sheet (juce::Image::ARGB, 1280, 960, true);
    juce::Graphics g (sheet);
    g.drawImageAt (paintShell ([] (auto& c) {
                       menuIn (c, 1);
                       c.shell.filterBannerClock = 0.5f;   // just after the filter changed
                       c.shell.screenFilter = 1;
                       c.menu.skinHover = -1;              // the current skin is framed
                       c.menu.menuHover = 2;
                   }),
                   0, 0);
    g.drawImageAt (paintShell ([] (auto& c) {
                       playing (c);
                       // Both setup flags are in place before openSettingsMenu runs, and this cell
                       // uses playing rather than menuIn, so language and music keep the console's
                       // defaults.
                       c.shell.setupPending = c.shell.setupMenuShown = true;
                       c.openSettingsMenu();
                       c.menu.setupButtonHover = true;
                       c.menu.skinHover = 4;
                   }),
                   640, 0);
    return sheet;
});

const RegisterGalleryPage pausePages ("game-pause", [] {
    // Four cells: paused, paused with pressedPauseButton set to 1, paused in time attack, and
    // paused in phase 1 without playing's stage and score.
    return sideBySide ({ [] (auto& c) { playing (c); c.play.paused = true; },
                         [] (auto& c) { playing (c); c.play.paused = true; c.pressedPauseButton = 1; },
                         [] (auto& c) { playing (c); c.play.paused = true; c.play.timeAttack = true; },
                         [] (auto& c) { c.play.phase = 1; c.play.paused = true; } });
});

const RegisterGalleryPage phonePrompt ("game-phone-prompt", [] {
    // All three cells are in phase 7; the first two differ in hover and language, and the third
    // shows yesNo state 1 at 0.05 s on its clock.
    return sideBySide ({ [] (auto& c) { c.play.phase = 7; c.yesNo.state = 2; c.yesNo.hover = 0; },
                         [] (auto& c) { c.play.phase = 7; c.yesNo.state = 2; c.yesNo.hover = 1; c.language = 0; },
                         [] (auto& c) { c.play.phase = 7; c.yesNo.state = 1; c.yesNo.clock = 0.05f; } });
});

const RegisterGalleryPage phoneScreen ("game-phone-qr", [] {
    return sideBySide ({ [] (auto& c) {
                            playing (c);
                            // The same text goes into remoteUrl and is encoded into qrModules, so
                            // the printed address and the code match.
                            c.remote.remoteUrl = "http://192.168.1.23:45789/Kq3_x-9ZaB0/";
                            c.remote.qrModules = qrOf ("http://192.168.1.23:45789/Kq3_x-9ZaB0/");
                            c.shell.phoneScreenOpen = true;
                        },
                         [] (auto& c) {
                             playing (c);
                             c.language = 0;
                             c.remote.remoteUrl = "http://10.0.0.140:45790/Xw7-pQ2_zM4/";
                             c.remote.qrModules = qrOf ("http://10.0.0.140:45790/Xw7-pQ2_zM4/");
                             c.shell.phoneScreenOpen = true;
                             c.play.paused = true;
                         },
                         [] (auto& c) {
                             // The longest address there can be, with the widest characters.
                             playing (c);
                             c.remote.remoteUrl = "http://192.168.100.200:45808/WWWWWWWWWWW/";
                             c.remote.qrModules = qrOf ("http://192.168.100.200:45808/WWWWWWWWWWW/");
                             c.shell.phoneScreenOpen = true;
                         } });
});

const RegisterGalleryPage gameSelect ("game-select-menu", [] {
    return sideBySide ({ [] (auto& c) { c.shell.gameSelectOpen = true; c.guest.gameSelectHover = 0; },
                         [] (auto& c) {
                             c.shell.gameSelectOpen = true;
                             // The second cell differs by a do-nothing onLaunchShogi handler and
                             // hover 1; the first leaves the handler as constructed.
                             c.onLaunchShogi = [] (int) {};
                             c.guest.gameSelectHover = 1;
                         } });
});
} // namespace
