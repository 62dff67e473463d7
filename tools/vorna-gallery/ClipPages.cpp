// Gallery pages of the demonstration clips: each clip played by its scene (the title skipped by
// a tap, as a player would) and painted at a few moments side by side, then its end caption.
#include "GalleryPages.h"

#include "game/engine/PuLeNOverlay.h"

#include <vector>

namespace
{
using vorna::PuLeNOverlay;
// Every simulated frame is 1/60 s, so the 6000-frame guards below stop after 100 s of clip time.
constexpr float clipFrameTime = 1.0f / 60.0f;

// A positive moment is measured in clip time after the title has been skipped. With pauseTap, the
// clip runs 30 more frames (0.5 s), is tapped at (160, 20) and runs one more frame before
// painting.
struct ClipMoment
{
    float at;           // clip timePage; <= 0 paints the title at -at seconds
    bool pauseTap = false;
};

// The sheet has one 320-wide column per moment and one more for the end caption, placed every 328
// pixels. With six moments it is 320 * 7 + 8 * 6 = 2288 wide, and the caption column starts at
// 1968. If no tip demo scene has this demo, the sheet comes back blank, and when several match,
// the last one is used.
juce::Image clipSheet (const char* demo, int language, const juce::String& bg, std::vector<ClipMoment> moments)
{
    PuLeNOverlay c (true);
    // Stopping the timer leaves frame() as the only thing moving the clocks here.
    c.stopTimer();
    c.language = language;
    c.loadScenes();
    int index = -1;
    for (int i = 0; i < (int) c.scenes.size(); ++i)
        if (c.scenes[(size_t) i].isTipDemo() && c.scenes[(size_t) i].demo == demo)
            index = i;
    juce::Image sheet (juce::Image::ARGB, 320 * ((int) moments.size() + 1) + 8 * (int) moments.size(), 480, true);
    if (index < 0)
        return sheet;
    auto scene = c.scenes[(size_t) index];
    if (bg.isNotEmpty())
        scene.bg = bg;
    c.scenePlayback = vorna::ScenePlayback();
    c.setUpTipClip (scene);

    auto& clip = c.scenePlayback.clip;
    auto frame = [&c] {
        c.play.gameClock += clipFrameTime;
        c.scenePlayback.stateClock += clipFrameTime;
        c.updateTipClipScene (clipFrameTime);
    };
    juce::Graphics sg (sheet);
    int column = 0;
    auto paint = [&] {
        juce::Image image (juce::Image::ARGB, 320, 480, true);
        {
            juce::Graphics g (image);
            c.drawTipClip (g);
        }
        sg.drawImageAt (image, column * 328, 0);
        ++column;
    };

    bool skipped = false;
    for (const auto& m : moments)
    {
        if (m.at <= 0.0f)
        {
            while (clip.clipClock < -m.at)
                frame();
            paint();
            continue;
        }
        if (! skipped)
        {
            // Only the first positive moment taps, at (0, 0), to skip the title. Later moments
            // just run on.
            c.tipClipTap (0, 0);
            skipped = true;
        }
        // This runs until the moment is reached, the clip leaves the playing state, or 6000 frames
        // pass, so a moment past the clip's end paints whatever state it got to.
        for (int guard = 0; clip.clipClock < m.at && c.scenePlayback.state == vorna::tipclip::playingState && guard < 6000; ++guard)
            frame();
        if (m.pauseTap)
        {
            for (int i = 0; i < 30; ++i)
                frame();
            c.tipClipTap (160, 20);
            frame();
        }
        paint();
    }
    // The end caption with its replay word, held a moment.
    for (int guard = 0; c.scenePlayback.state == vorna::tipclip::playingState && guard < 6000; ++guard)
    {
        frame();
        // The time clip is tapped once, after 10.1 s, unless a pauseTap moment already did so.
        if (clip.tipClipId == vorna::tipclip::time && clip.clipClock >= 10.1f && ! clip.pauseTapped)
            c.tipClipTap (160, 20);
    }
    // Forty more frames, about 0.67 s, hold the caption before the last paint.
    for (int i = 0; i < 40; ++i)
        frame();
    clip.clipEndTimer = 0.1f;
    paint();
    return sheet;
}

const RegisterGalleryPage stackPage ("clip-stack", [] {
    return clipSheet ("stack", 1, "white", { { -1.0f }, { 3.2f }, { 4.6f }, { 6.9f }, { 7.9f }, { 9.2f } });
});
const RegisterGalleryPage chainPage ("clip-chain", [] {
    return clipSheet ("chain", 1, {}, { { -1.0f }, { 3.7f }, { 4.5f }, { 5.6f }, { 6.9f }, { 7.6f } });
});
const RegisterGalleryPage kingPage ("clip-king", [] {
    return clipSheet ("king", 1, {}, { { -1.0f }, { 4.2f }, { 5.2f }, { 8.9f }, { 11.6f }, { 13.5f } });
});
const RegisterGalleryPage timePage ("clip-time", [] {
    return clipSheet ("time", 1, {}, { { -1.0f }, { 4.5f }, { 6.5f }, { 9.0f }, { 10.45f }, { 10.45f, true } });
});
const RegisterGalleryPage chainJaPage ("clip-chain-ja", [] {
    return clipSheet ("chain", 0, "black", { { -1.0f }, { 3.9f }, { 5.8f } });
});
} // namespace
