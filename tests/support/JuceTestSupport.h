// Helpers shared by the JUCE-based test programs (processor unit tests, real-host tests).
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace testsupport
{

inline bool identical(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples()) return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch),
                        sizeof(float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}

inline bool allFinite(const juce::AudioBuffer<float>& a)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (!std::isfinite(a.getSample(ch, i))) return false;
    return true;
}

// The plug-in looks for its data in the user's application data: tests run in a temporary HOME
// so that the real user's folders are never touched. Runs every test with JUCE initialised.
inline int runTestsInTemporaryHome(int argc, char** argv, const char* prefix, juce::File& home)
{
    ::testing::InitGoogleTest(&argc, argv);
    home = juce::File::createTempFile(prefix);
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}

} // namespace testsupport
