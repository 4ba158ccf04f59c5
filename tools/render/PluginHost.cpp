/*
 * Loads the Kestralune bundle through JUCE's own VST3 or LV2 hosting, finds parameters by a loose
 * match of ID or name, turns command-line text into a parameter value after strict checks, and
 * drives processBlock over a buffer in fixed slices. loadPlugin produces the instance the other
 * functions work on. processInBlocks leaves preparing the plug-in to its caller, which should use
 * the same block size it passed to loadPlugin.
 */
#include "PluginHost.h"

#include <cmath>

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
    // The first registered format with that exact name, or null when there is none.
    for (auto* format : formats.getFormats())
        if (format->getName() == name) return format;
    return nullptr;
}

juce::String squashed(const juce::String& s)
{
    // Used for loose matching, for example "Output Gain", "output_gain" and "output-gain" all
    // become "outputgain".
    return s.removeCharacters(" _-").toLowerCase();
}

juce::String plainNumber(double v)
{
    // Whole numbers print without a decimal part: 100.0 gives "100" and 0.5 gives "0.5".
    return std::round(v) == v ? juce::String((juce::int64)v) : juce::String(v);
}

// A plain decimal number: an optional sign, digits with at most one decimal point, nothing else
// (no hex, no exponent, no "nan" or "inf", no text around it).
bool parseDecimal(const juce::String& text, double& value)
{
    auto p = text.getCharPointer();
    // At most one leading sign: "+-5" fails on its second character.
    if (*p == '+' || *p == '-') ++p;
    int digits = 0, points = 0;
    for (; !p.isEmpty(); ++p)
    {
        if (juce::CharacterFunctions::isDigit(*p))
            ++digits;
        else if (*p == '.' && points++ == 0)
            continue;
        else
            return false;
    }
    // A text with no digits at all, such as "", "-" or ".", is refused.
    if (digits == 0) return false;
    // The whole text is already known to be plain decimal, so only a non-finite result is left to
    // refuse.
    value = text.getDoubleValue();
    return std::isfinite(value);
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(juce::AudioPluginFormatManager& formats,
                                                      const juce::File& bundle, double sampleRate,
                                                      int blockSize, juce::String& error)
{
    // Formats are added only to an empty manager, so a caller may pass one it has already set up.
    if (formats.getNumFormats() == 0) formats.addDefaultFormats();
    if (!bundle.isDirectory())
    {
        error = "no plug-in bundle at " + bundle.getFullPathName();
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    // The extension alone picks the format: anything not ending in .lv2 is treated as VST3.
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
    // The first description found is used; the message from a failed instantiation comes back in
    // `error`.
    return formats.createPluginInstance(*found[0], sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* findParameter(juce::AudioProcessor& processor, const juce::String& key)
{
    for (auto* parameter : processor.getParameters())
    {
        juce::String id;
        // Only hosted parameters carry an ID; any other parameter can match by its name alone.
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            id = withId->getParameterID();
        // The first parameter, in the processor's order, whose ID or name matches wins.
        if (squashed(id) == squashed(key) || squashed(parameter->getName(256)) == squashed(key))
            return parameter;
    }
    return nullptr;
}

bool setParameterFromText(juce::AudioProcessorParameter& parameter, const juce::String& text,
                          juce::String& error)
{
    const auto name = parameter.getName(256);
    const auto word = text.trim().toLowerCase();
    // A discrete parameter with two steps is handled as a switch, just like a boolean one.
    if (parameter.isBoolean() || (parameter.isDiscrete() && parameter.getNumSteps() == 2))
    {
        // `word` is already trimmed and lower-cased, so " ON " and "True" are accepted too.
        const bool on = word == "on" || word == "1" || word == "true";
        if (!on && word != "off" && word != "0" && word != "false")
        {
            error = name + " is a switch: it takes On or Off (or 1/0, true/false), not \"" + text + "\"";
            return false;
        }
        parameter.setValueNotifyingHost(on ? 1.0f : 0.0f);
        return true;
    }

    // The range in the parameter's own units, as the plug-in writes its two ends.
    const double lowest = parameter.getText(0.0f, 64).getDoubleValue();
    const double highest = parameter.getText(1.0f, 64).getDoubleValue();
    const auto label = parameter.getLabel().trim();
    const auto takes = name + " takes a number from " + plainNumber(lowest) + " to " + plainNumber(highest) +
                       (label.isEmpty() ? "" : " " + label) + ", not \"" + text + "\"";
    double value = 0;
    if (!parseDecimal(word, value))
    {
        error = takes;
        return false;
    }
    // Checked in display units: with ends of 0 and 100, "150" is refused here before the plug-in
    // sees it.
    if (value < lowest || value > highest)
    {
        error = takes + ": that lies outside its range";
        return false;
    }
    // The plug-in turns its own units into the normalised value (its scale need not be linear).
    const float normalised = parameter.getValueForText(text.trim());
    // A result outside 0 to 1, or not a number, is refused so that no value the plug-in did not
    // mean is set.
    if (!std::isfinite(normalised) || normalised < 0.0f || normalised > 1.0f)
    {
        error = "the plug-in did not take \"" + text + "\" for " + name;
        return false;
    }
    parameter.setValueNotifyingHost(normalised);
    return true;
}

// The same checks, with the message thrown away.
bool setParameterFromText(juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    juce::String error;
    return setParameterFromText(parameter, text, error);
}

void processInBlocks(juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const int n = std::min(blockSize, audio.getNumSamples() - start);
        // The block points into `audio` at an offset of `start`, so processing writes the result
        // in place. 1300 samples in blocks of 512 run as 512, 512 and then 276.
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(), start, n);
        processor.processBlock(block, midi);
        // Cleared after each block, so MIDI the plug-in puts out is not fed back into the next
        // one.
        midi.clear();
    }
}
} // namespace kestralune::host
