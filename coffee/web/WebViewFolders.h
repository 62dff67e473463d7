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
} // namespace vorna
