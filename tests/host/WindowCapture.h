// The picture a hosted plug-in's own window holds on the X display. The window is redirected
// off-screen (Composite extension), so it is read whole even where the host's embedding
// windows (JUCE's LV2 host leaves its embedding window 1 x 1 under a bare X server), or the
// screen's edges, clip it. Kept apart from the tests because the X headers'
// macros clash with theirs.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace testsupport
{
class PluginWindowCapture
{
  public:
    // Finds the plug-in's window inside the host's top-level window: the deepest window at least
    // 100 x 100 pixels large.
    explicit PluginWindowCapture(void* hostWindowHandle);
    ~PluginWindowCapture();

    bool found() const;
    // The window's whole content as an opaque image; invalid when it cannot be read.
    juce::Image capture();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace testsupport
