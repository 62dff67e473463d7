// The timed events of the four demonstration clips: sounds, bursts, popups, banners and the
// falling star's trail, as tables in firing order, and the routine that fires them.
#include "game/engine/BoardRules.h"
#include "game/story/TipClipEngine.h"

#include <cmath>

namespace vorna
{
namespace
{
// Colours passed to popupEvent for the clip popups.
constexpr uint32_t clipPosColour = 0xFF7A2EA8;
constexpr uint32_t clipKingColour = 0xFFE07818;
// Bit masks over FloatingEffect::kind for dropKinds. Bit 4 matches the kind-4 chain and fever
// banners, and bits 3 and 4 also cover the kind-3 time banners.
constexpr int clipBannerKinds = 1 << 4;
constexpr int clipBannerAndBonusKinds = (1 << 3) | (1 << 4);
// The limit counts every effect in clipEffects, so bursts and banners can hold trail sparks back
// too.
constexpr int clipMaxTrailEffects = 48;
// The falling star: it drops 300 px under 280 px/s^2 (in slowed time), bounces once at 240 px/s
// and drifts 60 px a second to the left.
const float clipStarFallTime = std::sqrt (300.0f / 280.0f);

// Sets only time, cue, argument and value, and leaves the action at the ClipEvent default.
ClipEvent cueEvent (float t, ClipCue cue, int argument = 0, float value = 0.0f)
{
    ClipEvent e;
    e.time = t;
    e.cue = cue;
    e.argument = argument;
    e.value = value;
    return e;
}

ClipEvent burstEvent (float t, float x, float y, bool large)
{
    ClipEvent e;
    e.time = t;
    e.action = ClipAction::burst;
    e.x = x;
    e.y = y;
    e.large = large;
    return e;
}

ClipEvent popupEvent (float t, const char* text, float x, float y, uint32_t colour, float life)
{
    ClipEvent e;
    e.time = t;
    e.action = ClipAction::popup;
    e.text = text;
    e.x = x;
    e.y = y;
    e.colour = colour;
    e.life = life;
    return e;
}

// Used for the banner, dropKinds and trailSpark actions, whose fields fireClipEvent reads from
// argument and value.
ClipEvent actionEvent (float t, ClipAction a, int argument = 0, float value = 0.0f)
{
    ClipEvent e;
    e.time = t;
    e.action = a;
    e.argument = argument;
    e.value = value;
    return e;
}

std::vector<ClipEvent> stackClipEvents()
{
    // h is about 0.743 s, so the first landing tap falls near 8.443 s.
    const float h = posHopLandingTime();
    return {
        cueEvent (2.3f, ClipCue::buttonBlip),
        cueEvent (3.1f, ClipCue::tap),
        cueEvent (3.5f, ClipCue::tap),
        cueEvent (5.7f, ClipCue::grab),
        cueEvent (7.7f, ClipCue::pos),
        burstEvent (7.7f, 212, 244, false),
        popupEvent (7.7f, "POS! 100", 212, 220, clipPosColour, 0.9f),
        cueEvent (7.7f + h, ClipCue::tap),
        cueEvent (8.98f, ClipCue::grab),
        cueEvent (9.35f, ClipCue::pos),
        burstEvent (9.35f, 182, 342, false),
        popupEvent (9.35f, "POS! 100", 182, 318, clipPosColour, 0.9f),
        cueEvent (9.35f + h, ClipCue::tap),
    };
}

std::vector<ClipEvent> chainClipEvents()
{
    // Five chains 0.4 s apart. From the second one on, the old chain banner is dropped before the
    // new one is pushed, so only one is shown at a time.
    std::vector<ClipEvent> events { cueEvent (2.3f, ClipCue::buttonBlip) };
    const float times[] = { 3.2f, 3.6f, 4.0f, 4.4f, 4.8f };
    const float xs[] = { 64, 192, 256, 128, 224 };
    const float ys[] = { 280, 216, 312, 344, 376 };
    for (int n = 1; n <= 5; ++n)
    {
        const float t = times[n - 1];
        events.push_back (cueEvent (t, ClipCue::chain, n));
        events.push_back (burstEvent (t, xs[n - 1], ys[n - 1], true));
        if (n >= 2)
        {
            events.push_back (actionEvent (t, ClipAction::dropKinds, clipBannerKinds));
            events.push_back (actionEvent (t, ClipAction::chainBanner, n));
        }
        if (n == 4)
            events.push_back (cueEvent (t, ClipCue::reach));
        if (n == 5)
        {
            events.push_back (cueEvent (t, ClipCue::reserveVoices, 0, 0.4f));
            events.push_back (cueEvent (t, ClipCue::star));
        }
    }
    // Sparks fall every 0.11 s after 4.8 while below 5.97, so k runs from 1 to 10 and the last
    // spark comes at 5.9. These times are checked against warped time.
    for (int k = 1; 4.8f + 0.11f * (float) k < 5.97f; ++k)
    {
        auto e = actionEvent (4.8f + 0.11f * (float) k, ClipAction::trailSpark);
        // u is time since the star, so the spark x moves from 224 toward 158 when k is 10.
        const float u = 0.11f * (float) k;
        e.x = 224.0f - 60.0f * u;
        // Until about 1.035 the star falls from y 76 to 376. At k 10, u is 1.1 and v is about
        // 0.065, so it has bounced to about y 361.6. The max keeps it from sinking below 376.
        if (u < clipStarFallTime)
        {
            e.y = 376.0f - (300.0f - 280.0f * u * u);
        }
        else
        {
            const float v = u - clipStarFallTime;
            e.y = 376.0f - std::max (0.0f, 240.0f * v - 280.0f * v * v);
        }
        events.push_back (e);
    }
    // Plain events are not warped, so the fall time is scaled by 1/0.6 here: 4.8 + 1.035/0.6 gives
    // about 6.53 s.
    events.push_back (cueEvent (4.8f + clipStarFallTime / 0.6f, ClipCue::tap));
    events.push_back (burstEvent (6.75f, 154, 349, true));
    events.push_back (actionEvent (6.75f, ClipAction::feverBanner));
    events.push_back (cueEvent (6.75f, ClipCue::fever));
    return events;
}

std::vector<ClipEvent> kingClipEvents()
{
    std::vector<ClipEvent> events {
        cueEvent (2.3f + std::sqrt (2.0f / 7.0f), ClipCue::tap),
        cueEvent (3.6f, ClipCue::grab),
        cueEvent (4.9f, ClipCue::pos),
        burstEvent (4.9f, 150, 242, true),
        popupEvent (4.9f, "POS!", 150, 212, clipPosColour, 0.9f),
        cueEvent (5.35f, ClipCue::pos),
        burstEvent (5.35f, 164, 308, true),
        popupEvent (5.35f, "POS!", 164, 278, clipPosColour, 0.9f),
        cueEvent (5.75f, ClipCue::release),
        cueEvent (8.8f, ClipCue::lowCue),
        burstEvent (8.8f, 276, 414, true),
        popupEvent (8.8f, "KING POS!", 276, 320, clipKingColour, 0.7f),
        cueEvent (9.6f, ClipCue::buttonBlip),
    };
    // Eight charge cues 0.16 s apart, from 10.92 s to 12.04 s, with arguments 1 to 8.
    for (int k = 0; k < 8; ++k)
        events.push_back (cueEvent (10.92f + 0.16f * (float) k, ClipCue::magnetCharge, k + 1));
    events.push_back (cueEvent (13.3f, ClipCue::magnetRelease));
    events.push_back (cueEvent (14.41f, ClipCue::successArpeggio));
    events.push_back (burstEvent (14.41f, 276, 376, true));
    return events;
}

std::vector<ClipEvent> timeClipEvents()
{
    std::vector<ClipEvent> events { cueEvent (2.3f, ClipCue::buttonBlip) };
    const float times[] = { 3.4f, 4.4f, 5.4f, 6.4f };
    const float xs[] = { 64, 192, 256, 128 };
    const float ys[] = { 280, 216, 312, 344 };
    for (int n = 1; n <= 4; ++n)
    {
        const float t = times[n - 1];
        events.push_back (cueEvent (t, ClipCue::chain, n));
        events.push_back (burstEvent (t, xs[n - 1], ys[n - 1], true));
        if (n >= 2)
        {
            events.push_back (actionEvent (t, ClipAction::dropKinds, clipBannerAndBonusKinds));
            events.push_back (actionEvent (t, ClipAction::chainBanner, n));
            // The time banner shows 0.9 per chain after the first: n 2 gives "+0.9" and n 4 gives
            // "+2.7".
            events.push_back (actionEvent (t, ClipAction::timeBanner, 0, 0.9f * (float) (n - 1)));
            events.push_back (cueEvent (t, ClipCue::timeGain));
        }
    }
    return events;
}

// The window is half-open, (from, to], so back-to-back windows fire each event once. An event
// exactly at the first window's from never fires.
bool clipEventDue (float t, float from, float to) { return from < t && t <= to; }

// Each action either sends a cue to the sink or changes c.clipEffects. Bursts and sparks draw from
// c.clipRandom, so their order decides the random sequence.
void fireClipEvent (TipClipState& c, const ClipEvent& e, TipClipSink& sink)
{
    auto& list = c.clipEffects;
    switch (e.action)
    {
        case ClipAction::cue:
            sink.cue (e.cue, e.argument, e.value);
            break;
        case ClipAction::burst:
            addBurst (list, c.clipRandom, e.x, e.y, e.large);
            break;
        case ClipAction::popup:
            addTextPopup (list, juce::String::fromUTF8 (e.text), e.x, e.y, e.colour, e.life);
            break;
        case ClipAction::chainBanner:
        case ClipAction::feverBanner:
        {
            FloatingEffect b;
            b.kind = 4;
            const bool chainBanner = e.action == ClipAction::chainBanner;
            // For example, argument 3 gives "3 CHAIN!!" with life 0.9 and variant 1, while fever
            // lasts 1.2 s with variant 0.
            b.text = chainBanner ? juce::String (e.argument) + " CHAIN!!" : juce::String ("FEVER!!");
            b.life = chainBanner ? 0.9f : 1.2f;
            b.variant = chainBanner ? 1 : 0;
            list.push_back (std::move (b));
            break;
        }
        case ClipAction::timeBanner:
        {
            FloatingEffect b;
            b.kind = 3;
            // One decimal place is shown, so 1.8 becomes "+1.8".
            b.text = "+" + juce::String (e.value, 1);
            b.life = 0.8f;
            list.push_back (std::move (b));
            break;
        }
        case ClipAction::dropKinds:
            list.erase (std::remove_if (list.begin(), list.end(),
                                        [mask = e.argument] (const FloatingEffect& f) {
                                            // The range check keeps the shift within int. Kinds
                                            // below 0 or above 30 are never dropped.
                                            return f.kind >= 0 && f.kind < 31 && (mask & (1 << f.kind)) != 0;
                                        }),
                        list.end());
            break;
        case ClipAction::trailSpark:
        {
            // When the list is full the spark is skipped before any draw, so clipRandom advances
            // only for sparks that are added.
            if ((int) list.size() >= clipMaxTrailEffects)
                break;
            const float r1 = clipUniform (c.clipRandom);
            const float r2 = clipUniform (c.clipRandom);
            const float r3 = clipUniform (c.clipRandom);
            FloatingEffect s;
            s.kind = 0;
            s.x = e.x;
            s.y = e.y;
            s.vx = 18.0f;
            s.vy = -30.0f - 30.0f * r2;
            s.life = 0.5f;
            s.wobble = 6.0f * r3;
            // The min keeps variant at most 2 even if r1 reaches 1.
            s.variant = std::min (2, (int) std::floor (3.0f * r1));
            list.push_back (std::move (s));
            break;
        }
    }
}
} // namespace

float posHopLandingTime()
{
    // This is the positive root of 280t² − 200t − 6 = 0, about 0.743 s.
    return (200.0f + std::sqrt (46720.0f)) / 560.0f;
}

std::span<const ClipEvent> tipClipEvents (int clip)
{
    // The tables are built once, on the first call. Slot 0 is empty, so any clip outside 1 to 4
    // yields no events.
    static const std::vector<ClipEvent> tables[] = { {}, stackClipEvents(), chainClipEvents(), kingClipEvents(), timeClipEvents() };
    return tables[clip >= 1 && clip <= 4 ? clip : 0];
}

void runTipClipEvents (TipClipState& c, float from, float to, TipClipSink& sink)
{
    // Position marks get their landing taps before the scripted events that share the same window.
    for (const auto& m : c.marks)
        if (m.positionMark && clipEventDue (m.time, from, to))
            sink.cue (ClipCue::tap, 0, 0.0f);

    const float warpedFrom = chainClipWarpedTime (from);
    const float warpedTo = chainClipWarpedTime (to);
    for (const auto& e : tipClipEvents (c.tipClipId))
    {
        // Trail sparks are timed in warped chain time, and all other events in plain time.
        const bool due = e.action == ClipAction::trailSpark ? clipEventDue (e.time, warpedFrom, warpedTo)
                                                             : clipEventDue (e.time, from, to);
        if (due)
            fireClipEvent (c, e, sink);
    }
}
} // namespace vorna
