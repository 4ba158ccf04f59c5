// Test access to the editor's private members (editor and preset-bar tests).
#pragma once

#include <PluginEditor.h>

// Static forwarders to editor members, so tests can drive and inspect the editor directly. Each
// returns a reference or copy taken from the editor that is passed in.
struct EditorTestAccess
{
    using Editor = SablecrestAudioProcessorEditor;
    using Slot = Editor::SliderSlot;

    static XYPad& pad(Editor& e) { return e.xyPad; }
    static juce::TextButton& previous(Editor& e) { return e.previousPresetButton; }
    static juce::TextButton& next(Editor& e) { return e.nextPresetButton; }
    static juce::TextButton& selector(Editor& e) { return e.presetSelector; }
    static juce::TextButton& limiter(Editor& e) { return e.limiterToggle; }
    static juce::TextButton& pluginBypass(Editor& e) { return e.pluginBypassToggle; }
    static juce::TextButton& panBypass(Editor& e) { return e.panBypassToggle; }
    static juce::TextButton& zoneBypass(Editor& e) { return e.zoneBypassToggle; }
    static juce::TextButton& distanceBypass(Editor& e) { return e.distanceBypassToggle; }
    static SableLookAndFeel& lookAndFeel(Editor& e) { return e.editorLookAndFeel; }

    // The nine slots in declaration order: zone, distance, attenuation, proximity, widthLoss,
    // diffusion, bigEvent, inputGain, outputGain.
    static std::array<Slot*, 9> slots(Editor& e)
    {
        // The array order is what tests index by. Reordering it changes which slot each index
        // means.
        return {&e.zoneSlot,      &e.distanceSlot, &e.attenuationSlot, &e.proximitySlot, &e.widthLossSlot,
                &e.diffusionSlot, &e.bigEventSlot, &e.inputGainSlot,   &e.outputGainSlot};
    }

    static juce::Rectangle<int> headerArea(const Editor& e) { return e.headerArea; }
    static juce::Rectangle<int> panPanelArea(const Editor& e) { return e.panPanelArea; }
    static juce::Rectangle<int> zonePanelArea(const Editor& e) { return e.zonePanelArea; }
    static juce::Rectangle<int> outputPanelArea(const Editor& e) { return e.outputPanelArea; }
    static juce::Rectangle<int> distancePanelArea(const Editor& e) { return e.distancePanelArea; }
    static juce::Rectangle<int> gainStripArea(const Editor& e) { return e.gainStripArea; }

    // Runs the timer callback synchronously, so a test can step the editor without waiting on a
    // real timer.
    static void tick(Editor& e) { e.timerCallback(); }
    static void paintBackground(const Editor& e, juce::Graphics& g) { e.paintBackground(g); }
    static bool timerRunning(Editor& e) { return e.isTimerRunning(); }
    static int timerInterval(Editor& e) { return e.getTimerInterval(); }
    // The meter references are writable, so a test can set levels before calling tick or
    // paintBackground.
    static float& meterLeft(Editor& e) { return e.meterLevelLeft; }
    static float& meterRight(Editor& e) { return e.meterLevelRight; }

    static int currentFactoryPreset(const Editor& e) { return e.currentFactoryPreset; }
    static const juce::String& currentUserPresetName(const Editor& e) { return e.currentUserPresetName; }
    // Forwards to the editor's own comparison of a value set against its current values.
    static bool matches(const Editor& e, const PresetValues& v) { return e.presetValuesMatchCurrent(v); }
    static void loadFactoryPreset(Editor& e, int index) { e.loadFactoryPreset(index); }
    static PresetValues currentValues(const Editor& e) { return e.getCurrentValues(); }
    static void loadUserPreset(Editor& e, const juce::String& name, const PresetValues& v)
    {
        e.loadUserPreset(name, v);
    }
    static void userPresetDeleted(Editor& e) { e.onCurrentUserPresetDeleted(); }
    // presetBrowser is owned by the editor. The raw pointer from browser() is null when no browser
    // is open, and stays valid only while the editor keeps that window.
    static bool hasBrowser(const Editor& e) { return e.presetBrowser != nullptr; }
    static PresetBrowserWindow* browser(Editor& e) { return e.presetBrowser.get(); }
};
