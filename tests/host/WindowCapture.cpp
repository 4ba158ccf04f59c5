/*
 * Reads a hosted plug-in's X window as a JUCE image. The constructor opens its own display
 * connection, finds the deepest window of at least 100 x 100 below the host's handle, and
 * redirects it with the Composite extension so its content stays in an off-screen pixmap. capture
 * then copies that content pixel by pixel, splitting each pixel with the image's colour masks. The
 * destructor closes the connection, which ends the redirection, so capture only works while the
 * object lives.
 */
#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace testsupport
{
namespace
{
// Counts the trailing zero bits: a mask of 0xff0000 gives 16, so (p & mask) >> 16 moves red into
// the low byte. A zero mask gives 0.
int shiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The deepest descendant of `window` (itself included) of at least 100 x 100 pixels.
::Window deepestLargeWindow(Display* display, ::Window window, int depth, int& bestDepth)
{
    ::Window best = 0;
    XWindowAttributes attributes;
    // Only a strictly deeper window replaces the best so far. Among windows at equal depth, the
    // first one found in tree order stays.
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width >= 100 &&
        attributes.height >= 100 && depth > bestDepth)
    {
        best = window;
        bestDepth = depth;
    }
    ::Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
            if (const auto found = deepestLargeWindow(display, children[i], depth + 1, bestDepth))
                best = found;
        if (children != nullptr) XFree(children);
    }
    return best;
}
} // namespace

struct PluginWindowCapture::Impl
{
    Display* display = nullptr;
    ::Window window = 0;
};

PluginWindowCapture::PluginWindowCapture(void* hostWindowHandle) : impl(std::make_unique<Impl>())
{
    impl->display = XOpenDisplay(nullptr);
    int event = 0, error = 0;
    // Without a display or the extension, window stays 0: found() is false and capture returns an
    // invalid image.
    if (impl->display == nullptr || !XCompositeQueryExtension(impl->display, &event, &error)) return;
    int bestDepth = -1;
    impl->window =
        deepestLargeWindow(impl->display, (::Window)(juce::pointer_sized_uint)hostWindowHandle, 0, bestDepth);
    // From now on the window draws into a pixmap of its own, whatever clips it on the screen.
    if (impl->window != 0) XCompositeRedirectWindow(impl->display, impl->window, CompositeRedirectAutomatic);
    // The sync makes the redirection take effect before the constructor returns.
    XSync(impl->display, False);
}

PluginWindowCapture::~PluginWindowCapture()
{
    if (impl->display != nullptr) XCloseDisplay(impl->display); // ends the redirection
}

bool PluginWindowCapture::found() const
{
    return impl->window != 0;
}

juce::Image PluginWindowCapture::capture()
{
    if (impl->window == 0) return {};
    Display* display = impl->display;
    // Flushes pending requests so the pixmap read below reflects what the window has drawn so far.
    XSync(display, False);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, impl->window, &attributes) == 0) return {};
    // A redirected window is read from its own pixmap, whatever clips it on the screen.
    juce::Image result;
    if (XImage* image = XGetImage(display, impl->window, 0, 0, (unsigned)attributes.width,
                                  (unsigned)attributes.height, AllPlanes, ZPixmap))
    {
        const int rs = shiftOf(image->red_mask), gs = shiftOf(image->green_mask),
                  bs = shiftOf(image->blue_mask);
        result = juce::Image(juce::Image::RGB, attributes.width, attributes.height, false);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const unsigned long p = XGetPixel(image, x, y);
                result.setPixelAt(x, y,
                                  juce::Colour((juce::uint8)((p & image->red_mask) >> rs),
                                               (juce::uint8)((p & image->green_mask) >> gs),
                                               (juce::uint8)((p & image->blue_mask) >> bs)));
            }
        XDestroyImage(image);
    }
    return result;
}
} // namespace testsupport
