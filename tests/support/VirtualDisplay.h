// Windows under test need an X display. Without one (DISPLAY unset, as in CI), a test program starts
// its own Xvfb: the server picks a free display number and reports it through -displayfd, so parallel
// test programs never race for a number. The atoms that JUCE looks up without creating them (a
// window manager would have made them) are interned once; -noreset keeps them for the server's life.
// Its way of starting and stopping a helper program serves other helpers too.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{

// The first executable file of that name in a folder of PATH, or empty.
inline std::string findOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();)
    {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start)
        {
            const std::string candidate = folders.substr(start, end - start) + "/" + program;
            struct stat info;
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Starts the program with these arguments (the list ends with a null pointer), its output
// discarded, as a child of this program; -1 when it cannot. A test program that aborts or is killed
// never reaches the code that stops its helpers: the child is told to stop (SIGTERM) when this
// program dies (when the thread that forks dies, strictly: start helpers on the main thread).
inline pid_t startChildProcess(const std::string& program, const char* const* args)
{
    // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = -1;
    const pid_t parent = getpid();
    if (!program.empty() && devNull >= 0) pid = fork();
    if (pid == 0)
    {
        // The program may have died before the request was made, in which case the child has
        // been handed to another parent.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(1);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execv(program.c_str(), const_cast<char* const*>(args));
        _exit(127);
    }
    if (devNull >= 0) close(devNull);
    return pid;
}

// Stops a child started above and waits for it.
inline void stopChildProcess(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

class VirtualDisplay
{
  public:
    VirtualDisplay()
    {
        if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != 0) return;

        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);

        // The server is found on PATH here, since execvp is not among the calls a forked child of
        // a threaded program may make.
        const std::string fd = std::to_string(fds[1]);
        const char* args[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                              "1280x1024x24", "-nolisten",  "tcp",      "-noreset", nullptr};
        pid = startChildProcess(findOnPath("Xvfb"), args);
        close(fds[1]);
        if (pid < 0)
        {
            close(fds[0]);
            return;
        }

        // The server writes the number once it accepts connections; end of file means it failed.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) return;

        const std::string display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        internAtoms(display);
    }

    ~VirtualDisplay() { stopChildProcess(pid); }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  private:
    static void internAtoms(const std::string& display)
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr) return;
        using OpenDisplay = void* (*)(const char*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        using CloseDisplay = int (*)(void*);
        auto open = (OpenDisplay)dlsym(x11, "XOpenDisplay");
        auto intern = (InternAtom)dlsym(x11, "XInternAtom");
        auto closeDisplay = (CloseDisplay)dlsym(x11, "XCloseDisplay");
        if (open != nullptr && intern != nullptr && closeDisplay != nullptr)
            if (void* connection = open(display.c_str()))
            {
                for (const char* atom :
                     {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE", "WM_CHANGE_STATE",
                      "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN", "_NET_WM_PING",
                      "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                      "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                      "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_WIN_HINTS", "KWM_WIN_DECORATION"})
                    intern(connection, atom, 0);
                closeDisplay(connection);
            }
        dlclose(x11);
    }

    pid_t pid = -1;
};

} // namespace testsupport
