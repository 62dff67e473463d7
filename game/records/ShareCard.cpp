/*
 * Holds the share card's helpers and its picture export. Big numbers are drawn from '#' bitmaps as
 * 2 x 2-pixel cells. bigNumberWidth measures text with the same advances that drawBigNumber steps
 * through, so a number can be placed before it is drawn. Export runs through exportFolder, then
 * exportPicture, which asks uniqueExportFile for a free name and removes the file again when
 * writing fails.
 */
#include "game/records/ShareCard.h"

#include "platform/SpecialFolders.h"

#include <algorithm>

namespace vorna
{
juce::String& screenshotFolderOverride()
{
    // A function-local static, created on the first call and shared by every caller through the
    // returned reference.
    static juce::String folder;
    return folder;
}

namespace sharecard
{
namespace
{
// Rows of the ten big digits, '#' filled.
const char* const digitRows[10][14] = {
    { "..######..", ".########.", "##......##", "##......##", "##......##", "##......##", "##......##", "##......##",
      "##......##", "##......##", "##......##", "##......##", ".########.", "..######.." },
    { "....##....", "..####....", ".#####....", "....##....", "....##....", "....##....", "....##....", "....##....",
      "....##....", "....##....", "....##....", "....##....", ".########.", ".########." },
    { "..######..", ".########.", "##......##", "........##", "........##", ".......##.", ".....###..", "...###....",
      "..##......", ".##.......", "##........", "##........", "##########", "##########" },
    { "..######..", ".########.", "##......##", "........##", "........##", "....#####.", "....#####.", "........##",
      "........##", "........##", "........##", "##......##", ".########.", "..######.." },
    { "......##..", ".....###..", "....####..", "...##.##..", "..##..##..", ".##...##..", "##....##..", "##....##..",
      "##########", "##########", "......##..", "......##..", "......##..", "......##.." },
    { "##########", "##########", "##........", "##........", "##........", "########..", "#########.", "........##",
      "........##", "........##", "........##", "##......##", ".########.", "..######.." },
    { "..######..", ".########.", "##......##", "##........", "##........", "########..", "#########.", "##......##",
      "##......##", "##......##", "##......##", "##......##", ".########.", "..######.." },
    { "##########", "##########", "##......##", "........##", ".......##.", "......##..", ".....##...", "....##....",
      "....##....", "....##....", "....##....", "....##....", "....##....", "....##...." },
    { "..######..", ".########.", "##......##", "##......##", "##......##", ".########.", ".########.", "##......##",
      "##......##", "##......##", "##......##", "##......##", ".########.", "..######.." },
    { "..######..", ".########.", "##......##", "##......##", "##......##", "##......##", ".#########", "..########",
      "........##", "........##", "........##", "##......##", ".########.", "..######.." },
};

// Both camera bitmaps are 12 cells by 9 rows and differ only in rows 4 and 5, counting from 0.
const char* const cameraIdle[9] = { "...####.....", "############", "#..........#", "#...####...#", "#..#....#..#",
                                    "#..#....#..#", "#...####...#", "#..........#", "############" };
const char* const cameraPressed[9] = { "...####.....", "############", "#..........#", "#...####...#", "#..######..#",
                                       "#..######..#", "#...####...#", "#..........#", "############" };

// A digit is 10 cells of 2 px, 20 px wide, so the 24-px advance leaves the 4-px digitGap.
constexpr int digitAdvance = 24, commaAdvance = 8, digitGap = 4;

// Each row's width comes from its terminating nul; count must not exceed the rows given.
void fillCells (juce::Graphics& g, const char* const* rows, int count, int x, int y)
{
    for (int r = 0; r < count; ++r)
        for (int c = 0; rows[r][c] != 0; ++c)
            if (rows[r][c] == '#')
                g.fillRect (x + 2 * c, y + 2 * r, 2, 2);
}
} // namespace

int pickStyle (int currentStyle, float u)
{
    // Weights are indexed by style - 1. With current style 1 the total is 1.6, and u = 0.7 gives
    // rest 1.12. Style 2 leaves 0.12 and style 3 goes negative, so 3 is chosen, as it is for every
    // u from 0.625 up.
    static constexpr float weights[] = { 1.0f, 1.0f, 0.6f };
    float total = 0.0f;
    for (int style = 1; style <= 3; ++style)
        if (style != currentStyle)
            total += weights[style - 1];

    // The clamp keeps rest below total. A current style outside 1..3, such as -1, leaves all three
    // styles in play with a total of 2.6.
    float rest = std::clamp (u, 0.0f, 0.9999999f) * total;
    int last = 1;
    for (int style = 1; style <= 3; ++style)
    {
        if (style == currentStyle)
            continue;
        last = style;
        rest -= weights[style - 1];
        if (rest < 0.0f)
            return style;
    }
    // Reached only when rounding keeps rest non-negative; the last style that was not excluded is
    // used.
    return last;
}

juce::String formatThousands (int64_t value)
{
    const bool negative = value < 0;
    // The sign is removed so that the grouping sees only digits, and it is put back at the end.
    auto digits = juce::String ((juce::int64) value).trimCharactersAtStart ("-");
    juce::String out;
    const int n = digits.length();
    for (int i = 0; i < n; ++i)
    {
        // A comma precedes digit i when the n - i remaining digits are a multiple of 3. For
        // 1234567 (n = 7) that is at i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0)
            out << ",";
        out << digits.substring (i, i + 1);
    }
    return negative ? "-" + out : out;
}

juce::String formatThousandsCapped (int64_t value, int64_t cap)
{
    // The cap limits only from above; smaller values, negative ones included, pass unchanged.
    return formatThousands (std::min (value, cap));
}

const char* const* bigDigitRows (int digit)
{
    return digit >= 0 && digit <= 9 ? digitRows[digit] : nullptr;
}

const char* const* cameraRows (bool pressed)
{
    return pressed ? cameraPressed : cameraIdle;
}

int bigNumberWidth (const juce::String& text)
{
    int w = 0;
    bool anyDigit = false;
    for (auto c : text)
    {
        if (c == ',')
            w += commaAdvance;
        else if (c >= '0' && c <= '9')
        {
            w += digitAdvance;
            anyDigit = true;
        }
    }
    // The last digit's trailing gap is dropped, so "1,234" measures 4 × 24 + 8 - 4 = 100 px; any
    // other character adds nothing, as in drawBigNumber.
    return anyDigit ? w - digitGap : w;
}

void drawBigNumber (juce::Graphics& g, const juce::String& text, int x, int y, uint32_t argb)
{
    g.setColour (juce::Colour (argb));
    for (auto c : text)
    {
        if (c == ',')
        {
            // A comma is a 4 x 4 block at rows 22..25 of the 28-px digit height, with a 2 x 2 tail
            // below it.
            g.fillRect (x, y + 22, 4, 4);
            g.fillRect (x + 2, y + 26, 2, 2);
            x += commaAdvance;
        }
        else if (c >= '0' && c <= '9')
        {
            fillCells (g, digitRows[c - '0'], bigDigitRowCount, x, y);
            x += digitAdvance;
        }
    }
}

juce::String cardDate (juce::Time now)
{
    return now.formatted ("%Y.%m.%d");
}

juce::File exportFolder (const juce::String& customFolder)
{
    if (customFolder.isNotEmpty())
        return juce::File::isAbsolutePath (customFolder) ? juce::File (customFolder) : juce::File();
    const auto pictures = platform::userPicturesFolder();
    // An empty pictures folder gives an empty File, which exportPicture treats as no folder.
    return pictures == juce::File() ? juce::File() : pictures.getChildFile ("PuLeN");
}

juce::File uniqueExportFile (const juce::File& folder, juce::Time now)
{
    // The stem has one-second resolution, so exports in the same second are told apart by the
    // numbered suffix.
    const auto stem = "PuLeN_" + now.formatted ("%y%m%d_%H%M%S");
    auto file = folder.getChildFile (stem + ".png");
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (stem + "_" + juce::String (n) + ".png");
    return file;
}

juce::File exportPicture (const juce::Image& image, const juce::File& folder, juce::Time now)
{
    if (folder == juce::File() || ! image.isValid())
        return {};
    // A missing folder is created first; if that fails, the export ends.
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return {};

    const auto file = uniqueExportFile (folder, now);
    bool written = false;
    {
        // The stream lives in its own scope so that it is closed before the file is deleted or
        // returned.
        juce::FileOutputStream stream (file, 16384);
        if (stream.openedOk())
        {
            juce::PNGImageFormat png;
            written = png.writeImageToStream (image, stream);
            stream.flush();
            // Success needs both the encoder's result and a clean stream status after the flush.
            written = written && stream.getStatus().wasOk();
        }
    }
    if (! written)
    {
        file.deleteFile();
        return {};
    }
    return file;
}

bool desktopAvailable()
{
    // True only when DISPLAY or WAYLAND_DISPLAY is non-empty; nothing else is checked.
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
           || juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {}).isNotEmpty();
}
} // namespace sharecard
} // namespace vorna
