#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** In a plug-in the web view's page process is JUCE's helper, copied to the temporary folder under
    a fresh random name for every web view; WebKit names its data and cache folders after that
    name, so each opening leaves two folders behind. A folder of that form whose helper file no
    longer exists belongs to a web view that has ended: it is removed. Returns how many went. */
int sweepStaleWebViewFolders (const juce::File& temporaryFolder, const juce::Array<juce::File>& bases);

/** The same over the user's data and cache folders (XDG_DATA_HOME, XDG_CACHE_HOME or their
    defaults below HOME) and the temporary folder. */
int sweepStaleWebViewFolders();

/** Whether a folder name is one WebKit made for a web view's helper. */
bool isWebViewHelperFolderName (const juce::String& name);

/** The names of the web view helpers now in the temporary folder. */
juce::StringArray webViewHelperNames (const juce::File& temporaryFolder);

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
bool linkWebViewStorage (const juce::File& temporaryFolder, const juce::File& dataHome, const juce::String& helperName,
                         const juce::File& storage);

/** The same for the one helper that appeared since `helpersBefore` was taken, over the user's
    data folder, with `storage` = the settings folder's "WebView2" (the web view's user-data
    folder). Nothing when no helper or more than one appeared (another plug-in's, perhaps). */
bool linkNewWebViewStorage (const juce::StringArray& helpersBefore);
} // namespace vorna
