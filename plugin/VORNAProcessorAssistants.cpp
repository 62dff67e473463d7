// The message-thread half of the assistants: results the audio thread left in atomic
// words become parameter changes, each a host gesture, grouped into undo steps.
#include "platform/MouseButtons.h"
#include "plugin/ParameterAccess.h"
#include "plugin/ParameterIds.h"
#include "plugin/VORNAProcessor.h"

namespace vorna
{
bool setParameterValue (juce::AudioProcessorValueTreeState& tree, juce::StringRef id, float value)
{
    auto* p = tree.getParameter (id);
    if (p == nullptr || std::abs (p->getValue() - normalisedForReal (*p, value)) < 1.0e-6f)
        return false;

    // The one writer every part of the plug-in uses; it refuses a value that is not finite.
    return setRealValueWithGesture (*p, value);
}
} // namespace vorna

using namespace vorna;

void VORNAProcessor::handleAsyncUpdate()
{
    // Cleared before the request words are read: a request raised from here on is picked up
    // by the next update.
    updateRequest = false;
    if (treeFlushRequest.exchange (false))
        (void) parameters.copyState(); // copies the changed values into the tree

    const bool busy = platform::isAnyMouseButtonDown();
    const auto flushAndBeginTransaction = [this] (const juce::String& name) {
        (void) parameters.copyState(); // writes the live values into the tree first
        undoManager.beginNewTransaction (name);
    };
    const auto retryLater = [this] { settleRetry.startTimer (250); };

    if (autoSettleFired.load())
    {
        if (! isOn (raw (ids::fzAuto)))
            autoSettleFired = false;
        else if (busy)
            retryLater();
        else
        {
            autoSettleFired = false;
            const bool eqAutoOn = isOn (raw (ids::eqAuto));
            setParameterValue (parameters, ids::depth, autoDepth.load() * 100.0f);
            setParameterValue (parameters, ids::gainL, autoGainL.load());
            setParameterValue (parameters, ids::gainM, autoGainM.load());
            setParameterValue (parameters, ids::gainH, autoGainH.load());
            setParameterValue (parameters, ids::xoverLo, autoXoverLo.load());
            setParameterValue (parameters, ids::xoverHi, autoXoverHi.load());
            setParameterValue (parameters, ids::fzAuto, 0.0f);
            autoSettleNotify = false;
            if (! eqAutoOn)
                flushAndBeginTransaction ({});
        }
    }

    if (autoGainFired.load())
    {
        if (! limAuto.load())
            autoGainFired = false;
        else if (busy)
            retryLater();
        else
        {
            autoGainFired = false;
            const bool own = ! isOn (raw (ids::eqAuto)) && ! (isOn (raw (ids::fzAuto)) && autoSettleNotify.load());
            const float value = autoGainDone.load() ? autoGainResultDb.load() : autoGainDb.load();
            if (own)
                flushAndBeginTransaction ("AUTO GAIN");
            setParameterValue (parameters, ids::limGain, value);
            clearLimAutoProperty();
            if (own)
                flushAndBeginTransaction ({});
        }
    }

    if (latencyChangePending.exchange (false))
    {
        const int n = latencyShown;
        if (n != getLatencySamples())
            reportLatency (n);
    }
}

void VORNAProcessor::reportLatency (int samples)
{
    reportedLatency = samples;
    setLatencySamples (samples);
}
