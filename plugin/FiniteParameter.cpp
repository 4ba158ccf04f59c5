/*
 * Wraps a framework parameter, copying its ID, name and attributes into this one's base at
 * construction and forwarding each value and text call to it. The only exception is setValue,
 * which drops values that are not finite, so the wrapped parameter keeps its last finite value.
 */
#include "FiniteParameter.h"

#include <cmath>

namespace kestralune
{
FiniteParameter::FiniteParameter(std::unique_ptr<juce::RangedAudioParameter> parameter)
    : juce::RangedAudioParameter(juce::ParameterID{parameter->paramID, parameter->getVersionHint()},
                                 parameter->name,
                                 juce::AudioProcessorParameterWithIDAttributes()
                                     .withLabel(parameter->label)
                                     .withCategory(parameter->category)
                                     .withMeta(parameter->isMetaParameter())
                                     .withAutomatable(parameter->isAutomatable())
                                     .withInverted(parameter->isOrientationInverted())),
      range(parameter->getNormalisableRange())
{
    // The move happens in the body because the base and range initializers still read through
    // parameter. Moving the unique_ptr leaves the pointed-to object in place, so the object range
    // was taken from does not move.
    wrapped = std::move(parameter);
}

FiniteParameter::~FiniteParameter() = default;

const juce::NormalisableRange<float>& FiniteParameter::getNormalisableRange() const
{
    return range;
}

float FiniteParameter::getValue() const
{
    return wrapped->getValue();
}

void FiniteParameter::setValue(float newValue)
{
    // NaN and either infinity are ignored without notice, so getValue keeps returning the previous
    // value.
    if (std::isfinite(newValue)) wrapped->setValue(newValue);
}

float FiniteParameter::getDefaultValue() const
{
    return wrapped->getDefaultValue();
}

int FiniteParameter::getNumSteps() const
{
    return wrapped->getNumSteps();
}

bool FiniteParameter::isDiscrete() const
{
    return wrapped->isDiscrete();
}

bool FiniteParameter::isBoolean() const
{
    return wrapped->isBoolean();
}

juce::String FiniteParameter::getText(float normalisedValue, int maximumStringLength) const
{
    return wrapped->getText(normalisedValue, maximumStringLength);
}

float FiniteParameter::getValueForText(const juce::String& text) const
{
    return wrapped->getValueForText(text);
}

juce::StringArray FiniteParameter::getAllValueStrings() const
{
    return wrapped->getAllValueStrings();
}
} // namespace kestralune
