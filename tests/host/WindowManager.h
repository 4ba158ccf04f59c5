// A window manager (openbox) on the test's X display, for tests that must hold with one as well
// as without: started by the constructor, stopped by the destructor.
#pragma once

#include <sys/types.h>

namespace testsupport
{
class WindowManager
{
  public:
    // Starts openbox on the display named by DISPLAY and waits until it manages the screen.
    WindowManager();
    // Stops it and waits until the screen is unmanaged again.
    ~WindowManager();

    // False when openbox is missing, would not start or did not take the screen in time.
    bool isRunning() const { return running; }

    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

  private:
    pid_t pid = -1;
    bool running = false;
};
} // namespace testsupport
