// The preset browser's view of the user preset library: the rescan that rebuilds the user
// categories and refreshes the lists.
#include "PresetBrowserWindow.h"

#include "FactoryPresets.h"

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
