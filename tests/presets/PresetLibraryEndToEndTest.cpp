// The whole user preset library used as a user uses it: from the editor's preset selector, through
// the browser's buttons and its dialogs, with the status line and the disk checked after each step.
#include "PresetBrowserTestAccess.h"
#include "PresetDialogTestAccess.h"
#include "PresetWindowTestSupport.h"
#include "UserLibraryTestSupport.h"

#include <EditorTestAccess.h>
#include <PluginEditor.h>
#include <PluginProcessor.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using namespace testsupport;
using Editor = EditorTestAccess;
using Files = std::map<juce::String, juce::String>;

class PresetLibraryEndToEnd : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        library().deleteRecursively();
        editor.reset(dynamic_cast<SablecrestAudioProcessorEditor*>(processor.createEditor()));
        ASSERT_NE(editor, nullptr);
        editor->setTopLeftPosition(300, 100);
        editor->addToDesktop(0);
        editor->setVisible(true);
    }

    void TearDown() override
    {
        editor.reset();
        library().deleteRecursively();
    }

    static PresetBrowserWindow* browser()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* b = dynamic_cast<PresetBrowserWindow*>(desktop.getComponent(i))) return b;
        return nullptr;
    }

    static PresetBrowserTestAccess access() { return PresetBrowserTestAccess(*browser()); }
    static juce::String status() { return access().statusLabel().getText(); }
    static void press(ActionButton b) { click(access().actionButton(b)); }
    static PresetDialogWindow* dialog()
    {
        return dynamic_cast<PresetDialogWindow*>(juce::Component::getCurrentlyModalComponent());
    }

    juce::String selectorText() { return Editor::selector(*editor).getButtonText(); }

    // A knob turned to a value in its own units (a percentage for the distance-model knobs).
    void turn(int slot, double value)
    {
        Editor::slots(*editor)[(size_t)slot]->slider.setValue(value, juce::sendNotificationSync);
    }

    // Types into the open prompt's focused field and saves.
    void typeAndSave(const juce::String& text)
    {
        auto* d = dialog();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(PresetDialogTestAccess::nameEditor(*d).hasKeyboardFocus(false));
        type(*d, text);
        click(PresetDialogTestAccess::confirmButton(*d));
    }

    void confirmWith(const juce::String& expectedMessage)
    {
        auto* d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(PresetDialogTestAccess::message(*d), expectedMessage);
        click(PresetDialogTestAccess::confirmButton(*d));
    }

    SablecrestAudioProcessor processor;
    std::unique_ptr<SablecrestAudioProcessorEditor> editor;
};

const juce::String openQuote = juce::String::fromUTF8("\xe2\x80\x9c");
const juce::String closeQuote = juce::String::fromUTF8("\xe2\x80\x9d");
constexpr int distanceKnob = 1, attenuationKnob = 2, diffusionKnob = 5;

TEST_F(PresetLibraryEndToEnd, ALibraryIsBuiltUsedAndClearedFromTheEditor)
{
    // Open the browser from the preset selector.
    ASSERT_EQ(selectorText(), "CUSTOM");
    click(Editor::selector(*editor));
    ASSERT_NE(browser(), nullptr);
    EXPECT_TRUE(browser()->isVisible());
    EXPECT_EQ(status(), "READY  /  SELECT A CATEGORY OR PRESET");
    EXPECT_TRUE(library().isDirectory());
    EXPECT_EQ(snapshot(library()), Files{});

    // A new category.
    press(newCategory);
    typeAndSave("Drums");
    EXPECT_EQ(status(), "SAVED  /  NEW CATEGORY  /  Drums");
    EXPECT_EQ(snapshot(library()), (Files{{"Drums", "/"}}));

    // The current settings saved as a preset in it: the selector names it.
    turn(attenuationKnob, 73.0);
    turn(diffusionKnob, 20.0);
    const auto saved = Editor::currentValues(*editor);
    press(newPreset);
    typeAndSave("Kick Room");
    EXPECT_EQ(status(), "SAVED  /  Kick Room");
    const auto savedText = kestralune::userPresetFileText("Kick Room", saved);
    EXPECT_EQ(snapshot(library()), (Files{{"Drums", "/"}, {"Drums/Kick Room.kestralpreset", savedText}}));
    EXPECT_EQ(selectorText(), "Kick Room");

    // A knob moves: the selector lets go of the preset at the next tick.
    turn(distanceKnob, 90.0);
    Editor::tick(*editor);
    EXPECT_NE(selectorText(), "Kick Room");
    EXPECT_NE(Editor::currentValues(*editor), saved);

    // Loaded back: the parameters and the selector follow.
    press(loadPreset);
    EXPECT_EQ(status(), "LOADED  /  Kick Room  /  USER");
    EXPECT_EQ(Editor::currentValues(*editor), saved);
    Editor::tick(*editor);
    EXPECT_EQ(selectorText(), "Kick Room");
    EXPECT_EQ(snapshot(library()), (Files{{"Drums", "/"}, {"Drums/Kick Room.kestralpreset", savedText}}));

    // The category renamed: its preset moves with it and stays the loaded one.
    press(renameCategory);
    ASSERT_EQ(PresetDialogTestAccess::nameEditor(*dialog()).getText(), "Drums");
    typeAndSave("Percussion");
    EXPECT_EQ(status(), "SAVED  /  RENAMED CATEGORY  /  Percussion");
    EXPECT_EQ(snapshot(library()),
              (Files{{"Percussion", "/"}, {"Percussion/Kick Room.kestralpreset", savedText}}));
    EXPECT_TRUE(access().presetModel().isRowCurrent(access().selectedPresetRow()));

    // A preset's display name is the name inside its file: the user renames it there, and the
    // browser shows the new name when it is opened again. The file keeps its name.
    const auto file = entry(library(), "Percussion/Kick Room.kestralpreset");
    file.replaceWithText(kestralune::userPresetFileText("Big Kick", saved));
    click(access().closeButton());
    EXPECT_FALSE(browser()->isVisible());
    click(Editor::selector(*editor));
    EXPECT_TRUE(browser()->isVisible());
    EXPECT_EQ(status(), "READY  /  SELECT A CATEGORY OR PRESET");
    EXPECT_EQ(access().presetNameForRow(access().selectedPresetRow()), "Big Kick");
    EXPECT_TRUE(access().presetModel().isRowCurrent(access().selectedPresetRow())); // still the loaded one
    const auto renamedText = kestralune::userPresetFileText("Big Kick", saved);
    EXPECT_EQ(snapshot(library()),
              (Files{{"Percussion", "/"}, {"Percussion/Kick Room.kestralpreset", renamedText}}));

    // Replaced with new settings: same file, the name from the file, the selector follows.
    turn(attenuationKnob, 12.0);
    const auto replaced = Editor::currentValues(*editor);
    press(replacePreset);
    confirmWith("Replace " + openQuote + "Big Kick" + closeQuote + " with the current 12 effect controls?");
    EXPECT_EQ(status(), "REPLACED  /  Big Kick");
    EXPECT_EQ(snapshot(library()), (Files{{"Percussion", "/"},
                                          {"Percussion/Kick Room.kestralpreset",
                                           kestralune::userPresetFileText("Big Kick", replaced)}}));
    EXPECT_EQ(selectorText(), "Big Kick");
    EXPECT_EQ(Editor::currentValues(*editor), replaced);

    // Deleted: the editor forgets it, the parameters stay.
    press(deletePreset);
    confirmWith("Delete user preset " + openQuote + "Big Kick" + closeQuote + "?");
    EXPECT_EQ(status(), "DELETED  /  PRESET  /  Big Kick");
    EXPECT_EQ(snapshot(library()), (Files{{"Percussion", "/"}}));
    EXPECT_EQ(Editor::currentUserPresetName(*editor), "");
    EXPECT_EQ(selectorText(), "CUSTOM");
    EXPECT_EQ(Editor::currentValues(*editor), replaced);

    // The category deleted: the library is empty again.
    press(deleteCategory);
    confirmWith("Delete " + openQuote + "Percussion" + closeQuote + " and all user presets inside it?");
    EXPECT_EQ(status(), "DELETED  /  CATEGORY  /  Percussion");
    EXPECT_EQ(snapshot(library()), Files{});
    EXPECT_TRUE(library().isDirectory());
}

TEST_F(PresetLibraryEndToEnd, ClosingTheEditorWithADialogOpenClosesTheDialogFirst)
{
    click(Editor::selector(*editor));
    ASSERT_NE(browser(), nullptr);
    press(newCategory);
    juce::Component::SafePointer<PresetDialogWindow> pending(dialog());
    ASSERT_NE(pending, nullptr);
    type(*pending, "Left Open");

    editor.reset(); // the host closes the plug-in's window
    EXPECT_EQ(pending, nullptr);
    EXPECT_EQ(browser(), nullptr);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    runPendingMessages();
    EXPECT_EQ(snapshot(library()), Files{});
}
} // namespace
