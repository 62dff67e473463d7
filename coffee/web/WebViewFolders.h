#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** In a plug-in the web view's page process is JUCE's helper, written into the helper folder
    (webViewHelperFolder) under a fresh random name for every web view; WebKit names its data and
    cache folders after that name, so each opening leaves two folders behind. A folder of that
    form whose helper file no longer exists belongs to a web view that has ended: it is removed.
    Returns how many went. */
int sweepStaleWebViewFolders (const juce::File& helperFolder, const juce::Array<juce::File>& bases);

/** Removes the helper programs that web views of ended processes (a crashed host) left in the
    helper folder, so that their folders are swept too: those with the helper name form that no
    process of this user runs and that are more than a minute old (a host may be about to start
    one it just wrote). Returns how many went. */
int removeEndedWebViewHelpers (const juce::File& helperFolder);

/** The same over the user's data and cache folders (XDG_DATA_HOME, XDG_CACHE_HOME or their
    defaults below HOME) and the helper folder, after removeEndedWebViewHelpers. */
int sweepStaleWebViewFolders();

/** Whether a folder name is one WebKit made for a web view's helper. */
bool isWebViewHelperFolderName (const juce::String& name);

/** The names of the web view helpers now in the helper folder. */
juce::StringArray webViewHelperNames (const juce::File& helperFolder);

/** The folder the web view's helper program is written to and run from in a plug-in, the same
    one JUCE's web view uses: "juce_webview_helpers" in the user's cache folder (XDG_CACHE_HOME
    when it is an absolute path, otherwise ~/.cache). Never the shared temporary folder, where
    another user could put a program under a helper's name and which may forbid running programs. */
juce::File webViewHelperFolder();

/** webViewHelperFolder, made 0700 when missing. Empty unless it is a folder (not a link) of this
    user's that no one else may write to, which a group- or other-writable one of ours is made. */
juce::File privateWebViewHelperFolder();

/** The folder of a web view's data that holds the page's localStorage, one file per origin. */
inline constexpr const char* webViewLocalStorageName = "localstorage";

/** WebKit keeps a page's data in dataHome/<helper name>, and the helper's name is new at every
    opening, so what the page saved in localStorage is lost with the window. Pointing that folder's
    "localstorage" at storage/"localstorage" before the page first uses it (WebKit makes its other
    folders when the web view starts, the page's file only then) lets the saved game outlive the
    web view; the rest of the folder stays per opening and is swept as before, which removes the
    link and never what it leads to. Nothing is linked when the page's storage is already in use,
    when another running web view's page uses the same store (two page processes must not share
    one) or when a folder is missing; the page then keeps per-opening storage. Returns whether the
    link was made. */
bool linkWebViewStorage (const juce::File& helperFolder, const juce::File& dataHome, const juce::String& helperName,
                         const juce::File& storage);

/** The same for the one helper that appeared since `helpersBefore` was taken, over the user's
    data folder, with `storage` = the settings folder's "WebView2" (the web view's user-data
    folder). Nothing when no helper or more than one appeared (another plug-in's, perhaps). */
bool linkNewWebViewStorage (const juce::StringArray& helpersBefore);
} // namespace vorna
