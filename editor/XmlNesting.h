#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace vorna
{
/** True when the bytes are well-formed UTF-8: every sequence complete, with continuation bytes
    where they belong, no overlong forms, no surrogates, nothing above U+10FFFF. JUCE's UTF-8
    walker steps over a lead byte's whole length without looking, so a sequence cut off before
    the terminating zero would take it past the end of the text; such text must be refused
    before it is scanned or parsed. */
bool isWellFormedUtf8 (const void* data, size_t numBytes) noexcept;

/** True when JUCE's XmlDocument can parse the text without nesting elements deeper than
    maxDepth (the root is level 1; an empty element counts as a level). Its parser recurses once per open element, so a small file of deeply nested
    elements would exhaust the stack; this scan follows the same syntax without recursion
    and answers false for anything deeper, for markup it cannot follow exactly (a malformed
    tag, an unknown entity, a document type declaration), which the parser would refuse or
    could mis-nest, and for a processing instruction followed by text inside an element,
    on which the parser never returns. Text that is not well-formed UTF-8 is refused unread. */
bool xmlNestingWithin (const juce::String& text, int maxDepth);
} // namespace vorna
