/*
 * Analyses the mid signal in quarter-second periods to propose a low-cut frequency and, while an
 * air search runs, an air-band frequency and gain. analyseBlock runs 24 band-passes and two air
 * branches on every sample. While material plays, it glides the proposed values toward their
 * targets, then calls endOfPeriod once a period's samples are in. endOfPeriod turns band energies
 * into smoothed levels and votes for the lowest band within 22 dB of the loudest. After 36 counted
 * periods it locks onto the most-voted band, and it takes the low-cut target from that band inside
 * the source class's range. Air decisions come from the median of per-period high-to-reference
 * energy ratios, judged by the free class and decision functions.
 */
#include "plugin/AutoEqAnalyzer.h"

#include "plugin/DspMath.h"

#include <algorithm>
#include <cmath>

namespace vorna
{
namespace
{
constexpr double quietLevelDb = -65.0;

// Clamping to 1 Hz keeps the log defined for zero or negative input.
double logOf (double hz) noexcept { return std::log (hz > 1.0 ? hz : 1.0); }

// Glides in log frequency: amount 0.5 from 100 Hz toward 400 Hz gives 200 Hz.
double glideLog (double current, double target, double amount) noexcept
{
    const double c = logOf (current);
    return std::exp (c + amount * (logOf (target) - c));
}

double roundToTenth (double x) noexcept { return nearestInt (10.0 * x) / 10.0; }
} // namespace

LowCutRange lowCutRangeForClass (int sourceClass, const double* levels, double maxLevel) noexcept
{
    // Unlisted classes get the full 0–320 Hz range. Classes 0, 5 and 7 cap the cut at 20 or 30 Hz.
    switch (sourceClass)
    {
        case 1: case 8: case 13: return { 80.0, 320.0 };
        case 12: return { 110.0, 320.0 };
        case 4: case 6: case 11: return { 100.0, 320.0 };
        case 9: return { 200.0, 320.0 };
        case 3:
        {
            // Reads the three lowest band levels, so levels must hold at least three. An 80 Hz
            // floor applies only when all three lie more than 18 dB under the loudest band.
            const double lowest = std::max ({ levels[0], levels[1], levels[2] });
            return { lowest < maxLevel - 18.0 ? 80.0 : 0.0, 320.0 };
        }
        case 0: return { 0.0, 20.0 };
        case 5: case 7: return { 0.0, 30.0 };
        default: return { 0.0, 320.0 };
    }
}

bool airLimitsForClass (int sourceClass, AirLimits& limits) noexcept
{
    switch (sourceClass)
    {
        case 0: limits = { -22.0, 1.0 }; return true;
        case 1: case 12: limits = { -28.0, -5.0 }; return true;
        case 2: limits = { -99.0, -8.0 }; return true;
        case 3: limits = { -26.0, -6.0 }; return true;
        case 4: limits = { -28.0, -2.0 }; return true;
        case 6: limits = { -28.0, -6.0 }; return true;
        case 11: limits = { -32.0, -8.0 }; return true;
        case 13: limits = { -24.0, -2.0 }; return true;
        // These classes return false and leave limits untouched.
        case 5: case 7: case 8: case 9: case 10: return false;
        default: limits = { -32.0, 3.0 }; return true;
    }
}

double medianOf (const double* values, int count, double* scratch) noexcept
{
    if (count <= 0)
        return 0.0;

    // values stay unsorted; scratch must hold count entries. An even count averages the middle
    // two: {1,5,2,8} gives 3.5.
    std::copy (values, values + count, scratch);
    std::sort (scratch, scratch + count);
    const int half = count / 2;
    return (count % 2) != 0 ? scratch[half] : 0.5 * (scratch[half - 1] + scratch[half]);
}

AirProposal defaultAirProposal (double startFrequency, double startGainDb) noexcept
{
    // A user band boosting more than 0.05 dB is kept; flat or cutting bands fall back to 2000 Hz
    // at 0 dB.
    if (startGainDb > 0.05)
        return { startFrequency, startGainDb };
    return { 2000.0, 0.0 };
}

AirProposal decideAirBand (double median, int sourceClass, double startFrequency, double startGainDb,
                           double sampleRate) noexcept
{
    AirProposal p = defaultAirProposal (startFrequency, startGainDb);
    AirLimits limits;

    // Below 32 kHz the band above 7 kHz is too close to Nyquist to judge.
    if (! airLimitsForClass (sourceClass, limits) || sampleRate < 32000.0)
        return p;

    if (median < limits.low)
    {
        // Too little air means a boost of 1 dB plus a quarter of the shortfall, capped at 3 dB.
        // Each extra dB lowers the frequency by 2 kHz from 12 kHz. Limit -28 with median -30 gives
        // 1.5 dB at 11 kHz. The boost replaces the start only if larger. With class 2's -99 floor,
        // this branch is practically never taken.
        const double e = roundToTenth (std::min ((limits.low - median) * 0.25 + 1.0, 3.0));
        if (startGainDb < e)
        {
            p.gainDb = e;
            p.frequency = 100.0 * nearestInt ((12000.0 - (e - 1.0) * 2000.0) / 100.0);
        }
    }
    else if (median > limits.high)
    {
        // Too much air means a cut of 1 dB plus half the excess, capped at 4 dB, always at 8 kHz,
        // whatever the user's start. High limit -6 with median -2 gives -3 dB.
        const double e = roundToTenth (std::min ((median - limits.high) * 0.5 + 1.0, 4.0));
        p.gainDb = -e;
        p.frequency = 8000.0;
    }
    return p;
}

//==============================================================================
double AutoEqAnalyzer::bandCentre (int band) noexcept
{
    // Log-spaced centres: band 0 is 30 Hz and band 23 is 9600 Hz.
    return 30.0 * std::pow (320.0, band / 23.0);
}

AutoEqAnalyzer::AutoEqAnalyzer()
{
    designBands (sampleRate);
}

void AutoEqAnalyzer::designBands (double fs) noexcept
{
    // RBJ band-pass, constant 0 dB peak, Q 4
    for (int i = 0; i < numBands; ++i)
    {
        // Centres are capped at 0.45 fs. alpha is sin(w)/(2Q) for Q 4. The coefficients are
        // normalised by 1 + alpha, and b2 is taken as -b0 in analyseBlock.
        const double w = 2.0 * pi * std::min (bandCentre (i), 0.45 * fs) / fs;
        const double alpha = std::sin (w) / 8.0;
        auto& b = bands[(size_t) i];
        b.b0 = alpha / (1.0 + alpha);
        b.a1 = -2.0 * std::cos (w) / (1.0 + alpha);
        b.a2 = (1.0 - alpha) / (1.0 + alpha);
    }
}

void AutoEqAnalyzer::prepare (double fs) noexcept
{
    sampleRate = fs;
    // A quarter second of samples, 12000 at 48 kHz.
    period = (int) (fs * 0.25);

    designBands (fs);
    for (auto& b : bands)
    {
        b.z1 = b.z2 = 0.0;
        b.energy = 0.0;
        b.levelDb = -90.0;
        b.hits = 0;
    }

    const double limit = 0.45 * fs;
    // The high branch spans 7–16 kHz: a fourth-order Butterworth high-pass from the 0.5412/1.3066
    // pair, then a low-pass. The reference spans 1–4 kHz. Every corner is capped at 0.45 fs.
    designHighPass (air.highBranch[0], std::min (limit, 7000.0), fs, 0.5412);
    designHighPass (air.highBranch[1], std::min (limit, 7000.0), fs, 1.3066);
    designLowPass (air.highBranch[2], std::min (limit, 16000.0), fs, 0.7071);
    designHighPass (air.referenceBranch[0], std::min (limit, 1000.0), fs, 0.5412);
    designHighPass (air.referenceBranch[1], std::min (limit, 1000.0), fs, 1.3066);
    designLowPass (air.referenceBranch[2], std::min (limit, 4000.0), fs, 0.5412);
    designLowPass (air.referenceBranch[3], std::min (limit, 4000.0), fs, 1.3066);

    sampleCount = 0;
    analysedPeriods = 0;
    locked = false;
    lockedBand = -1;
    // -2 marks "class not yet taken", distinct from -1.
    classAtLock = -2;
    rangeAtLock = {};
    done = false;
    settleCount = 0;
    // Targets start equal to the current values, so nothing moves right after prepare.
    lowCutTarget = lowCut;
    ghostHzTarget = ghostHz;
    ghostDbTarget = ghostDb;
    ghostQTarget = ghostQ;
    // Raises phase to at least 1; a phase already at 2 stays there.
    phase = std::max (phase, 1);

    resetAirAnalysis();
}

void AutoEqAnalyzer::resetAirAnalysis() noexcept
{
    for (auto& s : air.highBranch)
        s.reset();
    for (auto& s : air.referenceBranch)
        s.reset();

    air.highEnergy = air.referenceEnergy = 0.0;
    air.finished = false;
    air.count = 0;
    air.median = 0.0;
    air.classUsed = -1;
    // Air targets equal the current values, so the glide holds still until airStep sets new ones.
    air.targetFrequency = air.frequency;
    air.targetGain = air.gain;
    air.targetSlope = air.slope;
}

void AutoEqAnalyzer::beginAirAnalysis (double frequency, double gainDb, double slope) noexcept
{
    // Frequency and slope are clamped; gain is taken as given.
    air.frequency = std::clamp (frequency, 20.0, 20000.0);
    air.gain = gainDb;
    air.slope = std::clamp (slope, 0.0, 1.0);
    air.startFrequency = air.frequency;
    air.startGain = gainDb;
    air.active = true;
    resetAirAnalysis();

    const auto defaults = defaultAirProposal (air.startFrequency, air.startGain);
    air.targetFrequency = defaults.frequency;
    air.targetGain = defaults.gainDb;
    air.targetSlope = 0.0;
    air.altFrequency = defaults.frequency;
    air.altGain = defaults.gainDb;
}

void AutoEqAnalyzer::analyseBlock (const float* left, const float* right, int numSamples, int sourceClass,
                                   bool signalActive) noexcept
{
    if (numSamples <= 0)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        // The mid signal: both channel pointers must hold numSamples values.
        const double x = ((double) left[i] + (double) right[i]) * 0.5;

        for (auto& b : bands)
        {
            // Transposed direct form II with b1 = 0 and b2 = -b0.
            const double y = b.b0 * x + b.z1;
            b.z1 = b.z2 - b.a1 * y;
            b.z2 = -b.b0 * x - b.a2 * y;
            b.energy += y * y;
        }

        if (air.active)
        {
            double h = x;
            for (auto& s : air.highBranch)
                h = s.process (h);
            double r = x;
            for (auto& s : air.referenceBranch)
                r = s.process (r);
            air.highEnergy += h * h;
            air.referenceEnergy += r * r;
        }
    }

    sampleCount += numSamples;

    // Values freeze in silence, but samples still count toward the period.
    if (signalActive)
        glide (numSamples);

    // At most one period ends per block, so a block longer than a period lengthens it. Energies
    // are divided by sampleCount, so levels stay mean power.
    if (sampleCount >= period)
        endOfPeriod (sourceClass, signalActive);
}

void AutoEqAnalyzer::glide (int numSamples) noexcept
{
    const double dt = numSamples / std::max (sampleRate, 1.0);
    // Time constants of 0.7 s for the low cut, 0.87 s for the ghost and air values, and 0.35 s for
    // the air slope. Scaling by block length keeps rates independent of block size: 512 samples at
    // 48 kHz give a low-cut amount of about 0.015.
    const double lowCutAmount = 1.0 - std::exp (-dt / 0.7);
    const double slowAmount = 1.0 - std::exp (-dt / 0.87);

    lowCut = glideLog (lowCut, lowCutTarget, lowCutAmount);

    if (phase == 2)
    {
        // Ghost values glide only in phase 2.
        ghostHz = glideLog (ghostHz, ghostHzTarget, slowAmount);
        ghostQ += (ghostQTarget - ghostQ) * slowAmount;
        ghostDb += (ghostDbTarget - ghostDb) * slowAmount;
    }

    if (air.active)
    {
        air.frequency = glideLog (air.frequency, air.targetFrequency, slowAmount);
        air.gain += (air.targetGain - air.gain) * slowAmount;
        air.slope += (air.targetSlope - air.slope) * (1.0 - std::exp (-dt / 0.35));
    }
}

void AutoEqAnalyzer::endOfPeriod (int sourceClass, bool signalActive) noexcept
{
    // Air energies are taken and cleared before the quiet check, so a skipped period's air energy
    // is dropped.
    const double highEnergy = air.highEnergy, referenceEnergy = air.referenceEnergy;
    air.highEnergy = air.referenceEnergy = 0.0;

    double levels[numBands];
    double maxLevel = -120.0;
    for (int i = 0; i < numBands; ++i)
    {
        auto& b = bands[(size_t) i];
        // Each period moves the level 45% of the way toward the new mean power in dB; 1e-12 floors
        // silence at -120 dB.
        b.levelDb += (10.0 * std::log10 (b.energy / sampleCount + 1e-12) - b.levelDb) * 0.45;
        b.energy = 0.0;
        levels[i] = b.levelDb;
        maxLevel = std::max (maxLevel, b.levelDb);
    }
    sampleCount = 0;

    // Quiet or inactive periods cast no vote, change no target, take no air measurement and leave
    // settleCount as it is.
    if (maxLevel < quietLevelDb || ! signalActive)
        return;

    int band = 0;
    // Falls back to the last band if every lower band is 22 dB or more under the loudest.
    while (band < numBands - 1 && levels[band] < maxLevel - 22.0)
        ++band;

    if (! locked)
    {
        ++bands[(size_t) band].hits;
        if (++analysedPeriods > 35)
        {
            locked = true;
            lockedBand = 0;
            // The strict comparison gives ties to the lowest band.
            for (int i = 1; i < numBands; ++i)
                if (bands[(size_t) i].hits > bands[(size_t) lockedBand].hits)
                    lockedBand = i;
        }
    }
    if (locked)
        band = lockedBand;

    // Band 10 (≈368 Hz) gives 276 Hz. Band 0 always gives 20 Hz.
    const double cut = band == 0 ? 20.0 : std::clamp (bandCentre (band) * 0.75, 20.0, 320.0);

    LowCutRange range;
    if (locked)
    {
        // The class and range are frozen at the first locked period; later class changes do not
        // move the range.
        if (classAtLock == -2)
        {
            classAtLock = sourceClass;
            rangeAtLock = lowCutRangeForClass (sourceClass, levels, maxLevel);
        }
        range = rangeAtLock;
    }
    else
    {
        range = lowCutRangeForClass (sourceClass, levels, maxLevel);
    }
    // The cut is raised to range.low, capped at range.high, then held in 20–320 Hz.
    lowCutTarget = std::clamp (std::min (range.high, std::max (range.low, cut)), 20.0, 320.0);

    // Phase 1 turns into phase 2 after more than three counted periods.
    if (phase == 1 && ++periodsInPhase1 > 3)
        phase = 2;

    if (air.active && ! air.finished)
    {
        // Measurements stop at 40, but airStep still runs on those kept.
        if (air.count < maxAirMeasurements)
            air.measurements[(size_t) air.count++] = 10.0 * std::log10 ((highEnergy + 1e-20) / (referenceEnergy + 1e-20));
        airStep (sourceClass);
    }

    if (locked && settled())
    {
        // done needs more than three consecutive settled periods after locking, and it latches. At
        // that moment the air values snap to their targets.
        if (++settleCount > 3 && ! done)
        {
            done = true;
            if (air.active)
            {
                air.frequency = air.targetFrequency;
                air.gain = air.targetGain;
                air.slope = air.targetSlope;
            }
        }
    }
    else
    {
        settleCount = 0;
    }
}

void AutoEqAnalyzer::airStep (int sourceClass) noexcept
{
    // The slope target is always 0.
    air.targetSlope = 0.0;

    const auto defaults = defaultAirProposal (air.startFrequency, air.startGain);
    AirProposal target = defaults;

    // At least 8 measurements are needed before deciding; until then the defaults stand.
    if (air.count >= 8)
    {
        air.median = medianOf (air.measurements.data(), air.count, air.sortScratch.data());
        air.classUsed = locked ? classAtLock : sourceClass;
        target = decideAirBand (air.median, air.classUsed, air.startFrequency, air.startGain, sampleRate);
    }

    air.targetFrequency = target.frequency;
    air.targetGain = target.gainDb;

    // finished after 36 measurements; endOfPeriod then stops calling airStep, so the targets hold.
    if (air.count > 35)
        air.finished = true;

    // The alternative stays at the defaults until finished, then equals the decision.
    const auto alternative = air.finished ? target : defaults;
    air.altFrequency = alternative.frequency;
    air.altGain = alternative.gainDb;
}

bool AutoEqAnalyzer::settled() const noexcept
{
    // A log difference of 0.01 is about 1% in frequency.
    bool lowOk = std::abs (logOf (lowCut) - logOf (lowCutTarget)) < 0.01;

    if (phase == 2)
        lowOk = lowOk && std::abs (logOf (ghostHz) - logOf (ghostHzTarget)) < 0.01
                && std::abs (ghostQ - ghostQTarget) < 0.05 && std::abs (ghostDb - ghostDbTarget) < 0.2;

    // An inactive air search counts as settled. An active one must be finished first, so done
    // waits for it.
    const bool airOk = ! air.active
                       || (air.finished && std::abs (logOf (air.frequency) - logOf (air.targetFrequency)) < 0.01
                           && std::abs (air.gain - air.targetGain) < 0.05
                           && std::abs (air.slope - air.targetSlope) < 0.002);
    return lowOk && airOk;
}
} // namespace vorna
