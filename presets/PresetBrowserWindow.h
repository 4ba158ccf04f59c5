#pragma once

#include "BrowserActionButton.h"
#include "PresetBrowserListModel.h"
#include "PresetDialogWindow.h"
#include "PresetValues.h"
#include "UserPresetStore.h"

#include <SableLookAndFeel.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

// The preset library's own borderless desktop window: the read-only factory categories and the
// user categories on the left, the presets of the selected category on the right, eight action
// buttons, a close button and a one-line status text. The editor creates it once, owns it, and
// places and shows it on every click of its preset selector; closing it only hides it. It talks
// back to the editor only through the four callbacks of its constructor.
//
// Where the member functions live: the window, its layout, painting, status line, keys and drag
// strip in PresetBrowserWindow.cpp; the lists and selection in PresetBrowserLists.cpp; the library
// rescan in PresetBrowserLibrary.cpp; the two dialogs in PresetBrowserDialogs.cpp and the seven
// library operations in LibraryOperations.cpp, which call the user preset store directly.
class PresetBrowserWindow : public juce::Component, private juce::Timer
{
  public:
    // One valid user preset file (the file is its identity), and one row of the category list: a
    // read-only factory category or a user category folder. The store's own records.
    using UserPreset = kestralune::UserPreset;
    using Category = kestralune::PresetCategory;

    PresetBrowserWindow(SableLookAndFeel& lookAndFeel, std::function<void(int)> loadFactoryPreset,
                        std::function<PresetValues()> getCurrentValues,
                        std::function<void(const juce::String&, const PresetValues&)> loadUserPreset,
                        std::function<void()> onCurrentUserPresetDeleted);
    ~PresetBrowserWindow() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    // Rescans the library, refreshes both lists and selects the named category and preset; an
    // empty category name keeps the selected category's index.
    void reloadUserLibrary(const juce::String& categoryName, const juce::String& presetName);
    // Marks the factory preset with this table index as loaded and selects it (-1: nothing
    // loaded, the selection stays).
    void setCurrentPreset(int factoryIndex);
    void selectCategory(int categoryIndex, int factoryIndex, const juce::String& userPresetName);
    // The browser's only way to show a status text: shown at once, with a short pulse.
    void flashStatus(const juce::String& text);

    // Where the editor puts the window: at most 860 x 620, centred on the plug-in window (`anchor`,
    // screen coordinates) and kept inside the user area of its display less 14 pixels on each side,
    // or inside (0, 0, 900, 700) when the system reports no display.
    static juce::Rectangle<int> openingBounds(juce::Rectangle<int> anchor,
                                              std::optional<juce::Rectangle<int>> displayUserArea);

    // What the editor reads when it shows the window.
    const std::vector<Category>& getCategories() const { return categories; }
    int getSelectedCategory() const { return selectedCategory; }
    int getIgnoredFileCount() const { return ignoredFileCount; }
    // Whether the user preset in this file is marked as the loaded one.
    const juce::File& getCurrentUserPresetFile() const { return currentUserPresetFile; }

  private:
    void timerCallback() override;

    void configureActionButton(BrowserActionButton& button, const juce::String& label,
                               const juce::String& tooltip, std::function<void()> onClick, bool primary);
    void layoutPanel(juce::Rectangle<int> panel, juce::Label& header, juce::ListBox& list,
                     std::initializer_list<BrowserActionButton*> buttons);

    // Lists and selection.
    void updateActionButtons();
    juce::String presetNameForRow(int row) const;
    void loadSelectedPreset();
    bool isCategoryRowCurrent(int row) const;
    bool isPresetRowCurrent(int row) const;
    int presetRowCount() const;

    // Dialogs: the action runs only when the user confirms (or saves a name) while the window
    // still exists.
    void confirm(const juce::String& title, const juce::String& message, std::function<void()> action);
    void showNamePrompt(const juce::String& title, const juce::String& message,
                        const juce::String& initialText, std::function<void(const juce::String&)> action);

    // The library operations behind the buttons; each ends in one status text.
    void createUserCategory();
    void renameUserCategory();
    void deleteUserCategory();
    void openLibraryFolder();
    void saveNewUserPreset();
    void replaceSelectedUserPreset();
    void deleteSelectedUserPreset();
    // The selected category when it is a user category, and the selected user preset in it.
    const Category* selectedUserCategory() const;
    const UserPreset* selectedUserPreset() const;
    // After a rescan that chose a category by name: makes sure it is this very folder.
    void selectUserCategoryFolder(const juce::File& folder, const juce::String& presetName);
    // What the buttons that would change a read-only category or preset show: their tooltip, and
    // the status text when pressed anyway.
    static const juce::String factoryCategoryReadOnly;
    static const juce::String factoryPresetReadOnly;

    SableLookAndFeel& lookAndFeelRef;
    std::function<void(int)> loadFactoryPreset;
    std::function<PresetValues()> getCurrentValues;
    std::function<void(const juce::String&, const PresetValues&)> loadUserPreset;
    std::function<void()> onCurrentUserPresetDeleted;
    PresetBrowserListModel categoryListModel;
    PresetBrowserListModel presetListModel;
    juce::ListBox categoryList{"Preset categories", &categoryListModel};
    juce::ListBox presetList{"Presets", &presetListModel};
    juce::Label categoryHeader;
    juce::Label presetHeader;
    juce::Label statusLabel;
    BrowserActionButton newCategoryButton;
    BrowserActionButton renameCategoryButton;
    BrowserActionButton deleteCategoryButton;
    BrowserActionButton openFolderButton;
    BrowserActionButton loadPresetButton;
    BrowserActionButton newPresetButton;
    BrowserActionButton replacePresetButton;
    BrowserActionButton deletePresetButton;
    BrowserActionButton closeButton;
    juce::ComponentDragger windowDragger;
    juce::Rectangle<int> categoryPanelBounds;
    juce::Rectangle<int> presetPanelBounds;
    juce::File libraryRoot;
    juce::File currentUserPresetFile;
    std::vector<Category> categories;
    int factoryCategoryCount = 0;
    int currentFactoryIndex = -1;
    int selectedCategory = -1;
    int selectedPresetRow = -1;
    int ignoredFileCount = 0;
    // The header's count line, remade on each rescan.
    juce::String libraryCountsText;
    int statusPulseTicks = 0;
    bool suppressSelectionCallbacks = false;
    // The dialogs this window opened. Declared last, so that the window's own destruction closes
    // any still open first, while the editor's look-and-feel they draw with still exists.
    PresetDialogTracker openDialogs;

    friend struct PresetBrowserTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBrowserWindow)
};
