// The coffee-break page's resource provider: path rules, lookup and MIME types, over a small
// archive of our own and over the embedded one.
#include "coffee/web/CoffeeDiagnostics.h"
#include "coffee/web/WebResources.h"
#include "platform/SpecialFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vorna;

namespace
{
// Reads a served resource's bytes as UTF-8 text; the size is narrowed to int, which is enough for
// these short entries.
juce::String textOf (const juce::WebBrowserComponent::Resource& r)
{
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (r.data.data()), static_cast<int> (r.data.size()));
}

/** An archive shaped like the embedded one, plus traps: a name holding "..", a name with a
    space, an upper-case extension and a case variant. */
struct SmallArchive
{
    // bytes is declared before zip, so it is destroyed after it; the zip's input stream reads
    // these bytes without its own copy.
    juce::MemoryBlock bytes;
    std::unique_ptr<juce::ZipFile> zip;

    SmallArchive()
    {
        juce::ZipFile::Builder builder;
        // Each entry is given a compression level; the entries use 9 and 0, so the reader is
        // tested on both compressed and uncompressed data.
        auto add = [&] (const char* name, const char* text, int level)
        { builder.addEntry (new juce::MemoryInputStream (text, strlen (text), true), level, name, juce::Time (2026, 8, 29, 0, 0)); };
        add ("coffee-break-v0.1-20260929/edition.html", "<html>start</html>", 9);
        add ("coffee-break-v0.1-20260929/js/app.js", "var app=1;", 9);
        add ("coffee-break-v0.1-20260929/js/App.js", "var other=1;", 0);
        add ("coffee-break-v0.1-20260929/img/PIECE.PNG", "png", 0);
        add ("coffee-break-v0.1-20260929/a b.txt", "spaced", 9);
        add ("coffee-break-v0.1-20260929/x..y.txt", "dots", 9);
        add ("coffee-break-v0.1-20260929/noext", "plain", 9);
        juce::MemoryOutputStream out (bytes, false);
        // The builder writes into bytes, and the flush completes the block before the ZipFile
        // reads it.
        builder.writeToStream (out, nullptr);
        out.flush();
        // Passing true gives the ZipFile ownership of the stream, so the stream is deleted with
        // it.
        zip = std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (bytes, false), true);
    }
};
} // namespace

TEST (WebResources, PathRulesByTable)
{
    struct Row
    {
        const char* path;
        const char* entry; // nullptr: refused
    };
    // Leading slashes are removed, and everything from the first '?' or '#' is dropped. '+' and
    // percent escapes are decoded, and an encoded slash at the start is dropped like a literal
    // one. An empty path maps to the start page. Any ".." after decoding is refused, even inside a
    // name such as x..y.txt, while "." segments pass through unchanged.
    const Row rows[] = {
        { "", "coffee-break-v0.1-20260929/edition.html" },
        { "/", "coffee-break-v0.1-20260929/edition.html" },
        { "/?qa&show=shogi", "coffee-break-v0.1-20260929/edition.html" },
        { "/#top", "coffee-break-v0.1-20260929/edition.html" },
        { "///a/b.js", "a/b.js" },
        { "/a/b.js?x=1#frag", "a/b.js" },
        { "/a/b.js#frag?x=1", "a/b.js" },
        { "/a+b.txt", "a b.txt" },
        { "/a%20b.txt", "a b.txt" },
        { "/%2Fa.js", "a.js" },
        { "/a%2fb.js", "a/b.js" },
        { "/a/../b.js", nullptr },
        { "/..", nullptr },
        { "/a/%2E%2E/b.js", nullptr },
        { "/a/.%2e/b.js", nullptr },
        { "/x..y.txt", nullptr },
        { "/a/./b.js", "a/./b.js" },
        { "/a.b/c", "a.b/c" },
    };
    for (const auto& row : rows)
    {
        const auto name = webEntryNameForPath (row.path);
        if (row.entry == nullptr)
            EXPECT_FALSE (name.has_value()) << row.path;
        else
            EXPECT_EQ (name.value_or ("<refused>"), juce::String (row.entry)) << row.path;
    }
}

TEST (WebResources, MimeTypesByTable)
{
    // Only the listed extensions are mapped, and case is ignored, so "A.PNG" and "page.HtMl"
    // match. htm, woff, tar.gz, a trailing dot and names without a dot fall back to
    // application/octet-stream.
    const std::pair<const char*, const char*> rows[] = {
        { "a.html", "text/html" },         { "a.js", "text/javascript" },  { "a.json", "application/json" },
        { "a.css", "text/css" },           { "a.png", "image/png" },        { "a.jpg", "image/jpeg" },
        { "a.jpeg", "image/jpeg" },        { "a.gif", "image/gif" },        { "a.svg", "image/svg+xml" },
        { "a.wav", "audio/wav" },          { "a.mp3", "audio/mpeg" },       { "a.ogg", "audio/ogg" },
        { "a.otf", "font/otf" },           { "a.ttf", "font/ttf" },         { "a.woff2", "font/woff2" },
        { "a.txt", "text/plain" },         { "A.PNG", "image/png" },        { "dir/page.HtMl", "text/html" },
        { "a.htm", "application/octet-stream" }, { "a.woff", "application/octet-stream" },
        { "noext", "application/octet-stream" }, { "js", "text/javascript" }, { "dir/js", "application/octet-stream" },
        { "a.tar.gz", "application/octet-stream" }, { "a.", "application/octet-stream" },
    };
    for (const auto& [name, type] : rows)
        EXPECT_EQ (webMimeTypeForName (name), juce::String (type)) << name;
}

TEST (WebResources, ServesExactEntriesOnly)
{
    SmallArchive archive;
    struct Row
    {
        const char* path;
        const char* text; // nullptr: no resource
        const char* type;
    };
    // Lookup uses the exact entry name, with no case folding and no added extension. App.js and
    // app.js are separate entries, while APP.js, piece.png, "js" and "edition" find nothing.
    // x..y.txt exists in the archive but is still refused by the path rules.
    const Row rows[] = {
        { "/", "<html>start</html>", "text/html" },
        { "", "<html>start</html>", "text/html" },
        { "/?only=query", "<html>start</html>", "text/html" },
        { "/coffee-break-v0.1-20260929/js/app.js?v=2#x", "var app=1;", "text/javascript" },
        { "////coffee-break-v0.1-20260929/js/app.js", "var app=1;", "text/javascript" },
        { "/coffee-break-v0.1-20260929/js/App.js", "var other=1;", "text/javascript" },
        { "/coffee-break-v0.1-20260929/js/APP.js", nullptr, nullptr },
        { "/coffee-break-v0.1-20260929/img/PIECE.PNG", "png", "image/png" },
        { "/coffee-break-v0.1-20260929/img/piece.png", nullptr, nullptr },
        { "/coffee-break-v0.1-20260929/a+b.txt", "spaced", "text/plain" },
        { "/coffee-break-v0.1-20260929/a%20b.txt", "spaced", "text/plain" },
        { "/coffee-break-v0.1-20260929/x..y.txt", nullptr, nullptr },
        { "/coffee-break-v0.1-20260929/x%2E%2Ey.txt", nullptr, nullptr },
        { "/coffee-break-v0.1-20260929/noext", "plain", "application/octet-stream" },
        { "/coffee-break-v0.1-20260929/js", nullptr, nullptr },
        { "/coffee-break-v0.1-20260929/edition", nullptr, nullptr },
        { "/missing.html", nullptr, nullptr },
    };
    for (const auto& row : rows)
    {
        const auto r = serveResourceFrom (*archive.zip, row.path);
        if (row.text == nullptr)
        {
            EXPECT_FALSE (r.has_value()) << row.path;
            continue;
        }
        ASSERT_TRUE (r.has_value()) << row.path;
        EXPECT_EQ (textOf (*r), juce::String (row.text)) << row.path;
        EXPECT_EQ (r->mimeType, juce::String (row.type)) << row.path;
    }
}

TEST (WebResources, EmbeddedArchiveHoldsThePageSourcesByteForByte)
{
    // VORNA_TEST_SOURCE_DIR points at the source tree. Every file in the page folder, searched
    // recursively, must be served from the embedded archive under the same relative path with
    // identical bytes.
    const auto sourceFolder = juce::File (VORNA_TEST_SOURCE_DIR).getChildFile ("resources/web/coffee-break-v0.1-20260929");
    ASSERT_TRUE (sourceFolder.isDirectory());

    const auto start = serveResource ("/");
    ASSERT_TRUE (start.has_value());
    EXPECT_EQ (start->mimeType, "text/html");

    int files = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (sourceFolder, true, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        // Only names that start with a dot are skipped.
        if (file.getFileName().startsWithChar ('.'))
            continue;
        ++files;
        const auto path = "/coffee-break-v0.1-20260929/" + file.getRelativePathFrom (sourceFolder);
        const auto served = serveResource (path);
        ASSERT_TRUE (served.has_value()) << path;
        juce::MemoryBlock expected;
        file.loadFileAsData (expected);
        ASSERT_EQ (served->data.size(), expected.getSize()) << path;
        EXPECT_EQ (0, memcmp (served->data.data(), expected.getData(), expected.getSize())) << path;
    }
    // This keeps an empty or unreadable source folder from passing with nothing compared.
    EXPECT_GE (files, 1);

    // Folders have entries of their own, and the whole archive stays small enough to serve fast.
    juce::ZipFile zip (new juce::MemoryInputStream (embeddedWebArchiveCopy(), true), true);
    // The archive must hold a directory entry for the page folder itself and stay under 1 << 20
    // bytes, which is 1 MiB.
    EXPECT_NE (zip.getIndexOfFileName ("coffee-break-v0.1-20260929/"), -1);
    EXPECT_LT (embeddedWebArchiveSize(), static_cast<size_t> (1 << 20));
}
