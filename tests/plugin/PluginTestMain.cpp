/*
 * Runs every plugin test inside a temporary HOME kept in temporaryHome. It gives the tests the
 * user data folder there, along with helpers that link the three generated data files into it or
 * delete the folder again.
 */
#include "PluginTestSupport.h"

#include <JuceTestSupport.h>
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
    return testsupport::runTestsInTemporaryHome(argc, argv, "kestralune-home", temporaryHome);
}
