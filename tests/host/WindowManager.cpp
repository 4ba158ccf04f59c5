/*
 * Starts openbox on the test display when no window manager holds it, and stops it again.
 * Readiness is judged by the WM_S0 selection owner, polled up to 200 times at 50 ms intervals (10
 * s). The root window's properties are recorded before the start. After the manager quits, every
 * property added since is deleted.
 */
#include "WindowManager.h"

#include <VirtualDisplay.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace testsupport
{
namespace
{
std::vector<unsigned long> rootProperties()
{
    std::vector<unsigned long> atoms;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return atoms;
    int count = 0;
    if (Atom* list = XListProperties(display, DefaultRootWindow(display), &count))
    {
        atoms.assign(list, list + count);
        XFree(list);
    }
    XCloseDisplay(display);
    return atoms;
}

void removeRootPropertiesOtherThan(const std::vector<unsigned long>& keep)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    for (const auto atom : rootProperties())
        if (std::find(keep.begin(), keep.end(), atom) == keep.end())
            XDeleteProperty(display, DefaultRootWindow(display), atom);
    XSync(display, False);
    XCloseDisplay(display);
}

bool waitFor(bool managed)
{
    for (int i = 0; i < 200; ++i)
    {
        if (WindowManager::screenIsManaged() == managed) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
} // namespace

bool WindowManager::screenIsManaged()
{
    // A window manager holds the selection WM_S0 of screen 0 for as long as it manages it.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    // A selection owner of None means no window manager holds screen 0.
    const bool managed = XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != None;
    XCloseDisplay(display);
    return managed;
}

WindowManager::WindowManager()
{
    if (screenIsManaged()) return;
    rootPropertiesBefore = rootProperties();
    const char* args[] = {"openbox", "--sm-disable", nullptr};
    pid = startChildProcess(findOnPath("openbox"), args);
    // running is false if the process did not start or never took the selection.
    running = pid > 0 && waitFor(true);
}

WindowManager::~WindowManager()
{
    // Nothing to stop when no process was started.
    if (pid <= 0) return;
    stopChildProcess(pid);
    // Waits until the selection is released before deleting the root properties added since the
    // start.
    waitFor(false);
    removeRootPropertiesOtherThan(rootPropertiesBefore);
}
} // namespace testsupport
