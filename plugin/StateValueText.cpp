/*
 * Accepts a parameter value only when the trimmed text is a complete decimal number and reads as
 * finite. Text such as "nan", "12abc" or "1e999" yields no value.
 */
#include "StateValueText.h"

#include <cmath>

namespace kestralune
{
std::optional<double> readStateValue(const juce::String& text)
{
    const auto number = text.trim();
    auto p = number.getCharPointer();
    auto digits = [&p]
    {
        int count = 0;
        for (; p.isDigit(); ++p)
            ++count;
        return count;
    };
    if (*p == '-' || *p == '+') ++p;
    int mantissa = digits();
    if (*p == '.')
    {
        ++p;
        mantissa += digits();
    }
    // A point with no digits on either side, as in "." or ".e3", is no number.
    if (mantissa == 0) return std::nullopt;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+') ++p;
        // "1e" and "1e+" fail here, because an exponent needs at least one digit.
        if (digits() == 0) return std::nullopt;
    }
    if (!p.isEmpty()) return std::nullopt;

    // Read as the framework reads the values it writes.
    const double value = number.getDoubleValue();
    // "1e999" passes the grammar but reads as infinite, so it is rejected here.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}
} // namespace kestralune
