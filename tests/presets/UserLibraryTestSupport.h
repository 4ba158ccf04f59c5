// The user preset library on disk as the preset window tests set it up and look at it. The tests
// run with HOME in a temporary folder, so the library is that folder's ~/.config/Kestralune/Presets.
#pragma once

#include <PresetValues.h>
#include <UserPresetFile.h>

#include <juce_core/juce_core.h>

#include <map>

namespace testsupport
{
inline juce::File home()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

inline juce::File library()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Kestralune/Presets");
}

// An entry of a folder by its exact name (juce::File::getChildFile reads "~" as the home folder).
inline juce::File entry(const juce::File& folder, const juce::String& name)
{
    return juce::File(folder.getFullPathName() + "/" + name);
}

inline PresetValues valuesOf(float v)
{
    PresetValues values{};
    values.fill(v);
    return values;
}

inline juce::File writePreset(const juce::String& category, const juce::String& fileName,
                              const juce::String& name, const PresetValues& values)
{
    auto folder = entry(library(), category);
    folder.createDirectory();
    auto file = entry(folder, fileName + ".kestralpreset");
    file.replaceWithText(kestralune::userPresetFileText(name, values));
    return file;
}

inline juce::File writePreset(const juce::String& category, const juce::String& fileName,
                              const juce::String& name, float value = 0.5f)
{
    return writePreset(category, fileName, name, valuesOf(value));
}

// A preset in a file named after it.
inline juce::File writePreset(const juce::String& category, const juce::String& name, float value = 0.5f)
{
    return writePreset(category, name, name, valuesOf(value));
}

// Every entry below a folder, by relative path, with its content: "/" for a folder, "->" and the
// target for a link, the text for a file.
inline std::map<juce::String, juce::String> snapshot(const juce::File& root)
{
    std::map<juce::String, juce::String> entries;
    for (const auto& f :
         root.findChildFiles(juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
    {
        const auto key = f.getRelativePathFrom(root);
        if (f.isSymbolicLink())
            entries[key] = "->" + f.getLinkedTarget().getFullPathName();
        else
            entries[key] = f.isDirectory() ? "/" : f.loadFileAsString();
    }
    return entries;
}

// The names directly in a folder, exactly as on disk, sorted.
inline juce::StringArray namesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                               juce::File::FollowSymlinks::no))
        names.add(f.getFileName());
    names.sort(false);
    return names;
}
} // namespace testsupport
