#pragma once

#include <cstddef>

// Checks on the raw XML text of a state blob, made before the framework's parser sees it.
namespace kestralune
{
// True when the XML text inside a state blob stays within the nesting depth the parser is
// trusted with; deeper documents are rejected before parsing (the parser recurses per level).
bool isXmlNestingWithin(const char* text, size_t length, int maxDepth);

// True when the text holds no document type or other declaration (the parser expands entities
// without a depth limit) and at most maxElements places that could open an element. The count
// ignores quotes and comments, so no malformed tag can hide openings from it; it bounds the
// parser's recursion whatever the text is.
bool isXmlMarkupBounded(const char* text, size_t length, int maxElements);
} // namespace kestralune
