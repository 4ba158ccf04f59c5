#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kestralune::render
{
// Short plucks and clicks, half a second apart, the same in both channels: dry enough that the
// space the plug-in adds is easy to hear. Made block by block, so that its length costs no memory.
class TestSignal
{
  public:
    explicit TestSignal(double sampleRate);

    // The next `frames` samples into the first two channels of `block`.
    void next(juce::AudioBuffer<float>& block, int frames);

  private:
    double rate;
    int spacing, toneLength, clickLength;
    juce::int64 position = 0;
    juce::Random random{7};
};
} // namespace kestralune::render
