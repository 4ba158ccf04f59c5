// A view into the preset browser window's private parts for its tests.
#pragma once

#include <PresetBrowserWindow.h>

// The eight action buttons, in the order of PresetBrowserTestAccess::actionButtons().
enum ActionButton : size_t
{
    newCategory,
    renameCategory,
    deleteCategory,
    openFolder,
    loadPreset,
    newPreset,
    replacePreset,
    deletePreset
};

struct PresetBrowserTestAccess
{
    using Category = PresetBrowserWindow::Category;

    explicit PresetBrowserTestAccess(PresetBrowserWindow& w) : window(w) {}

    // A reference, so the view must not outlive its window; being this small, a fresh view can be
    // made wherever one is needed.
    PresetBrowserWindow& window;

    juce::ListBox& categoryList() { return window.categoryList; }
    juce::ListBox& presetList() { return window.presetList; }
    PresetBrowserListModel& categoryModel() { return window.categoryListModel; }
    PresetBrowserListModel& presetModel() { return window.presetListModel; }
    juce::Label& categoryHeader() { return window.categoryHeader; }
    juce::Label& presetHeader() { return window.presetHeader; }
    juce::Label& statusLabel() { return window.statusLabel; }
    BrowserActionButton& closeButton() { return window.closeButton; }
    // The eight action buttons, left panel then right panel, left to right.
    std::array<BrowserActionButton*, 8> actionButtons()
    {
        // The order here must match the ActionButton enum, because actionButton() indexes this
        // array by the enum's value; reordering one without the other hands tests the wrong
        // button.
        return {&window.newCategoryButton,   &window.renameCategoryButton, &window.deleteCategoryButton,
                &window.openFolderButton,    &window.loadPresetButton,     &window.newPresetButton,
                &window.replacePresetButton, &window.deletePresetButton};
    }
    // Builds the whole array on each call and returns the entry at b, which must be one of the
    // eight enum values.
    BrowserActionButton& actionButton(ActionButton b) { return *actionButtons()[b]; }
    BrowserActionButton& loadButton() { return window.loadPresetButton; }

    juce::Rectangle<int> categoryPanel() const { return window.categoryPanelBounds; }
    juce::Rectangle<int> presetPanel() const { return window.presetPanelBounds; }
    const juce::File& libraryRoot() const { return window.libraryRoot; }
    const std::vector<Category>& categories() const { return window.categories; }
    int factoryCategoryCount() const { return window.factoryCategoryCount; }
    // -1 while no factory preset is marked as loaded.
    int currentFactoryIndex() const { return window.currentFactoryIndex; }
    // An empty juce::File while no user preset is marked.
    juce::File currentUserPresetFile() const { return window.currentUserPresetFile; }
    int selectedCategory() const { return window.selectedCategory; }
    // -1 when the selected category has no rows.
    int selectedPresetRow() const { return window.selectedPresetRow; }
    int ignoredFileCount() const { return window.ignoredFileCount; }
    int statusPulseTicks() const { return window.statusPulseTicks; }
    // The window is itself a juce::Timer, so this reports whether the status pulse is still
    // counting down.
    bool statusPulseRunning() const { return static_cast<const juce::Timer&>(window).isTimerRunning(); }
    // Runs one timer tick directly, so tests step the pulse without waiting on the message loop.
    void statusPulseTick() { static_cast<juce::Timer&>(window).timerCallback(); }

    juce::String presetNameForRow(int row) const { return window.presetNameForRow(row); }
    void loadSelectedPreset() { window.loadSelectedPreset(); }
    void updateActionButtons() { window.updateActionButtons(); }
    // Clears the factory index first, so the window never marks a factory preset and a user preset
    // at once, as after a user load.
    void setCurrentUserPresetFile(const juce::File& file)
    {
        window.currentFactoryIndex = -1;
        window.currentUserPresetFile = file;
    }
};
