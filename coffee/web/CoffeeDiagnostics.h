#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vorna
{
/** Whether VORNA_SHOGI_DEBUG has any value (read at every call). */
bool isShogiDebug();

/** The value of VORNA_SHOGI_DEBUG, empty when unset (read at every call). */
juce::String shogiDebugValue();

/** The diagnostics log is written: the switch is set, or the marker file "shogi_debug.txt" in the
    settings folder exists and is not a folder (looked up at every call). */
bool isWebLogOn();

/** Where the log goes: "shogi_web_log.txt" in the absolute folder the marker file names, else
    "VORNA_shogi_web_log.txt" in the temporary folder. */
juce::File webLogFile();

/** When the coffee-break window last picked the page (high-resolution ms; 0 before the first). */
double pagePickTime() noexcept;
void setPagePickTime (double ms) noexcept;

/** A time or duration written as the log writes doubles (six significant digits, "C" locale). */
juce::String logNumber (double value);

/** The log's lines; each ends in "\n". pickMs is pagePickTime (0: no pick part). */
juce::String startLines (juce::int64 wallClockMs, double nowMs, double pickMs);
juce::String notFoundLine (const juce::String& pathAsReceived);
juce::String readyLine (double sinceLoadMs, const juce::String& reason, double nowMs, double pickMs);
/** The page cannot start because no web view helper can: why (the folder that another user
    could change, or that the helper could not be written to). */
juce::String helperCannotStartLine (const juce::String& why);
juce::String pageConsoleLine (const juce::String& level, const juce::String& message, double nowMs, double pickMs);

/** The process-wide tally of served resources; a line comes back when this one is logged (the
    first three, every 50th, and every ".html"). */
struct ServedResourceTally
{
    int count = 0;
    double totalMs = 0.0;
    double firstStartMs = 0.0;

    std::optional<juce::String> note (const juce::String& name, size_t bytes, double startMs, double endMs);
};
std::optional<juce::String> noteServedResource (const juce::String& name, size_t bytes, double startMs, double endMs);
ServedResourceTally& servedResourceTally();

/** Starts a fresh log (folder created, start lines written through a temporary file). */
void startWebLog();

/** Appends one line (its own open and close); failures are ignored. Like the start, it
    follows a link at the log's name only where the user could have placed it (see
    replaceFileContents): the log in the shared temporary folder is never redirected by a link
    another user planted there; it is then not written. */
void appendWebLogLine (const juce::String& line);

/** The user script that forwards the page's console messages, errors and a few milestones as
    "cbLog" events. */
const juce::String& webLogHookScript();

/** Scripts of the automatic actions that VORNA_SHOGI_DEBUG asks for. */
const juce::String& debugRestartScript();
const juce::String& debugEnterKeyScript();
const juce::String& debugCloseScript();

/** What markReady runs for the current switch value after 3 s: the script, or empty for
    none. restartDone says whether this host already ran its one restart. */
struct DebugAction
{
    juce::String script;
    bool isRestart = false;
};
std::optional<DebugAction> debugActionForSwitch (const juce::String& value, bool restartDone);
} // namespace vorna
