// A window manager (openbox) on the test's X display, for tests that must hold with one as well
// as without: started by the constructor, stopped by the destructor, which leaves the display as
// bare as it found it for the tests that follow.
#pragma once

#include <sys/types.h>

#include <vector>

namespace testsupport
{
class WindowManager
{
  public:
    // Starts openbox on the display named by DISPLAY and waits until it manages the screen.
    WindowManager();
    // Stops it, waits until the screen is unmanaged again and removes what it left on the root
    // window (the properties a window manager announces itself and the desktops with).
    ~WindowManager();

    // False when openbox is missing, would not start or did not take the screen in time (also when
    // another window manager has the screen).
    bool isRunning() const { return running; }

    // Whether a window manager, this one or another, manages the display's screen.
    static bool screenIsManaged();

    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

  private:
    pid_t pid = -1;
    bool running = false;
    std::vector<unsigned long> rootPropertiesBefore;
};
} // namespace testsupport
