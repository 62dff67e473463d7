#pragma once

#include "game/sound/PuLeNApu.h"

#include <functional>
#include <memory>

namespace vorna
{
/** The game's private audio output: a juce::AudioDeviceManager for 0 inputs and 2 outputs at
    a preferred 44100 Hz, fed by the sound chip.

    Opening runs on a worker thread, because opening a sound card can block for a long time
    (a busy or missing card, a sound server that does not answer), and the message thread
    must never wait on it. While it opens the chip already keeps queued notes (so the sound
    played right after switching on is heard once the card runs); a device that fails to open
    is reported as failed, the chip drops what it holds and stops keeping notes, and nothing
    tries again until the device is closed and opened anew. */
class GameAudioDevice
{
public:
    enum class State
    {
        closed,  // no manager
        opening, // the worker is opening the card
        open,    // the card runs with the chip as its callback
        failed   // the manager exists but has no running card
    };

    using ManagerFactory = std::function<std::unique_ptr<juce::AudioDeviceManager>()>;

    GameAudioDevice();
    ~GameAudioDevice();

    GameAudioDevice (const GameAudioDevice&) = delete;
    GameAudioDevice& operator= (const GameAudioDevice&) = delete;

    /** Starts opening when no manager exists (message thread); `onOpened` is called on the
        message thread once the chip is attached to a running device. */
    void open (PuLeNApu& chip, std::function<void()> onOpened = {});

    /** Detaches the chip, empties its queues, closes and deletes the manager (message thread).
        An open still under way is abandoned: its worker closes what it opened by itself. */
    void close (PuLeNApu& chip);

    State getState() const { return state; }

    /** A manager exists: opening, open or failed. */
    bool exists() const { return state != State::closed; }

    /** Sound may be queued: opening or open (not failed, not closed). */
    bool isOpen() const { return state == State::opening || state == State::open; }

    /** The running manager, or null while it is not open. */
    juce::AudioDeviceManager* getManager() const;

    /** Replaces how managers are made (tests hand in one with a stand-in device type); an
        empty function restores JUCE's own device types. */
    static void setManagerFactory (ManagerFactory factory);

    /** Number of opening workers still running in this process (for tests). */
    static int runningOpeners();

    struct Job;

private:
    void finishOpen (bool ok);

    State state = State::closed;
    std::shared_ptr<Job> job;
    std::unique_ptr<juce::AudioDeviceManager> manager;
    PuLeNApu* attachedChip = nullptr;
    std::function<void()> openedHook;
};
} // namespace vorna
