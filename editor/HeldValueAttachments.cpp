/*
 * Binds a slider and a toggle button to a RangedAudioParameter through a
 * juce::ParameterAttachment, but each time the attachment reports a change, the control is redrawn
 * from parameter.getValue() rather than from the reported value. The flag ignoreCallbacks stops
 * that redraw from coming back as a user edit. User moves go the other way through the attachment,
 * bracketed as gestures.
 */
#include "HeldValueAttachments.h"

HeldValueSliderAttachment::HeldValueSliderAttachment(juce::RangedAudioParameter& p, juce::Slider& s)
    : parameter(p), slider(s), attachment(p, [this](float) { showHeldValue(); })
{
    // Typed text is parsed by the parameter and turned into the real range, so typing and dragging
    // share one scale.
    slider.valueFromTextFunction = [&p](const juce::String& text)
    { return (double)p.convertFrom0to1(p.getValueForText(text)); };
    slider.textFromValueFunction = [&p](double value) { return p.getText(p.convertTo0to1((float)value), 0); };
    slider.setDoubleClickReturnValue(true, p.convertFrom0to1(p.getDefaultValue()));
    const auto& range = p.getNormalisableRange();
    // Copying the parameter's skew and interval makes slider positions map to values the same way
    // the parameter does.
    slider.setNormalisableRange({(double)range.start, (double)range.end, (double)range.interval,
                                 (double)range.skew, range.symmetricSkew});
    showHeldValue();
    // The listener is added only after the first showHeldValue, so that first setValue never
    // reaches sliderValueChanged.
    slider.addListener(this);
}

HeldValueSliderAttachment::~HeldValueSliderAttachment()
{
    slider.removeListener(this);
}

void HeldValueSliderAttachment::showHeldValue()
{
    const juce::ScopedValueSetter<bool> ignoring(ignoreCallbacks, true);
    // The notification must be synchronous: it fires while ignoreCallbacks is still true. An
    // asynchronous one would arrive after the flag resets and would write the held value back as
    // an edit.
    slider.setValue(parameter.convertFrom0to1(parameter.getValue()), juce::sendNotificationSync);
}

void HeldValueSliderAttachment::sliderValueChanged(juce::Slider*)
{
    // The slider value is already in the parameter's real range, which is what
    // setValueAsPartOfGesture takes.
    if (!ignoreCallbacks) attachment.setValueAsPartOfGesture((float)slider.getValue());
}

void HeldValueSliderAttachment::sliderDragStarted(juce::Slider*)
{
    attachment.beginGesture();
}

void HeldValueSliderAttachment::sliderDragEnded(juce::Slider*)
{
    attachment.endGesture();
}

HeldValueButtonAttachment::HeldValueButtonAttachment(juce::RangedAudioParameter& p, juce::Button& b)
    : parameter(p), button(b), attachment(p, [this](float) { showHeldValue(); })
{
    showHeldValue();
    button.addListener(this);
}

HeldValueButtonAttachment::~HeldValueButtonAttachment()
{
    button.removeListener(this);
}

void HeldValueButtonAttachment::showHeldValue()
{
    const juce::ScopedValueSetter<bool> ignoring(ignoreCallbacks, true);
    // The normalised value is split at 0.5: for example, 0.3 shows off and 0.7 shows on.
    button.setToggleState(parameter.getValue() >= 0.5f, juce::sendNotificationSync);
}

void HeldValueButtonAttachment::buttonClicked(juce::Button*)
{
    // One click sends begin, set and end together, writing 1 for on and 0 for off.
    if (!ignoreCallbacks) attachment.setValueAsCompleteGesture(button.getToggleState() ? 1.0f : 0.0f);
}
