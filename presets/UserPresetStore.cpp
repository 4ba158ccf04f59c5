/*
 * Reads and writes the user preset library on disk. scanUserLibrary walks the library's category
 * folders and their preset files in library name order through sortedChildren, keeps each file
 * that readUserPresetFile accepts and counts the rest. writeUserPreset checks the values and the
 * target path, writes the file text to a new temporary file in the target's folder, flushes it,
 * reads it back through holdsExactly and only then renames it over the target. The write path uses
 * POSIX calls directly so that symbolic links are not followed and the exact bytes on disk can be
 * compared.
 */
#include "UserPresetStore.h"

#include "LibraryNames.h"
#include "PresetLibraryFiles.h"
#include "UserPresetFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestralune
{
namespace
{
// Entries with their names taken once, in library name order. A stable sort: it stays within the
// array whatever the comparison answers for odd names.
struct NamedFile
{
    juce::File file;
    juce::String name;
};

std::vector<NamedFile> sortedChildren(const juce::File& folder, int whatToLookFor,
                                      const juce::String& wildcard)
{
    std::vector<NamedFile> entries;
    // The search is not recursive (false), so only direct children of the folder are listed.
    for (const auto& child : folder.findChildFiles(whatToLookFor, false, wildcard))
        entries.push_back({child, child.getFileName()});
    // Being stable, the sort leaves entries that compare equal in the order findChildFiles gave
    // them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NamedFile& a, const NamedFile& b)
                     { return compareLibraryNames(a.name, b.name) < 0; });
    return entries;
}

bool writeAll(int fd, const char* data, size_t size)
{
    // write may store fewer bytes than asked, so the loop goes on from where the last call stopped
    // until every byte is out.
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure; otherwise the loop could spin forever without
        // making progress.
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// True when the file holds exactly these bytes.
bool holdsExactly(const char* path, const char* data, size_t size)
{
    // O_NOFOLLOW makes the open fail when a symbolic link sits at the path, so the bytes read are
    // those of the file itself.
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // The size is compared before reading, so a shorter or longer file fails without a byte
    // comparison.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == static_cast<off_t>(size);
    // One byte more than expected is requested, so growth after fstat shows up: for 300 expected
    // bytes a 301-byte read leaves got at 301, not 300, and the check fails.
    std::vector<char> back(size + 1);
    size_t got = 0;
    while (ok && got < back.size())
    {
        const ssize_t n = ::read(fd, back.data() + got, back.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        // A read of zero bytes is end of file and ends the loop; got is then compared with size
        // below.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok && got == size && std::memcmp(back.data(), data, size) == 0;
}
} // namespace

juce::File userLibraryFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Kestralune")
        .getChildFile("Presets");
}

UserLibraryScan scanUserLibrary(const juce::File& libraryRoot)
{
    UserLibraryScan scan;
    // The result of createDirectory is not checked; the scan goes on whether or not the folder
    // could be made.
    libraryRoot.createDirectory();
    for (const auto& folder : sortedChildren(libraryRoot, juce::File::findDirectories, "*"))
    {
        // Folders with invalid names are skipped without being counted; ignoredFileCount counts
        // preset files only.
        if (!isValidCategoryName(folder.name)) continue;
        PresetCategory category;
        category.name = folder.name;
        category.folder = folder.file;
        for (const auto& file : sortedChildren(folder.file, juce::File::findFiles, userPresetWildcard))
        {
            UserPreset preset;
            if (readUserPresetFile(file.file, preset.name, preset.values))
            {
                preset.file = file.file;
                category.userPresets.push_back(std::move(preset));
            }
            else
                ++scan.ignoredFileCount;
        }
        // A category is added even when none of its files were accepted, so an empty folder still
        // appears in the result.
        scan.categories.push_back(std::move(category));
    }
    return scan;
}

bool nameAlreadyExists(const juce::File& folder, const juce::String& name, bool lookForFolders)
{
    for (const auto& child : folder.findChildFiles(
             lookForFolders ? juce::File::findDirectories : juce::File::findFiles, false, "*"))
    {
        const juce::String childName =
            lookForFolders ? child.getFileName() : child.getFileNameWithoutExtension();
        // Files are compared by base name without extension, so "Pad.txt" matches the name "pad".
        if (childName.equalsIgnoreCase(name)) return true;
    }
    return false;
}

bool writeUserPreset(const juce::File& libraryRoot, const juce::File& target, const juce::String& name,
                     const PresetValues& values)
{
    // The values are checked before anything touches the disk; NaN and infinities fail
    // std::isfinite.
    for (float v : values)
        if (!std::isfinite(v) || v < 0.0f || v > 1.0f) return false;
    if (!isUserPresetFilePath(libraryRoot, target)) return false;

    const juce::String text = userPresetFileText(name, values);
    const char* bytes = text.toRawUTF8();
    const size_t size = text.getNumBytesAsUTF8();

    // The new file is written beside the target, under a name of its own with the target's
    // extension, checked, and only then moved over the target.
    const juce::File folder = target.getParentDirectory();
    juce::File temporary;
    int fd = -1;
    // Up to eight random names are tried; O_EXCL makes open fail when the name already exists, and
    // EEXIST is the only error that leads to another try.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        temporary =
            libraryEntry(folder, "kestralune_temp_" +
                                     juce::String::toHexString(juce::Random::getSystemRandom().nextInt()) +
                                     userPresetExtension);
        fd = ::open(temporary.getFullPathName().toRawUTF8(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return false;

    const char* temporaryPath = temporary.getFullPathName().toRawUTF8();
    // A full disk or a quota may show only when the data is flushed: flush before checking.
    bool ok = writeAll(fd, bytes, size);
    // Each step still runs after an earlier one failed, so the descriptor is always closed; fsync
    // comes before close so a delayed write error is reported here.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && holdsExactly(temporaryPath, bytes, size);
    // rename is used only after the read-back matched, so the target is either untouched or wholly
    // the new file.
    ok = ok && ::rename(temporaryPath, target.getFullPathName().toRawUTF8()) == 0;
    // On any failure the temporary file is removed and the target keeps its old content.
    if (!ok) ::unlink(temporaryPath);
    return ok;
}
} // namespace kestralune
