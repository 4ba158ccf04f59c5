#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The button of the preset browser and its dialogs. Styled by SableLookAndFeel through its component
// ID; a release on the enabled button starts a short orange flash that decays over about 320 ms and
// reaches the painter through the "browserFlash" component property.
class BrowserActionButton : public juce::TextButton, private juce::Timer
{
  public:
    BrowserActionButton() = default;
    ~BrowserActionButton() override = default;

    void mouseUp(const juce::MouseEvent& e) override;

  private:
    void timerCallback() override;

    float flashLevel = 0.0f;

    friend struct BrowserActionButtonTestAccess;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrowserActionButton)
};
