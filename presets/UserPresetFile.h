#pragma once

#include "PresetValues.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace kestralune
{
// A user preset file: one JSON object {"schema", "name", "normalisedValues"} in a
// "*.kestralpreset" file of a user category folder.
inline constexpr const char* userPresetSchema = "kestralune-user-preset-v1";
inline constexpr const char* userPresetWildcard = "*.kestralpreset";
inline constexpr const char* userPresetExtension = ".kestralpreset";

// Preset files are outside input: anything larger is not read (a real file holds a few hundred
// bytes), and no JSON text nested deeper is handed to the parser, which recurses per level.
inline constexpr std::size_t maxUserPresetFileBytes = 64 * 1024;
inline constexpr int maxUserPresetJsonDepth = 32;

// The file's exact text: UTF-8, one line, no line end, keys in the order above.
juce::String userPresetFileText(const juce::String& name, const PresetValues& values);

// One value as the file writes it: whole numbers with one decimal (1.0), magnitudes up to 0.00001
// in short scientific form (0.0, 9.999999974752427e-7), anything else with up to 15 decimals and
// no trailing zeros (0.5, 0.150000005960464).
juce::String userPresetNumberText(double value);

// True when the text, as JSON, is a user preset object with the right schema, a name that is a
// JSON string and a valid library name once trimmed, and twelve numbers in 0..1. Gives the
// trimmed name and the values.
bool parseUserPresetText(const juce::String& text, juce::String& name, PresetValues& values);

// The same for a file's bytes, decoded as text files are (UTF-8 with or without a byte-order mark,
// or UTF-16 after its byte-order mark).
bool parseUserPresetData(const void* data, std::size_t size, juce::String& name, PresetValues& values);

// Reads and checks one preset file. Only a regular file of at most maxUserPresetFileBytes is read;
// a FIFO, a device, a folder, a missing or an unreadable file fails without blocking.
bool readUserPresetFile(const juce::File& file, juce::String& name, PresetValues& values);

// True when the text can be handed to juce::JSON::parse: it opens an object or an array, nests no
// deeper than maxDepth before that closes, and holds no number form on which the parser reads
// past the end of the text or overflows (a minus sign not followed by a digit, an integer part
// of more than 18 digits, an exponent of more than 9 digits).
bool isJsonSafeToParse(const juce::String& text, int maxDepth);
} // namespace kestralune
