#pragma once

#include <juce_core/juce_core.h>

namespace vorna
{
/** True when JUCE's XmlDocument can parse the text without nesting elements deeper than
    maxDepth (the root is level 1; an empty element counts as a level). Its parser recurses once per open element, so a small file of deeply nested
    elements would exhaust the stack; this scan follows the same syntax without recursion
    and answers false for anything deeper, for markup it cannot follow exactly (a malformed
    tag, an unknown entity, a document type declaration), which the parser would refuse or
    could mis-nest, and for a processing instruction followed by text inside an element,
    on which the parser never returns. */
bool xmlNestingWithin (const juce::String& text, int maxDepth);
} // namespace vorna
