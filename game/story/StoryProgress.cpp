#include "game/story/StoryProgress.h"

#include "game/records/GameFiles.h"

#include <algorithm>

namespace vorna
{
bool StoryProgress::isUnlocked (int stage) const
{
    return std::find (unlockedStages.begin(), unlockedStages.end(), stage) != unlockedStages.end();
}

void StoryProgress::addUnlocked (int stage)
{
    if (stage >= 1 && stage <= 256 && ! isUnlocked (stage))
        unlockedStages.push_back (stage);
}

juce::File storyProgressFilePath()
{
    return gameRecordFile ("pulen_hime.txt");
}

StoryProgress loadStoryProgress()
{
    StoryProgress progress;
    const auto file = storyProgressFilePath();

    if (! isPresentFile (file))
    {
        if (isPresentFile (gameRecordFile ("pulen_hime10.txt")))
            progress.seenScenes.add ("story10");
        return progress;
    }

    juce::StringArray lines;
    lines.addLines (readGameFile (file));
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        auto rest = [&line] (int prefixLength) { return line.substring (prefixLength).trim(); };

        if (line.startsWith ("seen "))
        {
            progress.addSeen (rest (5));
        }
        else if (line.startsWith ("last "))
        {
            progress.lastScene = rest (5);
        }
        else if (line.startsWith ("run "))
        {
            progress.continueStage = (int) leadingInteger (rest (4), 0, 512);
        }
        else if (line.startsWith ("unlock "))
        {
            const auto stage = leadingInteger (rest (7), -1, 257);
            progress.addUnlocked ((int) stage);
        }
    }
    return progress;
}

juce::String storyProgressText (const StoryProgress& progress)
{
    juce::String text;
    for (const auto& s : progress.seenScenes)
        text << "seen " << s << "\n";
    for (auto stage : progress.unlockedStages)
        text << "unlock " << juce::String (stage) << "\n";
    if (progress.lastScene.isNotEmpty())
        text << "last " << progress.lastScene << "\n";
    if (progress.continueStage > 0)
        text << "run " << juce::String (progress.continueStage) << "\n";
    return text;
}

bool saveStoryProgress (const StoryProgress& progress)
{
    return writeGameFile (storyProgressFilePath(), storyProgressText (progress));
}

juce::String sceneSeenKey (const juce::String& sceneId, int every, int stage)
{
    return every <= 0 ? sceneId : sceneId + "@" + juce::String (stage);
}

juce::String rescueMilestoneKey (const juce::String& sceneId, int milestone)
{
    return sceneId + "#" + juce::String (milestone);
}

juce::String poolStageKey (int stage)
{
    return "pool@" + juce::String (stage);
}
} // namespace vorna
