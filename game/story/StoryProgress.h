#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace vorna
{
/** What the player has been shown: seen scenes and marks, stages the roulette opened, the last
    pool scene and the stage to continue from. Persisted in "pulen_hime.txt". */
struct StoryProgress
{
    juce::StringArray seenScenes;        // insertion order, no duplicates
    std::vector<int> unlockedStages;     // first-world stage numbers 1..256, no duplicates
    juce::String lastScene;
    int continueStage = 0;               // 0..512, 0 = none

    bool hasSeen (const juce::String& entry) const { return seenScenes.contains (entry, false); }
    /** Adds the entry unless it is already there (exact, case-sensitive). */
    void addSeen (const juce::String& entry) { seenScenes.addIfNotAlreadyThere (entry, false); }
    bool isUnlocked (int stage) const;
    void addUnlocked (int stage);
    bool isStory10Seen() const { return hasSeen ("story10"); }
};

juce::File storyProgressFilePath();

/** Reads "pulen_hime.txt"; without it, an older "pulen_hime10.txt" beside it counts as the
    opening story seen. Malformed lines are skipped, "unlock" values outside 1..256 dropped and
    "run" clamped to 0..512. */
StoryProgress loadStoryProgress();
/** The file's text with bare LF line ends (the writer turns them into CR LF). */
juce::String storyProgressText (const StoryProgress& progress);
/** Writes the file; a silent console never calls it. False when nothing was written. */
bool saveStoryProgress (const StoryProgress& progress);

/** Keys of the seen list: a repeating scene is marked per stage, milestones per scene. */
juce::String sceneSeenKey (const juce::String& sceneId, int every, int stage);
juce::String rescueMilestoneKey (const juce::String& sceneId, int milestone);
juce::String poolStageKey (int stage);
} // namespace vorna
