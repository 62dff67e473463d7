/*
 * Tests the settings files: the theme, scale, language and stereo memory files kept in one
 * settings folder. The tests cover how their text is parsed and what each reader falls back to
 * when a file is missing, unreadable or invalid. They also check that writes replace a file
 * through a hidden temporary file, keep the old content when cut short, and skip invalid values.
 * The fixture points the platform folder roots at a fresh temporary folder before each test and
 * clears them afterwards. Language tests also set locale environment variables through
 * LocaleEnvironment, which restores them when it goes out of scope.
 */
#include "editor/SettingsFiles.h"
#include "editor/StereoMemories.h"
#include "platform/SpecialFolders.h"
#include "plugin/Folders.h"
#include "support/TestSupport.h"
#include "ui/ThemePalette.h"
#include "unit/FifoUnblocker.h"
#include "unit/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorna;

namespace
{
// Points the settings folder at a fresh folder and restores the system's folders afterwards.
class SettingsFiles : public ::testing::Test
{
protected:
    // The settings folder is derived from the redirected roots but not created here; tests that
    // need it create it through put or a save.
    void SetUp() override
    {
        root = test::makeTempFolder ("settings");
        platform::setFolderRoots (root.getChildFile ("appdata"), root.getChildFile ("docs"), root.getChildFile ("pics"));
        folder = getSettingsFolder();
        ASSERT_NE (folder, juce::File());
    }

    void TearDown() override { platform::clearFolderRoots(); }

    // The text is written without a byte-order mark or line-ending conversion, so cases such as
    // "\r\n 9 \r\n" reach the reader byte for byte.
    void put (const char* name, const juce::String& text)
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text, false, false, nullptr));
    }

    // A directory with a settings file's name makes that file unreadable as text.
    void putFolder (const char* name) { ASSERT_TRUE (folder.getChildFile (name).createDirectory()); }

    juce::String content (const char* name) const { return folder.getChildFile (name).loadFileAsString(); }

    juce::File root, folder;
};

// Sets the four locale variables for one test and puts the previous values back.
class LocaleEnvironment
{
public:
    // A null value unsets the variable, while an empty string sets it to empty. Previous values
    // are saved in the same order as names.
    LocaleEnvironment (const char* language, const char* lcAll, const char* lcMessages, const char* lang)
    {
        const char* values[] = { language, lcAll, lcMessages, lang };
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (const char* old = std::getenv (names[i]))
                saved[i] = std::string (old);
            if (values[i] != nullptr)
                ::setenv (names[i], values[i], 1);
            else
                ::unsetenv (names[i]);
        }
    }

    // Variables that were absent before are unset rather than set to empty.
    ~LocaleEnvironment()
    {
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (saved[i].has_value())
                ::setenv (names[i], saved[i]->c_str(), 1);
            else
                ::unsetenv (names[i]);
        }
    }

private:
    const std::array<const char*, 4> names { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };
    std::array<std::optional<std::string>, 4> saved;
};

ino_t inodeOf (const juce::File& f)
{
    struct stat st {};
    // Returns 0 when stat fails.
    return ::stat (f.getFullPathName().toRawUTF8(), &st) == 0 ? st.st_ino : 0;
}
} // namespace

//==============================================================================
TEST_F (SettingsFiles, ThemeIndexFromFileText)
{
    struct Case { const char* text; int index; };
    // Valid themes are 0 to 15. Leading whitespace and a plus sign are accepted, and text after
    // the digits is ignored, so "12abc" gives 12. Out-of-range, non-numeric and overflowing text
    // gives 0. 4294967299 is 2^32 + 3, so cutting it to 32 bits would give 3, yet it must read as
    // 0.
    const Case cases[] = {
        { "3", 3 },   { " 7\n", 7 },   { "15", 15 }, { "0", 0 },    { "16", 0 },  { "-1", 0 },
        { "abc", 0 }, { "", 0 },       { "12abc", 12 }, { "+5", 5 }, { "\r\n 9 \r\n", 9 },
        { "99999999999999999999999", 0 }, { "-99999999999999999999999", 0 }, { "4294967299", 0 },
        { "nan", 0 }, { "inf", 0 },
    };
    for (const auto& c : cases)
    {
        // Each case overwrites the same file.
        put ("theme.txt", c.text);
        EXPECT_EQ (readThemeIndex(), c.index) << "\"" << c.text << "\"";
    }
}

TEST_F (SettingsFiles, ThemeIndexIsZeroWithoutAReadableFile)
{
    EXPECT_EQ (readThemeIndex(), 0);
    putFolder ("theme.txt");
    EXPECT_EQ (readThemeIndex(), 0);

    // Empty roots leave no settings folder. Reads then give defaults and saves write nothing
    // anywhere.
    platform::setFolderRoots ({}, {}, {});
    EXPECT_EQ (getSettingsFolder(), juce::File());
    EXPECT_EQ (readThemeIndex(), 0);
    saveTheme (4); // nothing to write to: must not land anywhere
    EXPECT_FALSE (readSettingsText ("theme.txt").has_value());
}

TEST_F (SettingsFiles, SaveThemeWritesTheBareIndexAndCreatesTheFolder)
{
    ASSERT_FALSE (folder.exists());
    saveTheme (7);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (content ("theme.txt"), "7");
    // One byte: the bare digit with no line ending.
    EXPECT_EQ (folder.getChildFile ("theme.txt").getSize(), 1);
    EXPECT_EQ (readThemeIndex(), 7);

    saveTheme (15);
    EXPECT_EQ (content ("theme.txt"), "15");
    saveTheme (0);
    EXPECT_EQ (content ("theme.txt"), "0");
}

TEST_F (SettingsFiles, OutOfRangeSkinsAreNeverWritten)
{
    // INT_MIN is included as an extreme out-of-range value.
    for (int index : { 16, -1, 99, std::numeric_limits<int>::min() })
        saveTheme (index);
    EXPECT_FALSE (folder.getChildFile ("theme.txt").exists());

    saveTheme (9);
    for (int index : { 16, -1 })
        saveTheme (index);
    EXPECT_EQ (content ("theme.txt"), "9");
}

TEST_F (SettingsFiles, WritesReplaceTheFileThroughATemporaryFile)
{
    put ("theme.txt", "3");
    const auto target = folder.getChildFile ("theme.txt");
    const auto keep = folder.getChildFile ("keep.txt");
    // A hard link shares the file's inode, so any rewrite in place would also show through
    // keep.txt.
    ASSERT_EQ (::link (target.getFullPathName().toRawUTF8(), keep.getFullPathName().toRawUTF8()), 0);
    const auto before = inodeOf (target);

    saveTheme (9);

    // A new file took the name; the old one (still reachable through the link) was not rewritten.
    EXPECT_EQ (content ("theme.txt"), "9");
    EXPECT_NE (inodeOf (target), before);
    EXPECT_EQ (keep.loadFileAsString(), "3");

    // No temporary file stays behind.
    const auto left = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    // Only theme.txt and keep.txt.
    EXPECT_EQ (left.size(), 2);
}

TEST_F (SettingsFiles, AWriteThatCannotFinishLeavesTheGoodFile)
{
    // A full disk lets a write start and then stops it; a file-size limit does the same to
    // root. Every settings file must keep its last complete content.
    StereoMemoryBank memories, changed;
    for (int i = 0; i < numStereoMemories; ++i)
    {
        // Every slot differs between the two banks, so a partial write of changed would show up.
        memories[(size_t) i] = { true, 10.0f + (float) i, -5.0f + (float) i, i % 6, "Slot" + juce::String (i) };
        changed[(size_t) i] = { true, 50.5f, 7.25f, 1, "Changed" + juce::String (i) };
    }

    struct Case
    {
        const char* file;
        std::function<void()> writeGood, writeOther;
        // Byte limits below the length of writeOther's text. For example, 1.25 is written as
        // "1.250" (five bytes, as in the scale test) and is cut at 2. The second scale case only
        // uses 0 because its other write, "4", is one byte and would fit in 1.
        std::vector<rlim_t> limits;
    };
    // The two scale.txt cases run in order, so the second starts from the first case's final
    // content.
    const Case cases[] = {
        { "theme.txt", [] { saveTheme (3); }, [] { saveTheme (12); }, { 0, 1 } },
        { "scale.txt", [] { saveScaleIndex (1); }, [] { saveScaleFactor (1.25f); }, { 0, 2 } },
        { "scale.txt", [] { saveScaleFactor (2.125f); }, [] { saveScaleIndex (4); }, { 0 } },
        { "language.txt", [] { writeSettingsText ("language.txt", "es"); }, [] { writeSettingsText ("language.txt", "ja"); }, { 0, 1 } },
        { "s2_user.txt", [&] { saveStereoMemory (memories); }, [&] { saveStereoMemory (changed); }, { 0, 40 } },
    };

    for (const auto& c : cases)
    {
        c.writeGood();
        const auto good = content (c.file);
        ASSERT_TRUE (good.isNotEmpty()) << c.file;

        for (const auto limit : c.limits)
        {
            {
                // The limit holds only inside this block and is lifted before the content is
                // checked.
                test::FileSizeLimit guard (limit);
                c.writeOther();
            }
            EXPECT_EQ (content (c.file), good) << c.file << " limited to " << (int) limit << " bytes";
            // Temporary files are hidden, so counting with and without hidden files matches only
            // when none is left.
            EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*").size(),
                       folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size())
                << "no temporary file stays behind";
        }

        c.writeOther();
        EXPECT_NE (content (c.file), good) << c.file << ": without a limit the write goes through";
    }

    // The last stereo write in the loop was the changed bank.
    StereoMemoryBank loaded;
    loadStereoMemory (loaded);
    EXPECT_EQ (loaded[5].name, "Changed5");
}

TEST_F (SettingsFiles, AFolderInPlaceOfAFileIsLeftAlone)
{
    // A directory in place of the theme file is not replaced, and other settings are still written
    // beside it.
    putFolder ("theme.txt");
    saveTheme (5);
    saveScaleIndex (1);
    EXPECT_TRUE (folder.getChildFile ("theme.txt").isDirectory());
    EXPECT_EQ (readThemeIndex(), 0);
    EXPECT_EQ (content ("scale.txt"), "1");
}

TEST_F (SettingsFiles, WhatIsNotARegularFileReadsAsMissingWithoutBlocking)
{
    // English locale, so the language reader's fallback is the English index.
    const LocaleEnvironment english (nullptr, nullptr, nullptr, "en_GB.UTF-8");
    const auto marked = [] {
        StereoMemoryBank bank;
        bank[0] = { true, 1.0f, 2.0f, 3, "mark" };
        return bank;
    }();

    for (const auto kind : test::allNotRegular)
    {
        SCOPED_TRACE (test::notRegularName (kind));
        ASSERT_TRUE (folder.deleteRecursively());
        ASSERT_TRUE (folder.createDirectory());
        std::vector<juce::File> fifos;
        // Each kind of non-regular file is made under all four settings names; any FIFOs among
        // them are handed to the unblocker.
        for (const char* name : { "theme.txt", "scale.txt", "language.txt", stereoMemoryFileName })
            for (const auto& f : test::makeNotRegular (folder.getChildFile (name), kind))
                fifos.push_back (f);

        test::FifoUnblocker unblocker (fifos);
        EXPECT_FALSE (readSettingsText ("theme.txt").has_value());
        EXPECT_EQ (readThemeIndex(), 0);
        EXPECT_EQ (readScaleIndex(), defaultScaleIndex);
        EXPECT_FLOAT_EQ (readScaleFactor(), 1.0f);
        EXPECT_EQ (readLanguageIndex(), englishLanguageIndex);
        auto bank = marked;
        loadStereoMemory (bank);
        EXPECT_EQ (bank, marked);
        // The unblocker must not have fired, which the test takes to mean no read waited on a
        // FIFO.
        EXPECT_FALSE (unblocker.hasFired());
    }
}

TEST_F (SettingsFiles, AFileBeyondTheCapReadsAsMissing)
{
    const auto sized = [this] (const juce::String& text, size_t size) {
        auto bytes = text.toStdString();
        // The text is padded with spaces up to the exact byte count; trailing spaces still read as
        // 4.
        bytes.resize (size, ' ');
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("scale.txt").replaceWithData (bytes.data(), bytes.size()));
    };
    sized ("4", maxSettingsFileBytes);
    EXPECT_EQ (readScaleIndex(), 4);
    sized ("4", maxSettingsFileBytes + 1);
    EXPECT_EQ (readScaleIndex(), defaultScaleIndex);
}

//==============================================================================
TEST_F (SettingsFiles, ScaleIndexAndFactorFromFileText)
{
    struct Case { const char* text; int index; float factor; };
    // Whole numbers 0 to 4 pick a preset: 0 is 0.5, 1 is 0.75, 2 is 1.0, 3 is 1.5 and 4 is 2.0.
    // Any other whole number falls back to index 2 and 1.0. Text with a point is a factor clamped
    // to 0.5 to 2.5 with the nearest preset as index, so "9.000" gives 2.5 and 4, and "abc.def"
    // parses to 0 and clamps to 0.5. 1e300 fits a double but not a float, so it is invalid.
    const Case cases[] = {
        { "1.25", 2, 1.25f },  { "1.30", 3, 1.3f },    { "7", 2, 1.0f },     { "4", 4, 2.0f },
        { "9.000", 4, 2.5f },  { "abc.def", 0, 0.5f }, { "3.7", 4, 2.5f },   { "0.1", 0, 0.5f },
        { "0", 0, 0.5f },      { " 1 \n", 1, 0.75f },  { "3x", 3, 1.5f },    { "-1", 2, 1.0f },
        { "1.370", 3, 1.37f }, { "0.625", 0, 0.625f }, { "-0.75", 0, 0.5f }, { "", 0, 0.5f },
        { "99999999999999999999", 2, 1.0f },
        // non-finite and overflowing values count as invalid
        { "nan", 2, 1.0f },    { "inf", 2, 1.0f },     { "nan.0", 2, 1.0f }, { "-inf.5", 2, 1.0f },
        { "1e999.0", 2, 1.0f }, { "1e300.0", 2, 1.0f },
    };
    for (const auto& c : cases)
    {
        put ("scale.txt", c.text);
        EXPECT_EQ (readScaleIndex(), c.index) << "\"" << c.text << "\"";
        EXPECT_FLOAT_EQ (readScaleFactor(), c.factor) << "\"" << c.text << "\"";
    }
}

TEST_F (SettingsFiles, ScaleDefaultsWithoutAReadableFile)
{
    EXPECT_EQ (readScaleIndex(), 2);
    EXPECT_FLOAT_EQ (readScaleFactor(), 1.0f);
    putFolder ("scale.txt");
    EXPECT_EQ (readScaleIndex(), 2);
    EXPECT_FLOAT_EQ (readScaleFactor(), 1.0f);
}

TEST_F (SettingsFiles, ScaleWritesIndicesAndFactors)
{
    saveScaleIndex (4);
    EXPECT_EQ (content ("scale.txt"), "4");
    // Out-of-range indices leave the last written value.
    for (int index : { 5, -1 })
        saveScaleIndex (index);
    EXPECT_EQ (content ("scale.txt"), "4");

    saveScaleFactor (1.37f);
    EXPECT_EQ (content ("scale.txt"), "1.370");
    EXPECT_FLOAT_EQ (readScaleFactor(), 1.37f);
    // 3.0 is clamped and written with three decimals; a NaN is not written at all.
    saveScaleFactor (3.0f);
    EXPECT_EQ (content ("scale.txt"), "2.500");
    saveScaleFactor (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (content ("scale.txt"), "2.500");
}

TEST (ScalePresets, NearestPresetKeepsTheSmallerOnTies)
{
    struct Case { float v; int index; };
    // 1.25 lies midway between 1.0 and 1.5 and gives 2, and 1.75 lies midway between 1.5 and 2.0
    // and gives 3. Values beyond either end give the end preset.
    const Case cases[] = { { 0.625f, 0 }, { 0.875f, 2 }, { 1.25f, 2 }, { 1.75f, 3 }, { 3.7f, 4 }, { 0.1f, 0 },
                           { 1.3f, 3 }, { 2.0f, 4 }, { -5.0f, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (scalePresetIndex (c.v), c.index) << c.v;
}

TEST (SettingsNumbers, ParsingFollowsCRulesWithoutOverflow)
{
    struct IntCase { const char* text; std::optional<long long> value; };
    // Like strtoll: an optional sign, then digits until the first non-digit, with no digits giving
    // 0. The limits of long long parse, and one past the maximum gives nullopt.
    const IntCase ints[] = { { "42", 42 }, { "-7x", -7 }, { "+3", 3 }, { "x3", 0 }, { "", 0 }, { "-", 0 },
                             { "9223372036854775807", 9223372036854775807LL }, { "9223372036854775808", std::nullopt },
                             { "-9223372036854775808", std::numeric_limits<long long>::min() }, { "NaN", std::nullopt } };
    for (const auto& c : ints)
        EXPECT_EQ (parseDecimalInteger (c.text), c.value) << c.text;

    struct NumberCase { const char* text; std::optional<double> value; };
    // The decimal point is always '.', so "1,5" stops at the comma and gives 1.0. Overflow and
    // non-finite words give nullopt.
    const NumberCase numbers[] = { { "1.5", 1.5 }, { "+2.25", 2.25 }, { "-0.5x", -0.5 }, { ".5", 0.5 }, { "1,5", 1.0 },
                                   { "abc.def", 0.0 }, { "+-1.0", 0.0 }, { "1e400", std::nullopt },
                                   { "Infinity", std::nullopt }, { "-nan", std::nullopt } };
    for (const auto& c : numbers)
        EXPECT_EQ (parseDecimalNumber (c.text), c.value) << c.text;
}

//==============================================================================
TEST_F (SettingsFiles, LanguageFileHoldsOneExactCode)
{
    const LocaleEnvironment env (nullptr, nullptr, nullptr, "ko_KR.UTF-8"); // system language: index 2
    struct Case { const char* text; int index; };
    // Only the five lowercase codes count, after trimming surrounding whitespace. Uppercase,
    // unknown or several codes fall back to the system language.
    const Case cases[] = { { "ja", 0 }, { "en", 1 }, { "ko", 2 }, { "zh", 3 }, { "es", 4 }, { " es\n", 4 },
                           { "EN", 2 }, { "fr", 2 }, { "", 2 }, { "english", 2 }, { "ja es", 2 } };
    for (const auto& c : cases)
    {
        put ("language.txt", c.text);
        EXPECT_EQ (readLanguageIndex(), c.index) << "\"" << c.text << "\"";
    }

    folder.getChildFile ("language.txt").deleteFile();
    EXPECT_EQ (readLanguageIndex(), 2);
    putFolder ("language.txt");
    EXPECT_EQ (readLanguageIndex(), 2);
}

TEST_F (SettingsFiles, LanguageFileIsReadAgainOnlyWhenItChanged)
{
    const LocaleEnvironment env (nullptr, nullptr, nullptr, "ko_KR.UTF-8");
    put ("language.txt", "es");
    const auto file = folder.getChildFile ("language.txt");
    EXPECT_EQ (readLanguageIndex(), 4);

    // Rewritten in place with the same size and its old modification time: nothing says it
    // changed, so the text is not read again (a read would find "ja").
    const auto stamp = std::filesystem::last_write_time (file.getFullPathName().toStdString());
    {
        // The same file is emptied and rewritten in place with "ja", the same size as "es".
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (out.setPosition (0));
        out.truncate();
        out.writeText ("ja", false, false, nullptr);
    }
    // The old modification time is put back, so neither size nor time shows a change.
    std::filesystem::last_write_time (file.getFullPathName().toStdString(), stamp);
    for (int move = 0; move < 3; ++move)
        EXPECT_EQ (readLanguageIndex(), 4);

    // A new modification time makes it read again.
    std::filesystem::last_write_time (file.getFullPathName().toStdString(), stamp + std::chrono::seconds (2));
    EXPECT_EQ (readLanguageIndex(), 0);

    // Another instance replacing the file within the same second is seen at once.
    ASSERT_TRUE (writeSettingsText ("language.txt", "zh"));
    EXPECT_EQ (readLanguageIndex(), 3);
    ASSERT_TRUE (writeSettingsText ("language.txt", "en"));
    EXPECT_EQ (readLanguageIndex(), 1);
    // Deleting the file falls back to the system language.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (readLanguageIndex(), 2);
    ASSERT_TRUE (writeSettingsText ("language.txt", "en"));
    EXPECT_EQ (readLanguageIndex(), 1);
}

TEST_F (SettingsFiles, LanguageWithoutFileFollowsTheSystem)
{
    struct Case { const char* language; const char* lcAll; const char* lcMessages; const char* lang; int index; };
    // LANGUAGE is tried first as a colon list, skipping empty entries, then LC_ALL, LC_MESSAGES
    // and LANG; empty variables are skipped. Matching ignores case, so "KO_kr" gives Korean.
    // Unsupported languages, C, POSIX and no setting at all give English.
    const Case cases[] = {
        { nullptr, nullptr, nullptr, "en_US.UTF-8", 1 },
        { nullptr, nullptr, nullptr, "pt_BR.UTF-8", 1 },
        { nullptr, nullptr, nullptr, "zh_CN.UTF-8", 3 },
        { nullptr, nullptr, nullptr, "ja_JP.UTF-8", 0 },
        { nullptr, nullptr, nullptr, "es", 4 },
        { nullptr, nullptr, nullptr, "C", 1 },
        { nullptr, nullptr, nullptr, "C.UTF-8", 1 },
        { nullptr, nullptr, nullptr, "POSIX", 1 },
        { nullptr, nullptr, nullptr, nullptr, 1 },
        { "", "", "", "", 1 },
        { "ko:en", nullptr, nullptr, "ja_JP.UTF-8", 2 },
        { ":es:ja", nullptr, nullptr, nullptr, 4 },
        { nullptr, "es_ES.UTF-8", "ja_JP", "ko_KR", 4 },
        { nullptr, nullptr, "zh_TW", "ja_JP", 3 },
        { nullptr, "", "", "ja_JP.eucJP", 0 },
        { nullptr, nullptr, nullptr, "KO_kr", 2 },
        { nullptr, nullptr, nullptr, "de_DE@euro", 1 },
    };
    for (const auto& c : cases)
    {
        // Built anew in each iteration and restored at its end, so the cases do not leak into each
        // other.
        const LocaleEnvironment env (c.language, c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ (readLanguageIndex(), c.index) << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-")
                                                 << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}
