/*
 * Checks user category and preset names against the library's rules and sorts names for listing; a
 * check only accepts or rejects a name and never alters it.
 */
#include "LibraryNames.h"

namespace kestralune
{
bool isValidLibraryName(const juce::String& name)
{
    const juce::String trimmed = name.trim();
    if (trimmed.isEmpty() || trimmed.length() > 64) return false;
    if (trimmed == "." || trimmed == "..") return false;
    return !trimmed.containsAnyOf("<>:\"/\\|?*\n\r");
}

bool isValidCategoryName(const juce::String& name)
{
    // Dots are tested on the trimmed name, so " ... " is refused too.
    return isValidLibraryName(name) && !name.trim().containsOnly(".");
}

int compareLibraryNames(const juce::String& a, const juce::String& b)
{
    return a.compareNatural(b, false);
}
} // namespace kestralune
