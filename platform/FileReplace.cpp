#include "platform/FileReplace.h"

namespace vorna
{
bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes)
{
    // Replacing a folder cannot succeed, and the temporary-file swap would retry for a while first.
    if (target == juce::File() || target.isDirectory())
        return false;

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;
        if (numBytes > 0 && ! out.write (data, numBytes))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // The stream's flush does not report a short write (a full disk), so the length is
    // checked before the old file is replaced.
    if (temp.getFile().getSize() != (juce::int64) numBytes)
        return false;

    return temp.overwriteTargetFileWithTemporary();
}
} // namespace vorna
