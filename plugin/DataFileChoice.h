#pragma once

#include <juce_core/juce_core.h>

// Which measurement data file serves a host rate, and where the processor finds it.
namespace kestralune
{
// The rate of the data file the engine is prepared from for a given host rate: 96000 from
// 64000 Hz up, else the rate that divides or is divided by the host rate, else the nearer one
// on a logarithmic scale (an exact tie goes to 48000).
int chooseDataRate(double sampleRate);

// "psy" + data rate + ".bin".
juce::String dataFileName(int dataRate);

// Where prepareToPlay looks for the data file of a given name: inside the bundle first,
// then in the user's application data.
juce::File locateDataFile(const juce::String& fileName);
} // namespace kestralune
