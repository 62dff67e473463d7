/*
 * Reads and writes the small text files of the settings folder and turns their text into language,
 * theme and scale choices. Every read goes through readSettingsFileText and every write through
 * writeSettingsText; both give up when the folder is unknown. Numbers are parsed in C-locale form
 * by hand-built parsers on top of std::from_chars. readLanguageIndex keeps its last parse in one
 * process-wide cache guarded by a mutex and reads the file again only when its stat stamp or path
 * changes. The scale file holds either a preset index or, when it contains a point, a free factor.
 */
#include "editor/SettingsFiles.h"

#include "platform/RegularFile.h"
#include "plugin/Folders.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <sys/stat.h>

namespace vorna
{
namespace
{
    // An empty juce::File stands for "no settings folder", and every caller tests against it.
    juce::File settingsFile (const juce::String& fileName)
    {
        const auto folder = getSettingsFolder();
        if (folder == juce::File())
            return {};
        return folder.getChildFile (fileName);
    }

    bool isAsciiDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    // "nan", "inf" and "infinity" after an optional sign, as a C parser would accept them.
    bool startsWithNonFiniteWord (const juce::String& text)
    {
        // Leading whitespace is trimmed as the parsers trim it, so " -NaN" is caught too; "inf"
        // also covers "infinity".
        auto t = text.trimStart();
        if (t.startsWithChar ('+') || t.startsWithChar ('-'))
            t = t.substring (1);
        return t.startsWithIgnoreCase ("nan") || t.startsWithIgnoreCase ("inf");
    }

    /** What identifies one version of a file: a replacement through a temporary file gets a
        new inode, a rewrite in place a new modification time or size. */
    struct FileStamp
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        // Nanoseconds are kept so that two writes within the same second still give different
        // stamps.
        long long modifiedSeconds = 0, modifiedNanoseconds = 0;

        bool operator== (const FileStamp&) const = default;
    };

    std::optional<FileStamp> stampOf (const juce::File& file)
    {
        struct stat info {};
        // A folder, FIFO or device counts as no file, so the caller falls back to the system
        // language.
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            return std::nullopt;
        return FileStamp { info.st_dev, info.st_ino, info.st_size, (long long) info.st_mtim.tv_sec,
                           (long long) info.st_mtim.tv_nsec };
    }

    /** The language file as last read. It is consulted on every pointer move; other
        instances may replace it at any time, so it is read again whenever it changed. */
    struct LanguageFileCache
    {
        std::mutex lock;
        juce::String path;
        std::optional<FileStamp> stamp;
        std::optional<int> index;
    };

    LanguageFileCache& languageFileCache()
    {
        // A function-local static is initialised once, thread-safely, on first use.
        static LanguageFileCache cache;
        return cache;
    }

    const char* const themeFileName = "theme.txt";
    const char* const scaleFileName = "scale.txt";
    const char* const languageFileName = "language.txt";
} // namespace

std::optional<juce::String> readSettingsFileText (const juce::String& fileName)
{
    const auto file = settingsFile (fileName);
    if (file == juce::File())
        return std::nullopt;
    // Any status other than ok (missing, not regular, unreadable, over maxSettingsFileBytes) gives
    // nothing.
    const auto read = platform::readRegularFile (file, maxSettingsFileBytes);
    if (read.status != platform::RegularFileRead::Status::ok)
        return std::nullopt;
    return juce::String::createStringFromData (read.bytes.data(), (int) read.bytes.size());
}

std::optional<juce::String> readSettingsText (const juce::String& fileName)
{
    if (auto text = readSettingsFileText (fileName))
        return text->trim();
    return std::nullopt;
}

bool writeSettingsText (const juce::String& fileName, const juce::String& text)
{
    const auto file = settingsFile (fileName);
    // A folder with the file's name would make the replacement impossible, so it is refused up
    // front.
    if (file == juce::File() || file.isDirectory())
        return false;
    // createDirectory also succeeds when the folder already exists.
    if (! file.getParentDirectory().createDirectory())
        return false;
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating null, which is left out of the file.
    return replaceFileContents (file, utf8.getAddress(), utf8.sizeInBytes() - 1);
}

std::optional<long long> parseDecimalInteger (const juce::String& text)
{
    // Checked first so that "inf" gives nothing instead of 0 from the digit scan.
    if (startsWithNonFiniteWord (text))
        return std::nullopt;

    const auto utf8 = text.trimStart().toStdString();
    size_t pos = 0;
    bool negative = false;
    // The sign is taken here because from_chars into an unsigned type accepts none.
    if (pos < utf8.size() && (utf8[pos] == '+' || utf8[pos] == '-'))
        negative = utf8[pos++] == '-';

    size_t end = pos;
    while (end < utf8.size() && isAsciiDigit ((juce::juce_wchar) utf8[end]))
        ++end;
    // No digits, as in "abc" or "-", give 0 rather than nothing.
    if (end == pos)
        return 0;

    unsigned long long magnitude = 0;
    const auto result = std::from_chars (utf8.data() + pos, utf8.data() + end, magnitude);
    // Only a negative value may reach max + 1, so "-9223372036854775808" is accepted and
    // "9223372036854775808" gives nothing; from_chars reports out_of_range beyond unsigned long
    // long.
    const auto limit = (unsigned long long) std::numeric_limits<long long>::max();
    if (result.ec != std::errc() || magnitude > limit + (negative ? 1u : 0u))
        return std::nullopt;
    if (negative)
        return magnitude == limit + 1u ? std::numeric_limits<long long>::min() : -(long long) magnitude;
    return (long long) magnitude;
}

std::optional<float> finiteFloat (std::optional<double> number)
{
    if (! number.has_value())
        return std::nullopt;
    // A double outside float range becomes infinity on conversion, so 1e39 gives nothing here.
    const auto f = (float) *number;
    if (! std::isfinite (f))
        return std::nullopt;
    return f;
}

std::optional<double> parseDecimalNumber (const juce::String& text)
{
    if (startsWithNonFiniteWord (text))
        return std::nullopt;

    const auto utf8 = text.trimStart().toStdString();
    const char* begin = utf8.data();
    const char* const end = begin + utf8.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-'))
        negative = *begin++ == '-';
    // from_chars takes neither a plus sign nor a second sign; a C parser would stop there too.
    if (begin != end && (*begin == '+' || *begin == '-'))
        return 0.0;

    double value = 0.0;
    // general accepts both fixed and scientific forms, and from_chars ignores the process locale.
    const auto result = std::from_chars (begin, end, value, std::chars_format::general);
    // invalid_argument means no number starts here, as in "abc" or ".", which counts as 0.
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // out_of_range, as for "1e400", gives nothing.
    if (result.ec != std::errc() || ! std::isfinite (value))
        return std::nullopt;
    // The sign taken off by hand is put back, so "-0" yields negative zero.
    return negative ? -value : value;
}

//==============================================================================
juce::String systemLanguageName()
{
    juce::String name;
    if (const char* language = std::getenv ("LANGUAGE"))
    {
        // A priority list such as "fr:de"; the first entry decides.
        auto entries = juce::StringArray::fromTokens (language, ":", "");
        // Empty entries are dropped, so ":fr" uses "fr"; when every entry is empty, entries[0] is
        // an empty string and the loop below takes over.
        entries.removeEmptyStrings();
        name = entries[0];
    }
    // The first variable set to a non-empty value wins, checked in this order.
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        if (name.isNotEmpty())
            break;
        if (const char* value = std::getenv (variable))
            name = value;
    }

    // "de_AT.UTF-8@euro" -> "de"
    name = name.upToFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf ("@", false, false).trim();
    if (name.isEmpty() || name == "C" || name == "POSIX")
        return "en";
    // "pt_BR" gives "pt"; the result is capped at 255 characters.
    return name.upToFirstOccurrenceOf ("_", false, false).substring (0, 255).toLowerCase();
}

int languageIndexForName (const juce::String& languageName)
{
    const auto lower = languageName.toLowerCase();
    // Prefix match in code order, so "korean" gives 2 and an unmatched name gives English.
    for (size_t i = 0; i < languageCodes.size(); ++i)
        if (lower.startsWith (languageCodes[i]))
            return (int) i;
    return englishLanguageIndex;
}

int readLanguageIndex()
{
    std::optional<int> fromFile;
    if (const auto file = settingsFile (languageFileName); file != juce::File())
    {
        // A missing or non-regular file leaves the cache untouched and falls through to the system
        // language.
        if (const auto stamp = stampOf (file))
        {
            auto& cache = languageFileCache();
            const std::scoped_lock hold (cache.lock);
            // The whole stamp is compared, so an inode, size or time change triggers a reread, and
            // a different path covers a moved settings folder.
            if (cache.stamp != stamp || cache.path != file.getFullPathName())
            {
                // Cleared first, so unreadable or unmatched text is cached as "no index" under
                // this stamp and is not read again until the file changes.
                cache.index.reset();
                // Only an exact match after trimming counts: "en\n" gives 1, "english" gives none.
                if (const auto text = readSettingsText (languageFileName))
                    for (size_t i = 0; i < languageCodes.size() && ! cache.index.has_value(); ++i)
                        if (*text == languageCodes[i])
                            cache.index = (int) i;
                cache.path = file.getFullPathName();
                cache.stamp = stamp;
            }
            fromFile = cache.index;
        }
    }
    return fromFile.has_value() ? *fromFile : languageIndexForName (systemLanguageName());
}

//==============================================================================
void saveTheme (int index)
{
    if (index >= 0 && index <= 15)
        writeSettingsText (themeFileName, juce::String (index));
}

//==============================================================================
int scalePresetIndex (float v)
{
    // Scanning starts from the default 1.0 and only a strictly closer preset replaces it; 1.4 ends
    // at index 3 (1.5), and NaN keeps 2.
    int candidate = defaultScaleIndex;
    for (int i = 0; i < (int) scalePresets.size(); ++i)
        if (std::abs (scalePresets[(size_t) i] - v) < std::abs (scalePresets[(size_t) candidate] - v))
            candidate = i;
    return candidate;
}

int readScaleIndex()
{
    const auto text = readSettingsText (scaleFileName);
    if (! text.has_value())
        return defaultScaleIndex;

    // A point marks a free factor; "1.8" maps to the nearest preset, index 4 (2.0).
    if (text->containsChar ('.'))
    {
        const auto value = parseDecimalNumber (*text);
        return value.has_value() ? scalePresetIndex ((float) *value) : defaultScaleIndex;
    }

    const auto value = parseDecimalInteger (*text);
    // "3" gives 3 and "7" or "-1" the default 2; text without digits parses as 0 and so selects
    // index 0.
    return (value.has_value() && *value >= 0 && *value < (long long) scalePresets.size()) ? (int) *value
                                                                                           : defaultScaleIndex;
}

float readScaleFactor()
{
    if (const auto text = readSettingsText (scaleFileName); text.has_value() && text->containsChar ('.'))
    {
        // A value too large for float is as invalid as a non-finite one.
        if (const auto value = parseDecimalNumber (*text); value.has_value() && std::isfinite ((float) *value))
            return juce::jlimit (minScaleFactor, maxScaleFactor, (float) *value);
        // Point text that does not parse gives the default factor 1.0.
        return scalePresets[(size_t) defaultScaleIndex];
    }
    // Integer text goes through readScaleIndex, which reads the file a second time.
    return scalePresets[(size_t) readScaleIndex()];
}

void saveScaleIndex (int index)
{
    if (index >= 0 && index < (int) scalePresets.size())
        writeSettingsText (scaleFileName, juce::String (index));
}

void saveScaleFactor (float factor)
{
    // Three decimals always write a point, so the file reads back as a factor: 1.25 becomes
    // "1.250", and 3.0 is clamped to "2.500".
    if (std::isfinite (factor))
        writeSettingsText (scaleFileName, juce::String (juce::jlimit (minScaleFactor, maxScaleFactor, factor), 3));
}
} // namespace vorna
