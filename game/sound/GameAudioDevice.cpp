#include "game/sound/GameAudioDevice.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace vorna
{
namespace
{
    std::mutex factoryMutex;
    GameAudioDevice::ManagerFactory& factorySlot()
    {
        static GameAudioDevice::ManagerFactory f;
        return f;
    }

    std::atomic<int> openersRunning { 0 };

    // Workers are detached so that a card that never answers cannot hold up the game; when
    // the module unloads, give a worker still inside an open a moment to leave our code.
    struct OpenerDrain
    {
        ~OpenerDrain()
        {
            for (int i = 0; i < 300 && openersRunning.load() > 0; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    } openerDrain;

    std::unique_ptr<juce::AudioDeviceManager> makeManager()
    {
        GameAudioDevice::ManagerFactory f;
        {
            const std::lock_guard<std::mutex> g (factoryMutex);
            f = factorySlot();
        }
        if (f)
            return f();
        return std::make_unique<juce::AudioDeviceManager>();
    }
} // namespace

struct GameAudioDevice::Job
{
    std::mutex mutex;
    bool abandoned = false;          // guarded by mutex
    bool ok = false;                 // set by the worker before it posts
    bool callbackAdded = false;      // guarded by mutex; after it the worker leaves the manager alone
    std::unique_ptr<juce::AudioDeviceManager> manager; // owned here until handed over
    GameAudioDevice* owner = nullptr; // read on the message thread only
};

GameAudioDevice::GameAudioDevice() = default;

GameAudioDevice::~GameAudioDevice()
{
    if (attachedChip != nullptr)
        close (*attachedChip);
}

void GameAudioDevice::setManagerFactory (ManagerFactory factory)
{
    const std::lock_guard<std::mutex> g (factoryMutex);
    factorySlot() = std::move (factory);
}

int GameAudioDevice::runningOpeners()
{
    return openersRunning.load();
}

juce::AudioDeviceManager* GameAudioDevice::getManager() const
{
    return state == State::open ? manager.get() : nullptr;
}

void GameAudioDevice::open (PuLeNApu& chip, std::function<void()> onOpened)
{
    if (state != State::closed)
        return;

    attachedChip = &chip;
    openedHook = std::move (onOpened);
    state = State::opening;
    chip.setAcceptingEvents (true);

    auto newJob = std::make_shared<Job>();
    newJob->owner = this;
    newJob->manager = makeManager(); // made here: its constructor wants the message thread
    job = newJob;

    ++openersRunning;
    std::thread ([newJob, chipPtr = &chip]
    {
        auto* mgr = newJob->manager.get();
        juce::AudioDeviceManager::AudioDeviceSetup preferred;
        preferred.sampleRate = 44100.0;
        const auto error = mgr->initialise (0, 2, nullptr, true, {}, &preferred);
        bool ok = error.isEmpty() && mgr->getCurrentAudioDevice() != nullptr;
        {
            const std::lock_guard<std::mutex> g (newJob->mutex);
            if (ok && ! newJob->abandoned)
            {
                mgr->addAudioCallback (chipPtr);
                newJob->callbackAdded = true;
            }
            newJob->ok = ok;
        }
        juce::MessageManager::callAsync ([newJob]
        {
            bool abandoned;
            {
                const std::lock_guard<std::mutex> g (newJob->mutex);
                abandoned = newJob->abandoned;
            }
            if (abandoned)
            {
                // Closed while it opened: nothing was attached; shut the card here.
                if (newJob->manager != nullptr)
                    newJob->manager->closeAudioDevice();
                newJob->manager.reset();
                return;
            }
            newJob->owner->finishOpen (newJob->ok);
        });
        --openersRunning;
    }).detach();
}

void GameAudioDevice::finishOpen (bool ok)
{
    auto finished = std::move (job);
    manager = std::move (finished->manager);
    if (ok)
    {
        state = State::open;
        if (openedHook)
            openedHook();
        return;
    }
    state = State::failed;
    if (attachedChip != nullptr)
    {
        attachedChip->clearEvents();
        attachedChip->setAcceptingEvents (false);
    }
}

void GameAudioDevice::close (PuLeNApu& chip)
{
    if (state == State::closed)
        return;

    if (job != nullptr)
    {
        // The worker may have attached the chip already; detach it now, before the chip can
        // go away, rather than when the posted completion arrives.
        const std::lock_guard<std::mutex> g (job->mutex);
        job->abandoned = true;
        if (job->callbackAdded && job->manager != nullptr)
            job->manager->removeAudioCallback (&chip);
    }
    job.reset();

    chip.setAcceptingEvents (false);
    if (manager != nullptr)
        manager->removeAudioCallback (&chip);
    chip.clearEvents();
    if (manager != nullptr)
        manager->closeAudioDevice();
    manager.reset();
    attachedChip = nullptr;
    openedHook = nullptr;
    state = State::closed;
}
} // namespace vorna
