#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** Game language indices; the game's text tables have five columns in this order. */
enum GameLanguage { gameJapanese = 0, gameEnglish = 1, gameChinese = 2, gameKorean = 3, gameSpanish = 4 };

/** The first language of the list the game knows ("ja_JP.UTF-8", "ko", "zh-Hans" ...: the
    code before "-", "_" or "."), English when none is known. */
int gameLanguageFromPreferences (const juce::StringArray& preferred);

/** The user's preferred interface languages in order, from LANGUAGE (a colon list), LC_ALL,
    LC_MESSAGES and LANG; "C" and "POSIX" stand for no preference. */
juce::StringArray preferredLanguagesFromEnvironment();
} // namespace vorna
