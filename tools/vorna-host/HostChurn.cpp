// Instances created, played and deleted one after another, the way plug-in validators open and
// close a plug-in, with the message loop running in between.
#include "HostCommands.h"

#include <cmath>
#include <iostream>

namespace vornahost
{
namespace
{
    std::unique_ptr<juce::AudioPluginInstance> createPrepared (juce::VST3PluginFormat& format,
                                                               const juce::PluginDescription& description,
                                                               const Options& o)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, o.sampleRate, o.blockSize, error);
        if (instance == nullptr)
        {
            std::cerr << "could not create the plug-in: " << error << std::endl;
            return {};
        }
        if (! instance->setBusesLayout (layoutFor (o.layout)))
        {
            std::cerr << "the plug-in refused the layout " << o.layout << std::endl;
            return {};
        }
        if (! restoreAfterSettings (*instance, o))
            return {};
        instance->setRateAndBufferSizeDetails (o.sampleRate, o.blockSize);
        instance->prepareToPlay (o.sampleRate, o.blockSize);
        return instance;
    }

    /** Feeds the generated signal to an instance one block at a time. */
    struct Player
    {
        Player (const juce::AudioBuffer<float>& s, const Options& o) : source (s), blockSize (o.blockSize) {}

        int numBlocks() const { return source.getNumSamples() / blockSize; }

        void play (juce::AudioPluginInstance& instance, int blockIndex)
        {
            const int channels = std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
            block.setSize (channels, blockSize, false, false, true);
            block.clear();
            for (int c = 0; c < std::min (channels, source.getNumChannels()); ++c)
                block.copyFrom (c, 0, source, c, blockIndex * blockSize, blockSize);
            instance.processBlock (block, midi);
        }

        const juce::AudioBuffer<float>& source;
        const int blockSize;
        juce::AudioBuffer<float> block;
        juce::MidiBuffer midi;
    };

    /** Deletes the instance from a posted message. The message waits in the queue first, so
        whatever the plug-in posts meanwhile is ready in the same round of the loop as the
        deletion: a host's run loop must then not call into the instance it has just deleted. */
    void deleteFromMessage (std::unique_ptr<juce::AudioPluginInstance>& instance, int waitMs)
    {
        bool deleted = false;
        juce::MessageManager::callAsync ([&instance, &deleted] {
            instance->releaseResources();
            instance.reset();
            deleted = true;
        });
        juce::Thread::sleep (waitMs);
        while (! deleted)
        {
            dispatchPendingMessages();
            if (! deleted)
                juce::Thread::sleep (1);
        }
        // Whatever the plug-in had posted is delivered now, after the deletion.
        runMessages (waitMs);
    }

    std::vector<float> valuesOf (juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;
        for (auto* p : instance.getParameters())
            values.push_back (p->getValue());
        return values;
    }
} // namespace

int runChurn (const Options& o)
{
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    if (! findPlugin (format, o.bundle, description))
        return 1;

    juce::AudioBuffer<float> source (2, (int) std::lround (o.seconds * o.sampleRate));
    if (! generateSignal (o.signal, o.sampleRate, source))
    {
        std::cerr << "unknown signal " << o.signal << std::endl;
        return 2;
    }
    Player player (source, o);
    if (player.numBlocks() < 1)
    {
        std::cerr << "the signal is shorter than a block" << std::endl;
        return 2;
    }

    auto* result = new juce::DynamicObject();
    const juce::var info (result);
    int survived = 0;

    if (! o.raceUpdate)
    {
        // Every round deletes the only instance, as a validator's "open and close" tests do.
        for (int round = 0; round < o.rounds; ++round)
        {
            auto instance = createPrepared (format, description, o);
            if (instance == nullptr)
                return 1;
            for (int b = 0; b < player.numBlocks(); ++b)
                player.play (*instance, b);
            dispatchPendingMessages();
            deleteFromMessage (instance, o.deleteWaitMs);
            ++survived;
        }
    }
    else
    {
        // A second instance stays open, so the host's run loop for the plug-in stays and every
        // message the deleted instances left behind is delivered after their deletion.
        auto keeper = createPrepared (format, description, o);
        if (keeper == nullptr)
            return 1;

        // The first round finds the block after which the plug-in's own update has landed
        // (a parameter it changed), delivering messages after every block.
        auto instance = createPrepared (format, description, o);
        if (instance == nullptr)
            return 1;
        const auto before = valuesOf (*instance);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        int landed = 0;
        for (int b = 0; b < player.numBlocks() && landed == 0; ++b)
        {
            player.play (*instance, b);
            dispatchPendingMessages();
            if (valuesOf (*instance) != before)
                landed = b + 1;
        }
        const double msPerBlock = (juce::Time::getMillisecondCounterHiRes() - start) / std::max (1, landed);
        deleteFromMessage (instance, o.deleteWaitMs);
        if (landed == 0)
        {
            std::cerr << "the plug-in's own update never landed within " << o.seconds << " s" << std::endl;
            return 1;
        }

        // Later rounds play without delivering messages and stop at blocks spread over the 60 ms
        // of playing before that point: before the request is raised, just after it, and once
        // the update is waiting in the queue.
        const int window = std::min (landed, std::max (1, (int) std::ceil (60.0 / std::max (msPerBlock, 1.0e-3))));
        for (int round = 0; round < o.rounds; ++round)
        {
            const int stopAt = landed - window + (o.rounds > 1 ? (round * window) / (o.rounds - 1) : window);
            auto racing = createPrepared (format, description, o);
            if (racing == nullptr)
                return 1;
            for (int b = 0; b < stopAt; ++b)
                player.play (*racing, b);
            deleteFromMessage (racing, o.deleteWaitMs);
            ++survived;
        }
        result->setProperty ("updateBlock", landed);
        result->setProperty ("raceWindowBlocks", window);

        keeper->releaseResources();
        keeper.reset();
        runMessages (o.deleteWaitMs);
    }

    result->setProperty ("rounds", survived);
    if (o.json)
        std::cout << juce::JSON::toString (info, true) << std::endl;
    else
        std::cout << "created, played and deleted " << survived << " instances" << std::endl;
    return 0;
}
} // namespace vornahost
