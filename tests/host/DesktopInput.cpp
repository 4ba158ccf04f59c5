/*
 * Drives the X display as a user would, with each public function opening its own display
 * connection, doing its work and closing it again. Clicks and typing are synthesized through the
 * XTest extension. Window lookup walks the window tree depth-first from the root, comparing each
 * viewable window's raw WM_NAME bytes with the title.
 */
#include "DesktopInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport
{
namespace
{
// The raw bytes of WM_NAME: JUCE writes it as UTF8_STRING, which XFetchName does not return.
bool titleOf(Display* display, ::Window window, std::string& title)
{
    XTextProperty property;
    // XGetWMName reports failure as zero; on success exactly nitems bytes are copied before the
    // buffer is freed.
    if (XGetWMName(display, window, &property) == 0 || property.value == nullptr) return false;
    title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return true;
}

// Depth-first: a window's children are searched only when the window itself does not match, and
// the walk stops at the first match.
bool search(Display* display, ::Window window, const std::string& title, ScreenRect& bounds)
{
    XWindowAttributes attributes;
    std::string name;
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable &&
        titleOf(display, window, name) && name == title)
    {
        ::Window child = 0;
        int x = 0, y = 0;
        // The attributes' position is relative to the parent, so the window's origin is translated
        // to root coordinates instead.
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        bounds = {x, y, attributes.width, attributes.height};
        return true;
    }
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = search(display, children[i], title, bounds);
        if (children != nullptr) XFree(children);
    }
    return found;
}
} // namespace

bool clickOnScreen(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    const bool ok = XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
    if (ok)
    {
        // A screen of -1 means the display's current screen.
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        // Flushes and waits so the faked events reach the server before the connection closes.
        XSync(display, False);
    }
    XCloseDisplay(display);
    return ok;
}

bool typeOnScreen(const std::string& text)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    bool ok = XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (size_t i = 0; ok && i < text.size(); ++i)
    {
        // The keysyms of printable ASCII are the characters' codes.
        const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(text[i]));
        const KeyCode key = XKeysymToKeycode(display, symbol);
        // A character with no key, or a keyboard without Shift_L, stops typing and returns false,
        // with the earlier characters already sent.
        ok = key != 0 && shift != 0;
        if (!ok) break;
        // For 'A', the key's level-0 symbol is 'a', not 0x41, so Shift is held around the press.
        const bool shifted = XkbKeycodeToKeysym(display, key, 0, 0) != symbol;
        if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return ok;
}

bool findWindowByTitle(const std::string& title, ScreenRect& bounds)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    // `bounds` is written only on a match, so it is left unchanged when this returns false.
    const bool found = search(display, DefaultRootWindow(display), title, bounds);
    XCloseDisplay(display);
    return found;
}
} // namespace testsupport
