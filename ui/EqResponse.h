#pragma once

namespace vorna
{
/** Magnitude in dB (floor -120) of the equaliser's high cut at one frequency (at least 1 Hz),
    for a filter set to filterFrequency, gainDb, slope (clamped to 0..1) and sampleRate. */
double eqResponseDb (double frequency, double filterFrequency, double gainDb, double slope, double sampleRate);
} // namespace vorna
