/*
 * Declares the plug-in's audio processor, which wraps a psy::Engine and exposes its numParameters
 * parameters through the value tree state apvts, built from createParameterLayout. parameterIds
 * and cachedParameters both have one entry per engine parameter. The output peaks are atomics so
 * that another thread can read them without a lock. The preparation diagnostics are read-only
 * accessors over fields the processor keeps.
 */
#pragma once

#include <Engine.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class SablecrestAudioProcessor : public juce::AudioProcessor
{
  public:
    // Taken from the engine so that parameterIds and cachedParameters always have exactly one slot
    // per engine parameter.
    static constexpr int numParameters = psy::Engine::numParameters;
    static const std::array<const char*, numParameters> parameterIds;

    SablecrestAudioProcessor();
    ~SablecrestAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Diagnostics of the last preparation; shown nowhere, read by tests and tools.
    const juce::String& getEngineStatus() const { return engineStatus; }
    double getPreparedSampleRate() const { return preparedSampleRate; }
    bool isEnginePrepared() const { return engine.isPrepared(); }

  private:
    // Holds the plug-in's message thread still while the parameter tree is built and while it is
    // destroyed, when either happens on another thread (see the constructor).
    std::unique_ptr<juce::MessageManagerLock> treeLifetimeLock;

  public:
    // Members are built in declaration order and destroyed in reverse. Keeping apvts after
    // treeLifetimeLock means the lock already exists while the tree is built and is still held
    // while it is destroyed.
    juce::AudioProcessorValueTreeState apvts;

  private:
    void readEngineParameters(float* values) const;
    juce::ValueTree ownStateOf(const juce::ValueTree& restored) const;
    const juce::RangedAudioParameter* findCachedParameter(const juce::String& id) const;
    void render(juce::AudioBuffer<float>& buffer, bool hostBypass);

    psy::Engine engine;
    // The braces value-initialise every slot to a null pointer until something fills it.
    std::array<juce::RangedAudioParameter*, numParameters> cachedParameters{};
    juce::RangedAudioParameter* bypassParameter = nullptr;
    std::vector<float> monoScratch;
    // Reads 0 until something sets it, so getPreparedSampleRate returns 0 before any preparation.
    double preparedSampleRate = 0;

  public:
    // Atomic so that a reader on another thread needs no lock; both peaks start at 0.
    std::atomic<float> outputPeakLeft{0.0f};
    std::atomic<float> outputPeakRight{0.0f};

  private:
    juce::String engineStatus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SablecrestAudioProcessor)
};
