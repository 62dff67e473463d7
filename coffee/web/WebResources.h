#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <optional>

namespace vorna
{
/** The page's folder inside the embedded archive and its start page. */
inline constexpr const char* webPageFolder = "coffee-break-v0.1-20260929/";
inline constexpr const char* webStartEntry = "coffee-break-v0.1-20260929/edition.html";

/** The web view's resource provider: answers a request path below the provider root from the
    embedded page archive, or nothing when the path is refused or names no entry. */
std::optional<juce::WebBrowserComponent::Resource> serveResource (const juce::String& path);

/** The same rules over any archive (tests use small archives of their own). */
std::optional<juce::WebBrowserComponent::Resource> serveResourceFrom (juce::ZipFile& archive, const juce::String& path);

/** The archive entry a request path asks for: query and fragment cut, "+" and %XX unescaped,
    leading "/" removed, the start page for an empty name. Nothing when the name holds "..". */
std::optional<juce::String> webEntryNameForPath (const juce::String& path);

/** MIME type by the name's extension (lower-cased); "application/octet-stream" otherwise. */
juce::String webMimeTypeForName (const juce::String& name);

/** The embedded archive's bytes (not copied). */
juce::MemoryBlock embeddedWebArchiveCopy();
size_t embeddedWebArchiveSize() noexcept;
} // namespace vorna
