/*
 * Draws a horizontal strip of three frequency bands split by two crossovers, taken from the
 * processor's parameters, and edits them by mouse. A left drag moves one crossover or both, and a
 * Ctrl-drag in the middle band or a pinch spreads them. A right click applies soloMutes, Alt-right
 * click toggles one band's mute, and a double click resets both crossovers. While fz_auto is on,
 * the strip shows the processor's automatic crossovers instead of the parameters. mouseDown opens
 * the change gestures that mouseUp closes, and dragMode keeps the two paired.
 */
#include "ui/BandStrip.h"

#include "plugin/VORNAProcessor.h"
#include "plugin/ParameterAccess.h"
#include "ui/BandStripGeometry.h"
#include "ui/ThemePalette.h"

#include <cmath>

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace vorna
{
namespace
{
    // A press within this many pixels of a crossover line grabs that crossover alone.
    constexpr int grabDistancePx = 14;
    // Below this alpha the flash counts as gone: paint stops drawing it and repaintIfChanged stops
    // asking for paints.
    constexpr float flashVisibleAlpha = 0.03f;
    // Each 60 px of downward drag doubles the factor passed to spreadCrossovers, and each 60 px
    // upward halves it; 30 px down gives 2^0.5 ≈ 1.41.
    constexpr float spreadDoublingPx = 60.0f;

    // Writes a mute as one complete host gesture, 1 for muted and 0 for not, and skips a missing
    // parameter.
    void writeMute (juce::RangedAudioParameter* p, bool muted)
    {
        if (p == nullptr)
            return;
        p->beginChangeGesture();
        p->setValueNotifyingHost (muted ? 1.0f : 0.0f);
        p->endChangeGesture();
    }
} // namespace

// The looked-up pointers may be null, and reads of them check before use.
BandStrip::BandStrip (VORNAProcessor& p)
    : processor (&p),
      xoverLo (p.parameters.getParameter ("xover_lo")),
      xoverHi (p.parameters.getParameter ("xover_hi")),
      muteL (p.parameters.getParameter ("mute_l")),
      muteM (p.parameters.getParameter ("mute_m")),
      muteH (p.parameters.getParameter ("mute_h")),
      compOn (p.raw ("comp_on")),
      fzAuto (p.raw ("fz_auto"))
{
}

BandStrip::~BandStrip() = default;

// With fz_auto above 0.5 this is the processor's automatic low crossover; otherwise it is the
// parameter's real value, or 88.3 Hz when the parameter is missing.
float BandStrip::shownLowHz() const
{
    if (fzAuto != nullptr && fzAuto->load() > 0.5f)
        return processor->autoXoverLo.load();
    return xoverLo != nullptr ? realValueOf (*xoverLo) : 88.3f;
}

// Same rule as shownLowHz, with 2500 Hz when the parameter is missing.
float BandStrip::shownHighHz() const
{
    if (fzAuto != nullptr && fzAuto->load() > 0.5f)
        return processor->autoXoverHi.load();
    return xoverHi != nullptr ? realValueOf (*xoverHi) : 2500.0f;
}

// Both conversions go through the shared geometry helpers, passing the strip's x position getX().
float BandStrip::xOf (float hz) const { return bandStripX (hz, (float) getX()); }
float BandStrip::hzOf (float x) const { return bandStripHz (x, (float) getX()); }

// Callers pass only parameters already checked for null.
void BandStrip::writeHz (juce::RangedAudioParameter* p, float hz)
{
    setRealValue (*p, hz);
}

// Band 0 is low, 1 is middle and any other value is high; a missing mute parameter reads as not
// muted.
bool BandStrip::isMuted (int band) const
{
    auto* p = band == 0 ? muteL : band == 1 ? muteM : muteH;
    return p != nullptr && p->getValue() > 0.5f;
}

void BandStrip::flashAt (float x)
{
    // paint multiplies the alpha by 0.85 each time and draws it while it stays above 0.03, so a
    // flash shows on 21 paints.
    flashAlpha = 0.9f;
    flashX = x;
}

void BandStrip::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // With comp_on off, the whole strip drops to 45% opacity; a missing comp_on counts as on.
    const bool lit = compOn == nullptr || compOn->load() > 0.5f;
    const float o = lit ? 1.0f : 0.45f;
    const float xLo = xOf (shownLowHz()), xHi = xOf (shownHighHz());
    const bool muted[3] = { isMuted (0), isMuted (1), isMuted (2) };

    struct Band
    {
        float x0, x1;
        juce::Colour fill, edge;
    };
    const Band bands[3] = { { 0.0f, xLo, P::bandLow, P::bandLowEdge },
                            { xLo, xHi, P::bandMid, P::bandMidEdge },
                            { xHi, w, P::bandHigh, P::bandHighEdge } };

    // The fill alpha is 16% of bandTint on a 0–255 scale, then quartered for a muted band and
    // scaled by the dimming; a tint of 1 gives 41, or 10 when muted.
    const float tintAlpha = std::round (P::bandTint * 0.16f * 255.0f);
    for (int k = 0; k < 3; ++k)
    {
        const auto& b = bands[k];
        const float m = muted[k] ? 0.25f : 1.0f;
        // Each band draws the whole capsule clipped to its own x range, so the outer ends keep
        // their rounded shape, and the clip is one pixel wider so neighbouring bands leave no gap.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion ((int) std::floor (b.x0), 0, (int) std::ceil (b.x1 - b.x0) + 1, (int) h + 1);
        g.setColour (b.fill.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) std::round (tintAlpha * m * o))));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);
        g.setColour (b.edge.withAlpha ((juce::uint8) juce::jlimit (0, 255, (int) std::round (217.0f * m * o))));
        g.drawRoundedRectangle (0.75f, 0.75f, juce::jmax (0.0f, w - 1.5f), juce::jmax (0.0f, h - 1.5f), h / 2.0f, 1.4f);
    }

    // Two 2 px panel-coloured bars cover the band seams at the crossovers.
    g.setColour (P::panel);
    g.fillRect (juce::Rectangle<float> (xLo - 1.0f, 0.0f, 2.0f, h));
    g.fillRect (juce::Rectangle<float> (xHi - 1.0f, 0.0f, 2.0f, h));

    // Caption colour is the band fill divided by 1 + bandTextDarken, keeping the fill's alpha
    // times the dimming.
    const float darken = 1.0f / (1.0f + P::bandTextDarken);
    for (int k = 0; k < 3; ++k)
    {
        const auto& b = bands[k];
        const auto c = b.fill;
        g.setColour (juce::Colour ((juce::uint8) ((float) c.getRed() * darken), (juce::uint8) ((float) c.getGreen() * darken),
                                   (juce::uint8) ((float) c.getBlue() * darken), (juce::uint8) juce::roundToInt ((float) c.getAlpha() * o)));
        // The caption depends on the mute state of all three bands; a muted band gets a 10 px font
        // instead of 13.
        const auto caption = bandStripCaption (k, { muted[0], muted[1], muted[2] });
        g.setFont (juce::Font (juce::FontOptions (muted[k] ? 10.0f : 13.0f, juce::Font::bold)));
        g.drawText (caption, juce::Rectangle<float> (b.x0, 0.0f, b.x1 - b.x0, h), juce::Justification::centred, false);
    }

    // Painting itself advances the fade, so the flash decays per paint and not per unit of time.
    if (flashAlpha > flashVisibleAlpha)
    {
        g.setColour (P::knobPointer.withAlpha (flashAlpha));
        g.fillRoundedRectangle (flashX - 1.25f, 1.5f, 2.5f, juce::jmax (0.0f, h - 3.0f), 1.2f);
        flashAlpha *= 0.85f;
    }
}

// Compares everything paint depends on with the last requested state, so repeated calls with
// nothing changed cause no repaint.
void BandStrip::repaintIfChanged()
{
    // The flash fades by one step per paint, so a visible one keeps asking for the next.
    const Shown now { compOn == nullptr || compOn->load() > 0.5f,
                      shownLowHz(),
                      shownHighHz(),
                      { isMuted (0), isMuted (1), isMuted (2) },
                      flashAlpha > flashVisibleAlpha ? flashAlpha : 0.0f };
    if (now == requested)
        return;
    requested = now;
    repaint();
}

void BandStrip::mouseDown (const juce::MouseEvent& e)
{
    if (xoverLo == nullptr || xoverHi == nullptr)
        return;

    // A right click writes mutes only, opens no gesture and leaves dragMode untouched.
    if (e.mods.isRightButtonDown())
    {
        const int band = bandStripBandAt ((float) e.x, xOf (shownLowHz()), xOf (shownHighHz()));
        juce::RangedAudioParameter* mutes[3] = { muteL, muteM, muteH };
        if (e.mods.isAltDown())
        {
            writeMute (mutes[band], ! isMuted (band));
        }
        else
        {
            // soloMutes gets the band and the current mutes, and each of the three states it
            // returns is written as its own gesture.
            const auto next = soloMutes (band, { isMuted (0), isMuted (1), isMuted (2) });
            for (int k = 0; k < 3; ++k)
                writeMute (mutes[k], next[(size_t) k]);
        }
        repaint();
        return;
    }

    // Each drag event applies the total offset from this press to these starting crossovers
    // instead of adding up steps.
    startLoHz = shownLowHz();
    startHiHz = shownHighHz();
    downX = e.x;
    downY = e.y;
    const float xl = xOf (startLoHz), xh = xOf (startHiHz), x = (float) e.x;

    // Modes are 1 low, 2 high, 3 both and 4 spread. Near both lines the low one wins, a press
    // between them moves both or spreads with Ctrl, and one outside takes the crossover on its
    // side.
    if (std::abs (x - xl) <= (float) grabDistancePx)
        dragMode = 1;
    else if (std::abs (x - xh) <= (float) grabDistancePx)
        dragMode = 2;
    else if (x > xl && x < xh)
        dragMode = e.mods.isCtrlDown() ? 4 : 3;
    else
        dragMode = x < xl ? 1 : 2;

    // Gestures open only for the parameters this mode will write, and mouseUp ends exactly these.
    if (dragMode != 2)
        xoverLo->beginChangeGesture();
    if (dragMode != 1)
        xoverHi->beginChangeGesture();
}

void BandStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == 0)
        return;

    const auto limits = crossoverLimits ((float) getX());
    const float xl = xOf (startLoHz), xh = xOf (startHiHz);
    const float dx = (float) (e.x - downX);

    CrossoverMove move;
    if (dragMode == 1 || dragMode == 2)
        move = moveOneCrossover (dragMode, xl, xh, dx, limits);
    else if (dragMode == 3)
        move = moveBothCrossovers (xl, xh, dx, limits);
    else
        move = spreadCrossovers (xl, xh, std::pow (2.0f, (float) (e.y - downY) / spreadDoublingPx), limits);

    // With fz_auto on, the drag starts from the automatic crossovers but writes the parameters.
    if (dragMode != 2)
        writeHz (xoverLo, hzOf (move.lowX));
    if (dragMode != 1)
        writeHz (xoverHi, hzOf (move.highX));
    if (move.flash)
        flashAt (move.flashX);

    const auto text = dragMode == 1 ? crossoverText (shownLowHz())
                    : dragMode == 2 ? crossoverText (shownHighHz())
                                    : crossoverRangeText (shownLowHz(), shownHighHz());
    // The flag stays while the pointer is within 24 px left or right and 26 px above or below the
    // strip, and hides once it goes farther.
    if (getLocalBounds().expanded (24, 26).contains (e.getPosition()))
        showValueFlag (e, text);
    else
        hideValueFlag();
    repaint();
}

// A pinch spreads both crossovers by the scale factor and brackets its writes in its own gestures,
// since no mouseDown opened any.
void BandStrip::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    if (xoverLo == nullptr || xoverHi == nullptr)
        return;
    const auto move = spreadCrossovers (xOf (shownLowHz()), xOf (shownHighHz()), scaleFactor, crossoverLimits ((float) getX()));
    xoverLo->beginChangeGesture();
    xoverHi->beginChangeGesture();
    writeHz (xoverLo, hzOf (move.lowX));
    writeHz (xoverHi, hzOf (move.highX));
    xoverLo->endChangeGesture();
    xoverHi->endChangeGesture();
    showValueFlag (e, crossoverRangeText (shownLowHz(), shownHighHz()));
    repaint();
}

// Mode 0 means no gestures were opened, for example after a right click, so nothing is ended.
void BandStrip::mouseUp (const juce::MouseEvent&)
{
    hideValueFlag();
    if (dragMode != 0 && dragMode != 2)
        xoverLo->endChangeGesture();
    if (dragMode != 0 && dragMode != 1)
        xoverHi->endChangeGesture();
    dragMode = 0;
}

// Resets both crossovers to their defaults, each as its own gesture, skipping a missing one.
void BandStrip::mouseDoubleClick (const juce::MouseEvent&)
{
    for (auto* p : { xoverLo, xoverHi })
    {
        if (p == nullptr)
            continue;
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->getDefaultValue());
        p->endChangeGesture();
    }
    repaint();
}

// The flag is a child of the parent so it can reach past the strip's bounds; it is created on
// first use and reused, and nothing shows without a parent.
void BandStrip::showValueFlag (const juce::MouseEvent& e, const juce::String& text)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    if (valueFlag == nullptr)
    {
        valueFlag = std::make_unique<ThreshFlag>();
        parent->addChildComponent (*valueFlag);
    }
    valueFlag->text = text;
    // About 7 px per character plus 12, at least 58; 10 characters give 82.
    const int width = juce::jmax (58, 7 * text.length() + 12);
    // Anchored at the pointer's x on the strip's top edge, in parent coordinates.
    const auto at = parent->getLocalPoint (this, juce::Point<int> (e.x, 0));
    valueFlag->setBounds (valueFlagBounds (at.x, at.y, parent->getWidth(), width));
    valueFlag->setVisible (true);
    valueFlag->repaint();
}

// Only hidden, so the same component serves the next drag.
void BandStrip::hideValueFlag()
{
    if (valueFlag != nullptr)
        valueFlag->setVisible (false);
}
} // namespace vorna
