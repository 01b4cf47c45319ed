// The system's monitor functions, which Windows 95 and NT 4.0 lack: looked up
// in USER32 at run time, once per loaded library.
#ifndef JOTLET_WINDOW_MONITORS_H
#define JOTLET_WINDOW_MONITORS_H

#include <windows.h>

bool monitorFunctionsFound();
// The monitor that holds most of the window, or the primary one when it lies
// on none; null without the monitor functions.
HMONITOR monitorOfNote(HWND window);
// MonitorFromRect with its flags; null without the monitor functions.
HMONITOR monitorOfRect(const RECT& rect, DWORD flags);
// The whole monitor, or the primary screen when there is no monitor or its
// rectangle cannot be had.
void monitorBounds(HMONITOR monitor, RECT* bounds);
// The monitor's work area; false when it cannot be had.
bool monitorWorkArea(HMONITOR monitor, RECT* workArea);

#endif
