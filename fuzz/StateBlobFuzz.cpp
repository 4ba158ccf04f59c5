// Feeds arbitrary host state blobs to the processor's guard and, where it lets a blob through, to
// the parse it protects: the framework's binary XML unwrapping and XML parser, and a walk over
// the result like the one that turns it into the parameter tree, values read as a restore reads them.
#include <StateBlobGuards.h>
#include <StateValueText.h>

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
int walk(const juce::XmlElement& element)
{
    int count = element.getTagName().length();
    for (int i = 0; i < element.getNumAttributes(); ++i)
        count += element.getAttributeName(i).length() + element.getAttributeValue(i).length();
    count += element.getStringAttribute("id").length() +
             (kestralune::readStateValue(element.getStringAttribute("value")).has_value() ? 1 : 0);
    for (const auto* child : element.getChildIterator())
        count += walk(*child);
    return count;
}

void parseBlob(const uint8_t* blob, size_t size)
{
    const int sizeInBytes = (int)size;
    if (!kestralune::isStateBlobSafeToParse(blob, sizeInBytes)) return;
    // What juce::AudioProcessor::getXmlFromBinary does with a blob that passed.
    const auto declared = (int)juce::ByteOrder::littleEndianInt(blob + 4);
    const auto text = juce::String::fromUTF8((const char*)blob + 8, juce::jmin(sizeInBytes - 8, declared));
    if (const auto xml = juce::parseXML(text)) (void)walk(*xml);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size > (size_t)kestralune::maxStateBytes) return 0;
    if (size >= 4 && std::memcmp(bytes, "VC2!", 4) == 0)
    {
        parseBlob(bytes, size);
        return 0;
    }
    // Anything else is taken as the XML text of a well-framed blob.
    std::vector<uint8_t> blob(size + 9);
    std::memcpy(blob.data(), "VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian((juce::uint32)(size + 1));
    std::memcpy(blob.data() + 4, &length, 4);
    if (size > 0) std::memcpy(blob.data() + 8, bytes, size);
    blob[size + 8] = 0;
    parseBlob(blob.data(), blob.size());
    return 0;
}
