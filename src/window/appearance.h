// Font, background brush, style item, and the painting of the frame.
#ifndef JOTLET_WINDOW_APPEARANCE_H
#define JOTLET_WINDOW_APPEARANCE_H

#include <windows.h>

// The font heights the Font Size menu entry offers, and zoom keeps to.
#define FONT_HEIGHT_LEAST 1
#define FONT_HEIGHT_MOST 64

void applyStyle();
void setStyleType(int styleType);
void setFontSize(int fontHeight);
// A face longer than the field keeps its first 255 characters.
void setFontFace(const char* face);
void toggleShowBorder();
void paintFrame(HWND hwnd);
LRESULT editorColors(HDC dc);
// Releases the font and brush applyStyle made, once.
void releaseStyle();
void onRedraw();

#endif
