#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kestralune::render
{
// The message for a rate the plug-in does not run at, or empty: it refuses host rates above
// 192 kHz (one instance would need more than a core).
juce::String sampleRateProblem(double rate);

class CheckedInputStream;

// An audio file read a block at a time, as stereo: one channel plays in both, more than two keep
// the first two.
class InputAudio
{
  public:
    InputAudio();
    ~InputAudio();

    // Opens `file` and checks it: a format the tool reads, a rate the plug-in runs at, at most an
    // hour long, and all the audio its header claims actually in the file.
    bool open(const juce::File& file, juce::String& error);

    double getSampleRate() const { return reader->sampleRate; }
    juce::int64 getLength() const { return reader->lengthInSamples; }

    // The next `frames` frames into the first two channels of `block`; false if the file ended
    // early or could not be read.
    bool read(juce::AudioBuffer<float>& block, int frames, juce::String& error);

  private:
    juce::File file;
    CheckedInputStream* stream = nullptr; // owned by the reader
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 position = 0;
};
} // namespace kestralune::render
