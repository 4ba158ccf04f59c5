// What the real-host test programs share: the generated data files put where an installed plug-in
// looks for the user's own copy, in the programs' temporary home, and the plug-in's own state blob
// inside the state a host saves.
#pragma once

#include <juce_core/juce_core.h>

#include <cctype>
#include <cstring>
#include <string>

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

// The plug-in's state blob inside a host's state, which keeps it as JUCE's base-64 text: the
// longest run of that text's characters. `encoded` is empty when there is none.
struct EmbeddedBlob
{
    std::string encoded;
    juce::MemoryBlock blob;
};

inline EmbeddedBlob findEmbeddedBlob(const juce::MemoryBlock& hostState)
{
    const std::string text(static_cast<const char*>(hostState.getData()), hostState.getSize());
    auto isCode = [](char c) { return std::isalnum((unsigned char)c) || c == '.' || c == '+'; };
    size_t best = 0, bestLength = 0;
    for (size_t i = 0; i < text.size();)
    {
        size_t j = i;
        while (j < text.size() && isCode(text[j]))
            ++j;
        if (j - i > bestLength)
        {
            best = i;
            bestLength = j - i;
        }
        i = j + 1;
    }
    EmbeddedBlob found;
    if (bestLength > 0 && found.blob.fromBase64Encoding(text.substr(best, bestLength)))
        found.encoded = text.substr(best, bestLength);
    return found;
}

// The host's state with its embedded blob replaced by `blob`, which must encode to text of the same
// length (the host's own framing keeps its lengths); empty when it does not.
inline juce::MemoryBlock withEmbeddedBlob(const juce::MemoryBlock& hostState, const EmbeddedBlob& embedded,
                                          const juce::MemoryBlock& blob)
{
    const auto reencoded = blob.toBase64Encoding();
    if (embedded.encoded.empty() || (size_t)reencoded.length() != embedded.encoded.size()) return {};
    juce::MemoryBlock bytes(hostState);
    auto* raw = static_cast<char*>(bytes.getData());
    for (size_t i = 0; i + embedded.encoded.size() <= bytes.getSize(); ++i)
        if (std::memcmp(raw + i, embedded.encoded.data(), embedded.encoded.size()) == 0)
        {
            std::memcpy(raw + i, reencoded.toRawUTF8(), embedded.encoded.size());
            return bytes;
        }
    return {};
}

// The host's state with every `from` in its embedded blob replaced by `to` of the same length.
inline juce::MemoryBlock withEmbeddedBlobEdited(const juce::MemoryBlock& hostState, const std::string& from,
                                                const std::string& to, int expectedReplacements)
{
    const auto embedded = findEmbeddedBlob(hostState);
    if (embedded.encoded.empty() || from.size() != to.size()) return {};
    auto blob = embedded.blob;
    auto* data = static_cast<char*>(blob.getData());
    int replaced = 0;
    for (size_t i = 0; i + from.size() <= blob.getSize(); ++i)
        if (std::memcmp(data + i, from.data(), from.size()) == 0)
        {
            std::memcpy(data + i, to.data(), to.size());
            ++replaced;
        }
    if (replaced != expectedReplacements) return {};
    return withEmbeddedBlob(hostState, embedded, blob);
}
} // namespace hosttest
