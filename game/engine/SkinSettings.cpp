/*
 * Reads and writes the skin settings file, a list of lines each holding a key and a number.
 * forEachSetting reads the whole file on every call and hands each line with a known key to a
 * handler, as the trimmed key and an integer limited to plus or minus a million. readSkinSettings
 * and readSkinFileZoom interpret those pairs in file order, so a repeated key's last line wins.
 * skinSettingsText builds the text that saveSkinSettings writes back.
 */
#include "game/engine/SkinSettings.h"

#include "game/records/GameFiles.h"

namespace vorna
{
namespace
{
bool isZoomStep (int64_t n)
{
    // Only these five steps survive reading; any other number becomes 0, meaning no stored zoom.
    return n == 50 || n == 75 || n == 100 || n == 125 || n == 150;
}

template <typename Handler>
void forEachSetting (Handler&& handle)
{
    const auto file = skinSettingsFile();
    if (! isPresentFile (file))
        return;
    juce::StringArray lines;
    lines.addLines (readGameFile (file));
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        // The trailing space in each key keeps a line such as "zoomed 3" from matching "zoom".
        for (const char* key : { "last ", "fx ", "setup ", "zoom " })
            if (line.startsWith (key))
                handle (juce::String (key).trim(), leadingInteger (line.substring ((int) strlen (key)), -1000000, 1000000));
    }
}
} // namespace

juce::File skinSettingsFile()
{
    return gameRecordFile ("pulen_skin.txt");
}

void readSkinSettings (SkinSettings& s)
{
    forEachSetting ([&s] (const juce::String& key, int64_t n)
    {
        if (key == "last")
            s.bareSkinSaved = n < 0;
        else if (key == "fx")
            s.screenFilter = (int) juce::jlimit<int64_t> (0, 4, n);
        else if (key == "setup")
            s.setupPending = n == 0;
        else if (key == "zoom")
            s.zoomPercent = isZoomStep (n) ? (int) n : 0;
    });
}

int readSkinFileZoom()
{
    int zoom = 0;
    forEachSetting ([&zoom] (const juce::String& key, int64_t n)
    {
        if (key == "zoom")
            zoom = isZoomStep (n) ? (int) n : 0;
    });
    return zoom;
}

juce::String skinSettingsText (const SkinSettings& s)
{
    juce::String text;
    text << "last " << (s.bareSkinSaved ? -1 : s.chosenSkin) << "\n";
    text << "fx " << s.screenFilter << "\n";
    // A zero zoom writes no line, so reading the file back leaves zoomPercent as the caller set
    // it.
    if (s.zoomPercent > 0)
        text << "zoom " << s.zoomPercent << "\n";
    if (s.setupPending)
        text << "setup 0\n";
    return text;
}

bool saveSkinSettings (const SkinSettings& s)
{
    return writeGameFile (skinSettingsFile(), skinSettingsText (s));
}
} // namespace vorna
