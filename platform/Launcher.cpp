#include "platform/Launcher.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vorna::platform
{
namespace
{
    LaunchFunction& replacement()
    {
        static LaunchFunction f;
        return f;
    }

    bool launchProcess (const juce::StringArray& arguments)
    {
        // Children that have ended are reaped here; until then they stay listed, so none is
        // left behind as a zombie for long.
        static std::vector<std::unique_ptr<juce::ChildProcess>> children;
        children.erase (std::remove_if (children.begin(), children.end(),
                                        [] (const auto& c) { return ! c->isRunning(); }),
                        children.end());

        if (arguments.isEmpty() || arguments[0].isEmpty())
            return false;

        auto child = std::make_unique<juce::ChildProcess>();
        // No output is read, so none is wanted: the child writes to /dev/null instead of a pipe.
        if (! child->start (arguments, 0))
            return false;
        children.push_back (std::move (child));
        return true;
    }
} // namespace

bool launch (const juce::StringArray& arguments)
{
    if (const auto& f = replacement())
        return f (arguments);
    return launchProcess (arguments);
}

void setLauncher (LaunchFunction launcher)
{
    replacement() = std::move (launcher);
}

bool openWithDesktop (const juce::String& pathOrAddress)
{
    if (pathOrAddress.isEmpty())
        return false;
    return launch ({ "xdg-open", pathOrAddress });
}
} // namespace vorna::platform
