/*
 * Tests the user preset library's file functions against the fixture's library folder (root) and a
 * folder outside it (outside): entry naming, creating, renaming and deleting category folders,
 * deleting preset files, and revealing a folder through the desktop opener. Each check looks at
 * what stays on disk as well as at the returned flag, so a refusal is shown to leave other
 * entries, the targets of links and the folders outside the library untouched. The reveal tests
 * put a scripted opener first on PATH and read back the arguments it logged.
 */
#include "LibraryTestSupport.h"
#include "PluginTestSupport.h"

#include <PresetLibraryFiles.h>
#include <UserPresetStore.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace kestralune;
using librarytest::Library;
using librarytest::presetText;
using librarytest::readBytes;
using librarytest::writeBytes;

TEST_F(Library, EntryNamesStayPlainNames)
{
    // juce::File::getChildFile resolves "~" against the home folder; the library never does.
    ASSERT_EQ(root.getChildFile("~"), juce::File::getSpecialLocation(juce::File::userHomeDirectory));
    // Names made of tildes or dots, other than "." and "..", are ordinary entry names and land
    // directly in root. Of these, only "~/x" is refused, because of its slash.
    for (const char* name : {"~", "~root", "~/x", "...", " .. "})
    {
        const auto entry = libraryEntry(root, name);
        if (juce::String(name).containsChar('/'))
            EXPECT_EQ(entry, juce::File()) << name;
        else
        {
            EXPECT_EQ(entry.getParentDirectory(), root) << name;
            EXPECT_EQ(entry.getFileName(), name);
        }
    }
    // An empty name, the two dot names and anything with a path separator give the null File
    // rather than a path that could leave the folder.
    for (const char* name : {"", ".", "..", "a/b", "../x"})
        EXPECT_EQ(libraryEntry(root, name), juce::File()) << name;
    // A null library root refuses every name.
    EXPECT_EQ(libraryEntry(juce::File(), "x"), juce::File());
    // The preset file name is the given name plus the .kestralpreset extension, with a leading "~"
    // kept as it is.
    const auto file = userPresetFileFor(root.getChildFile("Pads"), "~Pad");
    EXPECT_EQ(file.getParentDirectory(), root.getChildFile("Pads"));
    EXPECT_EQ(file.getFileName(), "~Pad.kestralpreset");
}

TEST_F(Library, CreateACategoryFolder)
{
    EXPECT_TRUE(createCategoryFolder(root, "Drums")); // the library folder is made on the way
    EXPECT_TRUE(root.getChildFile("Drums").isDirectory());
    EXPECT_TRUE(createCategoryFolder(root, "Drums")); // already there
    EXPECT_TRUE(createCategoryFolder(root, "~"));
    EXPECT_TRUE(libraryEntry(root, "~").isDirectory());
    // A plain file that already holds the name blocks the folder, and its content survives the
    // refusal.
    writeBytes(root.getChildFile("Taken"), "a file");
    EXPECT_FALSE(createCategoryFolder(root, "Taken"));
    EXPECT_EQ(readBytes(root.getChildFile("Taken")), "a file");
    // Names with a separator, a colon or only spaces are refused as well.
    for (const char* name : {"", "..", "a/b", "a:b", "   "})
        EXPECT_FALSE(createCategoryFolder(root, name)) << name;
    // Only Drums, ~ and Taken exist, so the refused names left nothing behind.
    EXPECT_EQ(root.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 3);
}

TEST_F(Library, RenameACategoryFolder)
{
    const auto drums = category("Drums");
    writeBytes(drums.getChildFile("Kick.kestralpreset"), "kick");
    // Unchanged name: nothing moves.
    EXPECT_TRUE(renameCategoryFolder(root, drums, "Drums"));
    // A change of letter case is a rename.
    EXPECT_TRUE(renameCategoryFolder(root, drums, "DRUMS"));
    // The old handle now points at nothing, and the content sits under the new name.
    const auto upper = root.getChildFile("DRUMS");
    EXPECT_EQ(readBytes(upper.getChildFile("Kick.kestralpreset")), "kick");
    EXPECT_FALSE(drums.exists());
    // A name starting with "~" stays in the library.
    EXPECT_TRUE(renameCategoryFolder(root, upper, "~Drums"));
    EXPECT_EQ(readBytes(libraryEntry(root, "~Drums").getChildFile("Kick.kestralpreset")), "kick");
    // Gone, invalid, outside the library: refused.
    EXPECT_FALSE(renameCategoryFolder(root, upper, "Other"));
    // The ~Drums folder cannot take a name with a separator.
    EXPECT_FALSE(renameCategoryFolder(root, libraryEntry(root, "~Drums"), "a/b"));
    outside.createDirectory();
    // A folder outside root is refused even with a valid name, and it stays where it was.
    EXPECT_FALSE(renameCategoryFolder(root, outside, "Moved"));
    EXPECT_TRUE(outside.isDirectory());
}

TEST_F(Library, RenameNeverReplacesAnotherEntry)
{
    const auto upper = category("Drums");
    const auto lower = category("drums");
    writeBytes(upper.getChildFile("Upper.kestralpreset"), "upper");
    const auto empty = category("Empty");
    writeBytes(root.getChildFile("File"), "a file");

    // Two folders that differ only in letter case: renaming one onto the other's name must not
    // touch the other, even when it is empty (a plain rename would replace it).
    EXPECT_FALSE(renameCategoryFolder(root, upper, "drums"));
    EXPECT_FALSE(renameCategoryFolder(root, lower, "Drums"));
    // An existing empty folder or a plain file under the target name also blocks the rename.
    EXPECT_FALSE(renameCategoryFolder(root, upper, "Empty"));
    EXPECT_FALSE(renameCategoryFolder(root, upper, "File"));
    // After the four refusals, each entry keeps its content.
    EXPECT_EQ(readBytes(upper.getChildFile("Upper.kestralpreset")), "upper");
    EXPECT_TRUE(lower.isDirectory());
    EXPECT_TRUE(empty.isDirectory());
    EXPECT_EQ(readBytes(root.getChildFile("File")), "a file");
}

TEST_F(Library, DeleteACategoryFolderWithEverythingInIt)
{
    const auto drums = category("Drums");
    writeBytes(drums.getChildFile("Kick.kestralpreset"), "kick");
    writeBytes(drums.getChildFile(".hidden"), "hidden");
    writeBytes(drums.getChildFile("Deeper/Deepest/file"), "deep");
    writeBytes(outside.getChildFile("Keep.kestralpreset"), "outside");
    // A link inside goes, what it points to stays.
    ASSERT_TRUE(outside.createSymbolicLink(drums.getChildFile("Link to outside"), true));
    ASSERT_TRUE(outside.getChildFile("Keep.kestralpreset")
                    .createSymbolicLink(drums.getChildFile("Link.kestralpreset"), true));
    // A folder whose name differs only in letter case must survive the deletion of Drums.
    const auto other = category("drums");
    writeBytes(other.getChildFile("Other.kestralpreset"), "other");

    // The deletion removes hidden files, nested folders and both links, but follows neither link
    // into outside.
    EXPECT_TRUE(deleteCategoryFolder(root, drums));
    EXPECT_FALSE(drums.exists());
    EXPECT_EQ(readBytes(outside.getChildFile("Keep.kestralpreset")), "outside");
    EXPECT_EQ(readBytes(other.getChildFile("Other.kestralpreset")), "other");
    EXPECT_TRUE(deleteCategoryFolder(root, drums)); // already gone
}

TEST_F(Library, DeletingALinkedCategoryRemovesOnlyTheLink)
{
    writeBytes(outside.getChildFile("Shared.kestralpreset"), presetText("Shared"));
    const auto linked = root.getChildFile("Linked");
    root.createDirectory();
    // The category is itself a link to outside, so deleting it must remove the link and nothing it
    // points to.
    ASSERT_TRUE(outside.createSymbolicLink(linked, true));
    EXPECT_TRUE(deleteCategoryFolder(root, linked));
    // isSymbolicLink also catches a link left behind that points nowhere.
    EXPECT_FALSE(linked.exists() || linked.isSymbolicLink());
    EXPECT_EQ(readBytes(outside.getChildFile("Shared.kestralpreset")), presetText("Shared"));
}

TEST_F(Library, DeleteOnlyWhatLiesInTheLibrary)
{
    writeBytes(outside.getChildFile("Keep.kestralpreset"), "outside");
    category("Drums");
    // Refused are the outside folder, the library root itself, its parent, a folder nested below a
    // category and the null File.
    const juce::File refused[] = {outside, root, root.getParentDirectory(), root.getChildFile("Drums/Deeper"),
                                  juce::File()};
    for (const auto& folder : refused)
        EXPECT_FALSE(deleteCategoryFolder(root, folder)) << folder.getFullPathName();
    // A plain file directly in root is not a category either.
    writeBytes(root.getChildFile("Loose"), "a file");
    EXPECT_FALSE(deleteCategoryFolder(root, root.getChildFile("Loose")));
    EXPECT_EQ(readBytes(outside.getChildFile("Keep.kestralpreset")), "outside");
    EXPECT_TRUE(root.getChildFile("Drums").isDirectory());
    EXPECT_EQ(readBytes(root.getChildFile("Loose")), "a file");
}

TEST_F(Library, DeleteAPresetFile)
{
    const auto drums = category("Drums");
    writeBytes(drums.getChildFile("Kick.kestralpreset"), "kick");
    // This file has the same name in another letter case and must stay when Kick goes.
    writeBytes(drums.getChildFile("kick.kestralpreset"), "other kick");
    writeBytes(drums.getChildFile("Kick.txt"), "text");
    drums.getChildFile("Folder.kestralpreset").createDirectory();
    writeBytes(outside.getChildFile("Keep.kestralpreset"), "outside");
    // root/Linked points at outside, so a preset reached through it lies outside the library.
    ASSERT_TRUE(outside.createSymbolicLink(root.getChildFile("Linked"), true));

    EXPECT_TRUE(deleteUserPresetFile(root, drums.getChildFile("Kick.kestralpreset")));
    EXPECT_FALSE(drums.getChildFile("Kick.kestralpreset").exists());
    EXPECT_EQ(readBytes(drums.getChildFile("kick.kestralpreset")), "other kick");
    EXPECT_TRUE(deleteUserPresetFile(root, drums.getChildFile("Kick.kestralpreset"))); // already gone

    // The extension matches without regard to letter case.
    writeBytes(drums.getChildFile("Upper.KESTRALPRESET"), "upper");
    EXPECT_TRUE(deleteUserPresetFile(root, drums.getChildFile("Upper.KESTRALPRESET")));
    // Refused are a file without the extension, a folder with it, a file outside, and one reached
    // through a link.
    EXPECT_FALSE(deleteUserPresetFile(root, drums.getChildFile("Kick.txt")));
    EXPECT_FALSE(deleteUserPresetFile(root, drums.getChildFile("Folder.kestralpreset")));
    EXPECT_FALSE(deleteUserPresetFile(root, outside.getChildFile("Keep.kestralpreset")));
    EXPECT_FALSE(deleteUserPresetFile(root, root.getChildFile("Linked/Keep.kestralpreset")));
    EXPECT_EQ(readBytes(drums.getChildFile("Kick.txt")), "text");
    EXPECT_TRUE(drums.getChildFile("Folder.kestralpreset").isDirectory());
    EXPECT_EQ(readBytes(outside.getChildFile("Keep.kestralpreset")), "outside");
}

namespace
{
// A stand-in for the desktop's opener, first on PATH: it writes its argument count and its
// arguments to a log, so a test sees exactly what it was started with.
class FakeOpener
{
  public:
    // Writes a shell script named xdg-open into folder/bin, makes it executable and puts bin first
    // on PATH. The log's path reaches the script through KESTRALUNE_OPENER_LOG.
    explicit FakeOpener(const juce::File& folder)
        : bin(folder.getChildFile("bin")), log(folder.getChildFile("opener.log"))
    {
        bin.createDirectory();
        const auto script = bin.getChildFile("xdg-open");
        // The script prints $# and then each argument on its own line into a .tmp file, then moves
        // that over the log, so waitForLog never reads a half-written log.
        script.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$KESTRALUNE_OPENER_LOG.tmp\"\n"
                               "mv \"$KESTRALUNE_OPENER_LOG.tmp\" \"$KESTRALUNE_OPENER_LOG\"\n",
                               false, false, "\n");
        script.setExecutePermission(true);
        // The old PATH is kept so the destructor can restore it.
        savedPath = std::getenv("PATH");
        setenv("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
        setenv("KESTRALUNE_OPENER_LOG", log.getFullPathName().toRawUTF8(), 1);
    }
    // Restores PATH and drops the log variable, so later tests find the desktop's own opener
    // again.
    ~FakeOpener()
    {
        setenv("PATH", savedPath.toRawUTF8(), 1);
        unsetenv("KESTRALUNE_OPENER_LOG");
    }

    // What the opener was started with, once it has run.
    juce::String waitForLog()
    {
        // Polls for up to 500 × 10 ms = 5 s, since the opener may still be running when reveal
        // returns.
        for (int i = 0; i < 500 && !log.existsAsFile(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto text = log.loadFileAsString();
        // Deleting the log makes the next call wait for the next run instead of rereading this
        // one.
        log.deleteFile();
        return text;
    }

    juce::File bin, log;
    juce::String savedPath;
};
} // namespace

// No shell ever sees the folder's path: a name that a shell would run as a command is handed to
// the opener as one plain argument.
TEST_F(Library, RevealStartsTheOpenerWithThePathAsOneArgument)
{
    FakeOpener opener(outside);
    const auto marker = outside.getChildFile("ran");
    // The marker's path goes through the environment, so a shell that ran one of these names as a
    // command would create the marker file.
    setenv("KESTRALUNE_MARKER", marker.getFullPathName().toRawUTF8(), 1);
    for (const char* name :
         {"$(touch $KESTRALUNE_MARKER)", "`touch $KESTRALUNE_MARKER`", "Two  spaces; 'quoted' & more"})
    {
        ASSERT_TRUE(createCategoryFolder(root, name));
        const auto folder = libraryEntry(root, name);
        ASSERT_TRUE(revealLibraryFolder(root, folder)) << name;
        // Exactly one argument, the full path, shows that the name was never split or expanded.
        EXPECT_EQ(opener.waitForLog(), "1\n" + folder.getFullPathName() + "\n") << name;
    }
    unsetenv("KESTRALUNE_MARKER");
    // None of the names was run as a command.
    EXPECT_FALSE(marker.exists());
}

TEST_F(Library, RevealMakesAMissingFolderAndRefusesOthers)
{
    FakeOpener opener(outside);
    // The library does not exist yet, and revealing it creates it first.
    ASSERT_FALSE(root.exists());
    EXPECT_TRUE(revealLibraryFolder(root, root));
    EXPECT_TRUE(root.isDirectory());
    EXPECT_EQ(opener.waitForLog(), "1\n" + root.getFullPathName() + "\n");
    EXPECT_TRUE(revealLibraryFolder(root, root.getChildFile("New")));
    EXPECT_TRUE(root.getChildFile("New").isDirectory());
    EXPECT_EQ(opener.waitForLog(), "1\n" + root.getChildFile("New").getFullPathName() + "\n");
    // A folder two levels down or outside the library is refused.
    EXPECT_FALSE(revealLibraryFolder(root, root.getChildFile("New/Deeper")));
    EXPECT_FALSE(revealLibraryFolder(root, outside));
}

TEST_F(Library, RevealWithoutAnOpenerFails)
{
    const juce::String savedPath = std::getenv("PATH");
    // PATH holds just outside, which has no opener, so starting one fails. PATH is restored before
    // the check so that a failure cannot leave it changed.
    setenv("PATH", outside.getFullPathName().toRawUTF8(), 1);
    const bool revealed = revealLibraryFolder(root, root);
    setenv("PATH", savedPath.toRawUTF8(), 1);
    EXPECT_FALSE(revealed);
}
