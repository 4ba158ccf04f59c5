#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// A generated data file of the build.
inline juce::File benchDataFile(const char* name)
{
    return juce::File(KESTRALUNE_DATA_DIR).getChildFile(name);
}

// The processor finds its data in the user's application data: while this lives, HOME is a
// temporary home that links to the generated files. Made before JUCE starts, gone after it ends.
class BenchDataHome
{
  public:
    BenchDataHome()
    {
        const auto folder = home.getChildFile(".config/Application Support/Sablecrest");
        folder.createDirectory();
        for (const char* name : {"psy44100.bin", "psy48000.bin", "psy96000.bin"})
            benchDataFile(name).createSymbolicLink(folder.getChildFile(name), true);
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    }
    ~BenchDataHome() { home.deleteRecursively(); }
    BenchDataHome(const BenchDataHome&) = delete;
    BenchDataHome& operator=(const BenchDataHome&) = delete;

  private:
    const juce::File home = juce::File::createTempFile("kestralune-bench-home");
};
