#include "UserPresetFile.h"

#include "LibraryNames.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kestralune
{
namespace
{
void appendJsonString(juce::String& out, const juce::String& text)
{
    out << '"';
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        switch (c)
        {
        case '"':
            out << "\\\"";
            break;
        case '\\':
            out << "\\\\";
            break;
        case '\b':
            out << "\\b";
            break;
        case '\t':
            out << "\\t";
            break;
        case '\n':
            out << "\\n";
            break;
        case '\f':
            out << "\\f";
            break;
        case '\r':
            out << "\\r";
            break;
        default:
            if (c < 32)
                out << "\\u" << juce::String::toHexString(static_cast<int>(c)).paddedLeft('0', 4);
            else
                out << juce::String::charToString(c);
        }
    }
    out << '"';
}

// "9.999999974752427e-07" -> "9.999999974752427e-7", "0.000000000000000e+00" -> "0.0",
// "0.500000000000000" -> "0.5": no trailing zeros, at least one decimal, no zero exponent.
std::string shortenNumber(const char* text)
{
    std::string s(text);
    std::string exponent;
    if (const auto e = s.find('e'); e != std::string::npos)
    {
        exponent = s.substr(e + 1);
        s.erase(e);
    }
    if (s.find('.') != std::string::npos)
    {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s += '0';
    }
    if (!exponent.empty())
    {
        const bool negative = exponent[0] == '-';
        size_t first = exponent.find_first_not_of("+-0");
        if (first != std::string::npos) s += (negative ? "e-" : "e") + exponent.substr(first);
    }
    return s;
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the digit run at s[i], and how many of its digits follow its leading zeros.
size_t digitRun(const char* s, size_t n, size_t i, int& significant)
{
    significant = 0;
    size_t j = i;
    for (; j < n && isAsciiDigit(s[j]); ++j)
        if (significant > 0 || s[j] != '0') ++significant;
    return j;
}
} // namespace

juce::String userPresetNumberText(double value)
{
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    const double magnitude = std::fabs(value);
    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
        std::snprintf(buffer, sizeof(buffer), "%.15e", value);
    else if (static_cast<double>(static_cast<int>(value)) == value)
        std::snprintf(buffer, sizeof(buffer), "%.1f", value);
    else
        std::snprintf(buffer, sizeof(buffer), "%.15f", value);
    return juce::String(shortenNumber(buffer));
}

juce::String userPresetFileText(const juce::String& name, const PresetValues& values)
{
    juce::String text;
    text.preallocateBytes(512);
    text << "{\"schema\": \"" << userPresetSchema << "\", \"name\": ";
    appendJsonString(text, name);
    text << ", \"normalisedValues\": [";
    for (size_t i = 0; i < values.size(); ++i)
        text << (i == 0 ? "" : ", ") << userPresetNumberText(static_cast<double>(values[i]));
    text << "]}";
    return text;
}

bool isJsonSafeToParse(const juce::String& text, int maxDepth)
{
    const char* s = text.toRawUTF8();
    const size_t n = text.getNumBytesAsUTF8();
    size_t i = 0;
    while (i < n && isAsciiSpace(s[i]))
        ++i;
    if (i == n || (s[i] != '{' && s[i] != '[')) return false;

    // Multi-byte UTF-8 sequences hold no ASCII bytes, so the structure can be read byte by byte.
    // The parser takes strings in double or single quotes and stops at its first error, so up to
    // that point this scan and the parser agree on what is inside a string.
    int depth = 0;
    char quote = 0;
    for (; i < n; ++i)
    {
        const char c = s[i];
        if (quote != 0)
        {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '{' || c == '[')
        {
            if (++depth > maxDepth) return false;
        }
        else if (c == '}' || c == ']')
        {
            if (--depth == 0) return true; // the parser reads no further
        }
        else if (c == '-')
        {
            // The parser reads the character after a minus sign (and its white space) whatever it
            // is, so a text ending there is read past its end.
            size_t j = i + 1;
            while (j < n && isAsciiSpace(s[j]))
                ++j;
            if (j == n || !isAsciiDigit(s[j])) return false;
            i = j - 1;
        }
        else if (isAsciiDigit(c))
        {
            // The parser gathers the integer part in 64 bits and the exponent in 32, unchecked.
            int significant = 0;
            size_t j = digitRun(s, n, i, significant);
            if (significant > 18) return false;
            if (j < n && s[j] == '.') j = digitRun(s, n, j + 1, significant);
            if (j < n && (s[j] == 'e' || s[j] == 'E'))
            {
                ++j;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                j = digitRun(s, n, j, significant);
                if (significant > 9) return false;
            }
            i = j - 1;
        }
    }
    return false; // the text ends inside the top-level object: the parser fails there too
}

bool parseUserPresetText(const juce::String& text, juce::String& name, PresetValues& values)
{
    if (!isJsonSafeToParse(text, maxUserPresetJsonDepth)) return false;
    const juce::var parsed = juce::JSON::parse(text);
    const juce::DynamicObject* object = parsed.getDynamicObject();
    if (object == nullptr) return false;

    if (object->getProperty("schema").toString() != userPresetSchema) return false;

    const juce::var& nameValue = object->getProperty("name");
    if (!nameValue.isString()) return false;
    const juce::String trimmed = nameValue.toString().trim();
    if (!isValidLibraryName(trimmed)) return false;

    const juce::Array<juce::var>* list = object->getProperty("normalisedValues").getArray();
    if (list == nullptr || list->size() != static_cast<int>(values.size())) return false;
    PresetValues read{};
    for (size_t i = 0; i < read.size(); ++i)
    {
        const juce::var& v = list->getReference(static_cast<int>(i));
        if (!v.isInt() && !v.isInt64() && !v.isDouble()) return false;
        const double x = static_cast<double>(v);
        if (!std::isfinite(x) || x < 0.0 || x > 1.0) return false;
        read[i] = static_cast<float>(x);
    }
    name = trimmed;
    values = read;
    return true;
}

bool parseUserPresetData(const void* data, std::size_t size, juce::String& name, PresetValues& values)
{
    if (size > maxUserPresetFileBytes) return false;
    // An empty text fails anyway, and JUCE's decoding reads one byte past a text that is nothing
    // but a UTF-8 byte-order mark.
    if (size == 3 && std::memcmp(data, "\xef\xbb\xbf", 3) == 0) return false;
    return parseUserPresetText(juce::String::createStringFromData(data, static_cast<int>(size)), name,
                               values);
}

bool readUserPresetFile(const juce::File& file, juce::String& name, PresetValues& values)
{
    const char* path = file.getFullPathName().toRawUTF8();
    // Nothing but a regular file is opened: opening a FIFO could block, and opening a device
    // can have effects of its own.
    struct stat info;
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > maxUserPresetFileBytes) return false;

    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    // The entry may have changed between the two calls: check what was opened.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // One byte more than the file had, to notice a file that grew since.
    std::vector<char> bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t size = 0;
    while (ok && size < bytes.size())
    {
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (!ok || size == bytes.size()) return false;
    return parseUserPresetData(bytes.data(), size, name, values);
}
} // namespace kestralune
