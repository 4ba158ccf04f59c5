#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A slider and a switch bound to a parameter as the framework's attachments bind them (range,
// default, gestures, clicks), except that the control always shows the value the parameter holds.
// The framework's attachments show the value a change announces instead, and a host's write is
// announced as written even when the parameter refuses it: a NaN handed to a slider never
// settles, and the slider then posts itself a message after every message for ever.

class HeldValueSliderAttachment : private juce::Slider::Listener
{
  public:
    HeldValueSliderAttachment(juce::RangedAudioParameter& parameter, juce::Slider& slider);
    ~HeldValueSliderAttachment() override;

  private:
    void showHeldValue();
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;

    juce::RangedAudioParameter& parameter;
    juce::Slider& slider;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE(HeldValueSliderAttachment)
};

class HeldValueButtonAttachment : private juce::Button::Listener
{
  public:
    HeldValueButtonAttachment(juce::RangedAudioParameter& parameter, juce::Button& button);
    ~HeldValueButtonAttachment() override;

  private:
    void showHeldValue();
    void buttonClicked(juce::Button*) override;

    juce::RangedAudioParameter& parameter;
    juce::Button& button;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE(HeldValueButtonAttachment)
};
