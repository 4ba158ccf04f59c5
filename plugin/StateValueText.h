#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace kestralune
{
// The number a parameter's "value" attribute in a state blob holds, when it holds one: a plain
// decimal number (sign, digits with at most one point, exponent), finite once read, with nothing
// around it but spaces. Anything else ("nan", "inf", "1e999", "12abc", "") is no value at all.
std::optional<double> readStateValue(const juce::String& text);
} // namespace kestralune
