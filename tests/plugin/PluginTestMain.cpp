#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
juce::File temporaryHome;
}

const juce::File& testHome()
{
    return temporaryHome;
}

juce::File userDataFolder()
{
    return temporaryHome.getChildFile(".config/Application Support/Sablecrest");
}

void installDataFiles()
{
    const auto folder = userDataFolder();
    folder.createDirectory();
    for (const char* name : {"psy44100.bin", "psy48000.bin", "psy96000.bin"})
    {
        const auto target = folder.getChildFile(name);
        if (!target.exists())
            juce::File(KESTRALUNE_DATA_DIR).getChildFile(name).createSymbolicLink(target, true);
    }
}

void removeDataFiles()
{
    userDataFolder().deleteRecursively();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The processor finds its data in the user's application data; never touch the real one.
    temporaryHome = juce::File::createTempFile("kestralune-home");
    temporaryHome.createDirectory();
    setenv("HOME", temporaryHome.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    temporaryHome.deleteRecursively();
    return result;
}
