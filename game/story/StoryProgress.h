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

    /** The file was present but not readable whole at the last look (see mergeGameFile). */
    bool fileUnreadable = false;
    /** lastScene and continueStage as the file held them when last read or written, so that a
        save keeps a value another instance stored meanwhile unless this one changed its own. */
    juce::String fileLastScene;
    int fileContinueStage = 0;
    /** A save found the records' lock busy: the console writes the file on a later frame. */
    bool writePending = false;
};

juce::File storyProgressFilePath();

/** Reads "pulen_hime.txt"; without it, an older "pulen_hime10.txt" beside it counts as the
    opening story seen. Malformed lines are skipped, "unlock" values outside 1..256 dropped and
    "run" clamped to 0..512. Linear in the file's length. */
StoryProgress loadStoryProgress();
/** The progress a file's text holds (the parse of loadStoryProgress). */
StoryProgress storyProgressFromText (const juce::String& text);
/** The file's text with bare LF line ends (the writer turns them into CR LF). */
juce::String storyProgressText (const StoryProgress& progress);
/** Folds the progress another instance saved into this one: seen entries and unlocked stages
    are never forgotten (the file's new ones are added after this one's), and the last pool scene
    and the continue stage follow the file's value, whatever it is (none and 0 included), unless
    this one changed its own since the file was last read or written. The file's values become
    the ones last read. */
void mergeStoryProgress (StoryProgress& progress, const StoryProgress& onDisk);
/** Writes the file merged with what it holds; a silent console never calls it. False when
    nothing could be written yet (writePending says whether the lock was busy). */
bool saveStoryProgress (StoryProgress& progress);

/** The progress as text to keep until the file can be written (see DeferredRecords): the file's
    text and the last pool scene and continue stage as last read from the file, so that the later
    save keeps a choice made since over the file's. */
juce::String deferredStoryProgressText (const StoryProgress& progress);
/** Saves progress kept as deferredStoryProgressText, merged with the file; true when the file
    holds it. Its last pool scene and continue stage replace the file's only while the file
    still holds the values they were chosen against: a choice saved since wins. */
bool saveDeferredStoryProgress (const juce::String& text);

/** Keys of the seen list: a repeating scene is marked per stage, milestones per scene. */
juce::String sceneSeenKey (const juce::String& sceneId, int every, int stage);
juce::String rescueMilestoneKey (const juce::String& sceneId, int milestone);
juce::String poolStageKey (int stage);
} // namespace vorna
