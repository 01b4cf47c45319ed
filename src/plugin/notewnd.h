// The note window's procedure. It hands every message to the concern that
// answers it, the menu and the commands included, so it sits in the top
// layer with the entry points.
#ifndef JOTLET_PLUGIN_NOTEWND_H
#define JOTLET_PLUGIN_NOTEWND_H

#include <windows.h>

LRESULT CALLBACK noteWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
