#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kestralune::render
{
// The file a render goes to. It is written under a temporary name beside the target and renamed
// over it only once everything was written, so that a failed render leaves the target as it was.
// Only a regular file is ever replaced, and never the render's own input.
class OutputFile
{
  public:
    OutputFile() = default;
    ~OutputFile(); // removes the temporary file unless commit() put it in place

    // Checks `target` (and that it is not the same file as `input`, when there is one) and
    // creates the temporary file. False with `error` set when the target is refused.
    bool open(const juce::File& target, const juce::File& input, juce::String& error);

    // A stream onto the temporary file for a writer to own; its failures are kept here, since
    // writers finish their output in their destructors, where no error can reach the caller.
    std::unique_ptr<juce::OutputStream> createStream();

    // After the writer is gone: checks that every write succeeded and that the file holds
    // `expectedSize` bytes, flushes it to the disk and renames it over the target.
    bool commit(juce::int64 expectedSize, juce::String& error);

    // The first write error, or empty.
    const juce::String& getWriteError() const { return writeError; }

  private:
    class Stream;

    void removeTemporary();

    juce::String targetPath, temporaryPath, writeError;
    int fd = -1;
    bool committed = false;
};
} // namespace kestralune::render
