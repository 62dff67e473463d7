/*
 * Classifies stereo material from one-pole band splits, level movement, crest factor and pitch.
 * pushSample forms mid and side, accumulates squared band outputs and the mid peak, and feeds the
 * pitch detector. Every period samples, classify smooths the band means, updates the trackers,
 * fills features and runs the rules. The result goes through SourceClassDecision::apply, which
 * debounces it. The constructor configures for 48 kHz, but pitch buffers exist only after prepare.
 */
#include "plugin/SourceClassifier.h"

#include "plugin/DspMath.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{

// Periods whose mid RMS is below this skip pitch tracking and the decision update.
constexpr double silenceRms = 1e-5;
// Below this, RMS values are not used as divisors for flux or crest.
constexpr double levelFloor = 1e-4;
} // namespace

// The first matching rule wins, so reordering the rules changes results for features that match
// several of them.
int classifySourceFeatures (const ClassifierFeatures& f) noexcept
{
    const bool unvoiced = f.voiced < 0.25;

    if (f.sideHigh > 0.06 && f.sub > 0.03 && f.air > 0.0008 && f.low > 0.12 && f.high > 0.025
        && (f.crest > 1.8 || f.flux > 0.12) && f.sideLow < 0.65)
        return 0;

    if (f.low > 0.55 && f.high < 0.03 && f.air < 0.0003 && (f.sideLow < 0.5 || f.low > 0.72))
        return 5;

    // Returns 12 when more than one period has been pitched and most recent pitches were at or
    // above 165 Hz, otherwise 1.
    if (f.width < 0.05 && f.mid > 0.52 && f.voiced > 0.2 && f.sub < 0.08)
        return (f.highPitch > 0.5 && f.pitchedCount > 1) ? 12 : 1;

    if (f.voiced > 0.1 && f.width > 0.3 && f.low < 0.12 && f.sub < 0.02 && f.mid > 0.52 && f.high > 0.17
        && f.high < 0.5 && f.presence > 0.45 && f.crest > 4.5 && f.flux > 0.25)
        return 13;

    // The unvoiced rules are consulted only when none of the earlier rules matched.
    if (unvoiced)
    {
        if (f.high > 0.5 && f.low < 0.1)
            return 9;
        if (f.flux > 0.3 && f.low > 0.45 && f.mid < 0.35)
            return 7;
        if (f.flux > 0.3 && f.mid > 0.32 && f.high > 0.18)
            return 8;
        if (f.flux > 0.28 && f.low > 0.22 && f.high > 0.1)
            return 10;
    }

    if (f.crest < 2.8 && f.flux < 0.18 && f.mid > 0.35 && f.low < 0.65 && f.high > 0.03 && f.high < 0.45
        && f.air < 0.002)
        return 11;

    if (f.flux >= 0.1 && f.flux < 0.8 && f.crest < 5.0 && f.low > 0.4 && f.mid > 0.36 && f.mid < 0.56
        && f.high < 0.06 && f.sub < 0.2)
        return 6;

    if (f.flux < 0.2 && f.width > 0.5 && f.sideLow > 0.6)
        return 3;

    if (f.voiced >= 0.5 && f.width > 0.25 && f.mid > 0.6 && f.low < 0.15 && f.sub < 0.03 && f.high > 0.12
        && f.high < 0.35 && f.air < 0.01 && f.flux < 0.5)
        return 11;

    // Any flux of 0.2 or more ends the search here. With both air and sub too high, it keeps the
    // current class.
    if (f.flux >= 0.2)
    {
        if (f.air < 0.001)
            return 2;
        if (f.sub < 0.05)
            return 6;
        return keepSourceClass;
    }

    if ((f.air > 0.008 || f.width > 0.5) && f.low < 0.3)
        return 4;

    if (f.width > 0.08 && f.high < 0.2)
        return 3;

    return keepSourceClass;
}

// A keep result counts as the current stable class, so repeated keeps reinforce it. Before any
// class is stable, they reinforce -1.
void SourceClassDecision::apply (int ruleResult) noexcept
{
    const bool keep = ruleResult == keepSourceClass;
    const int r = keep ? stable : ruleResult;
    raw = keep ? -1 : ruleResult;

    if (r == candidate)
    {
        // The candidate becomes stable on its seventh consecutive result, when streak reaches 6.
        // With quarter-second periods that takes 1.75 s.
        ++streak;
        if (streak >= 6)
            stable = r;
    }
    else
    {
        candidate = r;
        streak = 0;
    }
}

//==============================================================================
SourceClassifier::SourceClassifier()
{
    configure (48000.0);
    reset();
}

void SourceClassifier::configure (double sampleRate) noexcept
{
    // For example, 48000 Hz gives 12000 samples per classification.
    period = (int) (sampleRate * 0.25);
    a60 = onePoleAtFrequency (60.0, sampleRate);
    a120 = onePoleAtFrequency (120.0, sampleRate);
    a180 = onePoleAtFrequency (180.0, sampleRate);
    a700 = onePoleAtFrequency (700.0, sampleRate);
    a2200 = onePoleAtFrequency (2200.0, sampleRate);
    a6000 = onePoleAtFrequency (6000.0, sampleRate);
}

void SourceClassifier::prepare (double sampleRate)
{
    configure (sampleRate);
    pitch.prepare (sampleRate);
    reset();
}

void SourceClassifier::reset() noexcept
{
    m180 = m2200 = m60 = m700 = m6000 = u6000 = s180 = 0.0;
    m120a = m120b = s120a = s120b = 0.0;
    sampleCounter = 0;

    std::fill (std::begin (sums), std::end (sums), 0.0);
    std::fill (std::begin (means), std::end (means), 0.0);
    // These three means are denominators of the stereo ratios and start just above zero.
    means[eMid] = means[eMidHigh] = means[eMidLow] = 1e-12;
    peak = 0.0;

    previousRms = 0.0;
    flux = 0.0;
    crest = 3.0;
    voiced = 0.0;
    highPitch = 0.5;
    pitchedCount = 0;
    lastPitchHz = 0.0;

    features = {};
    decision = {};
    pitch.reset();
}

void SourceClassifier::pushSample (double left, double right) noexcept
{
    const double mid = (left + right) * 0.5;
    const double side = (right - left) * 0.5;

    m180 += (mid - m180) * a180;
    m2200 += (mid - m2200) * a2200;
    sums[eLow] += m180 * m180;
    sums[eLowMid] += (m2200 - m180) * (m2200 - m180);
    // Low, low-mid and high come from splits at 180 and 2200 Hz and together rebuild the mid.
    // Their sum is the total that the shares divide by.
    sums[eHigh] += (mid - m2200) * (mid - m2200);

    m60 += (mid - m60) * a60;
    m700 += (mid - m700) * a700;
    m6000 += (mid - m6000) * a6000;
    const double u = mid - m6000;
    // Air is the 6 kHz high-pass applied twice (u minus its own low-pass), which is steeper than
    // presence's upper edge.
    u6000 += (u - u6000) * a6000;
    sums[eSub] += m60 * m60;
    sums[ePresence] += (m6000 - m700) * (m6000 - m700);
    sums[eAir] += (u - u6000) * (u - u6000);

    s180 += (side - s180) * a180;
    sums[eSideHigh] += (side - s180) * (side - s180);
    sums[eMidHigh] += (mid - m180) * (mid - m180);

    m120a += (mid - m120a) * a120;
    m120b += (m120a - m120b) * a120;
    s120a += (side - s120a) * a120;
    s120b += (s120a - s120b) * a120;
    sums[eMidLow] += m120b * m120b;
    // Two cascaded 120 Hz stages give the low mid and side a steeper slope than the single-pole
    // bands.
    sums[eSideLow] += s120b * s120b;

    sums[eSide] += side * side;
    sums[eMid] += mid * mid;
    peak = std::max (peak, std::abs (mid));

    pitch.push (mid);

    if (++sampleCounter >= period)
    {
        sampleCounter = 0;
        classify();
    }
}

// Reads left[i] and right[i] for each i below numSamples, so both must hold that many samples.
void SourceClassifier::feed (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        pushSample (left[i], right[i]);
}

void SourceClassifier::classify() noexcept
{
    const double n = (double) period;

    for (int b = 0; b < numBands; ++b)
        means[b] += (sums[b] / n - means[b]) * 0.19;

    const double rms = std::sqrt (sums[eMid] / n);
    const double lo = std::min (rms, previousRms), hi = std::max (rms, previousRms);

    // Relative level change, capped at 2. For example, RMS 0.2 after 0.1 gives 0.5, moving flux
    // from 0 to 0.125.
    if (lo > levelFloor)
        flux += (std::min (std::abs (rms - previousRms) / rms, 2.0) - flux) * 0.25;
    else if (hi > levelFloor && hi > 10.0 * lo)
        flux += (1.0 - flux) * 0.25;

    previousRms = rms;

    if (rms > levelFloor)
        crest += (peak / rms - crest) * 0.25;

    // Cleared only after rms and crest have used them, so the next period starts from zero.
    std::fill (std::begin (sums), std::end (sums), 0.0);
    peak = 0.0;

    // Sub, air and presence overlap the three bands but share the same total, so the shares do not
    // sum to 1.
    const double total = means[eLow] + means[eLowMid] + means[eHigh] + 1e-12;
    features.width = means[eSide] / (means[eMid] + 1e-12);
    features.low = means[eLow] / total;
    features.mid = means[eLowMid] / total;
    features.high = means[eHigh] / total;
    features.sub = means[eSub] / total;
    features.air = means[eAir] / total;
    features.presence = means[ePresence] / total;
    features.sideHigh = means[eSideHigh] / (means[eMidHigh] + 1e-12);
    features.sideLow = means[eSideLow] / (means[eMidLow] + 1e-12);

    if (rms >= silenceRms)
    {
        const double p = estimatePitch();
        voiced += ((p > 0.0 ? 1.0 : 0.0) - voiced) * 0.2;
        if (p > 0.0)
        {
            ++pitchedCount;
            lastPitchHz = p;
            // pitchedCount only grows until reset. highPitch tracks the smoothed fraction of
            // pitched periods at or above 165 Hz.
            highPitch += ((p >= 165.0 ? 1.0 : 0.0) - highPitch) * 0.2;
        }
    }

    features.voiced = voiced;
    features.highPitch = highPitch;
    features.flux = flux;
    features.crest = crest;
    features.pitchedCount = pitchedCount;

    // Silent periods still refresh features, but they leave the candidate, streak and stable class
    // untouched.
    if (rms < silenceRms)
    {
        decision.raw = -1;
        return;
    }

    decision.apply (classifySourceFeatures (features));
}
} // namespace vorna
