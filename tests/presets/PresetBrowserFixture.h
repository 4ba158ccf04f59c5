// A preset browser window made as the editor makes it, in an empty user library, with what it asks
// of the editor through its four callbacks recorded.
#pragma once

#include "PresetBrowserTestAccess.h"
#include "UserLibraryTestSupport.h"

#include <SableLookAndFeel.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class PresetBrowserFixture : public ::testing::Test
{
  protected:
    void SetUp() override { testsupport::library().deleteRecursively(); }
    void TearDown() override
    {
        window.reset();
        testsupport::library().deleteRecursively();
    }

    // The window as its constructor leaves it.
    PresetBrowserWindow& construct()
    {
        window = std::make_unique<PresetBrowserWindow>(
            lookAndFeel, [this](int i) { factoryLoads.push_back(i); }, [this] { return currentValues; },
            [this](const juce::String& name, const PresetValues& values)
            {
                userLoads.push_back(name);
                lastUserValues = values;
            },
            [this] { ++deletedCalls; });
        return *window;
    }
    // Opened as the editor opens it: constructed, rescanned, and at its largest size.
    PresetBrowserWindow& open()
    {
        construct();
        window->reloadUserLibrary({}, {});
        window->setSize(860, 620);
        return *window;
    }
    PresetBrowserTestAccess access() { return PresetBrowserTestAccess(*window); }
    juce::String status() { return access().statusLabel().getText(); }

    SableLookAndFeel lookAndFeel;
    std::unique_ptr<PresetBrowserWindow> window;
    std::vector<int> factoryLoads;       // loadFactoryPreset's indices
    std::vector<juce::String> userLoads; // loadUserPreset's names
    PresetValues lastUserValues{};       // and its last values
    PresetValues currentValues{};        // what getCurrentValues answers
    int deletedCalls = 0;                // onCurrentUserPresetDeleted
};
