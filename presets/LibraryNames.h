#pragma once

#include <juce_core/juce_core.h>

namespace kestralune
{
// The rule for user category and user preset names. True when the name, trimmed of white space at
// both ends, is not empty, has at most 64 characters, is not "." or "..", and holds none of
// < > : " / \ | ? * nor a line feed or carriage return. The name itself is not changed.
bool isValidLibraryName(const juce::String& name);

// The rule for user category names: the library name rule, and not made of dots only. The
// library's folder listing never shows a folder named "..." or "....", so a category of that name
// would vanish with its presets.
bool isValidCategoryName(const juce::String& name);

// The library's order of names: natural (digit runs by value), ignoring letter case. Below 0 when
// a sorts first.
int compareLibraryNames(const juce::String& a, const juce::String& b);
} // namespace kestralune
