#include "game/records/GameFiles.h"

#include "platform/FileReplace.h"
#include "plugin/Folders.h"

namespace vorna
{
juce::File gameRecordFile (const char* fileName)
{
    const auto folder = gameSettingsFolder();
    if (folder == juce::File())
        return {};
    return folder.getChildFile ("pulen_hiscore.txt").getSiblingFile (fileName);
}

bool isPresentFile (const juce::File& file)
{
    return file != juce::File() && file.existsAsFile();
}

juce::String readGameFile (const juce::File& file)
{
    return isPresentFile (file) ? file.loadFileAsString() : juce::String();
}

juce::String withCrLf (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 64);
    juce::juce_wchar previous = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\n' && previous != '\r')
            out << '\r';
        out << juce::String::charToString (c);
        previous = c;
    }
    return out;
}

bool writeGameFile (const juce::File& target, const juce::String& text)
{
    if (target == juce::File() || target.isDirectory())
        return false;
    if (! target.getParentDirectory().createDirectory())
        return false;
    const auto utf8 = withCrLf (text).toStdString();
    return replaceFileContents (target, utf8.data(), utf8.size());
}

int64_t leadingInteger (const juce::String& text, int64_t lo, int64_t hi)
{
    auto p = text.getCharPointer();
    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = p.getAndAdvance() == '-';

    // Accumulate in a range wider than any clamp we use, then saturate.
    constexpr int64_t cap = (int64_t) 1 << 62;
    int64_t value = 0;
    bool any = false;
    while (*p >= '0' && *p <= '9')
    {
        any = true;
        if (value < cap / 10) // stays below the cap, so twenty digits cannot overflow
            value = value * 10 + (int64_t) (*p - '0');
        ++p;
    }
    if (! any)
        value = 0;
    if (negative)
        value = -value;
    return juce::jlimit (lo, hi, value);
}
} // namespace vorna
