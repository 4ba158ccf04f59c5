#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kestralune
{
// One of the framework's parameters that never holds a value that is not finite. Hosts hand
// parameters whatever their automation or a typed text gives, NaN and infinity included, and
// the framework's parameters store it; so does a state blob's "nan". This one keeps its value
// instead; in everything else it is the parameter it wraps. The framework's own parameters hide
// their setValue from subclasses, so this one wraps one rather than deriving from it.
class FiniteParameter final : public juce::RangedAudioParameter
{
  public:
    explicit FiniteParameter(std::unique_ptr<juce::RangedAudioParameter> wrapped);
    ~FiniteParameter() override;

    const juce::NormalisableRange<float>& getNormalisableRange() const override;
    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;

  private:
    // Reached through the base, where the framework's parameters make these calls public.
    std::unique_ptr<juce::AudioProcessorParameter> wrapped;
    const juce::NormalisableRange<float>& range;
};
} // namespace kestralune
