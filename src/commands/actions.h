// Effects of the commands that reach across concerns: the settings file as
// a whole, the About box, the focus, and the shell's show and hide.
#ifndef JOTLET_COMMANDS_ACTIONS_H
#define JOTLET_COMMANDS_ACTIONS_H

void showAbout();
void editSettingsFile();
void reloadSettings();
void saveSettings();
void focusNote();
void showPlugins(bool show);

#endif
