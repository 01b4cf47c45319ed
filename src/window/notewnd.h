/*
 * Declares the note window's message procedure and a timer identifier.
 */
#ifndef JOTLET_WINDOW_NOTEWND_H
#define JOTLET_WINDOW_NOTEWND_H

#include <windows.h>

#define TIMER_AUTOHIDE 1

LRESULT CALLBACK noteWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
