#include "StateBlobGuards.h"

#include <algorithm>
#include <cstring>

namespace
{
// Position after the first occurrence of `needle` at or after `from`, or `length` when absent.
size_t skipPast(const char* text, size_t length, size_t from, const char* needle)
{
    const size_t n = std::strlen(needle);
    for (size_t i = from; i + n <= length; ++i)
        if (std::memcmp(text + i, needle, n) == 0) return i + n;
    return length;
}
} // namespace

namespace kestralune
{
bool isXmlNestingWithin(const char* text, size_t length, int maxDepth)
{
    int depth = 0;
    size_t i = 0;
    while (i < length)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        if (i + 1 >= length) break;
        const char next = text[i + 1];
        if (next == '?')
            i = skipPast(text, length, i + 2, "?>");
        else if (next == '!')
        {
            if (length - i >= 4 && std::memcmp(text + i, "<!--", 4) == 0)
                i = skipPast(text, length, i + 4, "-->");
            else if (length - i >= 9 && std::memcmp(text + i, "<![CDATA[", 9) == 0)
                i = skipPast(text, length, i + 9, "]]>");
            else
                i = skipPast(text, length, i + 2, ">");
        }
        else if (next == '/')
        {
            // The parser closes one level per closing tag, whatever its name, and never goes
            // above the document.
            depth = std::max(0, depth - 1);
            i = skipPast(text, length, i + 2, ">");
        }
        else
        {
            // Anything else opens an element as far as the parser is concerned (it accepts
            // space after '<' and names starting with a digit); counting too much only
            // rejects text that would not parse anyway.
            // Find the end of the tag, stepping over quoted attribute values.
            size_t j = i + 1;
            char quote = 0;
            for (; j < length; ++j)
            {
                const char c = text[j];
                if (quote != 0)
                {
                    if (c == quote) quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            const bool selfClosing = j < length && text[j - 1] == '/';
            if (!selfClosing && ++depth > maxDepth) return false;
            i = j + 1;
        }
    }
    return true;
}

bool isXmlMarkupBounded(const char* text, size_t length, int maxElements)
{
    int openings = 0;
    for (size_t i = 0; i + 1 < length; ++i)
    {
        if (text[i] != '<') continue;
        const char next = text[i + 1];
        if (next == '!')
        {
            const bool comment = length - i >= 4 && std::memcmp(text + i, "<!--", 4) == 0;
            const bool cdata = length - i >= 9 && std::memcmp(text + i, "<![CDATA[", 9) == 0;
            if (!comment && !cdata) return false;
        }
        else if (next != '/' && next != '?' && ++openings > maxElements)
            return false;
    }
    return true;
}
} // namespace kestralune
