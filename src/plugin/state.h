// The plugin's runtime record: one per loaded library, zero at load.
#ifndef JOTLET_PLUGIN_STATE_H
#define JOTLET_PLUGIN_STATE_H

#include "host/blackbox.h"

#define RC_PATH_SIZE 260
#define TEXT_PATH_SIZE 1024
#define TEXT_BUFFER_SIZE 32768

// Every module shares this record through plugin; a null noteWnd means no note is running, and
// endPlugin sets it back to null.
struct PluginState {
    HINSTANCE hInstance;
    HWND hostWnd;
    HWND slitWnd;
    HWND noteWnd;
    HWND editWnd;
    WNDPROC editDefaultProc;
    HFONT noteFont;
    HBRUSH backBrush;
    StyleItem styleItem;
    Menu* rootMenu;
    Menu* configMenu;
    Menu* formatMenu;
    Menu* fontMenu;
    Menu* styleMenu;
    Menu* settingsMenu;
    // Set at start: true only on the NT platform with a major version above 4, and only then is
    // the note made layered.
    bool layeredCapable;
    bool editorFocused;
    bool autoHidden;
    int screenWidth;
    int screenHeight;
    char rcPath[RC_PATH_SIZE];
    char textPath[TEXT_PATH_SIZE];
    char textBuffer[TEXT_BUFFER_SIZE];
};

extern PluginState plugin;

#endif
