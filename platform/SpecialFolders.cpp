#include "platform/SpecialFolders.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace vorna::platform
{
namespace
{
    struct Roots
    {
        juce::File applicationData, documents, pictures;
    };

    std::mutex& rootsLock()
    {
        static std::mutex m;
        return m;
    }

    std::optional<Roots>& overrideRoots()
    {
        static std::optional<Roots> roots;
        return roots;
    }

    // A usable base is an absolute path below the root; anything else counts as a failed lookup.
    juce::File usable (const juce::File& f)
    {
        const auto path = f.getFullPathName();
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || f == juce::File ("/"))
            return {};
        return f;
    }

    // HOME wins when it is set, as in JUCE's own lookup; a relative one is not usable either.
    bool homeIsUsable()
    {
        if (const char* home = std::getenv ("HOME"))
            return home[0] == '/' && usable (juce::File (juce::CharPointer_UTF8 (home))) != juce::File();
        return usable (juce::File::getSpecialLocation (juce::File::userHomeDirectory)) != juce::File();
    }

    juce::File lookUp (juce::File Roots::*member, juce::File::SpecialLocationType type)
    {
        {
            const std::lock_guard<std::mutex> lock (rootsLock());
            if (const auto& roots = overrideRoots())
                return usable ((*roots).*member);
        }
        // JUCE resolves every per-user folder from "~": with an empty or unusable home they
        // would land below the file-system root ("/Pictures"), so they count as failed lookups.
        if (! homeIsUsable())
            return {};
        return usable (juce::File::getSpecialLocation (type));
    }
} // namespace

juce::File userApplicationDataFolder()
{
    return lookUp (&Roots::applicationData, juce::File::userApplicationDataDirectory);
}

juce::File userDocumentsFolder()
{
    return lookUp (&Roots::documents, juce::File::userDocumentsDirectory);
}

juce::File userPicturesFolder()
{
    return lookUp (&Roots::pictures, juce::File::userPicturesDirectory);
}

void setFolderRoots (const juce::File& applicationData, const juce::File& documents, const juce::File& pictures)
{
    const std::lock_guard<std::mutex> lock (rootsLock());
    overrideRoots() = Roots { applicationData, documents, pictures };
}

void clearFolderRoots()
{
    const std::lock_guard<std::mutex> lock (rootsLock());
    overrideRoots().reset();
}
} // namespace vorna::platform
