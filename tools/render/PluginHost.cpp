#include "PluginHost.h"

namespace kestralune::host
{
juce::File installedVst3Bundle()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory)
        .getChildFile(".vst3/Kestralune.vst3");
}

juce::File installedLv2Bundle()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".lv2/Kestralune.lv2");
}

namespace
{
juce::AudioPluginFormat* findFormat(juce::AudioPluginFormatManager& formats, const juce::String& name)
{
    for (auto* format : formats.getFormats())
        if (format->getName() == name) return format;
    return nullptr;
}

juce::String squashed(const juce::String& s)
{
    return s.removeCharacters(" _-").toLowerCase();
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(juce::AudioPluginFormatManager& formats,
                                                      const juce::File& bundle, double sampleRate,
                                                      int blockSize, juce::String& error)
{
    if (formats.getNumFormats() == 0) formats.addDefaultFormats();
    if (!bundle.isDirectory())
    {
        error = "no plug-in bundle at " + bundle.getFullPathName();
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    const bool isLv2 = bundle.hasFileExtension("lv2");
    auto* format = findFormat(formats, isLv2 ? "LV2" : "VST3");
    if (format == nullptr)
    {
        error = "this host has no " + juce::String(isLv2 ? "LV2" : "VST3") + " support";
        return nullptr;
    }
    if (isLv2)
    {
        // LV2 plug-ins are found by URI after their folder has been scanned; the bundle's
        // folder may hold other plug-ins, so pick ours by name.
        for (const auto& uri : format->searchPathsForPlugins(
                 juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), false, false))
        {
            juce::OwnedArray<juce::PluginDescription> candidates;
            format->findAllTypesForFile(candidates, uri);
            for (auto* d : candidates)
                if (d->name == bundle.getFileNameWithoutExtension())
                    found.add(new juce::PluginDescription(*d));
        }
    }
    else
        format->findAllTypesForFile(found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }
    return formats.createPluginInstance(*found[0], sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* findParameter(juce::AudioProcessor& processor, const juce::String& key)
{
    for (auto* parameter : processor.getParameters())
    {
        juce::String id;
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            id = withId->getParameterID();
        if (squashed(id) == squashed(key) || squashed(parameter->getName(256)) == squashed(key))
            return parameter;
    }
    return nullptr;
}

bool setParameterFromText(juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    // A number in the parameter's units, or a switch position; the plug-in parses it.
    const auto trimmed = text.trim();
    const auto word = trimmed.toLowerCase();
    const bool isSwitchWord =
        word == "on" || word == "off" || word == "true" || word == "false" || word == "yes" || word == "no";
    const auto number = trimmed.trimCharactersAtStart("+-");
    const bool isNumber = juce::CharacterFunctions::isDigit(number[0]) ||
                          (number[0] == '.' && juce::CharacterFunctions::isDigit(number[1]));
    if (!isSwitchWord && !isNumber) return false;
    const float value = parameter.getValueForText(trimmed);
    if (!std::isfinite(value) || value < 0.0f || value > 1.0f) return false;
    parameter.setValueNotifyingHost(value);
    return true;
}

void processInBlocks(juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = std::min(blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        processor.processBlock(block, midi);
        midi.clear();
    }
}
} // namespace kestralune::host
