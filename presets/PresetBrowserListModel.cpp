/*
 * Adapts the window's handler slots to juce::ListBox. Row count, row text and the current mark are
 * asked for per row while painting, and selection and double-click events are passed on with their
 * row. Each call checks its slot first, so an unset model shows an empty list and does nothing.
 */
#include "PresetBrowserListModel.h"

#include <Theme.h>

namespace theme = kestralune::theme;

PresetBrowserListModel::~PresetBrowserListModel() = default;

int PresetBrowserListModel::getNumRows()
{
    return numRows ? numRows() : 0;
}

void PresetBrowserListModel::paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height,
                                              bool rowIsSelected)
{
    // Selection wins over the current mark for the fill; a row that is both gets the solid fill
    // plus the dot and bold text.
    const bool current = isRowCurrent ? isRowCurrent(rowNumber) : false;
    const juce::Rectangle<float> pill(4.0f, 2.0f, (float)(width - 8), (float)(height - 4));
    if (rowIsSelected)
    {
        g.setColour(theme::signalOrange);
        g.fillRoundedRectangle(pill, 8.0f);
    }
    else if (current)
    {
        g.setColour(theme::signalOrange.withAlpha((juce::uint8)0x21));
        g.fillRoundedRectangle(pill, 8.0f);
        g.setColour(theme::signalOrange.withAlpha((juce::uint8)0xB8));
        g.drawRoundedRectangle(pill, 8.0f, 1.0f);
    }

    int textShift = 0;
    if (current)
    {
        g.setColour(rowIsSelected ? theme::midnightBlue : theme::signalOrange);
        g.fillEllipse(8.0f, (float)height / 2.0f - 2.5f, 5.0f, 5.0f);
        // Text moves 7 pixels right to clear the dot; e.g. width 200 gives a text area from x 21,
        // 165 wide.
        textShift = juce::jmin(width - 28, 7);
    }
    const juce::Rectangle<int> textArea(14 + textShift, 0, width - 28 - textShift, height);

    g.setColour(rowIsSelected ? theme::midnightBlue : theme::warmWhite.withAlpha((juce::uint8)0xF0));
    g.setFont(theme::uiFont(16.5f, rowIsSelected || current));
    g.drawFittedText(rowText ? rowText(rowNumber) : juce::String(), textArea,
                     juce::Justification::centredLeft, 1, 0.92f);
}

void PresetBrowserListModel::listBoxItemDoubleClicked(int row, const juce::MouseEvent&)
{
    if (row >= 0 && onRowDoubleClicked) onRowDoubleClicked(row);
}

void PresetBrowserListModel::selectedRowsChanged(int lastRowSelected)
{
    // JUCE reports -1 when the selection is cleared; that is not passed on.
    if (lastRowSelected >= 0 && onRowSelected) onRowSelected(lastRowSelected);
}
