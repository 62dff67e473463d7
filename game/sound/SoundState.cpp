#include "game/sound/SoundState.h"

#include "plugin/Folders.h"

#include <algorithm>
#include <cmath>

namespace vorna::volume
{
namespace
{
    // Leading sign and digits, saturating; anything else reads as 0.
    long long leadingInteger (const juce::String& token)
    {
        auto p = token.getCharPointer();
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        long long value = 0;
        while (*p >= '0' && *p <= '9')
        {
            value = std::min (value * 10 + (long long) (*p - '0'), 1000000LL);
            ++p;
        }
        return negative ? -value : value;
    }

    juce::File volumeFile()
    {
        const auto folder = gameSettingsFolder();
        if (folder == juce::File())
            return {};
        return folder.getChildFile (fileName);
    }
} // namespace

juce::String fileText (int bgmLevel, bool bgmOn, int seLevel, bool seOn)
{
    return "bgm " + juce::String (bgmLevel) + " " + (bgmOn ? "0" : "1") + "\r\n"
         + "se " + juce::String (seLevel) + " " + (seOn ? "0" : "1") + "\r\n";
}

void parseFileText (const juce::String& text, int& bgmLevel, int& seLevel)
{
    for (auto line : juce::StringArray::fromLines (text))
    {
        auto tokens = juce::StringArray::fromTokens (line.trim(), " ", "");
        tokens.removeEmptyStrings();
        if (tokens.size() < 2)
            continue;
        const auto level = (int) std::clamp (leadingInteger (tokens[1]), 1LL, 15LL);
        if (tokens[0] == "bgm")
            bgmLevel = level;
        else if (tokens[0] == "se")
            seLevel = level;
    }
}

void load (int& bgmLevel, int& seLevel)
{
    const auto file = volumeFile();
    if (file == juce::File() || ! file.existsAsFile())
        return;
    parseFileText (file.loadFileAsString(), bgmLevel, seLevel);
}

bool save (int bgmLevel, bool bgmOn, int seLevel, bool seOn)
{
    const auto file = volumeFile();
    if (file == juce::File() || file.isDirectory())
        return false;
    if (! file.getParentDirectory().createDirectory())
        return false;
    const auto text = fileText (bgmLevel, bgmOn, seLevel, seOn);
    juce::TemporaryFile temp (file);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.writeText (text, false, false, nullptr))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

int levelAt (float y, float popupY, float s)
{
    if (! (s > 0.0f))
        return 0;
    const double r = ((double) (y - popupY) / s - 17.0) / 3.0;
    if (! std::isfinite (r))
        return 0;
    // Halves away from zero.
    return 15 - (int) std::clamp (std::round (r), -1000.0, 1000.0);
}

int popupStage (double now, double openedAt, double closedAt)
{
    if (closedAt >= 0.0)
        return std::max (0, 3 - (int) ((now - closedAt) / 50.0));
    return std::clamp (1 + (int) ((now - openedAt) / 50.0), 1, 3);
}

int columnAt (float x, float y, float popupX, float popupY, float s, bool& icon)
{
    icon = false;
    if (! (s > 0.0f))
        return -1;
    const float u = (x - popupX) / s;
    const float v = (y - popupY) / s;
    int column = -1;
    if (std::abs (u - 11.5f) <= 7.5f)
        column = 0;
    else if (std::abs (u - 25.5f) <= 7.5f)
        column = 1;
    icon = v < 15.0f;
    return column;
}
} // namespace vorna::volume
