// Feeds arbitrary bytes to the user preset file reader, and checks that whatever it accepts is
// written back in the file's own form and read again to the same name and the same bits.
#include <LibraryNames.h>
#include <UserPresetFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    juce::String name;
    PresetValues values{};
    if (!kestralune::parseUserPresetData(bytes, size, name, values)) return 0;

    // The store sorts what it reads by this order: any name must compare without harm.
    (void)kestralune::compareLibraryNames(name, "Preset 10");

    const juce::String text = kestralune::userPresetFileText(name, values);
    juce::String nameAgain;
    PresetValues valuesAgain{};
    if (!kestralune::parseUserPresetText(text, nameAgain, valuesAgain) || nameAgain != name ||
        std::memcmp(values.data(), valuesAgain.data(), sizeof(float) * values.size()) != 0)
        std::abort();
    return 0;
}
