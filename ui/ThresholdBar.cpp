/*
 * Draws one band's threshold bar and turns pointer gestures into threshold changes. The editor's
 * timer writes levelDb and active, then calls repaintIfChanged, which repaints only when its
 * snapshot differs from the last one. A press opens a host change gesture that mouseUp closes. The
 * press and each drag set the threshold from the pointer's x and show a floating value flag in the
 * parent.
 */
#include "ui/ThresholdBar.h"

#include "plugin/VORNAProcessor.h"
#include "plugin/ParameterAccess.h"
#include "ui/ThemePalette.h"
#include "ui/ThresholdGeometry.h"

// The palette's colours by their short name.
using P = vorna::ThemePalette;

namespace vorna
{
ThresholdBar::ThresholdBar (VORNAProcessor& p, const juce::String& parameterId, int band)
    : processor (&p),
      parameter (p.parameters.getParameter (parameterId)),
      bandIndex (band)
{
}

ThresholdBar::~ThresholdBar() = default;

float ThresholdBar::thresholdDb() const
{
    // Without a parameter the bar reads -30 dB and the mouse handlers do nothing.
    if (parameter == nullptr)
        return -30.0f;
    return realValueOf (*parameter);
}

void ThresholdBar::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float pivot = thresholdPivotDb (bandIndex);

    g.setColour (P::thresholdBackground);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.0f);

    const float t = thresholdDb();
    const int n = thresholdSegmentCount (w);
    for (int i = 0; i < n; ++i)
    {
        // Each segment takes the level at its centre: with 10 segments and pivot -28, segment 0
        // samples p 0.05, giving -46 dB.
        const float level = thresholdBarDb (((float) i + 0.5f) / (float) n, pivot);
        // A segment is lit while the live level exceeds its level; the "over" colours mark
        // segments at or above the threshold.
        g.setColour (thresholdSegmentColour (active && levelDb > level, t <= level));
        g.fillRect (juce::Rectangle<float> (2.0f + 7.0f * (float) i, 2.5f, 5.0f, juce::jmax (0.0f, h - 5.0f)));
    }

    g.setColour (active ? P::thresholdMarker : P::textDim);
    const float markerX = thresholdBarX (t, pivot, w);
    g.fillRoundedRectangle (markerX - 1.6f, 1.0f, 3.2f, juce::jmax (0.0f, h - 2.0f), 1.6f);

    g.setColour (juce::Colour (0xFF000000));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 2.0f, 1.0f);
}

void ThresholdBar::repaintIfChanged()
{
    // Segment levels rise along the bar, so the count of lit ones says which are lit.
    const float w = (float) getWidth();
    const float pivot = thresholdPivotDb (bandIndex);
    const int n = thresholdSegmentCount (w);
    int lit = 0;
    for (int i = 0; i < n; ++i)
        lit += (active && levelDb > thresholdBarDb (((float) i + 0.5f) / (float) n, pivot)) ? 1 : 0;

    // requested starts with litSegments -1, so the first call always repaints.
    const Shown now { active, thresholdDb(), lit };
    if (now == requested)
        return;
    requested = now;
    repaint();
}

void ThresholdBar::mouseDown (const juce::MouseEvent& e)
{
    if (parameter == nullptr)
        return;
    // The press goes through mouseDrag, so the value jumps to the pressed point inside the
    // gesture.
    parameter->beginChangeGesture();
    mouseDrag (e);
}

void ThresholdBar::mouseDrag (const juce::MouseEvent& e)
{
    if (parameter == nullptr)
        return;

    const float p = thresholdBarPosition (e.x, (float) getWidth());
    setRealValue (*parameter, thresholdBarDb (p, thresholdPivotDb (bandIndex)));

    auto* parent = getParentComponent();
    // The flag follows only while the pointer stays within 24 px sideways and 26 px vertically of
    // the bar. Outside that area it hides, but the value still tracks the pointer.
    if (parent != nullptr && getLocalBounds().expanded (24, 26).contains (e.getPosition()))
    {
        if (valueFlag == nullptr)
        {
            valueFlag = std::make_unique<ThreshFlag>();
            parent->addChildComponent (*valueFlag);
        }
        // Reads back the value the parameter holds, not the computed dB.
        valueFlag->text = juce::String (parameter->convertFrom0to1 (parameter->getValue()), 1) + " dB";
        // Takes the bar's top edge in parent coordinates, so the flag lands 22 px above the bar.
        const auto at = parent->getLocalPoint (this, juce::Point<int> (e.x, 0));
        valueFlag->setBounds (valueFlagBounds (at.x, at.y, parent->getWidth(), 58));
        valueFlag->setVisible (true);
        valueFlag->repaint();
    }
    else if (valueFlag != nullptr)
    {
        valueFlag->setVisible (false);
    }
}

void ThresholdBar::mouseUp (const juce::MouseEvent&)
{
    if (valueFlag != nullptr)
        valueFlag->setVisible (false);
    if (parameter != nullptr)
        parameter->endChangeGesture();
}

void ThresholdBar::mouseDoubleClick (const juce::MouseEvent&)
{
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
    parameter->endChangeGesture();
}
} // namespace vorna
