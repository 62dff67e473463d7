#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** In a plug-in the web view's page process is JUCE's helper, written into the helper folder
    (webViewHelperFolder) under a fresh random name for every web view; WebKit names its data and
    cache folders after that name, so each opening leaves two folders behind. A folder of that
    form whose helper file no longer exists belongs to a web view that has ended: it is removed,
    unless a running process's program is a helper of that name (its file may have gone while it
    runs). Returns how many went. */
int sweepStaleWebViewFolders (const juce::File& helperFolder, const juce::Array<juce::File>& bases);

/** Removes the helper programs that web views of ended processes (a crashed host) left in the
    helper folder, so that their folders are swept too: those with the helper name form that no
    process runs and that are more than a minute old (a host may be about to start one it just
    wrote). A process runs a file when its program is that very file (same device and inode),
    wherever links put either. The web view check's copies and the hidden files a write of a
    helper leaves go by the same rule. Returns how many went. */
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

/** Why someone other than this user or root could change what `folder` leads to, naming the
    first folder on the way that breaks the rule (with its owner and mode, and the group that may
    write to it); empty when no one else can. Walking from / down to the folder, links followed
    (the folders a link stands in are walked too), every folder must belong to root or this user
    and be writable by no one else, except a sticky folder whose next entry on the way belongs to
    root or this user. Group write counts as no one else's when the group is this user's own and
    holds nobody else (whyGroupIsShared: the private group that makes a umask 002 user's ~/.cache
    0775). The folder itself must exist. */
juce::String whyOthersCanChangeFolder (const juce::File& folder);

/** Whether only this user or root can change what `folder` leads to (whyOthersCanChangeFolder). */
bool isFolderOnlyUserControlled (const juce::File& folder);

/** The private helper folder, or why there is none. */
struct PrivateHelperFolder
{
    juce::File folder;     // empty when there is none
    juce::String problem;  // why there is none
};

/** webViewHelperFolder, made 0700 when missing. Empty unless it is a folder (not a link) of this
    user's that no one else may write to, which a group- or other-writable one of ours is made, and
    unless no one else can change the folders on its way (whyOthersCanChangeFolder, by the same
    rule, private group included; checked for the cache folder before the helper folder is made
    in it). */
PrivateHelperFolder checkPrivateWebViewHelperFolder();
juce::File privateWebViewHelperFolder();

/** Whether a name in the helper folder is one of the web view check's copies of the helper. */
bool isWebViewProbeCopyName (const juce::String& name);

/** A new name of that form. */
juce::String newWebViewProbeCopyName();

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
