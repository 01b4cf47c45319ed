// Font, background brush, style item, and the painting of the frame.
#ifndef JOTLET_WINDOW_APPEARANCE_H
#define JOTLET_WINDOW_APPEARANCE_H

#include <windows.h>

void applyStyle();
void paintFrame(HWND hwnd);
LRESULT editorColors(HDC dc);
void onReconfigure();
void onRedraw();

#endif
