/*
 * Turns locale names into one of the game's five language indices. The environment list is
 * gathered in priority order, then the first entry whose leading code the game knows picks the
 * language.
 */
#include "game/engine/GameLanguage.h"

#include <cstdlib>

namespace vorna
{
int gameLanguageFromPreferences (const juce::StringArray& preferred)
{
    // Each code's position equals its GameLanguage value, so the matched index is returned as is.
    static constexpr const char* codes[] = { "ja", "en", "zh", "ko", "es" };
    for (const auto& entry : preferred)
    {
        // The three cuts run in turn, so any separator ends the code: "zh_CN.UTF-8" becomes "zh"
        // and "es-419" becomes "es".
        const auto code = entry.upToFirstOccurrenceOf ("-", false, false)
                              .upToFirstOccurrenceOf ("_", false, false)
                              .upToFirstOccurrenceOf (".", false, false)
                              .trim()
                              .toLowerCase();
        for (int i = 0; i < 5; ++i)
            if (code == codes[i])
                return i;
    }
    return gameEnglish;
}

juce::StringArray preferredLanguagesFromEnvironment()
{
    juce::StringArray result;
    auto addValue = [&result] (const char* name, bool colonList)
    {
        const char* value = std::getenv (name);
        if (value == nullptr || *value == 0)
            return;
        juce::StringArray parts;
        if (colonList)
            parts.addTokens (juce::String::fromUTF8 (value), ":", "");
        else
            parts.add (juce::String::fromUTF8 (value));
        for (const auto& p : parts)
            if (p.isNotEmpty() && p != "C" && p != "POSIX" && ! p.startsWith ("C."))
                result.add (p);
    };
    addValue ("LANGUAGE", true);
    addValue ("LC_ALL", false);
    addValue ("LC_MESSAGES", false);
    addValue ("LANG", false);
    return result;
}
} // namespace vorna
