// The seven library operations behind the browser's buttons, driven as a user drives them: a click
// on the button, an answer in the dialog, then the status line, the selection, the editor's
// callbacks and the disk.
#include "PresetBrowserFixture.h"
#include "PresetDialogTestAccess.h"
#include "PresetWindowTestSupport.h"

#include <UserPresetFile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace testsupport;

// Built from UTF-8 so that status and dialog texts compare equal to the window's typographic dash
// and quotes.
const juce::String emDash = juce::String::fromUTF8("\xe2\x80\x94");
const juce::String openQuote = juce::String::fromUTF8("\xe2\x80\x9c");
const juce::String closeQuote = juce::String::fromUTF8("\xe2\x80\x9d");

// A place outside the library that links may point to.
juce::File outside()
{
    // Lies under home() but outside library(); SetUp and TearDown delete it, so each test starts
    // without it.
    return home().getChildFile("shared");
}

class LibraryOperations : public PresetBrowserFixture
{
  protected:
    void SetUp() override
    {
        PresetBrowserFixture::SetUp();
        // The values that NEW and REPLACE save start from valuesOf(0.25f) unless a test sets
        // others.
        currentValues = valuesOf(0.25f);
        outside().deleteRecursively();
        // Saves PATH before changing it; TearDown puts the saved value back.
        installFakeOpener();
    }

    void TearDown() override
    {
        PresetBrowserFixture::TearDown();
        outside().deleteRecursively();
        // Restores PATH so that the fake opener does not stay on the path for other tests.
        setenv("PATH", savedPath.toRawUTF8(), 1);
    }

    const PresetBrowserWindow::Category& selected()
    {
        // The cast assumes a category is selected; a negative index would wrap around.
        return access().categories()[(size_t)access().selectedCategory()];
    }
    juce::String selectedPresetName() { return access().presetNameForRow(access().selectedPresetRow()); }

    void select(const juce::String& category, const juce::String& preset = {})
    {
        const auto& all = access().categories();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].name == category) return window->selectCategory((int)i, -1, preset);
        // FAIL returns from this function, so the caller goes on with the old selection.
        FAIL() << "no category " << category;
    }

    // A click on an action button, as the mouse gives it (a disabled button does nothing).
    void press(ActionButton b) { click(access().actionButton(b)); }
    // The button's operation run directly, past a disabled button.
    void run(ActionButton b) { access().actionButton(b).onClick(); }

    static PresetDialogWindow* dialog()
    {
        // Null when no dialog is open, or when the modal component is something other than a
        // PresetDialogWindow.
        return dynamic_cast<PresetDialogWindow*>(juce::Component::getCurrentlyModalComponent());
    }

    // Types the name into the open prompt and saves it.
    void answer(const juce::String& name)
    {
        auto* d = dialog();
        ASSERT_NE(d, nullptr);
        // needsName tells the name prompt apart from a confirm-only dialog; answering a
        // confirm-only one is a test error.
        ASSERT_TRUE(PresetDialogTestAccess::needsName(*d));
        PresetDialogTestAccess::nameEditor(*d).setText(name);
        click(PresetDialogTestAccess::confirmButton(*d));
    }

    // With `category` selected, the button pressed and its name prompt answered with `typed`. A name
    // the operation refuses shows `refusal` and leaves the library as it was.
    void answerPromptOf(ActionButton button, const juce::String& category, const juce::String& typed,
                        bool accepted, const juce::String& refusal)
    {
        // Taken before the window opens, so a refused name can be compared against the library
        // exactly as it was.
        const auto before = snapshot(library());
        open();
        select(category);
        press(button);
        answer(typed);
        // For an accepted name, the caller checks the result itself.
        if (accepted) return;
        EXPECT_EQ(status(), refusal);
        EXPECT_EQ(snapshot(library()), before);
    }

    void confirmDialog()
    {
        auto* d = dialog();
        ASSERT_NE(d, nullptr);
        // A dialog that asks for a name would take the typed text; this helper expects a plain yes
        // or no dialog.
        ASSERT_FALSE(PresetDialogTestAccess::needsName(*d));
        click(PresetDialogTestAccess::confirmButton(*d));
    }

    void cancelDialog()
    {
        auto* d = dialog();
        ASSERT_NE(d, nullptr);
        click(PresetDialogTestAccess::cancelButton(*d));
    }

    // The opener that OPEN starts: a stand-in on PATH that records its arguments.
    void installFakeOpener()
    {
        // The empty default keeps a missing PATH from failing here.
        savedPath = juce::SystemStats::getEnvironmentVariable("PATH", {});
        auto bin = home().getChildFile("bin");
        bin.createDirectory();
        auto opener = bin.getChildFile("xdg-open");
        // Writes the argument count and the first argument to a .part file and then renames it, so
        // the log appears complete and the poller never reads half a file.
        opener.replaceWithText("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$OPENER_LOG.part\" && "
                               "mv \"$OPENER_LOG.part\" \"$OPENER_LOG\"\n",
                               false, false, "\n");
        opener.setExecutePermission(true);
        openerLog = home().getChildFile("opener.log");
        openerLog.deleteFile();
        // The script finds the log through this variable, since it has no other way to know the
        // test's folder.
        setenv("OPENER_LOG", openerLog.getFullPathName().toRawUTF8(), 1);
        // The fake's folder is put first on PATH, so a lookup of xdg-open finds it before any
        // system copy.
        setenv("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    // What the opener was given: the number of arguments and the first one.
    juce::StringArray openerArguments()
    {
        // Runs the message loop until the log exists or the 10000 limit passes; the first line
        // holds the count and the second the path.
        testsupport::runMessagesUntil([this] { return openerLog.existsAsFile(); }, 10000);
        return juce::StringArray::fromLines(openerLog.loadFileAsString());
    }

    // The PATH from before the fake was installed.
    juce::String savedPath;
    juce::File openerLog;
};

// ---- NEW category

TEST_F(LibraryOperations, NewCategoryCreatesTheFolderOrSaysWhyNot)
{
    // One NEW-category attempt: the library state to prepare, the typed text, the expected status
    // and the folder it should create.
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        juce::String typed;
        juce::String status;
        juce::String createdFolder; // empty: nothing new in the library
    };
    const Case cases[] = {
        {"a plain name", [] {}, "Drums", "SAVED  /  NEW CATEGORY  /  Drums", "Drums"},
        {"blanks around the name", [] {}, "  Pads \t", "SAVED  /  NEW CATEGORY  /  Pads", "Pads"},
        {"a name starting with a tilde stays in the library", [] {}, "~Kit",
         "SAVED  /  NEW CATEGORY  /  ~Kit", "~Kit"},
        {"blanks only", [] {}, "   ", "ERROR  /  INVALID CATEGORY NAME", {}},
        {"a slash", [] {}, "Drums/Kit", "ERROR  /  INVALID CATEGORY NAME", {}},
        {"the name of a folder in another letter case",
         [] { entry(library(), "drums").createDirectory(); },
         "Drums",
         "ERROR  /  CATEGORY ALREADY EXISTS",
         {}},
        {"a file in the way",
         [] { entry(library(), "Drums").replaceWithText("keep me"); },
         "Drums",
         "ERROR  /  COULD NOT CREATE CATEGORY",
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty library folder, so cases cannot see each other's folders.
        library().deleteRecursively();
        library().createDirectory();
        c.setUp();
        // Taken after setUp and before opening, so only what the operation adds shows up as a
        // difference.
        const auto before = snapshot(library());
        open();

        press(newCategory);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(PresetDialogTestAccess::title(*dialog()), "New Category");
        EXPECT_EQ(PresetDialogTestAccess::message(*dialog()), "Create a user preset category.");
        // The prompt opens empty for a new category, unlike RENAME, which starts from the current
        // name.
        EXPECT_EQ(PresetDialogTestAccess::nameEditor(*dialog()).getText(), "");
        answer(c.typed);

        EXPECT_EQ(status(), c.status);
        auto after = snapshot(library());
        if (c.createdFolder.isNotEmpty())
        {
            EXPECT_TRUE(entry(library(), c.createdFolder).isDirectory());
            EXPECT_EQ(selected().name, c.createdFolder);
            // Removing the new folder's key leaves what must equal the library as it was before.
            after.erase(c.createdFolder);
        }
        EXPECT_EQ(after, before);
        // Neither "~Kit" nor the "Kit" in "Drums/Kit" may create anything directly under the home
        // folder.
        EXPECT_FALSE(home().getChildFile("Kit").exists());
        // Closes the window so that the next case opens one on its fresh library.
        window.reset();
    }
}

// ---- RENAME category

TEST_F(LibraryOperations, RenameCategoryMovesTheFolderOrSaysWhyNot)
{
    // One RENAME attempt on Drums, which holds Kick; folderAfter is where the folder should end
    // up.
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        juce::String typed;
        juce::String status;
        juce::String folderAfter; // where Drums and its preset are afterwards
    };
    // The "drums" case: the typed name equals the renamed folder's own name apart from letter
    // case, so it ends with the move failure rather than CATEGORY ALREADY EXISTS, and the sibling
    // stays.
    const Case cases[] = {
        {"a new name", [] {}, "Percussion", "SAVED  /  RENAMED CATEGORY  /  Percussion", "Percussion"},
        {"a change of letter case only", [] {}, "DRUMS", "SAVED  /  RENAMED CATEGORY  /  DRUMS", "DRUMS"},
        {"the unchanged name", [] {}, "Drums", "SAVED  /  RENAMED CATEGORY  /  Drums", "Drums"},
        {"a name starting with a tilde", [] {}, "~Kit", "SAVED  /  RENAMED CATEGORY  /  ~Kit", "~Kit"},
        {"blanks only", [] {}, " ", "ERROR  /  INVALID CATEGORY NAME", "Drums"},
        {"another folder's name", [] { entry(library(), "perc").createDirectory(); }, "Perc",
         "ERROR  /  CATEGORY ALREADY EXISTS", "Drums"},
        {"a file's name", [] { entry(library(), "Notes").replaceWithText("keep me"); }, "Notes",
         "ERROR  /  COULD NOT RENAME CATEGORY", "Drums"},
        {"the name of a sibling that differs only in letter case",
         [] { writePreset("drums", "Other", "Other", 0.75f); }, "drums",
         "ERROR  /  COULD NOT RENAME CATEGORY", "Drums"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        library().deleteRecursively();
        // Deleting the library first means writePreset has to create the Drums folder itself for
        // every case.
        const auto kick = writePreset("Drums", "Kick", "Kick");
        c.setUp();
        auto expected = snapshot(library());
        open();
        select("Drums");

        press(renameCategory);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(PresetDialogTestAccess::title(*dialog()), "Rename Category");
        EXPECT_EQ(PresetDialogTestAccess::message(*dialog()), "Rename this user category.");
        EXPECT_EQ(PresetDialogTestAccess::nameEditor(*dialog()).getText(), "Drums");
        answer(c.typed);

        EXPECT_EQ(status(), c.status);
        // After a move, the expected snapshot drops Drums and re-keys Kick, e.g. "Percussion" and
        // "Percussion/Kick.kestralpreset", keeping the file's recorded content; "/" marks a
        // folder.
        if (c.folderAfter != "Drums")
        {
            expected.erase("Drums");
            const auto moved = expected.extract("Drums/Kick.kestralpreset");
            expected[c.folderAfter] = "/";
            expected[c.folderAfter + "/Kick.kestralpreset"] = moved.mapped();
        }
        EXPECT_EQ(snapshot(library()), expected);
        // Checks with letter case, so the "DRUMS" case really changes the folder's name on disk.
        EXPECT_TRUE(namesIn(library()).contains(c.folderAfter, false));
        if (c.status.startsWith("SAVED"))
        {
            // After a successful rename the selection follows the folder to its new name.
            EXPECT_EQ(selected().folder, entry(library(), c.folderAfter));
        }
        EXPECT_FALSE(home().getChildFile("Kit").exists());
        window.reset();
    }
}

TEST_F(LibraryOperations, RenameCategoryKeepsTheLoadedPresetMarkedWithoutTellingTheEditor)
{
    writePreset("Drums", "Kick", "Kick");
    writePreset("drums", "Kick", "Kick");
    open();
    select("Drums", "Kick");
    press(loadPreset);
    ASSERT_EQ(userLoads.size(), 1u);
    // The loaded file is the one in Drums, not the one in the folder that differs only in letter
    // case.
    ASSERT_EQ(window->getCurrentUserPresetFile(), entry(library(), "Drums/Kick.kestralpreset"));

    // The sibling that differs only in letter case does not hold the loaded preset.
    select("drums");
    press(renameCategory);
    answer("Snares");
    EXPECT_EQ(status(), "SAVED  /  RENAMED CATEGORY  /  Snares");
    // Renaming the other-case sibling must not move the loaded file's path.
    EXPECT_EQ(window->getCurrentUserPresetFile(), entry(library(), "Drums/Kick.kestralpreset"));

    select("Drums");
    press(renameCategory);
    answer("Kit");
    EXPECT_EQ(status(), "SAVED  /  RENAMED CATEGORY  /  Kit");
    // Renaming the folder that holds the loaded file moves the path along with it.
    EXPECT_EQ(window->getCurrentUserPresetFile(), entry(library(), "Kit/Kick.kestralpreset"));
    EXPECT_TRUE(access().presetModel().isRowCurrent(access().selectedPresetRow()));
    // Nothing is reloaded and the editor hears of no deletion, because the controls are unchanged.
    EXPECT_EQ(userLoads.size(), 1u);
    EXPECT_EQ(deletedCalls, 0);
}

TEST_F(LibraryOperations, RenameOfAFolderRemovedMeanwhileFails)
{
    writePreset("Drums", "Kick", "Kick");
    open();
    select("Drums");
    press(renameCategory);
    // Removed after the prompt opened and before the answer, so the operation works on a folder
    // that no longer exists.
    entry(library(), "Drums").deleteRecursively();
    answer("Kit");
    EXPECT_EQ(status(), "ERROR  /  COULD NOT RENAME CATEGORY");
    // A failed rename must not leave an empty "Kit" behind.
    EXPECT_FALSE(entry(library(), "Kit").exists());
}

// Names at the edges of the name rules, and whether a category and a preset may take each. What an
// operation takes must be listed by the next scan: a folder named with dots only never is.
struct NameCase
{
    // Whether NEW or RENAME category accepts the name, and whether NEW preset accepts it, in the
    // next two fields.
    juce::String typed;
    bool category;
    bool preset;
};

std::vector<NameCase> nameCases()
{
    // Names are trimmed first; dots-only names such as "..." are refused as folders but accepted
    // as presets, whose file then carries the extension, and 64 characters pass while 65 do not.
    return {
        {"Warm Hall", true, true},
        {"~Kit", true, true},
        {".hidden", true, true},
        {"a.", true, true},
        {"...a", true, true},
        {". .", true, true},
        {"Hall.kestralpreset", true, true},
        {juce::String::fromUTF8("Salle \xc3\xa0 Rome \xe2\x80\x94 2"), true, true},
        {"Tab\there", true, true},
        {juce::String::repeatedString("x", 64), true, true},
        {"...", false, true},
        {"....", false, true},
        {" ... ", false, true},
        {"", false, false},
        {"   ", false, false},
        {".", false, false},
        {"..", false, false},
        {"a/b", false, false},
        {"a:b", false, false},
        {"a|b", false, false},
        {juce::String::repeatedString("x", 65), false, false},
    };
}

TEST_F(LibraryOperations, EveryCategoryNameNewOrRenameTakesIsListedByTheNextScan)
{
    for (const bool rename : {false, true})
        for (const auto& c : nameCases())
        {
            // The trace names the operation and the typed text, so a failing case can be told
            // apart in the loop.
            SCOPED_TRACE((rename ? "RENAME to \"" : "NEW \"") + c.typed + "\"");
            library().deleteRecursively();
            writePreset("Drums", "Kick", "Kick");
            answerPromptOf(rename ? renameCategory : newCategory, "Drums", c.typed, c.category,
                           "ERROR  /  INVALID CATEGORY NAME");
            // The expected name is the trimmed text, e.g. " ... " gives "...".
            const auto name = c.typed.trim();
            if (c.category)
            {
                EXPECT_EQ(status(),
                          (rename ? "SAVED  /  RENAMED CATEGORY  /  " : "SAVED  /  NEW CATEGORY  /  ") +
                              name);
                // Listed and selected now, and by a scan of its own.
                EXPECT_EQ(selected().name, name);
                // A rescan with no names must still find the folder and keep it selected; this is
                // how names a scan would skip get caught.
                window->reloadUserLibrary({}, {});
                EXPECT_EQ(selected().name, name);
                if (rename)
                {
                    // RENAME carries Drums' single preset into the renamed folder.
                    ASSERT_EQ(selected().userPresets.size(), 1u);
                    EXPECT_EQ(selected().userPresets[0].name, "Kick");
                }
            }
            window.reset();
        }
}

TEST_F(LibraryOperations, EveryPresetNameNewTakesIsListedByTheNextScan)
{
    for (const auto& c : nameCases())
    {
        SCOPED_TRACE("\"" + c.typed + "\"");
        library().deleteRecursively();
        entry(library(), "Drums").createDirectory();
        answerPromptOf(newPreset, "Drums", c.typed, c.preset, "ERROR  /  INVALID PRESET NAME");
        const auto name = c.typed.trim();
        if (c.preset)
        {
            EXPECT_EQ(status(), "SAVED  /  " + name);
            window->reloadUserLibrary({}, {});
            EXPECT_EQ(selected().name, "Drums");
            ASSERT_EQ(selected().userPresets.size(), 1u);
            EXPECT_EQ(selected().userPresets[0].name, name);
            // The saved file must parse, so the scan counts no file as ignored.
            EXPECT_EQ(access().ignoredFileCount(), 0);
        }
        window.reset();
    }
}

// ---- DELETE category

TEST_F(LibraryOperations, DeleteCategoryRemovesTheFolderAndEverythingInIt)
{
    writePreset("Drums", "Kick", "Kick");
    // A hidden file and nested folders check that DELETE removes everything inside, not only
    // preset files.
    entry(library(), "Drums/.hidden").replaceWithText("x");
    entry(library(), "Drums/Sub/Deeper").createDirectory();
    entry(library(), "Drums/Sub/Deeper/file.txt").replaceWithText("x");
    // The folder whose name differs only in letter case must survive with its preset.
    writePreset("drums", "Snare", "Snare");
    open();
    select("Drums");

    press(deleteCategory);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(PresetDialogTestAccess::title(*dialog()), "Delete Category");
    EXPECT_EQ(PresetDialogTestAccess::message(*dialog()),
              "Delete " + openQuote + "Drums" + closeQuote + " and all user presets inside it?");
    EXPECT_EQ(PresetDialogTestAccess::confirmButton(*dialog()).getButtonText(), "CONFIRM");
    confirmDialog();

    EXPECT_EQ(status(), "DELETED  /  CATEGORY  /  Drums");
    EXPECT_EQ(namesIn(library()), juce::StringArray("drums"));
    EXPECT_TRUE(entry(library(), "drums/Snare.kestralpreset").existsAsFile());
    // The loaded preset was not in the deleted folder, so the editor is not told.
    EXPECT_EQ(deletedCalls, 0);
    for (const auto& c : access().categories())
        EXPECT_NE(c.folder, entry(library(), "Drums"));
}

TEST_F(LibraryOperations, DeleteCategoryTellsTheEditorOnlyWhenItHeldTheLoadedPreset)
{
    writePreset("Drums", "Kick", "Kick");
    writePreset("drums", "Kick", "Kick");
    writePreset("Pads", "Warm", "Warm");
    open();
    select("Drums", "Kick");
    press(loadPreset);

    select("drums");
    press(deleteCategory);
    confirmDialog();
    EXPECT_EQ(status(), "DELETED  /  CATEGORY  /  drums");
    // The loaded file is in Drums, so deleting drums leaves it loaded and calls nothing.
    EXPECT_EQ(deletedCalls, 0);
    EXPECT_EQ(window->getCurrentUserPresetFile(), entry(library(), "Drums/Kick.kestralpreset"));

    select("Pads");
    press(deleteCategory);
    confirmDialog();
    EXPECT_EQ(deletedCalls, 0);

    select("Drums");
    press(deleteCategory);
    confirmDialog();
    EXPECT_EQ(status(), "DELETED  /  CATEGORY  /  Drums");
    // Deleting the folder that holds the loaded file notifies the editor once and clears the
    // current file.
    EXPECT_EQ(deletedCalls, 1);
    EXPECT_EQ(window->getCurrentUserPresetFile(), juce::File());
    EXPECT_EQ(namesIn(library()).size(), 0);
}

TEST_F(LibraryOperations, DeletingALinkedCategoryRemovesOnlyTheLink)
{
    entry(outside(), "Team").createDirectory();
    entry(outside(), "Team/Shared.kestralpreset")
        .replaceWithText(kestralune::userPresetFileText("Shared", valuesOf(0.5f)));
    library().createDirectory();
    // juce::File::createSymbolicLink makes library/Team a link whose target is outside/Team.
    ASSERT_TRUE(entry(outside(), "Team").createSymbolicLink(entry(library(), "Team"), false));
    const auto outsideBefore = snapshot(outside());
    open();
    select("Team", "Shared");
    ASSERT_EQ(selectedPresetName(), "Shared");

    press(deleteCategory);
    confirmDialog();
    EXPECT_EQ(status(), "DELETED  /  CATEGORY  /  Team");
    EXPECT_FALSE(entry(library(), "Team").exists());
    // exists() follows the link, so the link itself is checked separately to be sure it is gone.
    EXPECT_FALSE(entry(library(), "Team").isSymbolicLink());
    // The target folder and its preset are untouched; only the link went.
    EXPECT_EQ(snapshot(outside()), outsideBefore);
}

TEST_F(LibraryOperations, AFailedCategoryDeletionLeavesTheListsAlone)
{
    writePreset("Drums", "Kick", "Kick");
    open();
    select("Drums");
    press(deleteCategory);
    // Replaced by a file before the answer: there is no such category folder to delete.
    entry(library(), "Drums").deleteRecursively();
    // With a file where the folder was, the delete must fail and leave the file's text as it was.
    entry(library(), "Drums").replaceWithText("keep me");
    confirmDialog();
    EXPECT_EQ(status(), "ERROR  /  COULD NOT DELETE CATEGORY");
    EXPECT_EQ(entry(library(), "Drums").loadFileAsString(), "keep me");
    // A failure does not rescan, so the stale category stays listed and selected.
    EXPECT_EQ(selected().name, "Drums"); // no rescan
}

// ---- OPEN

TEST_F(LibraryOperations, OpenShowsTheLibraryOrTheSelectedCategoryWithoutAShell)
{
    open();
    // Removed after opening, so OPEN has to recreate the library before showing it.
    library().deleteRecursively();
    press(openFolder); // a factory category is selected
    EXPECT_EQ(status(), "OPENED  /  Presets");
    EXPECT_TRUE(library().isDirectory());
    // The opener gets exactly one argument, the full path; the "1" is the count its script
    // records.
    EXPECT_EQ(openerArguments(), juce::StringArray("1", library().getFullPathName()));

    // A folder name that holds shell command substitution syntax.
    const juce::String hostile = "$(touch pwned) `touch pwned2`";
    entry(library(), hostile).createDirectory();
    window->reloadUserLibrary(hostile, {});
    ASSERT_EQ(selected().name, hostile);
    // The old log is deleted so that the wait sees the second run's log, not the first.
    openerLog.deleteFile();
    press(openFolder);
    EXPECT_EQ(status(), "OPENED  /  " + hostile);
    EXPECT_EQ(openerArguments(), juce::StringArray("1", entry(library(), hostile).getFullPathName()));
    // If the path had gone through a shell, touch would have created these files in one of these
    // folders.
    for (const auto& folder : {home(), library(), juce::File::getCurrentWorkingDirectory()})
    {
        EXPECT_FALSE(folder.getChildFile("pwned").exists());
        EXPECT_FALSE(folder.getChildFile("pwned2").exists());
    }
    // OPEN loads nothing into the editor.
    EXPECT_TRUE(userLoads.empty());
}

// ---- NEW preset

TEST_F(LibraryOperations, NewPresetSavesTheCurrentControlsAndLoadsThem)
{
    writePreset("Drums", "Kick", "Kick");
    open();
    select("Drums");
    currentValues = valuesOf(0.150000005960464f);

    press(newPreset);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(PresetDialogTestAccess::title(*dialog()), "New Preset");
    EXPECT_EQ(PresetDialogTestAccess::message(*dialog()),
              "Save the current 12 effect controls as a user preset.");
    EXPECT_EQ(PresetDialogTestAccess::confirmButton(*dialog()).getButtonText(), "SAVE");
    // The typed name is trimmed both for the file name and for the status text.
    answer("  Snare Room ");

    EXPECT_EQ(status(), "SAVED  /  Snare Room");
    const auto file = entry(library(), "Drums/Snare Room.kestralpreset");
    // The saved text must equal userPresetFileText for the trimmed name and the current controls.
    EXPECT_EQ(file.loadFileAsString(), kestralune::userPresetFileText("Snare Room", currentValues));
    EXPECT_EQ(userLoads, std::vector<juce::String>{"Snare Room"});
    // The saved preset is also loaded into the editor with the same values.
    EXPECT_EQ(lastUserValues, currentValues);
    EXPECT_EQ(window->getCurrentUserPresetFile(), file);
    EXPECT_EQ(selected().name, "Drums");
    EXPECT_EQ(selectedPresetName(), "Snare Room");
    // The new row is marked as the loaded preset.
    EXPECT_TRUE(access().presetModel().isRowCurrent(access().selectedPresetRow()));
}

TEST_F(LibraryOperations, NewPresetFromAFactoryCategoryGoesToUserPresets)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        juce::String folder;
    };
    // From a factory category, NEW preset targets a user folder: "User Presets" when none exists,
    // else an existing folder of that name in any letter case.
    const Case cases[] = {
        {"no such category: created", [] {}, "User Presets"},
        {"one in another letter case: used", [] { entry(library(), "user presets").createDirectory(); },
         "user presets"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        library().deleteRecursively();
        library().createDirectory();
        c.setUp();
        open();
        select("Film & TV");
        press(newPreset);
        // The target folder is chosen and selected when the button is pressed, before the name is
        // asked for.
        EXPECT_EQ(selected().name, c.folder); // chosen before the prompt
        answer("Hall");
        EXPECT_EQ(status(), "SAVED  /  Hall");
        // Only one folder exists afterwards, so no second one in another letter case was made.
        EXPECT_EQ(namesIn(library()), juce::StringArray(c.folder));
        EXPECT_TRUE(entry(library(), c.folder + "/Hall.kestralpreset").existsAsFile());
        window.reset();
    }
}

TEST_F(LibraryOperations, ACancelledNewPresetKeepsItsTargetCategory)
{
    open();
    select("Root");
    const auto statusBefore = status();
    press(newPreset);
    cancelDialog();
    EXPECT_EQ(status(), statusBefore);
    // Cancelling leaves the created "User Presets" folder in place, selected and empty.
    EXPECT_EQ(selected().name, "User Presets");
    EXPECT_TRUE(entry(library(), "User Presets").isDirectory());
    EXPECT_EQ(namesIn(entry(library(), "User Presets")).size(), 0);
    EXPECT_TRUE(userLoads.empty());
}

TEST_F(LibraryOperations, NewPresetRefusesOrFailsWithoutWriting)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        juce::String typed;
        PresetValues values;
        std::function<void()> beforeAnswer;
        juce::String status;
    };
    // A NaN control value must make the save fail without writing.
    const auto nan = std::nanf("");
    const Case cases[] = {
        {"blanks only", [] {}, "  ", valuesOf(0.5f), [] {}, "ERROR  /  INVALID PRESET NAME"},
        {"a colon", [] {}, "A:B", valuesOf(0.5f), [] {}, "ERROR  /  INVALID PRESET NAME"},
        {"a preset file in another letter case", [] { writePreset("Drums", "HALL", "Other"); }, "Hall",
         valuesOf(0.5f), [] {}, "ERROR  /  PRESET ALREADY EXISTS"},
        {"any file of that base name", [] { entry(library(), "Drums/hall.json").replaceWithText("{}"); },
         "Hall", valuesOf(0.5f), [] {}, "ERROR  /  PRESET ALREADY EXISTS"},
        {"a value that is not a number", [] {}, "Hall", valuesOf(nan), [] {},
         "ERROR  /  COULD NOT SAVE PRESET"},
        {"the category removed meanwhile", [] {}, "Hall", valuesOf(0.5f),
         [] { entry(library(), "Drums").deleteRecursively(); }, "ERROR  /  COULD NOT SAVE PRESET"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        library().deleteRecursively();
        entry(library(), "Drums").createDirectory();
        c.setUp();
        open();
        select("Drums");
        press(newPreset);
        // Runs after the prompt opens and before the answer, to change the disk while the dialog
        // is up.
        c.beforeAnswer();
        // Taken after beforeAnswer, so it compares only what the answer itself might change.
        const auto before = snapshot(library());
        // Set after the press, so the values saved are the ones current when the name is
        // confirmed.
        currentValues = c.values;
        answer(c.typed);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(snapshot(library()), before);
        EXPECT_TRUE(userLoads.empty());
        // No current user file is set after a refusal or a failure.
        EXPECT_EQ(window->getCurrentUserPresetFile(), juce::File());
        window.reset();
    }
}

TEST_F(LibraryOperations, NewPresetSaysSoWhenItCannotMakeUserPresets)
{
    library().createDirectory();
    // A file named "User Presets" blocks creating that folder.
    entry(library(), "User Presets").replaceWithText("keep me");
    open();
    select("Root");
    press(newPreset);
    // No prompt opens when the target folder cannot be made.
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(status(), "ERROR  /  COULD NOT CREATE USER CATEGORY");
    EXPECT_EQ(entry(library(), "User Presets").loadFileAsString(), "keep me");
}

// ---- REPLACE preset

TEST_F(LibraryOperations, ReplaceWritesTheCurrentControlsUnderTheSameNames)
{
    // The display name inside the file differs from the file's name; both stay.
    const auto file = writePreset("Drums", "kick-v1", "Big Kick", 0.5f);
    // The row shows the display name from inside the file, "Big Kick", not the file's name.
    open();
    select("Drums", "Big Kick");
    currentValues = valuesOf(0.75f);

    press(replacePreset);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(PresetDialogTestAccess::title(*dialog()), "Replace Preset");
    EXPECT_EQ(PresetDialogTestAccess::message(*dialog()),
              "Replace " + openQuote + "Big Kick" + closeQuote + " with the current 12 effect controls?");
    confirmDialog();

    EXPECT_EQ(status(), "REPLACED  /  Big Kick");
    // The file keeps its own name and only its content changes.
    EXPECT_EQ(namesIn(entry(library(), "Drums")), juce::StringArray("kick-v1.kestralpreset"));
    EXPECT_EQ(file.loadFileAsString(), kestralune::userPresetFileText("Big Kick", valuesOf(0.75f)));
    EXPECT_EQ(userLoads, std::vector<juce::String>{"Big Kick"});
    EXPECT_EQ(lastUserValues, valuesOf(0.75f));
    EXPECT_EQ(window->getCurrentUserPresetFile(), file);
    // A user preset is now loaded, so no factory preset is current.
    EXPECT_EQ(access().currentFactoryIndex(), -1);
    EXPECT_EQ(selectedPresetName(), "Big Kick");
}

TEST_F(LibraryOperations, AFailedReplaceKeepsTheFile)
{
    const auto file = writePreset("Drums", "Kick", "Kick", 0.5f);
    open();
    select("Drums", "Kick");
    currentValues = valuesOf(std::nanf(""));
    press(replacePreset);
    confirmDialog();
    EXPECT_EQ(status(), "ERROR  /  COULD NOT REPLACE PRESET");
    // A NaN value fails the replace, and the old file text stays as it was.
    EXPECT_EQ(file.loadFileAsString(), kestralune::userPresetFileText("Kick", valuesOf(0.5f)));
    EXPECT_TRUE(userLoads.empty());
}

// ---- DELETE preset

TEST_F(LibraryOperations, DeletePresetRemovesItsFileAndTellsTheEditorWhenItWasLoaded)
{
    writePreset("Drums", "Kick", "Kick");
    const auto snare = writePreset("Drums", "Snare", "Snare");
    open();
    select("Drums", "Snare");
    // Loads Snare so that deleting Kick afterwards is a deletion of a preset that is not loaded.
    press(loadPreset);

    select("Drums", "Kick");
    press(deletePreset);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(PresetDialogTestAccess::title(*dialog()), "Delete Preset");
    EXPECT_EQ(PresetDialogTestAccess::message(*dialog()),
              "Delete user preset " + openQuote + "Kick" + closeQuote + "?");
    confirmDialog();
    EXPECT_EQ(status(), "DELETED  /  PRESET  /  Kick");
    EXPECT_EQ(namesIn(entry(library(), "Drums")), juce::StringArray("Snare.kestralpreset"));
    EXPECT_EQ(deletedCalls, 0);
    EXPECT_EQ(selected().name, "Drums");

    select("Drums", "Snare");
    press(deletePreset);
    confirmDialog();
    EXPECT_EQ(status(), "DELETED  /  PRESET  /  Snare");
    EXPECT_FALSE(snare.exists());
    // Deleting the loaded preset notifies the editor once and clears the current file.
    EXPECT_EQ(deletedCalls, 1);
    EXPECT_EQ(window->getCurrentUserPresetFile(), juce::File());
}

TEST_F(LibraryOperations, DeletePresetOfAFileAlreadyGoneSucceeds)
{
    const auto file = writePreset("Drums", "Kick", "Kick");
    open();
    select("Drums", "Kick");
    press(deletePreset);
    // The file disappears while the dialog is open; a delete of a missing file still counts as
    // done.
    file.deleteFile();
    confirmDialog();
    EXPECT_EQ(status(), "DELETED  /  PRESET  /  Kick");
}

TEST_F(LibraryOperations, DeletePresetFailsOnAnEntryThatIsNoLongerAFile)
{
    const auto file = writePreset("Drums", "Kick", "Kick");
    open();
    select("Drums", "Kick");
    press(deletePreset);
    file.deleteFile();
    // A folder now has the preset's file name, and the delete must refuse it and leave it.
    file.createDirectory();
    confirmDialog();
    EXPECT_EQ(status(), "ERROR  /  COULD NOT DELETE PRESET");
    EXPECT_TRUE(file.isDirectory());
}

TEST_F(LibraryOperations, DeletingALinkedPresetRemovesOnlyTheLink)
{
    outside().createDirectory();
    entry(outside(), "Shared.kestralpreset")
        .replaceWithText(kestralune::userPresetFileText("Shared", valuesOf(0.5f)));
    entry(library(), "Drums").createDirectory();
    ASSERT_TRUE(entry(outside(), "Shared.kestralpreset")
                    .createSymbolicLink(entry(library(), "Drums/Shared.kestralpreset"), false));
    const auto outsideBefore = snapshot(outside());
    open();
    select("Drums", "Shared");
    ASSERT_EQ(selectedPresetName(), "Shared");
    press(deletePreset);
    confirmDialog();
    EXPECT_EQ(status(), "DELETED  /  PRESET  /  Shared");
    // The link is gone from Drums, and the outside snapshot proves the target file stayed.
    EXPECT_EQ(namesIn(entry(library(), "Drums")).size(), 0);
    EXPECT_EQ(snapshot(outside()), outsideBefore);
}

// ---- acting on the selected entry only

TEST_F(LibraryOperations, ReplaceAndDeleteTouchOnlyTheSelectedFileAmongNamesThatDifferInCase)
{
    const auto big = writePreset("Drums", "Hall", "Big Hall", 0.5f);
    // Two files whose names differ only in letter case, told apart by their display names.
    const auto small = writePreset("Drums", "hall", "Small Hall", 0.5f);
    open();
    select("Drums", "Small Hall");
    currentValues = valuesOf(1.0f);

    press(replacePreset);
    confirmDialog();
    EXPECT_EQ(status(), "REPLACED  /  Small Hall");
    EXPECT_EQ(small.loadFileAsString(), kestralune::userPresetFileText("Small Hall", valuesOf(1.0f)));
    EXPECT_EQ(big.loadFileAsString(), kestralune::userPresetFileText("Big Hall", valuesOf(0.5f)));
    // Replacing the selected file also makes it the current user preset.
    EXPECT_EQ(window->getCurrentUserPresetFile(), small);

    // The loaded one's name differs from this one's only in letter case: it stays loaded.
    select("Drums", "Big Hall");
    press(deletePreset);
    confirmDialog();
    EXPECT_EQ(status(), "DELETED  /  PRESET  /  Big Hall");
    EXPECT_FALSE(big.exists());
    EXPECT_TRUE(small.existsAsFile());
    EXPECT_EQ(deletedCalls, 0);
    // The deleted file was not the loaded one, so the editor is not told and small stays current.
    EXPECT_EQ(window->getCurrentUserPresetFile(), small);
}

TEST_F(LibraryOperations, TheSelectionStaysOnTheFolderActedOnAmongNamesThatDifferInCase)
{
    writePreset("Drums", "Kick", "Kick");
    writePreset("drums", "Snare", "Snare");
    writePreset("drums", "Tom", "Tom");
    for (const juce::String folder : {"Drums", "drums"})
    {
        SCOPED_TRACE(folder);
        open();
        // Picks a preset that exists in each folder: Kick in Drums, Snare in drums.
        const auto preset = folder == "Drums" ? "Kick" : "Snare";
        select(folder, preset);
        press(replacePreset);
        confirmDialog();
        EXPECT_EQ(status(), "REPLACED  /  " + juce::String(preset));
        // After the rescan the selection must be the exact folder acted on, not its other-case
        // sibling.
        EXPECT_EQ(selected().folder, entry(library(), folder));
        EXPECT_EQ(selectedPresetName(), preset);

        select(folder, preset);
        press(deletePreset);
        confirmDialog();
        EXPECT_EQ(selected().folder, entry(library(), folder));
        window.reset();
    }
    // Adds a preset to drums because the loop above deleted Snare from it, keeping the folder
    // non-empty.
    writePreset("drums", "Hat", "Hat");
    open();
    select("drums");
    press(newPreset);
    answer("Ride");
    // NEW preset writes into the exact folder selected, "drums", not "Drums".
    EXPECT_EQ(status(), "SAVED  /  Ride");
    EXPECT_TRUE(entry(library(), "drums/Ride.kestralpreset").existsAsFile());
    EXPECT_EQ(selected().folder, entry(library(), "drums"));
    EXPECT_EQ(selectedPresetName(), "Ride");
}

// ---- refusals, cancellations and a window that goes away

TEST_F(LibraryOperations, FactorySelectionsAreReadOnly)
{
    open();
    select("Film & TV");
    const auto before = snapshot(library());
    const juce::String categoryReadOnly = "FACTORY CATEGORY " + emDash + " READ ONLY";
    const juce::String presetReadOnly = "FACTORY PRESET " + emDash + " READ ONLY";
    const std::pair<ActionButton, juce::String> cases[] = {{renameCategory, categoryReadOnly},
                                                           {deleteCategory, categoryReadOnly},
                                                           {replacePreset, presetReadOnly},
                                                           {deletePreset, presetReadOnly}};
    for (const auto& [button, text] : cases)
    {
        // The button is disabled for a factory selection, so run() calls onClick directly to reach
        // the refusal.
        EXPECT_FALSE(access().actionButton(button).isEnabled());
        // Clears the status so that each case's refusal text is its own.
        window->flashStatus({});
        run(button);
        EXPECT_EQ(status(), text);
        EXPECT_EQ(dialog(), nullptr);
    }
    // A user category with no presets: there is no preset to replace or delete.
    entry(library(), "Empty").createDirectory();
    // Selects the empty folder so that REPLACE and DELETE preset have no preset row to act on.
    window->reloadUserLibrary("Empty", {});
    for (auto button : {replacePreset, deletePreset})
    {
        window->flashStatus({});
        run(button);
        EXPECT_EQ(status(), presetReadOnly);
    }
    // The only change is the Empty folder the test made; the refusals wrote nothing.
    EXPECT_EQ(snapshot(library()).size(), before.size() + 1); // only the folder made here
}

TEST_F(LibraryOperations, CancelledDialogsChangeNothing)
{
    writePreset("Drums", "Kick", "Kick");
    open();
    const auto before = snapshot(library());
    // Each operation that opens a dialog; OPEN is left out because it does not open one.
    for (auto button : {newCategory, renameCategory, deleteCategory, newPreset, replacePreset, deletePreset})
    {
        select("Drums", "Kick");
        // A marker status that a cancelled dialog must leave in place.
        window->flashStatus("BEFORE");
        press(button);
        ASSERT_NE(dialog(), nullptr) << (int)button;
        cancelDialog();
        EXPECT_EQ(status(), "BEFORE") << (int)button;
        EXPECT_EQ(snapshot(library()), before) << (int)button;
    }
    EXPECT_TRUE(userLoads.empty());
    EXPECT_EQ(deletedCalls, 0);
}

TEST_F(LibraryOperations, ClosingTheBrowserWithADialogOpenClosesTheDialogAndDoesNothing)
{
    writePreset("Drums", "Kick", "Kick");
    open();
    const auto before = snapshot(library());
    select("Drums", "Kick");
    press(deletePreset);
    // SafePointer becomes null when the dialog is deleted, so the check below can see that.
    juce::Component::SafePointer<PresetDialogWindow> pending(dialog());
    ASSERT_NE(pending, nullptr);

    // Destroying the window must take down its open dialog and leave no modal component.
    window.reset(); // the host closes the editor
    EXPECT_EQ(pending, nullptr);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // Runs queued messages so that any deferred work from the dialog would happen before the
    // checks.
    testsupport::runPendingMessages();
    EXPECT_EQ(snapshot(library()), before);
    // Nothing was deleted and the editor was not told.
    EXPECT_EQ(deletedCalls, 0);
}
} // namespace
