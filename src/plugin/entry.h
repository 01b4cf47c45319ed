// The five entry points the shell calls by name.
#ifndef JOTLET_PLUGIN_ENTRY_H
#define JOTLET_PLUGIN_ENTRY_H

#include <windows.h>

extern "C" {
const char* pluginInfo(int index);
int beginPlugin(HINSTANCE hInstance);
int beginSlitPlugin(HINSTANCE hInstance, HWND slitWnd);
int endPlugin(HINSTANCE hInstance);
}

#endif
