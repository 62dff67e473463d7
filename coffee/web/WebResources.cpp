/*
 * Serves the web view's requests from a zip archive linked into the module. A request path becomes
 * an entry name: query and fragment are cut, the name is unescaped, leading slashes are dropped
 * and ".." is refused. The entry is then looked up by exact name, read whole, checked against its
 * recorded size and returned with a MIME type picked from its extension. When the web log is on,
 * refusals and served entries are written to it. serveResource applies these rules to the embedded
 * archive, and serveResourceFrom to any archive.
 */
#include "coffee/web/WebResources.h"

#include "coffee/web/CoffeeDiagnostics.h"
#include "platform/Clock.h"

#include <cstddef>

namespace vorna::webdata
{
extern const unsigned char archive[];
extern const std::size_t archiveSize;
} // namespace vorna::webdata

namespace vorna
{
namespace
{
juce::ZipFile& embeddedArchive()
{
    // Built once, thread-safely, over the module's own bytes; it lives as long as the module.
    static juce::ZipFile zip (new juce::MemoryInputStream (webdata::archive, webdata::archiveSize, false), true);
    return zip;
}

struct MimeRow
{
    const char* extension;
    const char* type;
};

constexpr MimeRow mimeTable[] = {
    { "html", "text/html" },        { "js", "text/javascript" },  { "json", "application/json" },
    { "css", "text/css" },          { "png", "image/png" },        { "jpg", "image/jpeg" },
    { "jpeg", "image/jpeg" },       { "gif", "image/gif" },        { "svg", "image/svg+xml" },
    { "wav", "audio/wav" },         { "mp3", "audio/mpeg" },       { "ogg", "audio/ogg" },
    { "otf", "font/otf" },          { "ttf", "font/ttf" },         { "woff2", "font/woff2" },
    { "txt", "text/plain" },
};
} // namespace

std::optional<juce::String> webEntryNameForPath (const juce::String& path)
{
    // For example, "/x/page.js?v=2#top" becomes "x/page.js". The cut comes before unescaping, so
    // an escaped "%3F" stays in the name.
    auto name = path.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    name = juce::URL::removeEscapeChars (name);
    // All leading slashes go, so "//name" still names an entry at the archive root, and an empty
    // result serves the start page.
    while (name.startsWithChar ('/'))
        name = name.substring (1);
    if (name.isEmpty())
        name = webStartEntry;
    // Checked after unescaping, so "%2E%2E" is refused as well.
    if (name.contains (".."))
        return std::nullopt;
    return name;
}

juce::String webMimeTypeForName (const juce::String& name)
{
    // The extension is compared lower-cased, so "LOGO.PNG" gets image/png.
    const auto extension = name.fromLastOccurrenceOf (".", false, false).toLowerCase();
    for (const auto& row : mimeTable)
        if (extension == row.extension)
            return row.type;
    return "application/octet-stream";
}

std::optional<juce::WebBrowserComponent::Resource> serveResourceFrom (juce::ZipFile& archive, const juce::String& path)
{
    const auto startMs = platform::nowMilliseconds();
    const auto logOn = isWebLogOn();

    auto refuse = [&]() -> std::optional<juce::WebBrowserComponent::Resource>
    {
        if (logOn)
            appendWebLogLine (notFoundLine (path));
        return std::nullopt;
    };

    const auto name = webEntryNameForPath (path);
    if (! name.has_value())
        return refuse();

    const int index = archive.getIndexOfFileName (*name, false);
    // The lookup is case-sensitive and is then compared with the entry's stored name, so only an
    // exact match is served.
    if (index < 0 || archive.getEntry (index)->filename != *name)
        return refuse();

    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (index));
    if (stream == nullptr)
        return refuse();

    juce::MemoryBlock bytes;
    stream->readIntoMemoryBlock (bytes);
    const auto expected = archive.getEntry (index)->uncompressedSize;
    // A read that ends short of the recorded uncompressed size is refused rather than served cut
    // off. A negative recorded size skips this check.
    if (expected >= 0 && static_cast<juce::int64> (bytes.getSize()) != expected)
        return refuse();

    juce::WebBrowserComponent::Resource resource;
    const auto* first = static_cast<const std::byte*> (bytes.getData());
    // The bytes are copied into the resource's byte vector.
    resource.data.assign (first, first + bytes.getSize());
    resource.mimeType = webMimeTypeForName (*name);

    if (logOn)
        if (auto line = noteServedResource (*name, bytes.getSize(), startMs, platform::nowMilliseconds()))
            appendWebLogLine (*line);
    return resource;
}

std::optional<juce::WebBrowserComponent::Resource> serveResource (const juce::String& path)
{
    return serveResourceFrom (embeddedArchive(), path);
}

// A MemoryBlock made from a pointer and a size holds its own copy of the archive bytes.
juce::MemoryBlock embeddedWebArchiveCopy() { return { webdata::archive, webdata::archiveSize }; }
size_t embeddedWebArchiveSize() noexcept { return webdata::archiveSize; }
} // namespace vorna
