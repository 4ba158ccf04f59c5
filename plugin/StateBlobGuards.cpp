#include "StateBlobGuards.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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
        else if (next == '?')
        {
            // The parser loops for ever on a processing instruction followed by text inside an
            // element; a state holds none after its XML declaration.
            if (openings > 0) return false;
        }
        else if (next != '/' && ++openings > maxElements)
            return false;
    }
    return true;
}

bool isUtf8WellFormed(const char* text, size_t length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;)
    {
        const unsigned char c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t code;
        if (c >= 0xc2 && c <= 0xdf)
            extra = 1, code = c & 0x1fu;
        else if (c >= 0xe0 && c <= 0xef)
            extra = 2, code = c & 0x0fu;
        else if (c >= 0xf0 && c <= 0xf4)
            extra = 3, code = c & 0x07u;
        else
            return false;
        if (length - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((s[i + k] & 0xc0) != 0x80) return false;
            code = (code << 6) | (s[i + k] & 0x3fu);
        }
        // No overlong form, no surrogate, nothing beyond U+10FFFF.
        const uint32_t smallest = extra == 1 ? 0x80u : extra == 2 ? 0x800u : 0x10000u;
        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += extra + 1;
    }
    return true;
}

bool areXmlReferencesWellFormed(const char* text, size_t length)
{
    auto startsWith = [&](size_t at, const char* word)
    {
        const size_t n = std::strlen(word);
        if (length - at < n) return false;
        for (size_t k = 0; k < n; ++k)
            if (std::tolower((unsigned char)text[at + k]) != word[k]) return false;
        return true;
    };
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != '&') continue;
        const size_t at = i + 1;
        if (startsWith(at, "amp;") || startsWith(at, "quot;") || startsWith(at, "apos;") ||
            startsWith(at, "lt;") || startsWith(at, "gt;"))
            continue;
        if (at >= length || text[at] != '#') return false;
        const bool hex = at + 1 < length && (text[at + 1] == 'x' || text[at + 1] == 'X');
        size_t j = at + (hex ? 2 : 1);
        long code = 0;
        int digits = 0;
        for (; j < length && text[j] != ';'; ++j)
        {
            const int c = (unsigned char)text[j];
            const int value =
                std::isdigit(c) ? c - '0' : (hex && std::isxdigit(c) ? std::tolower(c) - 'a' + 10 : -1);
            if (value < 0 || ++digits > 7) return false;
            code = code * (hex ? 16 : 10) + value;
        }
        if (j == length || digits == 0 || code < 1 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i = j;
    }
    return true;
}

bool areXmlExponentsBounded(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != 'e' && text[i] != 'E') continue;
        size_t j = i + 1;
        if (j < length && (text[j] == '+' || text[j] == '-')) ++j;
        size_t digits = 0;
        while (j + digits < length && std::isdigit((unsigned char)text[j + digits]))
            ++digits;
        if (digits > 9) return false;
    }
    return true;
}

bool isStateBlobSafeToParse(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9 || sizeInBytes > maxStateBytes) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (std::memcmp(bytes, "VC2!", 4) != 0) return false;
    const auto declared = (int32_t)((uint32_t)bytes[4] | (uint32_t)bytes[5] << 8 | (uint32_t)bytes[6] << 16 |
                                    (uint32_t)bytes[7] << 24);
    if (declared <= 0) return false;

    // The text the framework will parse: the declared length, up to the first zero byte. The
    // framework hands the parser the whole range, so nothing but zeros may follow that byte.
    const char* text = reinterpret_cast<const char*>(bytes) + 8;
    const size_t range = (size_t)std::min(declared, sizeInBytes - 8);
    size_t length = range;
    if (const void* zero = std::memchr(text, 0, range))
        length = (size_t)(static_cast<const char*>(zero) - text);
    for (size_t i = length; i < range; ++i)
        if (text[i] != 0) return false;
    // The parser steps through the text as UTF-8 and can step past its end on a malformed sequence
    // or a malformed character reference, and the number reader overflows on a long exponent; the
    // framework writes none of these. It also recurses per level: the depth and size come last.
    return isUtf8WellFormed(text, length) && areXmlReferencesWellFormed(text, length) &&
           areXmlExponentsBounded(text, length) && isXmlMarkupBounded(text, length, maxStateElements) &&
           isXmlNestingWithin(text, length, maxStateDepth);
}
} // namespace kestralune
