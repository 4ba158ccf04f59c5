// Input to the X display as a user gives it, for windows that live in another JUCE copy (a hosted
// plug-in's) and cannot be reached through their components.
#pragma once

#include <string>

namespace testsupport
{
struct ScreenRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Moves the pointer to the screen position and clicks the left button there (XTest extension).
bool clickOnScreen(int x, int y);

// Types printable ASCII text on the display's keyboard (XTest), one key press per character, with
// Shift held where the keyboard map needs it: the keys reach whichever window has the X focus.
bool typeOnScreen(const std::string& text);

// The screen bounds of a mapped window with this title anywhere on the display; false if none.
bool findWindowByTitle(const std::string& title, ScreenRect& bounds);
} // namespace testsupport
