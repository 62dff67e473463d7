/*
 * Reads and writes the story record as lines keyed "seen", "unlock", "last" and "run", and
 * reconciles it with whatever the file holds at save time. storyProgressFromText is the one
 * parser, used by load, by the save's merge callback and by the deferred path; storyProgressText
 * is the one writer. fileLastScene and fileContinueStage hold the values the file had when last
 * read or written. They let mergeStoryProgress tell whether this instance changed lastScene or
 * continueStage itself, and they advance only after a successful write. Deferred text carries that
 * pair in two extra "base" lines so a later save can rebuild it.
 */
#include "game/story/StoryProgress.h"

#include "game/records/GameFiles.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace vorna
{
bool StoryProgress::isUnlocked (int stage) const
{
    // A linear search is enough here: addUnlocked keeps the list to at most 256 distinct stages.
    return std::find (unlockedStages.begin(), unlockedStages.end(), stage) != unlockedStages.end();
}

void StoryProgress::addUnlocked (int stage)
{
    // Values outside 1..256 are dropped silently, as are repeats, so the list keeps its first-seen
    // order.
    if (stage >= 1 && stage <= 256 && ! isUnlocked (stage))
        unlockedStages.push_back (stage);
}

juce::File storyProgressFilePath()
{
    return gameRecordFile ("pulen_hime.txt");
}

StoryProgress storyProgressFromText (const juce::String& text)
{
    StoryProgress progress;
    // A set beside the list keeps a long file linear: the list's own search is per entry.
    std::unordered_set<juce::String> seen;
    juce::StringArray lines;
    lines.addLines (text);
    // Each line is trimmed before its key is tested, so indented lines still count, and lines with
    // any other key are skipped. For "last" and "run" the final occurrence wins.
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        auto rest = [&line] (int prefixLength) { return line.substring (prefixLength).trim(); };

        if (line.startsWith ("seen "))
        {
            auto entry = rest (5);
            // A repeated "seen" entry keeps only its first position.
            if (seen.insert (entry).second)
                progress.seenScenes.add (std::move (entry));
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
            // The bounds lie one step outside 1..256, so an out-of-range or unparsable value lands
            // on -1 or 257, which addUnlocked rejects.
            const auto stage = leadingInteger (rest (7), -1, 257);
            progress.addUnlocked ((int) stage);
        }
    }
    // The parsed values become the baseline that later merges compare against.
    progress.fileLastScene = progress.lastScene;
    progress.fileContinueStage = progress.continueStage;
    return progress;
}

StoryProgress loadStoryProgress()
{
    const auto read = readGameFileText (storyProgressFilePath());
    if (read.isOk())
        return storyProgressFromText (read.text);

    StoryProgress progress;
    // A file that exists but cannot be read whole is flagged and then passed to mergeGameFile on
    // save. Only a file that is not there falls back to the older record, which counts as
    // "story10" seen.
    if (read.isUnreadable())
        progress.fileUnreadable = true;
    else if (isPresentFile (gameRecordFile ("pulen_hime10.txt")))
        progress.seenScenes.add ("story10");
    return progress;
}

juce::String storyProgressText (const StoryProgress& progress)
{
    // Built as bytes: every append to a juce::String measures the whole string first, which
    // would make a long list quadratic.
    std::string text;
    for (const auto& s : progress.seenScenes)
        text.append ("seen ").append (s.toStdString()).append ("\n");
    for (auto stage : progress.unlockedStages)
        text.append ("unlock ").append (std::to_string (stage)).append ("\n");
    // "last" and "run" are left out when empty or 0, which the parser reads back as exactly those
    // defaults.
    if (progress.lastScene.isNotEmpty())
        text.append ("last ").append (progress.lastScene.toStdString()).append ("\n");
    if (progress.continueStage > 0)
        text.append ("run ").append (std::to_string (progress.continueStage)).append ("\n");
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

void mergeStoryProgress (StoryProgress& progress, const StoryProgress& onDisk)
{
    // The set is seeded with this instance's entries, so the file's new entries are appended after
    // them in the file's order.
    std::unordered_set<juce::String> seen (progress.seenScenes.begin(), progress.seenScenes.end());
    for (const auto& entry : onDisk.seenScenes)
        if (seen.insert (entry).second)
            progress.seenScenes.add (entry);
    for (auto stage : onDisk.unlockedStages)
        progress.addUnlocked (stage);

    // Example: the baseline was "a" and this instance still has "a" while the file now holds "b",
    // so "b" is taken. Had this instance changed to "c", "c" would stay.
    if (progress.lastScene == progress.fileLastScene)
        progress.lastScene = onDisk.lastScene;
    if (progress.continueStage == progress.fileContinueStage)
        progress.continueStage = onDisk.continueStage;
    // The file's values become the new baseline whichever side won.
    progress.fileLastScene = onDisk.lastScene;
    progress.fileContinueStage = onDisk.continueStage;
}

namespace
{
// keptAside: progress a closed console kept aside. Its last pool scene and continue stage were
// chosen against the values it last read; a file holding other values now got a later choice,
// which stays.
bool saveStoryProgressMerged (StoryProgress& progress, bool keptAside)
{
    const auto result = mergeGameFile (storyProgressFilePath(), progress.fileUnreadable,
                                       [&progress, keptAside] (const GameFileText& onDisk) -> std::optional<juce::String>
                                       {
                                           if (onDisk.isOk())
                                           {
                                               const auto disk = storyProgressFromText (onDisk.text);
                                               // Resetting to the baseline makes the merge below
                                               // take the file's value. Example: kept "c" was
                                               // chosen against "a", but the file now says "b", so
                                               // "b" is kept.
                                               if (keptAside && disk.lastScene != progress.fileLastScene)
                                                   progress.lastScene = progress.fileLastScene;
                                               if (keptAside && disk.continueStage != progress.fileContinueStage)
                                                   progress.continueStage = progress.fileContinueStage;
                                               mergeStoryProgress (progress, disk);
                                           }
                                           // When the file's text is not available as ok, the
                                           // progress is offered unmerged.
                                           return storyProgressText (progress);
                                       });
    const bool written = noteRecordWrite (result, progress.writePending);
    // Only a real write advances the baseline, so an unwritten save keeps comparing against the
    // old file values.
    if (written)
    {
        progress.fileLastScene = progress.lastScene;
        progress.fileContinueStage = progress.continueStage;
    }
    return written;
}
} // namespace

bool saveStoryProgress (StoryProgress& progress)
{
    return saveStoryProgressMerged (progress, false);
}

namespace
{
// Lines the story file never holds (its keys are "seen", "unlock", "last" and "run").
constexpr const char* baseLastPrefix = "base last ";
constexpr const char* baseRunPrefix = "base run ";
} // namespace

juce::String deferredStoryProgressText (const StoryProgress& progress)
{
    // These lines come after the normal text. The parser ignores them because no known key prefix
    // matches them. The run value is written even when it is 0.
    return storyProgressText (progress) + baseLastPrefix + progress.fileLastScene + "\n"
           + baseRunPrefix + juce::String (progress.fileContinueStage) + "\n";
}

bool saveDeferredStoryProgress (const juce::String& text)
{
    // The normal keys are parsed first, which sets the baseline to the kept values themselves. The
    // base lines then override that baseline. Unlike the parser, this scan does not trim a line
    // before testing its prefix.
    auto kept = storyProgressFromText (text);
    juce::StringArray lines;
    lines.addLines (text);
    for (const auto& line : lines)
    {
        if (line.startsWith (baseLastPrefix))
            kept.fileLastScene = line.fromFirstOccurrenceOf (baseLastPrefix, false, false).trim();
        else if (line.startsWith (baseRunPrefix))
            kept.fileContinueStage = (int) leadingInteger (line.fromFirstOccurrenceOf (baseRunPrefix, false, false), 0, 512);
    }
    return saveStoryProgressMerged (kept, true);
}

juce::String sceneSeenKey (const juce::String& sceneId, int every, int stage)
{
    // Only the sign of every matters: ("s", 0, 7) gives "s", while ("s", 3, 7) gives "s@7".
    return every <= 0 ? sceneId : sceneId + "@" + juce::String (stage);
}

juce::String rescueMilestoneKey (const juce::String& sceneId, int milestone)
{
    // Example: ("s", 2) gives "s#2".
    return sceneId + "#" + juce::String (milestone);
}

juce::String poolStageKey (int stage)
{
    // Example: stage 5 gives "pool@5".
    return "pool@" + juce::String (stage);
}
} // namespace vorna
