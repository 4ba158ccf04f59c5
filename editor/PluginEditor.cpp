/*
 * Builds the plug-in window. It sizes it, then adds the XY pad, the two preset arrows, the preset
 * selector, five toggles and nine slider slots. Each one is styled with the shared look-and-feel
 * and bound to its parameter by ID through the held-value attachments. A control whose ID is not
 * found in apvts stays visible but unbound. Once every control exists, the editor records the
 * matching factory preset and starts its refresh timer. The destructor releases the browser and
 * the look-and-feel before the members holding them go.
 */
#include "PluginEditor.h"
#include "Theme.h"

#include <PresetBrowserWindow.h>

using namespace kestralune::theme;

SablecrestAudioProcessorEditor::SablecrestAudioProcessorEditor(SablecrestAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), processorRef(processor),
      xyPad(processor.apvts, "horizontal", "vertical")
{
    // Children that get no look-and-feel of their own draw with the editor's.
    setLookAndFeel(&editorLookAndFeel);
    // The first layout happens here, before the children are styled; every child exists already.
    setSize(684, 800);
    setResizable(true, true);
    // Both limits keep the fixed ratio: 616 / 720 is about 0.856 and 855 / 1000 is 0.855, so the
    // constrainer never has to bend the ratio to fit them.
    setResizeLimits(616, 720, 855, 1000);
    getConstrainer()->setFixedAspectRatio(0.855); // 684 / 800

    addAndMakeVisible(xyPad);

    // Pairs each arrow with its tooltip and a member-function pointer, so that both arrows share
    // one setup loop.
    struct Arrow
    {
        juce::TextButton& button;
        const char* tooltip;
        void (SablecrestAudioProcessorEditor::*onClick)();
    };
    for (const Arrow& arrow : {Arrow{previousPresetButton, "Previous factory preset",
                                     &SablecrestAudioProcessorEditor::loadPreviousFactoryPreset},
                               Arrow{nextPresetButton, "Next factory preset",
                                     &SablecrestAudioProcessorEditor::loadNextFactoryPreset}})
    {
        arrow.button.setLookAndFeel(&editorLookAndFeel);
        arrow.button.setComponentID("round");
        arrow.button.setColour(juce::TextButton::textColourOffId, deepBlue);
        arrow.button.setTooltip(arrow.tooltip);
        // The lambda copies the member pointer rather than holding arrow. The initializer list
        // that arrow refers to is gone once the constructor returns, while onClick lives on.
        arrow.button.onClick = [this, handler = arrow.onClick] { (this->*handler)(); };
        addAndMakeVisible(arrow.button);
    }

    presetSelector.setLookAndFeel(&editorLookAndFeel);
    presetSelector.setComponentID("preset_selector");
    presetSelector.setColour(juce::TextButton::textColourOffId, warmWhite);
    // The selector opens the preset browser rather than toggling anything.
    presetSelector.onClick = [this] { showPresetBrowser(); };
    addAndMakeVisible(presetSelector);

    // Each toggle gets an attachment only when its ID is found. Otherwise it toggles on click with
    // no parameter behind it.
    configureToggle(limiterToggle, "LIM", "safetyLimiter", limiterAttachment);
    configureToggle(pluginBypassToggle, "BYP", "pluginBypass", pluginBypassAttachment);
    configureToggle(panBypassToggle, "BYP", "panBypass", panBypassAttachment);
    configureToggle(zoneBypassToggle, "BYP", "zoneBypass", zoneBypassAttachment);
    configureToggle(distanceBypassToggle, "BYP", "distanceBypass", distanceBypassAttachment);

    using Style = juce::Slider::SliderStyle;
    struct SlotSetup
    {
        SliderSlot& slot;
        const char* name;
        const char* parameterID;
        Style style;
        const char* tooltip; // null: none
    };
    // A null tooltip leaves the slider with none.
    const SlotSetup slots[] = {
        {zoneSlot, "ZONE", "zone", Style::LinearVertical, "Experimental development-anchor Zone model"},
        {distanceSlot, "DIST", "distance", Style::LinearHorizontal,
         "Experimental development-anchor Distance model"},
        {attenuationSlot, "ATN", "attenuation", Style::RotaryHorizontalVerticalDrag,
         "Measured five-anchor distance attenuation power curve"},
        {proximitySlot, "PRX", "proximity", Style::RotaryHorizontalVerticalDrag,
         "Measured proximity low/high shelf contour, weighted by Distance"},
        {widthLossSlot, "WID", "widthLoss", Style::RotaryHorizontalVerticalDrag,
         "Enabled host control; transparent in the measured 48 kHz Mid/Side and Pan interaction fixtures"},
        {diffusionSlot, "DIF", "diffusion", Style::RotaryHorizontalVerticalDrag,
         "Measured linear low-frequency stereo diffusion, active from Mid toward Distant"},
        {bigEventSlot, "BFE", "bigEvent", Style::RotaryHorizontalVerticalDrag,
         "Measured squared low-frequency subharmonic event, active from Far toward Distant"},
        {inputGainSlot, "INPUT", "inputGain", Style::LinearHorizontal, nullptr},
        {outputGainSlot, "OUTPUT", "outputGain", Style::LinearHorizontal, nullptr},
    };
    // Every slot is configured before any tooltip is set, so the tooltip loop sees fully set-up
    // sliders.
    for (const auto& s : slots)
        configureSlider(s.slot, s.name, s.parameterID, s.style);
    for (const auto& s : slots)
        if (s.tooltip != nullptr) s.slot.slider.setTooltip(s.tooltip);

    limiterToggle.setTooltip("Measured zero-latency -0.1 dBFS safety limiter");

    // The match is stored in currentFactoryPreset, which is -1 until this point.
    currentFactoryPreset = findMatchingFactoryPreset();
    updatePresetLabel();

    // A 33 ms period gives about thirty callbacks a second.
    startTimer(33);
}

SablecrestAudioProcessorEditor::~SablecrestAudioProcessorEditor()
{
    // The browser refers to the look-and-feel and calls back into the editor: it goes first.
    presetBrowser.reset();
    // The editor stops pointing at editorLookAndFeel before that member is destroyed with the rest
    // of the editor.
    setLookAndFeel(nullptr);
}

void SablecrestAudioProcessorEditor::configureToggle(juce::TextButton& button, const juce::String& text,
                                                     const char* parameterID,
                                                     std::unique_ptr<HeldValueButtonAttachment>& attachment)
{
    button.setButtonText(text);
    // Clicking flips the toggle state before buttonClicked runs, so the attachment reads the new
    // state.
    button.setClickingTogglesState(true);
    button.setLookAndFeel(&editorLookAndFeel);
    button.setComponentID("round");
    button.setColour(juce::TextButton::textColourOffId, deepBlue);
    button.setColour(juce::TextButton::textColourOnId, deepBlue);
    // The tooltip is the button text plus a suffix, for example "BYP placeholder state".
    button.setTooltip(text + " placeholder state");
    addAndMakeVisible(button);
    if (auto* parameter = processorRef.apvts.getParameter(parameterID))
        attachment = std::make_unique<HeldValueButtonAttachment>(*parameter, button);
}

void SablecrestAudioProcessorEditor::configureSlider(SliderSlot& slot, const juce::String& name,
                                                     const char* parameterID, juce::Slider::SliderStyle style)
{
    slot.slider.setLookAndFeel(&editorLookAndFeel);
    slot.slider.setSliderStyle(style);
    // There is no built-in text box; the slot's valueLabel carries the value.
    slot.slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    if (style == juce::Slider::RotaryHorizontalVerticalDrag)
    {
        // From about seven o'clock to about five o'clock, clockwise from twelve.
        const float pi = juce::MathConstants<float>::pi;
        // The knob sweeps 2.84π − 1.16π = 1.68π, about 302°. The 58° gap is centred on six
        // o'clock. Passing true stops drags at both ends instead of wrapping.
        slot.slider.setRotaryParameters(1.16f * pi, 2.84f * pi, true);
    }
    addAndMakeVisible(slot.slider);

    slot.nameLabel.setText(name, juce::dontSendNotification);
    slot.nameLabel.setJustificationType(juce::Justification::centred);
    slot.nameLabel.setFont(uiFont(10.0f, true));
    slot.nameLabel.setColour(juce::Label::textColourId, warmWhite.withAlpha((juce::uint8)0xC7));
    addAndMakeVisible(slot.nameLabel);

    slot.valueLabel.setJustificationType(juce::Justification::centred);
    slot.valueLabel.setFont(uiFont(9.5f, true));
    slot.valueLabel.setColour(juce::Label::textColourId, warmWhite);
    addAndMakeVisible(slot.valueLabel);

    // The pointer is kept even when null; only a found parameter gets an attachment.
    slot.parameter = processorRef.apvts.getParameter(parameterID);
    if (slot.parameter != nullptr)
        slot.attachment = std::make_unique<HeldValueSliderAttachment>(*slot.parameter, slot.slider);
}
