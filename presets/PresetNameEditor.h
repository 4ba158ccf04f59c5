#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one-line name field of the preset dialogs: bold text on the dialog's own field background,
// "TYPE A NAME" while empty, and a rounded outline that turns orange while the field has focus.
class PresetNameEditor : public juce::TextEditor
{
  public:
    PresetNameEditor();
    ~PresetNameEditor() override;

    void paintOverChildren(juce::Graphics& g) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetNameEditor)
};
