#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loading the built or installed plug-in bundles through JUCE's own hosting (VST3 and LV2),
// shared by the render tool and the host tests.
namespace kestralune::host
{
// Where scripts/install-plugin.sh puts the bundles for the current user.
juce::File installedVst3Bundle();
juce::File installedLv2Bundle();

// Loads the plug-in from a .vst3 or .lv2 bundle folder. Returns null and sets `error` on failure.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin(juce::AudioPluginFormatManager& formats,
                                                      const juce::File& bundle, double sampleRate,
                                                      int blockSize, juce::String& error);

// The parameter whose ID or display name (case and spaces ignored) matches `key`, or null.
juce::AudioProcessorParameter* findParameter(juce::AudioProcessor& processor, const juce::String& key);

// Sets a parameter from a value in its own units (for example "60" for 60 %, "-6" for -6 dB):
// a plain decimal number within the parameter's range, or for a switch On/Off, 1/0 or
// true/false. Anything else leaves the parameter alone, returns false and says why in `error`,
// naming the parameter, the value and what it takes.
bool setParameterFromText(juce::AudioProcessorParameter& parameter, const juce::String& text,
                          juce::String& error);
bool setParameterFromText(juce::AudioProcessorParameter& parameter, const juce::String& text);

// Runs `input` through the plug-in in blocks of `blockSize` samples, in place.
void processInBlocks(juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize);
} // namespace kestralune::host
