#include "game/story/StoryProgress.h"
#include "plugin/Folders.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace vorna;

namespace
{
// Loading story progress from a file of n seen lines (each about 13 bytes; 80,000 lines is
// 1 MB), all distinct, as the console's constructor does on the message thread. The load must
// grow linearly: the complexity fit below reports the exponent.
void storyProgressLoad (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("vorna-story-bench");
    folder.createDirectory();
    gameSettingsFolderOverride() = folder;

    const int lines = (int) state.range (0);
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "seen s" + std::to_string (i) + "\r\n";
    storyProgressFilePath().replaceWithData (text.data(), text.size());

    for (auto _ : state)
    {
        auto progress = loadStoryProgress();
        benchmark::DoNotOptimize (progress.seenScenes.size());
    }

    state.SetComplexityN (lines);
    state.counters["file_kb"] = (double) storyProgressFilePath().getSize() / 1024.0;
    gameSettingsFolderOverride() = juce::File();
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (storyProgressLoad)->Arg (10000)->Arg (20000)->Arg (40000)->Arg (80000)->Unit (benchmark::kMillisecond)->Complexity();
