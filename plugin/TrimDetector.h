#pragma once

#include <cstdint>

namespace vorna
{
/** Watches the input for samples that would clip after the trim and proposes a negative
    trim offset: two overs within about 5 ms lower the offset by the worst correction that
    brings them to -1 dBFS. Detection pauses for 0.5 s after a start, and again after 0.2 s
    of silence. The offset only proposes; it is not applied to the audio. */
class TrimDetector
{
public:
    static constexpr double overThreshold = 0.999;
    static constexpr double target = 0.8912509381337456; // -1 dBFS
    static constexpr double lowestOffsetDb = -40.0;

    TrimDetector() noexcept;

    /** Offset 0, counters cleared and lengths for the rate; detection starts settling. */
    void prepare (double sampleRate) noexcept;

    /** Starts the settling period again and forgets the running window (transport start,
        gap reset). Keeps the offset. */
    void rearm() noexcept;

    /** Forgets the offset and the running window (the full-reset program, served on the
        audio thread through the processor's request word). */
    void clear() noexcept;

    /** The "trim_gain" parameter in dB, read once per block. */
    void setTrimGainDb (double trimGainDb) noexcept;

    /** One sample of the sanitised input pair (mono: right = left). */
    void process (float left, float right) noexcept;

    double getOffsetDb() const noexcept { return offsetDb; }
    bool hasOffsetChanged() const noexcept { return offsetChanged; }
    bool isSettling() const noexcept { return settleCountdown > 0; }

private:
    void updateOffsetGain() noexcept;

    double offsetDb = 0.0;
    bool offsetChanged = false;
    double trimGain = 1.0, offsetGain = 1.0;

    int64_t settleLength = 0, settleCountdown = 0;
    int64_t silentCount = 0, silenceLength = 0;
    int64_t windowLength = 0, windowCountdown = 0;
    int hits = 0;
    double worstDb = 0.0;
};
} // namespace vorna
