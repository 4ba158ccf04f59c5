/*
 * Opens an audio file through JUCE's basic format readers and checks it before any rendering: its
 * rate, a length of at most an hour, and that the file really holds every frame its header claims.
 * A counting stream sits between the file and the reader to catch short reads, which the readers
 * would otherwise fill with silence. open() must succeed before read(), which then walks the file
 * forward one block at a time from frame 0.
 */
#include "InputAudio.h"

namespace kestralune::render
{
juce::String sampleRateProblem(double rate)
{
    if (rate >= 8000 && rate <= 192000) return {};
    // Any rate outside the range gives a message; the bounds themselves are accepted, so 8000 and
    // 192000 give an empty string.
    return "the rate must lie between 8000 and 192000 Hz, not " + juce::String(rate);
}

// A file stream that remembers when a read got less than it asked for: the format readers fill
// what is missing with silence and report nothing.
class CheckedInputStream : public juce::InputStream
{
  public:
    explicit CheckedInputStream(std::unique_ptr<juce::FileInputStream> in) : input(std::move(in)) {}

    juce::int64 getTotalLength() override { return input->getTotalLength(); }
    bool isExhausted() override { return input->isExhausted(); }
    juce::int64 getPosition() override { return input->getPosition(); }
    bool setPosition(juce::int64 newPosition) override { return input->setPosition(newPosition); }

    int read(void* destination, int bytes) override
    {
        const auto start = input->getPosition();
        const int got = input->read(destination, bytes);
        // Only the first short read is kept, so `claimedEnd` names the earliest missing byte;
        // callers reset `shortRead` before each reader call.
        if (got < bytes && !shortRead)
        {
            shortRead = true;
            // The end the read asked for, not where the file ends: a read of 8 bytes from byte 100
            // of a 104-byte file records 108.
            claimedEnd = start + bytes;
        }
        return got;
    }

    bool shortRead = false;
    juce::int64 claimedEnd = 0; // where the first short read should have ended

  private:
    std::unique_ptr<juce::FileInputStream> input;
};

InputAudio::InputAudio() = default;
InputAudio::~InputAudio() = default;

bool InputAudio::open(const juce::File& f, juce::String& error)
{
    file = f;
    const auto name = file.getFullPathName();
    auto in = std::make_unique<juce::FileInputStream>(file);
    if (in->failedToOpen())
    {
        error = "cannot read " + name + ": " + in->getStatus().getErrorMessage();
        return false;
    }
    auto checked = std::make_unique<CheckedInputStream>(std::move(in));
    // A borrowed pointer kept before ownership of the stream passes to the reader, so the flag can
    // still be read after the move.
    stream = checked.get();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    reader.reset(formats.createReaderFor(std::move(checked)));
    if (reader == nullptr)
    {
        // Cleared because no reader now holds the stream it pointed to.
        stream = nullptr;
        error = "cannot read " + name + ": not a WAV or AIFF file";
        return false;
    }
    // The rate first: the length limit below is counted in it.
    if (const auto problem = sampleRateProblem(reader->sampleRate); problem.isNotEmpty())
    {
        error = name + ": " + problem;
        return false;
    }
    // The limit in frames is rate times 3600, for example 172,800,000 at 48 kHz.
    if (reader->lengthInSamples < 0 || reader->lengthInSamples > (juce::int64)(reader->sampleRate * 3600))
    {
        error = name + ": its header claims " + juce::String(reader->lengthInSamples) + " frames at " +
                juce::String(reader->sampleRate) + " Hz; the tool renders at most one hour";
        return false;
    }

    // The last frame the header claims must be in the file.
    if (reader->lengthInSamples > 0)
    {
        juce::AudioBuffer<float> last(2, 1);
        // Reading just the claimed last frame makes the reader seek to its bytes, so a truncated
        // file shows up here without the whole file being read.
        stream->shortRead = false;
        reader->read(&last, 0, 1, reader->lengthInSamples - 1, true, true);
        if (stream->shortRead)
        {
            error = name + ": its header claims " + juce::String(reader->lengthInSamples) +
                    " frames, which would need " + juce::String(stream->claimedEnd) +
                    " bytes, but the file holds only " + juce::String(stream->getTotalLength()) + " bytes";
            return false;
        }
    }
    return true;
}

bool InputAudio::read(juce::AudioBuffer<float>& block, int frames, juce::String& error)
{
    // Reset before each block so a short read left over from an earlier call is not reported
    // again.
    stream->shortRead = false;
    const bool ok = reader->read(&block, 0, frames, position, true, true);
    if (!ok || stream->shortRead)
    {
        error = "reading " + file.getFullPathName() + " failed at frame " + juce::String(position) + " of " +
                juce::String(reader->lengthInSamples);
        return false;
    }
    // The position only moves on success, so the frame in the error message is where the failed
    // block began.
    position += frames;
    return true;
}
} // namespace kestralune::render
