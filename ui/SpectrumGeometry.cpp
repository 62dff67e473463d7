/*
 * Maps between frequency, dB and pixels for the spectrum plot, and supplies the analyser band
 * bins, band levels, low-cut curve, grid labels and point hit test used by SpectrumDisplay.
 */
#include "ui/SpectrumGeometry.h"

#include <cmath>

namespace vorna
{
namespace
{
    // These must match the FFT size and band count declared in SpectrumDisplay.
    constexpr int fftSize = 2048;
    constexpr int numBands = 72;
} // namespace

juce::Rectangle<float> spectrumPlotArea (float width, float height)
{
    // Margins of 32 px left, 18 px right, 9 px top and 17 px bottom.
    return { 32.0f, 9.0f, juce::jmax (0.0f, width - 50.0f), juce::jmax (0.0f, height - 26.0f) };
}

float spectrumX (float hz, juce::Rectangle<float> plot)
{
    // For example, 632 Hz gives log(31.6)/log(1000) ≈ 0.5, so it sits mid-width.
    return plot.getX() + plot.getWidth() * std::log (juce::jlimit (20.0f, 20000.0f, hz) / 20.0f) / std::log (1000.0f);
}

float spectrumHz (float x, juce::Rectangle<float> plot)
{
    const float t = juce::jlimit (0.0f, 1.0f, (x - plot.getX()) / juce::jmax (plot.getWidth(), 1.0f));
    return 20.0f * std::pow (1000.0f, t);
}

float spectrumY (float db, juce::Rectangle<float> plot)
{
    return plot.getY() + plot.getHeight() * (12.0f - db) / 24.0f;
}

BinRange analyserBandBins (int band, double sampleRate)
{
    const double sr = sampleRate > 0.0 ? sampleRate : 48000.0;
    const double lo = 20.0 * std::pow (1000.0, (double) band / numBands);
    const double hi = 20.0 * std::pow (1000.0, (double) (band + 1) / numBands);
    // At 48 kHz, band 0 spans 20 to 22 Hz. Both ends fall below bin 1, so first is clamped to 1
    // and last takes the same bin.
    const int first = juce::jlimit (1, fftSize / 2, (int) (lo * fftSize / sr));
    const int top = (int) (hi * fftSize / sr);
    const int last = top < first ? first : juce::jmin (top, fftSize / 2);
    return { first, last };
}

float analyserLevelDb (float peakMagnitude)
{
    // The 1e-9 keeps the log finite on silence.
    const double level = 20.0 * std::log10 ((double) peakMagnitude * 4.0 / fftSize + 1.0e-9);
    return (float) juce::jlimit (-84.0, 0.0, level);
}

double lowCutResponseDb (double f, double fc, double q)
{
    // At f = fc, r = 1, which gives -3.01 dB. A larger q makes the exponent, and so the slope,
    // steeper.
    const double r = std::pow (juce::jmax (1.0, f) / juce::jmax (1.0, fc), 4.0 * (3.0 * q + 1.0));
    return 10.0 * std::log10 (r / (r + 1.0));
}

juce::String spectrumDbLabel (int db)
{
    return (db > 0 ? "+" : "") + juce::String (db);
}

juce::String spectrumFrequencyLabel (int hz)
{
    return hz >= 1000 ? juce::String (hz / 1000) + "k" : juce::String (hz);
}

int spectrumHitTest (juce::Point<float> p, juce::Point<float> lowCut, juce::Point<float> air)
{
    const float dAir = p.getDistanceFrom (air), dLc = p.getDistanceFrom (lowCut);
    if (dAir < 16.0f && dAir <= dLc)
        return 2;
    return dLc < 16.0f ? 1 : 0;
}
} // namespace vorna
