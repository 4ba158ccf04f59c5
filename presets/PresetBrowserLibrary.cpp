// The preset browser's view of the user preset library: the rescan that rebuilds the user
// categories and refreshes the lists, and the store's name and file helpers as the window uses them.
#include "PresetBrowserWindow.h"

#include "FactoryPresets.h"
#include "LibraryNames.h"

#include <iterator>

void PresetBrowserWindow::reloadUserLibrary(const juce::String& categoryName, const juce::String& presetName)
{
    auto scan = kestralune::scanUserLibrary(libraryRoot);
    categories.erase(categories.begin() + factoryCategoryCount, categories.end());
    categories.insert(categories.end(), std::make_move_iterator(scan.categories.begin()),
                      std::make_move_iterator(scan.categories.end()));
    ignoredFileCount = scan.ignoredFileCount;

    int userPresetCount = 0;
    for (const auto& category : categories)
        userPresetCount += (int)category.userPresets.size();
    libraryCountsText = juce::String(kestralune::factory_presets::factoryPresetCount) + " FACTORY  /  " +
                        juce::String(userPresetCount) + " USER  /  " + juce::String((int)categories.size()) +
                        " CATEGORIES";

    categoryList.updateContent();
    presetList.updateContent();

    // A named category is looked for among the user categories; no name keeps the index.
    int index = selectedCategory;
    if (categoryName.isNotEmpty())
    {
        index = 0;
        for (size_t i = (size_t)factoryCategoryCount; i < categories.size(); ++i)
            if (categories[i].name.equalsIgnoreCase(categoryName))
            {
                index = (int)i;
                break;
            }
    }
    if (!juce::isPositiveAndBelow(index, categories.size())) index = 0;
    if (!categories.empty()) selectCategory(index, -1, presetName);
    repaint();
}

bool PresetBrowserWindow::isValidLibraryName(const juce::String& name)
{
    return kestralune::isValidLibraryName(name);
}

bool PresetBrowserWindow::nameAlreadyExists(const juce::File& folder, const juce::String& name,
                                            bool lookForFolders) const
{
    return kestralune::nameAlreadyExists(folder, name, lookForFolders);
}

bool PresetBrowserWindow::writeUserPreset(const juce::File& target, const juce::String& name,
                                          const PresetValues& values)
{
    return kestralune::writeUserPreset(libraryRoot, target, name, values);
}
