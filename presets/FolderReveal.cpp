#include "FolderReveal.h"

#if JUCE_LINUX || JUCE_BSD
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace kestralune
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The first executable file of that name in a folder of PATH.
std::string findOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size())
    {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start)
        {
            const std::string candidate = folders.substr(start, end - start) + "/" + program;
            struct stat info;
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}
} // namespace

bool openFolderInFileBrowser(const juce::File& folder)
{
    const std::string opener = findOnPath("xdg-open");
    if (opener.empty()) return false;
    const std::string path = folder.getFullPathName().toStdString();
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};

    // A pipe that the opener's exec closes, or that carries the error of a failed exec.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return false;
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    // Started through an intermediate child that exits at once, so the opener is nobody's child
    // in the host and leaves no zombie behind. Only async-signal-safe calls follow the fork.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
            ::execve(opener.c_str(), argv, environ);
            const int error = errno;
            [[maybe_unused]] const ssize_t ignored = ::write(errorPipe[1], &error, sizeof(error));
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(errorPipe[1]);
    if (devNull >= 0) ::close(devNull);

    bool started = false;
    if (child > 0)
    {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        {
            int error = 0;
            ssize_t got;
            do
                got = ::read(errorPipe[0], &error, sizeof(error));
            while (got < 0 && errno == EINTR);
            started = got == 0;
        }
    }
    ::close(errorPipe[0]);
    return started;
}
#else
bool openFolderInFileBrowser(const juce::File& folder)
{
    // The other platforms' file browsers are opened without a shell.
    folder.revealToUser();
    return folder.isDirectory();
}
#endif
} // namespace kestralune
