// Effects of the commands that belong to no window concern of their own.
#ifndef JOTLET_COMMANDS_ACTIONS_H
#define JOTLET_COMMANDS_ACTIONS_H

void showAbout();
void setStyleType(int styleType);
void setFontSize(int fontHeight);
void setFontFace(const char* face);
void setSaveInterval(int seconds);
void toggleAutoSave();
void toggleShowScroll();
void toggleWordWrap();
void toggleShowBorder();
void chooseFontColor();
void chooseBackColor();
void chooseFont();
void editSettingsFile();
void reloadSettings();
void saveSettings();
void focusNote();
void showPlugins(bool show);

#endif
