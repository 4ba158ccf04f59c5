#include "PresetLibraryFiles.h"

#include "FolderReveal.h"
#include "LibraryNames.h"
#include "UserPresetFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestralune
{
namespace
{
bool isPlainName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsChar('/');
}

// The path with every link resolved; empty when it does not exist.
juce::String resolvedPath(const juce::File& file)
{
    char* resolved = ::realpath(file.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr) return {};
    juce::String path = juce::String::fromUTF8(resolved);
    std::free(resolved);
    return path;
}

bool isDirectlyIn(const juce::String& resolvedFolder, const juce::String& resolvedParent)
{
    return resolvedFolder.isNotEmpty() && resolvedParent.isNotEmpty() &&
           juce::File::createFileWithoutCheckingPath(resolvedFolder).getParentDirectory().getFullPathName() ==
               resolvedParent;
}

// Renames without ever replacing an entry at the target.
bool renameWithoutReplacing(const char* from, const char* to)
{
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // No atomic form on this file system: the caller has just seen that the target is free.
    struct stat info;
    if (::lstat(to, &info) == 0 || errno != ENOENT) return false;
    return ::rename(from, to) == 0;
}

// Removes an entry and, for a directory, everything below it, following no link. Every entry is
// tried; false when anything remains.
bool removeEntry(int parentFd, const char* name)
{
    if (::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr)
    {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(dir))
    {
        const char* child = entry->d_name;
        if (child[0] == '.' && (child[1] == 0 || (child[1] == '.' && child[2] == 0))) continue;
        ok = removeEntry(::dirfd(dir), child) && ok;
    }
    ::closedir(dir);
    return (::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) && ok;
}
} // namespace

juce::File libraryEntry(const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || !isPlainName(name)) return {};
    return juce::File::createFileWithoutCheckingPath(folder.getFullPathName() + "/" + name);
}

juce::File userPresetFileFor(const juce::File& categoryFolder, const juce::String& presetName)
{
    return libraryEntry(categoryFolder, presetName + userPresetExtension);
}

bool isCategoryFolderPath(const juce::File& libraryRoot, const juce::File& folder)
{
    return libraryRoot != juce::File() && isPlainName(folder.getFileName()) &&
           folder.getParentDirectory() == libraryRoot;
}

bool isUserPresetFilePath(const juce::File& libraryRoot, const juce::File& file)
{
    const juce::String name = file.getFileName();
    // As the library's listing matches "*.kestralpreset": ignoring case.
    if (!isPlainName(name) || !name.endsWithIgnoreCase(userPresetExtension)) return false;
    const juce::File category = file.getParentDirectory();
    // Written inside the library, and still inside it once links are resolved: a linked category
    // that points elsewhere is listed, but nothing is written or deleted through it.
    return isCategoryFolderPath(libraryRoot, category) &&
           isDirectlyIn(resolvedPath(category), resolvedPath(libraryRoot));
}

bool createCategoryFolder(const juce::File& libraryRoot, const juce::String& name)
{
    if (!isValidCategoryName(name)) return false;
    const juce::File folder = libraryEntry(libraryRoot, name);
    if (folder == juce::File() || !libraryRoot.createDirectory()) return false;
    const char* path = folder.getFullPathName().toRawUTF8();
    if (::mkdir(path, 0755) == 0) return true;
    struct stat info;
    return errno == EEXIST && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool renameCategoryFolder(const juce::File& libraryRoot, const juce::File& folder,
                          const juce::String& newName)
{
    if (!isCategoryFolderPath(libraryRoot, folder) || !isValidCategoryName(newName)) return false;
    const juce::File target = libraryEntry(libraryRoot, newName);
    if (target == juce::File()) return false;
    if (target.getFullPathName() == folder.getFullPathName()) return true;

    const char* from = folder.getFullPathName().toRawUTF8();
    const char* to = target.getFullPathName().toRawUTF8();
    struct stat source, existing;
    if (::lstat(from, &source) != 0) return false;
    if (::lstat(to, &existing) == 0)
    {
        // Only the folder itself may stand at the target: a change of letter case on a file
        // system that ignores case. Any other entry is left alone.
        if (existing.st_dev != source.st_dev || existing.st_ino != source.st_ino) return false;
        return ::rename(from, to) == 0;
    }
    return renameWithoutReplacing(from, to);
}

bool deleteCategoryFolder(const juce::File& libraryRoot, const juce::File& folder)
{
    if (!isCategoryFolderPath(libraryRoot, folder)) return false;
    const char* path = folder.getFullPathName().toRawUTF8();
    struct stat info;
    if (::lstat(path, &info) != 0) return errno == ENOENT;
    if (S_ISLNK(info.st_mode)) return ::unlink(path) == 0 || errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return false;
    return removeEntry(AT_FDCWD, path);
}

bool deleteUserPresetFile(const juce::File& libraryRoot, const juce::File& file)
{
    const juce::File category = file.getParentDirectory();
    const juce::String name = file.getFileName();
    if (!isCategoryFolderPath(libraryRoot, category) || !isPlainName(name)) return false;
    const char* path = file.getFullPathName().toRawUTF8();
    struct stat info;
    if (::lstat(path, &info) != 0) return errno == ENOENT;
    if (!isUserPresetFilePath(libraryRoot, file) || S_ISDIR(info.st_mode)) return false;
    return ::unlink(path) == 0 || errno == ENOENT;
}

bool revealLibraryFolder(const juce::File& libraryRoot, const juce::File& folder)
{
    if (folder != libraryRoot && !isCategoryFolderPath(libraryRoot, folder)) return false;
    // A folder that cannot be created is still handed to the file browser, which says so itself.
    libraryRoot.createDirectory();
    if (folder != libraryRoot) ::mkdir(folder.getFullPathName().toRawUTF8(), 0755);
    return openFolderInFileBrowser(folder);
}
} // namespace kestralune
