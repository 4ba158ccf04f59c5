#pragma once

#include <cstddef>

// Checks on the raw XML text of a state blob, made before the framework's parser sees it.
namespace kestralune
{
// True when the XML text inside a state blob stays within the nesting depth the parser is
// trusted with; deeper documents are rejected before parsing (the parser recurses per level).
bool isXmlNestingWithin(const char* text, size_t length, int maxDepth);

// True when the text holds no document type or other declaration (the parser expands entities
// without a depth limit), no processing instruction after the first element opening (the parser
// can loop for ever on one inside an element), and at most maxElements places that could open an
// element. The count ignores quotes and comments, so no malformed tag can hide openings from it;
// it bounds the parser's recursion whatever the text is.
bool isXmlMarkupBounded(const char* text, size_t length, int maxElements);

// True when the text is well-formed UTF-8. The parser steps through the text by the lengths its
// lead bytes announce, and can step past the end of a malformed one.
bool isUtf8WellFormed(const char* text, size_t length);

// True when every '&' starts a reference the framework's writer uses: &amp; &quot; &apos; &lt;
// &gt; (any letter case), or a decimal or hexadecimal character reference to a valid character.
// The parser steps past the end of the text on some malformed references.
bool areXmlReferencesWellFormed(const char* text, size_t length);

// True when no exponent in the text (an 'e' or 'E', a sign, digits) has more than 9 digits: the
// framework's number reader, which turns the parameter values into numbers, gathers the exponent
// in an int without a check.
bool areXmlExponentsBounded(const char* text, size_t length);

// Limits of a state blob: a real state is a few kilobytes, three levels deep and 17 elements long.
inline constexpr int maxStateBytes = 1 << 20;
inline constexpr int maxStateDepth = 64;
inline constexpr int maxStateElements = 256;

// The whole guard of a blob in the framework's binary XML form ("VC2!", a 32-bit little-endian
// length, the text): true when it is at most maxStateBytes long, well framed, and its text
// (nothing but zeros after a first zero byte) passes every check above within the limits above,
// so that the framework may parse it.
bool isStateBlobSafeToParse(const void* data, int sizeInBytes);
} // namespace kestralune
