/*
 * Draws a faint tinted band, two edge lines and a moving scan line over each rack section whose
 * pulse is above zero. The editor's timer calls timerStep, which eases every pulse and the overall
 * level and repaints the whole lit areas. Each display frame the vblank attachment calls
 * repaintUnitSweep, which repaints only the strips around the sweep lines. Both paths share pulse,
 * level, idle and the targetRect callback with paint, which rebuilds everything from them and the
 * clock. Without targetRect every target is empty and nothing draws.
 */
#include "editor/AutoScanLayer.h"

#include "platform/Clock.h"
#include "ui/ThemePalette.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
    juce::Colour scanColour (float alpha)
    {
        // Clamping keeps every product of pulse, level and a factor inside 0..1.
        return ThemePalette::lcdText.withAlpha (std::clamp (alpha, 0.0f, 1.0f));
    }
} // namespace

juce::Rectangle<int> scanTargetRect (juce::Rectangle<int> sectionRect, int foldOffset, float foldAmount)
{
    const int h = sectionRect.getHeight();
    if (h <= 0)
        return {};
    // For h = 134 and foldAmount 0.5, folded = round(100 * 0.5) = 50, so the height is 84; at
    // foldAmount 1 only the 34-unit strip remains.
    const auto folded = (int) std::round ((double) (h - 34) * (double) foldAmount);
    return { 0, sectionRect.getY() - foldOffset, 980, h - folded };
}

ScanSweep scanSweep (juce::Rectangle<int> target, bool idle, double nowMs)
{
    const double period = idle ? AutoScanLayer::idlePeriodMs : AutoScanLayer::busyPeriodMs;
    // fmod keeps the sign of a negative time, so adding one period brings phase into [0, period);
    // with the busy 1100 ms period and now = 2750, phase is 550 and the line sits halfway down.
    double phase = std::fmod (nowMs, period);
    if (phase < 0.0)
        phase += period;
    const auto h = (double) target.getHeight();
    // The trail is 45% of the height, at most 56: h = 100 gives 45 and h = 200 gives 56.
    return { (float) ((double) target.getY() + h * phase / period), (float) std::min (h * 0.45, 56.0) };
}

AutoScanLayer::AutoScanLayer()
    : vblank (this, [this] { repaintUnitSweep(); })
{
    setComponentID ("autoscan");
    setInterceptsMouseClicks (false, false);
}

AutoScanLayer::~AutoScanLayer() = default;

juce::Rectangle<int> AutoScanLayer::rectFor (int target) const
{
    return targetRect ? targetRect (target) : juce::Rectangle<int>();
}

void AutoScanLayer::paint (juce::Graphics& g)
{
    // The clock is read once so every target in this paint shares the same phase.
    const double now = platform::nowMilliseconds();

    for (int i = 0; i < numScanTargets; ++i)
    {
        if (pulse[(size_t) i] <= 0.0f)
            continue;
        const auto r = rectFor (i);
        if (r.isEmpty())
            continue;

        // Level scales every pulse, so an idle editor (level near 0.45) draws all targets dimmer.
        const float a = pulse[(size_t) i] * level;
        const auto x = (float) r.getX(), y = (float) r.getY(), w = (float) r.getWidth(), h = (float) r.getHeight();

        g.setColour (scanColour (a * 0.075f));
        g.fillRect (r);

        g.setColour (scanColour (a * 0.55f));
        g.drawLine (x, y + 0.5f, x + w, y + 0.5f, 1.0f);
        g.drawLine (x, y + h - 0.5f, x + w, y + h - 0.5f, 1.0f);

        const auto [lineY, trail] = scanSweep (r, idle, now);
        // The saved state restores the clip after each target, so the next one is not cut to this
        // rectangle; the clip keeps a trail that runs above the top inside r.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (r);
        g.setGradientFill (juce::ColourGradient (scanColour (0.0f), x, lineY - trail, scanColour (a * 0.2f), x, lineY, false));
        g.fillRect (juce::Rectangle<float> (x, lineY - trail, w, trail));
        g.setColour (scanColour (a * 0.14f));
        g.fillRect (juce::Rectangle<float> (x, lineY - 1.5f, w, 3.0f));
        g.setColour (scanColour (a * 0.95f));
        g.fillRect (juce::Rectangle<float> (x, lineY - 0.5f, w, 1.0f));
    }
}

void AutoScanLayer::repaintUnitSweep()
{
    if (! isVisible() || ! isShowing())
        return;

    const double now = platform::nowMilliseconds();
    juce::Rectangle<int> bands;
    for (int i = 0; i < numScanTargets; ++i)
    {
        if (pulse[(size_t) i] <= 0.0f)
            continue;
        const auto r = rectFor (i);
        if (r.isEmpty())
            continue;
        const auto [lineY, trail] = scanSweep (r, idle, now);
        // The strip runs from 2 above the trail to 4 below the line, covering the 3-unit glow at
        // lineY ± 1.5, and is cut to the target.
        const auto band = juce::Rectangle<float> ((float) r.getX(), lineY - trail - 2.0f, (float) r.getWidth(), trail + 6.0f)
                              .getSmallestIntegerContainer()
                              .getIntersection (r);
        if (! band.isEmpty())
            bands = bands.isEmpty() ? band : bands.getUnion (band);
    }

    // Adding last frame's strips erases the line where it stood before; lastSweepArea then keeps
    // only this frame's.
    juce::Rectangle<int> area = bands;
    if (! lastSweepArea.isEmpty())
        area = area.isEmpty() ? lastSweepArea : area.getUnion (lastSweepArea);
    if (! area.isEmpty())
        repaint (area);
    lastSweepArea = bands;
}

void AutoScanLayer::timerStep (bool signalActive, const std::array<bool, numScanTargets>& lit)
{
    idle = ! signalActive;
    const float targetLevel = signalActive ? 1.0f : 0.45f;
    // Level moves 20% of the way per tick: from 0 toward 1 it reads 0.2, then 0.36, then 0.488.
    level += (targetLevel - level) * 0.2f;

    bool animating = std::abs (level - targetLevel) > 0.004f;
    juce::Rectangle<int> area;
    for (size_t i = 0; i < pulse.size(); ++i)
    {
        auto& p = pulse[i];
        if (lit[i])
        {
            // A lit pulse rises 35% of the gap per tick; an unlit one falls 18% and snaps to 0
            // below 0.01, so paint skips it and the repaints stop.
            p += (1.0f - p) * 0.35f;
        }
        else
        {
            p += (0.0f - p) * 0.18f;
            if (p < 0.01f)
                p = 0.0f;
        }

        // A pulse at 0.996 or more counts as settled, so a fully lit target stops forcing
        // repaints.
        if (p > 0.0f && p < 0.996f)
            animating = true;
        if (p > 0.0f)
            if (const auto r = rectFor ((int) i); ! r.isEmpty())
            {
                // Growing by 2 covers the edge lines drawn at half-unit offsets.
                const auto grown = r.expanded (2);
                area = area.isEmpty() ? grown : area.getUnion (grown);
            }
    }

    juce::Rectangle<int> dirty = area;
    if (! lastArea.isEmpty())
        dirty = dirty.isEmpty() ? lastArea : dirty.getUnion (lastArea);
    // Including lastArea erases a target that just went dark; a repaint happens only while
    // something moves or the lit areas changed.
    if (! dirty.isEmpty() && (animating || area != lastArea))
        repaint (dirty);
    lastArea = area;
}
} // namespace vorna
