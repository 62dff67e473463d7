/*
 * Support code for the sound tests. StandInCards installs a factory into GameAudioDevice for as
 * long as it lives. The factory makes a JUCE device manager whose only device type offers a single
 * output device; that device counts its opens and, depending on a shared mode, opens, fails or
 * blocks until released. pumpOnce and pumpUntil deliver posted messages so a test can wait for the
 * asynchronous open. The remaining helpers copy or count the chip's queued notes, and switch a
 * console's effects on and then wait for the card to reach a settled state.
 */
#include "unit/sound/SoundTestSupport.h"

#include "game/engine/PuLeNOverlay.h"

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vorna::test
{
void pumpOnce()
{
    // Drains every message pending now: the loop ends once the call reports that nothing was
    // dispatched.
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
    juce::Thread::sleep (1);
}

std::atomic<int> StandInCards::opens { 0 };
std::atomic<StandInCards::Mode> StandInCards::mode { StandInCards::Mode::works };
// Constructed as a manual-reset event, so one signal releases every open blocked on it until
// reset() is called.
juce::WaitableEvent StandInCards::release { true };

namespace
{
    class StandInDevice : public OfflineDevice
    {
    public:
        StandInDevice() : OfflineDevice (44100.0, 2, 441) { setName ("Stand-in"); }

        juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
        {
            ++StandInCards::opens;
            if (StandInCards::mode == StandInCards::Mode::blocks)
                StandInCards::release.wait (10000);
            if (StandInCards::mode == StandInCards::Mode::fails)
                return "The stand-in card is busy";
            opened = true;
            return {};
        }
        void close() override { opened = false; }
        bool isOpen() override { return opened; }

    private:
        bool opened = false;
        void setName (const juce::String&) {}
    };

    class StandInType : public juce::AudioIODeviceType
    {
    public:
        StandInType() : juce::AudioIODeviceType ("StandIn") {}
        void scanForDevices() override {}
        juce::StringArray getDeviceNames (bool wantInputs) const override
        {
            return wantInputs ? juce::StringArray() : juce::StringArray ("Stand-in");
        }
        int getDefaultDeviceIndex (bool) const override { return 0; }
        // Any non-null device is reported as output index 0, and anything else gives -1.
        int getIndexOfDevice (juce::AudioIODevice* d, bool asInput) const override { return d != nullptr && ! asInput ? 0 : -1; }
        bool hasSeparateInputsAndOutputs() const override { return true; }
        juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return new StandInDevice(); }
    };

    class StandInManager : public juce::AudioDeviceManager
    {
        void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override { types.add (new StandInType()); }
    };
} // namespace

StandInCards::StandInCards (Mode m)
{
    // Each instance resets the shared state, so opens counted and a release signalled by an
    // earlier test do not leak in.
    opens = 0;
    mode = m;
    release.reset();
    GameAudioDevice::setManagerFactory ([] { return std::make_unique<StandInManager>(); });
}

StandInCards::~StandInCards()
{
    // Signal first so a blocked open returns now rather than after its 10 s wait.
    release.signal();
    // Let a worker still inside a stand-in open finish before the factory goes.
    pumpUntil ([] { return GameAudioDevice::runningOpeners() == 0; });
    pumpOnce();
    GameAudioDevice::setManagerFactory ({});
}

OfflineDevice* StandInCards::deviceOf (juce::AudioDeviceManager* manager)
{
    // Null when there is no manager, no current device, or the device is not an OfflineDevice.
    return manager == nullptr ? nullptr : dynamic_cast<OfflineDevice*> (manager->getCurrentAudioDevice());
}

ChipQueues voiceQueues (PuLeNApu& apu)
{
    const juce::ScopedLock l (apu.lock);
    ChipQueues queues;
    for (auto& v : apu.voices)
        queues.push_back (v.events);
    return queues;
}

size_t totalNotes (const ChipQueues& queues)
{
    size_t n = 0;
    for (auto& v : queues)
        n += v.size();
    return n;
}

::testing::AssertionResult switchConsoleEffectsOn (PuLeNOverlay& console)
{
    console.sound.seOn = true;
    console.updateAudioDevice();
    if (! pumpUntil ([&console] { return console.sound.audioDevice.getState() == GameAudioDevice::State::open; }))
        return ::testing::AssertionFailure() << "the stand-in card did not open";
    if (! console.canPlaySound())
        return ::testing::AssertionFailure() << "the console cannot play sound with its card open";
    console.apu.clearEvents();
    return ::testing::AssertionSuccess();
}

bool StandInConsole::switchEffectsOnAndWait()
{
    sound::toggleEffects (*this);
    // A failed open also ends the wait, since the state leaves opening, but it returns false
    // because the state is not open.
    return pumpUntil ([this] { return sound.audioDevice.getState() != GameAudioDevice::State::opening; })
        && sound.audioDevice.getState() == GameAudioDevice::State::open;
}

size_t StandInConsole::queued() const
{
    size_t n = 0;
    // Unlike voiceQueues, this count reads the voices without taking the chip's lock.
    for (const auto& v : apu.voices)
        n += v.events.size();
    return n;
}
} // namespace vorna::test
