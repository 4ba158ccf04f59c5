#include "PluginProcessor.h"
#include "DataFileChoice.h"
#include "FiniteParameter.h"
#include "ParameterText.h"
#include "StateBlobGuards.h"
#include "StateValueText.h"

#include <PluginEditor.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const juce::NormalisableRange<float> signedPercentRange{-100.0f, 100.0f, 0.0f, 1.0f, false};
const juce::NormalisableRange<float> percentRange{0.0f, 100.0f, 0.0f, 1.0f, false};
const juce::NormalisableRange<float> gainRange{-24.0f, 24.0f, 0.0f, 1.0f, false};
const juce::Identifier stateType{"SABLECREST_STATE"};
const juce::Identifier parameterType{"PARAM"};
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};

// A lock on the message manager, unless this is the message thread (or there is none).
std::unique_ptr<juce::MessageManagerLock> holdMessageThread()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->currentThreadHasLockedMessageManager()) return nullptr;
    return std::make_unique<juce::MessageManagerLock>();
}
} // namespace

const std::array<const char*, SablecrestAudioProcessor::numParameters>
    SablecrestAudioProcessor::parameterIds = {"horizontal", "vertical",   "panBypass",     "zone",
                                              "zoneBypass", "distance",   "attenuation",   "proximity",
                                              "widthLoss",  "diffusion",  "bigEvent",      "distanceBypass",
                                              "inputGain",  "outputGain", "safetyLimiter", "pluginBypass"};

// The parameter tree runs a timer on the message thread that copies the parameters into its state
// tree. It starts that timer before its parameters are in place, and its destructor stops it
// without waiting for a callback that is running (which then even re-arms it). Hosts that make
// and destroy plug-ins on threads of their own while the plug-in's message thread runs (LV2 hosts:
// JUCE's own re-creates the plug-in in every prepareToPlay) had that callback walk a tree half
// built or already freed. The message thread is held between two of its messages for both.
SablecrestAudioProcessor::SablecrestAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      treeLifetimeLock(holdMessageThread()), apvts(*this, nullptr, stateType, createParameterLayout()),
      engineStatus("Engine not prepared")
{
    treeLifetimeLock.reset();
    for (size_t i = 0; i < parameterIds.size(); ++i)
        cachedParameters[i] = apvts.getParameter(parameterIds[i]);
    bypassParameter = apvts.getParameter("pluginBypass");
}

SablecrestAudioProcessor::~SablecrestAudioProcessor()
{
    // Released last, after the tree: it is the first member.
    treeLifetimeLock = holdMessageThread();
}

juce::AudioProcessorValueTreeState::ParameterLayout SablecrestAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    auto add = [&layout](std::unique_ptr<juce::RangedAudioParameter> parameter)
    { layout.add(std::make_unique<kestralune::FiniteParameter>(std::move(parameter))); };

    auto addSignedPercentFloat = [&add](const char* id, const char* name, float defaultValue)
    {
        add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{id, 1}, name, signedPercentRange, defaultValue,
            juce::AudioParameterFloatAttributes().withLabel("%").withStringFromValueFunction(
                kestralune::formatSignedPercent)));
    };
    auto addPercentFloat = [&add](const char* id, const char* name, float defaultValue)
    {
        add(std::make_unique<juce::AudioParameterFloat>(
            juce::ParameterID{id, 1}, name, percentRange, defaultValue,
            juce::AudioParameterFloatAttributes().withLabel("%").withStringFromValueFunction(
                kestralune::formatPercent)));
    };
    auto addBool = [&add](const char* id, const char* name, bool defaultValue) {
        add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id, 1}, name, defaultValue));
    };

    addSignedPercentFloat("horizontal", "Horizontal", 0.0f);
    addSignedPercentFloat("vertical", "Vertical", 15.0f);
    addBool("panBypass", "Pan Bypass", false);
    addSignedPercentFloat("zone", "Zone", 20.0f);
    addBool("zoneBypass", "Zone Bypass", false);
    addPercentFloat("distance", "Distance", 10.01f);
    addPercentFloat("attenuation", "Attenuation", 100.0f);
    addPercentFloat("proximity", "Proximity", 25.0f);
    addPercentFloat("widthLoss", "Width Loss", 50.0f);
    addPercentFloat("diffusion", "Diffusion", 35.0f);
    addPercentFloat("bigEvent", "Big Event", 20.0f);
    addBool("distanceBypass", "Distance Bypass", false);

    const auto gainAttributes =
        juce::AudioParameterFloatAttributes().withLabel("dB").withStringFromValueFunction(
            kestralune::formatGain);
    add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"inputGain", 1}, "Input Gain",
                                                    gainRange, 0.0f, gainAttributes));
    add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"outputGain", 1}, "Output Gain",
                                                    gainRange, 0.0f, gainAttributes));

    addBool("safetyLimiter", "Safety Limiter", true);
    addBool("pluginBypass", "Plugin Bypass", false);
    return layout;
}

const juce::String SablecrestAudioProcessor::getName() const
{
    return "Kestralune";
}

void SablecrestAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    monoScratch.assign((size_t)std::max(4096, maximumExpectedSamplesPerBlock), 0.0f);

    if (engine.isPrepared() && sampleRate == preparedSampleRate)
    {
        engine.reset();
        return;
    }

    const auto fileName = kestralune::dataFileName(kestralune::chooseDataRate(sampleRate));
    const auto file = kestralune::locateDataFile(fileName);
    std::string error;
    if (engine.prepare(file.getFullPathName().toStdString(), sampleRate, error))
    {
        preparedSampleRate = sampleRate;
        engineStatus = fileName + " @ " + juce::String((juce::int64)std::llround(sampleRate)) + " Hz";
    }
    else
    {
        preparedSampleRate = 0;
        engineStatus = juce::String::fromUTF8(error.c_str());
    }
}

void SablecrestAudioProcessor::releaseResources()
{
    if (engine.isPrepared()) engine.reset();
}

void SablecrestAudioProcessor::readEngineParameters(float* values) const
{
    // Always finite: no parameter takes a value that is not.
    for (size_t i = 0; i < cachedParameters.size(); ++i)
        values[i] = cachedParameters[i]->getValue();
}

void SablecrestAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    render(buffer, false);
}

// Called by a wrapper whose host switches the plug-in off by itself (the LV2 "enabled" port, since
// the LV2 wrapper gets no bypass parameter): the engine runs as with Plugin Bypass on, so the
// switch fades to the dry signal and back over 1024 samples, the stages keep running and the
// meters show the output, as with the bypass of the other formats.
void SablecrestAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    render(buffer, true);
}

void SablecrestAudioProcessor::render(juce::AudioBuffer<float>& buffer, bool hostBypass)
{
    juce::ScopedNoDenormals noDenormals;

    const int inputs = getTotalNumInputChannels();
    const int outputs = getTotalNumOutputChannels();
    const int n = buffer.getNumSamples();
    for (int ch = inputs; ch < outputs; ++ch)
        buffer.clear(ch, 0, n);

    if (engine.isPrepared() && outputs > 0 && n > 0)
    {
        float values[numParameters];
        readEngineParameters(values);
        if (hostBypass) values[numParameters - 1] = 1.0f;

        if (outputs >= 2)
            engine.process(buffer.getWritePointer(0), buffer.getWritePointer(1), n, values);
        else
        {
            float* mono = buffer.getWritePointer(0);
            float* scratch = monoScratch.data();
            const int chunk = (int)monoScratch.size();
            for (int p = 0; p < n;)
            {
                const int length = std::min(n - p, chunk);
                std::copy(mono + p, mono + p + length, scratch);
                engine.process(mono + p, scratch, length, values);
                for (int i = 0; i < length; ++i)
                    mono[p + i] = (mono[p + i] + scratch[i]) * 0.5f;
                p += length;
            }
        }
    }

    float left = 0.0f, right = 0.0f;
    if (buffer.getNumChannels() > 0 && !buffer.hasBeenCleared())
    {
        left = buffer.getMagnitude(0, 0, n);
        right = buffer.getNumChannels() >= 2 ? buffer.getMagnitude(1, 0, n) : left;
    }
    outputPeakLeft.store(left, std::memory_order_relaxed);
    outputPeakRight.store(right, std::memory_order_relaxed);
}

double SablecrestAudioProcessor::getTailLengthSeconds() const
{
    return 3.1;
}

bool SablecrestAudioProcessor::acceptsMidi() const
{
    return false;
}

bool SablecrestAudioProcessor::producesMidi() const
{
    return false;
}

bool SablecrestAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorParameter* SablecrestAudioProcessor::getBypassParameter() const
{
    // The LV2 wrapper of this framework version writes the bypass parameter from its host's
    // "enabled" port with host notification on every run(): that overrode "Plugin Bypass" on
    // every block, and the notification walked the processor's listener list on the audio thread
    // unlocked while an editor opening on the message thread added to it. Given no bypass
    // parameter, it leaves "Plugin Bypass" an ordinary parameter and calls processBlockBypassed
    // while its port is off.
    return wrapperType == wrapperType_LV2 ? nullptr : bypassParameter;
}

juce::AudioProcessorEditor* SablecrestAudioProcessor::createEditor()
{
    return new SablecrestAudioProcessorEditor(*this);
}

bool SablecrestAudioProcessor::hasEditor() const
{
    return true;
}

int SablecrestAudioProcessor::getNumPrograms()
{
    return 1;
}

int SablecrestAudioProcessor::getCurrentProgram()
{
    return 0;
}

void SablecrestAudioProcessor::setCurrentProgram(int) {}

const juce::String SablecrestAudioProcessor::getProgramName(int)
{
    return "Shell";
}

void SablecrestAudioProcessor::changeProgramName(int, const juce::String&) {}

void SablecrestAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    if (const auto xml = state.createXml()) copyXmlToBinary(*xml, destData);
}

void SablecrestAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Checked on the raw text first: the framework's parser recurses once per element level and
    // mishandles some malformed text (see StateBlobGuards.h).
    if (!kestralune::isStateBlobSafeToParse(data, sizeInBytes)) return;
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr) return;
    const auto tree = juce::ValueTree::fromXml(*xml);
    // The type is compared with the constant: apvts.state may be replaced by a restore on another
    // thread meanwhile.
    if (!tree.isValid() || !tree.hasType(stateType)) return;
    apvts.replaceState(ownStateOf(tree));
}

// Only what the plug-in writes itself is kept: a "PARAM" child with an "id" and a "value" for each
// parameter. Anything else would be written back with every later save (escaped, so growing, and
// slower to write with every attribute) until the state no longer loaded. Children keep the order
// they came in; of several for one parameter the last one counts, as the framework takes them.
juce::ValueTree SablecrestAudioProcessor::ownStateOf(const juce::ValueTree& restored) const
{
    juce::ValueTree own(stateType);
    for (const auto& child : restored)
    {
        if (!child.hasType(parameterType)) continue;
        const auto id = child.getProperty(idProperty).toString();
        const auto* parameter = findCachedParameter(id);
        if (parameter == nullptr) continue;
        // A value that is not a finite number restores the default, as a missing one does.
        const auto value = kestralune::readStateValue(child.getProperty(valueProperty).toString());
        const double units =
            value ? *value : (double)parameter->convertFrom0to1(parameter->getDefaultValue());
        auto kept = own.getChildWithProperty(idProperty, id);
        if (!kept.isValid())
        {
            kept = juce::ValueTree(parameterType);
            kept.setProperty(idProperty, id, nullptr);
            own.appendChild(kept, nullptr);
        }
        kept.setProperty(valueProperty, units, nullptr);
    }

    // A parameter the blob does not mention keeps its current value. Left to itself, this
    // framework version appends a bare child for it and thereby resets it to its default.
    for (auto* parameter : cachedParameters)
    {
        if (!own.getChildWithProperty(idProperty, parameter->paramID).isValid())
        {
            juce::ValueTree child(parameterType);
            child.setProperty(idProperty, parameter->paramID, nullptr);
            child.setProperty(valueProperty, parameter->convertFrom0to1(parameter->getValue()), nullptr);
            own.appendChild(child, nullptr);
        }
    }
    return own;
}

const juce::RangedAudioParameter* SablecrestAudioProcessor::findCachedParameter(const juce::String& id) const
{
    for (auto* parameter : cachedParameters)
        if (parameter->paramID == id) return parameter;
    return nullptr;
}

bool SablecrestAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo()) return false;
    return layouts.getMainInputChannelSet() == output;
}

// The plug-in wrappers' entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SablecrestAudioProcessor();
}
