#pragma once

#include <PluginProcessor.h>

#include <juce_audio_processors/juce_audio_processors.h>

// The temporary HOME every test runs in, and the data folder the processor looks in there.
const juce::File& testHome();
juce::File userDataFolder();
// Makes the generated data files visible in the temporary user data folder, or removes them.
void installDataFiles();
void removeDataFiles();
