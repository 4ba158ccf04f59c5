#pragma once

#include "PresetValues.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kestralune
{
// One valid user preset file.
struct UserPreset
{
    juce::String name; // the file's "name", trimmed
    juce::File file;   // the preset's identity
    PresetValues values{};
};

// One row of the browser's category list: a read-only factory category or a user category folder.
struct PresetCategory
{
    juce::String name;                   // factory category text, or the folder's name as on disk
    bool isFactory = false;              // true for the read-only factory categories
    juce::File folder;                   // user categories only
    std::vector<int> factoryIndices;     // factory categories only: indices into the factory table
    std::vector<UserPreset> userPresets; // user categories only: valid presets in file-name order
};

// What a scan of the library found.
struct UserLibraryScan
{
    std::vector<PresetCategory> categories; // user categories in name order
    int ignoredFileCount = 0;               // "*.kestralpreset" files in them that were rejected
};

// ~/.config/Kestralune/Presets on Linux: "Presets" in "Kestralune" in the user's application data.
juce::File userLibraryFolder();

// Creates the library folder (with its parents), then reads every immediate subfolder with a valid
// name as a user category and every "*.kestralpreset" file directly in it as a user preset.
// Folders and files are in library name order; rejected preset files are counted.
UserLibraryScan scanUserLibrary(const juce::File& libraryRoot);

// True when the folder holds a subfolder (lookForFolders) or a file of any extension whose base
// name equals the name, ignoring letter case. Hidden entries count.
bool nameAlreadyExists(const juce::File& folder, const juce::String& name, bool lookForFolders);

// Writes a preset file: false, leaving the target as it was, when a value is not in 0..1, when the
// target does not lie directly in a category folder of the library, or when the new file could not
// be written in full; otherwise the complete new file has replaced the target in one move.
bool writeUserPreset(const juce::File& libraryRoot, const juce::File& target, const juce::String& name,
                     const PresetValues& values);
} // namespace kestralune
