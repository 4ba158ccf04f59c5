#pragma once

#include "HeldValueAttachments.h"
#include "SableLookAndFeel.h"
#include "XYPad.h"

#include <PluginProcessor.h>
#include <PresetValues.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PresetBrowserWindow;

// The plug-in's window: the XY pad, the preset bar, five switches and nine sliders bound to the
// processor's parameters, output meters, and once opened the preset browser. Its layout is in
// resized(), its drawing and the 33 ms refresh in EditorPainting.cpp, the preset bar in
// presets/PresetBar.cpp.
class SablecrestAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
  public:
    explicit SablecrestAudioProcessorEditor(SablecrestAudioProcessor& processor);
    ~SablecrestAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

  private:
    // One continuous parameter's slider with its name and value labels. The attachment is
    // declared last so that it goes before the slider it binds.
    struct SliderSlot
    {
        juce::Slider slider;
        juce::Label nameLabel;
        juce::Label valueLabel;
        juce::RangedAudioParameter* parameter = nullptr; // whose text the value label shows
        std::unique_ptr<HeldValueSliderAttachment> attachment;
    };

    void timerCallback() override;

    void configureToggle(juce::TextButton& button, const juce::String& text, const char* parameterID,
                         std::unique_ptr<HeldValueButtonAttachment>& attachment);
    void configureSlider(SliderSlot& slot, const juce::String& name, const char* parameterID,
                         juce::Slider::SliderStyle style);

    // The window's static part: background, title, panels, distance scale and gain strip line.
    void paintBackground(juce::Graphics& g) const;
    void drawPanel(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title) const;
    void drawMeters(juce::Graphics& g) const;

    // Preset bar.
    bool presetValuesMatchCurrent(const PresetValues& values) const;
    int findMatchingFactoryPreset() const;
    void updatePresetLabel();
    void applyPresetValues(const PresetValues& values);
    void showPresetBrowser();
    void loadPreviousFactoryPreset();
    void loadNextFactoryPreset();
    // What the preset browser's callbacks ask of the editor.
    void loadFactoryPreset(int index);
    PresetValues getCurrentValues() const;
    void loadUserPreset(const juce::String& name, const PresetValues& values);
    void onCurrentUserPresetDeleted();

    SablecrestAudioProcessor& processorRef;
    // Declared before every control so that it outlives them all.
    SableLookAndFeel editorLookAndFeel;
    XYPad xyPad;
    juce::TextButton previousPresetButton{"<"};
    juce::TextButton nextPresetButton{">"};
    juce::TextButton presetSelector;
    juce::TextButton limiterToggle;
    juce::TextButton pluginBypassToggle;
    juce::TextButton panBypassToggle;
    juce::TextButton zoneBypassToggle;
    juce::TextButton distanceBypassToggle;
    SliderSlot zoneSlot, distanceSlot, attenuationSlot, proximitySlot, widthLossSlot, diffusionSlot,
        bigEventSlot, inputGainSlot, outputGainSlot;
    std::unique_ptr<HeldValueButtonAttachment> limiterAttachment, pluginBypassAttachment, panBypassAttachment,
        zoneBypassAttachment, distanceBypassAttachment;
    std::unique_ptr<PresetBrowserWindow> presetBrowser;
    juce::Rectangle<int> headerArea, panPanelArea, zonePanelArea, outputPanelArea, distancePanelArea,
        gainStripArea;
    float meterLevelLeft = 0.0f;
    float meterLevelRight = 0.0f;
    int currentFactoryPreset = -1;
    juce::String currentUserPresetName;
    PresetValues currentUserPresetValues{};
    // paintBackground's picture for the current size and display scale.
    juce::Image backgroundLayer;
    float backgroundLayerScale = 0.0f;

    friend struct EditorTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SablecrestAudioProcessorEditor)
};
