// A fresh user preset library in the tests' temporary HOME, and small file helpers.
#pragma once

#include <UserPresetStore.h>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace librarytest
{
inline void writeBytes(const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    // juce::File::replaceWithData deletes the file for empty data.
    std::ofstream out(file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file.getFullPathName();
}

inline std::string readBytes(const juce::File& file)
{
    juce::MemoryBlock block;
    if (!file.loadFileAsData(block)) return "<unreadable>";
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// A valid preset file's text with the given name and twelve values written as they stand.
inline std::string
presetText(const std::string& name,
           const std::string& values = "0, 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2, 0")
{
    return "{\"schema\": \"kestralune-user-preset-v1\", \"name\": \"" + name + "\", \"normalisedValues\": [" +
           values + "]}";
}

// The library folder, emptied before and after each test.
class Library : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        root = kestralune::userLibraryFolder();
        root.deleteRecursively();
        outside = root.getParentDirectory().getChildFile("Outside");
        outside.deleteRecursively();
    }
    void TearDown() override
    {
        root.deleteRecursively();
        outside.deleteRecursively();
    }

    juce::File category(const juce::String& name)
    {
        auto folder = root.getChildFile(name);
        folder.createDirectory();
        return folder;
    }

    juce::File root, outside;
};
} // namespace librarytest
