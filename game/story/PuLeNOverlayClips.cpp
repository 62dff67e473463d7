// The console's side of the demonstration clips: it sets a clip up from its scene, hands the
// scene player's frames and presses to the pure clip engine (game/story/TipClipEngine) and turns
// the engine's cues into sound recipes and tone-generator switches.
#include "game/engine/PuLeNOverlay.h"
#include "game/graphics/ClipLayout.h"
#include "game/sound/SoundConsole.h"
#include "game/story/TipClipEngine.h"

namespace vorna
{
namespace
{
// Adapter that receives the clip engine's callbacks and forwards each one to the console: cues
// become the console's sound calls, and the chip hooks drive the tone generator (apu) directly. A
// new sink is built on the stack for every engine call, so it keeps nothing between calls except
// what the console itself holds.
class ConsoleClipSink : public TipClipSink
{
public:
    explicit ConsoleClipSink (PuLeNOverlay& console) : c (console) {}

    // Only some cues read the extra parameters: argument is passed through for chain and
    // magnetCharge, value only for reserveVoices, and every other cue ignores both.
    void cue (ClipCue cue, int argument, float value) override
    {
        switch (cue)
        {
            case ClipCue::tap: c.playTapSound(); break;
            case ClipCue::buttonBlip: c.playButtonBlip(); break;
            case ClipCue::grab: c.playGrabSound(); break;
            case ClipCue::pos: c.playPosSound(); break;
            case ClipCue::release: c.playReleaseSound(); break;
            case ClipCue::chain: c.playChainSound (argument); break;
            case ClipCue::reach: c.playReachSound(); break;
            case ClipCue::star: c.playStarSound(); break;
            case ClipCue::fever: sound::playFeverSound (c); break;
            case ClipCue::timeGain: c.playTimeGainSound(); break;
            case ClipCue::lowCue: c.playLowCue(); break;
            case ClipCue::successArpeggio: sound::playSuccessArpeggio (c); break;
            case ClipCue::magnetCharge: sound::playMagnetChargeSound (c, argument); break;
            case ClipCue::magnetRelease:
                // The release sound always gets the same eight evenly spaced offsets and factor
                // from here; the cue's argument and value play no part.
                sound::playMagnetReleaseSound (c, { 0.0f, 0.08f, 0.16f, 0.24f, 0.32f, 0.4f, 0.48f, 0.56f }, 1.11f);
                break;
            case ClipCue::reserveVoices: c.chipReserveVoices (value); break;
            case ClipCue::pauseBlip:
                // This cue queues a tone on the generator itself instead of going through a
                // console sound method, so it checks canPlaySound before touching apu.
                if (c.canPlaySound())
                    c.apu.queueTone (0, 1760.0, 0.0, 0.045, 0.06f, 0.25f, 0.0f);
                break;
            case ClipCue::menuClick: c.playMenuClick(); break;
            case ClipCue::sceneWhoosh: sound::playSceneWhoosh (c); break;
        }
    }

    // Puts the tone generator in a neutral state: queued events cleared, song stopped, the fever,
    // drums-only and music flags off and tempo back to 1.0, so a clip starts from silence whatever
    // was playing before.
    void chipReset() override
    {
        c.apu.clearEvents();
        c.apu.stopSong();
        c.apu.setFever (false);
        c.apu.setDrumsOnly (false);
        c.apu.setMusicRunning (false);
        c.apu.setTempo (1.0);
    }
    void chipFever (bool on) override { c.apu.setFever (on); }
    void chipDrumsOnly (bool on) override { c.apu.setDrumsOnly (on); }
    void chipBeatStart() override { c.apu.setBeatStart (0.0); }
    void chipMusicRunning (bool on) override { c.apu.setMusicRunning (on); }
    void closeScene() override { c.closeScene(); }
    void finishScene() override { c.finishScene(); }

private:
    PuLeNOverlay& c;
};

// Packs the scene playback's state, state clock and music-started flag for the engine; every
// wrapper below builds a fresh pack from the current playback at call time.
ClipSceneLink clipLinkOf (ScenePlayback& s)
{
    return { s.state, s.stateClock, s.musicStarted };
}
} // namespace

// The clip id comes from the scene's demo. The end line is chosen from the menu, three UI strings
// and whether this is a replay opened from the memories screen. The marks are built from the
// captions, measured with textWidth at size 1.
void PuLeNOverlay::setUpTipClip (const Scene& scene)
{
    auto& s = scenePlayback;
    const int id = tipClipIdForDemo (scene.demo);
    const auto endLine = tipClipEndLine (scene.menu, uiString (6), uiString (7), uiString (5),
                                         s.replay && screens.memoriesOpen);
    auto marks = buildTipClipMarks (id, scene.captions, endLine,
                                    [this] (const juce::String& line) { return textWidth (line, 1); });
    int centred = 0;
    // The centred width is non-zero only when the first mark is a caption and not a position mark,
    // and sits at position 0; with no marks at all it stays 0.
    if (! marks.empty() && ! marks.front().positionMark && marks.front().position == 0)
        centred = captionBlockWidth (marks.front().lines);

    // The sink is destroyed when this function returns, so the engine can only use it during the
    // call.
    ConsoleClipSink sink (*this);
    startTipClip (s.clip, clipLinkOf (s), id, tipClipBackgroundFor (scene.bg), std::move (marks), centred, sink);
}

void PuLeNOverlay::updateTipClipScene (float dt)
{
    ConsoleClipSink sink (*this);
    // The vorna:: prefix is required here and in the wrappers below, because inside a member
    // function the member of the same name would otherwise hide the free engine function.
    vorna::updateTipClipScene (scenePlayback.clip, clipLinkOf (scenePlayback), dt, sink);
}

void PuLeNOverlay::tipClipTap (float x, float y)
{
    ConsoleClipSink sink (*this);
    vorna::tipClipTap (scenePlayback.clip, clipLinkOf (scenePlayback), x, y, endLineLayout(), sink);
}

void PuLeNOverlay::stepTipClip (float dt)
{
    ConsoleClipSink sink (*this);
    vorna::stepTipClip (scenePlayback.clip, clipLinkOf (scenePlayback), dt, sink);
}

void PuLeNOverlay::seekTipClip (float t)
{
    ConsoleClipSink sink (*this);
    vorna::seekTipClip (scenePlayback.clip, clipLinkOf (scenePlayback), t, sink);
}

void PuLeNOverlay::runTipClipEvents (float from, float to)
{
    ConsoleClipSink sink (*this);
    // No scene link is passed here: the events see only the clip and the sink.
    vorna::runTipClipEvents (scenePlayback.clip, from, to, sink);
}

void PuLeNOverlay::updateClipMusic()
{
    ConsoleClipSink sink (*this);
    vorna::updateClipMusic (scenePlayback.clip, clipLinkOf (scenePlayback), sink);
}

void PuLeNOverlay::updateClipConfetti (float dt)
{
    // Confetti needs neither sounds nor the scene, so no sink is built.
    vorna::updateClipConfetti (scenePlayback.clip, dt);
}

int PuLeNOverlay::markIndexAt (float t) const { return vorna::markIndexAt (scenePlayback.clip.marks, t); }
int PuLeNOverlay::firstPositionMark() const { return vorna::firstPositionMark (scenePlayback.clip.marks); }

bool PuLeNOverlay::tipClipPointerAt (float t, float& x, float& y) const
{
    // The engine writes the pointer position into x and y; only the clip id and the time are used,
    // not the marks.
    return vorna::tipClipPointerAt (scenePlayback.clip.tipClipId, t, x, y);
}

int PuLeNOverlay::captionBlockWidth (const juce::StringArray& lines)
{
    return vorna::captionBlockWidth (fontContext(), lines);
}

juce::Rectangle<int> PuLeNOverlay::captionBubbleRect (const CaptionBubble& bubble)
{
    return vorna::captionBubbleRect (fontContext(), bubble, scenePlayback.clip.centredCaptionWidth);
}

EndLineLayout PuLeNOverlay::endLineLayout()
{
    // tipClipTap fetches this layout on every tap, so hit-testing always uses the current fonts,
    // marks and centred width.
    return vorna::endLineLayout (fontContext(), scenePlayback.clip.marks, scenePlayback.clip.centredCaptionWidth);
}

juce::Point<int> PuLeNOverlay::guidePosition (float T) const
{
    const auto& c = scenePlayback.clip;
    // Unlike the other queries, the guide also depends on whether the clip has been replayed.
    return vorna::guidePosition (c.tipClipId, c.marks, c.centredCaptionWidth, c.clipReplayed, T);
}
} // namespace vorna
