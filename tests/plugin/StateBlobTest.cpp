/*
 * Saves a processor's state into a framed blob, restores it into fresh processors and checks the
 * result. The frame is the four bytes "VC2!", a little-endian length, the XML text and one
 * terminating zero byte; xmlText and blobFromText strip and build that frame so tests can edit the
 * text directly. Tests cover a fresh state's exact layout, round trips, and framed or XML input
 * that must leave every value and the state tree untouched. They also call the StateBlobGuards
 * checks (isXmlMarkupBounded, isXmlNestingWithin, isStateBlobSafeToParse) directly. Values are
 * compared in normalised form through getParameters(), so index order matters.
 */
#include "PluginTestSupport.h"

#include <StateBlobGuards.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Wraps getStateInformation and returns the saved blob.
juce::MemoryBlock saveState(SablecrestAudioProcessor& processor)
{
    juce::MemoryBlock block;
    // The block starts with unrelated bytes. LayoutOfAFreshProcessor expects the magic at byte 0,
    // so saving must replace the block's content rather than append to it.
    block.append("old content", 11);
    processor.getStateInformation(block);
    return block;
}

std::string xmlText(const juce::MemoryBlock& blob)
{
    // Skips the 8 header bytes (magic and length) and drops the trailing zero. For example, a
    // 109-byte blob yields its 100 bytes of text.
    return std::string(static_cast<const char*>(blob.getData()) + 8, blob.getSize() - 9);
}

juce::MemoryBlock blobFromText(const std::string& text)
{
    juce::MemoryBlock blob;
    // Passing false makes the stream overwrite the block instead of appending to it.
    juce::MemoryOutputStream out(blob, false);
    out.write("VC2!", 4);
    // The length counts only the text, not the terminating zero written below. JUCE's writeInt
    // stores it little-endian, matching what the layout test reads back.
    out.writeInt((int)text.size());
    out.write(text.data(), text.size());
    out.writeByte(0);
    out.flush();
    return blob;
}

// Normalised values in parameter index order, which is the order the tests compare and index into.
std::vector<float> values(SablecrestAudioProcessor& processor)
{
    std::vector<float> v;
    for (auto* p : processor.getParameters())
        v.push_back(p->getValue());
    return v;
}

void setNonDefaultValues(SablecrestAudioProcessor& processor)
{
    int i = 0;
    for (auto* p : processor.getParameters())
    {
        if (p->isBoolean())
            p->setValueNotifyingHost(p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
        else
            p->setValueNotifyingHost(i % 2 == 0 ? 0.8125f : 0.0625f);
        ++i;
    }
}
} // namespace

TEST(StateBlob, LayoutOfAFreshProcessor)
{
    SablecrestAudioProcessor processor;
    const auto blob = saveState(processor);
    ASSERT_GE(blob.getSize(), 9u);
    const auto* bytes = static_cast<const unsigned char*>(blob.getData());
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    // The length field equals the blob size minus the 9 framing bytes, so it excludes the
    // terminating zero.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), (juce::uint32)(blob.getSize() - 9));
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);

    const auto text = xmlText(blob);
    // The declaration and root tag are separated by a single space, and the next check requires
    // the whole text to contain no newline.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SABLECREST_STATE>";
    EXPECT_EQ(text.rfind(declaration, 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);

    const auto xml = juce::parseXML(juce::String::fromUTF8(text.c_str()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "SABLECREST_STATE");
    EXPECT_EQ(xml->getNumAttributes(), 0);
    // Expected child ids in alphabetical order; the saved children must appear in exactly this
    // order.
    const char* order[] = {"attenuation",    "bigEvent",     "diffusion", "distance",
                           "distanceBypass", "horizontal",   "inputGain", "outputGain",
                           "panBypass",      "pluginBypass", "proximity", "safetyLimiter",
                           "vertical",       "widthLoss",    "zone",      "zoneBypass"};
    ASSERT_EQ(xml->getNumChildElements(), 16);
    for (int i = 0; i < 16; ++i)
    {
        const auto* child = xml->getChildElement(i);
        EXPECT_EQ(child->getTagName(), "PARAM");
        EXPECT_EQ(child->getAttributeName(0), "id");
        EXPECT_EQ(child->getAttributeName(1), "value");
        EXPECT_EQ(child->getStringAttribute("id"), order[i]);
    }
    // Stored values of a fresh processor, read as written in the XML.
    EXPECT_EQ(xml->getChildByAttribute("id", "safetyLimiter")->getDoubleAttribute("value"), 1.0);
    EXPECT_EQ(xml->getChildByAttribute("id", "vertical")->getDoubleAttribute("value"), 15.0);
}

TEST(StateBlob, RestoresAllValuesIntoAFreshProcessor)
{
    SablecrestAudioProcessor source;
    setNonDefaultValues(source);
    const auto blob = saveState(source);

    SablecrestAudioProcessor target;
    target.setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_EQ(values(target), values(source));
    // Saving the restored processor gives byte-identical text, so a round trip is stable.
    EXPECT_EQ(xmlText(saveState(target)), xmlText(blob));
}

TEST(StateBlob, MalformedOrForeignBlobsChangeNothing)
{
    SablecrestAudioProcessor source;
    setNonDefaultValues(source);
    const auto good = saveState(source);
    const auto goodText = xmlText(good);

    // Copies the good blob with its length field overwritten by `length`, stored little-endian.
    auto withLength = [&](juce::int32 length)
    {
        auto blob = good;
        juce::ByteOrder::littleEndianInt(blob.begin() + 4);
        const auto le = juce::ByteOrder::swapIfBigEndian((juce::uint32)length);
        std::memcpy(blob.begin() + 4, &le, 4);
        return blob;
    };
    auto otherMagic = good;
    otherMagic[0] = 'X';
    std::string foreign = goodText;
    // 18 and 19 are the lengths of the opening and closing root tags being replaced.
    foreign.replace(foreign.find("<SABLECREST_STATE>"), 18, "<OTHER_PLUGIN>");
    foreign.replace(foreign.find("</SABLECREST_STATE>"), 19, "</OTHER_PLUGIN>");

    // In order: the header alone, an empty block, a wrong magic byte, zero length, negative
    // length, non-XML text, text cut in half, a foreign root tag, and a zero byte before the root.
    const std::vector<juce::MemoryBlock> blobs = {
        juce::MemoryBlock(good.getData(), 8),
        juce::MemoryBlock(),
        otherMagic,
        withLength(0),
        withLength(-5),
        blobFromText("not xml at all"),
        blobFromText(goodText.substr(0, goodText.size() / 2)),
        blobFromText(foreign),
        blobFromText(std::string("\0<SABLECREST_STATE/>", 20)),
    };
    for (size_t i = 0; i < blobs.size(); ++i)
    {
        SablecrestAudioProcessor target;
        const auto before = values(target);
        // Both the normalised values and the whole state tree are compared, so a restore that only
        // touched the tree would still fail.
        const auto treeBefore = target.apvts.copyState().toXmlString();
        target.setStateInformation(blobs[i].getData(), (int)blobs[i].getSize());
        EXPECT_EQ(values(target), before) << "blob " << i;
        EXPECT_EQ(target.apvts.copyState().toXmlString(), treeBefore) << "blob " << i;
    }
}

TEST(StateBlob, LengthBeyondTheBytesReadsOnlyWhatIsThere)
{
    SablecrestAudioProcessor source;
    setNonDefaultValues(source);
    auto blob = saveState(source);
    // The length field claims far more bytes than the blob holds. The restore still yields every
    // value, so it reads no more than the bytes that are there.
    const auto le = juce::ByteOrder::swapIfBigEndian((juce::uint32)1000000);
    std::memcpy(blob.begin() + 4, &le, 4);

    SablecrestAudioProcessor target;
    target.setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_EQ(values(target), values(source));
}

TEST(StateBlob, MissingChildKeepsTheValueAndIsAppended)
{
    SablecrestAudioProcessor source;
    setNonDefaultValues(source);
    auto text = xmlText(saveState(source));
    const auto start = text.find("<PARAM id=\"outputGain\"");
    // Erases the outputGain element from its opening '<' through the closing "/>" inclusive (hence
    // the +2).
    text.erase(start, text.find("/>", start) + 2 - start);

    SablecrestAudioProcessor target;
    auto* outputGain = target.apvts.getParameter("outputGain");
    // A value set before the restore; it must survive because the blob has no entry for it.
    outputGain->setValueNotifyingHost(0.25f);
    const auto blob = blobFromText(text);
    target.setStateInformation(blob.getData(), (int)blob.getSize());

    EXPECT_EQ(outputGain->getValue(), 0.25f);
    EXPECT_EQ(target.apvts.getParameter("inputGain")->getValue(),
              source.apvts.getParameter("inputGain")->getValue());
    const auto xml = juce::parseXML(juce::String::fromUTF8(xmlText(saveState(target)).c_str()));
    ASSERT_NE(xml, nullptr);
    ASSERT_EQ(xml->getNumChildElements(), 16);
    // The saved order follows the tree's children, so the kept parameter now sits last, at index
    // 15, instead of in its alphabetical place.
    EXPECT_EQ(xml->getChildElement(15)->getStringAttribute("id"), "outputGain");
}

TEST(StateBlob, DeeplyNestedBlobIsIgnoredWithoutCrashing)
{
    SablecrestAudioProcessor source;
    setNonDefaultValues(source);
    const auto goodText = xmlText(saveState(source));

    // A valid state with a hostile, very deep extra child: far beyond what the parser's
    // recursion can survive.
    const int depth = 200000;
    // Odd-indexed levels use a name starting with a digit, and even ones quote a '>' inside an
    // attribute. A closing "</a>" per level keeps the count balanced regardless.
    std::string nested;
    nested.reserve((size_t)depth * 8);
    for (int i = 0; i < depth; ++i)
        nested += i % 2 == 0 ? "<a x='>'>" : "<1>";
    for (int i = 0; i < depth; ++i)
        nested += "</a>";
    auto hostile = goodText;
    hostile.insert(hostile.find("</SABLECREST_STATE>"), nested);

    SablecrestAudioProcessor target;
    const auto before = values(target);
    const auto blob = blobFromText(hostile);
    target.setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_EQ(values(target), before);

    // Nesting that a real state could carry is still accepted.
    std::string shallow;
    // Each level hides tag-like text inside a comment and a CDATA section; only the ten real
    // <extra> levels count as depth.
    for (int i = 0; i < 10; ++i)
        shallow += "<extra><!-- <a><b><c> --><![CDATA[<x><y>]]>";
    for (int i = 0; i < 10; ++i)
        shallow += "</extra>";
    auto fine = goodText;
    fine.insert(fine.find("</SABLECREST_STATE>"), shallow);
    const auto fineBlob = blobFromText(fine);
    target.setStateInformation(fineBlob.getData(), (int)fineBlob.getSize());
    // The same processor, already given the hostile blob, now takes every source value.
    EXPECT_EQ(values(target), values(source));
}

TEST(StateBlob, MarkupThatCouldHideDepthOrRecurseIsIgnored)
{
    // An unbalanced quote inside a tag that the parser gives up on hides the rest of the text
    // from a quote-aware scan; a self-referencing entity makes the parser recurse without end.
    std::string unbalanced = "<SABLECREST_STATE><a b=c\"";
    // 30000 unclosed openings after the unbalanced quote.
    for (int i = 0; i < 30000; ++i)
        unbalanced += "<x>";
    const std::string entity =
        "<!DOCTYPE SABLECREST_STATE [<!ENTITY e \"&&e;\">]><SABLECREST_STATE a=\"&e;\"/>";
    for (const auto& text : {unbalanced, entity})
    {
        SablecrestAudioProcessor target;
        const auto before = values(target);
        const auto blob = blobFromText(text);
        target.setStateInformation(blob.getData(), (int)blob.getSize());
        EXPECT_EQ(values(target), before);
    }

    using kestralune::isXmlMarkupBounded;
    const std::string plain = "<?xml version=\"1.0\"?> <r><!-- <a> --><p a=\"<\"/><![CDATA[<x>]]></r>";
    // The third argument is the limit on markup openings: 5 passes and 4 fails for this text.
    EXPECT_TRUE(isXmlMarkupBounded(plain.data(), plain.size(), 5));
    EXPECT_FALSE(isXmlMarkupBounded(plain.data(), plain.size(), 4)); // every opening counts, quoted or not
    const std::string doctype = "<!doctype r><r/>";
    // A DOCTYPE is rejected even with a generous limit, which keeps entity declarations like the
    // one above out of the parser.
    EXPECT_FALSE(isXmlMarkupBounded(doctype.data(), doctype.size(), 100));
}

// The parser loops for ever on a processing instruction followed by text inside an element, and
// can read past the end of malformed UTF-8: such blobs are ignored before they are parsed.
TEST(StateBlob, TextThatTheParserMishandlesIsIgnored)
{
    const std::string looping = "<?xml version=\"1.0\"?><SABLECREST_STATE><?x?>text</SABLECREST_STATE>";
    // The bounded-markup check rejects a processing instruction followed by text inside an
    // element, and the processor ignores such a blob.
    EXPECT_FALSE(kestralune::isXmlMarkupBounded(looping.data(), looping.size(), 100));
    SablecrestAudioProcessor target;
    const auto before = values(target);
    const auto blob = blobFromText(looping);
    target.setStateInformation(blob.getData(), (int)blob.getSize());
    EXPECT_EQ(values(target), before);
    // Nor does malformed UTF-8 reach it: the parser can step past the end of such a text.
    const auto malformed = blobFromText("<SABLECREST_STATE a=\"&lt\xff\xff\"/>");
    EXPECT_FALSE(kestralune::isStateBlobSafeToParse(malformed.getData(), (int)malformed.getSize()));
    // Nor a character reference the parser can step past the end on, an exponent the number reader
    // overflows on, or text after a zero byte.
    for (const char* text :
         {"<SABLECREST_STATE a=\"&#x", "<SABLECREST_STATE a=\"&#x110000;\"/>",
          "<SABLECREST_STATE a=\"&nbsp;\"/>", "<SABLECREST_STATE a=\"&\"/>",
          "<SABLECREST_STATE><PARAM id=\"zone\" value=\"1e99999999999\"/></SABLECREST_STATE>"})
    {
        const auto blob = blobFromText(text);
        EXPECT_FALSE(kestralune::isStateBlobSafeToParse(blob.getData(), (int)blob.getSize())) << text;
    }
    // Explicit length 26 keeps the zero byte after the root and the text that follows it.
    const std::string afterZero("<SABLECREST_STATE/>\0<?x?>t", 26);
    const auto hidden = blobFromText(afterZero);
    EXPECT_FALSE(kestralune::isStateBlobSafeToParse(hidden.getData(), (int)hidden.getSize()));
    // Accepted: valid two-byte UTF-8, a predefined entity, the upper-case &LT;, and decimal and
    // in-range hex character references. Trailing zero bytes are also fine, since only zeros
    // follow the text.
    const auto valid =
        blobFromText(std::string("<SABLECREST_STATE a=\"Caf\xc3\xa9 &amp;&LT;&#10;&#x1F3B9;\"/>\0\0", 55));
    EXPECT_TRUE(kestralune::isStateBlobSafeToParse(valid.getData(), (int)valid.getSize()));
}

TEST(StateBlob, NestingScanCountsOnlyOpenElements)
{
    using kestralune::isXmlNestingWithin;
    const std::string flat = "<?xml version=\"1.0\"?> <r><p a=\"/>\"/><p/><p></p></r>";
    // The root is depth 1, the self-closing <p> adds nothing, and <p></p> reaches depth 2. The
    // quoted "/>" does not end its tag early.
    EXPECT_TRUE(isXmlNestingWithin(flat.data(), flat.size(), 2));
    EXPECT_FALSE(isXmlNestingWithin(flat.data(), flat.size(), 1));
    const std::string deep = "<a><b><c><d/></c></b></a>";
    // The self-closing <d/> inside <c> does not count as open, so the deepest level is 3.
    EXPECT_TRUE(isXmlNestingWithin(deep.data(), deep.size(), 3));
    EXPECT_FALSE(isXmlNestingWithin(deep.data(), deep.size(), 2));
    // The parser also takes these as elements: a name starting with a digit, space after '<'.
    const std::string odd = "<1><2>< c></c></2></1>";
    // Three open elements, so a limit of 2 fails.
    EXPECT_FALSE(isXmlNestingWithin(odd.data(), odd.size(), 2));
    // Surplus closing tags cannot buy depth.
    const std::string surplus = "</x></x></x><a><b><c>";
    // The three leading closing tags do not lower the count, so a, b and c still reach depth 3.
    EXPECT_FALSE(isXmlNestingWithin(surplus.data(), surplus.size(), 2));
}

// A value that is not a finite number restores the parameter's default, as a missing one does;
// a finite one out of range is clamped.
TEST(StateBlob, ValuesThatAreNoFiniteNumberRestoreTheDefault)
{
    SablecrestAudioProcessor source;
    setNonDefaultValues(source);
    const auto own = xmlText(saveState(source));
    // Returns the saved text with one parameter's value attribute replaced by `text`, leaving
    // every other parameter's value in place.
    auto withValue = [&own](const juce::String& id, const std::string& text)
    {
        const std::string start = "<PARAM id=\"" + id.toStdString() + "\" value=\"";
        auto result = own;
        const auto at = result.find(start) + start.size();
        return result.replace(at, result.find('"', at) - at, text);
    };

    for (auto* parameter : source.getParameters())
    {
        const auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(p->paramID);
        for (const std::string text : {"nan", "NaN", "-nan", "inf", "-inf", "1e999", "-1e999", "", " ", "abc",
                                       "12abc", "1e", "--1", "0x10", ".", "1.2.3"})
        {
            SablecrestAudioProcessor target;
            const auto blob = blobFromText(withValue(p->paramID, text));
            target.setStateInformation(blob.getData(), (int)blob.getSize());
            auto expected = values(source);
            // Only the edited parameter falls back to its default; all others still come from the
            // blob.
            expected[(size_t)p->getParameterIndex()] = p->getDefaultValue();
            EXPECT_EQ(values(target), expected) << "\"" << text << "\"";
        }
        // Finite values out of range clamp as before; the texts the framework writes are read.
        for (const auto& [text, normalised] :
             std::initializer_list<std::pair<std::string, float>>{{"1e30", 1.0f},
                                                                  {"-1e30", 0.0f},
                                                                  {" 24 ", p->convertTo0to1(24.0f)},
                                                                  {"+1.5E1", p->convertTo0to1(15.0f)}})
        {
            SablecrestAudioProcessor target;
            const auto blob = blobFromText(withValue(p->paramID, text));
            target.setStateInformation(blob.getData(), (int)blob.getSize());
            EXPECT_EQ(target.getParameters()[p->getParameterIndex()]->getValue(), normalised) << text;
        }
    }
}

TEST(StateBlob, MutatedBlobsAreRestoredOrIgnoredWithoutCrashing)
{
    SablecrestAudioProcessor source;
    setNonDefaultValues(source);
    const auto good = saveState(source);

    // Byte flips, truncations and spliced-in markup: whatever the host hands back, restoring
    // either takes a state or ignores it.
    juce::Random random(99);
    const char* fragments[] = {"<",  ">",    "/>", "</PARAM>", "<PARAM id=\"zone\" value=\"1e30\"/>",
                               "\"", "<!--", "]]>"};
    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock blob(good);
        auto* bytes = static_cast<char*>(blob.getData());
        const int edits = 1 + random.nextInt(4);
        for (int e = 0; e < edits; ++e)
        {
            // Edit positions start at byte 4, so the magic bytes are never edited directly.
            const int at = 4 + random.nextInt((int)blob.getSize() - 4);
            switch (random.nextInt(3))
            {
            case 0:
                bytes[at] = (char)random.nextInt(256);
                break;
            case 1:
                // Truncates at the chosen position, keeping at least one byte.
                blob.setSize((size_t)std::max(1, at), false);
                break;
            default:
            {
                const char* f = fragments[random.nextInt((int)std::size(fragments))];
                blob.insert(f, std::strlen(f), (size_t)std::min(at, (int)blob.getSize()));
                break;
            }
            }
            // Resizing and inserting may move the block's memory, so the pointer is re-read after
            // every edit.
            bytes = static_cast<char*>(blob.getData());
        }
        SablecrestAudioProcessor target;
        target.setStateInformation(blob.getData(), (int)blob.getSize());
        juce::MemoryBlock saved;
        target.getStateInformation(saved);
        // Whatever was restored or ignored, saving still produces at least a full frame: 8 header
        // bytes plus the terminator.
        ASSERT_GE(saved.getSize(), 9u);
    }
}

namespace
{
// A saved state with `what` inserted right after the root's name, or right before its end.
std::string withInsertion(std::string text, const std::string& what, bool inRootTag)
{
    // With inRootTag, the text goes straight after the root's name inside its start tag, so it
    // becomes root attributes; otherwise it goes just before the closing root tag.
    const auto at = inRootTag ? text.find("<SABLECREST_STATE") + std::strlen("<SABLECREST_STATE")
                              : text.find("</SABLECREST_STATE>");
    text.insert(at, what);
    return text;
}

// `count` empty root attributes a0="" a1="" ...
std::string manyAttributes(int count)
{
    std::string attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + std::to_string(i) + "=\"\"";
    return attributes;
}
} // namespace

// Whatever a state carried besides the parameters is not kept: a saved state is always one the
// plug-in loads again, as large and as quick to write as a fresh one.
TEST(StateBlob, ForeignContentIsDroppedAndEverySavedStateLoadsAgain)
{
    SablecrestAudioProcessor source;
    setNonDefaultValues(source);
    const auto own = xmlText(saveState(source));

    auto foreignInsideParameter = own;
    // Offset 7 is just past "<PARAM ", so the foreign attribute becomes the distance element's
    // first attribute.
    foreignInsideParameter.insert(foreignInsideParameter.find("<PARAM id=\"distance\"") + 7,
                                  "colour=\"red\" ");
    // Inserted before the element's "/>", giving the distance parameter a nested child element.
    foreignInsideParameter.insert(foreignInsideParameter.find("/>", foreignInsideParameter.find("colour")),
                                  "><inner a=\"b\"/></PARAM");
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"foreign attributes and elements inside a parameter", foreignInsideParameter},
        {"a root attribute of 300 KB of '>'",
         withInsertion(own, " junk=\"" + std::string(300000, '>') + "\"", true)},
        {"80,000 root attributes", withInsertion(own, manyAttributes(80000), true)},
        {"foreign elements and attributes inside and beside the parameters",
         withInsertion(
             own,
             "<PARAM id=\"unknown\" value=\"3\"/><PARAM value=\"2\"/><OTHER id=\"zone\" value=\"-50\"/>"
             "<EDITOR width=\"900\"><note>&lt;text&gt;</note></EDITOR>",
             false)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto hostile = blobFromText(c.text);
        // Each case must pass the pre-parse check, so the test exercises how the restored tree is
        // saved rather than rejection.
        ASSERT_TRUE(kestralune::isStateBlobSafeToParse(hostile.getData(), (int)hostile.getSize()));

        SablecrestAudioProcessor first;
        first.setStateInformation(hostile.getData(), (int)hostile.getSize());
        EXPECT_EQ(values(first), values(source));
        juce::MemoryBlock firstSave;
        // The save time is printed for inspection only; no assertion depends on it.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        first.getStateInformation(firstSave);
        std::printf("getStateInformation after restoring %s (%d bytes): %.1f ms, %d bytes\n", c.what,
                    (int)hostile.getSize(), juce::Time::getMillisecondCounterHiRes() - start,
                    (int)firstSave.getSize());
        // Foreign content is gone: the saved text equals the plain source state exactly.
        EXPECT_EQ(xmlText(firstSave), own);

        SablecrestAudioProcessor second;
        second.setStateInformation(firstSave.getData(), (int)firstSave.getSize());
        EXPECT_EQ(values(second), values(source));
        // Restoring the cleaned save into another processor gives the same values and the same
        // text again.
        EXPECT_EQ(xmlText(saveState(second)), xmlText(firstSave));
    }
}
