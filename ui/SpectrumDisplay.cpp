/*
 * Draws the equaliser graph and turns mouse and key input into parameter writes. The editor fills
 * analysisScratch and calls pushSamples, which collects 2048-sample frames for each analyser
 * curve, windows and transforms them, and updates 72 decaying band levels. paint draws the grid,
 * both curves, the low-cut and air response and the two points, and stores plotArea and the point
 * positions that later hit tests and drags read. mouseDown chooses a drag mode (1 low cut, 2 air,
 * 4 group) and opens change gestures, mouseDrag maps movement to frequency, gain, Q or slope, and
 * mouseUp closes the same set. The point selection drives keyboard focus, and a newly shown preset
 * note drops it.
 */
#include "ui/SpectrumDisplay.h"

#include "platform/Clock.h"
#include "plugin/VORNAProcessor.h"
#include "plugin/ParameterAccess.h"
#include "ui/EqResponse.h"
#include "ui/SpectrumGeometry.h"
#include "ui/ThemePalette.h"

#include <cmath>

namespace vorna
{
namespace
{
    using P = ThemePalette;

    // After each completed frame a band may fall by at most this much, while any rise is taken at
    // once (see the peak update in pushSamples).
    constexpr float fallPerFrameDb = 2.2f;
    constexpr float hiCutBelowDb = -0.05f;     // below this the air band is a high cut
    constexpr float pointSpacingPx = 12.0f;      // the dragged point stops this far from the other
    // Length of the bump pulse. Its strength u falls linearly from 1 to 0 over this time.
    constexpr juce::uint32 bumpMs = 140;
    constexpr float fineStep = -0.006f;          // per pixel; upwards raises the value
    // A vertical drag of half the plot height changes the air gain by this amount.
    constexpr float airGainRangeDb = 15.0f;      // half the plot height

    juce::Colour hiCutColour() { return juce::Colour (0xFFFF7A59); }

    // The ring's alpha factor has a floor of 0.6, so a selected point drawn dimmed (b = 0.3) still
    // shows a visible ring.
    void drawSelectionRing (juce::Graphics& g, juce::Point<float> c, juce::Colour colour, float b)
    {
        const float m = juce::jmax (0.6f, b);
        g.setColour (colour.withAlpha (0.13f * m));
        g.fillEllipse (juce::Rectangle<float> (27.0f, 27.0f).withCentre (c));
        g.setColour (colour.withAlpha (0.9f * m));
        g.drawEllipse (juce::Rectangle<float> (19.5f, 19.5f).withCentre (c), 1.2f);
    }

    // pulse runs from 0 to 1. It grows the halo from 17 to 20 px and its alpha from 0.35 to 0.65
    // times b.
    void drawPoint (juce::Graphics& g, juce::Point<float> c, juce::Colour colour, float b, float pulse)
    {
        const float halo = 17.0f + 3.0f * pulse;
        g.setColour (colour.withAlpha ((0.35f + 0.3f * pulse) * b));
        g.fillEllipse (juce::Rectangle<float> (halo, halo).withCentre (c));
        const auto dot = juce::Rectangle<float> (11.0f, 11.0f).withCentre (c);
        g.setColour (colour.withAlpha (b));
        g.fillEllipse (dot);
        g.setColour (juce::Colour (0x66000000));
        g.drawEllipse (dot, 1.0f);
    }

    void dashedLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
    {
        // Skips near-zero lengths, such as an air point sitting exactly on the 0 dB line.
        if (from.getDistanceFrom (to) < 0.5f)
            return;
        const float dashes[] = { 3.0f, 3.0f };
        g.drawDashedLine ({ from, to }, dashes, 2, 1.0f);
    }
} // namespace

// The sample frame starts zeroed and every band starts at the floor, so a new curve lies flat
// along the bottom of the plot.
SpectrumDisplay::AnalyserCurve::AnalyserCurve() : samples ((size_t) fftSize, 0.0f)
{
    bands.fill (floorDb);
}

// Parameters are looked up by ID. A missing one stays null, and every read and write helper below
// checks for null before use.
SpectrumDisplay::SpectrumDisplay (VORNAProcessor& p)
    : analysisScratch ((size_t) fftSize, 0.0f),
      processor (p)
{
    auto& tree = p.parameters;
    eqFreq = tree.getParameter ("eq_freq");
    eqAirFreq = tree.getParameter ("eq_air_freq");
    eqAirGain = tree.getParameter ("eq_air_gain");
    eqAirSlope = tree.getParameter ("eq_air_slope");
    eqQ = tree.getParameter ("eq_q");
    eqLcOn = tree.getParameter ("eq_lc_on");
    eqAirOn = tree.getParameter ("eq_air_on");
    gpOn = tree.getParameter ("gp_on");
    gpFreq = tree.getParameter ("gp_freq");
    gpGain = tree.getParameter ("gp_gain");
    gpQ = tree.getParameter ("gp_q");
    gpMute = tree.getParameter ("gp_mute");

    fft = std::make_unique<juce::dsp::FFT> (fftOrder);
    window.resize ((size_t) fftSize);
    // Hann window: w[i] = 0.5 - 0.5 cos(2πi/N), so w[0] = 0 and w[1024] = 1.
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) fftSize);
    // Twice the FFT size, because the JUCE frequency-only transform works in place on an array of
    // 2 × size.
    fftBuffer.assign ((size_t) fftSize * 2, 0.0f);

    // Aligns noteVisible with the processor's note state before the first timer tick.
    syncPresetNote();
}

SpectrumDisplay::~SpectrumDisplay() = default;

//==============================================================================
double SpectrumDisplay::sampleRate() const
{
    const double sr = processor.getSampleRate();
    // A processor that reports no rate (0 or less) is treated as running at 48 kHz, so the band
    // bins and air response stay defined.
    return sr > 0.0 ? sr : 48000.0;
}

void SpectrumDisplay::pushSamples (AnalyserCurve& curve, int count)
{
    // A negative count becomes 0, and a count above the scratch size is cut to it.
    count = juce::jlimit (0, (int) analysisScratch.size(), count);
    for (int n = 0; n < count; ++n)
    {
        // fill persists between calls, so one frame may be assembled over several pushes. Frames
        // do not overlap: after analysis, collection restarts at index 0.
        curve.samples[(size_t) curve.fill] = analysisScratch[(size_t) n];
        if (++curve.fill < fftSize)
            continue;
        curve.fill = 0;

        for (int i = 0; i < fftSize; ++i)
            fftBuffer[(size_t) i] = window[(size_t) i] * curve.samples[(size_t) i];
        // The previous transform left magnitudes in the upper half, so it is zeroed before each
        // new transform.
        std::fill (fftBuffer.begin() + fftSize, fftBuffer.end(), 0.0f);
        fft->performFrequencyOnlyForwardTransform (fftBuffer.data(), false);

        const double sr = sampleRate();
        for (int j = 0; j < numBands; ++j)
        {
            // Each band reads the largest magnitude among its bins, so a narrow tone inside a wide
            // band still reaches full level.
            const auto bins = analyserBandBins (j, sr);
            float peak = 0.0f;
            for (int k = bins.first; k <= bins.last; ++k)
                peak = juce::jmax (peak, fftBuffer[(size_t) k]);
            // Peak hold with decay. For example, with a previous level of -30 dB and a new frame
            // at -40 dB, the band shows -32.2 dB.
            curve.bands[(size_t) j] = juce::jmax (curve.bands[(size_t) j] - fallPerFrameDb, analyserLevelDb (peak));
        }
    }
}

//==============================================================================
float SpectrumDisplay::realValue (juce::RangedAudioParameter* p) const
{
    return p != nullptr ? realValueOf (*p) : 0.0f;
}

float SpectrumDisplay::normalisedValue (juce::RangedAudioParameter* p) const
{
    // The host-side normalised value, clamped to 0..1. A null parameter reads as 0.
    return p != nullptr ? juce::jlimit (0.0f, 1.0f, p->getValue()) : 0.0f;
}

bool SpectrumDisplay::isOn (juce::RangedAudioParameter* p) const
{
    // A switch counts as on when its real value exceeds 0.5. A null parameter counts as off.
    return p != nullptr && realValue (p) > 0.5f;
}

void SpectrumDisplay::write (juce::RangedAudioParameter* p, float value)
{
    if (p != nullptr)
        setRealValue (*p, value);
}

// The value is clamped and then converted through the parameter's own range, so fine drags step
// evenly in normalised units whatever the range.
void SpectrumDisplay::writeNormalised (juce::RangedAudioParameter* p, float normalised)
{
    if (p == nullptr)
        return;
    const auto& range = p->getNormalisableRange();
    write (p, range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

void SpectrumDisplay::switchOn (juce::RangedAudioParameter* p)
{
    // Writes only when the switch is currently off, so grabbing a point enables its band without
    // touching a band that is already on.
    if (p != nullptr && ! isOn (p))
        write (p, 1.0f);
}

SpectrumDisplay::ShownValues SpectrumDisplay::shownValues() const
{
    ShownValues v {};
    v.lowCutHz = realValue (eqFreq);
    v.airHz = realValue (eqAirFreq);
    v.airGainDb = realValue (eqAirGain);
    v.airSlope = realValue (eqAirSlope);
    // While eq_auto is on, the low-cut point follows the processor's analysed corner. The air
    // values switch to the analysed ones only once autoAirReady is set, and until then they keep
    // the parameter values.
    const auto* eqAuto = processor.raw ("eq_auto");
    if (eqAuto != nullptr && eqAuto->load() > 0.5f)
    {
        v.lowCutHz = processor.analysis.autoLowCutHz.load();
        if (processor.analysis.autoAirReady.load())
        {
            v.airGainDb = processor.analysis.autoAirDb.load();
            v.airHz = processor.analysis.autoAirHz.load();
            v.airSlope = processor.analysis.autoAirSlope.load();
        }
    }
    // The drawn slope is eq_q minus 0.5. A missing eq_q counts as 1.2, which gives 0.7.
    v.q = (eqQ != nullptr ? realValue (eqQ) : 1.2f) - 0.5f;
    v.lcOn = isOn (eqLcOn);
    v.airOn = isOn (eqAirOn);
    const auto* eqOnRaw = processor.raw ("eq_on");
    v.eqOn = eqOnRaw != nullptr && eqOnRaw->load() > 0.5f;
    return v;
}

float SpectrumDisplay::xOf (float hz) const { return spectrumX (hz, plotArea); }
float SpectrumDisplay::hzOf (float x) const { return spectrumHz (x, plotArea); }

float SpectrumDisplay::responseDb (float hz, const ShownValues& v) const
{
    double db = 0.0;
    // A corner at or below 20.05 Hz contributes nothing, and lcPointActive uses the same
    // threshold.
    if (v.lcOn && v.lowCutHz > 20.05f)
        db += lowCutResponseDb (hz, v.lowCutHz, v.q);
    // An air band with near-zero gain is skipped, and its slope is clamped to 0..1 before use.
    if (v.airOn && std::abs (v.airGainDb) > 0.001f)
        db += eqResponseDb (hz, v.airHz, v.airGainDb, juce::jlimit (0.0f, 1.0f, v.airSlope), sampleRate());
    return (float) db;
}

//==============================================================================
void SpectrumDisplay::paintAnalyserCurve (juce::Graphics& g, const AnalyserCurve& curve, juce::Colour colour) const
{
    // Bands are spaced evenly across the width. Levels map from -84 dB at the bottom to 0 dB at
    // the top, so -42 dB sits at mid height. This scale is separate from the equaliser's ±12 dB
    // axis.
    const auto& r = plotArea;
    juce::Path path;
    path.startNewSubPath (r.getBottomLeft());
    for (int i = 0; i < numBands; ++i)
        path.lineTo (r.getX() + (float) i / (float) (numBands - 1) * r.getWidth(),
                     r.getBottom() - r.getHeight() * (curve.bands[(size_t) i] - floorDb) / -floorDb);
    path.lineTo (r.getBottomRight());
    path.closeSubPath();
    g.setColour (colour.withAlpha ((juce::uint8) 0x40));
    g.fillPath (path);
    g.setColour (colour.withAlpha ((juce::uint8) 0xBF));
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SpectrumDisplay::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (P::inset);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    // Recomputed on every paint. Hit tests and drags use the plot area and point positions left by
    // the most recent paint.
    plotArea = spectrumPlotArea (w, h);
    const auto& r = plotArea;
    g.setFont (juce::Font (juce::FontOptions (8.5f, juce::Font::plain)));

    for (int db : { 12, 6, 0, -6, -12 })
    {
        const float y = spectrumY ((float) db, r);
        g.setColour (P::spectrumGrid);
        g.fillRect (juce::Rectangle<float> (r.getX(), y, r.getWidth(), 1.0f));
        g.setColour (P::textDim);
        g.drawText (spectrumDbLabel (db), juce::Rectangle<int> (2, (int) y - 5, 24, 10), juce::Justification::centredRight, false);
    }
    for (int hz : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        const int x = (int) xOf ((float) hz);
        g.setColour (P::spectrumGrid);
        g.fillRect (juce::Rectangle<float> ((float) x, r.getY(), 1.0f, r.getHeight()));
        g.setColour (P::textDim);
        g.drawText (spectrumFrequencyLabel (hz), juce::Rectangle<int> (x - 14, (int) r.getBottom() + 3, 28, 10), juce::Justification::centred, false);
    }

    paintAnalyserCurve (g, curveA, juce::Colour (0xFF9AA39A));
    paintAnalyserCurve (g, curveB, P::spectrumAnalyser);

    const auto v = shownValues();
    // The response is clamped to -13..12 dB. spectrumY(-13) lies just below the plot bottom, which
    // lets the loop detect where the curve leaves the plot.
    const auto curveY = [&] (float hz) { return spectrumY (juce::jlimit (-13.0f, 12.0f, responseDb (hz, v)), r); };

    juce::Path response;
    bool drawing = false;
    for (int x = 0; x <= (int) r.getWidth(); x += 2)
    {
        // Steps of 2 px, using the same logarithmic mapping as spectrumX (x = 0 gives 20 Hz and
        // the full width gives 20 kHz).
        const float hz = 20.0f * std::pow (1000.0f, (float) x / juce::jmax (1.0f, r.getWidth()));
        const float y = curveY (hz);
        // Where the response drops below -12 dB, as in a steep low cut, the path breaks, and the
        // next visible point starts a new sub-path.
        if (y > r.getBottom())
        {
            drawing = false;
            continue;
        }
        const juce::Point<float> pt (r.getX() + (float) x, y);
        if (drawing)
            response.lineTo (pt);
        else
            response.startNewSubPath (pt);
        drawing = true;
    }
    // With the equaliser off, the curve is drawn at alpha 89 of 255.
    g.setColour (P::spectrumCurve.withAlpha ((juce::uint8) (v.eqOn ? 255 : 89)));
    g.strokePath (response, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    const auto now = platform::millisecondCounter();
    // u is 1 when a bump starts and falls to 0 after bumpMs. For example, 70 ms in gives 0.5. A
    // bumpStart of 0 means no bump.
    const float u = (bumpStart != 0 && now - bumpStart < bumpMs) ? 1.0f - (float) (now - bumpStart) / (float) bumpMs : 0.0f;
    const float middleY = spectrumY (0.0f, r);

    // Low-cut point.
    lcPoint = { xOf (v.lowCutHz), middleY };
    // Read by mouseDown to decide whether the air point must keep its distance from the low-cut
    // point.
    lcPointActive = v.lcOn && v.lowCutHz > 20.05f;
    airPointOn = v.airOn;
    {
        const float b = (v.eqOn && v.lcOn) ? 1.0f : 0.3f;
        // Both points pulse during a bump. Only the pushing point recoils, by up to 1.5 px: the
        // low cut to the left and the air point to the right.
        const float pulse = (bumpPoint == 1 || bumpOther == 1) ? u : 0.0f;
        const float dx = bumpPoint == 1 ? -1.5f * u : 0.0f;
        const auto c = lcPoint.translated (dx, 0.0f);
        g.setColour (P::spectrumPoint.withAlpha (b));
        dashedLine (g, lcPoint.translated (0.0f, 6.0f), { lcPoint.x, r.getBottom() });
        if (lcSelected)
            drawSelectionRing (g, c, P::spectrumPoint, b);
        drawPoint (g, c, P::spectrumPoint, b, pulse);
    }

    // Air point, sitting on the response curve.
    airPoint = { xOf (v.airHz), curveY (v.airHz) };
    {
        // A gain below -0.05 dB turns the air point into a hi cut, with its own colour and label.
        const bool hiCut = v.airGainDb < hiCutBelowDb;
        const auto colour = hiCut ? hiCutColour() : P::spectrumPeakPoint;
        const float b = (v.eqOn && v.airOn) ? 1.0f : 0.3f;
        const float pulse = (bumpPoint == 2 || bumpOther == 2) ? u : 0.0f;
        const float dx = bumpPoint == 2 ? 1.5f * u : 0.0f;
        const auto c = airPoint.translated (dx, 0.0f);
        g.setColour (colour.withAlpha (0.9f * b));
        // The dashed line joins the air point to the 0 dB line, showing the gain as a vertical
        // distance.
        dashedLine (g, airPoint, { airPoint.x, middleY });
        if (airSelected)
            drawSelectionRing (g, c, colour, b);
        drawPoint (g, c, colour, b, pulse);

        auto label = juce::Rectangle<int> ((int) airPoint.x - 20, (int) airPoint.y - 20, 40, 10);
        // The label sits above the air point. It moves below when its rectangle, grown by 6 px,
        // would cover the low-cut point.
        if (label.toFloat().expanded (6.0f).contains (lcPoint))
            label.setY ((int) airPoint.y + 10);
        g.setColour (colour.withAlpha (b));
        g.setFont (juce::Font (juce::FontOptions (8.5f, juce::Font::bold)));
        g.drawText (hiCut ? "HI CUT" : "AIR", label, juce::Justification::centred, false);
    }

    g.setColour (juce::Colour (0xFF000000));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f, 1.2f);
}

//==============================================================================
int SpectrumDisplay::pointAt (juce::Point<float> p) const
{
    // Returns 2 for air, 1 for low cut and 0 for none, measured against the positions from the
    // last paint.
    return spectrumHitTest (p, lcPoint, airPoint);
}

void SpectrumDisplay::clearSelection()
{
    lcSelected = airSelected = false;
    // Dropping the selection also clears the processor's note-shown flag.
    processor.presetNoteShown = false;
    updateKeyboardFocus();
}

void SpectrumDisplay::updateKeyboardFocus()
{
    const bool wanted = lcSelected || airSelected;
    setWantsKeyboardFocus (wanted);
    // Focus is grabbed only while the component is showing. The repaint updates the selection
    // rings.
    if (! wanted && hasKeyboardFocus (false))
        giveAwayKeyboardFocus();
    else if (wanted && isVisible() && isShowing() && ! hasKeyboardFocus (false))
        grabKeyboardFocus();
    repaint();
}

void SpectrumDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Syncing first lets a newly visible note drop the selection before this press edits it.
    syncPresetNote();
    const int hit = pointAt (e.getPosition().toFloat());
    const bool ctrl = e.mods.isCtrlDown();

    if (e.mods.isLeftButtonDown())
    {
        // Refers to the low-cut flag on a low-cut hit and to the air flag otherwise. On a miss it
        // is unused, because the press clears the selection.
        bool& selected = hit == 1 ? lcSelected : airSelected;
        // Shift-click toggles one point's selection. When both end up selected, a group drag is
        // left pending and starts only once the mouse moves (see mouseDrag). Ctrl at this moment
        // selects fine mode.
        if (hit != 0 && e.mods.isShiftDown())
        {
            selected = ! selected;
            processor.presetNoteShown = false;
            updateKeyboardFocus();
            groupPending = selected && lcSelected && airSelected;
            dragMode = groupPending ? 4 : 0;
            groupFine = groupPending && ctrl;
            return;
        }
        // A plain click on either point while both are selected starts the group drag at once.
        if (hit != 0 && selected && lcSelected && airSelected)
        {
            beginGroupDrag (ctrl);
            return;
        }
        // A click on empty space, or on a point that is not selected, drops the selection.
        if (hit == 0 || ! selected)
            clearSelection();
    }

    // A right-click on a point toggles that band's on switch. Any press on empty space ends here
    // with no drag.
    if (hit == 0 || e.mods.isRightButtonDown())
    {
        if (hit != 0)
        {
            auto* band = hit == 1 ? eqLcOn : eqAirOn;
            write (band, isOn (band) ? 0.0f : 1.0f);
        }
        dragMode = 0;
        return;
    }
    if (! e.mods.isLeftButtonDown())
        return;

    if (hit == 2)
    {
        dragMode = 2;
        if (onPointGrab)
            onPointGrab();
        switchOn (eqAirOn);
        for (auto* p : { eqAirFreq, eqAirGain, eqAirSlope })
            if (p != nullptr)
                p->beginChangeGesture();
        startSlope = normalisedValue (eqAirSlope);
        startAirGain = realValue (eqAirGain);
        // Ctrl-dragging the air point edits the slope only when the band is already a hi cut.
        // Otherwise the drag moves frequency and gain.
        slopeDrag = ctrl && eqAirSlope != nullptr && startAirGain < hiCutBelowDb;
        dragStartX = airPoint.x;
        // The guard applies only while the low cut is active and the air point starts at or to the
        // right of it. inContact starts true when the points are already within 12.5 px, so no
        // bump fires on the first move.
        guardAgainstLowCut = lcPointActive && airPoint.x >= lcPoint.x;
        inContact = guardAgainstLowCut && airPoint.x <= lcPoint.x + 12.5f;
        dragArmed = true;
        return;
    }

    dragMode = 1;
    if (onPointGrab)
        onPointGrab();
    switchOn (eqLcOn);
    for (auto* p : { eqFreq, eqQ })
        if (p != nullptr)
            p->beginChangeGesture();
    startQ = normalisedValue (eqQ);
    dragStartX = lcPoint.x;
    // Mirrors the air guard: the low-cut point may not pass to the right of an enabled air point.
    guardAgainstAir = airPointOn && lcPoint.x <= airPoint.x;
    inContact = false;
    // The first drag runs unarmed, so the point jumps to the click position without a bump. The
    // low-cut drag follows the absolute mouse x rather than an offset.
    dragArmed = false;
    mouseDrag (e);
    dragArmed = true;
}

// Opens gestures on all five parameters and records every start value. groupStarted tells mouseUp
// to close them.
void SpectrumDisplay::beginGroupDrag (bool fine)
{
    if (onPointGrab)
        onPointGrab();
    groupFine = fine;
    dragMode = 4;
    switchOn (eqLcOn);
    switchOn (eqAirOn);
    for (auto* p : { eqFreq, eqQ, eqAirFreq, eqAirGain, eqAirSlope })
        if (p != nullptr)
            p->beginChangeGesture();
    groupStarted = true;
    groupStartLcX = lcPoint.x;
    groupStartQ = normalisedValue (eqQ);
    groupStartAirX = airPoint.x;
    groupStartSlope = normalisedValue (eqAirSlope);
    groupStartAirGain = realValue (eqAirGain);
    // A fine group drag changes the slope only when the air band starts as a hi cut. Otherwise it
    // changes only Q.
    groupSlope = fine && eqAirSlope != nullptr && groupStartAirGain < hiCutBelowDb;
    inContact = false;
    dragArmed = true;
    repaint();
}

void SpectrumDisplay::mouseDrag (const juce::MouseEvent& e)
{
    const int dy = e.getDistanceFromDragStartY();
    const int dx = e.getDistanceFromDragStartX();
    // Upward movement gives a negative dy, so dragging up 50 px adds 0.3 to a normalised value.
    const float fine = fineStep * (float) dy;
    // At least 1 px, so the gain division below never divides by zero.
    const float halfPlot = juce::jmax (plotArea.getHeight() / 2.0f, 1.0f);

    if (dragMode == 1)
    {
        if (e.mods.isCtrlDown())
        {
            writeNormalised (eqQ, startQ + fine);
            return;
        }
        float x = (float) e.x;
        if (guardAgainstAir)
        {
            // The limit is the start x or 12 px left of the air point, whichever is further right.
            // A point that starts closer than 12 px may stay where it is but cannot move further
            // right.
            const float limit = juce::jmax (dragStartX, airPoint.x - pointSpacingPx);
            // A bump is signalled only while the limit is below the 1 kHz position, since above it
            // the frequency clamp stops the point anyway.
            bump (x > limit && limit < xOf (1000.0f), 1, 2);
            x = juce::jmin (x, limit);
        }
        write (eqFreq, juce::jlimit (20.0f, 1000.0f, hzOf (x)));
    }
    else if (dragMode == 2)
    {
        if (slopeDrag)
        {
            writeNormalised (eqAirSlope, startSlope + fine);
            return;
        }
        // Gain is relative to the press. Dragging up half the plot height adds 15 dB; for example,
        // a start of 0 dB and dy = -halfPlot/2 gives +7.5 dB, clamped to ±15.
        const float gain = juce::jlimit (-airGainRangeDb, airGainRangeDb, startAirGain - (float) dy / halfPlot * airGainRangeDb);
        // Unlike the low cut, the air point moves by the mouse offset from its starting x.
        float x = dragStartX + (float) dx;
        if (guardAgainstLowCut)
        {
            // The limit is the start x or 12 px right of the low-cut point, whichever is further
            // left.
            const float limit = juce::jmin (dragStartX, lcPoint.x + pointSpacingPx);
            bump (x < limit && xOf (20.0f) < limit, 2, 1);
            x = juce::jmax (x, limit);
        }
        write (eqAirFreq, juce::jlimit (20.0f, 20000.0f, hzOf (x)));
        write (eqAirGain, gain);
    }
    else if (dragMode == 4)
    {
        if (groupPending)
        {
            // A pending group drag waits until the mouse has moved about a pixel, so a plain
            // shift-click opens no gestures.
            if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) < 1)
                return;
            groupPending = false;
            beginGroupDrag (groupFine);
        }
        if (! groupStarted)
            return;
        if (groupFine)
        {
            writeNormalised (eqQ, groupStartQ + fine);
            if (groupSlope)
                writeNormalised (eqAirSlope, groupStartSlope + fine);
            return;
        }
        // The shared shift s is bounded so that neither point leaves its own range: the low cut
        // stays within 20 Hz to 1 kHz and the air point within 20 Hz to 20 kHz. For example, a low
        // cut starting at 20 Hz makes lowest 0, so the group cannot move left. Both points move by
        // the same s, so their spacing is kept.
        const float lowest = juce::jmax (juce::jmin (0.0f, xOf (20.0f) - groupStartLcX), juce::jmin (0.0f, xOf (20.0f) - groupStartAirX));
        const float highest = juce::jmin (juce::jmax (0.0f, xOf (1000.0f) - groupStartLcX), juce::jmax (0.0f, xOf (20000.0f) - groupStartAirX));
        const float s = juce::jlimit (lowest, highest, (float) dx);
        const float change = -(float) dy / halfPlot * airGainRangeDb;
        write (eqFreq, juce::jlimit (20.0f, 1000.0f, hzOf (groupStartLcX + s)));
        write (eqAirFreq, juce::jlimit (20.0f, 20000.0f, hzOf (groupStartAirX + s)));
        // The gain change is relative to the gain at the start of the group drag.
        write (eqAirGain, juce::jlimit (-airGainRangeDb, airGainRangeDb, groupStartAirGain + change));
    }
}

void SpectrumDisplay::bump (bool contact, int pushing, int other)
{
    // A bump fires only on the transition into contact while the drag is armed. Holding against
    // the limit only records the contact state, so the bump does not repeat.
    if (! contact || inContact || ! dragArmed)
    {
        inContact = contact;
        return;
    }
    bumpPoint = pushing;
    bumpOther = other;
    // Kept at least 1, because 0 means no bump is running.
    bumpStart = juce::jmax ((juce::uint32) 1, platform::millisecondCounter());
    repaint();
    inContact = true;
}

void SpectrumDisplay::mouseUp (const juce::MouseEvent&)
{
    // Each branch closes exactly the gestures its drag opened. A pending group drag opened none,
    // so it closes none.
    if (dragMode == 2)
    {
        for (auto* p : { eqAirFreq, eqAirGain, eqAirSlope })
            if (p != nullptr)
                p->endChangeGesture();
    }
    else if (dragMode == 1)
    {
        for (auto* p : { eqFreq, eqQ })
            if (p != nullptr)
                p->endChangeGesture();
    }
    else if (dragMode == 4 && groupStarted)
    {
        for (auto* p : { eqFreq, eqQ, eqAirFreq, eqAirGain, eqAirSlope })
            if (p != nullptr)
                p->endChangeGesture();
    }
    groupStarted = false;
    groupPending = false;
    dragMode = 0;
}

void SpectrumDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double-click on the air point without shift resets gain to 0 dB, slope to its default and
    // frequency to 2 kHz.
    if (e.mods.isShiftDown() || pointAt (e.getPosition().toFloat()) != 2)
        return;
    write (eqAirGain, 0.0f);
    if (eqAirSlope != nullptr)
        eqAirSlope->setValueNotifyingHost (eqAirSlope->getDefaultValue());
    write (eqAirFreq, 2000.0f);
}

bool SpectrumDisplay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Escape without modifiers is consumed only while a point is selected. Any other key returns
    // false and passes on.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && (lcSelected || airSelected))
    {
        clearSelection();
        return true;
    }
    return false;
}

//==============================================================================
void SpectrumDisplay::presetChanged()
{
    // The preset name is recorded as the note's owner, so a note shows only while that name is
    // still current.
    processor.presetNote.clear();
    processor.presetNoteOwner = processor.parameters.state.getProperty (presetNameId()).toString();
    processor.presetNoteShown = false;
    noteVisible = false;
    setNoteText (processor.presetNote);
}

void SpectrumDisplay::syncPresetNote()
{
    // The note is visible only when it is flagged as shown, is non-empty and belongs to the
    // current preset name.
    const bool visible = processor.presetNoteShown.load() && processor.presetNote.isNotEmpty()
                         && processor.parameters.state.getProperty (presetNameId()).toString() == processor.presetNoteOwner;
    // Acts only on changes. Becoming visible drops the point selection through setNoteText.
    if (visible == noteVisible)
        return;
    noteVisible = visible;
    if (visible)
        setNoteText (processor.presetNote);
}

void SpectrumDisplay::setNoteText (const juce::String&)
{
    // The note itself is not drawn in this edition; a new note only drops the point selection.
    if (! (lcSelected || airSelected))
        return;
    // Selection and focus are cleared directly here, without clearing the processor's note-shown
    // flag as clearSelection does.
    lcSelected = airSelected = false;
    setWantsKeyboardFocus (false);
    if (hasKeyboardFocus (false))
        giveAwayKeyboardFocus();
    repaint();
}
} // namespace vorna
