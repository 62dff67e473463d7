// Checks the five scene scripts: sections, keys, page sizes and glyphs.
// Usage: vorna-scenecheck [folder with hime_scenes*.txt]   (default: resources/game/embed)
#include "game/story/SceneScriptCheck.h"

#include <iostream>

int main (int argc, char* argv[])
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "resources/game/embed");
    int failures = 0;
    for (int language = 0; language < 5; ++language)
    {
        const auto problems = vorna::SceneScriptCheck::checkScriptFiles (folder, language);
        const auto name = vorna::SceneScriptCheck::scriptFileName (language);
        if (problems.isEmpty())
        {
            std::cout << name << ": ok\n";
            continue;
        }
        ++failures;
        for (const auto& p : problems)
            std::cout << name << ": " << p << "\n";
    }
    return failures == 0 ? 0 : 1;
}
