// The editor's preset bar: stepping through the factory presets, naming the current settings,
// and loading presets into the parameters for the buttons and the preset browser.
#include <FactoryPresets.h>
#include <PluginEditor.h>
#include <PresetBrowserWindow.h>

#include <cmath>

namespace
{
using kestralune::presetParameterIds;
using kestralune::factory_presets::factoryPresetCount;
using kestralune::factory_presets::presets;

// Per value, so that a preset still matches after the host's round trip through its own number
// format.
const float matchTolerance = 0.0006f;

bool isFactoryIndex(int index)
{
    return index >= 0 && index < factoryPresetCount;
}

int wrapFactoryIndex(int index)
{
    // C++ % keeps the sign of the index, so a negative remainder is shifted up: with 146 presets,
    // -1 gives 145 and 146 gives 0.
    const int r = index % factoryPresetCount;
    return r < 0 ? r + factoryPresetCount : r;
}
} // namespace

// Each normalised parameter value is compared with the preset's within matchTolerance. A parameter
// that cannot be found counts as a mismatch, not as skipped.
bool SablecrestAudioProcessorEditor::presetValuesMatchCurrent(const PresetValues& values) const
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto* parameter = processorRef.apvts.getParameter(presetParameterIds[i]);
        if (parameter == nullptr || std::abs(parameter->getValue() - values[i]) > matchTolerance)
            return false;
    }
    return true;
}

int SablecrestAudioProcessorEditor::findMatchingFactoryPreset() const
{
    // The current index wins over an earlier record with the same values.
    if (isFactoryIndex(currentFactoryPreset) &&
        presetValuesMatchCurrent(presets[currentFactoryPreset].values))
        return currentFactoryPreset;
    // Otherwise the first matching record in index order wins; -1 when none matches.
    for (int i = 0; i < factoryPresetCount; ++i)
        if (presetValuesMatchCurrent(presets[i].values)) return i;
    return -1;
}

void SablecrestAudioProcessorEditor::updatePresetLabel()
{
    juce::String text, tooltip;
    // The user preset's name is shown only while every control still equals its stored values;
    // once one moves, the label falls through to the factory index, which loadUserPreset left at
    // -1, so it reads CUSTOM.
    if (currentUserPresetName.isNotEmpty() && presetValuesMatchCurrent(currentUserPresetValues))
    {
        text = currentUserPresetName;
        tooltip = "USER / " + currentUserPresetName + juce::String::fromUTF8(" \xe2\x80\x94 click to browse");
    }
    else if (!isFactoryIndex(currentFactoryPreset))
    {
        text = "CUSTOM";
        tooltip = "Current settings do not match a factory preset";
        // The browser is told about factory and custom states only; a shown user preset leaves its
        // highlight unchanged.
        if (presetBrowser != nullptr) presetBrowser->setCurrentPreset(-1);
    }
    else
    {
        const auto& preset = presets[currentFactoryPreset];
        text = preset.name;
        tooltip = juce::String(preset.category) + " / " + preset.name +
                  juce::String::fromUTF8(" \xe2\x80\x94 click to browse");
        if (presetBrowser != nullptr) presetBrowser->setCurrentPreset(currentFactoryPreset);
    }
    if (presetSelector.getButtonText() != text) presetSelector.setButtonText(text);
    presetSelector.setTooltip(tooltip);
}

void SablecrestAudioProcessorEditor::applyPresetValues(const PresetValues& values)
{
    // One complete gesture per parameter, so that the host records each change.
    for (size_t i = 0; i < values.size(); ++i)
        if (auto* parameter = processorRef.apvts.getParameter(presetParameterIds[i]))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(values[i]);
            parameter->endChangeGesture();
        }
}

void SablecrestAudioProcessorEditor::loadPreviousFactoryPreset()
{
    // From no factory preset (-1) this starts at the last record; from 0 it passes -1, which
    // loadFactoryPreset wraps to the last record.
    loadFactoryPreset(currentFactoryPreset < 0 ? factoryPresetCount - 1 : currentFactoryPreset - 1);
}

void SablecrestAudioProcessorEditor::loadNextFactoryPreset()
{
    // From -1 this gives 0, and from the last record the overflow wraps to 0.
    loadFactoryPreset(currentFactoryPreset + 1);
}

void SablecrestAudioProcessorEditor::loadFactoryPreset(int index)
{
    currentFactoryPreset = wrapFactoryIndex(index);
    // Clearing the user name lets updatePresetLabel show the factory record instead.
    currentUserPresetName.clear();
    applyPresetValues(presets[currentFactoryPreset].values);
    updatePresetLabel();
}

PresetValues SablecrestAudioProcessorEditor::getCurrentValues() const
{
    // Value-initialised, so a parameter that cannot be found reads as 0.
    PresetValues values{};
    for (size_t i = 0; i < values.size(); ++i)
        if (const auto* parameter = processorRef.apvts.getParameter(presetParameterIds[i]))
            values[i] = parameter->getValue();
    return values;
}

void SablecrestAudioProcessorEditor::loadUserPreset(const juce::String& name, const PresetValues& values)
{
    // The factory index is cleared so that drifting away from the user values shows CUSTOM rather
    // than an earlier factory name.
    currentFactoryPreset = -1;
    currentUserPresetName = name;
    currentUserPresetValues = values;
    applyPresetValues(values);
    updatePresetLabel();
}

void SablecrestAudioProcessorEditor::onCurrentUserPresetDeleted()
{
    currentUserPresetName.clear();
    // The settings left from the deleted preset may equal a factory record, which then names the
    // label; otherwise it reads CUSTOM.
    currentFactoryPreset = findMatchingFactoryPreset();
    updatePresetLabel();
}
