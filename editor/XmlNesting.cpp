#include "editor/XmlNesting.h"

#include <cstring>

namespace vorna
{
namespace
{
    using CharPointer = juce::String::CharPointerType;

    // The name characters of JUCE's parser: ASCII letters, digits and "_-:." below 160,
    // letters and digits above.
    bool isNameChar (juce::juce_wchar c) noexcept
    {
        if (c < 160)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                   || c == ':' || c == '.';
        return juce::CharacterFunctions::isLetterOrDigit (c);
    }

    /** Walks the text the way XmlDocument reads it, one element level at a time. */
    class NestingScan
    {
    public:
        NestingScan (const juce::String& text, int maxDepthIn) : p (text.getCharPointer()), maxDepth (maxDepthIn) {}

        bool run()
        {
            // Prolog: white space, comments and processing instructions (the XML
            // declaration among them), then the root element.
            if (! skipSpace())
                return true;
            if (startsWith ("<!"))
                return false;
            if (*p != '<')
                return true;

            switch (openTag())
            {
                case Tag::refused: return false;
                case Tag::empty: return true;
                case Tag::opened: break;
            }
            depth = 1;
            return depth <= maxDepth && content();
        }

    private:
        enum class Tag { refused, empty, opened };

        CharPointer p;
        const int maxDepth;
        int depth = 0;

        bool startsWith (const char* s) const noexcept
        {
            return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (s), (int) std::strlen (s)) == 0;
        }

        /** Moves past the next occurrence of the terminator; false when there is none. */
        bool skipPast (const char* terminator) noexcept
        {
            const auto at = p.indexOf (juce::CharPointer_ASCII (terminator));
            if (at < 0)
                return false;
            p += at + (int) std::strlen (terminator);
            return true;
        }

        /** White space, comments and processing instructions, as the parser skips them
            between tokens; false at an unterminated comment or instruction. */
        bool skipSpace() noexcept
        {
            for (;;)
            {
                p.incrementToEndOfWhitespace();
                if (startsWith ("<!--"))
                {
                    p += 4;
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    p += 2;
                    if (! skipPast ("?>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        /** A predefined or numeric entity, which the parser reads to its semicolon; anything
            else it might read differently, so it is refused. */
        bool skipEntity() noexcept
        {
            ++p;
            for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                const int length = (int) std::strlen (name);
                if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
                {
                    p += length;
                    return true;
                }
            }
            if (*p != '#')
                return false;
            ++p;
            const bool hex = *p == 'x' || *p == 'X';
            if (hex)
                ++p;
            int digits = 0;
            for (; *p != ';'; ++p)
            {
                const auto c = *p;
                const bool digit = hex ? juce::CharacterFunctions::getHexDigitValue (c) >= 0 : (c >= '0' && c <= '9');
                if (! digit || ++digits > (hex ? 8 : 12))
                    return false;
            }
            ++p;
            return digits > 0;
        }

        /** At a '<' that starts an element: reads its name and attributes. */
        Tag openTag() noexcept
        {
            ++p;
            if (! isNameChar (*p) && (! skipSpace() || ! isNameChar (*p)))
                return Tag::refused;
            while (isNameChar (*p))
                ++p;

            for (;;)
            {
                if (! skipSpace())
                    return Tag::refused;
                if (*p == '/' && p[1] == '>')
                {
                    p += 2;
                    return Tag::empty;
                }
                if (*p == '>')
                {
                    ++p;
                    return Tag::opened;
                }
                if (! isNameChar (*p))
                    return Tag::refused;
                while (isNameChar (*p))
                    ++p;
                if (! skipSpace() || *p != '=')
                    return Tag::refused;
                ++p;
                if (! skipSpace())
                    return Tag::refused;
                const auto quote = *p;
                if (quote != '"' && quote != '\'')
                    return Tag::refused;
                ++p;
                for (auto c = *p; c != quote; c = *p)
                {
                    if (c == 0)
                        return Tag::refused;
                    if (c != '&')
                        ++p;
                    else if (! skipEntity())
                        return Tag::refused;
                }
                ++p;
            }
        }

        /** The children of the open elements, until the root closes. Running out of text or
            an unterminated comment or section ends the parse too, without going deeper. */
        bool content() noexcept
        {
            for (;;)
            {
                const auto beforeSpace = p;
                if (! skipSpace())
                    return true;

                if (*p == '<')
                {
                    if (p[1] == '/')
                    {
                        const auto close = p.indexOf ((juce::juce_wchar) '>');
                        if (close < 0)
                            return true;
                        p += close + 1;
                        if (--depth == 0)
                            return true;
                    }
                    else if (startsWith ("<![CDATA["))
                    {
                        p += 9;
                        if (! skipPast ("]]>"))
                            return true;
                    }
                    else
                    {
                        // An empty element is a level of the parser's recursion too.
                        const auto tag = openTag();
                        if (tag == Tag::refused || depth + 1 > maxDepth)
                            return false;
                        if (tag == Tag::opened)
                            ++depth;
                    }
                    continue;
                }

                // A run of text, with comments inside it.
                p = beforeSpace;
                const auto textStart = p;
                for (;;)
                {
                    const auto c = *p;
                    if (c == 0)
                        return true;
                    if (c == '<')
                    {
                        if (! startsWith ("<!--"))
                            break;
                        p += 4;
                        if (! skipPast ("-->"))
                            return true;
                    }
                    else if (c == '&')
                    {
                        if (! skipEntity())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }

                // A processing instruction followed by text: the parser skips the
                // instruction, finds text, steps back to read it, stops at the instruction
                // again and goes round for ever.
                if (p == textStart)
                    return false;
            }
        }
    };
} // namespace

// Not CharPointer_UTF8::isValidString: it checks the range of the combined bytes only, so a lead
// byte followed by the terminating zero and one more byte passes it.
bool isWellFormedUtf8 (const void* data, size_t numBytes) noexcept
{
    const auto* p = static_cast<const unsigned char*> (data);
    const auto* const end = p + numBytes;
    while (p < end)
    {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;

        // The sequence's length and the range its second byte must lie in (RFC 3629), which
        // excludes overlong forms, surrogates and code points above U+10FFFF.
        int extra = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)       extra = 1;
        else if (lead == 0xe0)                  { extra = 2; low = 0xa0; }
        else if (lead == 0xed)                  { extra = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef)  extra = 2;
        else if (lead == 0xf0)                  { extra = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  extra = 3;
        else if (lead == 0xf4)                  { extra = 3; high = 0x8f; }
        else                                    return false;

        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i, ++p)
        {
            if (*p < (i == 0 ? low : 0x80) || *p > (i == 0 ? high : 0xbf))
                return false;
        }
    }
    return true;
}

bool xmlNestingWithin (const juce::String& text, int maxDepth)
{
    const auto* raw = text.toRawUTF8();
    if (! isWellFormedUtf8 (raw, std::strlen (raw)))
        return false;
    return NestingScan (text, maxDepth).run();
}
} // namespace vorna
