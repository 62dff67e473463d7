#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorna
{
/** The spectrum display's plot inside a component of size w x h (never negative). */
juce::Rectangle<float> spectrumPlotArea (float width, float height);

/** The logarithmic 20 Hz..20 kHz axis and its inverse; the inverse divides by at least 1 px. */
float spectrumX (float hz, juce::Rectangle<float> plot);
float spectrumHz (float x, juce::Rectangle<float> plot);
/** The equaliser's dB axis: +12 dB at the top of the plot, -12 dB at the bottom. */
float spectrumY (float db, juce::Rectangle<float> plot);

/** The FFT bins (of a 2048-point transform) that analyser band j of 72 reads. */
struct BinRange
{
    int first, last;
};
BinRange analyserBandBins (int band, double sampleRate);

/** A band's peak bin magnitude as a level in dB, -84..0 (a full-scale sine reads about 0). */
float analyserLevelDb (float peakMagnitude);

/** The drawn response of the low cut at frequency f for a corner fc and a slope q (eq_q - 0.5). */
double lowCutResponseDb (double f, double fc, double q);

/** Grid labels: "+12", "0", "-6"; "20", "500", "1k", "20k". */
juce::String spectrumDbLabel (int db);
juce::String spectrumFrequencyLabel (int hz);

/** Which point a press at p takes: 2 air, 1 low cut, 0 none (within 16 px; ties go to air). */
int spectrumHitTest (juce::Point<float> p, juce::Point<float> lowCut, juce::Point<float> air);
} // namespace vorna
