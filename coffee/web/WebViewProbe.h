#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vorna
{
/** The libraries JUCE's Linux web view opens at run time, as probe entries. An entry is met when
    every library ("+"-joined) of one of its "|"-separated alternatives loads. */
juce::StringArray webViewLibraryEntries();

/** Loads the entries' libraries in a child process, so this process never loads GTK just to ask.
    In a plug-in the child is JUCE's own web-view helper run from the helper folder
    (webViewHelperFolder; so a folder that cannot run it answers false as well); in an executable it is the executable itself, which
    hands the arguments to runWebViewProbe (see webViewProbeArgument). False on any failure. */
bool probeWebViewInChild (const juce::StringArray& entries, int timeoutMs = 15000);

/** Writes a copy of JUCE's web view helper into the private helper folder
    (checkPrivateWebViewHelperFolder) and runs that very file, which loads `module` and ends with
    what its `function` returns for `arguments`; the copy is removed afterwards. The copy is made
    new (never through a link or over another file), written whole or not at all, and the program
    that runs is the file that was written (same device and inode). It ends after timeoutMs, or at
    once when the calling thread is told to exit. True when it ended with 0; false on any failure,
    and without writing anything where another user could change the folder. */
bool runWebViewHelperCopy (const juce::String& module, const juce::String& function, const juce::StringArray& arguments,
                           int timeoutMs);

/** What one probe found: no for now when it failed for a passing reason (the helper's copy
    still open for writing in another thread's forked child, so exec found it busy; fork or exec
    out of resources). */
enum class ProbeOutcome { yes, no, transientNo };

/** runWebViewHelperCopy, telling a passing failure (ProbeOutcome::transientNo) from a no; for
    one, `passingFailure` (when given) gets what failed: the text of the fork's or exec's error. */
ProbeOutcome webViewHelperCopyOutcome (const juce::String& module, const juce::String& function,
                                       const juce::StringArray& arguments, int timeoutMs,
                                       juce::String* passingFailure = nullptr);

/** For tests: what one helper run pretends. */
struct HelperRunFakes
{
    int busyExecs = 0;   // exec finds the file busy this many times before it tries
};

/** For tests: webViewHelperCopyOutcome with `fakes`, which reach only this run. */
ProbeOutcome webViewHelperCopyOutcome (const juce::String& module, const juce::String& function,
                                       const juce::StringArray& arguments, int timeoutMs, const HelperRunFakes& fakes,
                                       juce::String* passingFailure = nullptr);

/** Starts probing JUCE's libraries on a background thread, unless the answer is known or a probe
    runs already. The probe runs once per process; JUCE's shutdown stops one still running. A
    probe that failed for a passing reason (the helper's file busy, a process limit) is not kept:
    those waiting for it get false, and the next start probes again. */
void startWebKitCheck();

/** Whether this process has started the probe (asking this starts nothing). */
bool webKitCheckStarted();

/** The answer for JUCE's libraries, waiting at most waitMs for the background probe (started
    here when nothing started it); a negative wait waits as long as the probe takes. Empty
    when the answer is not known by then. After a probe that failed for a passing reason, a call
    with a wait probes again and one without answers false; a no for now that arrives during a
    call answers that call. */
std::optional<bool> webKitCheckResult (int waitMs);

/** What failed when the check's last answer was a no for now (the text of the fork's or exec's
    error, such as "Text file busy"); empty when it was not. */
juce::String webKitCheckPassingFailure();

/** The answer for JUCE's libraries, probed once per process (waits for the probe). */
bool webKitCanLoad();

/** First argument of an executable started as the probe's child. */
inline constexpr const char* webViewProbeArgument = "--vorna-webview-probe";

/** Declares that this executable's main hands webViewProbeArgument to runWebViewProbe, so the
    probe may start the executable itself as its child. Another executable that links the
    product is never started with arguments it does not know: its probe answers false. */
void setExecutableAnswersWebViewProbe (bool answers);

/** For tests: the background check runs `probe` instead of the real one (nullptr: the real one);
    it puts what failed into its argument when it answers a no for now. */
void setWebKitProbeForTests (ProbeOutcome (*probe) (juce::String& passingFailure));

/** For tests: forgets the background check's answer, stopping a probe still running. */
void forgetWebKitAnswerForTests();

/** For tests: a helper's child closes its descriptors without close_range, as where the kernel
    lacks it. */
void skipCloseRangeForTests (bool skip);

/** The child's side: loads every entry, writes '1' (all load) or '0' to its output and ends the
    process at once with 0 when all load, 3 otherwise (it never returns). */
[[noreturn]] void runWebViewProbe (int numEntries, const char* const* entries);
} // namespace vorna
