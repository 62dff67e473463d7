#include "editor/XmlNesting.h"

#include <gtest/gtest.h>
#include <string>

using namespace vorna;

namespace
{
/** How deep JUCE's parser actually nested the elements it built. */
int parsedDepth (const juce::XmlElement& e)
{
    int deepest = 0;
    for (auto* child : e.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, parsedDepth (*child));
    return deepest + 1;
}

juce::String nested (int levels, const juce::String& open = "<a>", const juce::String& close = "</a>")
{
    return juce::String::repeatedString (open, levels) + juce::String::repeatedString (close, levels);
}
} // namespace

TEST (XmlNesting, CountsElementLevelsAsTheParserNestsThem)
{
    struct Case
    {
        juce::String text;
        bool within; // at most 3 levels
    };
    const Case cases[] = {
        { "<?xml version=\"1.0\"?>\n<r><s><p id=\"x\" value=\"1\"/><p/></s></r>", true },
        { nested (3), true },
        { nested (4), false },
        { nested (4, "<a x='1'\n>", "</a >"), false },
        { nested (4, "< a>"), false },                          // the parser allows a gap after '<'
        { "<r>" + juce::String::repeatedString ("<p/>", 500) + "</r>", true },
        { "<r><s><t>" + juce::String::repeatedString ("<u></u>", 50) + "</t></s></r>", false },
        { "<r><s><t/></s><s><t/></s></r>", true },
        // A '/>' or '>' inside a value does not end the tag; a self-closing look there must not hide depth.
        { nested (4, "<a v=\"/>\">"), false },
        { nested (4, "<a v='>'>"), false },
        { nested (3, "<a v=\"&quot;/>\">"), true },
        // Markup inside comments, sections and instructions is not markup.
        { "<r><!-- <a><a><a><a> --><![CDATA[<a><a><a><a>]]><?pi <a><a><a> ?></r>", true },
        { "<r><s>text &amp; &#60; &#x3C; more<t/></s></r>", true },
        // Text after the root is not read by the parser.
        { "<r/>" + nested (10), true },
        // Declarations, unknown entities and broken tags are refused rather than guessed at.
        { "<!DOCTYPE r [<!ENTITY e \"<a><a><a><a>\">]><r>&e;</r>", false },
        { "<r>&e;</r>", false },
        { "<r v=\"&#x\"><a>", false },
        { "<r v=1><a>", false },
        { "<r \"x\"><a>", false },
        { "<r v=\"unterminated", false },
        // The parser would go round for ever on an instruction followed by text.
        { "<r><?p?>x</r>", false },
        { "<r>x<?p?></r>", true },
        { "<r><?p?> <s/></r>", true },
        // Cut short: the parser stops there, so nothing deeper can follow.
        { "<a><a><!-- <a><a><a>", true },
        { "", true },
        { "plain words", true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (xmlNestingWithin (c.text, 3), c.within) << c.text;
        if (c.within)
        {
            if (const auto xml = juce::parseXML (c.text))
            {
                EXPECT_LE (parsedDepth (*xml), 3) << c.text;
            }
        }
    }
}

TEST (XmlNesting, AgreesWithTheParserOnWhatItAccepts)
{
    // Whatever the scan lets through, the parser nests no deeper than the bound.
    const juce::String pieces[] = { "<a>", "</a>", "<b/>", "<c v=\"/>\">", "<!-- <a> -->", "<![CDATA[<a>]]>", "text",
                                    "&amp;", "<d\n w='&lt;'>", "</d>", "<?p <a> ?>" };
    juce::Random random (14);
    for (int round = 0; round < 3000; ++round)
    {
        juce::String text;
        const int count = 1 + random.nextInt (24);
        for (int i = 0; i < count; ++i)
            text << pieces[random.nextInt ((int) std::size (pieces))];

        if (! xmlNestingWithin (text, 4))
            continue;
        juce::XmlDocument document (text);
        if (const auto xml = document.getDocumentElement())
        {
            EXPECT_LE (parsedDepth (*xml), 4) << text;
        }
    }
}

TEST (XmlNesting, ThirtyThousandLevelsAreRefusedWithoutRecursion)
{
    const auto deep = nested (30000, "<a>", "</a>");
    EXPECT_FALSE (xmlNestingWithin (deep, 16));
    EXPECT_TRUE (xmlNestingWithin (nested (16), 16));
    EXPECT_FALSE (xmlNestingWithin (nested (17), 16));
}

TEST (XmlNesting, OnlyWellFormedUtf8IsScanned)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool wellFormed;
    };
    const Case cases[] = {
        { "ASCII", "x", true },
        { "two, three and four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x8E\xB5", true },
        { "the last code point", "\xF4\x8F\xBF\xBF", true },
        { "a sequence cut off at the end", "\xE3\x81", false },
        { "a lead byte alone at the end", "\xC3", false },
        { "a four-byte lead alone at the end", "\xF0", false },
        { "a lead byte followed by plain text", "\xE3xx", false },
        { "a lone continuation byte", "\x81", false },
        { "an overlong slash", "\xC0\xAF", false },
        { "an overlong three-byte form", "\xE0\x80\xAF", false },
        { "a surrogate", "\xED\xA0\x80", false },
        { "above the last code point", "\xF4\x90\x80\x80", false },
        { "a byte never used", "\xFF", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (isWellFormedUtf8 (c.bytes.data(), c.bytes.size()), c.wellFormed) << c.name;

        // A String holding the bytes as they are, as fromUTF8 makes one without checking: the scan
        // must refuse the malformed ones instead of stepping past the end of the text.
        const auto bytes = "<a>" + c.bytes;
        const juce::String raw (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
        EXPECT_EQ (xmlNestingWithin (raw, 4), c.wellFormed) << c.name;
    }

    // A NUL byte is a character like any other; the text ends there.
    EXPECT_TRUE (isWellFormedUtf8 ("a\0b", 3));
    EXPECT_TRUE (isWellFormedUtf8 (nullptr, 0));
}
