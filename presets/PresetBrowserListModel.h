#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The model behind both of the preset browser's lists. It knows nothing of presets: the window
// fills its five slots with handlers, and an empty slot means no rows, no text, nothing current
// and no reaction.
class PresetBrowserListModel : public juce::ListBoxModel
{
  public:
    ~PresetBrowserListModel() override;

    int getNumRows() override;
    void paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height,
                          bool rowIsSelected) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged(int lastRowSelected) override;

    std::function<int()> numRows;
    std::function<juce::String(int)> rowText;
    // Whether the row holds the loaded category or preset (drawn with a dot and in bold).
    std::function<bool(int)> isRowCurrent;
    std::function<void(int)> onRowSelected;
    std::function<void(int)> onRowDoubleClicked;
};
