// The seven library operations behind the browser's buttons. Each checks the selection, then acts at
// once (OPEN) or asks through a dialog whose confirmed action does the work and ends in one status
// text. An action works on a copy of the category or preset that was selected when its button was
// pressed, never on the lists as they stand when the dialog closes; the dialogs run it only while
// the window exists. The file work itself is the store's, which keeps every entry it touches inside
// the library.
#include "PresetBrowserWindow.h"

#include "LibraryNames.h"
#include "PresetLibraryFiles.h"

using kestralune::isValidCategoryName;
using kestralune::isValidLibraryName;
using kestralune::nameAlreadyExists;
using kestralune::writeUserPreset;

namespace
{
const juce::String defaultCategoryName{"User Presets"};

juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

juce::String quoted(const juce::String& name)
{
    return utf8("\xe2\x80\x9c") + name + utf8("\xe2\x80\x9d");
}
} // namespace

const PresetBrowserWindow::Category* PresetBrowserWindow::selectedUserCategory() const
{
    if (!juce::isPositiveAndBelow(selectedCategory, categories.size())) return nullptr;
    const auto& category = categories[(size_t)selectedCategory];
    return category.isFactory ? nullptr : &category;
}

const PresetBrowserWindow::UserPreset* PresetBrowserWindow::selectedUserPreset() const
{
    const auto* category = selectedUserCategory();
    if (category == nullptr || !juce::isPositiveAndBelow(selectedPresetRow, category->userPresets.size()))
        return nullptr;
    return &category->userPresets[(size_t)selectedPresetRow];
}

void PresetBrowserWindow::selectUserCategoryFolder(const juce::File& folder, const juce::String& presetName)
{
    // The rescan finds a category by name ignoring case; where the file system tells letter case
    // apart, a sibling folder that differs only in case may have been chosen instead of this one.
    if (juce::isPositiveAndBelow(selectedCategory, categories.size()) &&
        categories[(size_t)selectedCategory].folder == folder)
        return;
    for (size_t i = (size_t)factoryCategoryCount; i < categories.size(); ++i)
        if (!categories[i].isFactory && categories[i].folder == folder)
        {
            selectCategory((int)i, -1, presetName);
            return;
        }
}

void PresetBrowserWindow::createUserCategory()
{
    showNamePrompt("New Category", "Create a user preset category.", {},
                   [this](const juce::String& name)
                   {
                       if (!isValidCategoryName(name)) return flashStatus("ERROR  /  INVALID CATEGORY NAME");
                       if (nameAlreadyExists(libraryRoot, name, true))
                           return flashStatus("ERROR  /  CATEGORY ALREADY EXISTS");
                       if (!kestralune::createCategoryFolder(libraryRoot, name))
                           return flashStatus("ERROR  /  COULD NOT CREATE CATEGORY");

                       reloadUserLibrary(name, {});
                       selectUserCategoryFolder(kestralune::libraryEntry(libraryRoot, name), {});
                       flashStatus("SAVED  /  NEW CATEGORY  /  " + name);
                   });
}

void PresetBrowserWindow::renameUserCategory()
{
    if (!juce::isPositiveAndBelow(selectedCategory, categories.size())) return;
    const auto* selected = selectedUserCategory();
    if (selected == nullptr) return flashStatus(factoryCategoryReadOnly);

    const Category category = *selected;
    showNamePrompt(
        "Rename Category", "Rename this user category.", category.name,
        [this, category](const juce::String& newName)
        {
            if (!isValidCategoryName(newName)) return flashStatus("ERROR  /  INVALID CATEGORY NAME");
            // A change of letter case only is no clash with the folder itself.
            if (!newName.equalsIgnoreCase(category.name) && nameAlreadyExists(libraryRoot, newName, true))
                return flashStatus("ERROR  /  CATEGORY ALREADY EXISTS");
            // Never replaces an entry at the target, also one that differs from the
            // folder only in letter case where the file system tells them apart.
            if (!kestralune::renameCategoryFolder(libraryRoot, category.folder, newName))
                return flashStatus("ERROR  /  COULD NOT RENAME CATEGORY");

            const auto target = kestralune::libraryEntry(libraryRoot, newName);
            // The file system's own rule for letter case decides which folder held it.
            if (currentUserPresetFile != juce::File() &&
                currentUserPresetFile.getParentDirectory() == category.folder)
                currentUserPresetFile = kestralune::libraryEntry(target, currentUserPresetFile.getFileName());

            reloadUserLibrary(newName, {});
            selectUserCategoryFolder(target, {});
            flashStatus("SAVED  /  RENAMED CATEGORY  /  " + newName);
        });
}

void PresetBrowserWindow::deleteUserCategory()
{
    if (!juce::isPositiveAndBelow(selectedCategory, categories.size())) return;
    const auto* selected = selectedUserCategory();
    if (selected == nullptr) return flashStatus(factoryCategoryReadOnly);

    const Category category = *selected;
    confirm("Delete Category", "Delete " + quoted(category.name) + " and all user presets inside it?",
            [this, category]
            {
                // A linked category loses its link only; nothing outside the library is removed.
                if (!kestralune::deleteCategoryFolder(libraryRoot, category.folder))
                    return flashStatus("ERROR  /  COULD NOT DELETE CATEGORY");

                if (currentUserPresetFile != juce::File() &&
                    currentUserPresetFile.isAChildOf(category.folder))
                {
                    currentUserPresetFile = juce::File();
                    onCurrentUserPresetDeleted();
                }
                reloadUserLibrary({}, {});
                flashStatus("DELETED  /  CATEGORY  /  " + category.name);
            });
}

void PresetBrowserWindow::openLibraryFolder()
{
    const auto* category = selectedUserCategory();
    const auto folder = category != nullptr ? category->folder : libraryRoot;
    // Creates the folder when missing and opens it without a shell; the status shows either way.
    kestralune::revealLibraryFolder(libraryRoot, folder);
    flashStatus("OPENED  /  " + folder.getFileName());
}

void PresetBrowserWindow::saveNewUserPreset()
{
    auto findDefaultCategory = [this]() -> int
    {
        for (size_t i = (size_t)factoryCategoryCount; i < categories.size(); ++i)
            if (!categories[i].isFactory && categories[i].name.equalsIgnoreCase(defaultCategoryName))
                return (int)i;
        return -1;
    };

    int target = selectedUserCategory() != nullptr ? selectedCategory : findDefaultCategory();
    if (target < 0 && kestralune::createCategoryFolder(libraryRoot, defaultCategoryName))
    {
        reloadUserLibrary(defaultCategoryName, {});
        target = findDefaultCategory();
    }
    if (target < 0) return flashStatus("ERROR  /  COULD NOT CREATE USER CATEGORY");

    // The target stays selected (and a created folder stays) even when the prompt is cancelled.
    selectCategory(target, -1, {});
    const Category category = categories[(size_t)target];
    showNamePrompt("New Preset", "Save the current 12 effect controls as a user preset.", {},
                   [this, category](const juce::String& name)
                   {
                       if (!isValidLibraryName(name)) return flashStatus("ERROR  /  INVALID PRESET NAME");
                       if (nameAlreadyExists(category.folder, name, false))
                           return flashStatus("ERROR  /  PRESET ALREADY EXISTS");

                       const auto values = getCurrentValues();
                       const auto file = kestralune::userPresetFileFor(category.folder, name);
                       if (file == juce::File() || !writeUserPreset(libraryRoot, file, name, values))
                           return flashStatus("ERROR  /  COULD NOT SAVE PRESET");

                       currentFactoryIndex = -1;
                       currentUserPresetFile = file;
                       loadUserPreset(name, values);
                       reloadUserLibrary(category.name, name);
                       selectUserCategoryFolder(category.folder, name);
                       flashStatus("SAVED  /  " + name);
                   });
}

void PresetBrowserWindow::replaceSelectedUserPreset()
{
    const auto* selected = selectedUserPreset();
    if (selected == nullptr) return flashStatus(factoryPresetReadOnly);

    const UserPreset preset = *selected;
    confirm("Replace Preset", "Replace " + quoted(preset.name) + " with the current 12 effect controls?",
            [this, preset]
            {
                // The file keeps its file name and the display name read from it.
                const auto values = getCurrentValues();
                if (!writeUserPreset(libraryRoot, preset.file, preset.name, values))
                    return flashStatus("ERROR  /  COULD NOT REPLACE PRESET");

                currentFactoryIndex = -1;
                currentUserPresetFile = preset.file;
                loadUserPreset(preset.name, values);
                reloadUserLibrary(preset.file.getParentDirectory().getFileName(), preset.name);
                selectUserCategoryFolder(preset.file.getParentDirectory(), preset.name);
                flashStatus("REPLACED  /  " + preset.name);
            });
}

void PresetBrowserWindow::deleteSelectedUserPreset()
{
    const auto* selected = selectedUserPreset();
    if (selected == nullptr) return flashStatus(factoryPresetReadOnly);

    const UserPreset preset = *selected;
    confirm("Delete Preset", "Delete user preset " + quoted(preset.name) + "?",
            [this, preset]
            {
                // A file that is already gone counts as deleted; a linked file loses its link only.
                if (!kestralune::deleteUserPresetFile(libraryRoot, preset.file))
                    return flashStatus("ERROR  /  COULD NOT DELETE PRESET");

                if (currentUserPresetFile != juce::File() && currentUserPresetFile == preset.file)
                {
                    currentUserPresetFile = juce::File();
                    onCurrentUserPresetDeleted();
                }
                reloadUserLibrary(preset.file.getParentDirectory().getFileName(), {});
                selectUserCategoryFolder(preset.file.getParentDirectory(), {});
                flashStatus("DELETED  /  PRESET  /  " + preset.name);
            });
}
