// Opacity, always-on-top, and docking into the shell's slit.
#ifndef JOTLET_WINDOW_LAYERING_H
#define JOTLET_WINDOW_LAYERING_H

#include <windows.h>

void applyTransparency();
BOOL setLayeredAlpha(HWND hwnd, COLORREF colourKey, BYTE alpha, DWORD flags);
void toggleOnTop();
void toggleInSlit();
void toggleTransparency();
void setAlphaValue(int alpha);
void togglePluginToggle();

#endif
