// The settings record and the settings file it is stored in.
#ifndef JOTLET_STORAGE_SETTINGS_H
#define JOTLET_STORAGE_SETTINGS_H

#include <windows.h>

#define FONT_NAME_SIZE 256
// The smallest note, in either direction, that can still be seen and grabbed.
#define MIN_NOTE_SIZE 10

struct JotletSettings {
    int x;
    int y;
    int width;
    int height;
    int edgeSize;
    int fontHeight;
    int alpha;
    int styleType;
    int saveInterval; // seconds
    bool alwaysontop;
    bool transparency;
    bool snapWindow;
    bool pluginToggle;
    bool inSlit;
    bool showBorder;
    bool showScroll;
    bool lockPos;
    bool wordWrap;
    bool autoHide;
    bool autoSave;
    COLORREF fontColor;
    COLORREF backColor;
    char font[FONT_NAME_SIZE];
};

extern JotletSettings settings;

void readSettings();
void writeSettings();

#endif
