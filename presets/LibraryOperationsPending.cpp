// Stand-ins for the seven library operations until they land with the dialogs' branch, which
// removes this file: until then the window's NEW, RENAME, DELETE, OPEN, NEW preset, REPLACE and
// DELETE preset buttons do nothing.
#include "PresetBrowserWindow.h"

void PresetBrowserWindow::createUserCategory() {}
void PresetBrowserWindow::renameUserCategory() {}
void PresetBrowserWindow::deleteUserCategory() {}
void PresetBrowserWindow::openLibraryFolder() {}
void PresetBrowserWindow::saveNewUserPreset() {}
void PresetBrowserWindow::replaceSelectedUserPreset() {}
void PresetBrowserWindow::deleteSelectedUserPreset() {}
