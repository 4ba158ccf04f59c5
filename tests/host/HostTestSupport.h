// What the real-host test programs share: the generated data files put where an installed plug-in
// looks for the user's own copy, in the programs' temporary home.
#pragma once

#include <juce_core/juce_core.h>

namespace hosttest
{
inline juce::File userDataFolder(const juce::File& home)
{
    return home.getChildFile(".config/Application Support/Sablecrest");
}

inline void installUserData(const juce::File& home)
{
    const auto folder = userDataFolder(home);
    folder.createDirectory();
    for (const char* name : {"psy44100.bin", "psy48000.bin", "psy96000.bin"})
        juce::File(KESTRALUNE_DATA_DIR).getChildFile(name).copyFileTo(folder.getChildFile(name));
}
} // namespace hosttest
