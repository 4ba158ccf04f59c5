/*
 * Tests the user preset library: the name rule for folders and presets, the scan that lists
 * category folders and their preset files in natural order, and the parser that accepts or rejects
 * each file's bytes. They also pin the exact bytes and number forms the writer produces, and check
 * that every written float reads back bit for bit. Writes must not create files on refusal, must
 * leave no stray files, must keep the old file when a write fails, and must go only directly into
 * a category. Each fixture test starts from a library root that does not yet exist, so the first
 * scan creates it.
 */
#include "LibraryTestSupport.h"
#include "PluginTestSupport.h"

#include <FactoryPresets.h>
#include <LibraryNames.h>
#include <PresetLibraryFiles.h>
#include <UserPresetFile.h>
#include <UserPresetStore.h>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestralune;
using librarytest::Library;
using librarytest::presetText;
using librarytest::readBytes;
using librarytest::writeBytes;

namespace
{
// Collects the category names in the order the scan returned them, so order is checked along with
// content.
std::vector<std::string> categoryNames(const UserLibraryScan& scan)
{
    std::vector<std::string> names;
    for (const auto& c : scan.categories)
        names.push_back(c.name.toStdString());
    return names;
}

// Collects the preset names read from inside the files, in the scan's order, which is the order of
// the file names.
std::vector<std::string> presetNames(const PresetCategory& category)
{
    std::vector<std::string> names;
    for (const auto& p : category.userPresets)
        names.push_back(p.name.toStdString());
    return names;
}

// Compares raw bit patterns rather than float values, so -0.0 and 0.0 count as different and a
// value that changed in its last bit is caught. Both arguments must have at least a.size()
// elements.
bool sameBits(const PresetValues& a, const PresetValues& b)
{
    return std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

// Twelve in-range values used as the ordinary payload for write tests.
const PresetValues someValues{0.5f, 0.575f, 0.0f, 0.6f,  0.0f, 0.1001001f,
                              1.0f, 0.25f,  0.5f, 0.35f, 0.2f, 0.0f};
} // namespace

// The cases show that surrounding spaces are not counted, so " " + 64 letters + " " passes while
// 65 letters fail. Length is counted in characters, not UTF-8 bytes. Tabs inside a name pass, but
// newlines and the path and shell characters do not. Names that are only spaces, ".", or ".." fail
// even with spaces around them.
TEST(LibraryNames, TheNameRule)
{
    const juce::String sixtyFour = juce::String::repeatedString("a", 64);
    const juce::String accented = juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 64);
    const struct
    {
        juce::String name;
        bool valid;
    } cases[] = {
        {"Pad", true},
        {"  Pad  ", true},
        {"Tab\there", true},
        {"~", true},
        {"~root", true},
        {"...", true},
        {"Warm (2) & more", true},
        {sixtyFour, true},
        {accented, true}, // 64 characters, 128 bytes
        {" " + sixtyFour + " ", true},
        {"", false},
        {"    ", false},
        {".", false},
        {"..", false},
        {" .. ", false},
        {sixtyFour + "a", false},
        {accented + "a", false},
        {"a/b", false},
        {"a\\b", false},
        {"a\nb", false},
        {"a\rb", false},
        {"a:b", false},
        {"a<b", false},
        {"a>b", false},
        {"a\"b", false},
        {"a|b", false},
        {"a?b", false},
        {"a*b", false},
    };
    // Streams the name so a failing case shows which input broke.
    for (const auto& c : cases)
        EXPECT_EQ(isValidLibraryName(c.name), c.valid) << c.name;
}

TEST_F(Library, TheFolderIsInTheUsersApplicationDataAndMadeByTheFirstScan)
{
    // The library lives in a Presets folder under .config in the home folder that the fixture
    // provides.
    EXPECT_EQ(root.getFullPathName(), testHome().getFullPathName() + "/.config/Kestralune/Presets");
    ASSERT_FALSE(root.exists());
    // The scan itself creates the missing root and then reports no categories and no ignored
    // files.
    const auto scan = scanUserLibrary(root);
    EXPECT_TRUE(root.isDirectory());
    EXPECT_TRUE(scan.categories.empty());
    EXPECT_EQ(scan.ignoredFileCount, 0);
}

TEST_F(Library, FoldersAndFilesInNaturalOrderIgnoringCase)
{
    // The three category folders are created in a scrambled order, so the directory listing order
    // cannot pass the test by chance.
    for (const char* name : {"warm 10", "Warm 2", "Warm"})
        category(name);
    // The files sort by file name, not by the names inside them.
    const auto folder = root.getChildFile("Warm");
    writeBytes(folder.getChildFile("preset 10.kestralpreset"), presetText("A"));
    writeBytes(folder.getChildFile("Preset 2.kestralpreset"), presetText("B"));
    writeBytes(folder.getChildFile("Preset 1.kestralpreset"), presetText("C"));

    const auto scan = scanUserLibrary(root);
    // The order is natural and ignores case: "Warm" comes before "Warm 2", and the number 2 comes
    // before 10 despite the lowercase "warm 10".
    EXPECT_EQ(categoryNames(scan), (std::vector<std::string>{"Warm", "Warm 2", "warm 10"}));
    ASSERT_EQ(scan.categories.size(), 3u);
    // The file names "Preset 1", "Preset 2" and "preset 10" sort to the presets C, B, A, even
    // though A, B, C is the order of the names inside the files.
    EXPECT_EQ(presetNames(scan.categories[0]), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(scan.categories[0].folder, folder);
    EXPECT_FALSE(scan.categories[0].isFactory);
    EXPECT_EQ(scan.categories[0].userPresets[1].file, folder.getChildFile("Preset 2.kestralpreset"));
    EXPECT_EQ(scan.ignoredFileCount, 0);
}

TEST_F(Library, WhichFoldersAndFilesAreRead)
{
    // A folder name that fails the name rule, such as one with ':' or 65 characters, is not a
    // category. Files inside it are not read, so "broken" there is not counted either.
    category("Bad:Name");
    category(juce::String::repeatedString("x", 65));
    category(" Spaced ");
    category("Empty");
    const auto drums = category("Drums");
    writeBytes(drums.getChildFile("Kick.kestralpreset"), presetText("Kick"));
    // A file without the preset extension is not treated as a rejected preset, so ignoredFileCount
    // stays 0.
    writeBytes(drums.getChildFile("readme.txt"), "not a preset");
    writeBytes(drums.getChildFile("Upper.KESTRALPRESET"), presetText("Upper")); // the match ignores case
    // Subfolders of a category and preset files at the root are not read, so neither Inner nor
    // Loose appears.
    writeBytes(drums.getChildFile("Deeper/Inner.kestralpreset"), presetText("Inner"));
    writeBytes(root.getChildFile("Loose.kestralpreset"), presetText("Loose"));
    writeBytes(root.getChildFile("Bad:Name/Hidden.kestralpreset"), "broken");

    // The natural order passes over the spaces.
    const auto scan = scanUserLibrary(root);
    // " Spaced " keeps its spaces as its name but sorts as "Spaced", so it comes after "Empty".
    EXPECT_EQ(categoryNames(scan), (std::vector<std::string>{"Drums", "Empty", " Spaced "}));
    ASSERT_EQ(scan.categories.size(), 3u);
    EXPECT_EQ(presetNames(scan.categories[0]), (std::vector<std::string>{"Kick", "Upper"}));
    EXPECT_TRUE(scan.categories[1].userPresets.empty());
    EXPECT_EQ(scan.ignoredFileCount, 0);
}

TEST_F(Library, ALinkedCategoryIsListed)
{
    writeBytes(outside.getChildFile("Shared.kestralpreset"), presetText("Shared"));
    root.createDirectory();
    // The scan follows a link in the root that points to a folder outside the library and lists
    // that folder as a category. The write test further down refuses to write through the same
    // kind of link.
    ASSERT_TRUE(outside.createSymbolicLink(root.getChildFile("Linked"), true));
    const auto scan = scanUserLibrary(root);
    ASSERT_EQ(scan.categories.size(), 1u);
    EXPECT_EQ(presetNames(scan.categories[0]), (std::vector<std::string>{"Shared"}));
}

TEST(UserPresetFile, AcceptsWhatTheReaderAllows)
{
    // The name is trimmed to "Pad", and an unknown "extra" member with nested content is skipped.
    const std::string pad =
        "{\"schema\": \"kestralune-user-preset-v1\", \"name\": \"  Pad  \", "
        "\"normalisedValues\": [0, 1, 0.5, 1, 0, 0.25, 1.0, 0, 0.125, 1, 0, 0], \"extra\": {\"a\": [1]}}";
    const PresetValues expected{0, 1, 0.5f, 1, 0, 0.25f, 1, 0, 0.125f, 1, 0, 0};
    // Members may come in any order. When a key repeats, the later value wins ("x" then "Pad"
    // gives "Pad"). Anything after the closing brace is not read.
    const std::string reordered =
        "\n\t {\"normalisedValues\":[0,1,0.5,1,0,0.25,1,0,0.125,1,0,0] ,\"name\":\"x\",\"name\":\"Pad\","
        "\"schema\":\"kestralune-user-preset-v1\"} trailing text is not read [[[[";
    // Builds UTF-16 text from ASCII: a byte order mark, then each byte paired with a zero byte,
    // high byte first when bigEndian.
    auto utf16 = [](const std::string& ascii, bool bigEndian)
    {
        std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
        for (char c : ascii)
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    // substr(1) drops the opening brace of pad so the 30-deep "extra" member comes first. This
    // depth is accepted, while the 40-deep case below is rejected, so the nesting bound lies
    // between them.
    const std::string deepExtra =
        "{\"extra\": " + std::string(30, '[') + std::string(30, ']') + ", " + pad.substr(1);
    // Each variant must give the same trimmed name and the same twelve values: plain, reordered,
    // UTF-8 with a byte order mark, and UTF-16 in both byte orders.
    for (const std::string& bytes :
         {pad, reordered, "\xef\xbb\xbf" + pad, utf16(pad, false), utf16(pad, true), deepExtra})
    {
        juce::String name;
        PresetValues values{};
        EXPECT_TRUE(parseUserPresetData(bytes.data(), bytes.size(), name, values)) << bytes;
        EXPECT_EQ(name, "Pad");
        EXPECT_TRUE(sameBits(values, expected)) << bytes;
    }
}

// Every way a file can fail, each as a file in a category: none is listed, all are counted.
TEST_F(Library, RejectedFilesAreCountedAndLeftAlone)
{
    // Exactly twelve in-range values. The cases below break it with too few, too many, out of
    // range, wrongly typed, or overflowing entries.
    const std::string good = "0, 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2, 0";
    // Builds depth opening brackets followed by depth closing ones, for example depth 2 gives
    // "[[]]".
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    const std::string cases[] = {
        "",
        "\xef\xbb\xbf",
        "   \n",
        "not json",
        "[1, 2, 3]",
        "{\"schema\": \"kestralune-user-preset-v1\", \"name\": \"Pad\"",
        presetText("Pad", "true, 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2, 0"),
        presetText("Pad", "0, 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2"),
        presetText("Pad", good + ", 0"),
        presetText("Pad", "1.0001, 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2, 0"),
        presetText("Pad", "-0.01, 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2, 0"),
        presetText("Pad", "null, 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2, 0"),
        presetText("Pad", "\"0\", 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2, 0"),
        presetText("Pad", "[0], 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2, 0"),
        presetText("Pad", "1e400, 0.5, 0, 0.5, 0, 0.1, 1, 0.25, 0.5, 0.35, 0.2, 0"),
        presetText("a/b"),
        presetText("   "),
        presetText(std::string(65, 'x')),
        "{\"schema\": \"KESTRALUNE-USER-PRESET-V1\", \"name\": \"Pad\", \"normalisedValues\": [" + good +
            "]}",
        "{\"name\": \"Pad\", \"normalisedValues\": [" + good + "]}",
        "{\"schema\": \"kestralune-user-preset-v1\", \"normalisedValues\": [" + good + "]}",
        "{\"schema\": \"kestralune-user-preset-v1\", \"name\": \"Pad\"}",
        "{\"schema\": \"kestralune-user-preset-v1\", \"name\": \"Pad\", \"normalisedValues\": {\"0\": 1}}",
        // A name must be a JSON string, not a number taken as its text.
        "{\"schema\": \"kestralune-user-preset-v1\", \"name\": 42, \"normalisedValues\": [" + good + "]}",
        "{\"schema\": \"kestralune-user-preset-v1\", \"name\": [\"Pad\"], \"normalisedValues\": [" + good +
            "]}",
        // Nesting beyond the bound is never parsed (the parser recurses per level).
        "{\"extra\": " + nested(40) + ", " + presetText("Pad").substr(1),
        "{\"extra\": " + nested(100000) + ", " + presetText("Pad").substr(1),
        // Forms on which the parser would read past the text or overflow.
        "{\"a\": [-",
        "{\"a\": [- \n",
        "{\"extra\": 99999999999999999999, " + presetText("Pad").substr(1),
        "{\"extra\": 1e9999999999, " + presetText("Pad").substr(1),
        "{\"extra\": -.5, " + presetText("Pad").substr(1),
    };
    const auto folder = category("Broken");
    int index = 0;
    // Each case is checked twice: directly through the parser, and as a file named "case N" for
    // the scan. After the loop, index equals the number of cases.
    for (const auto& text : cases)
    {
        juce::String name;
        PresetValues values{};
        EXPECT_FALSE(parseUserPresetData(text.data(), text.size(), name, values)) << text.substr(0, 200);
        writeBytes(folder.getChildFile("case " + juce::String(index++) + ".kestralpreset"), text);
    }
    const auto scan = scanUserLibrary(root);
    ASSERT_EQ(scan.categories.size(), 1u);
    EXPECT_TRUE(scan.categories[0].userPresets.empty());
    // Every rejected file is counted once and none is listed, so the count must equal the number
    // of cases.
    EXPECT_EQ(scan.ignoredFileCount, index);
    // The scan leaves rejected files as they are: case 3 still holds its original bytes.
    EXPECT_EQ(readBytes(folder.getChildFile("case 3.kestralpreset")), "not json");
}

// Preset files are outside input: nothing but a regular file of a sane size is opened or read.
TEST_F(Library, OnlyRegularFilesOfASaneSizeAreRead)
{
    const auto folder = category("Odd");
    // A FIFO, a link to a device, a dangling link and an oversized file are the four files that
    // must be counted as ignored.
    ASSERT_EQ(::mkfifo(folder.getChildFile("Fifo.kestralpreset").getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE(
        juce::File("/dev/zero").createSymbolicLink(folder.getChildFile("Device.kestralpreset"), true));
    ASSERT_TRUE(
        juce::File("/nowhere").createSymbolicLink(folder.getChildFile("Dangling.kestralpreset"), true));
    // Valid JSON, but larger than any preset file: padded with white space.
    writeBytes(folder.getChildFile("Huge.kestralpreset"), presetText("Huge") + std::string(70000, ' '));
    const auto fits = presetText("Fits");
    // Padded to exactly maxUserPresetFileBytes, so the bound is inclusive. A file of exactly that
    // size is still read.
    writeBytes(folder.getChildFile("Fits.kestralpreset"),
               fits + std::string(maxUserPresetFileBytes - fits.size(), ' '));

    const auto scan = scanUserLibrary(root); // a FIFO that is opened for reading would block here
    ASSERT_EQ(scan.categories.size(), 1u);
    EXPECT_EQ(presetNames(scan.categories[0]), (std::vector<std::string>{"Fits"}));
    // The four files ignored are Fifo, Device, Dangling and Huge. The dangling link counts as a
    // rejected file rather than being passed over.
    EXPECT_EQ(scan.ignoredFileCount, 4);
}

// Pins the writer's number text byte for byte. Exact short values get a ".0" or short fraction.
// Other values get their full double expansion, and very small ones switch to exponent form, for
// example 0.000001f gives "9.999999974752427e-7". Any change to these forms also breaks the
// exact-bytes test below.
TEST(UserPresetFile, NumbersAreWrittenInTheirFixedForms)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {1.0f, "1.0"},
        {0.0f, "0.0"},
        {0.5f, "0.5"},
        {0.25f, "0.25"},
        {0.15f, "0.150000005960464"},
        {0.2f, "0.200000002980232"},
        {0.000001f, "9.999999974752427e-7"},
        {0.00001f, "9.999999747378752e-6"},
        {0.1001001f, "0.100100100040436"},
        {0.99999994f, "0.999999940395355"},
        {std::numeric_limits<float>::denorm_min(), "1.401298464324817e-45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(userPresetNumberText(c.value), c.text) << c.value;
}

TEST_F(Library, TheFileHoldsExactlyTheseBytes)
{
    const auto folder = category("Pads");
    const auto file = userPresetFileFor(folder, "Warm Pad");
    const PresetValues values{1.0f, 0.5f, 0.0f, 0.15f, 0.0f, 0.000001f, 1.0f, 0.25f, 0.2f, 0.35f, 0.0f, 0.0f};
    // The expected text fixes the member order (schema, name, normalisedValues), the ", " and ": "
    // separators, and that there is no newline after the closing brace.
    ASSERT_TRUE(writeUserPreset(root, file, "Warm Pad", values));
    EXPECT_EQ(readBytes(file),
              "{\"schema\": \"kestralune-user-preset-v1\", \"name\": \"Warm Pad\", "
              "\"normalisedValues\": [1.0, 0.5, 0.0, 0.150000005960464, 0.0, "
              "9.999999974752427e-7, 1.0, 0.25, 0.200000002980232, 0.349999994039536, 0.0, 0.0]}");

    const struct
    {
        const char* name;
        const char* written;
    } names[] = {
        {"Tab\there", "Tab\\there"},
        {"Quote\" and \\", "Quote\\\" and \\\\"},
        {"\b\f\n\r\x01\x07\x1f end", "\\b\\f\\n\\r\\u0001\\u0007\\u001f end"},
        {"Caf\xc3\xa9 \xf0\x9f\x8e\xb9 / ~", "Caf\xc3\xa9 \xf0\x9f\x8e\xb9 / ~"},
    };
    for (const auto& n : names)
    {
        // Rewrites the same file once per name, so this also checks that an existing file is
        // replaced.
        ASSERT_TRUE(writeUserPreset(root, file, juce::String::fromUTF8(n.name), values));
        const auto bytes = readBytes(file);
        // Only the part before the values is compared, since the values are already pinned above.
        EXPECT_EQ(bytes.substr(0, bytes.find(", \"normalisedValues\"")),
                  std::string("{\"schema\": \"kestralune-user-preset-v1\", \"name\": \"") + n.written + "\"");
    }
}

TEST(UserPresetFile, EveryFloatInRangeReadsBackBitForBit)
{
    // A sweep over the bit patterns from 0 to 1 (subnormals, the scientific range, the fixed range
    // and both ends), through the text the writer makes and the number reader the parser uses.
    const uint32_t one = 0x3f800000u;
    int mismatches = 0;
    // Steps through bit patterns from 0 up to the pattern of 1.0f. Each step also tests the mirror
    // pattern one - bits, so both ends of the range are covered. The step is 997 below the first
    // bound and 1009 above it. The counter is 64-bit so that bits += step past one cannot wrap
    // around and loop forever.
    for (uint64_t bits = 0; bits <= one; bits += (bits < 0x00100000u ? 997u : 1009u))
    {
        for (uint32_t b : {uint32_t(bits), one - uint32_t(bits)})
        {
            float value;
            std::memcpy(&value, &b, sizeof(value));
            // The writer takes a double. Reading goes back through the library's double parser and
            // then narrows to float, as the file reader does.
            const auto text = userPresetNumberText(static_cast<double>(value));
            const float back = static_cast<float>(text.getDoubleValue());
            // Every mismatch is counted, but only the first nine are reported, to keep the output
            // short.
            if (std::memcmp(&back, &value, sizeof(value)) != 0 && ++mismatches < 10)
                ADD_FAILURE() << std::hexfloat << value << " written as " << text;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(Library, WrittenPresetsReadBackBitForBit)
{
    const auto folder = category("All Factory");
    using factory_presets::presets;
    for (int i = 0; i < factory_presets::factoryPresetCount; ++i)
    {
        // ':' and '/' are replaced because they fail the name rule, and writeUserPreset would
        // refuse those names.
        const auto name = juce::String(presets[i].name).replaceCharacters(":/", "__");
        ASSERT_TRUE(writeUserPreset(root, userPresetFileFor(folder, "Preset " + juce::String(i)), name,
                                    presets[i].values));
    }
    const PresetValues edges{0.0f,
                             1.0f,
                             std::numeric_limits<float>::denorm_min(),
                             0.00001f,
                             0.000010000001f,
                             std::nextafter(1.0f, 0.0f),
                             0.1f,
                             1.0f / 3.0f,
                             0.000001f,
                             0.9f,
                             0.75f,
                             2e-38f};
    // The edge values include 0, 1, the smallest subnormal, the largest float below 1, values just
    // around the exponent-form switch, and a tiny normal value.
    ASSERT_TRUE(writeUserPreset(root, userPresetFileFor(folder, "Edges"), "Edges", edges));

    const auto scan = scanUserLibrary(root);
    ASSERT_EQ(scan.categories.size(), 1u);
    const auto& read = scan.categories[0].userPresets;
    // One file per factory preset plus Edges.
    ASSERT_EQ(read.size(), 147u);
    EXPECT_EQ(scan.ignoredFileCount, 0);
    // "Edges" sorts before every "Preset N" file, so it is first.
    EXPECT_EQ(read[0].name, "Edges");
    EXPECT_TRUE(sameBits(read[0].values, edges));
    for (size_t i = 1; i < read.size(); ++i)
    {
        // Recovers the factory index from the file name: "Preset 12" gives the text after the
        // first space, "12", which parses as 12.
        const int index =
            read[i].file.getFileNameWithoutExtension().fromFirstOccurrenceOf(" ", false, false).getIntValue();
        EXPECT_TRUE(sameBits(read[i].values, presets[index].values)) << presets[index].name;
    }
}

TEST_F(Library, WriteRefusesValuesOutsideTheRangeAndCreatesNothing)
{
    const auto folder = category("Pads");
    const auto file = userPresetFileFor(folder, "Pad");
    // NaN, a negative value, a value above 1 and infinity, each placed in the first and the last
    // of the twelve slots.
    const float bad[] = {std::nanf(""), -0.01f, 1.0001f, std::numeric_limits<float>::infinity()};
    for (float x : bad)
    {
        for (size_t slot : {size_t(0), size_t(11)})
        {
            PresetValues values = someValues;
            values[slot] = x;
            EXPECT_FALSE(writeUserPreset(root, file, "Pad", values)) << x;
        }
    }
    // No file, including a temporary one, may exist after a refused write.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    PresetValues negativeZero = someValues;
    negativeZero[3] = -0.0f;
    // -0.0f compares equal to 0 and so counts as in range.
    EXPECT_TRUE(writeUserPreset(root, file, "Pad", negativeZero));
}

TEST_F(Library, WriteReplacesTheFileInOneMoveAndLeavesNothingElse)
{
    const auto folder = category("Pads");
    const auto file = userPresetFileFor(folder, "Pad");
    // The existing file holds invalid content, so reading it back proves it was replaced.
    writeBytes(file, "old content");
    ASSERT_TRUE(writeUserPreset(root, file, "Pad", someValues));
    juce::String name;
    PresetValues values{};
    ASSERT_TRUE(readUserPresetFile(file, name, values));
    EXPECT_TRUE(sameBits(values, someValues));
    // One child means no temporary or backup file remains beside the preset.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

// A write that cannot complete (here: the file size limit, as a full disk would) reports failure,
// keeps the old file as it was and leaves no partial file behind.
TEST_F(Library, AFailedWriteKeepsTheGoodFile)
{
    const auto folder = category("Pads");
    const auto file = userPresetFileFor(folder, "Pad");
    ASSERT_TRUE(writeUserPreset(root, file, "Pad", someValues));
    const auto good = readBytes(file);

    // Lowers the file size limit to 100 bytes, below any preset file, so the write fails partway.
    // SIGXFSZ is ignored so that going over the limit returns an error instead of ending the test
    // process.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100; // less than a preset file
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // All-zero values are in range, so only the size limit can make this write fail.
    const bool written = writeUserPreset(root, file, "Another Pad", PresetValues{});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(file), good);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST_F(Library, WriteOnlyDirectlyInACategoryOfTheLibrary)
{
    const auto folder = category("Pads");
    writeBytes(outside.getChildFile("Keep.kestralpreset"), "outside");
    ASSERT_TRUE(outside.createSymbolicLink(root.getChildFile("Linked"), true));
    folder.getChildFile("Busy.kestralpreset").createDirectory();
    // Every target here must be refused: the root itself, a nested folder, outside the library,
    // through a link (whether the file exists or not), a wrong extension, a folder with the preset
    // name, and an empty File.
    const juce::File refused[] = {
        root.getChildFile("Loose.kestralpreset"),                       // in the library folder itself
        folder.getChildFile("Deeper").getChildFile("X.kestralpreset"),  // below a category
        outside.getChildFile("Keep.kestralpreset"),                     // outside
        root.getChildFile("Linked").getChildFile("Keep.kestralpreset"), // through a link to outside
        root.getChildFile("Linked").getChildFile("New.kestralpreset"),
        folder.getChildFile("Pad.txt"),            // not a preset file
        folder.getChildFile("Busy.kestralpreset"), // a folder in the way
        juce::File(),
    };
    for (const auto& target : refused)
        EXPECT_FALSE(writeUserPreset(root, target, "Pad", someValues)) << target.getFullPathName();
    // A refused write must not touch the existing outside file, create the new one through the
    // link, or create the missing Deeper folder.
    EXPECT_EQ(readBytes(outside.getChildFile("Keep.kestralpreset")), "outside");
    EXPECT_FALSE(outside.getChildFile("New.kestralpreset").exists());
    EXPECT_FALSE(folder.getChildFile("Deeper").exists());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 0);
    EXPECT_TRUE(folder.getChildFile("Busy.kestralpreset").isDirectory());
}

TEST_F(Library, NameAlreadyExistsIgnoresCaseAndExtension)
{
    const auto folder = category("Pads");
    writeBytes(folder.getChildFile("PAD.kestralpreset"), "x");
    writeBytes(folder.getChildFile("warm room.txt"), "x");
    writeBytes(folder.getChildFile("Drums"), "a file");
    category("Pads/KEYS");
    // Per these expectations, the third argument chooses folders (true) or files (false). Matching
    // ignores case and any file extension: "Warm Room" matches "warm room.txt", and "drums"
    // matches the file "Drums", but "Drums" does not match as a folder.
    EXPECT_TRUE(nameAlreadyExists(folder, "Pad", false));
    EXPECT_TRUE(nameAlreadyExists(folder, "Warm Room", false));
    EXPECT_TRUE(nameAlreadyExists(folder, "keys", true));
    EXPECT_FALSE(nameAlreadyExists(folder, "Keys", false));
    EXPECT_FALSE(nameAlreadyExists(folder, "Drums", true));
    EXPECT_TRUE(nameAlreadyExists(folder, "drums", false));
    EXPECT_FALSE(nameAlreadyExists(folder, "Lead", false));
}
