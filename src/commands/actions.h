// Effects of the commands that reach across concerns: the settings file as
// a whole, the About box, the focus, and the shell's show and hide.
#ifndef JOTLET_COMMANDS_ACTIONS_H
#define JOTLET_COMMANDS_ACTIONS_H

#include <windows.h>

void showAbout();
void editSettingsFile();
void reloadSettings();
void saveSettings();
void focusNote();
// SetFocus, or, while the editor has the focus, the focus back to the window
// that had it before the note took it.
void toggleNoteFocus();
// The window that had the foreground as the note takes it.
void rememberReturnWindow(HWND window);
void showPlugins(bool show);

#endif
