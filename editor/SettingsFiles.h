#pragma once

#include "platform/FileReplace.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace vorna
{
/** The largest settings file that is read at all; the real ones hold a few bytes. */
inline constexpr size_t maxSettingsFileBytes = 1048576;

/** The whole text of a file in the settings folder, decoded as juce::File::loadFileAsString
    decodes it, or nothing when the folder is unknown or the file is missing, is not a regular
    file (a folder, FIFO or device), cannot be read or is larger than maxSettingsFileBytes.
    Never blocks (platform::readRegularFile). */
std::optional<juce::String> readSettingsFileText (const juce::String& fileName);

/** The same text trimmed. */
std::optional<juce::String> readSettingsText (const juce::String& fileName);

/** Replaces a file in the settings folder with the text (UTF-8, no byte-order mark, no line
    ending added) through replaceFileContents, creating the folder first. Does nothing
    when the settings folder is unknown; a failed write is ignored by callers. */
bool writeSettingsText (const juce::String& fileName, const juce::String& text);

/** Decimal integer with an optional sign and leading digits; whatever follows the digits is
    ignored and no digits give 0. Empty when the value does not fit or the text is a
    non-finite word such as "nan" or "inf". */
std::optional<long long> parseDecimalInteger (const juce::String& text);

/** Decimal number in C-locale form (point as separator) whatever the process locale; the
    longest leading number counts and no number gives 0. Empty when the value is not finite
    or out of range. */
std::optional<double> parseDecimalNumber (const juce::String& text);

/** A number that is finite once held in a float; nothing otherwise (nan, inf, 1e39...). */
std::optional<float> finiteFloat (std::optional<double> number);

//==============================================================================
/** Editor language codes in index order: 0 Japanese, 1 English, 2 Korean, 3 Chinese, 4 Spanish. */
inline constexpr std::array<const char*, 5> languageCodes { "ja", "en", "ko", "zh", "es" };
inline constexpr int englishLanguageIndex = 1;

/** The system's language name from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, lower case
    ("en" for C, POSIX or nothing set). */
juce::String systemLanguageName();

/** Index of the first code the language name begins with, else English. */
int languageIndexForName (const juce::String& languageName);

/** "language.txt" when it holds exactly one code, else the system language. */
int readLanguageIndex();

//==============================================================================
/** Writes "theme.txt"; indices outside 0..15 write nothing. */
void saveTheme (int index);

//==============================================================================
inline constexpr std::array<float, 5> scalePresets { 0.5f, 0.75f, 1.0f, 1.5f, 2.0f };
inline constexpr int defaultScaleIndex = 2;
inline constexpr float minScaleFactor = 0.5f;
inline constexpr float maxScaleFactor = 2.5f;

/** Nearest preset to v; ties keep the smaller preset. */
int scalePresetIndex (float v);

/** The preset index "scale.txt" stands for: 0..4, default 2. */
int readScaleIndex();

/** The interface scale "scale.txt" stands for: 0.5..2.5, default 1.0. */
float readScaleFactor();

/** Writes "scale.txt" as a preset index; indices outside 0..4 write nothing. */
void saveScaleIndex (int index);

/** Writes "scale.txt" as a free factor with three decimal places; non-finite values write nothing. */
void saveScaleFactor (float factor);
} // namespace vorna
