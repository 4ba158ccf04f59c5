// The preset browser's two lists: what they show, which rows are marked as loaded, the selection,
// the buttons that the selection allows, and loading the selected preset.
#include "PresetBrowserWindow.h"

#include "FactoryPresets.h"

#include <algorithm>

using kestralune::factory_presets::presets;

// Used as the tooltips that updateActionButtons gives to buttons that cannot act on a read-only
// entry.
const juce::String PresetBrowserWindow::factoryCategoryReadOnly =
    juce::String::fromUTF8("FACTORY CATEGORY \xe2\x80\x94 READ ONLY");
const juce::String PresetBrowserWindow::factoryPresetReadOnly =
    juce::String::fromUTF8("FACTORY PRESET \xe2\x80\x94 READ ONLY");

int PresetBrowserWindow::presetRowCount() const
{
    // A selection out of range, such as -1 before any category is chosen, means an empty preset
    // list.
    if (!juce::isPositiveAndBelow(selectedCategory, categories.size())) return 0;
    const auto& category = categories[(size_t)selectedCategory];
    return (int)(category.isFactory ? category.factoryIndices.size() : category.userPresets.size());
}

juce::String PresetBrowserWindow::presetNameForRow(int row) const
{
    if (!juce::isPositiveAndBelow(selectedCategory, categories.size()) || row < 0) return {};
    const auto& category = categories[(size_t)selectedCategory];
    if (category.isFactory)
    {
        if (row >= (int)category.factoryIndices.size()) return {};
        const int index = category.factoryIndices[(size_t)row];
        // A negative table index yields an empty name, which also keeps the LOAD button disabled.
        return index < 0 ? juce::String() : juce::String(presets[index].name);
    }
    return row < (int)category.userPresets.size() ? category.userPresets[(size_t)row].name : juce::String();
}

// Files are compared as the file system compares names (juce::File's equality): ignoring letter case
// where names are case-insensitive, exactly where two names may differ only in case.
bool PresetBrowserWindow::isCategoryRowCurrent(int row) const
{
    if (!juce::isPositiveAndBelow(row, categories.size())) return false;
    // With no factory preset loaded, the user category whose folder holds the loaded file is
    // current, provided the file still exists on disk.
    if (currentFactoryIndex < 0)
        return currentUserPresetFile.existsAsFile() &&
               currentUserPresetFile.getParentDirectory() == categories[(size_t)row].folder;
    // Only the first factory category holding the loaded index counts; the constructor files each
    // index under exactly one category, so at most one factory row is marked.
    for (int c = 0; c < factoryCategoryCount; ++c)
    {
        const auto& indices = categories[(size_t)c].factoryIndices;
        if (std::find(indices.begin(), indices.end(), currentFactoryIndex) != indices.end()) return c == row;
    }
    return false;
}

bool PresetBrowserWindow::isPresetRowCurrent(int row) const
{
    // Checking against presetRowCount keeps both vector lookups below in range.
    if (!juce::isPositiveAndBelow(selectedCategory, categories.size()) || row < 0 || row >= presetRowCount())
        return false;
    const auto& category = categories[(size_t)selectedCategory];
    if (category.isFactory) return category.factoryIndices[(size_t)row] == currentFactoryIndex;
    // An empty file means no user preset is loaded, so it must not match any row.
    return currentUserPresetFile != juce::File() &&
           category.userPresets[(size_t)row].file == currentUserPresetFile;
}

void PresetBrowserWindow::selectCategory(int categoryIndex, int factoryIndex,
                                         const juce::String& userPresetName)
{
    if (!juce::isPositiveAndBelow(categoryIndex, categories.size())) return;

    // The lists' own selection notifications must not run the handlers again while the window
    // moves the selection itself.
    const bool wasSuppressed = suppressSelectionCallbacks;
    suppressSelectionCallbacks = true;
    // Restoring the previous flag rather than clearing it keeps an outer caller's suppression in
    // force after a nested call returns.
    const juce::ScopeGuard restore{[this, wasSuppressed] { suppressSelectionCallbacks = wasSuppressed; }};

    selectedCategory = categoryIndex;
    categoryList.selectRow(categoryIndex);
    // The preset list is refreshed after selectedCategory changes, so its row count is the new
    // category's before a row is selected.
    presetList.updateContent();

    const auto& category = categories[(size_t)categoryIndex];
    const int count = presetRowCount();
    // Row 0 is the fallback when the factory index or user name is absent or not found; e.g. a
    // name matching the third preset, case ignored, gives row 2.
    int row = 0;
    if (category.isFactory)
    {
        const auto& indices = category.factoryIndices;
        const auto found = std::find(indices.begin(), indices.end(), factoryIndex);
        if (factoryIndex >= 0 && found != indices.end()) row = (int)(found - indices.begin());
    }
    else if (userPresetName.isNotEmpty())
    {
        const auto& userPresets = category.userPresets;
        const auto found =
            std::find_if(userPresets.begin(), userPresets.end(),
                         [&](const UserPreset& p) { return p.name.equalsIgnoreCase(userPresetName); });
        if (found != userPresets.end()) row = (int)(found - userPresets.begin());
    }

    // An empty category leaves no preset selected (-1), which disables LOAD, REPLACE and DELETE
    // preset.
    if (count == 0)
    {
        selectedPresetRow = -1;
        presetList.deselectAllRows();
    }
    else
    {
        selectedPresetRow = row < count ? row : 0;
        presetList.selectRow(selectedPresetRow);
    }

    updateActionButtons();
    categoryList.repaint();
    presetList.repaint();
}

void PresetBrowserWindow::setCurrentPreset(int factoryIndex)
{
    // Loading a factory preset forgets any user preset file, so that file no longer marks a row.
    currentFactoryIndex = factoryIndex;
    currentUserPresetFile = juce::File();
    // With -1 no category is searched and the selection stays; both lists still repaint to drop
    // the old marks.
    if (factoryIndex >= 0)
        for (int c = 0; c < factoryCategoryCount; ++c)
        {
            const auto& indices = categories[(size_t)c].factoryIndices;
            if (std::find(indices.begin(), indices.end(), factoryIndex) != indices.end())
            {
                selectCategory(c, factoryIndex, {});
                break;
            }
        }
    categoryList.repaint();
    presetList.repaint();
}

void PresetBrowserWindow::updateActionButtons()
{
    const bool inRange = juce::isPositiveAndBelow(selectedCategory, categories.size());
    const bool userCategory = inRange && !categories[(size_t)selectedCategory].isFactory;
    // A non-empty name stands for a loadable row, in either kind of category.
    const bool hasPreset = presetNameForRow(selectedPresetRow).isNotEmpty();
    // REPLACE and DELETE preset need a user category and a row within its user presets.
    const bool userPreset =
        userCategory &&
        juce::isPositiveAndBelow(selectedPresetRow, categories[(size_t)selectedCategory].userPresets.size());

    // Creating a category, opening the folder and saving a new preset stay enabled whatever is
    // selected.
    newCategoryButton.setEnabled(true);
    renameCategoryButton.setEnabled(userCategory);
    deleteCategoryButton.setEnabled(userCategory);
    openFolderButton.setEnabled(true);
    loadPresetButton.setEnabled(hasPreset);
    newPresetButton.setEnabled(true);
    replacePresetButton.setEnabled(userPreset);
    deletePresetButton.setEnabled(userPreset);

    renameCategoryButton.setTooltip(userCategory ? "RENAME USER CATEGORY" : factoryCategoryReadOnly);
    deleteCategoryButton.setTooltip(userCategory ? "DELETE USER CATEGORY" : factoryCategoryReadOnly);
    replacePresetButton.setTooltip(userPreset ? "REPLACE WITH CURRENT SETTINGS" : factoryPresetReadOnly);
    deletePresetButton.setTooltip(userPreset ? "DELETE USER PRESET" : factoryPresetReadOnly);
}

void PresetBrowserWindow::loadSelectedPreset()
{
    // With no valid selection nothing loads, but the lists and buttons are still refreshed at the
    // end.
    if (juce::isPositiveAndBelow(selectedCategory, categories.size()) && selectedPresetRow >= 0)
    {
        const auto& category = categories[(size_t)selectedCategory];
        if (category.isFactory)
        {
            if (selectedPresetRow < (int)category.factoryIndices.size())
            {
                const int index = category.factoryIndices[(size_t)selectedPresetRow];
                if (index >= 0)
                {
                    // The loaded markers are set before the editor's callback, so the status and
                    // repaints below already show the new preset as current.
                    currentFactoryIndex = index;
                    currentUserPresetFile = juce::File();
                    loadFactoryPreset(index);
                    flashStatus("LOADED  /  " + presetNameForRow(selectedPresetRow) + "  /  FACTORY");
                }
            }
        }
        else if (selectedPresetRow < (int)category.userPresets.size())
        {
            // A copy: the editor's callback may end up rescanning the library.
            const auto preset = category.userPresets[(size_t)selectedPresetRow];
            currentFactoryIndex = -1;
            currentUserPresetFile = preset.file;
            loadUserPreset(preset.name, preset.values);
            flashStatus("LOADED  /  " + preset.name + "  /  USER");
        }
    }
    // Repainted so the dots move to the newly loaded category and preset.
    categoryList.repaint();
    presetList.repaint();
    updateActionButtons();
}
