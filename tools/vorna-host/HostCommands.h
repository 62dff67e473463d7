#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace vornahost
{
/** What one invocation asked for. */
struct Options
{
    juce::String command;     // "info", "render", "editor" or "churn"
    juce::File bundle;
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::String layout = "stereo"; // "mono", "stereo", "mono-stereo"
    int program = -1;
    juce::StringPairArray setNormalised, setText;
    juce::File input, output, loadState, saveState;
    juce::File restoreState;   // a host state restored after the settings
    juce::Array<juce::File> loadChunks; // raw plug-in chunks restored after the settings, in order
    juce::File saveChunk;
    juce::String signal = "demo";
    double seconds = 4.0;
    int waitMs = 1500;
    bool bypass = false;
    bool json = false;
    bool play = false;        // editor: keep the window open until the user closes it
    bool reopenOnSignal = false; // editor --play: SIGUSR1 closes the editor and opens a new one
    bool ignoreChildSignal = false; // editor --play: SIGCHLD ignored, as some hosts set it (tests)
    bool secondEditor = false;    // editor --play: a second instance's editor in a window of its own (tests)
    int rounds = 100;         // churn: instances created, played and deleted
    int deleteWaitMs = 30;    // churn: how long a deletion waits in the queue before it is dispatched
    bool raceUpdate = false;  // churn: delete each instance around the moment its own update is due
};

/** Parses the command line; on failure returns an error text. */
juce::String parseOptions (const juce::StringArray& args, Options& out);

/** The bundle's first plug-in; says why on the error stream and returns false when it has none. */
bool findPlugin (juce::VST3PluginFormat& format, const juce::File& bundle, juce::PluginDescription& out);

/** Runs the command; returns the process exit code. */
int run (const Options& options);

/** Fills a buffer with one of the generated signals ("demo", "silence", "impulse[:pos]",
    "sine:<hz>[:<dBFS>]", "noise[:<dBFS>]"); false for an unknown name. */
bool generateSignal (const juce::String& spec, double sampleRate, juce::AudioBuffer<float>& buffer);

juce::String usage();

/** The main bus layout of a --layout name. */
juce::AudioProcessor::BusesLayout layoutFor (const juce::String& name);

/** Applies --restore and every --load-chunk to the instance; false when a file cannot be read. */
bool restoreAfterSettings (juce::AudioPluginInstance& instance, const Options& options);

/** Dispatches every message that is waiting, without waiting for more. */
void dispatchPendingMessages();

/** Runs the message loop for the given time. */
void runMessages (int milliseconds);

/** The churn command: creates, plays and deletes instances one after another while the message
    loop runs, deleting each from a posted message as a host's message thread does. Prints the
    rounds it survived; returns the process exit code. */
int runChurn (const Options& options);

/** Opens the plug-in's editor in a real top-level window, lets it run for the given time and
    writes what the window shows on screen as a PNG. Needs an X display (xvfb-run in tests).
    Prints the editor's size; returns the process exit code. */
int showEditorAndCapture (juce::AudioPluginInstance& instance, const juce::File& png, int runMilliseconds);

/** Opens the plug-in's editor in a title-barred top-level window and runs until the user
    closes that window (or the process is interrupted). Needs an X display. With reopenOnSignal,
    each SIGUSR1 deletes the editor and opens a new one in the same window, as a user who closes
    and reopens the plug-in's window. */
int showEditorUntilClosed (juce::AudioPluginInstance& instance, bool reopenOnSignal,
                           juce::AudioPluginInstance* second = nullptr);
} // namespace vornahost
