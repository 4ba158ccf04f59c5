#pragma once

#include <juce_core/juce_core.h>

namespace kestralune
{
// Opens a folder in the system's file browser. On Linux the desktop's opener (xdg-open, found on
// PATH) is started as a child process with the folder's path as its one argument: no shell sees
// the path, so no character in a folder name can run a command. True when the opener started.
bool openFolderInFileBrowser(const juce::File& folder);
} // namespace kestralune
