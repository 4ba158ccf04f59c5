#pragma once

#include <juce_core/juce_core.h>

// The file operations of the user preset library. Every entry they create, write, move or delete
// lies directly in the library folder (a category folder) or directly in a category folder (a
// preset file), as written and once symbolic links are resolved; anything else is refused. Each
// reports whether it did what was asked.
namespace kestralune
{
// The entry named exactly `name` directly inside `folder`. Unlike juce::File::getChildFile, a name
// starting with "~" or holding ".." stays a plain name. Empty for a name that cannot be one entry
// (empty, ".", "..", or holding a slash).
juce::File libraryEntry(const juce::File& folder, const juce::String& name);

// The file a user preset named `presetName` is saved in: "<name>.kestralpreset" in the folder.
juce::File userPresetFileFor(const juce::File& categoryFolder, const juce::String& presetName);

// True when `folder` is written as an entry directly in the library folder.
bool isCategoryFolderPath(const juce::File& libraryRoot, const juce::File& folder);

// True when `file` is a "*.kestralpreset" entry directly in a category folder, and that folder,
// once links are resolved, still lies directly in the library folder.
bool isUserPresetFilePath(const juce::File& libraryRoot, const juce::File& file);

// Creates the category folder `name` in the library (the library folder too, when missing).
// True when the folder exists afterwards; false for an invalid name or when a file is in the way.
bool createCategoryFolder(const juce::File& libraryRoot, const juce::String& name);

// Renames a category folder to `newName`. Nothing moves when the path stays the same (true); false
// when the folder is gone or when another entry exists under the new name, also one that differs
// only in letter case on a file system that tells them apart. A change of letter case alone is a
// rename. Never replaces anything.
bool renameCategoryFolder(const juce::File& libraryRoot, const juce::File& folder,
                          const juce::String& newName);

// Deletes a category folder with everything below it, following no link: a linked category loses
// its link only, and a link inside is removed itself. Every entry is tried; false when anything
// remains. A folder that is already gone counts as deleted.
bool deleteCategoryFolder(const juce::File& libraryRoot, const juce::File& folder);

// Deletes one preset file (a link is removed itself). A file that is already gone counts as deleted.
bool deleteUserPresetFile(const juce::File& libraryRoot, const juce::File& file);

// Shows the library folder or a category folder in the system's file browser, creating it first
// when missing. True when the file browser was started.
bool revealLibraryFolder(const juce::File& libraryRoot, const juce::File& folder);
} // namespace kestralune
