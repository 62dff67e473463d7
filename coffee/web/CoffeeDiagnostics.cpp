/*
 * Diagnostics for the web view. It decides whether logging is on (a debug setting or a regular
 * marker file in the settings folder) and where the log goes. It formats log lines with
 * locale-independent numbers and supplies scripts to run inside the page. pickTime is a
 * process-wide atomic holding when the page was picked; the line builders subtract it from the
 * current time and leave that part out while it is zero or less. startWebLog replaces the log with
 * its start lines, and appendWebLogLine adds to whatever file webLogFile names at that moment.
 */
#include "coffee/web/CoffeeDiagnostics.h"

#include "platform/Clock.h"
#include "platform/FileReplace.h"
#include "platform/RegularFile.h"
#include "plugin/Folders.h"

#include <atomic>
#include <locale>
#include <sstream>

namespace vorna
{
namespace
{
// Milliseconds on the same clock as the nowMs arguments; 0.0 means no pick has been recorded.
std::atomic<double> pickTime { 0.0 };

// Returns an empty File when there is no settings folder; callers test for it by comparing with
// juce::File().
juce::File markerFile()
{
    const auto folder = getSettingsFolder();
    if (folder == juce::File())
        return {};
    return folder.getChildFile ("shogi_debug.txt");
}

// Example: pickMs 1000 and nowMs 1250 with prefix "pick->ctor\t" and suffix "\n" give
// "pick->ctor\t250ms\n".
juce::String pickPart (const char* prefix, double nowMs, double pickMs, const char* suffix)
{
    if (pickMs <= 0.0)
        return {};
    return juce::String (prefix) + logNumber (nowMs - pickMs) + "ms" + suffix;
}
} // namespace

juce::String shogiDebugValue()
{
    return juce::SystemStats::getEnvironmentVariable ("VORNA_SHOGI_DEBUG", {});
}

bool isWebLogOn()
{
    if (isShogiDebug())
        return true;
    const auto marker = markerFile();
    // The marker must exist as a regular file; its contents do not matter here.
    return marker != juce::File() && platform::isRegularFile (marker);
}

juce::File webLogFile()
{
    const auto marker = markerFile();
    // Only a regular file is a marker: a FIFO put there would hold whoever reads it.
    if (const auto read = platform::readRegularFile (marker, 4096); read.status == platform::RegularFileRead::Status::ok)
    {
        // At most 4096 bytes are read as UTF-8, and trimming drops a trailing newline left by an
        // editor.
        const auto named = juce::String::fromUTF8 (read.bytes.data(), (int) read.bytes.size()).trim();
        // Only an absolute folder path counts. Empty or relative contents, or a marker that cannot
        // be read, fall through to the temporary folder.
        if (named.isNotEmpty() && juce::File::isAbsolutePath (named))
            return juce::File (named).getChildFile ("shogi_web_log.txt");
    }
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("VORNA_shogi_web_log.txt");
}

double pagePickTime() noexcept { return pickTime.load(); }
void setPagePickTime (double ms) noexcept { pickTime.store (ms); }

juce::String logNumber (double value)
{
    std::ostringstream out;
    // The classic locale keeps '.' as the decimal point whatever the process's global locale is.
    out.imbue (std::locale::classic());
    out << value;
    return juce::String (out.str());
}

juce::String startLines (juce::int64 wallClockMs, double nowMs, double pickMs)
{
    return "start " + juce::String (wallClockMs) + "\n" + pickPart ("pick->ctor\t", nowMs, pickMs, "\n");
}

juce::String notFoundLine (const juce::String& pathAsReceived) { return "404\t" + pathAsReceived + "\n"; }

juce::String readyLine (double sinceLoadMs, const juce::String& reason, double nowMs, double pickMs)
{
    return "ready\t" + logNumber (sinceLoadMs) + "ms " + reason + pickPart (" (pick+", nowMs, pickMs, ")") + "\n";
}

juce::String helperCannotStartLine (const juce::String& why)
{
    return "nohelper\tno web view helper can start: " + why + "\n";
}

juce::String pageConsoleLine (const juce::String& level, const juce::String& message, double nowMs, double pickMs)
{
    return level + "\t" + message + pickPart ("  [host pick+", nowMs, pickMs, "]") + "\n";
}

std::optional<juce::String> ServedResourceTally::note (const juce::String& name, size_t bytes, double startMs, double endMs)
{
    if (count == 0)
        firstStartMs = startMs;
    ++count;
    totalMs += endMs - startMs;
    // A line is returned only for the first three resources, every fiftieth and any ".html". The
    // others are only added to the count and the total.
    if (! (count <= 3 || count % 50 == 0 || name.endsWith (".html")))
        return std::nullopt;
    // Times are relative to the first resource's start. Sizes are truncated to whole KB, so 3000
    // bytes shows as 2KB. Only the name after the last '/' is shown.
    return "res\t" + logNumber (startMs - firstStartMs) + "ms #" + juce::String (count) + " "
           + name.fromLastOccurrenceOf ("/", false, false) + " (" + juce::String (static_cast<juce::int64> (bytes / 1024))
           + "KB sum " + logNumber (totalMs) + "ms)\n";
}

ServedResourceTally& servedResourceTally()
{
    // A single tally shared by every caller in the process.
    static ServedResourceTally tally;
    return tally;
}

std::optional<juce::String> noteServedResource (const juce::String& name, size_t bytes, double startMs, double endMs)
{
    return servedResourceTally().note (name, bytes, startMs, endMs);
}

void startWebLog()
{
    const auto log = webLogFile();
    // Creates the folder named by the marker if it does not exist yet.
    if (! log.getParentDirectory().isDirectory())
        log.getParentDirectory().createDirectory();
    // The wall-clock time goes on the start line; the pick part uses the monotonic clock.
    const auto text = startLines (juce::Time::currentTimeMillis(), platform::nowMilliseconds(), pagePickTime()).toStdString();
    replaceFileContents (log, text.data(), text.size());
}

void appendWebLogLine (const juce::String& line)
{
    appendFileContents (webLogFile(), line.toRawUTF8(), line.getNumBytesAsUTF8());
}

const juce::String& webLogHookScript()
{
    // Runs inside the page. It forwards console error and warn calls, error and
    // unhandled-rejection events, Worker creation and Worker errors, and boot, DOM, load and
    // first-frame times. Every two seconds it also sends a tick with CoffeeBreak's state, the
    // animation-frame count, visibility and sound. Each message goes out as a 'cbLog' event with
    // lv and msg, and each step is wrapped in try so the hook cannot stop the page.
    static const juce::String script = R"JS((function(){
try{
var t0=(window.performance&&performance.now)?performance.now():0;
function ms(){return Math.round(((window.performance&&performance.now)?performance.now():0));}
function send(lv,msg){try{var b=window.__JUCE__&&window.__JUCE__.backend;if(b&&b.emitEvent){b.emitEvent('cbLog',{lv:String(lv),msg:String(msg)});}}catch(e){}}
function one(v){try{if(typeof v==='string')return v;if(v&&typeof v==='object'&&v.stack)return String(v.stack);try{return JSON.stringify(v);}catch(e){return String(v);}}catch(e){return '?';}}
function join(a){var out=[];for(var i=0;i<a.length;i++)out.push(one(a[i]));return out.join(' ');}
['error','warn'].forEach(function(lv){var c=window.console;if(!c)return;var orig=c[lv];c[lv]=function(){try{send(lv,join(arguments));}catch(e){}if(orig)return orig.apply(c,arguments);};});
window.addEventListener('error',function(e){try{var m=String(e.message)+' @'+String(e.filename)+':'+String(e.lineno);if(e.error&&e.error.stack)m+=' '+e.error.stack;send('onerror',m);}catch(x){}},true);
window.addEventListener('unhandledrejection',function(e){try{var r=e.reason;send('reject',(r&&r.stack)?r.stack:one(r));}catch(x){}});
if(window.Worker){var W=window.Worker;var Wrapped=function(url,opts){var addr=String(url);try{var w=new W(url,opts);send('worker','new '+addr);try{w.addEventListener('error',function(e){send('workererr',addr+' '+String(e.message)+' @'+String(e.filename)+':'+String(e.lineno));});}catch(x){}return w;}catch(err){send('workerfail',addr+' '+String(err));throw err;}};Wrapped.prototype=W.prototype;window.Worker=Wrapped;}
window.__rafN=0;
function raf(){window.__rafN++;try{requestAnimationFrame(raf);}catch(e){}}
try{requestAnimationFrame(raf);}catch(e){}
send('boot',ms()+'ms '+String(location.href)+' dpr='+String(window.devicePixelRatio)+' '+String(window.innerWidth)+'x'+String(window.innerHeight));
document.addEventListener('DOMContentLoaded',function(){send('dom',ms()+'ms');});
window.addEventListener('load',function(){send('load',ms()+'ms');try{requestAnimationFrame(function(){send('frame1',ms()+'ms');});}catch(e){}});
var started=Date.now();
setInterval(function(){try{var C=window.CoffeeBreak,s=C&&C.st;var m=(Date.now()-started)+'ms '+(C?'CB ':'noCB ');if(s)m+=String(s.show)+' '+String(s.phase);var snd='-';try{if(C&&C.sound!==undefined)snd=JSON.stringify(C.sound);}catch(e){snd='err';}m+=' raf='+window.__rafN+' vis='+document.visibilityState+' snd='+snd;send('tick',m);}catch(e){}},2000);
}catch(e){}
})();)JS";
    return script;
}

const juce::String& debugRestartScript()
{
    static const juce::String script = "window.__JUCE__.backend.emitEvent('cbeRestart',{})";
    return script;
}

const juce::String& debugEnterKeyScript()
{
    // Dispatches a synthetic Enter keydown and keyup to both window and document, so listeners on
    // either one see it.
    static const juce::String script =
        "['keydown','keyup'].forEach(function(t){var e=new KeyboardEvent(t,{key:'Enter',code:'Enter',keyCode:13,which:13,bubbles:true});window.dispatchEvent(e);document.dispatchEvent(e);});";
    return script;
}

const juce::String& debugCloseScript()
{
    static const juce::String script = "window.__JUCE__&&window.__JUCE__.backend.emitEvent('coffeeClose',{})";
    return script;
}

// Matching is exact and case-sensitive, and any other value yields nothing. The second member is
// true only for restart, which is offered only while restartDone is false.
std::optional<DebugAction> debugActionForSwitch (const juce::String& value, bool restartDone)
{
    if (value == "restart" && ! restartDone)
        return DebugAction { debugRestartScript(), true };
    if (value == "start")
        return DebugAction { debugEnterKeyScript(), false };
    if (value == "close")
        return DebugAction { debugCloseScript(), false };
    return std::nullopt;
}
} // namespace vorna
