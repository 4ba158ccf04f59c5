#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one look-and-feel of the editor and the preset browser. Buttons choose their style by
// component ID: exactly "preset_selector" (the editor's preset selector), any ID starting with
// "browser_" ("browser_primary", "browser_secondary", "browser_icon": the browser's buttons, whose
// click flash arrives through the component property "browserFlash"), and a pill for everything
// else ("round" for a fully rounded pill). Linear sliders and knobs are drawn flat.
class SableLookAndFeel : public juce::LookAndFeel_V4
{
  public:
    // The component property through which a browser button's click flash (0..1) reaches the painter.
    static const juce::Identifier browserFlashProperty;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
